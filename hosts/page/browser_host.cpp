// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/page/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/page/keys.h"
#include "hosts/picture/held_input.h"
#include "hosts/picture/paint.h"
#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"
#include "pc/machine.h"
#include "pc/screen_text.h"

// The page's side. Events are queued in JavaScript as they come and taken one by
// one by the host; a wait is a promise that the next event or the deadline
// settles, whichever comes first.

// clang-format off
EM_JS(void, page_install, (), {
  const canvas = document.getElementById('screen');
  const quiz = Module.quiz = {events: [], wake: null, canvas: canvas, held: new Set()};
  const push = (e) => {
    // For the page's figures: when an input came, to time the frame that shows it.
    if (quiz.measure) quiz.inputAt = performance.now();
    quiz.events.push(e);
    if (quiz.wake) { const w = quiz.wake; quiz.wake = null; w(); }
  };
  const mods = (ev) => (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0) |
      (ev.getModifierState && ev.getModifierState('CapsLock') ? 8 : 0) |
      (ev.getModifierState && ev.getModifierState('NumLock') ? 16 : 0);
  // Keys the quizzes use, or the page's own (full screen): the browser's action
  // for them (scrolling, help) is not taken. Any other key keeps its shortcut.
  const ours = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Enter', 'NumpadEnter',
                        'F1', 'F2', 'F11', 'Escape']);
  const fullscreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
  };
  // A key typed into one of the page's own controls (a button, a link) is
  // theirs, not the quiz's; Tab is the browser's, and moves the focus on as on
  // any page (the programs give it no meaning). So is any key with Alt (the
  // programs use none; Alt with an arrow is Back or Forward), and F1 when the
  // picture does not have the focus (the browser's help).
  const theirs = (ev) => ev.code === 'Tab' || ev.altKey || (ev.code === 'F1' && ev.target !== canvas) ||
      (ev.target !== canvas && ev.target.closest && ev.target.closest('button, a, input, select'));
  window.addEventListener('keydown', (ev) => {
    const toggle = ev.code === 'F11' || (ev.altKey && (ev.code === 'Enter' || ev.code === 'NumpadEnter'));
    if (toggle) { ev.preventDefault(); if (!ev.repeat) fullscreen(); return; }
    if (theirs(ev)) return;
    if (ours.has(ev.code) && !ev.ctrlKey && !ev.metaKey) ev.preventDefault();
    if (ev.metaKey) return;
    quiz.held.add(ev.code);
    push({type: 1, code: ev.code, key: ev.key, mods: mods(ev)});
  });
  window.addEventListener('keyup', (ev) => {
    if (!quiz.held.has(ev.code)) return;
    quiz.held.delete(ev.code);
    push({type: 2, code: ev.code, key: ev.key, mods: mods(ev)});
  });
  // Focus gone, or the page hidden: every key and button is let go.
  window.addEventListener('blur', () => { quiz.held.clear(); push({type: 5}); });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') { quiz.held.clear(); push({type: 5}); }
  });
  // The page's on-screen keys (quiz.js): a press or a release, as from the keyboard.
  quiz.screenKey = (code, key, down) => push({type: down ? 1 : 2, code: code, key: key, mods: 0});
  const pointer = (type) => (ev) => {
    push({type: type, x: ev.offsetX, y: ev.offsetY, buttons: ev.buttons & 7});
  };
  canvas.addEventListener('pointermove', pointer(3));
  canvas.addEventListener('pointerdown', (ev) => {
    canvas.focus({preventScroll: true});
    canvas.setPointerCapture(ev.pointerId);
    pointer(4)(ev);
  });
  canvas.addEventListener('pointercancel', pointer(4));
  canvas.addEventListener('pointerup', pointer(4));
  canvas.addEventListener('contextmenu', (ev) => ev.preventDefault());
  // What the screen says, for assistive technology: read once what the program
  // last wrote has stood for a moment (a question and its answers come as
  // one), and at most a second after the first write not yet read. A picture
  // that changes with nothing written (a cursor's blink, the pointer) is read
  // too, but puts no reading off. Each line comes marked when the program wrote
  // any of it since the last reading: the page (quiz.js) says those and keeps
  // the whole.
  quiz.textWrites = 0;
  quiz.readScreenText = () => {
    if (quiz.textTimer) clearTimeout(quiz.textTimer);
    quiz.textTimer = 0;
    const writes = Module._quiz_screen_writes();
    const text = UTF8ToString(Module._quiz_screen_text(quiz.textWrites));
    quiz.textWrites = writes;
    const lines = [], written = [];
    for (const line of text.split('\n')) {
      if (!line) continue;
      lines.push(line.slice(1));
      if (line[0] === '+') written.push(line.slice(1));
    }
    const whole = lines.join('\n');
    if (whole === quiz.screenText && !written.length) return;
    quiz.screenText = whole;
    if (Module.onScreenText) Module.onScreenText(lines, written);
  };
  quiz.pictureChanged = () => {
    const writes = Module._quiz_screen_writes();
    const now = performance.now();
    if (writes !== quiz.pendingWrites) {
      quiz.pendingWrites = writes;
      if (!quiz.textTimer) quiz.textFirst = now;
      else clearTimeout(quiz.textTimer);
      quiz.textTimer = setTimeout(quiz.readScreenText, Math.max(0, Math.min(250, quiz.textFirst + 1000 - now)));
    } else if (!quiz.textTimer) {
      quiz.textTimer = setTimeout(quiz.readScreenText, 250);
    }
  };
  // A new size of the canvas (the first call, when observing starts, finds the
  // size the first picture was drawn at, and is let go).
  new ResizeObserver(() => {
    const seen = quiz.seen;
    if (seen && seen[0] === canvas.clientWidth && seen[1] === canvas.clientHeight &&
        seen[2] === (window.devicePixelRatio || 1)) return;
    push({type: 6});
  }).observe(canvas);
  canvas.focus();
});

