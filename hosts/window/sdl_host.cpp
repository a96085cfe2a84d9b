// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/window/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/picture/held_input.h"
#include "hosts/picture/paint.h"
#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"
#include "hosts/process/printable.h"
#include "hosts/process/process.h"
#include "hosts/process/wall_clock.h"
#include "hosts/window/keyboard.h"
#include "hosts/window/screenshot.h"
#include "hosts/window/x11_mapping.h"
#include "pc/machine.h"
#include "pc/render.h"

namespace hosts::window {

// The picture's geometry and its sharp scaler, shared with the other hosts that
// scale the picture.
using namespace hosts::picture;

namespace {

class WindowHost final : public pc::Host {
 public:
  // `hold_until_exposed`: the window system keeps no contents of its own for the
  // window (X11), so nothing handed over before its first expose is seen.
  // `mapping`: how the window was shown, mapped again while no report of it comes.
  // `program` names its screenshots.
  WindowHost(SDL_Window* window, bool hold_until_exposed, WindowMapping mapping, std::string program)
      : window_(window),
        mapping_(mapping),
        exposed_(!hold_until_exposed),
        title_(SDL_GetWindowTitle(window)),
        program_(std::move(program)) {}
  ~WindowHost() override {
    if (indirect_surface_ != nullptr) SDL_FreeSurface(indirect_surface_);
    if (blank_ != nullptr) SDL_FreeCursor(blank_);
  }
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  pc::HostTime now() override { return clock_.now(); }

