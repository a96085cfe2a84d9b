// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// expected_screen <moment> <width> <height> <out.rgba>
// What a page's canvas of width × height device pixels must show at a moment of
// a quiz: the screen the headless host has then, put through the window's sharp
// scaler into the same 4:3 rectangle with black bars, as R, G, B, A bytes.
// Moments: signquiz-control-menu, signquiz-test-menu, signquiz-instructions,
// signquiz-first-question (keyboard, grid), signquiz-closing, signquiz-no-data, rulequiz-title, rulequiz-closing,
// rulequiz-no-data.
// expected_screen signquiz-grid-targets <out.txt>
// Where to press for each sign on the grid of the build's own art: a line a
// sign, "<number> <x> <y> <description>", (x, y) a pixel of the 640 x 350
// screen in its cell that the mouse's colour test accepts (not the board's light
// grey), as near the cell's middle as there is one.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"
#include "signquiz/signs/catalogue.h"
#include "tests/rulequiz/quiz_harness.h"
#include "tests/signquiz/harness.h"
#include "tests/support/read_file.h"

namespace {

// The machine's screen as the page's host shows it at the start of a day (the
// blink phase of tick 0; a blinking cell may differ from the page's by a phase).
std::vector<std::uint32_t> scaled(const pc::Machine& m, int width, int height) {
  hosts::picture::Source source;
  source.update(m, pc::HostTime{0, 0}, true);
  const hosts::picture::DrawPlan plan = hosts::picture::plan_draw(source.size(), {width, height});
  const hosts::picture::ScaleTaps taps = hosts::picture::sharp_taps(plan);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::uint32_t* corner = out.data() + static_cast<std::ptrdiff_t>(plan.dest.y_px) * width + plan.dest.x_px;
  hosts::picture::scale_region(source.pixels().data(), source.size().width_px, taps, 0, plan.dest.width_px, 0,
                               plan.dest.height_px, corner, width);
  return out;
}

std::vector<std::uint8_t> build_sign_data() {
  return tests::read_file<tests::Bytes>(std::string(QUIZ_BUILD_DIR) + "/VELOQUIZ.GEN");
}

// The sign quiz's screen at the moment named, on the build's own data.
std::vector<std::uint32_t> signquiz_at(const std::string& moment, int width, int height) {
  std::vector<std::uint32_t> shot;
  const bool no_data = moment == "signquiz-no-data";
  std::unique_ptr<sqt::Quiz> q =
      no_data ? std::make_unique<sqt::Quiz>(sqt::Quiz::NoDataFile{}) : std::make_unique<sqt::Quiz>(build_sign_data());
  auto take = [&](pc::Machine& m) { shot = scaled(m, width, height); };
  if (no_data) {
    q->at_input(take).keys({sqt::kSpace});
    q->run();
    return shot;
  }
  if (moment == "signquiz-first-question") {
    // The keyboard's grid test at its first question: which sign is asked is
    // chance, the board and the pointer on it are not.
    sqt::start_keyboard_test(*q, signquiz::TestKind::MatchSign);
    q->at_input(take);
    sqt::leave(*q);
    q->run();
    return shot;
  }
  if (moment == "signquiz-control-menu") q->at_input(take);
  q->keys({sqt::kF2});
  if (moment == "signquiz-test-menu") q->at_input(take);
  q->keys({sqt::kF1});
  if (moment == "signquiz-instructions") q->at_input(take);
  q->keys({sqt::kEscape});
  if (moment == "signquiz-closing") q->at_input(take);
  q->keys({sqt::kSpace});
  q->run();
  return shot;
}

// The rules quiz's title; its closing screen after a whole test and N at the
// prompt (the colours it leaves depend on the way there); or its failure.
std::vector<std::uint32_t> rulequiz_at(const std::string& moment, int width, int height) {
  std::vector<std::uint32_t> shot;
  quiztest::QuizRun run;
  if (moment == "rulequiz-closing") {
    quiztest::Plan plan;
    plan.prompt_keys = {quiztest::key::kLowerN};
    plan.at_closing = [&](const pc::Machine& m) { shot = scaled(m, width, height); };
    quiztest::PlayLog log;
    quiztest::play(run, plan, log);
    run.run();
    return shot;
  }
  quiztest::Steps steps(run);
  auto take = [&](pc::Machine& m) { shot = scaled(m, width, height); };
  if (moment == "rulequiz-no-data") {
    run.dir.remove("SCREEN1");
    run.dir.remove("SCREEN2");
    steps.then(quiztest::at_closing_screen, take).press_when(quiztest::at_closing_screen, quiztest::key::kEnter);
  } else {
    steps.then(quiztest::always, take).press_when(quiztest::always, quiztest::key::kSpace);
    steps.press_when(quiztest::at_question(1), quiztest::key::kEscape);
    steps.press_when(quiztest::at_closing_screen, quiztest::key::kEnter);
  }
  steps.start();
  run.run();
  return shot;
}

// One accepted point in each grid cell: from the first question's board of a
// keyboard test, and, for the cell the keyboard pointer stands on then, from the
// board once it has moved on.
bool write_grid_targets(const char* path) {
  sqt::Quiz q(build_sign_data());
  sqt::Frame at_start, moved_on;
  sqt::start_keyboard_test(q, signquiz::TestKind::MatchSign);
  q.at_input([&](pc::Machine& m) { at_start = sqt::frame_of(m); });
  q.keys({sqt::kRight});
  q.at_input([&](pc::Machine& m) { moved_on = sqt::frame_of(m); });
  sqt::leave(q);
  q.run();
  if (at_start.empty() || moved_on.empty()) return false;
  std::ofstream out(path);
  for (int cell = 0; cell < signquiz::kSignCount; ++cell) {
    const sqt::Frame& board = cell == 0 ? moved_on : at_start;
    const sqt::Point middle = sqt::lattice_point(signquiz::TestKind::MatchSign, cell);
    bool found = false;
    for (int d = 0; d <= 20 && !found; ++d)
      for (int dy = -d; dy <= d && !found; ++dy)
        for (int dx = -d; dx <= d && !found; ++dx) {
          const int x = middle.x + dx, y = middle.y + dy;
          if ((x - 6) / 63 + 10 * ((y - 1) / 44) != cell) continue;
          if (board[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)] == 7) continue;
          out << cell << ' ' << x << ' ' << y << ' ' << signquiz::sign_descriptions[cell] << '\n';
          found = true;
        }
    if (!found) return false;
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "signquiz-grid-targets") return write_grid_targets(argv[2]) ? 0 : 1;
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: expected_screen <moment> <width> <height> <out.rgba>\n"
                 "       expected_screen signquiz-grid-targets <out.txt>\n");
    return 2;
  }
  const std::string moment = argv[1];
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0) return 2;
  const std::vector<std::uint32_t> rgb =
      moment.rfind("signquiz-", 0) == 0 ? signquiz_at(moment, width, height) : rulequiz_at(moment, width, height);
  if (rgb.empty()) {
    std::fprintf(stderr, "expected_screen: the run never reached %s\n", moment.c_str());
    return 1;
  }
  std::vector<std::uint8_t> rgba(rgb.size() * 4);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgba[i * 4] = static_cast<std::uint8_t>(rgb[i] >> 16);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(rgb[i]);
    rgba[i * 4 + 3] = 255;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
  return out ? 0 : 1;
}