EM_ASYNC_JS(void, page_wait, (int ms, int input_wanted), {
  const quiz = Module.quiz;
  // Whether the program waits for the user (not a pause): the page's tests look.
  quiz.inputWanted = input_wanted !== 0;
  // For the page's figures: the frame that shows the first screen the user is
  // asked to act on.
  if (quiz.inputWanted && !quiz.firstScreenAsked) {
    quiz.firstScreenAsked = true;
    requestAnimationFrame(() => { quiz.firstScreenMs = performance.now(); });
  }
  if (quiz.events.length) return;
  await new Promise((resolve) => {
    const timer = setTimeout(() => { quiz.wake = null; resolve(); }, ms);
    quiz.wake = () => { clearTimeout(timer); resolve(); };
  });
});

// The next event into out[0..4] (type, a, b, c, d) and its code and key; 0 when
// there is none.
EM_JS(int, page_next_event, (int* out, char* code, int code_size, char* key, int key_size), {
  const e = Module.quiz.events.shift();
  if (!e) return 0;
  HEAP32[out >> 2] = e.type;
  HEAP32[(out >> 2) + 1] = e.mods || 0;
  HEAP32[(out >> 2) + 2] = Math.round(e.x || 0);
  HEAP32[(out >> 2) + 3] = Math.round(e.y || 0);
  HEAP32[(out >> 2) + 4] = e.buttons || 0;
  stringToUTF8(e.code || "", code, code_size);
  stringToUTF8(e.key || "", key, key_size);
  return 1;
});

// The canvas's size in CSS pixels and in device pixels; the drawing buffer is
// made the device size.
EM_JS(void, page_canvas_size, (int* out), {
  const canvas = Module.quiz.canvas;
  const ratio = window.devicePixelRatio || 1;
  Module.quiz.seen = [canvas.clientWidth, canvas.clientHeight, ratio];
  const w = Math.max(1, canvas.clientWidth), h = Math.max(1, canvas.clientHeight);
  HEAP32[out >> 2] = w;
  HEAP32[(out >> 2) + 1] = h;
  HEAP32[(out >> 2) + 2] = Math.max(1, Math.round(w * ratio));
  HEAP32[(out >> 2) + 3] = Math.max(1, Math.round(h * ratio));
});

EM_JS(void, page_clear, (int width, int height, int x, int y, int w, int h), {
  const canvas = Module.quiz.canvas;
  // Where the picture lies, in device pixels: the page's tests aim there.
  Module.quiz.picture = {x: x, y: y, width: w, height: h};
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d', {alpha: false});
  ctx.imageSmoothingEnabled = false;
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, width, height);
});

