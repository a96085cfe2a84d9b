// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosts/headless/headless.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "hosts/process/folder_drive.h"

namespace hosts::headless {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// The most ticks whose nanoseconds an int64 holds (about 292 years of them).
constexpr std::int64_t kMostTicks = 167'925'000'000;

// Nanoseconds of `ticks` tick periods, for the idle limit, rounded toward zero:
// ticks * D * 1e9 / F, with ticks * D = q * F + p, is q * 1e9 + p * 1e9 / F,
// each product inside 64 bits. A limit past what the nanoseconds hold is as
// good as none.
std::int64_t ticks_to_ns(std::int64_t ticks) {
  if (ticks > kMostTicks) return std::numeric_limits<std::int64_t>::max();
  if (ticks < -kMostTicks) return std::numeric_limits<std::int64_t>::min();
  const std::int64_t periods = ticks * pc::kPitDivisor;
  return periods / pc::kPitHz * kNsPerSecond + periods % pc::kPitHz * kNsPerSecond / pc::kPitHz;
}

}  // namespace

HeadlessHost::HeadlessHost() { set_start_time(12 * 3600.0); }

void HeadlessHost::set_start_time(double seconds_after_midnight, std::int64_t epoch_day) {
  // Runs begin on a tick boundary, so that scripted ticks and the program's own
  // tick counts agree exactly.
  const std::int64_t wanted =
      epoch_day * pc::kNsPerDay + static_cast<std::int64_t>(std::llround(seconds_after_midnight * 1e9));
  const pc::HostTime before{wanted - 1, 0};
  start_ns_ = pc::epoch_ns_of_next_tick(before);
  start_day_ns_ = pc::epoch_ns_of_midnight(pc::HostTime{start_ns_, 0});
  start_tick_ = pc::ticks_since_midnight(pc::HostTime{start_ns_, 0});
  now_ns_ = start_ns_;
  idle_since_ns_ = now_ns_;
}

std::int64_t HeadlessHost::tick_to_ns(std::int64_t tick) const {
  std::int64_t index = static_cast<std::int64_t>(start_tick_) + tick;
  std::int64_t day = start_day_ns_;
  while (index >= pc::kTicksPerDay) {
    index -= pc::kTicksPerDay;
    day += pc::kNsPerDay;
  }
  return pc::epoch_ns_of_tick(day, static_cast<std::uint32_t>(index));
}

std::int64_t HeadlessHost::elapsed_ticks() const {
  const pc::HostTime now{now_ns_, 0};
  const std::int64_t days = (pc::epoch_ns_of_midnight(now) - start_day_ns_) / pc::kNsPerDay;
  return days * pc::kTicksPerDay + pc::ticks_since_midnight(now) - static_cast<std::int64_t>(start_tick_);
}

std::uint32_t HeadlessHost::tick_now() const { return pc::ticks_since_midnight(pc::HostTime{now_ns_, 0}); }

HeadlessHost& HeadlessHost::push(Event e) {
  events_.push_back(std::move(e));
  return *this;
}

HeadlessHost& HeadlessHost::key_down(std::uint16_t key_word, std::int64_t tick) {
  Event e;
  e.kind = Event::Kind::KeyDown;
  e.at_tick = tick;
  e.scan_code = static_cast<std::uint8_t>(key_word >> 8);
  e.key_word = key_word;
  return push(std::move(e));
}

HeadlessHost& HeadlessHost::key_up(std::uint8_t scan_code, std::int64_t tick) {
  Event e;
  e.kind = Event::Kind::KeyUp;
  e.at_tick = tick;
  e.scan_code = scan_code;
  return push(std::move(e));
}

HeadlessHost& HeadlessHost::key(std::uint16_t key_word) { return key_at(-1, key_word); }

HeadlessHost& HeadlessHost::key_at(std::int64_t tick, std::uint16_t key_word) {
  key_down(key_word, tick);
  // The release follows the press at once: delivered in the same wait.
  Event up;
  up.kind = Event::Kind::KeyUp;
  up.at_tick = tick < 0 ? -2 : tick;
  up.scan_code = static_cast<std::uint8_t>(key_word >> 8);
  return push(std::move(up));
}

HeadlessHost& HeadlessHost::mouse_to(int x, int y, std::int64_t tick) {
  Event e;
  e.kind = Event::Kind::MouseMove;
  e.at_tick = tick;
  e.x = x;
  e.y = y;
  return push(std::move(e));
}

