// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pc {

namespace {

Machine* g_current = nullptr;

// A program that polls this many times in a row with nothing new (no input, no
// tick change) is waiting: the host may block until something happens. A few
// polls of slack let a loop that asks several services per pass see every answer
// of one event before it blocks.
constexpr int kIdlePollsBeforeWait = 8;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t local_ns_of_day(HostTime t, std::int64_t* day_start_epoch_ns) {
  const std::int64_t local = t.epoch_ns + static_cast<std::int64_t>(t.utc_offset_s) * 1'000'000'000LL;
  const std::int64_t day = floor_div(local, kNsPerDay);
  if (day_start_epoch_ns != nullptr)
    *day_start_epoch_ns = day * kNsPerDay - static_cast<std::int64_t>(t.utc_offset_s) * 1'000'000'000LL;
  return local - day * kNsPerDay;
}

// Nanoseconds of a day times the clock rate overflow 64 bits, so the tick
// arithmetic splits its numbers where each part's product fits: whole seconds
// and the nanoseconds past them, whole ticks and the clock periods past them.
// Every quotient is the one the full-width formula gives.
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kNsPerTickDenominator = kPitDivisor * kNsPerSecond;

}  // namespace

std::uint32_t ticks_since_midnight(HostTime t) {
  // floor(ns * F / (D * 1e9)), with ns = s * 1e9 + r and s * F = q * D + p:
  // q + floor((p * 1e9 + r * F) / (D * 1e9)), where p < D and r < 1e9.
  const std::int64_t ns = local_ns_of_day(t, nullptr);
  const std::int64_t periods = (ns / kNsPerSecond) * kPitHz;
  const std::int64_t rest = (periods % kPitDivisor) * kNsPerSecond + (ns % kNsPerSecond) * kPitHz;
  const std::int64_t ticks = periods / kPitDivisor + rest / kNsPerTickDenominator;
  return ticks >= kTicksPerDay ? kTicksPerDay - 1 : static_cast<std::uint32_t>(ticks);
}

std::int64_t epoch_ns_of_tick(std::int64_t day_start_epoch_ns, std::uint32_t tick) {
  // First nanosecond at which the count reaches `tick`: ceil(tick * D * 1e9 / F),
  // with tick * D = q * F + p: q * 1e9 + ceil(p * 1e9 / F), where p < F.
  const std::int64_t periods = static_cast<std::int64_t>(tick) * kPitDivisor;
  const std::int64_t part = ((periods % kPitHz) * kNsPerSecond + kPitHz - 1) / kPitHz;
  return day_start_epoch_ns + (periods / kPitHz) * kNsPerSecond + part;
}

std::int64_t epoch_ns_of_midnight(HostTime t) {
  std::int64_t day_start = 0;
  local_ns_of_day(t, &day_start);
  return day_start;
}

std::int64_t epoch_ns_of_next_tick(HostTime t) {
  const std::int64_t day_start = epoch_ns_of_midnight(t);
  const std::uint32_t tick = ticks_since_midnight(t);
  // The count returns to 0 at midnight.
  if (tick + 1 >= kTicksPerDay) return day_start + kNsPerDay;
  return epoch_ns_of_tick(day_start, tick + 1);
}

std::uint32_t TickReader::tick(HostTime t) {
  if (t.utc_offset_s == utc_offset_s_ && t.epoch_ns >= from_ns_ && t.epoch_ns < until_ns_) return tick_;
  tick_ = ticks_since_midnight(t);
  // The count is the same from the tick's first instant to the next tick's
  // (to midnight, for the day's last one).
  from_ns_ = epoch_ns_of_tick(epoch_ns_of_midnight(t), tick_);
  until_ns_ = epoch_ns_of_next_tick(t);
  utc_offset_s_ = t.utc_offset_s;
  return tick_;
}

void Host::error_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

Machine::Machine() {
  // The PC starts in text mode 3 with a blank screen.
  for (std::size_t i = 0; i < text.cells.size(); i += 2) {
    text.cells[i] = ' ';
    text.cells[i + 1] = 0x07;
  }
}
Machine::~Machine() {
  if (g_current == this) g_current = nullptr;
}

void Machine::key_event(std::uint8_t scan_code, bool pressed, std::uint16_t key_word) {
  keyboard.port60 = static_cast<std::uint8_t>((scan_code & 0x7F) | (pressed ? 0x00 : 0x80));
  if (pressed && key_word != 0) {
    const int next = (keyboard.tail + 1) % kKeyBufferSlots;
    if (next != keyboard.head) {  // a full buffer drops the key, as the BIOS did
      keyboard.ring[static_cast<std::size_t>(keyboard.tail)] = key_word;
      keyboard.tail = next;
    }
  }
  ++input_epoch;
}

