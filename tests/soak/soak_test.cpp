// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Hundreds of tests in one process: the programs must neither grow nor allocate
// once they have started.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "hosts/headless/headless.h"
#include "rulequiz/driver.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"
#include "signquiz/driver/driver.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::uint64_t> g_allocations{0};

void* counted_alloc(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace pc;

constexpr int kTests = 500;
// Resident memory may still grow by pages first touched late (code paths, and
// the sanitizers' shadow); the allocation count is the strict check.
constexpr long kRssSlackKib = 256;

// Under a user-mode emulator (a cross build's tests under qemu-user) the
// resident memory of /proc/self is the emulator's, its translated code among
// it, which grows where the program does not; a run that starts the tests so
// says it in SOAK_RESIDENT_IS_THE_EMULATORS, and only the allocation count is
// held there.
bool resident_is_the_programs() { return std::getenv("SOAK_RESIDENT_IS_THE_EMULATORS") == nullptr; }

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

struct Figures {
  long rss_at_first = 0;
  long rss_at_last = 0;
};

// Marks in the script: counting starts once the first test is under way and
// stops when the last one has been scored.
void mark_start(Figures* f) {
  f->rss_at_first = resident_kib();
  g_allocations = 0;
  g_counting = true;
}

void mark_end(Figures* f) {
  g_counting = false;
  f->rss_at_last = resident_kib();
}

TEST(Soak, TheCounterSeesAnAllocation) {
  g_allocations = 0;
  g_counting = true;
  std::string* s = new std::string(40, 'x');  // the object and its buffer
  g_counting = false;
  delete s;
  EXPECT_GE(g_allocations.load(), 2u);
}

TEST(Soak, SignQuizFiveHundredTestsWithoutGrowingOrAllocating) {
  Machine m;
  hosts::headless::mount_folder(m, QUIZ_BUILD_DIR);
  hosts::headless::HeadlessHost host;
  Figures fig;
  host.key(0x3C00);  // F2: keyboard
  for (int t = 0; t < kTests; ++t) {
    host.key(t % 2 == 0 ? 0x3B00 : 0x3C00);  // both kinds of test, in turn
    if (t == 0) host.key(0x3920);  // the instructions box
    if (t == 1) host.call([&fig](Machine&) { mark_start(&fig); });
    for (int q = 0; q < 20; ++q) {
      host.key(q % 3 == 0 ? 0x4D00 : 0x5000);  // move somewhere, then answer
      host.key(0x1C0D);
    }
    if (t == kTests - 1) host.call([&fig](Machine&) { mark_end(&fig); });
    host.key(0x3920);  // the score box: try again
  }
  host.key(0x011B).key(0x3920);
  const int status = run_program(m, host, signquiz::program_main);
  EXPECT_EQ(status, 0);
  std::printf("sign quiz: resident %ld KiB after test 1, %ld KiB after test %d; %llu allocations between\n",
              fig.rss_at_first, fig.rss_at_last, kTests, static_cast<unsigned long long>(g_allocations.load()));
  EXPECT_EQ(g_allocations.load(), 0u);
  if (resident_is_the_programs()) {
    EXPECT_LE(fig.rss_at_last, fig.rss_at_first + kRssSlackKib);
  }
}

TEST(Soak, RulesQuizFiveHundredTestsWithoutGrowingOrAllocating) {
  Machine m;
  hosts::headless::mount_folder(m, QUIZ_BUILD_DIR);
  hosts::headless::HeadlessHost host;
  Figures fig;
  // Each answer is the right one, typed when the question is on the screen.
  auto answer = [](Machine& mm) {
    const int n = rulequiz::correct_answer(rulequiz::state().current_question);
    const auto scan = static_cast<std::uint8_t>(n + 1);
    mm.key_event(scan, true, static_cast<std::uint16_t>(scan << 8 | ('0' + n)));
    mm.key_event(scan, false, 0);
  };
  host.key(0x3920);  // leaves the title screen
  for (int t = 0; t < kTests; ++t) {
    if (t == 1) host.call([&fig](Machine&) { mark_start(&fig); });
    for (int q = 0; q < 20; ++q) host.call(answer);
    if (t == kTests - 1) host.call([&fig](Machine&) { mark_end(&fig); });
    host.key(t == kTests - 1 ? 0x316E : 0x1579);  // y to go on, n at the end
  }
  host.key(0x3920);  // the closing screen's key
  const int status = run_program(m, host, rulequiz::program_main);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rulequiz::state().score, 20);
  std::printf("rules quiz: resident %ld KiB after test 1, %ld KiB after test %d; %llu allocations between\n",
              fig.rss_at_first, fig.rss_at_last, kTests, static_cast<unsigned long long>(g_allocations.load()));
  EXPECT_EQ(g_allocations.load(), 0u);
  if (resident_is_the_programs()) {
    EXPECT_LE(fig.rss_at_last, fig.rss_at_first + kRssSlackKib);
  }
}

}  // namespace
