// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every way out: Escape wherever input is awaited, and the start-up failures with
// their messages; the closing screen each of them ends in; the sign data file's
// damaged and oversized forms.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "signquiz/signs/image_store.h"
#include "tests/signquiz/harness.h"

namespace {

using namespace sqt;
using signquiz::TestKind;

using Rows = std::array<std::string, 26>;  // [1..25]

// Filled by a callback while the quiz waits at its closing screen, because the rows have scrolled
// away by the time run() returns. Index 0 of rows stays empty, so the index is the screen row. If
// the callback never runs, seen stays false.
struct Closing {
  Rows rows;
  int cursor_col = -1, cursor_row = -1;  // 0-based
  bool seen = false;
};

// Reads the closing screen while it waits for its key, then presses `key`.
void read_closing_screen(Quiz& q, Closing& c, std::uint16_t key = kKeyX) {
  // The callback is queued ahead of the key, so the rows are copied before the key ends the wait.
  // It holds a reference to c, so c has to outlive q.run().
  q.at_input([&c](pc::Machine& m) {
    c.seen = true;
    for (int r = 1; r <= 25; ++r) c.rows[static_cast<std::size_t>(r)] = hosts::headless::text_row(m, r);
    c.cursor_col = m.text.cursor_col;
    c.cursor_row = m.text.cursor_row;
  });
  q.host.key(key);
}

// 28 spaces and 21 characters make 49, so the cursor behind the prompt is expected at column 49,
// counted from 0.
const std::string kPrompt = std::string(28, ' ') + "Press any key for DOS";

// Row 25 is left to the caller, as a failure puts its message there and Escape leaves it blank.
// The ASSERT leaves just this function; the calling test goes on with its own checks.
void expect_closing_layout(const Closing& c) {
  ASSERT_TRUE(c.seen);
  EXPECT_NE(c.rows[1], padded("")) << "a title line";
  EXPECT_EQ(c.rows[2], padded("    " + std::string(73, '-')));
  EXPECT_EQ(c.rows[3], padded(""));
  EXPECT_EQ(c.rows[4], padded("Well ! how did you score ?"));
  EXPECT_EQ(c.rows[5], padded(""));
  int notice_rows_with_text = 0;
  // The wording of the notice is left open: one row with text among these 18 is enough.
  for (int r = 6; r <= 23; ++r) notice_rows_with_text += c.rows[static_cast<std::size_t>(r)] != padded("") ? 1 : 0;
  EXPECT_GT(notice_rows_with_text, 0) << "the notice on rows 6 to 23";
  EXPECT_EQ(c.rows[24], padded(kPrompt));
  EXPECT_EQ(c.cursor_row, 23) << "the cursor stays behind the prompt";
  EXPECT_EQ(c.cursor_col, static_cast<int>(kPrompt.size()));
}

// Call it after run(), on a quiz whose closing screen was ended with kKeyX: the last check wants
// just that key, still unread.
void expect_ended_in_closing_screen(const Quiz& q) {
  EXPECT_EQ(q.m.mode, pc::VideoMode::Text80x25);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(hosts::headless::text_row(q.m, r), padded("")) << "row " << r << " after the scroll";
  EXPECT_EQ(q.m.text.cursor_row, 24);
  EXPECT_EQ(q.m.far_bytes_in_use(), 0u) << "the store is released";
  // ASSERT, because with an empty ring the slot at head would hold no waiting key to compare.
  ASSERT_EQ(q.m.keyboard.count(), 1) << "the key stays for the command prompt";
  EXPECT_EQ(q.m.keyboard.ring[static_cast<std::size_t>(q.m.keyboard.head)], kKeyX);
}

// Rows 1 to 24 of the closing screen after Escape at the control menu.
Rows escape_rows() {
  // A separate quiz is run from start to end as the reference. Callers compare rows 1 to 24 only,
  // as row 25 is where a failure's message differs from Escape's blank row.
  Quiz q;
  Closing c;
  q.keys({kEscape});
  read_closing_screen(q, c);
  q.run();
  return c.rows;
}

// ---- Escape ---------------------------------------------------------------------

struct EscapeCase {
  const char* name;
  std::function<void(Quiz&)> route;  // scripts the way to where Escape is pressed
};

class EscapeAnywhere : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeAnywhere, EndsWithStatus0ThroughTheClosingScreen) {
  Quiz q;
  Closing c;
  std::size_t store_bytes = 0;
  GetParam().route(q);
  // Taken while the quiz still waits, this shows the store was held just before Escape. Without
  // it, the later check for 0 bytes would also pass if nothing had ever been allocated.
  q.at_input([&](pc::Machine& m) { store_bytes = m.far_bytes_in_use(); });
  q.keys({kEscape});
  read_closing_screen(q, c);
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(store_bytes, signquiz::kImageStoreBytes);
  expect_closing_layout(c);
  EXPECT_EQ(c.rows[25], padded("")) << "no message after Escape";
  // Static, so the reference quiz runs once, for the first case to get here, and later cases in
  // the same process reuse its rows.
  static const Rows reference = escape_rows();
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.rows[static_cast<std::size_t>(r)], reference[static_cast<std::size_t>(r)]);
  expect_ended_in_closing_screen(q);
  EXPECT_TRUE(q.host.error_lines().empty());
}

