// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/e2e/support/shell_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tmux {

namespace fs = std::filesystem;

void expect_shell_back(const Session& t, const std::string& status) {
  EXPECT_TRUE(t.wait_for_format("#{alternate_on}", "0")) << "still on the alternate screen";
  EXPECT_EQ(t.format("#{cursor_flag}"), "1") << "the cursor stays hidden";
  // The shell is reading again (a sanitizer's checks at exit can take a while):
  // only then does Ctrl+U clear whatever was typed at it.
  EXPECT_TRUE(t.wait_for_format("#{pane_current_command}", "bash")) << t.format("#{pane_current_command}");
  t.keys("C-u");
  t.shell("echo status=$? ok-$((6*7))");
  Screen last;
  EXPECT_TRUE(t.wait_for_text("status=" + status + " ok-42", &last)) << last.text(1) << "\n" << last.text(2);
}

std::string stty_modes(const Session& t, const fs::path& file) {
  fs::remove(file);
  t.shell("stty -g > " + shell_quote(file.string()));
  for (int i = 0; i < 1000 && !(fs::exists(file) && fs::file_size(file) > 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(file);
  std::string modes;
  std::getline(in, modes);
  return modes;
}

}  // namespace tmux