  void wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) override {
    // Measured on the monotonic clock: a step of the date during the wait does
    // not stretch it.
    const std::int64_t until_ns =
        hosts::process::monotonic_deadline(deadline_epoch_ns, clock_.now().epoch_ns, hosts::process::monotonic_ns());
    for (;;) {
      // An ending signal ends the program from here: the wait wakes at every
      // tick boundary, and a signal cuts SDL's own wait short.
      hosts::process::EndingSignals::throw_if_signalled();
      mapping_.again_if_unreported(hosts::process::monotonic_ns());
      restore_title_when_due();
      refresh_blink(m);
      // Blinking turns on tick boundaries, which are the deadlines the machine gives.
      const std::int64_t remaining_ns = until_ns - hosts::process::monotonic_ns();
      if (remaining_ns <= 0) return;
      // Rounded up: waking early would only mean another round.
      const std::int64_t timeout_ms = std::clamp<std::int64_t>((remaining_ns + 999'999) / 1'000'000, 1, 60'000);
      SDL_Event e{};
      if (SDL_WaitEventTimeout(&e, static_cast<int>(timeout_ms)) == 0) continue;
      // One press, release or click per return, so that a program polling port 60h
      // or the buttons sees each of them; motion in between is merged.
      Delivered got = handle(m, e);
      while (got != Delivered::Discrete && SDL_PollEvent(&e) != 0) got = std::max(got, handle(m, e));
      if (window_changed_) paint(m, true);
      if (contents_lost_) hand_over_again(m);
      if (input_wanted && got != Delivered::Nothing) return;
    }
  }

  void present(const pc::Machine& m) override {
    if (closed_) return;
    paint(m, false);
  }

 private:
  enum class Delivered : std::uint8_t { Nothing, Motion, Discrete };

  // Ctrl+F12; the title says what came of it for a few seconds.
  void save_screenshot() {
    const std::string said =
        window::save_screenshot(source_, taps_, {plan_.dest.width_px, plan_.dest.height_px}, program_);
    SDL_SetWindowTitle(window_, (title_ + ": " + said).c_str());
    title_until_ns_ = hosts::process::monotonic_ns() + kTitleMessageNs;
  }

  void restore_title_when_due() {
    if (title_until_ns_ == 0 || hosts::process::monotonic_ns() < title_until_ns_) return;
    title_until_ns_ = 0;
    SDL_SetWindowTitle(window_, title_.c_str());
  }

  // Blinking turns on tick boundaries: a turn that shows is painted.
  void refresh_blink(const pc::Machine& m) {
    if (source_.blink_turned(now())) paint(m, false);
  }

  // The window is shown or uncovered: what the framebuffer holds is handed over
  // again, whole, with whatever changed since brought up to date first. It is
  // scaled afresh only when the framebuffer itself is new.
  void hand_over_again(const pc::Machine& m) {
    contents_lost_ = false;
    exposed_ = true;
    paint(m, false, true);
  }

  // Shows the machine's screen: the parts of the source that changed are scaled
  // straight into the window's framebuffer and only those parts handed over (or,
  // with `whole`, all of it). A new window size or mode redraws everything,
  // letterbox bars too.
  void paint(const pc::Machine& m, bool window_changed, bool whole = false) {
    window_changed_ = false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
    // The picture is laid out for the window as the server has it: SDL's
    // framebuffer may be larger than what the window manager (or none) granted.
    // Asked again only when the window or its framebuffer changes: where the two
    // differ for good (no window manager granted the size), not at every paint.
    const Size framebuffer{surface->w, surface->h};
    if (window_changed || surface != surface_ || framebuffer != learnt_for_) {
      learn_real_size();
      learnt_for_ = framebuffer;
    }
    // Where the server does not say (not X11), the framebuffer is the window, in
    // pixels, as SDL's window size is not on a high-density screen.
    const Size drawable =
        real_size_.width_px > 0 && real_size_.height_px > 0
            ? Size{std::min(surface->w, real_size_.width_px), std::min(surface->h, real_size_.height_px)}
            : framebuffer;
    const Size was_source = source_.size();
    // SDL makes a window's framebuffer anew after a resize, and a new one may
    // come at the old one's address and size, holding whatever its memory held
    // (where the system has no framebuffer of its own, as under Wayland, the
    // old picture at its old place). Ours is marked once painted whole: a
    // surface without the mark is painted whole, bars and all.
    const bool fresh_surface = surface != surface_ || surface->userdata != &surface_ || drawable != drawable_;
    source_.update(m, now(), window_changed || fresh_surface);
    const bool full = window_changed || fresh_surface || source_.size() != was_source;
    if (full) relayout(surface, drawable);

    // Into the framebuffer itself when it holds 0xRRGGBB words; otherwise through
    // a picture-sized image of our own, blitted into it.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888;
    std::uint32_t* pixels = nullptr;
    int stride_px = 0;
    if (direct) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      pixels = static_cast<std::uint32_t*>(surface->pixels);
      stride_px = surface->pitch / 4;
    } else {
      if (indirect_surface_ == nullptr) return;
      pixels = indirect_.data();
      stride_px = drawable_.width_px;
    }
    if (full) {
      paint_bars(pixels, stride_px);
      surface->userdata = &surface_;
    }
    std::uint32_t* picture = pixels + static_cast<std::ptrdiff_t>(plan_.dest.y_px) * stride_px + plan_.dest.x_px;

    rects_.clear();
    changed_.clear();
    paint_picture(source_, source_.pixels().data(), taps_, full, picture, stride_px, changed_);
    if (full) {
      rects_.push_back(SDL_Rect{0, 0, drawable_.width_px, drawable_.height_px});
    } else {
      for (const Rect& r : changed_)
        rects_.push_back(SDL_Rect{plan_.dest.x_px + r.x_px, plan_.dest.y_px + r.y_px, r.width_px, r.height_px});
    }
    if (direct) {
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      for (SDL_Rect r : rects_) {
        SDL_Rect to = r;
        SDL_BlitSurface(indirect_surface_, &r, surface, &to);
      }
    }
    if (!exposed_ || (rects_.empty() && !whole)) return;  // the first expose hands it all over
    if (whole)
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    update_pointer(m);
  }

  // The letterbox bars black: all of the window but the picture, which the
  // scaler covers whole.
  void paint_bars(std::uint32_t* pixels, int stride_px) const {
    const Rect& d = plan_.dest;
    for (int y = 0; y < drawable_.height_px; ++y) {
      std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride_px;
      if (y < d.y_px || y >= d.y_px + d.height_px) {
        std::fill_n(row, drawable_.width_px, 0u);
        continue;
      }
      std::fill_n(row, d.x_px, 0u);
      std::fill_n(row + d.x_px + d.width_px, drawable_.width_px - d.x_px - d.width_px, 0u);
    }
  }

  void relayout(SDL_Surface* surface, Size drawable) {
    surface_ = surface;
    drawable_ = drawable;
    plan_ = plan_draw(source_.size(), drawable_);
    taps_ = sharp_taps(plan_);
    if (indirect_surface_ != nullptr) SDL_FreeSurface(indirect_surface_);
    indirect_surface_ = nullptr;
    std::vector<std::uint32_t>().swap(indirect_);
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) return;
    indirect_.assign(static_cast<std::size_t>(drawable_.width_px) * static_cast<std::size_t>(drawable_.height_px), 0u);
    // XRGB8888: the 0xRRGGBB words of render.h as they are; the bars stay black.
    indirect_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(indirect_.data(), drawable_.width_px, drawable_.height_px,
                                                           32, drawable_.width_px * 4, SDL_PIXELFORMAT_RGB888);
    if (indirect_surface_ != nullptr) SDL_SetSurfaceBlendMode(indirect_surface_, SDL_BLENDMODE_NONE);
  }