// Repeats a scripting step once per question: a test has 20, so after the last one the score box
// is up.
void twenty(const std::function<void()>& one) {
  for (int i = 0; i < 20; ++i) one();
}

INSTANTIATE_TEST_SUITE_P(
    Quit, EscapeAnywhere,
    ::testing::Values(
        EscapeCase{"control_menu", [](Quiz&) {}},
        EscapeCase{"control_menu_after_the_warning",
                   [](Quiz& q) {
                     q.m.mouse.present = false;
                     q.keys({kF1});
                   }},
        EscapeCase{"test_menu", [](Quiz& q) { q.keys({kF2}); }},
        EscapeCase{"instructions_box_keyboard",
                   [](Quiz& q) {
                     // The first key picks the control, F2 for the keyboard and F1 for the mouse;
                     // the second picks a test and brings up the instructions box.
                     q.keys({kF2, kF1});
                   }},
        EscapeCase{"instructions_box_mouse",
                   [](Quiz& q) {
                     q.keys({kF1, kF2});
                   }},
        EscapeCase{"grid_selection_keyboard", [](Quiz& q) { start_keyboard_test(q, TestKind::MatchSign); }},
        EscapeCase{"list_selection_keyboard", [](Quiz& q) { start_keyboard_test(q, TestKind::MatchDescription); }},
        EscapeCase{"grid_selection_mouse", [](Quiz& q) { start_mouse_test(q, TestKind::MatchSign); }},
        EscapeCase{"list_selection_mouse", [](Quiz& q) { start_mouse_test(q, TestKind::MatchDescription); }},
        EscapeCase{"second_question",
                   [](Quiz& q) {
                     start_keyboard_test(q, TestKind::MatchSign);
                     q.keys({kEnter});
                   }},
        EscapeCase{"score_box_keyboard",
                   [](Quiz& q) {
                     start_keyboard_test(q, TestKind::MatchSign);
                     twenty([&] { q.keys({kEnter}); });
                   }},
        EscapeCase{"score_box_mouse",
                   [](Quiz& q) {
                     start_mouse_test(q, TestKind::MatchDescription);
                     twenty([&] {
                       // (8, 5) lies inside the list's first answer box, where a press counts as
                       // an answer, so twenty clicks there finish the test whatever the questions
                       // are.
                       q.host.mouse_to(8, 5);
                       q.host.click();
                     });
                   }},
        EscapeCase{"second_test_menu",
                   [](Quiz& q) {
                     start_keyboard_test(q, TestKind::MatchSign);
                     twenty([&] { q.keys({kEnter}); });
                     q.keys({kSpace});
                   }}),
    [](const ::testing::TestParamInfo<EscapeCase>& i) { return std::string(i.param.name); });

