// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The graphics kernel against the plain memory operation that moves the same
// bytes. Each kernel benchmark reports its ratio to the baseline measured in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/render.h"

namespace {

using namespace pc;

// The kernel needs a running machine; the benchmarks run inside one.
struct Rig {
  Machine m;
  hosts::headless::HeadlessHost host;
};

void in_machine(const std::function<void()>& body) {
  Rig rig;
  hosts::headless::run_body(rig.m, rig.host, [&] {
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    body();
    return 0;
  });
}

std::vector<std::uint8_t> block_of(int w, int h) {
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(w * h));
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::uint8_t>((i * 5 + i / 7) & 15);
  std::vector<std::uint8_t> block(image_block_size(w, h));
  pack_image_block(entries.data(), w, h, block.data());
  return block;
}

void BM_bar_full_screen(benchmark::State& state) {
  in_machine([&] {
    setfillstyle(SOLID_FILL, 7);
    for (auto _ : state) {
      bar(0, 0, 639, 349);
      benchmark::DoNotOptimize(machine().gfx.pixels.data());
    }
  });
}

void BM_memset_full_screen(benchmark::State& state) {
  std::vector<std::uint8_t> fb(kScreenWidthPx * kScreenHeightPx);
  int v = 7;
  for (auto _ : state) {
    std::memset(fb.data(), v, fb.size());
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
  }
}

void BM_putimage_copy_48x31(benchmark::State& state) {
  const auto block = block_of(48, 31);
  in_machine([&] {
    for (auto _ : state) {
      putimage(15, 8, block.data(), block.size(), COPY_PUT);
      benchmark::DoNotOptimize(machine().gfx.pixels.data());
    }
  });
}

void BM_memcpy_48x31(benchmark::State& state) {
  std::vector<std::uint8_t> fb(kScreenWidthPx * kScreenHeightPx), src(48 * 31, 3);
  for (auto _ : state) {
    for (int r = 0; r < 31; ++r) std::memcpy(fb.data() + (8 + r) * kScreenWidthPx + 15, src.data() + r * 48, 48);
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
  }
}

void BM_putimage_xor_20x27(benchmark::State& state) {
  const auto block = block_of(20, 27);
  in_machine([&] {
    for (auto _ : state) {
      putimage(300, 150, block.data(), block.size(), XOR_PUT);
      benchmark::DoNotOptimize(machine().gfx.pixels.data());
    }
  });
}

void BM_memcpy_20x27(benchmark::State& state) {
  std::vector<std::uint8_t> fb(kScreenWidthPx * kScreenHeightPx), src(20 * 27, 3);
  for (auto _ : state) {
    for (int r = 0; r < 27; ++r) std::memcpy(fb.data() + (150 + r) * kScreenWidthPx + 300, src.data() + r * 20, 20);
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
  }
}

void BM_outtextxy_52_chars(benchmark::State& state) {
  in_machine([&] {
    setcolor(0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    for (auto _ : state) {
      outtextxy(320, 320, "No vehicles including load over weight shown(tonnes)");
      benchmark::DoNotOptimize(machine().gfx.pixels.data());
    }
  });
}

void BM_palette_convert_frame(benchmark::State& state) {
  std::vector<std::uint32_t> out(kScreenWidthPx * kScreenHeightPx);
  in_machine([&] {
    setfillstyle(CLOSE_DOT_FILL, 12);
    bar(0, 0, 639, 349);
    for (auto _ : state) {
      render_graphics(machine(), out.data());
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  });
}

void BM_memcpy_frame_32bit(benchmark::State& state) {
  std::vector<std::uint32_t> src(kScreenWidthPx * kScreenHeightPx, 0xAAAAAA), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_bar_full_screen);
BENCHMARK(BM_memset_full_screen);
BENCHMARK(BM_putimage_copy_48x31);
BENCHMARK(BM_memcpy_48x31);
BENCHMARK(BM_putimage_xor_20x27);
BENCHMARK(BM_memcpy_20x27);
BENCHMARK(BM_outtextxy_52_chars);
BENCHMARK(BM_palette_convert_frame);
BENCHMARK(BM_memcpy_frame_32bit);

// Collects each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    struct Pair {
      const char* kernel;
      const char* baseline;
      double target;  // 0: no target
    } pairs[] = {{"BM_bar_full_screen", "BM_memset_full_screen", 2.0},
                 {"BM_putimage_copy_48x31", "BM_memcpy_48x31", 0},
                 {"BM_putimage_xor_20x27", "BM_memcpy_20x27", 0},
                 {"BM_palette_convert_frame", "BM_memcpy_frame_32bit", 2.0}};
    std::printf("\n%-28s %-24s %8s %8s\n", "kernel", "baseline", "ratio", "target");
    for (const Pair& p : pairs) {
      if (!ns_.count(p.kernel) || !ns_.count(p.baseline)) continue;
      const double ratio = ns_[p.kernel] / ns_[p.baseline];
      char target[16] = "-";
      if (p.target > 0) std::snprintf(target, sizeof target, "<= %.1f", p.target);
      std::printf("%-28s %-24s %8.2f %8s%s\n", p.kernel, p.baseline, ratio, target,
                  p.target > 0 && ratio > p.target ? "  MISSED" : "");
    }
    if (ns_.count("BM_outtextxy_52_chars"))
      std::printf("%-28s %.0f ns a call\n", "BM_outtextxy_52_chars", ns_["BM_outtextxy_52_chars"]);
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