namespace {

// The report the host delivered last: the held one at the back, or what the
// driver gives out when none is held.
MouseDevice::Report last_delivered(const MouseDevice& d) {
  if (d.held_count > 0) return d.held[static_cast<std::size_t>(d.held_count - 1)];
  return {d.x, d.y, d.buttons, false};
}

}  // namespace

bool Machine::mouse_move_to(int x, int y) {
  x = std::clamp(x, mouse.min_x, mouse.max_x);
  y = std::clamp(y, mouse.min_y, mouse.max_y);
  ++input_epoch;
  const MouseDevice::Report last = last_delivered(mouse);
  if (x == last.x && y == last.y) return false;
  moved_in_poll_ = polls_;
  const int n = mouse.held_count;
  const int buttons_before = n > 1 ? mouse.held[static_cast<std::size_t>(n - 2)].buttons : mouse.buttons;
  if (n > 0 && last.buttons == buttons_before) {
    // The last one held is a move alone: this one takes its place.
    mouse.held[static_cast<std::size_t>(n - 1)] = {x, y, last.buttons, false};
  } else {
    hold({x, y, last.buttons, false});
  }
  mouse_catch_up();
  return true;
}

void Machine::mouse_buttons(int buttons) {
  buttons &= 7;
  ++input_epoch;
  const MouseDevice::Report last = last_delivered(mouse);
  if (buttons == last.buttons) return;
  for (int b = 0; b < 3; ++b) {
    const int bit = 1 << b;
    const auto i = static_cast<std::size_t>(b);
    if ((buttons & bit) && !(last.buttons & bit)) {
      ++mouse.press_count[i];
      mouse.press_x[i] = last.x;
      mouse.press_y[i] = last.y;
    } else if (!(buttons & bit) && (last.buttons & bit)) {
      ++mouse.release_count[i];
      mouse.release_x[i] = last.x;
      mouse.release_y[i] = last.y;
    }
  }
  // Delivered in the same wait as the move that brought it there: the pointer
  // jumped to the place, with no poll between.
  hold({last.x, last.y, buttons, moved_in_poll_ == polls_});
  mouse_catch_up();
}

void Machine::hold(const MouseDevice::Report& r) {
  if (mouse.held_count == MouseDevice::kReportsHeld) {
    // A program that never asks (it is driven by the keys) would hold reports
    // for ever: the oldest is given out untold.
    mouse.place_untold = mouse.buttons_untold = false;
    give_out_first_held();
  }
  mouse.held[static_cast<std::size_t>(mouse.held_count++)] = r;
}

void Machine::give_out_first_held() {
  const MouseDevice::Report r = mouse.held[0];
  std::copy(mouse.held.begin() + 1, mouse.held.begin() + mouse.held_count, mouse.held.begin());
  --mouse.held_count;
  const int x = std::clamp(r.x, mouse.min_x, mouse.max_x);
  const int y = std::clamp(r.y, mouse.min_y, mouse.max_y);
  if (x != mouse.x || y != mouse.y) {
    mouse.motion_x += x - mouse.x;
    mouse.motion_y += y - mouse.y;
    mouse.x = x;
    mouse.y = y;
    mouse.place_untold = true;
  }
  if (r.buttons != mouse.buttons) {
    mouse.buttons = r.buttons;
    if (r.jumped) mouse.buttons_untold = true;
  }
  ++input_epoch;  // something new for the program: it is not idle
}

void Machine::mouse_catch_up() {
  while (mouse.held_count > 0 && !mouse.buttons_untold) {
    const MouseDevice::Report& r = mouse.held[0];
    if (r.jumped && mouse.place_untold) break;
    give_out_first_held();
  }
}

void Machine::mouse_give_out_all() {
  while (mouse.held_count > 0) give_out_first_held();
  mouse.place_untold = mouse.buttons_untold = false;
}

void Machine::graphics_rows_changed(int top, int bottom) { graphics_rows_changed(top, bottom, 0, kScreenWidthPx - 1); }

void Machine::gather(Gathered& g, std::uint64_t last, std::uint64_t presented, int first, int end) {
  if (last <= presented || g.span.first >= g.span.last) {
    // Everything written before was handed over: this write starts afresh.
    g.span = {first, end};
    g.since = last;
    return;
  }
  g.span = {std::min(g.span.first, first), std::max(g.span.last, end)};
}

