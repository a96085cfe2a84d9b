#include "hosts/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotPath, NamesTheProgramAndTheTimeAndNeverATakenFile) {
  const fs::path dir = fs::temp_directory_path() / ("shots-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  const fs::path first = pc::hosts::screenshot_path(dir, "rulequiz", t);
  EXPECT_EQ(first, dir / "rulequiz-2026-01-02-030405.png");
  std::ofstream(first) << "x";
  const fs::path second = pc::hosts::screenshot_path(dir, "rulequiz", t);
  EXPECT_EQ(second, dir / "rulequiz-2026-01-02-030405-2.png");
  std::ofstream(second) << "x";
  EXPECT_EQ(pc::hosts::screenshot_path(dir, "rulequiz", t), dir / "rulequiz-2026-01-02-030405-3.png");
  fs::remove_all(dir);
}

}  // namespace
