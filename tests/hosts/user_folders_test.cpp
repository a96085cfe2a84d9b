#include "hosts/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotPath, NamesTheProgramAndTheTimeAndNeverATakenFile) {
  const tests::ScratchFolder scratch("shots");
  const fs::path& dir = scratch.path();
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
}

}  // namespace