// A key already waiting when the prompt is printed ends the wait at once; it stays
// in the buffer.
TEST(ClosingScreen, KeyTypedWithEscapeEndsTheWaitAtOnce) {
  Quiz q;
  // Both keys arrive at tick 3. Escape is read first and the X is left in the buffer, so it is
  // already there when the closing prompt looks for a key.
  q.host.key_at(3, kEscape);
  q.host.key_at(3, kKeyX);
  // The headless host takes the scroll's first clock wait, which follows a key
  // poll answered at once, for a wait for input; a timed event keeps the script
  // from counting as run out.
  bool after_the_end = false;
  // Tick 500 lies far beyond the expected end at tick 75, so this event must still be pending when
  // run() returns.
  q.host.call([&](pc::Machine&) { after_the_end = true; }, 500);
  EXPECT_EQ(q.run(), 0);
  EXPECT_FALSE(after_the_end);
  expect_ended_in_closing_screen(q);
  // 3 ticks until the keys arrive and 72 for the scroll give 75: waiting at the prompt added
  // nothing.
  EXPECT_EQ(q.host.elapsed_ticks(), 3 + 72);
}

// The same with nothing scripted after the two keys: the run must end by itself
// after the scroll. (The headless host now stops it at the scroll's first clock
// wait with "the script ran out while the program waited for input".)
TEST(ClosingScreen, KeyTypedWithEscapeEndsTheRunWithNothingMoreScripted) {
  Quiz q;
  q.host.key_at(3, kEscape);
  q.host.key_at(3, kKeyX);
  int status = -1;
  EXPECT_NO_THROW(status = q.run());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(q.host.elapsed_ticks(), 3 + 72);
}

// Keys pressed during the scroll are not read either: they wait behind the first.
TEST(ClosingScreen, KeysDuringTheScrollAreLeftInTheBuffer) {
  Quiz q;
  q.keys({kEscape});
  // Escape comes first; the X at tick 10 ends the wait and starts the 72-tick scroll, which lasts
  // until tick 82, so the A at tick 30 falls inside it.
  q.host.key_at(10, kKeyX);
  q.host.key_at(30, kKeyA);
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(q.host.elapsed_ticks(), 10 + 72);
  ASSERT_EQ(q.m.keyboard.count(), 2);
  EXPECT_EQ(q.m.keyboard.ring[static_cast<std::size_t>(q.m.keyboard.head)], kKeyX);
  EXPECT_EQ(q.m.keyboard.ring[static_cast<std::size_t>((q.m.keyboard.head + 1) % pc::kKeyBufferSlots)], kKeyA);
}

// ---- Start-up failures ------------------------------------------------------------

// How many times `name` in `dir` is opened while `body` runs.
int opens_of(const std::filesystem::path& dir, const std::string& name, const std::function<void()>& body) {
  // Non-blocking, so that the read loop below ends when the queue is drained instead of waiting
  // for another event.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // On failure body is not run; -1 matches neither of the counts the tests expect, 0 or 1, so they
  // fail rather than pass without a measurement.
  if (fd < 0) return -1;
  // Watching the directory rather than the file gives events that carry a file name, and works
  // when the file does not exist.
  if (inotify_add_watch(fd, dir.c_str(), IN_OPEN) < 0) {
    close(fd);
    return -1;
  }
  body();
  int count = 0;
  alignas(inotify_event) char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      // len is 0 for an event on the directory itself, which carries no name to compare.
      if (ev->len > 0 && name == ev->name) ++count;
      // Records vary in length: 16 bytes of header and a name field of 16 make a step of 32, where
      // the next record starts.
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  close(fd);
  return count;
}

