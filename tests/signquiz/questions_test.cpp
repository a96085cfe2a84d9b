// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Questions and their judging: the random pick, the texts on the strip, the two
// boards and the sign box as drawn, and the flashes of a wrong answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "signquiz/signs/catalogue.h"
#include "tests/signquiz/harness.h"

namespace {

using namespace sqt;
using signquiz::TestKind;

constexpr std::int64_t kDay = 20'000;  // the host's calendar day
constexpr std::int64_t kDaySeconds = kDay * 86'400;  // calendar time at its midnight

// The platform's generator, as the quiz seeds it: the first `n` numbers after `seed`.
std::vector<int> draws(std::uint16_t seed, int n) {
  pc::Machine m;
  hosts::headless::HeadlessHost h;
  std::vector<int> out;
  hosts::headless::run_body(m, h, [&] {
    pc::seed_random(seed);
    for (int i = 0; i < n; ++i) out.push_back(pc::next_random());
    return 0;
  });
  return out;
}

// Seconds after midnight whose calendar time has the low 16 bits `seed`.
double second_for_seed(std::uint16_t seed) {
  return static_cast<double>(((static_cast<std::int64_t>(seed) - kDaySeconds) % 65'536 + 65'536) % 65'536);
}

// The first question of a keyboard grid test begun at `start_s` seconds after midnight.
int first_sign_of_run(double start_s) {
  Quiz q;
  q.host.set_start_time(start_s, kDay);
  int sign = -1;
  start_keyboard_test(q, TestKind::MatchSign);
  q.at_input([&](pc::Machine&) { sign = signquiz::state().current_sign; });
  leave(q);
  q.run();
  return sign;
}

TEST(QuestionPick, FirstQuestionOfARunIsNeverSign0EvenWhenTheGeneratorSays0) {
  // Seeds whose first number picks sign 0: the pick draws again.
  int found = 0;
  for (int seed = 0; seed < 65'536 && found < 6; ++seed) {
    const std::vector<int> r = draws(static_cast<std::uint16_t>(seed), 3);
    if (r[0] % 70 != 0) continue;
    ++found;
    const int expected = r[1] % 70 != 0 ? r[1] % 70 : r[2] % 70;
    // The seed is taken 5 ticks after the start (F2's tick and the box's four).
    EXPECT_EQ(first_sign_of_run(second_for_seed(static_cast<std::uint16_t>(seed)) + 0.05), expected) << "seed " << seed;
  }
  EXPECT_EQ(found, 6);
}

TEST(QuestionPick, FirstQuestionOfARunIsNeverSign0OverManyStartTimes) {
  for (int i = 0; i < 80; ++i) {
    const int sign = first_sign_of_run(12 * 3600.0 + 997.0 * i + 0.05);
    EXPECT_GE(sign, 1) << "start " << i;
    EXPECT_LE(sign, 69) << "start " << i;
  }
}

// Consecutive questions never show the same sign, also from the last question of
// one test to the first of the next. Runs are searched for a second test whose
// first number would repeat the last sign of the first test.
TEST(QuestionPick, NoSignTwiceInARowAlsoAcrossTests) {
  int coincidences = 0, runs = 0;
  for (int i = 0; i < 2000 && coincidences < 2; ++i) {
    ++runs;
    Quiz q;
    q.host.set_start_time(8 * 3600.0 + 7.0 * i, kDay);
    std::vector<int> signs;
    start_keyboard_test(q, TestKind::MatchSign);
    answer_by_keys(
        q, 20,
        [&](const signquiz::ProgramState& s) {
          signs.push_back(s.current_sign);
          return correct_position(s);
        },
        [&] {
          q.keys({kSpace, kF1});
          q.at_input([&](pc::Machine&) {
            const auto seed = static_cast<std::uint16_t>(q.host.now().epoch_ns / 1'000'000'000 & 0xFFFF);
            const int first_number = draws(seed, 1)[0] % 70;
            const int sign = signquiz::state().current_sign;
            if (first_number == signs.back()) {
              ++coincidences;
              EXPECT_NE(sign, signs.back()) << "run " << i;
            } else {
              EXPECT_EQ(sign, first_number) << "run " << i;
            }
            signs.push_back(sign);
          });
          leave(q);
        });
    ASSERT_EQ(q.run(), 0);
    ASSERT_EQ(signs.size(), 21u);
    for (std::size_t k = 1; k < signs.size(); ++k)
      EXPECT_NE(signs[k], signs[k - 1]) << "run " << i << " question " << k;
  }
  EXPECT_EQ(coincidences, 2) << "after " << runs << " runs";
}

// Every question: its number right of "Sign No.", the description (MatchSign) or
// the sign box (MatchDescription), and the verdict of the answer.
TEST(Questions, MatchSignShowsTheDescriptionAndTheNumber) {
  Quiz q;
  std::vector<int> numbers;
  int described = 0;
  start_keyboard_test(q, TestKind::MatchSign);
  answer_by_keys(
      q, 20,
      [&](const signquiz::ProgramState& s) {
        const pc::Machine& m = q.m;
        numbers.push_back(question_number(m));
        if (shows_text(m, signquiz::sign_descriptions[s.current_sign], 320, 320, Justify::Centre, 0)) ++described;
        EXPECT_TRUE(shows_text(m, "Sign No.", 50, 335, Justify::Centre, 0));
        EXPECT_EQ(verdict(m), Verdict::None);
        return numbers.size() % 2 == 0 ? correct_position(s) : wrong_position(s);
      },
      [&] {
        q.at_input([&](pc::Machine&) { EXPECT_EQ(signquiz::state().score, 10); });
        leave(q);
      });
  Watch& verdicts = q.host.watch([](const pc::Machine& m) { return static_cast<std::int64_t>(verdict(m)); });
  ASSERT_EQ(q.run(), 0);
  std::vector<int> expected;
  for (int n = 1; n <= 20; ++n) expected.push_back(n);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(described, 20);
  EXPECT_EQ(verdicts.ticks_of(static_cast<std::int64_t>(Verdict::Correct)).size(), 10u);
  EXPECT_EQ(verdicts.ticks_of(static_cast<std::int64_t>(Verdict::Wrong)).size(), 10u);
}

// The longest description, 52 characters, spans x 112 to 527 on the strip.
TEST(Questions, LongestDescriptionFitsTheStrip) {
  const auto [x0, x1] = text_span("Accompanied horses or ponies crossing the road ahead", 320, Justify::Centre);
  EXPECT_GE(x0, 112);
  EXPECT_LE(x1, 527);
}

void expect_sign_box(const pc::Machine& m, int sign) {
  int wrong = 0;
  for (int y = 0; y < kSignH; ++y)
    for (int x = 0; x < kSignW; ++x)
      if (pixel(m, 549 + x, 311 + y) != sign_entry(sign, x, y)) ++wrong;
  EXPECT_EQ(wrong, 0) << "picture of sign " << sign;
  const signquiz::FrameGroup g = signquiz::frame_group(sign);
  EXPECT_EQ(pixel(m, 540, 304), g == signquiz::FrameGroup::Triangle ? 12 : 7) << sign;
  EXPECT_EQ(pixel(m, 541, 305), g == signquiz::FrameGroup::Triangle ? 12
                                : g == signquiz::FrameGroup::Circle ? 9
                                                                    : 7)
      << sign;
  EXPECT_EQ(pixel(m, 504, 300), 7);
  EXPECT_EQ(pixel(m, 639, 349), 7);
}

TEST(Questions, MatchDescriptionDrawsTheSignBoxForEachQuestion) {
  Quiz q;
  std::vector<int> numbers;
  std::vector<int> groups(3, 0);
  start_keyboard_test(q, TestKind::MatchDescription);
  answer_by_keys(
      q, 20,
      [&](const signquiz::ProgramState& s) {
        const pc::Machine& m = q.m;
        numbers.push_back(question_number(m));
        expect_sign_box(m, s.current_sign);
        ++groups[static_cast<std::size_t>(signquiz::frame_group(s.current_sign))];
        EXPECT_FALSE(shows_text(m, " SIGN WILL", 530, 320, Justify::Left, 0));
        EXPECT_FALSE(shows_text(m, "APPEAR HERE", 530, 328, Justify::Left, 0));
        return correct_position(s);
      },
      [&] {
        q.at_input([&](pc::Machine&) { EXPECT_EQ(signquiz::state().score, 20); });
        leave(q);
      });
  Watch& verdicts = q.host.watch([](const pc::Machine& m) { return static_cast<std::int64_t>(verdict(m)); });
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(numbers.size(), 20u);
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(numbers[static_cast<std::size_t>(n - 1)], n);
  EXPECT_EQ(verdicts.ticks_of(static_cast<std::int64_t>(Verdict::Correct)).size(), 20u);
  // Which groups came up depends on the draw; the default start shows all three.
  EXPECT_GT(groups[0], 0);
  EXPECT_GT(groups[1], 0);
  EXPECT_GT(groups[2], 0);
}

// ---- The boards as drawn ----------------------------------------------------------

TEST(Boards, SignGridShowsEveryPictureInItsFrame) {
  Quiz q;
  Frame f;
  start_keyboard_test(q, TestKind::MatchSign);
  q.at_input([&](pc::Machine& m) { f = frame_of(m); });
  leave(q);
  ASSERT_EQ(q.run(), 0);
  xor_pointer(f, 32, 22);  // the pointer at its start
  auto at = [&f](int x, int y) { return f[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)]; };
  for (int n = 0; n < 70; ++n) {
    const int c = n % 10, r = n / 10;
    const int px = 15 + 63 * c, py = 8 + 44 * r;
    int wrong_picture = 0, wrong_frame = 0;
    for (int y = 0; y < kSignH; ++y)
      for (int x = 0; x < kSignW; ++x)
        if (at(px + x, py + y) != sign_entry(n, x, y)) ++wrong_picture;
    const signquiz::FrameGroup g = signquiz::frame_group(n);
    // Unframed cells are checked over the circle frame's place: grey all round.
    const int fx = g == signquiz::FrameGroup::Triangle ? 6 + 63 * c : 7 + 63 * c;
    const int fy = g == signquiz::FrameGroup::Triangle ? 1 + 44 * r : 2 + 44 * r;
    for (int y = 0; y < kFrameH; ++y)
      for (int x = 0; x < kFrameW; ++x) {
        if (fx + x >= px && fx + x < px + kSignW && fy + y >= py && fy + y < py + kSignH) continue;
        const int expected = g == signquiz::FrameGroup::Triangle ? frame_entry(Art::TriangleFrame, x, y)
                             : g == signquiz::FrameGroup::Circle ? frame_entry(Art::CircleFrame, x, y)
                                                                 : 7;
        if (at(fx + x, fy + y) != expected) ++wrong_frame;
      }
    EXPECT_EQ(wrong_picture, 0) << "cell " << n;
    EXPECT_EQ(wrong_frame, 0) << "cell " << n;
  }
  for (int x = 0; x < 640; x += 7) {
    EXPECT_EQ(at(x, 310), 0);
    EXPECT_EQ(at(x, 311), 0);
    EXPECT_EQ(at(x, 312), 14) << "the strip runs the whole width";
  }
  EXPECT_EQ(at(639, 349), 14);
  EXPECT_EQ(at(0, 0), 7);
  EXPECT_EQ(at(639, 309), 7);
}

TEST(Boards, DescriptionListShowsEverySlot) {
  Quiz q;
  Frame f;
  int texts = 0;
  start_keyboard_test(q, TestKind::MatchDescription);
  q.at_input([&](pc::Machine& m) {
    EXPECT_TRUE(shows_text(m, "Ahead only", 20, 4, Justify::Left, 0));
    EXPECT_TRUE(shows_text(m, "Accompanied horses or ponies crossing the road ahead", 212, 4, Justify::Left, 0));
    EXPECT_TRUE(shows_text(m, "Wild animals", 20, 276, Justify::Left, 0));
    EXPECT_TRUE(shows_text(m, "Wild horses or ponies", 212, 276, Justify::Left, 0));
    f = frame_of(m);
  });
  leave(q);
  ASSERT_EQ(q.run(), 0);
  // Under the pointer, which covers a few slots' texts at its start.
  xor_pointer(f, 8, 5);
  for (int s = 0; s < 70; ++s) {
    const int b = s % 2 == 0 ? 4 : 196, y = 4 + 8 * (s / 2);
    if (shows_text(f, signquiz::sign_descriptions[signquiz::list_order[s]], b + 16, y, Justify::Left, 0)) ++texts;
  }
  EXPECT_EQ(texts, 70);
  auto at = [&f](int x, int y) { return f[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)]; };
  for (int s = 0; s < 70; ++s) {
    const int b = s % 2 == 0 ? 4 : 196, y = 4 + 8 * (s / 2);
    int inside = 0, outline = 0;
    for (int yy = y; yy <= y + 4; ++yy)
      for (int xx = b; xx <= b + 10; ++xx)
        if (at(xx, yy) != 12) ++inside;
    for (int xx = b - 1; xx <= b + 11; ++xx) outline += (at(xx, y - 1) != 0) + (at(xx, y + 5) != 0);
    for (int yy = y - 1; yy <= y + 5; ++yy) outline += (at(b - 1, yy) != 0) + (at(b + 11, yy) != 0);
    EXPECT_EQ(inside, 0) << "slot " << s;
    EXPECT_EQ(outline, 0) << "slot " << s;
  }
  for (int x = 0; x <= 500; x += 5) {
    EXPECT_EQ(at(x, 310), 0);
    EXPECT_EQ(at(x, 311), 0);
  }
  for (int y = 310; y <= 349; ++y)
    for (int x = 501; x <= 503; ++x) EXPECT_EQ(at(x, y), 0) << x << "," << y;
  EXPECT_EQ(at(500, 349), 14) << "the strip stops at x 500";
  EXPECT_EQ(at(504, 349), 7);
  EXPECT_EQ(at(639, 309), 7);
}

// ---- Flashes of a wrong answer ------------------------------------------------------

// One answer as given: the tick, the correct position, where the pointer stood and
// the screen just before the answer went in; the screen at the next question.
struct Judged {
  std::int64_t tick = 0;
  int correct = 0;
  int chosen = 0;
  Point pointer{};
  Frame before, after;
};

struct Record {
  std::vector<Judged> answers;
  // At the start of each question, before the pointer moves.
  void next_question(const pc::Machine& m) {
    if (!answers.empty()) answers.back().after = frame_of(m);
  }
  // Just before each answer goes in.
  void look(pc::Machine& m, std::int64_t tick, int chosen) {
    const signquiz::ProgramState& s = signquiz::state();
    Judged j;
    j.tick = tick;
    j.correct = correct_position(s);
    j.chosen = chosen;
    const bool mouse = s.control_mode == signquiz::ControlMode::Mouse;
    j.pointer =
        mouse ? Point{s.mouse_state.pointer_x, s.mouse_state.pointer_y} : Point{s.key_pointer_x, s.key_pointer_y};
    j.before = frame_of(m);
    answers.push_back(std::move(j));
  }
};

// The changes of a watch in the ticks (from, to].
std::vector<Change> changes_in(const Watch& w, std::int64_t from, std::int64_t to) {
  std::vector<Change> out;
  for (const Change& c : w.changes)
    if (c.tick > from && c.tick <= to) out.push_back(c);
  return out;
}

std::int64_t value_at(const Watch& w, std::int64_t tick) {
  std::int64_t v = -1;
  for (const Change& c : w.changes)
    if (c.tick <= tick) v = c.value;
  return v;
}

// The verdict shows from the answer's tick for `ticks` ticks; then the strip is clear.
void expect_verdict(const Watch& verdicts, std::int64_t tick, Verdict v, std::int64_t ticks) {
  EXPECT_EQ(value_at(verdicts, tick), static_cast<std::int64_t>(v)) << "answer at " << tick;
  const std::vector<Change> later = changes_in(verdicts, tick, tick + ticks);
  ASSERT_GE(later.size(), 1u) << "answer at " << tick;
  EXPECT_EQ(later[0].tick, tick + ticks);
  EXPECT_EQ(later[0].value, static_cast<std::int64_t>(Verdict::None));
}

// A wrong answer on the grid: "WRONG" for 7 ticks, then the highlight box put 16
// times by exclusive-or, 2 ticks apart; the strip is cleared 39 ticks after the
// answer and the board is exactly as before.
// The next question follows at once, and its answer may move the pointer in the
// same tick: only the first change at the end tick counts.
void expect_grid_flash(const Judged& j, const Watch& highlight, const Watch& verdicts) {
  const std::vector<Change> puts = changes_in(highlight, j.tick, j.tick + 38);
  ASSERT_EQ(puts.size(), 16u) << "answer at tick " << j.tick;
  const std::int64_t unlit = value_at(highlight, j.tick);
  for (std::size_t k = 0; k < puts.size(); ++k) {
    EXPECT_EQ(puts[k].tick, j.tick + 7 + 2 * static_cast<std::int64_t>(k));
    if (k % 2 == 1) {
      EXPECT_EQ(puts[k].value, unlit) << "taken away again by the put " << k + 1;
    } else {
      EXPECT_NE(puts[k].value, unlit) << "shown by the put " << k + 1;
    }
  }
  expect_verdict(verdicts, j.tick, Verdict::Wrong, 39);
  EXPECT_EQ(differing_pixels(j.before, j.after, 0, 0, 639, 309), 0)
      << "the board after the flash, answer at " << j.tick;
}

Watch& highlight_watch(Quiz& q, const Record& rec) {
  return q.host.watch([&rec](const pc::Machine& m) -> std::int64_t {
    if (rec.answers.empty()) return 0;
    const int n = rec.answers.back().correct;
    const int x = 6 + 63 * (n % 10), y = 2 + 44 * (n / 10);
    return static_cast<std::int64_t>(region_hash(m, x, y, x + kFrameW - 1, y + kFrameH - 1));
  });
}

Watch& verdict_watch(Quiz& q) {
  return q.host.watch([](const pc::Machine& m) { return static_cast<std::int64_t>(verdict(m)); });
}

TEST(Flashes, GridFlashByKeyboardLeavesTheBoardAsItWas) {
  Quiz q;
  Record rec;
  Watch& highlight = highlight_watch(q, rec);
  Watch& verdicts = verdict_watch(q);
  start_keyboard_test(q, TestKind::MatchSign);
  answer_by_keys(
      q, 6,
      [&](const signquiz::ProgramState& s) {
        rec.next_question(q.m);
        return wrong_position(s);
      },
      [&] {
        q.at_input([&](pc::Machine& m) { rec.next_question(m); });
        leave(q);
      },
      [&](pc::Machine& m) { rec.look(m, q.host.elapsed_ticks(), wrong_position(signquiz::state())); });
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(rec.answers.size(), 6u);
  for (const Judged& j : rec.answers) expect_grid_flash(j, highlight, verdicts);
}

// With the mouse the pointer can stand where the correct cell's highlight box
// flashes: on the bottom of the frame ring of the cell above. Pointer and box then
// combine by exclusive-or, and the board still ends exactly as before.
TEST(Flashes, GridFlashOverThePointerLeavesTheBoardAsItWas) {
  Quiz q;
  Record rec;
  Watch& highlight = highlight_watch(q, rec);
  Watch& verdicts = verdict_watch(q);
  auto overlapping = [](const signquiz::ProgramState& s) {
    const int n = s.current_sign;
    return n >= 10 && n - 10 <= 55;  // the cell above has a frame
  };
  start_mouse_test(q, TestKind::MatchSign);
  // 19 answers: the 20th would be followed by the score box, not a board.
  answer_by_mouse(
      q, 19,
      [&](const signquiz::ProgramState& s) {
        rec.next_question(q.m);
        const int n = s.current_sign;
        if (overlapping(s)) return Point{36 + 63 * (n % 10), 44 * (n / 10) - 1};
        return lattice_point(TestKind::MatchSign, n);
      },
      [&] {
        q.at_input([&](pc::Machine& m) { rec.next_question(m); });
        leave(q);
      },
      [&](pc::Machine& m) {
        rec.look(m, q.host.elapsed_ticks(), overlapping(signquiz::state()) ? signquiz::state().current_sign - 10 : -1);
      });
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(rec.answers.size(), 19u);
  int overlaps = 0;
  for (const Judged& j : rec.answers) {
    if (j.chosen < 0) continue;
    ++overlaps;
    // The pointer's rectangle reaches into the highlight box's.
    EXPECT_GE(j.pointer.y + kPointerH - 1, 2 + 44 * (j.correct / 10));
    expect_grid_flash(j, highlight, verdicts);
  }
  EXPECT_GE(overlaps, 3);
}

// A wrong answer on the list: "WRONG" for 9 ticks, the pointer taken off, 10
// blinks of the correct slot's box (white 2 ticks, red 2 ticks), the pointer put
// back and the strip cleared 49 ticks after the answer.
class ListFlash : public ::testing::TestWithParam<signquiz::ControlMode> {};

TEST_P(ListFlash, PointerOffWhileTheBoxBlinksAndTheBoardIsAsBefore) {
  const bool mouse = GetParam() == signquiz::ControlMode::Mouse;
  Quiz q;
  Record rec;
  // Far from the correct slot, so that the pointer and the blinking box never meet.
  auto pick = [&rec, &q](const signquiz::ProgramState& s) {
    rec.next_question(q.m);
    return (correct_position(s) + 20) % 70;
  };
  Watch& box = q.host.watch([&rec](const pc::Machine& m) -> std::int64_t {
    if (rec.answers.empty()) return 0;
    const int t = rec.answers.back().correct;
    return pixel(m, (t % 2 == 0 ? 4 : 196) + 5, 4 + 8 * (t / 2) + 2);
  });
  // 1: the pointer is drawn as before the answer; 0: it is off the screen.
  Watch& pointer = q.host.watch([&rec](const pc::Machine& m) -> std::int64_t {
    if (rec.answers.empty()) return 1;
    const Judged& j = rec.answers.back();
    Frame off = j.before;
    xor_pointer(off, j.pointer.x, j.pointer.y);
    const Frame now = frame_of(m);
    const int x1 = j.pointer.x + kPointerW - 1, y1 = j.pointer.y + kPointerH - 1;
    if (differing_pixels(now, j.before, j.pointer.x, j.pointer.y, x1, y1) == 0) return 1;
    if (differing_pixels(now, off, j.pointer.x, j.pointer.y, x1, y1) == 0) return 0;
    return -1;
  });
  Watch& verdicts = verdict_watch(q);
  auto look = [&](pc::Machine& m) { rec.look(m, q.host.elapsed_ticks(), 0); };
  auto after = [&] {
    q.at_input([&](pc::Machine& m) { rec.next_question(m); });
    leave(q);
  };
  if (mouse) {
    start_mouse_test(q, TestKind::MatchDescription);
    answer_by_mouse(q, 5, on_lattice(pick), after, look);
  } else {
    start_keyboard_test(q, TestKind::MatchDescription);
    answer_by_keys(q, 5, pick, after, look);
  }
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(rec.answers.size(), 5u);
  for (const Judged& j : rec.answers) {
    const std::vector<Change> blinks = changes_in(box, j.tick, j.tick + 48);
    ASSERT_EQ(blinks.size(), 20u) << "answer at " << j.tick;
    for (std::size_t k = 0; k < blinks.size(); ++k) {
      EXPECT_EQ(blinks[k].tick, j.tick + 9 + 2 * static_cast<std::int64_t>(k));
      EXPECT_EQ(blinks[k].value, k % 2 == 0 ? 15 : 12);
    }
    const std::vector<Change> shown = changes_in(pointer, j.tick, j.tick + 49);
    ASSERT_GE(shown.size(), 2u) << "answer at " << j.tick;
    EXPECT_EQ(shown[0].tick, j.tick + 9);
    EXPECT_EQ(shown[0].value, 0) << "off while the box blinks";
    EXPECT_EQ(shown[1].tick, j.tick + 49);
    EXPECT_EQ(shown[1].value, 1) << "back at the same place";
    expect_verdict(verdicts, j.tick, Verdict::Wrong, 49);
    EXPECT_EQ(differing_pixels(j.before, j.after, 0, 0, 639, 299), 0) << "answer at " << j.tick;
  }
}

INSTANTIATE_TEST_SUITE_P(Flashes, ListFlash,
                         ::testing::Values(signquiz::ControlMode::Keyboard, signquiz::ControlMode::Mouse),
                         [](const ::testing::TestParamInfo<signquiz::ControlMode>& i) {
                           return std::string(i.param == signquiz::ControlMode::Mouse ? "mouse" : "keyboard");
                         });

// A correct answer: "CORRECT" for 12 ticks, the board untouched.
TEST(Judging, CorrectAnswerShowsCorrectForTwelveTicks) {
  Quiz q;
  Record rec;
  Watch& verdicts = verdict_watch(q);
  start_keyboard_test(q, TestKind::MatchSign);
  answer_by_keys(
      q, 4,
      [&](const signquiz::ProgramState& s) {
        rec.next_question(q.m);
        return correct_position(s);
      },
      [&] {
        q.at_input([&](pc::Machine& m) { rec.next_question(m); });
        leave(q);
      },
      [&](pc::Machine& m) { rec.look(m, q.host.elapsed_ticks(), 0); });
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(rec.answers.size(), 4u);
  for (const Judged& j : rec.answers) {
    expect_verdict(verdicts, j.tick, Verdict::Correct, 12);
    EXPECT_EQ(differing_pixels(j.before, j.after, 0, 0, 639, 309), 0);
  }
  EXPECT_EQ(signquiz::state().score, 4);
}

}  // namespace
