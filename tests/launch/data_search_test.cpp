// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "launch/data_search.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using launch::data_folders;
using launch::find_data_folder;
using launch::SearchPlaces;

// A folder of its own for each test, removed at its end.
struct Root {
  tests::ScratchFolder folder{"data-search"};
  const fs::path& path = folder.path();
  void file(const fs::path& relative) const {
    fs::create_directories((path / relative).parent_path());
    std::ofstream(path / relative) << "x";
  }
};

// The places with `env` as the whole environment; paths in it are under `root`
// where they start with '@'.
SearchPlaces places(const fs::path& root, std::map<std::string, std::string> env) {
  for (auto& [name, value] : env) {
    std::string out;
    for (char c : value) out += c == '@' ? root.string() + "/" : std::string(1, c);
    value = out;
  }
  SearchPlaces p;
  p.current = root / "cwd";
  p.program_dir = root / "prefix" / "bin";
  p.install_dir = root / "install";
  p.env = [env](const char* name) -> const char* {
    const auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  };
  return p;
}

struct OrderCase {
  const char* name;
  std::map<std::string, std::string> env;
  std::vector<std::string> want;  // relative to the root, or absolute
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DataFolders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DataFolders, ComeInTheirOrderEachOnce) {
  const Root root;
  const OrderCase& c = GetParam();
  std::vector<std::string> got;
  for (const fs::path& f : data_folders(places(root.path, c.env))) {
    const std::string s = f.string();
    got.push_back(s.rfind(root.path.string() + "/", 0) == 0 ? s.substr(root.path.string().size() + 1) : s);
  }
  EXPECT_EQ(got, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolders,
    ::testing::Values(
        OrderCase{"OnlyHome",
                  {{"HOME", "@home"}},
                  {"cwd", "prefix/bin", "prefix/share/road-quizzes", "home/.local/share/road-quizzes",
                   "/usr/local/share/road-quizzes", "/usr/share/road-quizzes", "install"}},
        OrderCase{"XdgVariablesSet",
                  {{"HOME", "@home"}, {"XDG_DATA_HOME", "@data"}, {"XDG_DATA_DIRS", "@d1:@d2/"}},
                  {"cwd", "prefix/bin", "prefix/share/road-quizzes", "data/road-quizzes", "d1/road-quizzes",
                   "d2/road-quizzes", "install"}},
        OrderCase{"RelativeXdgEntriesSkipped",
                  {{"HOME", "@home"}, {"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "rel::@d1"}},
                  {"cwd", "prefix/bin", "prefix/share/road-quizzes", "home/.local/share/road-quizzes",
                   "d1/road-quizzes", "install"}},
        OrderCase{"NoHome",
                  {},
                  {"cwd", "prefix/bin", "prefix/share/road-quizzes", "/usr/local/share/road-quizzes",
                   "/usr/share/road-quizzes", "install"}},
        OrderCase{"EnvironmentNamesTheOnlyFolder", {{"HOME", "@home"}, {"ROAD_QUIZZES_DATA", "@mine"}}, {"mine"}},
        OrderCase{"AnEmptyNameIsNoName",
                  {{"ROAD_QUIZZES_DATA", ""}, {"XDG_DATA_DIRS", "@d1"}},
                  {"cwd", "prefix/bin", "prefix/share/road-quizzes", "d1/road-quizzes", "install"}},
        OrderCase{"AFolderNamedTwiceComesOnce",
                  {{"XDG_DATA_DIRS", "@prefix/share:@prefix/bin/../share/"}},
                  {"cwd", "prefix/bin", "prefix/share/road-quizzes", "install"}}));

TEST(DataFolders, TheCommandLineWinsOverTheEnvironment) {
  const Root root;
  SearchPlaces p = places(root.path, {{"ROAD_QUIZZES_DATA", "@env"}});
  p.named = root.path / "option";
  EXPECT_EQ(data_folders(p), std::vector<fs::path>{root.path / "option"});
}

TEST(DataFolders, AProgramOfUnknownPlaceSkipsItsOwnFolders) {
  const Root root;
  SearchPlaces p = places(root.path, {{"XDG_DATA_DIRS", "@d1"}});
  p.program_dir.clear();
  EXPECT_EQ(data_folders(p),
            (std::vector<fs::path>{root.path / "cwd", root.path / "d1/road-quizzes", root.path / "install"}));
}

struct FindCase {
  const char* name;
  std::vector<std::string> files;  // made under the root
  std::string want;  // the folder chosen, relative to the root
  bool found;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindDataFolder : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindDataFolder, TakesTheFirstFolderThatHoldsEveryFile) {
  const Root root;
  const FindCase& c = GetParam();
  for (const std::string& f : c.files) root.file(f);
  const auto got = find_data_folder(places(root.path, {{"XDG_DATA_DIRS", "@d1:@d2"}}), {"SCREEN1", "SCREEN2"});
  EXPECT_EQ(got.folder, root.path / c.want);
  EXPECT_EQ(got.found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindDataFolder,
    ::testing::Values(FindCase{"InTheCurrentFolder",
                               {"cwd/SCREEN1", "cwd/SCREEN2", "prefix/bin/SCREEN1", "prefix/bin/SCREEN2"},
                               "cwd",
                               true},
                      FindCase{"BesideTheProgram", {"prefix/bin/SCREEN1", "prefix/bin/SCREEN2"}, "prefix/bin", true},
                      FindCase{"InstalledUnderThePrefix",
                               {"prefix/share/road-quizzes/SCREEN1", "prefix/share/road-quizzes/SCREEN2"},
                               "prefix/share/road-quizzes",
                               true},
                      FindCase{"AFolderWithPartOfThemIsPassedBy",
                               {"cwd/SCREEN1", "d2/road-quizzes/SCREEN1", "d2/road-quizzes/SCREEN2"},
                               "d2/road-quizzes",
                               true},
                      FindCase{"AFolderOfTheFilesNameIsNoFile",
                               {"cwd/SCREEN1", "cwd/SCREEN2/x", "install/SCREEN1", "install/SCREEN2"},
                               "install",
                               true},
                      FindCase{"NowhereLeavesTheCurrentFolder", {"d1/road-quizzes/SCREEN2"}, "cwd", false}));

// Ten thousand entries, half of them named twice: each folder once, in the order
// first named (bench/launch measures that the search grows with the entries).
TEST(DataFolders, ALongXdgDataDirsKeepsItsOrderEachOnce) {
  const Root root;
  std::string dirs;
  for (int i = 0; i < 10'000; ++i) dirs += (dirs.empty() ? "@d" : ":@d") + std::to_string(i % 5'000);
  const std::vector<fs::path> got = data_folders(places(root.path, {{"XDG_DATA_DIRS", dirs}}));
  ASSERT_EQ(got.size(), 3u + 5'000u + 1u);
  for (int i = 0; i < 5'000; ++i)
    EXPECT_EQ(got[3 + static_cast<std::size_t>(i)], root.path / ("d" + std::to_string(i)) / "road-quizzes");
  EXPECT_EQ(got.back(), root.path / "install");
}

TEST(LookedForLine, NamesTheFilesAndShowsEachFolderSafely) {
  const std::vector<fs::path> folders = {"/home/zo\u00eb/data", "/tmp/\x1b]0;X\x07\x1b[2J",
                                         "/" + std::string(500, 'x')};
  const std::string line = launch::looked_for_line({"SCREEN1", "SCREEN2"}, folders);
  EXPECT_EQ(line.rfind("SCREEN1 and SCREEN2 looked for in: /home/zo\u00eb/data, /tmp/?]0;X??[2J, /xxx", 0), 0u) << line;
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 3), "...");
  EXPECT_LT(line.size(), 300u);
}

TEST(LookedForLine, SaysHowManyMoreThanItShows) {
  std::vector<fs::path> folders;
  for (int i = 0; i < 1'000; ++i) folders.emplace_back("/d" + std::to_string(i));
  const std::string line = launch::looked_for_line({"VELOQUIZ.GEN"}, folders);
  const std::size_t more = 1'000 - launch::kFoldersShown;
  EXPECT_NE(line.find(", /d" + std::to_string(launch::kFoldersShown - 1) + " and " + std::to_string(more) + " more"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find("/d" + std::to_string(launch::kFoldersShown) + ","), std::string::npos) << line;
}

}  // namespace