// Only the loading texts stand on the graphics screen: nothing came from the file.
void expect_only_loading_texts(const pc::Machine& m) {
  EXPECT_TRUE(shows_text(m, "VELOQUIZ PLUS", 266, 150, Justify::Left, 15));
  EXPECT_TRUE(shows_text(m, "Loading ... please wait", 230, 160, Justify::Left, 15));
  const auto [a0, a1] = text_span("VELOQUIZ PLUS", 266, Justify::Left);
  const auto [b0, b1] = text_span("Loading ... please wait", 230, Justify::Left);
  int elsewhere = 0;
  for (int y = 0; y < pc::kScreenHeightPx; ++y)
    for (int x = 0; x < pc::kScreenWidthPx; ++x) {
      // The texts are 8 pixels high, rows 150 to 157 and 160 to 167, so the two rows between them
      // must be black as well. Both ends of each span count as inside.
      const bool in_texts =
          (y >= 150 && y <= 157 && x >= a0 && x <= a1) || (y >= 160 && y <= 167 && x >= b0 && x <= b1);
      if (!in_texts && pixel(m, x, y) != 0) ++elsewhere;
    }
  EXPECT_EQ(elsewhere, 0);
}

TEST(StartupFailure, MissingDataFileEndsWithStatus1AndTheMessageInView) {
  Quiz q(Quiz::NoDataFile{});
  Closing c;
  read_closing_screen(q, c);
  EXPECT_EQ(q.run(), 1);
  expect_closing_layout(c);
  const Rows reference = escape_rows();
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.rows[static_cast<std::size_t>(r)], reference[static_cast<std::size_t>(r)]);
  EXPECT_EQ(c.rows[25], padded("Failed to open VELOQUIZ.GEN file"));
  EXPECT_EQ(q.host.error_lines(), std::vector<std::string>{"Failed to open VELOQUIZ.GEN file"});
  expect_only_loading_texts(q.m);
  expect_ended_in_closing_screen(q);
}

TEST(StartupFailure, NoMemoryEndsWithStatus1AndTheFileIsNeverOpened) {
  Quiz q;
  q.m.fail_far_memory = true;
  Closing c;
  read_closing_screen(q, c);
  // The whole run sits inside the watched body, so 0 means the failed allocation ended it before
  // any attempt at the file.
  EXPECT_EQ(opens_of(q.dir.path(), signquiz::kSignDataFileName, [&] { EXPECT_EQ(q.run(), 1); }), 0);
  expect_closing_layout(c);
  EXPECT_EQ(c.rows[25], padded("Failed to allocate memory"));
  EXPECT_EQ(q.host.error_lines(), std::vector<std::string>{"Failed to allocate memory"});
  int drawn = 0;
  for (const std::uint8_t p : q.m.gfx.pixels) drawn += p != 0 ? 1 : 0;
  EXPECT_EQ(drawn, 0) << "not even the loading texts";
  expect_ended_in_closing_screen(q);
}

// Without a graphics display the driver is refused: status 1 at once, nothing
// printed, the screen untouched, no closing screen.
TEST(StartupFailure, RefusedGraphicsDriverEndsWithStatus1AndTouchesNothing) {
  Quiz q;
  q.host.set_graphics(false);
  const auto cells = q.m.text.cells;
  const int opens = opens_of(q.dir.path(), signquiz::kSignDataFileName, [&] { EXPECT_EQ(q.run(), 1); });
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(q.m.mode, pc::VideoMode::Text80x25);
  EXPECT_EQ(q.m.text.cells, cells);
  EXPECT_EQ(q.m.text.cursor_row, 0);
  EXPECT_EQ(q.m.text.cursor_col, 0);
  EXPECT_TRUE(q.host.error_lines().empty());
  EXPECT_EQ(q.m.far_bytes_in_use(), 0u);
  // No tick passed, so neither the 72-tick scroll nor a timed wait took place.
  EXPECT_EQ(q.host.elapsed_ticks(), 0);
}

