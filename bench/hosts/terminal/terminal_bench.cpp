// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host's output, measured on the rules quiz: a whole test played on a
// headless machine with every presented frame encoded as the terminal host would,
// counting the bytes written against the cells that changed; and the time to
// encode one full screen.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/terminal/screen_encoder.h"
#include "pc/machine.h"
#include "tests/e2e/support/quiz_player.h"
#include "tests/support/read_file.h"

namespace {

using hosts::terminal::ColorMode;
using hosts::terminal::CursorView;
using hosts::terminal::ScreenEncoder;

// The headless host, with each presented frame encoded and counted.
class CountingHost : public hosts::headless::HeadlessHost {
 public:
  explicit CountingHost(ColorMode mode) : encoder_(mode) {}
  void present(const pc::Machine& m) override {
    HeadlessHost::present(m);
    const pc::TextState& t = m.text;
    out_.clear();
    encoder_.render(t.cells, CursorView{!t.cursor_hidden(), t.cursor_col, t.cursor_row}, out_);
    bytes += out_.size();
    for (std::size_t i = 0; i < t.cells.size(); i += 2)
      if (t.cells[i] != previous_[i] || t.cells[i + 1] != previous_[i + 1]) ++changed_cells;
    previous_ = t.cells;
    ++frames;
  }
  std::uint64_t bytes = 0;
  std::uint64_t changed_cells = 0;
  std::uint64_t frames = 0;
  // Cells the encoder wrote: those that look different (a blank that only
  // changed its foreground does not).
  std::uint64_t cells_written() const { return encoder_.cells_written(); }

 private:
  ScreenEncoder encoder_;
  std::string out_;
  quizplay::Cells previous_{};  // the machine's text screen starts all zeros
};

ColorMode mode_of(const benchmark::State& state) { return state.range(0) == 0 ? ColorMode::Ansi16 : ColorMode::Rgb24; }

// Title, 20 questions (right and wrong in turn), the results, N, the closing
// screen and its scroll.
void BM_WholeTest_BytesPerChangedCell(benchmark::State& state) {
  quizplay::Policy policy;
  policy.answer = [](int position) { return position % 2 ? quizplay::Answer::Right : quizplay::Answer::Wrong; };
  std::uint64_t bytes = 0, changed = 0, written = 0, frames = 0;
  bool to_the_end = false;
  for (auto _ : state) {
    pc::Machine m;
    hosts::headless::mount_folder(m, QUIZ_BUILD_DIR);
    CountingHost host(mode_of(state));
    host.set_start_time(12 * 3600.0, 20'000);
    const std::vector<quizplay::Stop> stops = quizplay::play(m, host, policy);
    to_the_end = stops.size() == 33 && stops.back().state == "closing";  // 20 questions, 10 wrong
    bytes = host.bytes;
    changed = host.changed_cells;
    frames = host.frames;
    written = host.cells_written();
  }
  if (!to_the_end) state.SkipWithError("the scripted test did not run to its end");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["changed_cells"] = static_cast<double>(changed);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["cells_written"] = static_cast<double>(written);
  state.counters["bytes_per_changed_cell"] = static_cast<double>(bytes) / static_cast<double>(changed);
  state.counters["bytes_per_written_cell"] = static_cast<double>(bytes) / static_cast<double>(written);
}
BENCHMARK(BM_WholeTest_BytesPerChangedCell)->Arg(0)->Arg(1)->ArgName("rgb24")->Unit(benchmark::kMillisecond);

quizplay::Cells screen_file(const char* name) {
  const std::string bytes = tests::read_file(std::string(QUIZ_BUILD_DIR) + "/" + name);
  quizplay::Cells cells{};
  for (std::size_t i = 0; i < cells.size() && i < bytes.size(); ++i) cells[i] = static_cast<std::uint8_t>(bytes[i]);
  return cells;
}

// One full screen from nothing (after entering, resizing, resuming).
void full_screen(benchmark::State& state, const quizplay::Cells& cells) {
  ScreenEncoder encoder(mode_of(state));
  std::string out;
  out.reserve(64 * 1024);
  for (auto _ : state) {
    encoder.invalidate();
    out.clear();
    encoder.render(cells, CursorView{}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * pc::kTextCols * pc::kTextRows);
}

void BM_FullScreen_Frame(benchmark::State& state) { full_screen(state, screen_file("SCREEN1")); }
void BM_FullScreen_Title(benchmark::State& state) { full_screen(state, screen_file("SCREEN2")); }
// Every cell in a colour of its own and a glyph of three UTF-8 bytes: the most a
// screen can cost.
void BM_FullScreen_WorstCase(benchmark::State& state) {
  quizplay::Cells cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = 0xC9;
    cells[i + 1] = static_cast<std::uint8_t>((i / 2) * 17 % 256);
  }
  full_screen(state, cells);
}
BENCHMARK(BM_FullScreen_Frame)->Arg(0)->Arg(1)->ArgName("rgb24");
BENCHMARK(BM_FullScreen_Title)->Arg(0)->Arg(1)->ArgName("rgb24");
BENCHMARK(BM_FullScreen_WorstCase)->Arg(0)->Arg(1)->ArgName("rgb24");

}  // namespace

BENCHMARK_MAIN();