// The rectangle (rx, ry, rw, rh) of the picture (width × height at rgba) put
// into the canvas, the picture's top-left at (x, y).
EM_JS(void, page_put, (const void* rgba, int width, int height, int x, int y, int rx, int ry, int rw, int rh), {
  const quiz = Module.quiz;
  const ctx = quiz.canvas.getContext('2d', {alpha: false});
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  ctx.putImageData(new ImageData(bytes, width, height), x, y, rx, ry, rw, rh);
  quiz.pictureChanged();
  // For the page's figures: the frame that shows the first picture, and from an
  // input to the frame that shows what it changed.
  if (!quiz.firstFrameAsked) {
    quiz.firstFrameAsked = true;
    requestAnimationFrame(() => { quiz.firstFrameMs = performance.now(); });
  }
  if (quiz.measure && quiz.inputAt) {
    const since = quiz.inputAt;
    quiz.inputAt = 0;
    requestAnimationFrame(() => quiz.latencies.push(performance.now() - since));
  }
});

EM_JS(void, page_pointer_hidden, (int hidden), {
  Module.quiz.canvas.style.cursor = hidden ? 'none' : 'default';
});

EM_JS(double, page_utc_offset_s, (), { return -new Date().getTimezoneOffset() * 60; });

// Real time, the page's clock: a tab the browser throttles does not slow it.
EM_JS(double, page_date_now_ms, (), { return Date.now(); });

// What the screen says read at once: its last screen, before the machine goes.
EM_JS(void, page_read_screen_text, (), {
  if (Module.quiz && Module.quiz.readScreenText) Module.quiz.readScreenText();
});

EM_JS(void, page_ended, (int status), {
  if (Module.onQuizEnd) Module.onQuizEnd(status);
});
// clang-format on

namespace hosts::page {

namespace {

using namespace hosts::picture;

const pc::Machine* g_machine = nullptr;  // the page's machine, while it lives

class PageHost final : public pc::Host {
 public:
  pc::HostTime now() override {
    const double ms = page_date_now_ms();
    const auto epoch_ns = static_cast<std::int64_t>(ms * 1e6);
    // The offset changes only at a change of the clocks: looked up once a second.
    if (epoch_ns - offset_checked_ns_ >= 1'000'000'000 || offset_checked_ns_ == 0) {
      offset_s_ = static_cast<std::int32_t>(page_utc_offset_s());
      offset_checked_ns_ = epoch_ns;
    }
    return {epoch_ns, offset_s_};
  }

  void wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) override {
    for (;;) {
      if (picture_pending_ || source_.blink_turned(now())) paint(m, false);
      // A program that waits for the user and watches no clock, on a screen
      // where nothing blinks, is woken by input alone: the page sleeps.
      const bool untimed = input_wanted && !m.clock_watched() && !source_.blinks();
      const std::int64_t remaining_ns = deadline_epoch_ns - now().epoch_ns;
      if (remaining_ns <= 0 && !untimed) return;
      const auto ms =
          untimed ? std::int64_t{60'000} : std::clamp<std::int64_t>((remaining_ns + 999'999) / 1'000'000, 1, 60'000);
      page_wait(static_cast<int>(ms), input_wanted ? 1 : 0);
      // One press, release or click per return, so that a program polling port 60h
      // or the buttons sees each of them; motion in between is merged.
      Delivered got = Delivered::None;
      while (got != Delivered::Discrete) {
        const Delivered d = next(m);
        if (d == Delivered::None) break;
        got = std::max(got, d);
      }
      if (resized_) paint(m, true);
      if (input_wanted && got > Delivered::Nothing) return;
      if (untimed && got == Delivered::None) return;  // a minute without input: look again
    }
  }

  // The page shows nothing new until the program waits and the browser has its
  // turn: what the program draws until then is put into the canvas once, at
  // its wait (or its end).
  void present(const pc::Machine&) override { picture_pending_ = true; }
  void show_last(const pc::Machine& m) {
    if (picture_pending_) paint(m, false);
  }

 private:
  // None: no event was waiting.
  enum class Delivered : std::uint8_t { None, Nothing, Motion, Discrete };

