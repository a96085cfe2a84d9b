// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/png_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hosts/process/process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using hosts::process::NewFile;
using hosts::process::write_new_rgb_png;

const std::vector<std::uint32_t> kPicture(64 * 48, 0x1E90FF);

std::string shot_name(int n) { return "shot" + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".png"; }

NewFile save(const std::vector<fs::path>& folders) {
  return write_new_rgb_png(folders, shot_name, 64, 48, kPicture.data(), 64);
}

bool is_png(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  return in.gcount() == 8 && std::string(head, 8) == "\x89PNG\r\n\x1a\n" && fs::file_size(p) > 100;
}

// Only the pictures themselves: no part file is left behind.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(NewPng, TakesTheFirstNameNoFileHas) {
  const tests::ScratchFolder scratch("new-png");
  std::ofstream(scratch / "shot.png") << "someone's";
  std::ofstream(scratch / "shot-2.png") << "someone else's";
  const NewFile got = save({scratch.path()});
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.path, scratch / "shot-3.png");
  EXPECT_TRUE(is_png(got.path));
  EXPECT_EQ(files_in(scratch.path()), (std::set<std::string>{"shot.png", "shot-2.png", "shot-3.png"}));
}

// As two windows saving at the same moment: each save gets a name of its own.
TEST(NewPng, SaversAtTheSameMomentLoseNoPicture) {
  const tests::ScratchFolder scratch("new-png-race");
  std::vector<NewFile> got(32);
  std::vector<std::thread> savers;
  for (std::size_t t = 0; t < 8; ++t)
    savers.emplace_back([&got, &scratch, t] {
      for (std::size_t i = 0; i < 4; ++i) got[t * 4 + i] = save({scratch.path()});
    });
  for (std::thread& s : savers) s.join();
  std::set<fs::path> paths;
  for (const NewFile& f : got) {
    EXPECT_EQ(f.error, "");
    EXPECT_TRUE(is_png(f.path)) << f.path;
    paths.insert(f.path);
  }
  EXPECT_EQ(paths.size(), got.size());
  EXPECT_EQ(files_in(scratch.path()).size(), got.size());
}

// A pictures folder that takes no file (read-only, gone, not a folder) passes
// the picture on, as a missing one does.
TEST(NewPng, AFolderThatTakesNoFilePassesItOn) {
  const tests::ScratchFolder scratch("new-png-refused");
  std::ofstream(scratch / "a-file") << "x";
  const NewFile got = save({"/sys", scratch / "gone", scratch / "a-file", scratch.path()});
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.path, scratch / "shot.png");
  EXPECT_TRUE(is_png(got.path));
}

// A write that fails (here the file size limit, as a full disk would) says why
// once, in the caller's words: nothing of libpng's own on standard error, and
// nothing half written left behind.
TEST(NewPng, AWriteThatFailsSaysWhyAndPrintsNothing) {
  const tests::ScratchFolder scratch("new-png-full");
  const fs::path err = scratch / "stderr";
  fs::create_directories(scratch / "pictures");
  const int saved_stderr = ::dup(2);
  const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(err_fd, 0);
  ::dup2(err_fd, 2);
  ::close(err_fd);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{}, was{};
  ::getrlimit(RLIMIT_FSIZE, &was);
  limit.rlim_cur = 40;
  limit.rlim_max = was.rlim_max;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const NewFile got = save({scratch / "pictures"});
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::sigaction(SIGXFSZ, &before, nullptr);
  ::dup2(saved_stderr, 2);
  ::close(saved_stderr);
  EXPECT_EQ(got.error, "File too large");
  EXPECT_EQ(fs::file_size(err), 0u) << "something was printed";
  EXPECT_TRUE(files_in(scratch / "pictures").empty());
}

}  // namespace

// At the file size limit, with SIGXFSZ at its default action and the ending
// signals taken in as every host has them, a save fails with the reason and the
// program goes on: the signal of our own write neither ends it nor is noted as
// an ending. One sent from outside still ends it. Exit codes: 1 the save did not
// fail with "File too large", 2 noted as an ending signal, 3 the outside one was
// not noted.
TEST(NewPngDeathTest, TheFileSizeLimitFailsTheSaveAndEndsNothing) {
  const tests::ScratchFolder scratch("new-png-limit");
  fs::create_directories(scratch / "pictures");
  EXPECT_EXIT(
      {
        ::signal(SIGXFSZ, SIG_DFL);
        hosts::process::EndingSignals ending;
        rlimit was{};
        ::getrlimit(RLIMIT_FSIZE, &was);
        rlimit limit = was;
        limit.rlim_cur = 40;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const NewFile got = save({scratch / "pictures"});
        ::setrlimit(RLIMIT_FSIZE, &was);
        if (got.error != "File too large") ::_exit(1);
        if (hosts::process::EndingSignals::pending() != 0) ::_exit(2);
        ::kill(::getpid(), SIGXFSZ);
        if (hosts::process::EndingSignals::pending() != SIGXFSZ) ::_exit(3);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
