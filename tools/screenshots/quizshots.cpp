// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// quizshots <data folder> <out folder>
// The pictures a software centre shows of the quizzes, taken from the programs
// themselves: each runs on the headless host from a script of input, and at the
// moments named its screen goes through the window's sharp scaler into a 4:3
// picture, written as <out>/<program>-<moment>.png:
//   signquiz-menu, signquiz-question, signquiz-score
//   rulequiz-title, rulequiz-question, rulequiz-score
// The headless host's clock starts at the same virtual moment on every run, so
// the questions asked, and the pictures, are the same on every build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"
#include "pc/bios_keyboard.h"
#include "pc/machine.h"
#include "rulequiz/driver.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"
#include "signquiz/driver/driver.h"
#include "signquiz/state.h"

namespace {

namespace fs = std::filesystem;
using hosts::headless::HeadlessHost;
using hosts::headless::Rgb;

constexpr int kWidth = 1024, kHeight = 768;

std::uint16_t key_word(std::uint8_t scan_code, bool grey = false) {
  return pc::bios_key_word(pc::Set1Key{scan_code, grey}, {});
}

// The machine's screen as a window of kWidth × kHeight shows it.
Rgb scaled(const pc::Machine& m) {
  hosts::picture::Source source;
  source.update(m, pc::HostTime{0, 0}, true);
  const hosts::picture::DrawPlan plan = hosts::picture::plan_draw(source.size(), {kWidth, kHeight});
  const hosts::picture::ScaleTaps taps = hosts::picture::sharp_taps(plan);
  Rgb out;
  out.width = kWidth;
  out.height = kHeight;
  out.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  std::uint32_t* corner = out.pixels.data() + static_cast<std::ptrdiff_t>(plan.dest.y_px) * kWidth + plan.dest.x_px;
  hosts::picture::scale_region(source.pixels().data(), source.size().width_px, taps, 0, plan.dest.width_px, 0,
                               plan.dest.height_px, corner, kWidth);
  return out;
}

struct Shots {
  fs::path folder;
  std::map<std::string, bool> taken;
  void take(const pc::Machine& m, const std::string& name) {
    taken[name] = hosts::headless::write_png(folder / (name + ".png"), scaled(m));
  }
};

// Text of `width` cells from (col, row), 1-based.
std::string cells(const pc::Machine& m, int col, int row, int width) {
  return hosts::headless::text_row(m, row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(width));
}

// The sign quiz by the mouse, the grid test: the control menu; the first
// question with the pointer come to rest beside the sign asked, its tip on the
// sign's frame; 20 answers, all right but three, each a click inside the sign
// chosen; the score box; Escape and a key end it.
void sign_quiz(const fs::path& data, Shots& shots) {
  pc::Machine m;
  hosts::headless::mount_folder(m, data);
  HeadlessHost host;
  const std::uint16_t f1 = key_word(pc::scan::kF1), space = key_word(pc::scan::kSpace),
                      escape = key_word(pc::scan::kEscape);
  host.call([&](pc::Machine& at) { shots.take(at, "signquiz-menu"); });
  // Mouse control, then the grid; a click closes the instructions.
  host.key(f1).key(f1).click();
  // The grid's cells are 63 pixels apart from x = 6 and 44 apart from y = 1, ten
  // to a row; (26, 21) from a cell's corner is inside its sign, (42, 30) on the
  // lower right of its frame. The right answer is the sign asked.
  std::function<void(int)> answer = [&](int question) {
    host.call([&, question](pc::Machine&) {
      if (question == 20) {
        shots.take(m, "signquiz-score");
        host.key(escape).key(space);
        return;
      }
      const signquiz::ProgramState& s = signquiz::state();
      const int target = (s.current_sign + (question % 7 == 3 ? 1 : 0)) % 70;
      const int x = 6 + 63 * (target % 10), y = 1 + 44 * (target / 10);
      if (question == 0) {
        host.mouse_to(x + 42, y + 30);
        host.call([&](pc::Machine& at) { shots.take(at, "signquiz-question"); });
      }
      host.mouse_to(x + 26, y + 21).click();
      answer(question + 1);
    });
  };
  answer(0);
  pc::run_program(m, host, signquiz::program_main);
}

// The rules quiz: its title; the first question; 20 answers, all right but
// three; the score and its prompt; N and a key end it.
void rules_quiz(const fs::path& data, Shots& shots) {
  pc::Machine m;
  hosts::headless::mount_folder(m, data);
  HeadlessHost host;
  const std::uint16_t space = key_word(pc::scan::kSpace), lower_n = key_word(pc::scan::kN),
                      enter = key_word(pc::scan::kEnter);
  auto press = [](pc::Machine& at, std::uint16_t word) {
    const auto scan = static_cast<std::uint8_t>(word >> 8);
    at.key_event(scan, true, word);
    at.key_event(scan, false, 0);
  };
  host.call([&](pc::Machine& at) {
    shots.take(at, "rulequiz-title");
    press(at, space);
  });
  int answered = 0;
  bool ended = false;
  // At every wait for input, the key for what the screen shows, or none while a
  // pause runs.
  std::function<void(pc::Machine&)> act = [&](pc::Machine& at) {
    if (ended || at.keyboard.count() > 0) return;
    const std::string heading = cells(at, 33, 2, 17);
    if (heading == "  Test  Results  " && cells(at, 31, 18, 19) == " Try again ?   Y/N ") {
      shots.take(at, "rulequiz-score");
      press(at, lower_n);
      return;
    }
    if (hosts::headless::text_row(at, 24).find("Press any key for DOS") != std::string::npos) {
      press(at, enter);
      ended = true;
      return;
    }
    if (cells(at, 58, 21, 17) == "Press any key for") {
      press(at, space);
      return;
    }
    if (heading.rfind(" Question No. ", 0) != 0) return;
    if (cells(at, 37, 22, 7) == "CORRECT" || cells(at, 8, 22, 7) == "WRONG..") return;
    if (std::stoi(heading.substr(14)) != answered + 1) return;
    if (answered == 0) shots.take(at, "rulequiz-question");
    const int right = rulequiz::correct_answer(rulequiz::state().current_question);
    press(at, key_word(static_cast<std::uint8_t>(pc::scan::kDigit1 + (answered % 7 == 3 ? right % 5 : right - 1))));
    ++answered;
  };
  for (int i = 0; i < 4000; ++i) host.call([&](pc::Machine& at) { act(at); });
  pc::run_program(m, host, rulequiz::program_main);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quizshots <data folder> <out folder>\n");
    return 2;
  }
  Shots shots{argv[2], {}};
  std::error_code ec;
  fs::create_directories(shots.folder, ec);
  try {
    sign_quiz(argv[1], shots);
    rules_quiz(argv[1], shots);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quizshots: %s\n", e.what());
    return 1;
  }
  int status = 0;
  for (const char* name : {"signquiz-menu", "signquiz-question", "signquiz-score", "rulequiz-title",
                           "rulequiz-question", "rulequiz-score"}) {
    if (!shots.taken[name]) {
      std::fprintf(stderr, "quizshots: no picture of %s\n", name);
      status = 1;
    }
  }
  return status;
}
