// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tick delay and every pause the quiz makes with it, counted exactly on the
// headless host's virtual clock; the palette blanking; the keyboard flush.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "signquiz/timing.h"
#include "tests/signquiz/harness.h"

namespace {

using namespace sqt;
using signquiz::TestKind;

// Seconds after midnight at which tick `tick` of the day has just begun.
double second_of_tick(std::int64_t tick) { return (static_cast<double>(tick) - 0.5) * 65'536.0 / 1'193'182.0; }

// ---- wait_ticks ------------------------------------------------------------------

class WaitTicks : public ::testing::TestWithParam<int> {};

TEST_P(WaitTicks, LastsNTicksAndNothingForZeroOrLess) {
  const int n = GetParam();
  pc::Machine m;
  hosts::headless::HeadlessHost host;
  host.set_idle_limit_ticks(40'000);
  hosts::headless::run_body(m, host, [&] {
    signquiz::wait_ticks(static_cast<std::int16_t>(n));
    return 0;
  });
  EXPECT_EQ(host.elapsed_ticks(), std::max(n, 0));
}

INSTANTIATE_TEST_SUITE_P(Timing, WaitTicks, ::testing::Values(-32768, -1, 0, 1, 2, 4, 7, 9, 12, 18, 100, 32767));

// A wait whose end lies past midnight ends after n ticks like any other.
struct MidnightCase {
  int ticks_before_midnight;
  int n;
};

class WaitTicksAcrossMidnight : public ::testing::TestWithParam<MidnightCase> {};

TEST_P(WaitTicksAcrossMidnight, EndsAfterNTicks) {
  const MidnightCase c = GetParam();
  pc::Machine m;
  hosts::headless::HeadlessHost host;
  const std::int64_t start = pc::kTicksPerDay - c.ticks_before_midnight;
  host.set_start_time(second_of_tick(start));
  ASSERT_EQ(host.tick_now(), start);
  hosts::headless::run_body(m, host, [&] {
    signquiz::wait_ticks(static_cast<std::int16_t>(c.n));
    return 0;
  });
  EXPECT_EQ(host.elapsed_ticks(), c.n);
  EXPECT_EQ(host.tick_now(), (start + c.n) % pc::kTicksPerDay);
}

INSTANTIATE_TEST_SUITE_P(Timing, WaitTicksAcrossMidnight,
                         ::testing::Values(MidnightCase{1, 1}, MidnightCase{1, 2}, MidnightCase{2, 2},
                                           MidnightCase{3, 2}, MidnightCase{1, 12}, MidnightCase{6, 12},
                                           MidnightCase{12, 12}, MidnightCase{13, 12}, MidnightCase{5, 18},
                                           MidnightCase{17, 18}, MidnightCase{40, 100}));

// ---- Pauses in the quiz ---------------------------------------------------------------

bool test_menu_shown(const pc::Machine& m) {
  return shows_text(m, "Please enter which test you require", 180, 140, Justify::Left, 15);
}

TEST(Pauses, F2AtTheControlMenuWaitsOneTick) {
  Quiz q;
  Watch& menu = q.host.watch([](const pc::Machine& m) { return test_menu_shown(m) ? 1 : 0; });
  q.host.key_at(10, kF2);
  leave(q);
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(menu.ticks_of(1), std::vector<std::int64_t>{11});
}

// MatchDescription: the placeholder, 12 ticks, then the instructions box.
TEST(Pauses, PlaceholderStandsTwelveTicksBeforeTheInstructions) {
  Quiz q;
  Watch& placeholder = q.host.watch([](const pc::Machine& m) {
    return pixel(m, 515, 310) == 14 && pixel(m, 630, 345) == 14 &&
                   shows_text(m, " SIGN WILL", 530, 320, Justify::Left, 0) &&
                   shows_text(m, "APPEAR HERE", 530, 328, Justify::Left, 0)
               ? 1
               : 0;
  });
  Watch& box = q.host.watch([](const pc::Machine& m) { return box_fill(m); });
  q.host.key_at(4, kF2);
  q.host.key_at(6, kF2);
  leave(q);
  ASSERT_EQ(q.run(), 0);
  // F2 at 4 waits a tick: the test menu from 5; F2 at 6 gives the board and the note.
  EXPECT_EQ(placeholder.ticks_of(1), std::vector<std::int64_t>{6});
  EXPECT_EQ(box.ticks_of(8), std::vector<std::int64_t>{18}) << "the instructions box, 12 ticks after the note";
  EXPECT_EQ(box.ticks_of(1), std::vector<std::int64_t>{0}) << "the control menu, the first test menu over it";
}

// In keyboard control a box is taken down on Space and the quiz goes on 4 ticks later.
TEST(Pauses, KeyboardBoxReturnsFourTicksAfterSpace) {
  Quiz q;
  Watch& box = q.host.watch([](const pc::Machine& m) { return box_fill(m); });
  Watch& number = q.host.watch([](const pc::Machine& m) { return question_number(m); });
  q.keys({kF2, kF1});
  q.host.key_at(20, kSpace);
  leave(q);
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(box.ticks_of(8), std::vector<std::int64_t>{1});
  EXPECT_EQ(box.changes.back().tick, 20) << "the box comes down on the key";
  EXPECT_EQ(number.ticks_of(1), std::vector<std::int64_t>{24});
}

// In mouse control a box waits for all buttons up, then 18 ticks, then takes the
// first button it finds down; it comes down then, and the quiz goes on 4 ticks
// after the buttons are up again.
struct MouseBoxCase {
  const char* name;
  bool held_when_opened;
  std::vector<std::pair<std::int64_t, int>> buttons;  // tick, button state
  std::int64_t box_down;
  std::int64_t first_question;
};

class MouseBox : public ::testing::TestWithParam<MouseBoxCase> {};

TEST_P(MouseBox, WaitsEighteenTicksBeforeAPressCounts) {
  const MouseBoxCase& c = GetParam();
  Quiz q;
  Watch& box = q.host.watch([](const pc::Machine& m) { return box_fill(m); });
  Watch& number = q.host.watch([](const pc::Machine& m) { return question_number(m); });
  q.keys({kF1});
  if (c.held_when_opened) q.host.mouse_buttons(1);
  q.keys({kF1});  // the grid: the box opens at tick 0
  for (const auto& [tick, b] : c.buttons) q.host.mouse_buttons(b, tick);
  leave(q);
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(box.ticks_of(8), std::vector<std::int64_t>{0});
  ASSERT_GE(box.changes.size(), 2u);
  EXPECT_EQ(box.changes[box.changes.size() - 1].tick, c.box_down);
  EXPECT_EQ(number.ticks_of(1), std::vector<std::int64_t>{c.first_question});
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, MouseBox,
    ::testing::Values(
        MouseBoxCase{"click_within_the_18_ticks_is_not_seen", false, {{5, 1}, {6, 0}, {30, 1}, {33, 0}}, 30, 37},
        MouseBoxCase{"button_down_at_tick_18_counts", false, {{17, 1}, {19, 0}}, 18, 23},
        MouseBoxCase{"held_when_opened_waits_for_its_release", true, {{10, 0}, {20, 1}, {40, 0}}, 28, 44},
        MouseBoxCase{"held_release_then_late_press", true, {{25, 0}, {60, 1}, {61, 0}}, 60, 65}),
    [](const ::testing::TestParamInfo<MouseBoxCase>& i) { return std::string(i.param.name); });

// The closing screen's scroll: a line end every 2 ticks, 36 in all; the farewell is
// printed after the 11th line end and its wait, with a line end of its own.
struct ScrollRows {
  int prompt = 0;  // the row holding the prompt, 0 when gone
  int farewell = 0;  // the row holding the farewell, 0 when none
};

std::int64_t scroll_probe(const pc::Machine& m) {
  if (m.mode != pc::VideoMode::Text80x25) return -1;
  ScrollRows r;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = hosts::headless::text_row(m, row);
    if (text == padded(std::string(28, ' ') + "Press any key for DOS")) r.prompt = row;
    if (text == padded(std::string(32, ' ') + "Bye for now !")) r.farewell = row;
  }
  return r.prompt * 100 + r.farewell;
}

void expect_scroll(const Watch& w, std::int64_t key_tick) {
  // The expected rows after the line ends up to each tick.
  std::vector<Change> expected;
  std::int64_t last = 2400;  // the prompt on row 24, no farewell
  int scrolls = 0;
  int farewell = 0;
  for (int line_end = 1; line_end <= 36; ++line_end) {
    const std::int64_t tick = key_tick + 2 * (line_end - 1);
    if (line_end == 12) {
      farewell = 25;  // printed on the bottom row, then its own line end
      ++scrolls;
      farewell -= 1;
    }
    if (line_end > 1) {
      ++scrolls;
      if (farewell > 0) --farewell;
    }
    const int prompt = 24 - scrolls;
    const std::int64_t v = (prompt >= 1 ? prompt : 0) * 100 + (farewell >= 1 ? farewell : 0);
    if (v != last) expected.push_back(Change{tick, v});
    last = v;
  }
  std::vector<Change> seen;
  for (const Change& c : w.changes)
    if (c.tick >= key_tick) seen.push_back(c);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].tick, expected[i].tick) << i;
    EXPECT_EQ(seen[i].value, expected[i].value) << "at tick " << seen[i].tick;
  }
}