  Delivered next(pc::Machine& m) {
    std::array<int, 5> e{};
    std::array<char, 32> code{}, key{};
    if (page_next_event(e.data(), code.data(), static_cast<int>(code.size()), key.data(),
                        static_cast<int>(key.size())) == 0)
      return Delivered::None;
    switch (e[0]) {
      case 1:
      case 2: return deliver_key(m, e[0] == 1, code.data(), key.data(), e[1]);
      case 3:
      case 4: return deliver_pointer(m, e[0] == 4, e[2], e[3], e[4]);
      case 5: return release_everything(m);
      case 6: resized_ = true; return Delivered::Nothing;
      default: return Delivered::Nothing;
    }
  }

  Delivered deliver_key(pc::Machine& m, bool down, std::string_view code, std::string_view key, int mods) {
    // A release goes to the key its press went to, whatever the layout did
    // since; one whose press was not taken is let go.
    const std::string held(code);
    if (!down) return held_.release(m, held, pc::Set1Key{}) ? Delivered::Discrete : Delivered::Nothing;
    const pc::Set1Key k = held_.key_for(held, set1_key(code, key));
    pc::ShiftState s{};
    s.shift = (mods & 1) != 0;
    s.ctrl = (mods & 2) != 0;
    s.alt = (mods & 4) != 0;
    s.caps_lock = (mods & 8) != 0;
    s.num_lock = (mods & 16) != 0;
    return held_.press(m, held, k, bios_key_word(k, s)) ? Delivered::Discrete : Delivered::Nothing;
  }

  Delivered deliver_pointer(pc::Machine& m, bool buttons_changed, int x, int y, int buttons) {
    // Told to the page only when it turns: a pointer move is the busiest path.
    const int hidden = m.mode == pc::VideoMode::Ega640x350 && over_picture({x, y}, points_, drawable_) ? 1 : 0;
    if (hidden != pointer_hidden_) {
      pointer_hidden_ = hidden;
      page_pointer_hidden(hidden);
    }
    const Point p = window_to_screen({x, y}, points_, drawable_);
    Delivered got = Delivered::Nothing;
    if (m.mouse_move_to(p.x, p.y)) got = Delivered::Motion;
    if (buttons_changed && buttons != held_.buttons()) {
      held_.buttons(m, buttons);
      got = Delivered::Discrete;
    }
    return got;
  }

  Delivered release_everything(pc::Machine& m) {
    return held_.release_all(m) ? Delivered::Discrete : Delivered::Nothing;
  }

  // Shows the machine's screen: the changed parts of the source scaled and put
  // into the canvas; a new canvas size or mode redraws everything, bars too.
  void paint(const pc::Machine& m, bool resized) {
    resized_ = false;
    picture_pending_ = false;
    // The canvas's size is asked for only when the page says it changed (and at
    // the first paint): reading it makes the browser lay the page out.
    Size points = points_, drawable = drawable_;
    if (resized || drawable_.width_px <= 0) {
      std::array<int, 4> size{};
      page_canvas_size(size.data());
      points = {size[0], size[1]};
      drawable = {size[2], size[3]};
    }
    const Size was_source = source_.size();
    const bool fresh = resized || drawable != drawable_ || points != points_;
    source_.update(m, now(), fresh);
    const bool full = fresh || source_.size() != was_source;
    to_canvas_order(full);
    if (full) {
      points_ = points;
      drawable_ = drawable;
      plan_ = plan_draw(source_.size(), drawable_);
      taps_ = sharp_taps(plan_);
      page_clear(drawable_.width_px, drawable_.height_px, plan_.dest.x_px, plan_.dest.y_px, plan_.dest.width_px,
                 plan_.dest.height_px);
      const std::size_t count =
          static_cast<std::size_t>(plan_.dest.width_px) * static_cast<std::size_t>(plan_.dest.height_px);
      // Every pixel is written by the whole paint that follows: not cleared first.
      if (count != picture_size_) {
        picture_.reset(new std::uint32_t[count]);
        picture_size_ = count;
      }
    }
    painted_.clear();
    paint_picture(source_, canvas_source_.get(), taps_, full, picture_.get(), plan_.dest.width_px, painted_);
    for (const Rect& r : painted_)
      page_put(picture_.get(), plan_.dest.width_px, plan_.dest.height_px, plan_.dest.x_px, plan_.dest.y_px, r.x_px,
               r.y_px, r.width_px, r.height_px);
  }

