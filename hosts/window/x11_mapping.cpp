// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/window/x11_mapping.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace hosts::window {

namespace {

// A function of the Xlib that SDL has loaded, or null where none is (nothing
// here links Xlib itself).
template <typename Fn>
Fn loaded_xlib_function(const char* name) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return nullptr;
  void* found = dlsym(xlib, name);
  dlclose(xlib);  // SDL keeps its own reference
  Fn fn = nullptr;
  if (found != nullptr) std::memcpy(&fn, &found, sizeof fn);
  return fn;
}

// Maps the window and flushes the request, without waiting for the report.
// False where this is not X11.
bool map_without_waiting(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  const auto map_raised = loaded_xlib_function<int (*)(Display*, Window)>("XMapRaised");
  const auto flush = loaded_xlib_function<int (*)(Display*)>("XFlush");
  if (map_raised == nullptr || flush == nullptr) return false;
  map_raised(info.info.x11.display, info.info.x11.window);
  flush(info.info.x11.display);
  return true;
}

using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
XErrorHandlerFn g_previous_x_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* e) {
  // The wake-up message to a window already destroyed has nowhere to go and
  // nothing is lost with it.
  if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
  return g_previous_x_error_handler != nullptr ? g_previous_x_error_handler(display, e) : 0;
}

}  // namespace

bool x11_window_size(SDL_Window* window, int* width, int* height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  const auto get_attributes =
      loaded_xlib_function<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
  if (get_attributes == nullptr) return false;
  XWindowAttributes a{};
  if (get_attributes(info.info.x11.display, info.info.x11.window, &a) == 0 || a.width <= 0 || a.height <= 0)
    return false;
  *width = a.width;
  *height = a.height;
  return true;
}

void let_late_window_messages_pass() {
  const auto set_handler = loaded_xlib_function<XErrorHandlerFn (*)(XErrorHandlerFn)>("XSetErrorHandler");
  if (set_handler == nullptr) return;
  const XErrorHandlerFn before = set_handler(on_x_error);
  if (before != on_x_error) g_previous_x_error_handler = before;
}

WindowMapping::WindowMapping(SDL_Window* window, std::int64_t now_ns)
    : window_(window),
      mapped_here_(map_without_waiting(window)),
      awaiting_report_(mapped_here_),
      mapped_at_ns_(now_ns) {
  if (!mapped_here_) SDL_ShowWindow(window);
}

void WindowMapping::again_if_unreported(std::int64_t now_ns) {
  if (!awaiting_report_) return;
  constexpr std::int64_t kMapAgainNs = 1'000'000'000;
  if (now_ns - mapped_at_ns_ < kMapAgainNs) return;
  mapped_at_ns_ = now_ns;
  if (++maps_ >= 5) awaiting_report_ = false;
  map_without_waiting(window_);
}

}  // namespace hosts::window
