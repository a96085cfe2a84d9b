// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// One whole run of the sign quiz per iteration: start-up, the control menu, a test
// of 20 questions answered at once with Enter or a click (so that most answers are
// wrong and flash), the score box, Escape and the closing screen. Virtual time makes
// the pauses free: what is measured is the quiz's own work and the drawing.
//
// Allocations are counted by this binary's operator new while the quiz runs: from
// the first question to the score box, and from the control menu to the end. The
// script is built before the run, and the host only moves its events, so what is
// counted is the quiz's (and the platform services' it calls). The whole run's count
// includes start-up, where the image store is allocated.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "hosts/headless/headless.h"
#include "signquiz/driver/driver.h"

namespace {

struct Counter {
  bool on = false;
  std::size_t count = 0;
  std::size_t bytes = 0;
};
Counter g_test;  // first question to the score box
Counter g_running;  // control menu to the end of the run
Counter g_whole;  // the whole run, start-up included: shows the counting works

void note(std::size_t n) {
  for (Counter* c : {&g_test, &g_running, &g_whole})
    if (c->on) {
      ++c->count;
      c->bytes += n;
    }
}

}  // namespace

void* operator new(std::size_t n) {
  note(n);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  note(n);
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// These operators replace the library's, so the pointers they free did come from
// malloc; GCC cannot see that through the replaced operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

constexpr std::uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kSpace = 0x3920, kEnter = 0x1C0D, kEscape = 0x011B;

enum class Control { Keyboard, Mouse };
enum class Board { Grid, List };

// The script of one run.
void script(hosts::headless::HeadlessHost& host, Control control, Board board) {
  host.call([](pc::Machine&) { g_running.on = true; });  // at the control menu
  host.key(control == Control::Keyboard ? kF2 : kF1);
  host.key(board == Board::Grid ? kF1 : kF2);
  if (control == Control::Keyboard)
    host.key(kSpace);
  else
    host.click();
  host.call([](pc::Machine&) { g_test.on = true; });  // at the first question
  for (int i = 0; i < 20; ++i) {
    if (control == Control::Keyboard) {
      host.key(kEnter);
    } else {
      // Inside the picture of grid cell 0, inside the box of list slot 0.
      if (i == 0) host.mouse_to(board == Board::Grid ? 32 : 8, board == Board::Grid ? 22 : 5);
      host.click();
    }
  }
  host.call([](pc::Machine&) { g_test.on = false; });  // at the score box
  host.key(kEscape);
  host.key(kSpace);
}

void BM_whole_test(benchmark::State& state, Control control, Board board) {
  std::size_t test_allocs = 0, running_allocs = 0, running_bytes = 0, whole_allocs = 0;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<pc::Machine>();
    hosts::headless::mount_folder(*m, QUIZ_BUILD_DIR);
    auto host = std::make_unique<hosts::headless::HeadlessHost>();
    script(*host, control, board);
    g_test = {};
    g_running = {};
    g_whole = {};
    g_whole.on = true;
    state.ResumeTiming();
    const int status = pc::run_program(*m, *host, signquiz::program_main);
    state.PauseTiming();
    g_test.on = g_running.on = g_whole.on = false;
    if (status != 0 || host->events_left() != 0) {
      state.SkipWithError("the run did not end as scripted");
      break;
    }
    test_allocs = g_test.count;
    running_allocs = g_running.count;
    running_bytes = g_running.bytes;
    whole_allocs = g_whole.count;
    ticks = host->elapsed_ticks();
    m.reset();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_in_test"] = static_cast<double>(test_allocs);
  state.counters["allocs_after_startup"] = static_cast<double>(running_allocs);
  state.counters["bytes_after_startup"] = static_cast<double>(running_bytes);
  state.counters["allocs_whole_run"] = static_cast<double>(whole_allocs);
  state.counters["virtual_ticks"] = static_cast<double>(ticks);
}

BENCHMARK_CAPTURE(BM_whole_test, grid_keyboard, Control::Keyboard, Board::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_whole_test, list_keyboard, Control::Keyboard, Board::List)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_whole_test, grid_mouse, Control::Mouse, Board::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_whole_test, list_mouse, Control::Mouse, Board::List)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
