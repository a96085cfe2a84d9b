// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Fixed times go in, so the exact text can be checked. The count shows only from 2 on, between the
// time and the extension: 1 gives "...-030405.png" and 2 gives "...-030405-2.png".
TEST(ScreenshotName, NamesTheProgramAndTheTimeThenCounts) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so the 126 and 0 stored here must print as 2026
  // and 01. The one-digit day, hour, minute and second show that each is padded to two digits.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(hosts::process::screenshot_name("rulequiz", t, 1), "rulequiz-2026-01-02-030405.png");
  EXPECT_EQ(hosts::process::screenshot_name("rulequiz", t, 2), "rulequiz-2026-01-02-030405-2.png");
  EXPECT_EQ(hosts::process::screenshot_name("signquiz", t, 17), "signquiz-2026-01-02-030405-17.png");
}

TEST(ScreenshotFolders, ArePicturesThenHomeThenHereEachOnce) {
  const tests::ScratchFolder scratch("shot-folders");
  fs::create_directories(scratch / ".config");
  fs::create_directories(scratch / "Pictures");
  // $HOME is written as it stands, so the folder is found only if the reader puts in the home that
  // env gives.
  std::ofstream(scratch / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  const std::string home = scratch.path().string();
  // Only HOME is answered. XDG_PICTURES_DIR reads as unset, so the Pictures folder in first place
  // can come only from the file written above.
  const auto env = [&](const char* name) -> const char* {
    return std::string_view(name) == "HOME" ? home.c_str() : nullptr;
  };
  const std::vector<fs::path> got = hosts::process::screenshot_folders(env);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], scratch / "Pictures");
  EXPECT_EQ(got[1], scratch.path());
  EXPECT_EQ(got[2], fs::current_path());
}

// Since an empty string stands for a missing file or an unset variable, a row cannot ask for an
// empty file or an empty variable.
struct PicturesCase {
  const char* name;
  std::string user_dirs;  // the file's text; empty: no file
  std::string pictures_env;  // XDG_PICTURES_DIR; empty: unset
  std::vector<std::string> folders;  // made under home
  std::string want;  // relative to home ("." for home itself), or absolute
};

// GoogleTest finds this by the argument's type and uses it to name a row in its messages. Without
// it a failing row would be shown as raw bytes.
void PrintTo(const PicturesCase& c, std::ostream* os) { *os << c.name; }

// Holds no state: each row builds its own scratch home. The instantiation below registers under
// "Cases/PicturesFolder", which leaves the plain name free for the TESTs further down.
class PicturesFolder : public ::testing::TestWithParam<PicturesCase> {};

TEST_P(PicturesFolder, IsWhatUserDirsSaysWhenItExists) {
  const PicturesCase& c = GetParam();
  const tests::ScratchFolder scratch("pictures");
  const fs::path home = scratch / "home";
  // Made for every row, so a row without a file lacks only the file and not the folder around it.
  fs::create_directories(home / ".config");
  for (const std::string& f : c.folders) fs::create_directories(home / f);
  if (!c.user_dirs.empty()) std::ofstream(home / ".config" / "user-dirs.dirs") << c.user_dirs;
  // env hands out pointers into these two strings and captures them by reference, so they must
  // live until pictures_folder has returned.
  const std::string home_s = home.string();
  const std::string env_s = c.pictures_env;
  const auto env = [&](const char* name) -> const char* {
    if (std::string_view(name) == "HOME") return home_s.c_str();
    if (std::string_view(name) == "XDG_PICTURES_DIR" && !env_s.empty()) return env_s.c_str();
    return nullptr;
  };
  // A row's want must not be empty, as front() needs a character. "/tmp" is taken as it is, "."
  // becomes home, and "Pictures" becomes home / "Pictures".
  const fs::path want = c.want.front() == '/' ? fs::path(c.want) : c.want == "." ? home : home / c.want;
  EXPECT_EQ(hosts::process::pictures_folder(env), want);
}

