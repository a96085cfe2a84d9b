// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/closing_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/text_video.h"

namespace {

using hosts::headless::text_row;

const std::string kRule = "    " + std::string(73, '-');
const std::string kPrompt = std::string(28, ' ') + "Press any key for DOS";
const std::string kFarewell = std::string(32, ' ') + "Bye for now !";

std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// What the caller's two-tick pause saw each time it ran: the screen and the tick.
struct Pauses {
  static inline hosts::headless::HeadlessHost* host = nullptr;
  static inline std::vector<std::vector<std::string>> screens;
  static inline std::vector<std::int64_t> ticks;
  static void pause() {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(text_row(pc::machine(), r));
    screens.push_back(rows);
    ticks.push_back(host->elapsed_ticks());
    // The caller's own wait: two tick changes.
    for (int i = 0; i < 2; ++i) {
      const std::uint32_t t = pc::bios_tick_count();
      while (pc::bios_tick_count() == t) {
      }
    }
  }
};

class ClosingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Pauses::host = &host;
    Pauses::screens.clear();
    Pauses::ticks.clear();
  }
  // Runs the closing screen on an empty text screen.
  int run(int status, std::string_view message) {
    return hosts::headless::run_body(m, host, [&]() -> int {
      pc::bios_set_mode(pc::VideoMode::Text80x25);
      common::show_closing_screen(Pauses::pause, status, message);
    });
  }
  pc::Machine m;
  hosts::headless::HeadlessHost host;
};

TEST_F(ClosingScreen, FillsRows1To24ThenScrollsTheFarewellAway) {
  std::vector<std::string> at_wait;
  std::int64_t key_at = -1;
  int cursor_col = -1, cursor_row = -1;
  host.call([&](pc::Machine& mm) {
    for (int r = 1; r <= 25; ++r) at_wait.push_back(text_row(mm, r));
    cursor_col = mm.text.cursor_col;
    cursor_row = mm.text.cursor_row;
    key_at = host.elapsed_ticks();
  });
  host.key(0x1C0D);
  EXPECT_EQ(run(0, ""), 0);

  ASSERT_EQ(at_wait.size(), 25u);
  EXPECT_NE(at_wait[0], std::string(80, ' '));  // a title line
  EXPECT_EQ(at_wait[1], padded(kRule));
  EXPECT_EQ(at_wait[2], std::string(80, ' '));
  EXPECT_EQ(at_wait[3], padded("Well ! how did you score ?"));
  EXPECT_EQ(at_wait[4], std::string(80, ' '));
  int notice_rows_with_text = 0;
  for (int r = 6; r <= 23; ++r)
    if (at_wait[static_cast<std::size_t>(r - 1)] != std::string(80, ' ')) ++notice_rows_with_text;
  EXPECT_GE(notice_rows_with_text, 10);  // the notice fills rows 6 to 23
  EXPECT_EQ(at_wait[23], padded(kPrompt));
  EXPECT_EQ(at_wait[24], std::string(80, ' '));
  // The cursor is left behind the prompt.
  EXPECT_EQ(cursor_col, 49);
  EXPECT_EQ(cursor_row, 23);

  // 36 line ends, each followed by the caller's pause.
  ASSERT_EQ(Pauses::screens.size(), 36u);
  // After the first line end nothing has moved; after the 11th the farewell is not
  // printed yet; it is printed then, on row 25, and goes up with the rest.
  EXPECT_EQ(Pauses::screens[0][1], padded(kRule));
  EXPECT_EQ(Pauses::screens[1][0], padded(kRule));  // the second scrolls
  EXPECT_EQ(Pauses::screens[10][24], std::string(80, ' '));
  EXPECT_EQ(Pauses::screens[11][22], padded(kFarewell));
  EXPECT_EQ(Pauses::screens[12][21], padded(kFarewell));
  EXPECT_EQ(Pauses::screens[33][0], padded(kFarewell));
  EXPECT_EQ(Pauses::screens[34][0], std::string(80, ' '));
  // Everything has left by the end.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(text_row(m, r), std::string(80, ' ')) << r;
  EXPECT_EQ(m.text.cursor_row, 24);
  // Two tick changes a pause: 72 ticks of scroll.
  EXPECT_EQ(Pauses::ticks.front(), key_at);
  EXPECT_GE(host.elapsed_ticks() - key_at, 71);
  EXPECT_LE(host.elapsed_ticks() - key_at, 72);
}

