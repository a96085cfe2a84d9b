// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window under X11, where SDL's own ways would wait without bound or end the
// program: the window is mapped without waiting for the server's word, and
// mapped again while no word comes; a late message to a window already gone is
// let pass. Xlib is reached through the copy SDL has loaded (nothing here links
// it), and only x11_mapping.cpp knows it.
#pragma once

#include <SDL_video.h>

#include <cstdint>

namespace hosts::window {

// SDL wakes its own wait by sending the window a message through a second X
// connection; one that reaches the server after the window is gone is answered
// with BadWindow, which Xlib's default handler would turn into status 1 as SDL
// shuts down. That one error is let pass, every other goes on to the handler
// that was there before. Called before SDL starts (SDL puts back the handler it
// found when it shuts its connections down); nothing is done without X11.
void let_late_window_messages_pass();

// The window's size as the X server has it, into `width` and `height`; false
// where this is not X11. SDL takes a window put in full screen to be the
// display's size at once, but with no window manager to grant it the window
// keeps its own size, and a picture laid out for SDL's would be cut off.
bool x11_window_size(SDL_Window* window, int* width, int* height);

// How the window is shown. Under X11, SDL's own show waits, with no bound, for the
// server to report the window mapped; a window manager that never maps it (seen
// with one starting up as the window came) would leave the program there for
// ever, deaf to signals and to closing. The window is mapped here instead and the
// program goes on: the report comes as an event like any other, and tells SDL the
// window is shown. Elsewhere SDL's own show is used.
class WindowMapping {
 public:
  // Shows `window`; `now_ns` is the time on any clock of the caller's that runs
  // forward, the one later calls give.
  WindowMapping(SDL_Window* window, std::int64_t now_ns);

  // The window was mapped here, under X11.
  bool mapped_here() const { return mapped_here_; }
  // The window system reported the window shown or exposed: no more mapping.
  void reported() { awaiting_report_ = false; }
  // A window manager busy starting may lose the first request: while no report
  // has come the window is mapped again, once a second, five times in all.
  void again_if_unreported(std::int64_t now_ns);

 private:
  SDL_Window* window_ = nullptr;
  bool mapped_here_ = false;
  bool awaiting_report_ = false;  // mapped here, and no word yet that it is
  std::int64_t mapped_at_ns_ = 0;
  int maps_ = 1;
};

}  // namespace hosts::window
