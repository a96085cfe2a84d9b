// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/e2e/support/quiz_player.h"

#include <stdexcept>

#include "rulequiz/driver.h"
#include "rulequiz/question_bank.h"
#include "rulequiz/state.h"

namespace quizplay {

Key typed(char c) {
  struct Known {
    char c;
    std::uint16_t word;
  } known[] = {{'x', 0x2D78}, {'n', 0x316E}, {'N', 0x314E}, {'y', 0x1579}, {'z', 0x2C7A}, {' ', 0x3920}};
  if (c >= '1' && c <= '5') return {std::string("-l ") + c, static_cast<std::uint16_t>(((c - '0' + 1) << 8) | c)};
  for (const Known& k : known)
    if (k.c == c) return {c == ' ' ? "Space" : std::string("-l ") + c, k.word};
  throw std::invalid_argument(std::string("no key word for ") + c);
}

const Key kEscape{"Escape", 0x011B};

std::string state_of(const pc::Machine& m, bool started) {
  using hosts::headless::text_row;
  const auto cells = [&m](int col, int row, int width) {
    return text_row(m, row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(width));
  };
  if (text_row(m, 24).rfind(std::string(28, ' ') + "Press any key for DOS", 0) == 0) return "closing";
  const std::string heading = cells(33, 2, 17);
  if (heading == "  Test  Results  " && cells(31, 18, 19) == " Try again ?   Y/N ") return "results";
  if (heading.rfind(" Question No. ", 0) == 0) {
    const std::string position = std::to_string(std::stoi(heading.substr(14)));
    if (cells(58, 21, 17) == "Press any key for") return "wrong " + position;
    if (cells(37, 22, 7) == "CORRECT" || cells(8, 22, 7) == "WRONG..") return "";  // a pause
    return "question " + position;
  }
  return started ? "" : "title";
}

std::vector<Stop> play(pc::Machine& m, hosts::headless::HeadlessHost& host, const Policy& policy) {
  std::vector<Stop> stops;
  std::string last;
  int looks = 0;
  std::function<void(pc::Machine&)> look = [&](pc::Machine& mm) {
    if (++looks > 1'000'000) throw std::runtime_error("the player is stuck");
    host.call(look);  // and again at the next wait for input
    if (mm.keyboard.count() > 0) return;
    const std::string state = state_of(mm, !stops.empty());
    if (state.empty() || state == last) return;
    last = state;
    Stop s;
    s.state = state;
    s.screen = mm.text.cells;
    if (state == "title") {
      s.key = typed('x');
    } else if (state.rfind("question ", 0) == 0) {
      const int correct = rulequiz::correct_answer(rulequiz::state().current_question);
      const Answer a = policy.answer(std::stoi(state.substr(9)));
      s.right_answer = a == Answer::Right;
      s.key = a == Answer::Escape  ? kEscape
              : a == Answer::Right ? typed(static_cast<char>('0' + correct))
                                   : typed(static_cast<char>('0' + correct % 5 + 1));
    } else if (state.rfind("wrong ", 0) == 0) {
      s.key = typed(' ');
    } else if (state == "results") {
      s.key = typed(policy.at_results);
    } else {
      s.key = typed(policy.at_closing);
    }
    stops.push_back(s);
    mm.key_event(static_cast<std::uint8_t>(s.key.word >> 8), true, s.key.word);
    mm.key_event(static_cast<std::uint8_t>(s.key.word >> 8), false, 0);
  };
  host.call(look);
  try {
    pc::run_program(m, host, rulequiz::program_main);
  } catch (const hosts::headless::ScriptExhausted&) {
    // The player's last look outlived the program.
  }
  return stops;
}

std::vector<Stop> replay(std::int64_t epoch_s, const std::filesystem::path& dir, const Policy& policy) {
  pc::Machine m;
  hosts::headless::mount_folder(m, dir);
  hosts::headless::HeadlessHost host;
  host.set_start_time(static_cast<double>(epoch_s % 86'400) + 0.25, epoch_s / 86'400);
  return play(m, host, policy);
}

}  // namespace quizplay
