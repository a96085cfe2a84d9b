// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The installed programs, as make install (prefix /usr/local, staged under a
// DESTDIR) and the Debian package (installed into a throwaway root with dpkg
// --root) lay them out, started from the root folder with nothing of the build
// around them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/x_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::Child;
using e2e::Clock;
using namespace std::chrono_literals;

const fs::path kStage = STAGE_DIR;
const fs::path kPackageRoot = PACKAGE_ROOT;

struct Installed {
  const char* name;
  const char* program;  // its command name
  fs::path path;
};

void PrintTo(const Installed& i, std::ostream* os) { *os << i.name; }

const Installed kSignsInstalled{"SignquizInstalled", "signquiz", kStage / "tree/usr/local/bin/signquiz"};
const Installed kSignsPackaged{"SignquizPackaged", "signquiz", kPackageRoot / "usr/bin/signquiz"};
const Installed kRulesInstalled{"RulequizInstalled", "rulequiz", kStage / "tree/usr/local/bin/rulequiz"};
const Installed kRulesPackaged{"RulequizPackaged", "rulequiz", kPackageRoot / "usr/bin/rulequiz"};

// Without a display, the data folders of the XDG rules or a folder named: only
// what the program finds by itself.
const std::vector<std::string> kBareEnvironment = {"DISPLAY",           "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                   "ROAD_QUIZZES_DATA", "XDG_DATA_HOME",   "XDG_DATA_DIRS"};

struct Ran {
  std::optional<int> status;
  std::string out, err;
};

Ran run(const Installed& i, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {i.path.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  Child c(argv, kBareEnvironment, true, "/");
  Ran r;
  const auto deadline = Clock::now() + 30s;
  while (auto line = c.read_line(deadline)) r.out += *line + "\n";
  r.status = c.wait_exit(deadline);
  r.err = c.read_all_stderr();
  return r;
}

class InstalledProgram : public ::testing::TestWithParam<Installed> {};

TEST_P(InstalledProgram, AnswersVersionHelpAndAWrongOptionBeforeAnyWindow) {
  const Installed& i = GetParam();
  ASSERT_TRUE(fs::is_regular_file(i.path)) << i.path;
  const Ran version = run(i, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind(
                std::string(i.program) + " " QUIZ_VERSION "\nCopyright (C) 2026 The road-quizzes developers\n", 0),
            0u)
      << version.out;
  EXPECT_NE(version.out.find("GPL-2.0-or-later"), std::string::npos) << version.out;
  const Ran help = run(i, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: " + std::string(i.program) + " [OPTION]...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  // What it is for, in its summary.
  EXPECT_NE(help.out.find("UK driving test"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Highway Code"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  const Ran wrong = run(i, {"--frob"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, std::string(i.program) + ": unknown option '--frob'; try '" + i.program + " --help'\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledProgram,
                         ::testing::Values(kSignsInstalled, kSignsPackaged, kRulesInstalled, kRulesPackaged));

class InstalledSignquiz : public ::testing::TestWithParam<Installed> {};

// Started from / in a window, the sign quiz finds its data beside it: the
// control menu takes Escape, the closing screen a key, and it ends with 0
// (without its data it would show the closing screen at once and end with 1).
TEST_P(InstalledSignquiz, StartedFromTheRootFolderFindsItsData) {
  const Installed& i = GetParam();
  e2e::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  std::vector<std::string> env = kBareEnvironment;
  env.push_back("DISPLAY=" + x.display());
  Child quiz({i.path.string()}, env, true, "/");
  const auto id = x.visible_window("Road sign quiz");
  ASSERT_TRUE(id.has_value()) << "no window";
  const std::string window = *id;
  x.run({"xdotool", "windowfocus", "--sync", window});
  // The menu is drawn after the data file is read.
  std::this_thread::sleep_for(1500ms);
  x.run({"xdotool", "key", "Escape"});
  std::optional<int> status;
  for (int tries = 0; tries < 60 && !status; ++tries) {
    std::this_thread::sleep_for(1s);
    x.run({"xdotool", "key", "space"});
    status = quiz.wait_exit(Clock::now() + 1s);
  }
  const std::string err = quiz.read_all_stderr();
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err.find("looked for in"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledSignquiz, ::testing::Values(kSignsInstalled, kSignsPackaged));

}  // namespace
