// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The folders a program looks for its data in, with XDG_DATA_DIRS of n entries
// (each named twice): the search should grow with n, not with n squared.
#include <benchmark/benchmark.h>

#include <string>

#include "launch/data_search.h"

namespace {

void BM_data_folders_xdg_entries(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::string dirs;
  for (int i = 0; i < n; ++i) dirs += (dirs.empty() ? "/d" : ":/d") + std::to_string(i % (n / 2));
  launch::SearchPlaces p;
  p.current = "/cwd";
  p.env = [&dirs](const char* name) -> const char* {
    return std::string(name) == "XDG_DATA_DIRS" ? dirs.c_str() : nullptr;
  };
  for (auto _ : state) benchmark::DoNotOptimize(launch::data_folders(p));
  state.SetComplexityN(n);
}
BENCHMARK(BM_data_folders_xdg_entries)->RangeMultiplier(4)->Range(256, 16'384)->Complexity();

}  // namespace

BENCHMARK_MAIN();