class ClosingScroll : public ::testing::TestWithParam<int> {};

TEST_P(ClosingScroll, TakesSeventyTwoTicksWithTheFarewellAfterTheEleventhLineEnd) {
  const int ticks_before_midnight = GetParam();
  Quiz q;
  if (ticks_before_midnight > 0) q.host.set_start_time(second_of_tick(pc::kTicksPerDay - ticks_before_midnight));
  Watch& rows = q.host.watch(scroll_probe);
  q.keys({kEscape});
  q.host.key_at(10, kKeyX);
  ASSERT_EQ(q.run(), 0);
  EXPECT_EQ(q.host.elapsed_ticks(), 10 + 72);
  EXPECT_EQ(rows.ticks_of(2400), std::vector<std::int64_t>{0}) << "the prompt on row 24 from the start";
  expect_scroll(rows, 10);
  // The farewell first stands on row 23: printed on row 25, then its own line end
  // and the 12th in the same tick. It leaves the top 46 ticks later.
  EXPECT_EQ(rows.ticks_of(12 * 100 + 23), std::vector<std::int64_t>{10 + 22});
  EXPECT_EQ(rows.ticks_of(1), std::vector<std::int64_t>{10 + 66});
  EXPECT_EQ(rows.changes.back().value, 0);
  EXPECT_EQ(rows.changes.back().tick, 10 + 68);
}

