// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The README's pictures of the quizzes are committed under docs/; each must be
// what the screenshot tool makes now, so a change to what a quiz shows cannot
// leave the README showing an older quiz.
//
// They are compared pixel for pixel, not byte for byte: the files are written
// by libpng and zlib, whose filter and compression choices may change from one
// of their releases to the next (and so from one Debian release to the next)
// while every pixel stays the same.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row after row
};

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture p{static_cast<int>(image.width), static_cast<int>(image.height),
            std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return p;
}

class ScreenshotTool : public ::testing::Test {
 protected:
  // One run of the tool for every picture.
  static void SetUpTestSuite() {
    out_ = new tests::ScratchFolder("quizshots");
    const std::string command = std::string(QUIZSHOTS_EXE) + " " + QUIZ_DATA_DIR + " " + out_->path().string();
    status_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    delete out_;
    out_ = nullptr;
  }
  static tests::ScratchFolder* out_;
  static int status_;
};

tests::ScratchFolder* ScreenshotTool::out_ = nullptr;
int ScreenshotTool::status_ = -1;

TEST_F(ScreenshotTool, CommittedPicturesAreWhatItMakesNow) {
  ASSERT_EQ(status_, 0) << "quizshots failed";
  struct Case {
    const char* committed;  // under docs/
    const char* made;  // the tool's name for it
  };
  for (const Case c : {Case{"signquiz.png", "signquiz-question.png"}, Case{"rulequiz.png", "rulequiz-question.png"}}) {
    SCOPED_TRACE(c.committed);
    const std::string committed_path = std::string(QUIZ_DOCS_DIR) + "/" + c.committed;
    const std::optional<Picture> committed = read_png(committed_path);
    const std::optional<Picture> made = read_png((*out_ / c.made).string());
    ASSERT_TRUE(made.has_value()) << "the tool made no " << c.made;
    ASSERT_TRUE(committed.has_value()) << committed_path << " is missing or not a PNG";
    const std::string renew =
        "; if the change is meant, look at the new picture and renew it with "
        "cmake --build build --target readme-pictures";
    ASSERT_EQ(committed->width, made->width) << renew;
    ASSERT_EQ(committed->height, made->height) << renew;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < made->rgb.size(); i += 3) {
      if (committed->rgb[i] == made->rgb[i] && committed->rgb[i + 1] == made->rgb[i + 1] &&
          committed->rgb[i + 2] == made->rgb[i + 2])
        continue;
      if (differing++ == 0) first = i / 3;
    }
    EXPECT_EQ(differing, 0u) << "pixels differ, the first at x " << first % static_cast<std::size_t>(made->width)
                             << ", y " << first / static_cast<std::size_t>(made->width) << renew;
  }
}

}  // namespace
