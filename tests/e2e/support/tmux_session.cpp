// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/e2e/support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "pc/machine.h"

#ifndef TMUX_PROGRAM
#define TMUX_PROGRAM "tmux"
#endif

namespace tmux {

namespace {

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

void append_utf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int adapter_from_ansi(int n) { return ((n & 1) << 2) | (n & 2) | ((n & 4) >> 2); }

int adapter_from_rgb(int r, int g, int b) {
  const auto rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
  for (int c = 0; c < 16; ++c)
    if (pc::text_rgb(c) == rgb) return c;
  return -2;
}

void apply_sgr(const std::vector<int>& n, Cell& pen) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int v = n[i];
    if (v == 0) {
      pen = Cell{};
    } else if (v == 5 || v == 6) {
      pen.blink = true;
    } else if (v == 25) {
      pen.blink = false;
    } else if (v >= 30 && v <= 37) {
      pen.fg = adapter_from_ansi(v - 30);
    } else if (v >= 90 && v <= 97) {
      pen.fg = 8 + adapter_from_ansi(v - 90);
    } else if (v == 39) {
      pen.fg = -1;
    } else if (v >= 40 && v <= 47) {
      pen.bg = adapter_from_ansi(v - 40);
    } else if (v >= 100 && v <= 107) {
      pen.bg = 8 + adapter_from_ansi(v - 100);
    } else if (v == 49) {
      pen.bg = -1;
    } else if ((v == 38 || v == 48) && i + 1 < n.size()) {
      int c = -2;
      if (n[i + 1] == 2 && i + 4 < n.size()) {
        c = adapter_from_rgb(n[i + 2], n[i + 3], n[i + 4]);
        i += 4;
      } else if (n[i + 1] == 5 && i + 2 < n.size()) {
        c = n[i + 2] < 16 ? (n[i + 2] < 8 ? adapter_from_ansi(n[i + 2]) : 8 + adapter_from_ansi(n[i + 2] - 8)) : -2;
        i += 2;
      }
      (v == 38 ? pen.fg : pen.bg) = c;
    }
  }
}

}  // namespace

std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

std::string Screen::text(int row, int col, int count) const {
  std::string out;
  if (count < 0) count = width - col + 1;
  for (int c = col; c < col + count && c <= width; ++c) append_utf8(at(c, row).glyph, out);
  return out;
}

bool Screen::contains(const std::string& utf8) const {
  for (int r = 1; r <= height; ++r)
    if (text(r).find(utf8) != std::string::npos) return true;
  return false;
}

Screen parse_capture(const std::string& text, int width, int height) {
  Screen s;
  s.width = width;
  s.height = height;
  s.cells.assign(static_cast<std::size_t>(width * height), Cell{});
  Cell pen;
  int row = 0, col = 0;
  std::size_t i = 0;
  while (i < text.size() && row < height) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++row;
      col = 0;
      ++i;
      continue;
    }
    if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t j = i + 2;
      std::vector<int> n;
      int v = 0;
      bool any = false;
      while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';' || text[j] == ':')) {
        if (text[j] == ';' || text[j] == ':') {
          n.push_back(any ? v : 0);
          v = 0;
          any = false;
        } else {
          v = v * 10 + (text[j] - '0');
          any = true;
        }
        ++j;
      }
      n.push_back(any ? v : 0);
      if (j < text.size() && text[j] == 'm') apply_sgr(n, pen);
      i = j + 1;
      continue;
    }
    char32_t cp = c;
    std::size_t len = 1;
    if ((c & 0xE0) == 0xC0)
      cp = c & 0x1F, len = 2;
    else if ((c & 0xF0) == 0xE0)
      cp = c & 0x0F, len = 3;
    else if ((c & 0xF8) == 0xF0)
      cp = c & 0x07, len = 4;
    for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (col < width) {
      Cell& cell = s.cells[static_cast<std::size_t>(row * width + col)];
      cell = pen;
      cell.glyph = cp;
    }
    ++col;
    i += len;
  }
  return s;
}

Session::Session(int width, int height, const std::string& dir) {
  static int counter = 0;
  const std::string socket = "termtest-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  base_ = std::string("LC_ALL=C.UTF-8 ") + TMUX_PROGRAM + " -u -L " + socket + " -f /dev/null";
  const std::string shell = "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";
  run(base_ + " new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) + " -c " +
      shell_quote(dir) + " " + shell_quote(shell) + " 2>&1");
  command("set-option -g status off");
  command("set-option -g window-size manual");
  wait_for_text("$ ");
}

Session::~Session() { run(base_ + " kill-server 2>/dev/null"); }

std::string Session::command(const std::string& args) const { return run(base_ + " " + args + " 2>/dev/null"); }

void Session::keys(const std::string& names) const { command("send-keys -t t " + names); }

void Session::type(const std::string& text) const { command("send-keys -t t -l " + shell_quote(text)); }

void Session::shell(const std::string& line) const {
  type(line);
  keys("Enter");
}

Screen Session::capture() const {
  const std::string size = format("#{pane_width} #{pane_height}");
  int w = 80, h = 25;
  std::istringstream(size) >> w >> h;
  return parse_capture(command("capture-pane -p -e -N -t t"), w, h);
}

std::string Session::format(const std::string& fmt) const {
  std::string s = command("display-message -p -t t " + shell_quote(fmt));
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

void Session::resize(int width, int height) const {
  command("resize-window -t t -x " + std::to_string(width) + " -y " + std::to_string(height));
}

bool Session::wait_for(const std::function<bool(const Screen&)>& ok, Screen* last,
                       std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Screen s = capture();
    const bool good = ok(s);
    if (last != nullptr) *last = std::move(s);
    if (good) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

bool Session::wait_for_text(const std::string& utf8, Screen* last, std::chrono::milliseconds limit) const {
  return wait_for([&utf8](const Screen& s) { return s.contains(utf8); }, last, limit);
}

bool Session::wait_for_format(const std::string& fmt, const std::string& value, std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (format(fmt) != value) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return true;
}

int Session::foreground_child() const {
  const std::string pid = format("#{pane_pid}");
  std::ifstream f("/proc/" + pid + "/task/" + pid + "/children");
  int child = 0;
  f >> child;
  return child;
}

ControlClient::ControlClient(const Session& session) {
  // Its input a socket, so that a write after it has gone fails rather than
  // raising SIGPIPE here.
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  // Without the panes' output (no-output): only the answers to commands come.
  const std::string command = session.base() + " -C attach-session -f no-output -t t 2>/dev/null";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  to_ = in[1];
  from_ = out[0];
  if (pid < 0) return;
  pid_ = pid;
  // Attaching is answered as a command is.
  if (!answer()) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

ControlClient::~ControlClient() {
  // An empty line detaches a control client; closing its input does too.
  if (to_ >= 0) ::close(to_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  if (from_ >= 0) ::close(from_);
}

bool ControlClient::run(const std::string& command) {
  if (pid_ <= 0) return false;
  const std::string line = command + "\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::send(to_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return answer();
}

bool ControlClient::answer() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    // Whole lines: %begin, the command's output, then %end or %error; anything
    // else (notifications of the server's own) is passed over.
    for (std::size_t nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
      const std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      if (line.rfind("%end ", 0) == 0) return true;
      if (line.rfind("%error ", 0) == 0) return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{from_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    if ((p.revents & (POLLIN | POLLHUP)) == 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(from_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace tmux