  // The window's size as the X server has it; none where it does not say.
  void learn_real_size() {
    Size real{};
    if (!x11_window_size(window_, &real.width_px, &real.height_px)) real = {};
    real_size_ = real;
  }

  // Window coordinates of the system pointer to the 640 × 350 screen.
  Point to_screen(int x, int y) const { return window_to_screen({x, y}, window_size(), drawable_); }

  // The window's size the pointer's coordinates are in: the server's, once
  // learnt.
  Size window_size() const {
    if (real_size_.width_px > 0 && real_size_.height_px > 0) return real_size_;
    Size win{};
    SDL_GetWindowSize(window_, &win.width_px, &win.height_px);
    return win;
  }

  // The programs draw their own pointer in graphics mode: the system's is hidden
  // while it is over the picture there, shown over the bars and in text mode.
  void update_pointer(const pc::Machine& m) {
    bool over_picture = false;
    if (m.mode == pc::VideoMode::Ega640x350 && SDL_GetMouseFocus() == window_) {
      int x = 0;
      int y = 0;
      SDL_GetMouseState(&x, &y);
      over_picture = is_over_picture(x, y);
    }
    show_system_pointer(!over_picture);
  }

  bool is_over_picture(int x, int y) const { return over_picture({x, y}, window_size(), drawable_); }

  // Hidden as a pointer with no pixels, made once, in place of SDL's hiding:
  // that makes its empty X11 cursor from a bitmap, which the cursor library
  // then looks up among the cursor themes; a cursor made from pixels is not
  // looked up. Hidden either way, the window shows no system pointer.
  void show_system_pointer(bool show) {
    if (show == pointer_shown_) return;
    pointer_shown_ = show;
    if (!show && blank_ == nullptr) {
      static constexpr std::array<Uint8, 8> kNone{};
      system_cursor_ = SDL_GetCursor();
      blank_ = SDL_CreateCursor(kNone.data(), kNone.data(), 8, 8, 0, 0);
    }
    if (blank_ == nullptr || system_cursor_ == nullptr) {
      SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
      return;
    }
    SDL_SetCursor(show ? system_cursor_ : blank_);
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window_changed_ = true;
  }

  [[noreturn]] void close() {
    closed_ = true;
    throw pc::ProgramExit{0};
  }

  Delivered release_everything(pc::Machine& m) {
    swallowed_.fill(false);
    return held_.release_all(m) ? Delivered::Discrete : Delivered::Nothing;
  }

  Delivered handle_key(pc::Machine& m, const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return Delivered::Nothing;
    const auto i = static_cast<std::size_t>(sc);
    const Uint16 mod = k.keysym.mod;
    if (k.type == SDL_KEYDOWN) {
      if (is_fullscreen_toggle(sc, (mod & KMOD_ALT) != 0)) {
        swallowed_[i] = true;
        if (k.repeat == 0) toggle_fullscreen();
        return Delivered::Nothing;
      }
      if (is_screenshot_key(sc, (mod & KMOD_CTRL) != 0)) {
        swallowed_[i] = true;
        if (k.repeat == 0) save_screenshot();
        return Delivered::Nothing;
      }
      // A repeat keeps the code of the first press, whatever the layout did since.
      const pc::Set1Key key = held_.key_for(sc, set1_key(sc, k.keysym.sym));
      return held_.press(m, sc, key, pc::bios_key_word(key, shift_state(mod))) ? Delivered::Discrete
                                                                               : Delivered::Nothing;
    }
    if (swallowed_[i]) {
      swallowed_[i] = false;
      return Delivered::Nothing;
    }
    return held_.release(m, sc, set1_key(sc, k.keysym.sym)) ? Delivered::Discrete : Delivered::Nothing;
  }