TEST(StartupFailure, TheDataFileIsOpenedOnceInAWholeRun) {
  Quiz q;
  start_keyboard_test(q, TestKind::MatchSign);
  leave(q);
  // The quiz and its directory are set up before the watch begins, so only opens made during the
  // run are counted.
  EXPECT_EQ(opens_of(q.dir.path(), signquiz::kSignDataFileName, [&] { EXPECT_EQ(q.run(), 0); }), 1);
}

// ---- Damaged and oversized data files -------------------------------------------------

std::vector<std::uint8_t> header(int width, int height) {
  // Each size is stored minus one, low byte first: header(64, 31) gives 0x3F 0x00 0x1E 0x00.
  return {static_cast<std::uint8_t>((width - 1) & 0xFF), static_cast<std::uint8_t>((width - 1) >> 8),
          static_cast<std::uint8_t>((height - 1) & 0xFF), static_cast<std::uint8_t>((height - 1) >> 8)};
}

struct DataCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> change;
};

// Signs are numbered 0 to 69 from the start of the file, so a cut at sign_at(35) keeps half of the
// 70.
std::size_t sign_at(int n) { return static_cast<std::size_t>(n) * signquiz::kSignSlotBytes; }

class DamagedDataFile : public ::testing::TestWithParam<DataCase> {};

TEST_P(DamagedDataFile, EndsWithStatus1AndSaysSoBeforeAnythingIsDrawnFromIt) {
  std::vector<std::uint8_t> data = fixture_sign_data();
  GetParam().change(data);
  Quiz q(data);
  Closing c;
  read_closing_screen(q, c);
  EXPECT_EQ(q.run(), 1);
  expect_closing_layout(c);
  const Rows reference = escape_rows();
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.rows[static_cast<std::size_t>(r)], reference[static_cast<std::size_t>(r)]);
  std::string message = c.rows[25];
  // The row is padded with spaces. On a blank row find_last_not_of gives npos, and npos + 1 is 0,
  // so the whole string is erased and the checks below fail.
  message.erase(message.find_last_not_of(' ') + 1);
  std::string lower = message;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // Only the file name and the word "damaged", in either case, are required; the rest of the
  // wording may change.
  EXPECT_NE(message.find("VELOQUIZ.GEN"), std::string::npos) << message;
  EXPECT_NE(lower.find("damaged"), std::string::npos) << message;
  EXPECT_EQ(q.host.error_lines(), std::vector<std::string>{message});
  expect_only_loading_texts(q.m);
  expect_ended_in_closing_screen(q);
}

// Several cases stand one step outside a limit whose good side is in the SoundDataFile list: a
// sign 40 wide fails where 41 passes, a pointer 28 high fails where 27 passes, and a file one byte
// short of the save area fails where one ending there passes.
INSTANTIATE_TEST_SUITE_P(
    SignData, DamagedDataFile,
    ::testing::Values(
        DataCase{"one_byte_short_of_the_pictures", [](auto& d) { d.resize(signquiz::kBoxSaveOffset - 1); }},
        DataCase{"empty", [](auto& d) { d.clear(); }},
        DataCase{"half_the_signs", [](auto& d) { d.resize(sign_at(35)); }},
        DataCase{"sign_header_of_zeros",
                 [](auto& d) {
                   put_bytes(d, sign_at(0), {0, 0, 0, 0});
                 }},
        DataCase{"sign_header_too_big_for_its_slot", [](auto& d) { put_bytes(d, sign_at(69), header(64, 31)); }},
        DataCase{"sign_too_narrow", [](auto& d) { put_bytes(d, sign_at(12), header(40, 31)); }},
        DataCase{"sign_one_row_short", [](auto& d) { put_bytes(d, sign_at(5), header(48, 30)); }},
        DataCase{"triangle_frame_header_of_zeros",
                 [](auto& d) {
                   put_bytes(d, signquiz::kTriangleFrameOffset, {0, 0, 0, 0});
                 }},
        DataCase{"circle_frame_too_big_for_its_slot",
                 [](auto& d) { put_bytes(d, signquiz::kCircleFrameOffset, header(64, 44)); }},
        DataCase{"highlight_header_of_zeros",
                 [](auto& d) {
                   put_bytes(d, signquiz::kHighlightOffset, {0, 0, 0, 0});
                 }},
        DataCase{"highlight_too_narrow", [](auto& d) { put_bytes(d, signquiz::kHighlightOffset, header(56, 43)); }},
        DataCase{"pointer_too_big_for_its_slot",
                 [](auto& d) { put_bytes(d, signquiz::kPointerOffset, header(20, 28)); }},
        DataCase{"pointer_too_wide", [](auto& d) { put_bytes(d, signquiz::kPointerOffset, header(21, 13)); }},
        DataCase{"header_of_ones",
                 [](auto& d) {
                   put_bytes(d, sign_at(40), {0xFF, 0xFF, 0xFF, 0xFF});
                 }}),
    [](const ::testing::TestParamInfo<DataCase>& i) { return std::string(i.param.name); });