HeadlessHost& HeadlessHost::mouse_buttons(int buttons, std::int64_t tick) {
  Event e;
  e.kind = Event::Kind::MouseButtons;
  e.at_tick = tick;
  e.buttons = buttons;
  return push(std::move(e));
}

HeadlessHost& HeadlessHost::click(int buttons) {
  mouse_buttons(buttons);
  return mouse_buttons(0);
}

HeadlessHost& HeadlessHost::tap(int x, int y, int buttons) {
  mouse_to(x, y);
  Event press;
  press.kind = Event::Kind::MouseButtons;
  press.at_tick = -2;  // with the move
  press.buttons = buttons;
  push(std::move(press));
  return mouse_buttons(0);
}

HeadlessHost& HeadlessHost::call(std::function<void(pc::Machine&)> fn, std::int64_t tick) {
  Event e;
  e.kind = Event::Kind::Call;
  e.at_tick = tick;
  e.call = std::move(fn);
  return push(std::move(e));
}

pc::HostTime HeadlessHost::now() { return pc::HostTime{now_ns_, 0}; }

void HeadlessHost::deliver(pc::Machine& m, Event& e) {
  switch (e.kind) {
    case Event::Kind::KeyDown: m.key_event(e.scan_code, true, e.key_word); break;
    case Event::Kind::KeyUp: m.key_event(e.scan_code, false, 0); break;
    case Event::Kind::MouseMove: m.mouse_move_to(e.x, e.y); break;
    case Event::Kind::MouseButtons: m.mouse_buttons(e.buttons); break;
    case Event::Kind::Call:
      if (e.call) e.call(m);
      ++m.input_epoch;
      break;
  }
}

void HeadlessHost::wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) {
  // Events are taken in script order. A timed event waits for its time; an
  // untimed one for a wait in which the program wants input. A release scripted
  // with its key (at_tick -2) goes out in the same wait as the press.
  if (!events_.empty()) {
    input_unanswered_ = false;
    Event& next = events_.front();
    if (next.at_tick >= 0) {
      const std::int64_t due = tick_to_ns(next.at_tick);
      if (due <= deadline_epoch_ns) {
        now_ns_ = std::max(now_ns_, due);
        Event e = std::move(next);
        events_.pop_front();
        deliver(m, e);
        while (!events_.empty() && events_.front().at_tick >= 0 && tick_to_ns(events_.front().at_tick) <= now_ns_) {
          Event more = std::move(events_.front());
          events_.pop_front();
          deliver(m, more);
        }
        idle_since_ns_ = now_ns_;
        return;
      }
    } else if (input_wanted) {
      Event e = std::move(next);
      events_.pop_front();
      deliver(m, e);
      while (!events_.empty() && events_.front().at_tick == -2) {
        Event up = std::move(events_.front());
        events_.pop_front();
        deliver(m, up);
      }
      idle_since_ns_ = now_ns_;
      return;
    }
  } else if (input_wanted) {
    if (input_unanswered_)
      throw ScriptExhausted("the script ran out while the program waited for input (at tick " +
                            std::to_string(elapsed_ticks()) + ")");
    input_unanswered_ = true;
  } else {
    input_unanswered_ = false;
  }
  now_ns_ = std::max(now_ns_, deadline_epoch_ns);
  if (now_ns_ - idle_since_ns_ > ticks_to_ns(idle_limit_ticks_))
    throw ScriptExhausted("nothing happened for " + std::to_string(idle_limit_ticks_) +
                          " ticks of virtual time (at tick " + std::to_string(elapsed_ticks()) + ")");
}

void mount_folder(pc::Machine& m, const std::filesystem::path& folder) {
  m.mount(std::make_unique<hosts::process::FolderDrive>(folder));
}

void mount_files(pc::Machine& m, pc::MemoryDrive::Files files) {
  m.mount(std::make_unique<pc::MemoryDrive>(std::move(files)));
}

int run_body(pc::Machine& m, HeadlessHost& host, const std::function<int()>& body) {
  static const std::function<int()>* current = nullptr;
  const std::function<int()>* outer = current;
  current = &body;
  struct Restore {
    const std::function<int()>* outer;
    ~Restore() { current = outer; }
  } restore{outer};
  return run_program(m, host, [] { return (*current)(); });
}

void HeadlessHost::present(const pc::Machine& /*m*/) { ++presents_; }

void HeadlessHost::error_line(std::string_view text) { errors_.emplace_back(text); }

}  // namespace hosts::headless
