// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Hashes of the whole screen at the quiz's key moments, drawn from the fixture
// art (so that new sign art leaves them alone). To see and renew them:
//
//   cmake --build <build> --target signquiz-golden
//
// which runs this test with UPDATE_GOLDEN=1: it rewrites golden/screens.txt and
// writes one PNG a moment into <build>/golden/. Look at every PNG before the new
// hashes go in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/signquiz/harness.h"

namespace {

using namespace sqt;

std::map<std::string, std::string> read_golden(const std::filesystem::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, hash;
    if (words >> name >> hash) out[name] = hash;
  }
  return out;
}

std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

TEST(Golden, KeyMomentsOfAKeyboardRun) {
  const bool update = std::getenv("UPDATE_GOLDEN") != nullptr && std::string(std::getenv("UPDATE_GOLDEN")) == "1";
  const std::filesystem::path png_dir = std::filesystem::path(QUIZ_BUILD_DIR) / "golden";
  if (update) std::filesystem::create_directories(png_dir);

  std::vector<std::pair<std::string, std::string>> seen;  // in order
  Quiz q;
  q.host.set_start_time(10 * 3600.0 + 0.25, 20'000);
  auto moment = [&](const std::string& name) {
    q.at_input([&seen, &png_dir, update, name](pc::Machine& m) {
      seen.emplace_back(name, hex(hosts::headless::screen_hash(m)));
      if (update)
        hosts::headless::write_png(png_dir / (name + ".png"),
                                   hosts::headless::to_four_by_three(hosts::headless::snapshot_rgb(m), 960, 720));
    });
  };
  moment("control-menu");
  q.keys({kF2});
  moment("test-menu");
  q.keys({kF1});
  moment("instructions-box");
  q.keys({kSpace});
  moment("grid-board");
  for (int i = 0; i < 20; ++i) q.keys({kEnter});
  moment("score-box");
  q.keys({kSpace, kF2});
  moment("list-board");
  q.keys({kEscape});
  moment("closing-screen");
  q.keys({kSpace});
  ASSERT_EQ(q.run(), 0);
  ASSERT_EQ(seen.size(), 7u);

  if (update) {
    std::ofstream out(QUIZ_GOLDEN_FILE);
    out << "# Screen hashes (screen_hash: FNV-1a of framebuffer and palette, or of the text\n"
           "# screen) at key moments of a keyboard run on the fixture art. Renew with\n"
           "# cmake --build <build> --target signquiz-golden, after looking at the PNGs.\n";
    for (const auto& [name, hash] : seen) out << name << ' ' << hash << '\n';
    std::printf("wrote %s and %zu PNGs in %s\n", QUIZ_GOLDEN_FILE, seen.size(), png_dir.c_str());
    return;
  }
  const std::map<std::string, std::string> golden = read_golden(QUIZ_GOLDEN_FILE);
  ASSERT_EQ(golden.size(), seen.size()) << "no golden hashes yet: build the signquiz-golden target";
  for (const auto& [name, hash] : seen) {
    const auto it = golden.find(name);
    ASSERT_NE(it, golden.end()) << name;
    EXPECT_EQ(hash, it->second) << name << " differs: build the signquiz-golden target and look at golden/" << name
                                << ".png";
  }
}

}  // namespace
