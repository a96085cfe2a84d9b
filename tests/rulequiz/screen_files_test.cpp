// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The screen files: the built images, and what the program does when one is missing,
// short, empty or long, or when there is no memory for the buffer.
#include <gtest/gtest.h>

#include <filesystem>

#include "hosts/headless/headless.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"
#include "tests/rulequiz/quiz_harness.h"
#include "tests/support/read_file.h"
#include "tools/screens/screen_source.h"

namespace {

using namespace quiztest;
using hosts::headless::text_attr_at;
using hosts::headless::text_row;

Image screen_of(const pc::Machine& m) { return Image(m.text.cells.begin(), m.text.cells.end()); }

TEST(BuiltScreens, AreWhole4000ByteImagesPackedFromTheirSources) {
  for (const auto& [file, source] : {std::pair{"SCREEN1", "frame.txt"}, std::pair{"SCREEN2", "title.txt"}}) {
    const Image built = built_image(file);
    ASSERT_EQ(built.size(), 4000u) << file;
    // Packing again gives the same bytes.
    const screens::Image packed =
        screens::pack(tests::read_file(std::filesystem::path(QUIZ_SOURCE_DIR) / "data/screens" / source));
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), built.begin())) << file;
  }
}

TEST(BuiltScreens, FrameNumbersTheAnswersAndColoursTheAreasAsTheyAreCleared) {
  pc::Machine m;
  const Image frame = built_image("SCREEN1");
  std::copy(frame.begin(), frame.end(), m.text.cells.begin());
  for (int k = 1; k <= 5; ++k) {
    const int row = 4 + 3 * k;
    const std::string beside = cells(m, 6, row, 5);
    EXPECT_NE(beside.find(static_cast<char>('0' + k)), std::string::npos) << "row " << row << ": '" << beside << "'";
  }
  auto blank_with_background = [&](int left, int top, int right, int bottom, int background) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) {
        ASSERT_EQ(cells(m, col, row, 1), " ") << col << "," << row;
        ASSERT_EQ((text_attr_at(m, col, row) >> 4) & 7, background) << col << "," << row;
      }
  };
  blank_with_background(6, 3, 75, 5, 4);  // question area: red
  blank_with_background(11, 6, 75, 20, 1);  // answer area: blue
  blank_with_background(6, 21, 75, 23, 4);  // feedback area: red
  blank_with_background(33, 2, 49, 2, 0);  // the heading's place: black
}

TEST(BuiltScreens, TitleAsksForAKey) {
  pc::Machine m;
  const Image title = built_image("SCREEN2");
  std::copy(title.begin(), title.end(), m.text.cells.begin());
  bool asks = false;
  for (int r = 1; r <= 25; ++r) asks = asks || text_row(m, r).find("Press any key") != std::string::npos;
  EXPECT_TRUE(asks);
}

struct MissingFile {
  const char* removed[2];
  bool title_shown;
  const char* named;
};

TEST(ScreenFiles, AMissingFileEndsWithStatus1AndSaysWhichOnRow25AndStandardError) {
  const MissingFile cases[] = {
      {{"SCREEN2", nullptr}, false, "SCREEN2"},
      {{"SCREEN1", nullptr}, true, "SCREEN1"},
      {{"SCREEN1", "SCREEN2"}, false, "SCREEN2"},
  };
  const Image title = built_image("SCREEN2");
  for (const MissingFile& c : cases) {
    SCOPED_TRACE(c.named);
    QuizRun run;
    for (const char* name : c.removed)
      if (name != nullptr) run.dir.remove(name);
    Steps steps(run);
    bool title_seen = false, closing_seen = false;
    const auto look_at_closing = [&](pc::Machine& m) {
      closing_seen = shows_closing_screen(m);
      const std::string message = std::string("Unable to find file ") + c.named;
      EXPECT_EQ(text_row(m, 25), message + std::string(80 - message.size(), ' '));
    };
    if (c.title_shown) {
      steps.then(always, [&](pc::Machine& m) {
        // The title shows and waits for its key as usual. That key is never read:
        // still waiting when the closing screen asks, it ends that wait at once,
        // so the closing screen is looked at on the next tick, before its second
        // line end scrolls.
        title_seen = screen_of(m) == title;
        press(m, key::kSpace);
        run.host.call(look_at_closing, run.host.elapsed_ticks() + 1);
      });
    } else {
      steps.then(always, [&](pc::Machine& m) {
        look_at_closing(m);
        press(m, key::kEnter);
      });
    }
    steps.start();
    EXPECT_EQ(run.run(), 1);
    EXPECT_EQ(title_seen, c.title_shown);
    EXPECT_TRUE(closing_seen) << "the closing screen was not on view";
    EXPECT_EQ(run.host.error_lines(), std::vector<std::string>{std::string("Unable to find file ") + c.named});
    EXPECT_TRUE(run.machine.far_blocks.empty());
  }
}

