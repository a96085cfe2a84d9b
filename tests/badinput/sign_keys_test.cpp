// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every key word, scan codes 0-255 with every character, in every state of the
// sign quiz that waits for the keyboard: only the keys the quiz knows do anything.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hosts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "signquiz/driver/driver.h"
#include "signquiz/state.h"

namespace {

using namespace pc;

std::uint16_t word_of(std::uint8_t scan_code) { return bios_key_word(Set1Key{scan_code, false}, {}); }
const std::uint16_t kF1 = word_of(scan::kF1), kF2 = word_of(scan::kF2), kSpace = word_of(scan::kSpace),
                    kEnter = word_of(scan::kEnter), kEscape = word_of(scan::kEscape);

// Every key word whose scan code is not one of `meaningful`.
template <class F>
void for_each_other_key(const std::set<int>& meaningful, F&& f) {
  for (int scan = 0; scan < 256; ++scan) {
    if (meaningful.count(scan)) continue;
    for (int ch = 0; ch < 256; ++ch) f(static_cast<std::uint16_t>(scan << 8 | ch));
  }
}

struct Quiz {
  Machine m;
  hosts::headless::HeadlessHost host;
  std::uint64_t before = 0, after = 0;
  int status = -1;
  Quiz() { hosts::headless::mount_folder(m, QUIZ_BUILD_DIR); }
  void mark_before() {
    host.call([this](Machine& mm) { before = hosts::headless::screen_hash(mm); });
  }
  void mark_after() {
    host.call([this](Machine& mm) { after = hosts::headless::screen_hash(mm); });
  }
  // Every other key, one at a time, with the screen compared around them.
  void sweep(const std::set<int>& meaningful) {
    mark_before();
    for_each_other_key(meaningful, [this](std::uint16_t k) { host.key(k); });
    mark_after();
  }
  void finish_with_escape() {
    host.key(kEscape).key(kSpace);
    status = run_program(m, host, signquiz::program_main);
  }
};

struct State {
  const char* name;
  std::vector<std::uint16_t> reach;  // keys that bring the quiz there
  std::set<int> meaningful;  // scan codes that act there
};

class EveryOtherKey : public ::testing::TestWithParam<State> {};

TEST_P(EveryOtherKey, ChangesNothingOnTheScreen) {
  const State& st = GetParam();
  Quiz q;
  for (std::uint16_t k : st.reach) q.host.key(k);
  q.sweep(st.meaningful);
  q.finish_with_escape();
  EXPECT_EQ(q.status, 0) << st.name;
  EXPECT_NE(q.before, 0u);
  EXPECT_EQ(q.before, q.after) << st.name;
}

INSTANTIATE_TEST_SUITE_P(SignQuiz, EveryOtherKey,
                         ::testing::Values(
                             // Space does nothing in the menus either.
                             State{"control menu", {}, {1, 59, 60}}, State{"test menu", {kF2}, {1, 59, 60}},
                             // In a box F1 and F2 are ignored too.
                             State{"instructions box", {kF2, kF1}, {1, 57}},
                             State{"selection on the grid", {kF2, kF1, kSpace}, {1, 28, 72, 75, 77, 80}},
                             State{"selection on the list", {kF2, kF2, kSpace}, {1, 28, 72, 75, 77, 80}},
                             State{"score box",
                                   {kF2,    kF1,    kSpace, kEnter, kEnter, kEnter, kEnter, kEnter,
                                    kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter,
                                    kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter},
                                   {1, 57}}),
                         [](const ::testing::TestParamInfo<State>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

TEST(SignQuizKeys, AThousandKeysAtOnceOverflowTheBufferHarmlessly) {
  Quiz q;
  q.host.key(kF2).key(kF1).key(kSpace);
  // A burst far beyond the 15 keys the buffer holds: the quiz takes what fits and
  // carries on; the selection flushes the rest before it reads.
  q.host.call([](Machine& m) {
    for (int i = 0; i < 1000; ++i) {
      const auto scan = static_cast<std::uint8_t>((i * 37) % 128);
      m.key_event(scan, true, static_cast<std::uint16_t>(scan << 8 | (i & 0xFF)));
      m.key_event(scan, false, 0);
    }
  });
  for (int i = 0; i < 20; ++i) q.host.key(kEnter);
  q.host.key(kEscape).key(kSpace);
  q.status = run_program(q.m, q.host, signquiz::program_main);
  // Either a burst key ended the run (Escape is in it) or the test went on: in
  // both cases the program ended through the closing screen, normally.
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.m.mode, VideoMode::Text80x25);
  EXPECT_LE(q.m.keyboard.count(), 15);
}

}  // namespace