  Delivered handle(pc::Machine& m, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: close();
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: close();
          case SDL_WINDOWEVENT_FOCUS_LOST: return release_everything(m);
          case SDL_WINDOWEVENT_LEAVE: show_system_pointer(true); return Delivered::Nothing;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED: window_changed_ = true; return Delivered::Nothing;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            mapping_.reported();
            contents_lost_ = true;
            return Delivered::Nothing;
          default: return Delivered::Nothing;
        }
      case SDL_KEYDOWN:
      case SDL_KEYUP: return handle_key(m, e.key);
      case SDL_MOUSEMOTION: {
        show_system_pointer(!(m.mode == pc::VideoMode::Ega640x350 && is_over_picture(e.motion.x, e.motion.y)));
        const Point p = to_screen(e.motion.x, e.motion.y);
        return m.mouse_move_to(p.x, p.y) ? Delivered::Motion : Delivered::Nothing;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = 0;
        if (e.button.button == SDL_BUTTON_LEFT) bit = 1;
        if (e.button.button == SDL_BUTTON_RIGHT) bit = 2;
        if (e.button.button == SDL_BUTTON_MIDDLE) bit = 4;
        if (bit == 0) return Delivered::Nothing;
        const Point p = to_screen(e.button.x, e.button.y);
        m.mouse_move_to(p.x, p.y);
        held_.buttons(m, e.type == SDL_MOUSEBUTTONDOWN ? (held_.buttons() | bit) : (held_.buttons() & ~bit));
        return Delivered::Discrete;
      }
      default: return Delivered::Nothing;
    }
  }

  SDL_Window* window_ = nullptr;
  hosts::process::WallClock clock_;
  WindowMapping mapping_;

  // The machine's screen as 0xRRGGBB pixels, kept up to date band by band.
  Source source_;
  // The window's framebuffer as last laid out, and the image used in its place
  // when its pixels are not 0xRRGGBB words.
  SDL_Surface* surface_ = nullptr;
  Size drawable_{};
  DrawPlan plan_{};
  Size real_size_{};  // the window's size as last learnt from the server
  Size learnt_for_{};  // the framebuffer's size when it was learnt
  ScaleTaps taps_{};
  std::vector<std::uint32_t> indirect_;
  SDL_Surface* indirect_surface_ = nullptr;
  std::vector<SDL_Rect> rects_;
  std::vector<Rect> changed_;  // of the picture, as the scaler hands them
  bool window_changed_ = false;
  bool contents_lost_ = false;  // shown or uncovered: hand the framebuffer over again
  bool exposed_ = true;

  HeldInput<SDL_Scancode> held_;
  std::array<bool, SDL_NUM_SCANCODES> swallowed_{};  // host keys whose release is ours too
  bool pointer_shown_ = true;
  SDL_Cursor* blank_ = nullptr;  // the pointer hidden: made at its first hiding
  SDL_Cursor* system_cursor_ = nullptr;  // the pointer shown
  bool closed_ = false;
  static constexpr std::int64_t kTitleMessageNs = 4'000'000'000;
  std::string title_;  // the window's own title
  std::string program_;  // names the screenshots
  std::int64_t title_until_ns_ = 0;  // when a message in the title goes; 0: none shown
};

Size desktop_size() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) return {usable.w, usable.h};
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h};
  return {};
}

// The environment's value, shown on one line: control characters as '?', a
// long one cut.
std::string shown(const char* value) { return hosts::process::printable(value); }

// What the environment named as the display, for the message that says none
// could be reached.
std::string display_named() {
  const bool has_x = hosts::process::set_in_environment("DISPLAY");
  const bool has_wayland = hosts::process::set_in_environment("WAYLAND_DISPLAY");
  if (!has_x && !has_wayland) return "DISPLAY is not set";
  std::string named;
  if (has_x) named = "DISPLAY=" + shown(std::getenv("DISPLAY"));
  if (has_wayland)
    named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + shown(std::getenv("WAYLAND_DISPLAY"));
  return named + (has_x && has_wayland ? ": neither can be reached" : ": cannot be reached");
}

// Unless the user chose SDL's video drivers, only those for the displays the
// environment names are tried, in SDL's own order: SDL would try the others too
// (a Wayland connection to its default name, whose failure the Wayland library
// reports on standard error of its own accord) before falling back to one that
// shows nothing. False when the environment names no display at all.
bool choose_drivers_for_named_displays() {
  if (hosts::process::set_in_environment("SDL_VIDEODRIVER")) return true;
  const bool x = hosts::process::set_in_environment("DISPLAY");
  const bool wayland = hosts::process::set_in_environment("WAYLAND_DISPLAY");
  if (!x && !wayland) return false;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* d = SDL_GetVideoDriver(i);
    if (d == nullptr) continue;
    if ((x && std::strcmp(d, "x11") == 0) || (wayland && std::strcmp(d, "wayland") == 0))
      drivers += (drivers.empty() ? "" : ",") + std::string(d);
  }
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return true;
}