// Rows that expect a fallback are set up so that a wrong reading shows. UnclosedQuoteIsNoEntry
// makes the Pictures folder, so accepting the broken line would give it instead of home, and
// TheLastLineWins makes both A and B, so existence cannot decide. In ShellEscaped, \$1 must come
// out as the plain text $1. Names hold only letters and digits because the last argument turns
// them into test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturesFolder,
    ::testing::Values(
        PicturesCase{"UnderHome",
                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
                     "",
                     {"Pictures"},
                     "Pictures"},
        PicturesCase{"Absolute", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"/tmp\"\n", "", {}, "/tmp"},
        PicturesCase{"ShellEscaped",
                     "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$1\"\n",
                     "",
                     {"My \"Pics\" $1"},
                     "My \"Pics\" $1"},
        PicturesCase{
            "TheLastLineWins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "", {"A", "B"}, "B"},
        PicturesCase{"HomeItself", "XDG_PICTURES_DIR=\"$HOME\"\n", "", {}, "."},
        PicturesCase{"MissingFolderIsHome", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", "", {}, "."},
        PicturesCase{"UnclosedQuoteIsNoEntry", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", "", {"Pictures"}, "."},
        PicturesCase{"NoFileTheEnvironment", "", "/tmp", {}, "/tmp"},
        PicturesCase{"TheFileWinsOverTheEnvironment", "XDG_PICTURES_DIR=\"$HOME/P\"\n", "/tmp", {"P"}, "P"},
        PicturesCase{"NothingIsHome", "", "", {}, "."}),
    [](const ::testing::TestParamInfo<PicturesCase>& c) { return std::string(c.param.name); });

// The folder is read from the file: no helper program is run, so none that
// hangs or dribbles can keep the window waiting.
TEST(PicturesFolder, RunsNoHelperProgram) {
  // Plants a program named xdg-user-dir that leaves a marker file when it runs, then asks for the
  // folder and looks for the marker.
  const tests::ScratchFolder scratch("pictures-helper");
  const fs::path bin = scratch / "bin", marker = scratch / "ran";
  fs::create_directories(bin);
  {
    // The block closes the stream before the lookup. The script's text is then on disk, and Linux
    // would refuse to run a file still open for writing.
    std::ofstream helper(bin / "xdg-user-dir");
    helper << "#!/bin/sh\ntouch '" << marker.string() << "'\necho /tmp\n";
  }
  fs::permissions(bin / "xdg-user-dir", fs::perms::owner_all);
  // The planted folder comes first so that it is found before an installed helper. The rest of the
  // path stays so that the script could find touch.
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  const std::string home = scratch.path().string();
  const auto env = [&](const char* name) -> const char* {
    if (std::string_view(name) == "HOME") return home.c_str();
    if (std::string_view(name) == "PATH") return path.c_str();
    return nullptr;
  };
  // The real PATH too, for the old way of asking, which took the process's own.
  const char* before = std::getenv("PATH");
  // Copied before setenv, which may make the pointer from getenv invalid.
  const std::string saved = before ? before : "";
  ::setenv("PATH", path.c_str(), 1);
  const fs::path got = hosts::process::pictures_folder(env);
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(fs::exists(marker)) << "a helper program was run";
  // With no user-dirs.dirs and no variable set, the answer is home. The helper's /tmp would show
  // here even if the marker were missed.
  EXPECT_EQ(got, scratch.path());
}

}  // namespace

// A user-dirs.dirs that is no small regular file is passed over at once, and
// the environment's folder taken: a device that never ends, one that gives
// nothing but zeros, a FIFO nobody writes, a file past 64 KiB whose first line
// names a folder that exists.
TEST(PicturesFolder, AUserDirsThatIsNoSmallRegularFileIsPassedOver) {
  const std::string entry = "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  struct Hostile {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"/dev/urandom", [](const fs::path& at) { fs::create_symlink("/dev/urandom", at); }},
      {"/dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"past 64 KiB",
       [&entry](const fs::path& at) { std::ofstream(at) << entry << "#" << std::string(64 * 1024, ' ') << "\n"; }},
  };
  // Each row gets a fresh home with both candidate folders in place. The oversized file is 34 + 1
  // + 65536 + 1 = 65572 bytes, and reading just its first line would give Pictures, not elsewhere.
  // For the FIFO, returning at all is part of the check, since a blocking open would wait for a
  // writer.
  for (const Hostile& c : cases) {
    const tests::ScratchFolder scratch("pictures-hostile");
    const fs::path home = scratch / "home";
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Pictures");
    fs::create_directories(scratch / "elsewhere");
    c.make(home / ".config" / "user-dirs.dirs");
    const std::string home_s = home.string(), env_s = (scratch / "elsewhere").string();
    const auto env = [&](const char* name) -> const char* {
      if (std::string_view(name) == "HOME") return home_s.c_str();
      if (std::string_view(name) == "XDG_PICTURES_DIR") return env_s.c_str();
      return nullptr;
    };
    EXPECT_EQ(hosts::process::pictures_folder(env), scratch / "elsewhere") << c.what;
  }
  // At 64 KiB it is still read.
  const tests::ScratchFolder scratch("pictures-longest");
  const fs::path home = scratch / "home";
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Pictures");
  // The entry is 34 bytes, so 65502 newlines bring the file to exactly 65536: the limit itself is
  // still allowed.
  std::ofstream(home / ".config" / "user-dirs.dirs") << entry << std::string(64 * 1024 - entry.size(), '\n');
  ASSERT_EQ(fs::file_size(home / ".config" / "user-dirs.dirs"), 64u * 1024u);
  const std::string home_s = home.string();
  // No XDG_PICTURES_DIR this time, so a file passed over would give home and not home /
  // "Pictures".
  const auto env = [&](const char* name) -> const char* {
    return std::string_view(name) == "HOME" ? home_s.c_str() : nullptr;
  };
  EXPECT_EQ(hosts::process::pictures_folder(env), home / "Pictures");
}