Machine::Written Machine::known(const Gathered& g, std::uint64_t version, int whole) {
  if (version < g.since) return {0, whole};
  return g.span;
}

void Machine::graphics_rows_changed(int top, int bottom, int left, int right) {
  ++picture_version;
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenHeightPx - 1);
  left = std::max(left, 0);
  right = std::min(right, kScreenWidthPx - 1);
  if (top > bottom) return;
  if (left > right) {  // no columns given rightly: the whole rows are marked
    left = 0;
    right = kScreenWidthPx - 1;
  }
  gather(written_rows_, last_rows_write_, presented_version_, top, bottom + 1);
  last_rows_write_ = picture_version;
  for (int y = top; y <= bottom; ++y) {
    const auto i = static_cast<std::size_t>(y);
    gather(written_columns_[i], graphics_row_versions[i], presented_version_, left, right + 1);
    graphics_row_versions[i] = picture_version;
  }
}

Machine::Written Machine::graphics_rows_written_since(std::uint64_t version) const {
  if (all_graphics_rows_version > version) return {0, kScreenHeightPx};
  if (last_rows_write_ <= version) return {0, 0};
  return known(written_rows_, version, kScreenHeightPx);
}

Machine::Written Machine::graphics_columns_written_since(int y, std::uint64_t version) const {
  if (!graphics_row_written_since(y, version)) return {0, 0};
  if (all_graphics_rows_version > version) return {0, kScreenWidthPx};
  return known(written_columns_[static_cast<std::size_t>(y)], version, kScreenWidthPx);
}

std::size_t Machine::far_bytes_in_use() const {
  std::size_t total = 0;
  for (const FarBlock& b : far_blocks) total += b.size;
  return total;
}

HostTime Machine::now() const { return host_ != nullptr ? host_->now() : HostTime{}; }

void Machine::poll(Poll kind) {
  ++polls_;
  if (host_ == nullptr) return;
  if (picture_version != presented_version_) {
    presented_version_ = picture_version;
    host_->present(*this);
  }
  if (kind == Poll::Input)
    clock_polls_since_input_ = 0;
  else if (clock_polls_since_input_ < kIdlePollsBeforeWait)
    ++clock_polls_since_input_;
  const std::uint32_t tick = ticks_.tick(host_->now());
  if (input_epoch != seen_input_epoch_ || tick != seen_tick_) {
    seen_input_epoch_ = input_epoch;
    seen_tick_ = tick;
    idle_polls_ = 0;
    clock_watched_ = kind == Poll::Clock;
    return;
  }
  if (kind == Poll::Clock) clock_watched_ = true;
  if (++idle_polls_ < kIdlePollsBeforeWait) return;
  idle_polls_ = 0;
  const bool wants_input = clock_polls_since_input_ < kIdlePollsBeforeWait;
  host_->wait(*this, ticks_.next_tick_ns(), wants_input);
}

void Machine::wait_for_input() {
  // The BIOS read blocks; the clock still runs, so wake at tick boundaries too.
  idle_polls_ = kIdlePollsBeforeWait;
  poll(Poll::Input);
}

Machine& machine() {
  if (g_current == nullptr) {
    std::fputs("no machine is running\n", stderr);
    std::abort();
  }
  return *g_current;
}

int run_program(Machine& m, Host& h, int (*entry)()) {
  Machine* const outer = g_current;
  m.attach(&h);
  g_current = &m;
  int status = 0;
  try {
    status = entry();
  } catch (const ProgramExit& e) {
    status = e.status;
  } catch (...) {
    g_current = outer;
    throw;
  }
  // Show the last picture.
  h.present(m);
  g_current = outer;
  return status;
}

std::uint32_t ega_rgb(std::uint8_t c) {
  // Worked out once for all 64 values: a host looks the palette up at every
  // frame it brings up to date.
  static constexpr auto kRgb = [] {
    std::array<std::uint32_t, 64> rgb{};
    for (unsigned v = 0; v < 64; ++v) {
      auto level = [v](unsigned hi_bit, unsigned lo_bit) -> std::uint32_t {
        return ((v >> hi_bit) & 1u) * 0xAAu + ((v >> lo_bit) & 1u) * 0x55u;
      };
      rgb[v] = (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
    }
    return rgb;
  }();
  return kRgb[c & 63u];
}

std::uint32_t text_rgb(int index) {
  static constexpr std::uint32_t kColors[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kColors[index & 15];
}

}  // namespace pc