class SoundDataFile : public ::testing::TestWithParam<DataCase> {};

TEST_P(SoundDataFile, IsReadAndTheQuizRuns) {
  std::vector<std::uint8_t> data = fixture_sign_data();
  GetParam().change(data);
  Quiz q(data);
  bool at_menu = false;
  q.at_input([&](pc::Machine& m) { at_menu = box_fill(m) == 1; });
  start_keyboard_test(q, TestKind::MatchSign);
  q.at_input([&](pc::Machine& m) { EXPECT_EQ(question_number(m), 1); });
  leave(q);
  EXPECT_EQ(q.run(), 0);
  EXPECT_TRUE(at_menu);
  EXPECT_TRUE(q.host.error_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    SignData, SoundDataFile,
    ::testing::Values(DataCase{"whole_file", [](auto&) {}},
                      DataCase{"ends_where_the_save_area_begins", [](auto& d) { d.resize(signquiz::kBoxSaveOffset); }},
                      DataCase{"longer_than_61256_bytes", [](auto& d) { d.resize(70'000, 0x5A); }},
                      DataCase{"narrowest_sign", [](auto& d) { put_bytes(d, sign_at(3), plain_block(41, 31, 15)); }},
                      DataCase{"narrowest_frame",
                               [](auto& d) { put_bytes(d, signquiz::kCircleFrameOffset, plain_block(57, 43, 9)); }},
                      DataCase{"largest_pointer",
                               [](auto& d) { put_bytes(d, signquiz::kPointerOffset, plain_block(20, 27, 0)); }}),
    [](const ::testing::TestParamInfo<DataCase>& i) { return std::string(i.param.name); });

// A longer file is read to 61,256 bytes and no further; the bytes from 56,976 on
// lie in the save area until the first box overwrites them.
TEST(SignData, LongerFileIsReadTo61256Bytes) {
  std::vector<std::uint8_t> data = fixture_sign_data();
  data.resize(70'000, 0x5A);
  Quiz q(data);
  // -1 stays if the callback never runs, and then the checks for 1 fail.
  int tail_as_file = -1, beyond_zero = -1;
  q.at_input([&](pc::Machine&) {
    // The store has to be read here, during the run: it is released before run() returns.
    const std::uint8_t* store = signquiz::state().image_store;
    tail_as_file = std::equal(data.begin() + signquiz::kBoxSaveOffset, data.begin() + signquiz::kSignDataFileBytes,
                              store + signquiz::kBoxSaveOffset)
                       ? 1
                       : 0;
    // The bytes added by the resize are 0x5A, so a read past 61,256 would leave a non-zero byte
    // here.
    beyond_zero = std::all_of(store + signquiz::kSignDataFileBytes, store + signquiz::kImageStoreBytes,
                              [](std::uint8_t b) { return b == 0; })
                      ? 1
                      : 0;
  });
  leave(q);
  EXPECT_EQ(q.run(), 0);
  EXPECT_EQ(tail_as_file, 1);
  EXPECT_EQ(beyond_zero, 1);
}

}  // namespace
