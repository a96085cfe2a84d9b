// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tmux server of the test's own (its own socket), one window of a fixed size
// running an interactive shell: keys go in with send-keys, the screen comes out
// of capture-pane with its colours.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tmux {

// One cell as tmux holds it. Colours are adapter colour numbers 0..15 (16-colour
// SGR and exact 24-bit values of the 16 text colours both map back), -1 for the
// terminal's default, -2 for any other colour.
struct Cell {
  char32_t glyph = U' ';
  int fg = -1;
  int bg = -1;
  bool blink = false;
};

struct Screen {
  int width = 0, height = 0;
  std::vector<Cell> cells;
  const Cell& at(int col, int row) const {  // 1-based, as the programs count
    return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))];
  }
  // Glyphs of a row from col, `count` of them, as UTF-8.
  std::string text(int row, int col = 1, int count = -1) const;
  bool contains(const std::string& utf8) const;
};

class Session {
 public:
  // Starts the server and the shell (prompt "$ ") in `dir`.
  Session(int width, int height, const std::string& dir);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A tmux command's standard output; empty on failure.
  std::string command(const std::string& args) const;
  // Keys by tmux's names (Enter, Escape, C-c, M-n...).
  void keys(const std::string& names) const;
  // Text typed as it is.
  void type(const std::string& text) const;
  // A line typed at the shell and Enter.
  void shell(const std::string& line) const;
  Screen capture() const;
  std::string format(const std::string& fmt) const;  // display-message -p
  void resize(int width, int height) const;

  // Captures until `ok` holds for the screen (returns true) or `limit` passes. The
  // limits are generous: a loaded machine or an unoptimised build is slow, and a
  // screen that is right shows long before.
  bool wait_for(const std::function<bool(const Screen&)>& ok, Screen* last = nullptr,
                std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  bool wait_for_text(const std::string& utf8, Screen* last = nullptr,
                     std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  bool wait_for_format(const std::string& fmt, const std::string& value,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

  // The process the shell is running in the foreground (0: none).
  int foreground_child() const;

  // The tmux command line every command starts with.
  const std::string& base() const { return base_; }

 private:
  std::string base_;  // "tmux -u -L <socket> -f /dev/null"
};

// A client of the session's server in control mode: one process that carries
// out command after command, so that commands sent in quick succession reach
// the pane as quickly, however slowly a busy machine starts new processes.
class ControlClient {
 public:
  explicit ControlClient(const Session& session);
  ~ControlClient();
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  bool ok() const { return pid_ > 0; }
  // Sends one command and waits until the server has carried it out; false when
  // it failed or no answer came within a minute.
  bool run(const std::string& command);
  // Keys by tmux's names, as Session::keys.
  bool keys(const std::string& names) { return run("send-keys -t t " + names); }

 private:
  // Reads up to the end of the next command's answer: true for %end, false for
  // %error or when the output ends or stalls.
  bool answer();

  int pid_ = -1;
  int to_ = -1;  // its standard input
  int from_ = -1;  // its standard output
  std::string buffer_;
};

// The capture-pane -e -p text of a pane as cells.
Screen parse_capture(const std::string& text, int width, int height);

// "x" quoted for /bin/sh.
std::string shell_quote(const std::string& s);

}  // namespace tmux
