// expected_screen <moment> <width> <height> <out.rgba>
// What a page's canvas of width × height device pixels must show at a moment of
// a quiz: the screen the headless host has then, put through the window's sharp
// scaler into the same 4:3 rectangle with black bars, as R, G, B, A bytes.
// Moments: signquiz-control-menu, signquiz-test-menu, signquiz-instructions,
// signquiz-first-question (keyboard, grid), signquiz-closing, signquiz-no-data, rulequiz-title, rulequiz-closing,
// rulequiz-no-data.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"
#include "tests/rulequiz/quiz_harness.h"
#include "tests/signquiz/harness.h"

namespace {

// The machine's screen as the page's host shows it at the start of a day (the
// blink phase of tick 0; a blinking cell may differ from the page's by a phase).
std::vector<std::uint32_t> scaled(const pc::Machine& m, int width, int height) {
  pc::picture::Source source;
  source.update(m, pc::HostTime{0, 0}, true);
  const pc::picture::DrawPlan plan = pc::picture::plan_draw(source.size(), {width, height});
  const pc::picture::ScaleTaps taps = pc::picture::sharp_taps(plan);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::uint32_t* corner = out.data() + static_cast<std::ptrdiff_t>(plan.dest.y_px) * width + plan.dest.x_px;
  pc::picture::scale_region(source.pixels().data(), source.size().width_px, taps, 0, plan.dest.width_px, 0,
                            plan.dest.height_px, corner, width);
  return out;
}

std::vector<std::uint8_t> build_sign_data() {
  std::ifstream in(std::string(QUIZ_BUILD_DIR) + "/VELOQUIZ.GEN", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: expected_screen <moment> <width> <height> <out.rgba>\n");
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
