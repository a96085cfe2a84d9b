// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/e2e/support/wayland_session.h"
#include "tests/support/read_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace e2e {

WestonSession::WestonSession(int width, int height)
    : x_({}, std::to_string(width) + "x" + std::to_string(height) + "x24") {
  if (!x_.ok()) {
    error_ = x_.error();
    return;
  }
  // A runtime folder of its own, private as a session's is.
  char dir_template[] = "/tmp/weston-test-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) {
    error_ = "no runtime folder";
    return;
  }
  runtime_dir_ = dir_template;
  chmod(runtime_dir_.c_str(), 0700);
  // The pixman renderer: no GPU is needed. --debug offers the protocol stream.
  weston_ = Child({"weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                   "--width=" + std::to_string(width), "--height=" + std::to_string(height), "--socket=" + socket_,
                   "--no-config", "--idle-time=0", "--debug", "--log=" + runtime_dir_ + "/weston.log"},
                  {"DISPLAY=" + x_.display(), "XDG_RUNTIME_DIR=" + runtime_dir_, "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
                  false, runtime_dir_);
  // Up once its socket is there and its output shows.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(runtime_dir_ + "/" + socket_) && Clock::now() < deadline) {
    if (weston_.wait_exit(Clock::now())) {
      error_ = "weston ended before it listened: " + log();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto ids = x_.run({"xdotool", "search", "--sync", "--onlyvisible", "--class", "Weston Compositor"});
  if (!ids || ids->empty()) {
    error_ = "weston showed no output: " + log();
    return;
  }
  output_ = ids->substr(0, ids->find('\n'));
  // The stream starts with its own client's request to let the debug
  // interface go: from then on it tells every request.
  // It goes to a file, which takes all of it however long the test leaves it
  // unread: a pipe that filled would stop the stream, and the compositor with it.
  protocol_path_ = runtime_dir_ + "/protocol.log";
  protocol_ = Child({"weston-debug", "-o", protocol_path_, "proto"},
                    {"XDG_RUNTIME_DIR=" + runtime_dir_, "WAYLAND_DISPLAY=" + socket_}, false);
  if (!request("weston_debug_v1")) error_ = "weston-debug told nothing: " + log();
}

std::string WestonSession::log() const {
  return tests::read_file(runtime_dir_ + "/weston.log", tests::IfAbsent::Empty);
}

WestonSession::~WestonSession() {
  protocol_.kill_now();
  weston_.kill_now();
  if (!runtime_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
  }
}

std::vector<std::string> WestonSession::client_env() const {
  return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_dir_, "DISPLAY", "SDL_VIDEODRIVER"};
}

std::optional<std::string> WestonSession::request(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    // Whole lines past those already read.
    const std::string all = tests::read_file(protocol_path_, tests::IfAbsent::Empty);
    for (std::size_t end = all.find('\n', protocol_read_); end != std::string::npos;
         end = all.find('\n', protocol_read_)) {
      const std::string line = all.substr(protocol_read_, end - protocol_read_);
      protocol_read_ = end + 1;
      if (line.find(" rq ") != std::string::npos && line.find(text) != std::string::npos) return line;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace e2e
