// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A Wayland compositor of the test's own: Weston with its kiosk shell, which
// shows each window full size on its one output. Weston's headless backend has
// no seat, and SDL 2.26 ends with a segmentation fault in SDL_Init on a
// compositor without one, so Weston runs on a private Xvfb through its X11
// backend instead: its output is an X window there, keys and the pointer reach
// its seat through that X server (xdotool), and its pixels are read back as an
// X window's. Its debug stream of the protocol says what each client asked of
// it, such as a window's app id.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/x_session.h"

namespace e2e {

class WestonSession {
 public:
  // An output of `width` × `height` pixels.
  WestonSession(int width, int height);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // A client's environment as a Wayland session has it: the compositor's
  // socket and runtime folder, and neither DISPLAY nor SDL_VIDEODRIVER.
  std::vector<std::string> client_env() const;
  // The X server Weston's output lives on, for xdotool; the output's X window.
  const XSession& x() const { return x_; }
  const std::string& output_window() const { return output_; }
  // The output's picture, what every client shows on it composed.
  std::optional<Shot> screenshot() const { return x_.screenshot(output_); }
  // The first request a client made since the last call that contains
  // `text`, as the protocol stream says it (`xdg_toplevel@12.set_app_id("x")`),
  // waited for up to `limit`; nothing when none came.
  std::optional<std::string> request(const std::string& text,
                                     std::chrono::milliseconds limit = std::chrono::seconds(60));

 private:
  std::string log() const;  // what Weston logged, for a failure's message

  XSession x_;
  Child weston_;
  Child protocol_;
  std::string protocol_path_;
  std::size_t protocol_read_ = 0;
  std::string runtime_dir_;
  std::string socket_ = "quiz-wayland";
  std::string output_;
  std::string error_;
};

}  // namespace e2e