TEST(ScreenFiles, NoMemoryForTheBufferEndsAtOnceWithStatus1) {
  QuizRun run;
  run.machine.fail_far_memory = true;
  // No script: the program must not wait for anything.
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(text_row(run.machine, 1).substr(0, 26), "Unable to allocate memory ");
  EXPECT_FALSE(shows_closing_screen(run.machine));
  EXPECT_TRUE(run.machine.far_blocks.empty());
}

// A title file of `size` bytes: the first bytes of the built title, or all of it
// followed by junk.
Image title_of_size(std::size_t size) {
  Image t = built_image("SCREEN2");
  t.resize(size, 0xAB);
  return t;
}

TEST(ScreenFiles, AShortOrEmptyTitleShowsBlackBlanksWhereItEnds) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{3999}}) {
    SCOPED_TRACE(size);
    QuizRun run;
    run.dir.write("SCREEN2", title_of_size(size));
    Image seen;
    Steps steps(run);
    steps.then(always, [&](pc::Machine& m) {
      seen = screen_of(m);
      press(m, key::kSpace);
    });
    steps.press_when(at_question(1), key::kEscape).press_when(at_closing_screen, key::kEnter).start();
    EXPECT_EQ(run.run(), 0);
    Image want = title_of_size(size);
    want.resize(4000, 0);  // the buffer starts zeroed
    EXPECT_EQ(seen, want);
  }
}

TEST(ScreenFiles, AShortFrameKeepsTheRestOfTheTitle) {
  // An empty frame leaves the whole title in the buffer: every test is drawn on it.
  const Image title = built_image("SCREEN2");
  const Image frame = built_image("SCREEN1");
  for (const std::size_t size : {std::size_t{0}, std::size_t{2000}, std::size_t{3998}}) {
    SCOPED_TRACE(size);
    QuizRun run;
    run.dir.write("SCREEN1", Image(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size)));
    Image backdrop = title;
    std::copy(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size), backdrop.begin());
    std::vector<std::string> diffs;
    bool looked = false;
    // The first question is looked at when its answer is awaited; no answer has been
    // given, so the areas hold what the backdrop has there.
    run.host.key(key::kSpace).call([&](pc::Machine& m) {
      looked = true;
      diffs = visible_differences(m, expected_question_screen(backdrop, rulequiz::state().current_question, 1));
      press(m, key::kEscape);
    });
    run.host.key(key::kEnter);
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " cells differ, first " << diffs.front();
  }
}

TEST(ScreenFiles, OnAnEmptyFrameTheClearedAreasShowExactly) {
  // Drawn on the title, the areas cleared after question 1 stand out to the cell.
  const Image title = built_image("SCREEN2");
  for (const bool first_right : {true, false}) {
    SCOPED_TRACE(first_right);
    QuizRun run;
    run.dir.write("SCREEN1", Image{});
    Image backdrop = title;
    auto clear = [&backdrop](int left, int top, int right, int bottom, std::uint8_t attr) {
      for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
          const std::size_t at = (static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(col - 1)) * 2;
          backdrop[at] = ' ';
          backdrop[at + 1] = attr;
        }
    };
    clear(6, 21, 75, 23, 0x40);
    clear(6, 3, 75, 5, 0x40);
    clear(11, 6, 75, 20, 0x10);
    std::vector<std::string> diffs;
    bool looked = false;
    run.host.key(key::kSpace).call([&](pc::Machine& m) {
      const int right = rulequiz::correct_answer(rulequiz::state().current_question);
      press(m, key::digit(first_right ? right : right % 5 + 1));
    });
    if (!first_right) run.host.key(key::kSpace);  // "Press any key for the next question"
    // The call lands at the next wait for input: question 2's, or (after a right
    // answer) the first tick of its pause, when it looks again.
    Steps steps(run);
    steps.then([](const pc::Machine& m) { return cells(m, 33, 2, 16) == " Question No. 2 "; },
               [&](pc::Machine& m) {
                 looked = true;
                 diffs =
                     visible_differences(m, expected_question_screen(backdrop, rulequiz::state().current_question, 2));
                 press(m, key::kEscape);
               });
    steps.press_when(at_closing_screen, key::kEnter).start();
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " cells differ, first " << (diffs.empty() ? "" : diffs.front());
  }
}

TEST(ScreenFiles, OnlyTheFirst4000BytesOfALongFileCount) {
  QuizRun run;
  run.dir.write("SCREEN2", title_of_size(6000));
  Image seen;
  run.host.call([&](pc::Machine& m) {
    seen = screen_of(m);
    press(m, key::kSpace);
  });
  Steps steps(run);
  steps.press_when(at_question(1), key::kEscape).press_when(at_closing_screen, key::kEnter).start();
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(seen, built_image("SCREEN2"));
}

}  // namespace
