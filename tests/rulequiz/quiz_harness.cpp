// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/rulequiz/quiz_harness.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "rulequiz/driver.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"
#include "tests/support/read_file.h"

namespace quiztest {

namespace fs = std::filesystem;
using hosts::headless::text_row;

Image built_image(const char* name) { return tests::read_file<Image>(fs::path(QUIZ_SCREEN_DIR) / name); }

void ScreenDir::write(const char* name, const Image& bytes) const {
  std::ofstream out(path() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScreenDir::remove(const char* name) const { fs::remove(path() / name); }

QuizRun::QuizRun() {
  dir.write("SCREEN1", built_image("SCREEN1"));
  dir.write("SCREEN2", built_image("SCREEN2"));
  hosts::headless::mount_folder(machine, dir.path());
}

int QuizRun::run() { return pc::run_program(machine, host, rulequiz::program_main); }

void press(pc::Machine& m, std::uint16_t key_word) {
  const auto scan = static_cast<std::uint8_t>(key_word >> 8);
  m.key_event(scan, true, key_word);
  m.key_event(scan, false, 0);
}

std::string cells(const pc::Machine& m, int col, int row, int width) {
  return text_row(m, row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(width));
}

namespace {

const std::string kClosingPrompt = std::string(28, ' ') + "Press any key for DOS";

struct Player {
  Plan plan;
  PlayLog* log = nullptr;
  bool title_pressed = false;
  bool closing_pressed = false;
  int test = 0;
  int last_position = 0;
  int last_acted_test = 0;

  void act(pc::Machine& m) {
    if (m.keyboard.count() > 0) return;  // the program has a key to take already
    if (text_row(m, 24).rfind(kClosingPrompt, 0) == 0) {
      log->closing_seen = true;
      if (closing_pressed) return;
      if (plan.at_closing) plan.at_closing(m);
      press(m, plan.closing_key);
      closing_pressed = true;
      return;
    }
    const std::string heading = cells(m, 33, 2, 17);
    if (heading == "  Test  Results  " && cells(m, 31, 18, 19) == " Try again ?   Y/N ") {
      const int turn = log->prompt_turns;
      if (plan.at_prompt) plan.at_prompt(m, turn);
      if (static_cast<std::size_t>(turn) < plan.prompt_keys.size()) {
        press(m, plan.prompt_keys[static_cast<std::size_t>(turn)]);
        log->prompt_turns = turn + 1;
      }
      return;
    }
    if (cells(m, 58, 21, 17) == "Press any key for") {
      press(m, plan.next_key);
      return;
    }
    if (heading.rfind(" Question No. ", 0) == 0) {
      // During the feedback pauses there is nothing to press.
      if (cells(m, 37, 22, 7) == "CORRECT" || cells(m, 8, 22, 7) == "WRONG..") return;
      const int position = std::stoi(heading.substr(14));
      if (position == last_position && test == last_acted_test) return;  // still waiting: key refused
      if (position <= last_position || test == 0) {
        ++test;
        log->tests_started = test;
      }
      last_position = position;
      last_acted_test = test;
      const int question = rulequiz::state().current_question;
      log->questions.push_back(question);
      if (plan.at_question) plan.at_question(m, test, position, question);
      std::optional<std::uint16_t> k;
      if (plan.answer) k = plan.answer(test, position, question);
      press(m, k ? *k : key::digit(rulequiz::correct_answer(question)));
      return;
    }
    if (!title_pressed) {
      press(m, plan.title_key);
      title_pressed = true;
    }
  }
};

}  // namespace

void Steps::schedule() {
  run_.host.call([this](pc::Machine& m) {
    if (next_ >= steps_.size()) return;
    if (!steps_[next_].first(m)) {
      // Not there yet: look again at the next wait for input.
      if (++looks_ > 100'000) throw std::runtime_error("a step's condition never held");
      schedule();
      return;
    }
    looks_ = 0;
    const Act act = steps_[next_++].second;
    act(m);
    if (next_ < steps_.size()) schedule();
  });
}

Steps& Steps::then(Ready ready, Act act) {
  steps_.emplace_back(std::move(ready), std::move(act));
  return *this;
}

Steps& Steps::press_when(Ready ready, std::uint16_t key_word) {
  return then(std::move(ready), [key_word](pc::Machine& m) { press(m, key_word); });
}

void Steps::start() { schedule(); }

bool always(const pc::Machine&) { return true; }

Steps::Ready at_question(int position) {
  return [position](const pc::Machine& m) {
    return m.keyboard.count() == 0 &&
           cells(m, 33, 2, 17).rfind(" Question No. " + std::to_string(position) + " ", 0) == 0 &&
           cells(m, 6, 21, 70) == std::string(70, ' ') && cells(m, 6, 22, 70) == std::string(70, ' ');
  };
}

bool after_wrong_answer(const pc::Machine& m) {
  return m.keyboard.count() == 0 && cells(m, 58, 21, 17) == "Press any key for";
}

bool at_try_again(const pc::Machine& m) {
  return m.keyboard.count() == 0 && cells(m, 33, 2, 17) == "  Test  Results  " &&
         cells(m, 31, 18, 19) == " Try again ?   Y/N ";
}

bool at_closing_screen(const pc::Machine& m) {
  return m.keyboard.count() == 0 && text_row(m, 24).rfind(std::string(28, ' ') + "Press any key for DOS", 0) == 0;
}

void play(QuizRun& run, Plan plan, PlayLog& log) {
  auto player = std::make_shared<Player>();
  player->plan = std::move(plan);
  player->log = &log;
  // Enough turns for several tests; a run that stalls uses them up and the host
  // reports the script exhausted.
  for (int i = 0; i < 4000; ++i) run.host.call([player](pc::Machine& m) { player->act(m); });
}

Image expected_question_screen(const Image& frame, int question, int position) {
  Image out = frame;
  auto put = [&out](int col, int row, std::string_view text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t at = (static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(col - 1) + i) * 2;
      out[at] = static_cast<std::uint8_t>(text[i]);
      out[at + 1] = attr;
    }
  };
  put(33, 2, " Question No. " + std::to_string(position) + " ", 0x0F);
  const std::string_view q = rulequiz::question_text(question);
  if (q.size() <= 68) {
    put(7, 4, q, 0x4E);
  } else {
    // Two lines: 68 characters on row 4, the 69th (a blank) in column 6 of row 5,
    // the second line from column 7.
    put(7, 4, q.substr(0, 68), 0x4E);
    put(6, 5, q.substr(68, 1), 0x4E);
    put(7, 5, q.substr(69), 0x4E);
  }
  for (int k = 1; k <= 5; ++k) put(12, 4 + 3 * k, rulequiz::answer_text(question, k), 0x1F);
  return out;
}

std::vector<std::string> visible_differences(const pc::Machine& m, const Image& expected) {
  std::vector<std::string> out;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const std::size_t at = (static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(col - 1)) * 2;
      const std::uint8_t ch = m.text.cells[at], attr = m.text.cells[at + 1];
      const std::uint8_t want_ch = expected[at], want_attr = expected[at + 1];
      const bool blank = ch == ' ' || ch == 0 || ch == 0xFF;
      if (ch != want_ch || (attr & 0x70) != (want_attr & 0x70) || (!blank && (attr & 0x0F) != (want_attr & 0x0F)))
        out.push_back(std::to_string(col) + "," + std::to_string(row));
    }
  return out;
}

bool shows_closing_screen(const pc::Machine& m) {
  return text_row(m, 2).rfind("    " + std::string(73, '-'), 0) == 0 &&
         text_row(m, 4).rfind("Well ! how did you score ?", 0) == 0 && text_row(m, 24).rfind(kClosingPrompt, 0) == 0;
}

}  // namespace quiztest
