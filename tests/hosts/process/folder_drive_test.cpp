// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/process/folder_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// What the folder holds: DATA (ten bytes), sub/DATA, ADIR (a folder), FIFO, LINK
// (to DATA), DANGLING (a link to nothing).
struct Folder {
  tests::ScratchFolder scratch{"folder-drive"};
  Folder() {
    std::ofstream(scratch / "DATA", std::ios::binary) << "0123456789";
    fs::create_directories(scratch / "sub");
    std::ofstream(scratch / "sub" / "DATA", std::ios::binary) << "beneath";
    fs::create_directories(scratch / "ADIR");
    EXPECT_EQ(::mkfifo((scratch / "FIFO").c_str(), 0600), 0);
    fs::create_symlink("DATA", scratch / "LINK");
    fs::create_symlink("NOWHERE", scratch / "DANGLING");
  }
};

// The whole file through reads of `piece` bytes.
std::string read_all(hosts::process::FolderDrive& drive, int handle, std::size_t piece) {
  std::string all;
  std::vector<char> buffer(piece);
  for (std::size_t n; (n = drive.read(handle, buffer.data(), piece)) > 0;) all.append(buffer.data(), n);
  return all;
}

TEST(FolderDrive, OpensOnlyItsOwnRegularFilesByBareName) {
  const Folder folder;
  hosts::process::FolderDrive drive(folder.scratch.path());
  struct Case {
    std::string name;
    const char* holds;  // nullptr: not opened, and nothing to tell
  };
  const Case cases[] =
      {
          {"DATA", "0123456789"}, {"LINK", "0123456789"},  // an installed folder may hold its files as links
          {"NONE", nullptr},      {"DANGLING", nullptr},  {"ADIR", nullptr},
          {"FIFO", nullptr},  // neither waits for a writer nor is read
          {"sub/DATA", nullptr},  {"../DATA", nullptr},   {"/etc/hostname", nullptr},
          {".", nullptr},         {"..", nullptr},        {"", nullptr},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pc::Drive::Opened opened = drive.open(c.name);
    EXPECT_EQ(opened.trouble, "");
    if (c.holds == nullptr) {
      EXPECT_LT(opened.handle, 0);
      continue;
    }
    ASSERT_GE(opened.handle, 0);
    EXPECT_EQ(read_all(drive, opened.handle, 4), c.holds);
    drive.close(opened.handle);
  }
}

// What keeps a file that may be there from being opened is told in the
// system's words; a device is no file.
TEST(FolderDrive, TellsWhatElseKeepsAFileShut) {
  const Folder folder;
  struct Case {
    fs::path folder;
    std::string name;
    std::string trouble;
  };
  const Case cases[] = {
      {folder.scratch.path(), std::string(300, 'A'), "File name too long"},
      {folder.scratch / "DATA", "SCREEN1", "Not a directory"},
      {"/dev", "null", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    hosts::process::FolderDrive drive(c.folder);
    const pc::Drive::Opened opened = drive.open(c.name);
    EXPECT_LT(opened.handle, 0);
    EXPECT_EQ(opened.trouble, c.trouble);
  }
}

}  // namespace
