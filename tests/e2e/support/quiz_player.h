// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A player for the rules quiz on a headless machine: at every wait for input it
// reads what the program waits at off the screen, keeps that screen, and presses
// the key its policy gives. The tmux tests replay its keys in a real terminal; the
// benchmarks play whole tests with it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"

namespace quizplay {

using Cells = std::array<std::uint8_t, pc::kTextScreenBytes>;

// A key as typed into tmux and as the BIOS reports it.
struct Key {
  std::string tmux;  // send-keys argument
  std::uint16_t word = 0;
};
Key typed(char c);  // 1-5, x, n, N, y, z, space
extern const Key kEscape;

// What the program waits at ("title", "question 3", "wrong 3", "results",
// "closing"), read off its screen; empty during a pause.
std::string state_of(const pc::Machine& m, bool started);

// How the player answers: at each question, the right answer, a wrong one or Escape.
enum class Answer : std::uint8_t { Right, Wrong, Escape };
struct Policy {
  std::function<Answer(int position)> answer = [](int) { return Answer::Wrong; };
  char at_results = 'n';
  char at_closing = 'z';
};

// A screen the program waits at and the key the player gives it there.
struct Stop {
  std::string state;
  Cells screen{};
  Key key;
  bool right_answer = false;
};

// Plays the program from its entry on `host` (set up by the caller: clock, a drive
// mounted on m) and returns the stops.
std::vector<Stop> play(pc::Machine& m, hosts::headless::HeadlessHost& host, const Policy& policy);

// The same from calendar second `epoch_s` with the screen files of `dir`.
std::vector<Stop> replay(std::int64_t epoch_s, const std::filesystem::path& dir, const Policy& policy);

}  // namespace quizplay