INSTANTIATE_TEST_SUITE_P(Pauses, ClosingScroll, ::testing::Values(0, 30, 45, 80));

// ---- Palette and keyboard flush ---------------------------------------------------------

constexpr std::array<std::uint8_t, 16> kStandard = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr std::array<std::uint8_t, 16> kDuringTest = {0, 1, 2, 1, 1, 5, 20, 7, 1, 57, 58, 1, 60, 1, 62, 63};

TEST(Palette, EntriesThreeFourEightElevenThirteenShowBlueInEveryTest) {
  Quiz q;
  std::vector<std::array<std::uint8_t, 16>> seen;
  auto look = [&](pc::Machine& m) { seen.push_back(m.gfx.palette.colors); };
  q.at_input(look);
  start_keyboard_test(q, TestKind::MatchSign);
  q.at_input(look);
  for (int i = 0; i < 20; ++i) q.keys({kEnter});
  q.keys({kSpace, kF2});
  q.at_input(look);
  leave(q);
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], kStandard) << "the control menu";
  EXPECT_EQ(seen[1], kDuringTest) << "the first test";
  EXPECT_EQ(seen[2], kDuringTest) << "the second test";
}

// blank_palette turns black as many entries as the palette's count byte says;
// restore_palette brings them back, with the five entries blue.
TEST(Palette, BlankAndRestoreFollowTheCountByte) {
  pc::Machine m;
  hosts::headless::HeadlessHost host;
  std::array<std::uint8_t, 16> blanked{}, restored{};
  hosts::headless::run_body(m, host, [&] {
    int driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
    pc::machine().gfx.palette.size = 10;
    signquiz::blank_palette();
    blanked = pc::machine().gfx.palette.colors;
    signquiz::restore_palette();
    restored = pc::machine().gfx.palette.colors;
    return 0;
  });
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(blanked[static_cast<std::size_t>(i)], i < 10 ? 0 : kStandard[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(restored, kDuringTest);
}

TEST(KeyboardFlush, DropsEveryWaitingKeyAndReadsNone) {
  pc::Machine m;
  hosts::headless::HeadlessHost host;
  std::array<int, 2> counts{};
  hosts::headless::run_body(m, host, [&] {
    signquiz::flush_keys();
    counts[0] = pc::machine().keyboard.count();
    pc::machine().key_event(0x1E, true, kKeyA);
    pc::machine().key_event(0x2D, true, kKeyX);
    signquiz::flush_keys();
    counts[1] = pc::machine().keyboard.count();
    return 0;
  });
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 0);
}

}  // namespace