TEST_F(ClosingScreen, EndsWithTheCallersStatus) {
  for (const int status : {0, 1, 5}) {
    pc::Machine mm;
    hosts::headless::HeadlessHost h;
    Pauses::host = &h;
    h.key(0x011B);
    EXPECT_EQ(
        hosts::headless::run_body(mm, h, [status]() -> int { common::show_closing_screen(Pauses::pause, status, ""); }),
        status);
  }
}

TEST_F(ClosingScreen, TheKeyIsNotReadAndLaterKeysAreNotLookedAt) {
  // A key pressed at the wait stays; keys typed during the scroll pile up behind it.
  host.key(0x011B);
  host.key_at(20, 0x1E61);
  host.key_at(40, 0x3062);
  EXPECT_EQ(run(0, ""), 0);
  ASSERT_EQ(m.keyboard.count(), 3);
  EXPECT_EQ(m.keyboard.ring[static_cast<std::size_t>(m.keyboard.head)], 0x011B);
}

TEST_F(ClosingScreen, AKeyAlreadyWaitingEndsTheWaitAtOnce) {
  // Nothing is scripted before tick 1,000, long after the closing screen has ended:
  // had it waited for a key, the run would have stopped there.
  host.call([](pc::Machine&) {}, 1000);
  EXPECT_EQ(hosts::headless::run_body(m, host,
                                      [this]() -> int {
                                        m.key_event(0x39, true, 0x3920);
                                        m.key_event(0x39, false, 0);
                                        common::show_closing_screen(Pauses::pause, 0, "");
                                      }),
            0);
  EXPECT_EQ(m.keyboard.count(), 1);
  EXPECT_LE(host.elapsed_ticks(), 72);
}

TEST_F(ClosingScreen, AFailureIsShownOnRow25AndOnStandardError) {
  std::vector<std::string> plain, failed;
  for (auto* rows : {&plain, &failed}) {
    pc::Machine mm;
    hosts::headless::HeadlessHost h;
    Pauses::host = &h;
    h.call([rows](pc::Machine& x) {
      for (int r = 1; r <= 25; ++r) rows->push_back(text_row(x, r));
    });
    h.key(0x1C0D);
    const std::string message = rows == &failed ? "Unable to find file SCREEN2" : "";
    EXPECT_EQ(
        hosts::headless::run_body(mm, h, [&]() -> int { common::show_closing_screen(Pauses::pause, 1, message); }), 1);
    if (rows == &failed) {
      EXPECT_EQ(h.error_lines(), std::vector<std::string>{"Unable to find file SCREEN2"});
    } else {
      EXPECT_TRUE(h.error_lines().empty());
    }
  }
  ASSERT_EQ(failed.size(), 25u);
  ASSERT_EQ(plain.size(), 25u);
  for (int r = 0; r < 24; ++r)
    EXPECT_EQ(failed[static_cast<std::size_t>(r)], plain[static_cast<std::size_t>(r)]) << r + 1;
  EXPECT_EQ(failed[24], padded("Unable to find file SCREEN2"));
}

TEST_F(ClosingScreen, ALongFailureMessageKeepsToOneRow) {
  const std::string longer(100, 'x');
  std::vector<std::string> rows;
  host.call([&rows](pc::Machine& x) {
    for (int r = 1; r <= 25; ++r) rows.push_back(text_row(x, r));
  });
  host.key(0x1C0D);
  EXPECT_EQ(run(1, longer + "\nsecond line"), 1);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1], padded(kRule));  // nothing scrolled
  EXPECT_EQ(rows[24], std::string(79, 'x') + " ");
}

}  // namespace