  // The source's changed pixels (all of them when `everything`) into the canvas's
  // byte order, R, G, B, A: the scaler keeps each byte apart, so what it makes
  // of these goes to the canvas as it is.
  void to_canvas_order(bool everything) {
    const std::span<const std::uint32_t> from = source_.pixels();
    const int width = source_.size().width_px;
    // A new size is a new mode, and a new mode comes with `everything`: the
    // buffer is never read before it is written.
    if (from.size() != canvas_source_size_) {
      canvas_source_.reset(new std::uint32_t[from.size()]);
      canvas_source_size_ = from.size();
      everything = true;
    }
    const auto convert = [&](int top, int bottom, int left, int right) {
      for (int y = top; y < bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::size_t i = row + static_cast<std::size_t>(left); i < row + static_cast<std::size_t>(right); ++i) {
          const std::uint32_t p = from[i];
          canvas_source_[i] = 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
      }
    };
    if (everything) {
      convert(0, source_.size().height_px, 0, width);
      return;
    }
    for (const Band& b : source_.bands())
      if (b.left < b.right) convert(b.top, std::min(b.bottom, source_.size().height_px), b.left, b.right);
  }

  Source source_;
  Size points_{}, drawable_{};
  DrawPlan plan_{};
  ScaleTaps taps_{};
  std::unique_ptr<std::uint32_t[]> canvas_source_;  // the source's pixels in the canvas's byte order
  std::size_t canvas_source_size_ = 0;
  // The picture as the canvas takes it, kept between paints: a change is
  // painted over what it held.
  std::unique_ptr<std::uint32_t[]> picture_;
  std::size_t picture_size_ = 0;
  std::vector<Rect> painted_;  // of the picture, as the last paint left them
  HeldInput<std::string> held_;
  int pointer_hidden_ = -1;  // as last told to the page; -1: not yet
  bool resized_ = false;
  bool picture_pending_ = false;  // presented by the program, not yet put into the canvas
  std::int64_t offset_checked_ns_ = 0;
  std::int32_t offset_s_ = 0;
};

}  // namespace

// The text screen's characters, 25 rows of 80 (CP437 bytes as Latin-1), for the
// page: its tests read where a text-mode program stands.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quiz_text_screen() {
  static std::array<char, pc::kTextRows*(pc::kTextCols + 1) + 1> text{};
  if (g_machine == nullptr) return "";
  std::size_t at = 0;
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int col = 0; col < pc::kTextCols; ++col) {
      const char c = static_cast<char>(g_machine->text.cells[static_cast<std::size_t>(row * pc::kTextCols + col) * 2]);
      text[at++] = c == '\0' ? ' ' : c;
    }
    text[at++] = '\n';
  }
  text[at] = '\0';
  return text.data();
}

// The machine's count of screen writes (pc/machine.h).
extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t quiz_screen_writes() {
  return g_machine == nullptr ? 0 : g_machine->screen_writes;
}

// What the screen says, its lines in reading order as UTF-8 (pc/screen_text.h),
// for the page to give assistive technology: each line starts with '+' when the
// program wrote any of it after write `since` (quiz_screen_writes), else ' '.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quiz_screen_text(std::uint32_t since) {
  static std::string text;
  text.clear();
  if (g_machine == nullptr) return "";
  for (const pc::ScreenLine& line : screen_lines(*g_machine))
    text.append(line.written > since ? "+" : " ").append(line.text).append("\n");
  return text.c_str();
}

int run_in_page(int argc, char** argv, int (*entry)()) {
  page_install();
  pc::Machine m;
  // The data files are built in, under /data; the page's address may name another
  // folder (?data=DIR becomes --data DIR), which holds nothing.
  std::string_view dir = "/data";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--data") dir = argv[i + 1];
  // The page has no file system: its drive is a RAM disk of those files.
  pc::MemoryDrive::Files files;
  if (dir == "/data" || dir == "/data/")
    for (const EmbeddedFile& f : embedded_files()) {
      if (f.unpack == nullptr)
        files.emplace(f.name, std::vector<std::uint8_t>(f.bytes, f.bytes + f.size));
      else if (auto bytes = f.unpack({f.bytes, f.size}))
        files.emplace(f.name, std::move(*bytes));
    }
  m.mount(std::make_unique<pc::MemoryDrive>(std::move(files)));
  PageHost host;
  g_machine = &m;
  const int status = run_program(m, host, entry);
  host.show_last(m);
  page_read_screen_text();
  g_machine = nullptr;
  page_ended(status);
  return status;
}

}  // namespace hosts::page