// Whether SDL tries its X11 driver first: the drivers chosen above, or the
// user's, name it first; with none chosen, SDL's own order has it first where
// the environment names an X display.
bool x11_tried_first() {
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (chosen == nullptr) return hosts::process::set_in_environment("DISPLAY");
  return SDL_strncasecmp(chosen, "x11", 3) == 0;
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when no display
// answers; a quiz in a window nobody can see would wait for ever. With the
// drivers chosen above that happens only where SDL has neither x11 nor wayland;
// a driver the user names in SDL_VIDEODRIVER is theirs, since SDL then tries no
// other.
bool shows_nothing_unasked(const char* driver) {
  if (driver == nullptr || hosts::process::set_in_environment("SDL_VIDEODRIVER")) return false;
  return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

int run_window(const char* title, int (*entry)(), const hosts::process::StartOptions& options) {
  let_late_window_messages_pass();
  if (!choose_drivers_for_named_displays()) {
    std::fprintf(stderr, "%s: no display: cannot open a window (%s)\n", title, display_named().c_str());
    return 1;
  }
  // The quizzes take keys, never text, but SDL opens X's input method as its
  // keyboard starts, and Xlib's own method then reads and parses the locale's
  // whole table of compose sequences: two thirds of all a start does. That one
  // opening is given an empty table, unless the user names one; keys and their
  // layouts come from XKB as before. Only where X is tried first: under Wayland
  // xkbcommon reads the table as the keyboard's keymap comes, which may be
  // while SDL starts, and takes /dev/null for a broken table, saying so on
  // standard error.
  int started = 0;
  {
    std::optional<hosts::process::DefaultForAWhile> no_compose_table;
    if (x11_tried_first()) no_compose_table.emplace("XCOMPOSEFILE", "/dev/null");
    started = SDL_Init(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    std::fprintf(stderr, "%s: no display: cannot open a window (%s; %s)\n", title, display_named().c_str(),
                 SDL_GetError());
    return 1;
  }
  if (shows_nothing_unasked(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "%s: no display: cannot open a window (%s)\n", title, display_named().c_str());
    SDL_Quit();
    return 1;
  }
  // The picture is scaled here and handed over in changed rectangles. X11's own
  // window framebuffer takes them as they are, where a 3D renderer behind it would
  // redraw and present the whole window for each. (Where the system has no window
  // framebuffer of its own, as under Wayland, SDL's renderer-backed one is all there is.)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Size size = initial_window_size(desktop_size());
  SDL_Window* window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width_px, size.height_px,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                           (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) {
    std::fprintf(stderr, "%s: no display: cannot open a window (%s)\n", title, SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const WindowMapping mapping(window, hosts::process::monotonic_ns());
  SDL_SetWindowMinimumSize(window, 160, 120);
  SDL_StopTextInput();

  // The window goes, and the display is handed back, however the program ends.
  struct Closer {
    SDL_Window* window;
    ~Closer() {
      SDL_DestroyWindow(window);
      SDL_Quit();
    }
  } closer{window};
  // The machine is large (the PC's memory and screens): on the heap, so that a
  // small stack (ulimit -s 64) has room for the program, as in the terminal.
  const auto machine = std::make_unique<pc::Machine>();
  pc::Machine& m = *machine;
  if (options.drive != nullptr) m.mount(*options.drive);
  WindowHost host(window, driver != nullptr && std::strcmp(driver, "x11") == 0, mapping, options.program);
  return pc::run_program(m, host, entry);
}

}  // namespace

int run_in_window(const char* title, int (*entry)(), const hosts::process::StartOptions& options) {
  hosts::process::prepare_standard_descriptors();
  // SDL's own handlers would turn SIGINT and SIGTERM into a quit event, which is
  // how closing the window ends the program, with status 0. Ours end it as the
  // signal does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window's class (X11's WM_CLASS) and app id (Wayland) are the ID of the
  // desktop entry that starts it, so that a desktop matches the window with its
  // launcher and icon. This SDL reads them from these variables when the video
  // starts; a value the user set stays theirs.
  if (!options.app_id.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.app_id.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.app_id.c_str(), 0);
  }
  // Where an X display offers one, SDL takes a DirectColor visual (for gamma
  // ramps, which the quizzes never set) and fills its colormap with a ramp that
  // is a step off where a channel has fewer bits than the map has entries: on a
  // 16-bit display black shows as 080008 and grey AAAAAA as B2AAB2. The
  // screen's TrueColor visual shows each pixel as it is; a value the user set
  // stays theirs.
  SDL_setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
  hosts::process::EndingSignals ending;
  const int status = run_window(title, entry, options);
  // Window closed and display handed back: now end as the signal would have.
  return ending.end(status);
}

}  // namespace hosts::window
