// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host: termios raw mode, the alternate screen, the signals that
// stop the program or end it by a fault, and the wait on standard input. The
// signals that end it from outside are hosts/process/process.h's, noted there and acted
// on at the next wait like any other way out.
#include "hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/process/wall_clock.h"
#include "hosts/terminal/key_parser.h"
#include "hosts/terminal/screen_encoder.h"
#include "pc/machine.h"

namespace hosts::terminal {

namespace {

constexpr int kInFd = STDIN_FILENO;
constexpr int kOutFd = STDOUT_FILENO;

// How long the way out may wait for a terminal that does not take our output (a
// stopped or wedged emulator): the program ends anyway once it passes.
constexpr std::int64_t kRestoreWaitNs = 250'000'000;

// A lone ESC is the Escape key when nothing follows it within this time; the
// bytes of one sequence arrive together, well inside it.
constexpr std::int64_t kEscapeWaitNs = 50'000'000;

// A key that comes again within this time of its last coming, from a terminal
// that tells of presses only, is the keyboard's auto-repeat of a held key (whose
// first repeat comes after a delay of up to about 660 ms), never a new key.
constexpr std::int64_t kAutoRepeatNs = 750'000'000;

// How long the way out waits for the terminal's answer to our queries, so that
// the answer does not arrive at the shell instead.
constexpr std::int64_t kReplyWaitNs = 200'000'000;

// Entering: the alternate screen (which saves the cursor of the main screen), no
// cursor until the program shows one, and the keypad in application mode, so
// that its digits are told from the main row's.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?25l\x1b=";
// Asked once on entering: the keyboard protocol the terminal speaks, if any,
// then its device attributes, which every terminal answers.
constexpr char kQuerySequence[] = "\x1b[?u\x1b[c";
// Where the terminal speaks it: every key as an escape code, with its presses,
// repeats and releases and its place on a US keyboard (flags 1 + 2 + 4 + 8),
// pushed on the alternate screen's own stack, and popped before leaving it.
// Then the flags are asked again, with the device attributes behind them: a
// terminal may take only some of them, and a key's release is waited for only
// where the terminal says it tells releases (flag 2).
constexpr char kFullReportsOn[] = "\x1b[>15u\x1b[?u\x1b[c";
constexpr std::uint32_t kReportsEvents = 2;
constexpr char kFullReportsOff[] = "\x1b[<u";
// Leaving: CAN ends any sequence a signal may have cut short, then colours reset,
// the cursor shown (the program hid it and never shows it again; a shell needs it),
// the keypad back in numeric mode, the screen cleared (a terminal without an
// alternate screen would keep the quiz in view otherwise) and the main screen back
// with its cursor.
constexpr char kLeaveSequence[] = "\x18\x1b[0m\x1b[?25h\x1b>\x1b[H\x1b[2J\x1b[?1049l";
// A terminal too small for the screen is asked to become 25 rows of 80 columns.
constexpr char kResizeRequest[] = "\x1b[8;25;80t";

// What the signal handlers touch: plain data, set up before they are installed.
struct SignalShared {
  termios saved{};  // the terminal's modes as we found them
  termios raw{};  // ours
  volatile sig_atomic_t active = 0;  // the terminal is in our modes
  volatile sig_atomic_t refresh = 0;  // resized or resumed: redraw
  volatile sig_atomic_t full_reports = 0;  // the keyboard protocol's reports are on
  int wake_pipe[2] = {-1, -1};
  // Our own descriptors of the terminal, opened at the start: the modes are set
  // and restored through `in`, so the terminal is restored even when standard
  // input has been closed meanwhile; `out` is non-blocking for our writes alone.
  int in = -1;
  int out = -1;
};
SignalShared g_shared;

// Async-signal-safe: clock_gettime(2) only.
using hosts::process::monotonic_ns;

// Writes all of `data` unless the terminal is gone or, with a deadline (on the
// monotonic clock; 0 for none), the terminal has not taken it by then. Without
// one, the write is given up once an ending signal has come: a terminal that
// takes nothing (stopped, or held by XOFF) would keep it waiting for ever, and
// the way out has a bound of its own.
// Async-signal-safe: write(2), poll(2) and clock_gettime(2) only.
bool write_fully(int fd, const char* data, std::size_t size, std::int64_t deadline_ns = 0) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if ((errno == EINTR || errno == EAGAIN) && deadline_ns == 0 && hosts::process::EndingSignals::pending() != 0)
        return false;
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        int wait_ms = 100;
        if (deadline_ns != 0) {
          const std::int64_t left = deadline_ns - monotonic_ns();
          if (left <= 0) return false;
          wait_ms = static_cast<int>(left / 1'000'000 + 1);
        }
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, wait_ms);
        continue;
      }
      return false;  // the terminal is gone
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Async-signal-safe, as leave_terminal. False when the terminal did not take it.
bool write_leave_sequence() {
  const std::int64_t deadline = monotonic_ns() + kRestoreWaitNs;
  if (g_shared.full_reports != 0 && !write_fully(g_shared.out, kFullReportsOff, sizeof kFullReportsOff - 1, deadline))
    return false;
  return write_fully(g_shared.out, kLeaveSequence, sizeof kLeaveSequence - 1, deadline);
}

void write_enter_sequence() {
  const std::int64_t deadline = monotonic_ns() + kRestoreWaitNs;
  write_fully(g_shared.out, kEnterSequence, sizeof kEnterSequence - 1, deadline);
  if (g_shared.full_reports != 0) write_fully(g_shared.out, kFullReportsOn, sizeof kFullReportsOn - 1, deadline);
}

// Async-signal-safe: write(2) and tcsetattr(3) only. The modes go back first,
// since they matter most and need no room in the output.
void leave_terminal() {
  if (g_shared.active == 0) return;
  g_shared.active = 0;
  ::tcsetattr(g_shared.in, TCSANOW, &g_shared.saved);
  write_leave_sequence();
}

void enter_terminal() {
  ::tcsetattr(g_shared.in, TCSANOW, &g_shared.raw);
  write_enter_sequence();
  g_shared.active = 1;
}

// A descriptor of our own for the terminal on `fd`: opened anew by its name, so
// that it is an open file of its own (O_NONBLOCK on it changes nothing for the
// shell sharing the terminal) and stays valid when `fd` is closed. Where the
// terminal cannot be opened by name, a duplicate of `fd`, left as it is.
int own_descriptor(int fd, int flags) {
  struct stat want {};
  if (::fstat(fd, &want) != 0) return -1;
  char proc_path[32];
  std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", fd);
  const char* name = ::ttyname(fd);
  for (const char* path : {name, static_cast<const char*>(proc_path)}) {
    if (path == nullptr) continue;
    const int own = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0) continue;
    struct stat got {};
    if (::fstat(own, &got) == 0 && S_ISCHR(got.st_mode) && got.st_rdev == want.st_rdev) return own;
    ::close(own);
  }
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

void wake_waiter() {
  if (g_shared.wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_shared.wake_pipe[1], &byte, 1);
  }
}

// A fault, which cannot wait for the next wait: restore here, then let it end the
// program as it would have (the handler was installed with SA_RESETHAND, so the
// signal raised again is delivered with its default action once the handler
// returns).
void on_fault(int sig) {
  const int saved_errno = errno;
  leave_terminal();
  ::raise(sig);
  errno = saved_errno;
}

void on_resize(int) {
  g_shared.refresh = 1;
  wake_waiter();
}

// Stopped (Ctrl+Z or SIGTSTP): hand the terminal back while stopped, take it
// again on the way back.
void on_stop(int sig) {
  const int saved_errno = errno;
  leave_terminal();
  struct sigaction ours {};
  ::sigaction(sig, nullptr, &ours);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t just_this;
  ::sigemptyset(&just_this);
  ::sigaddset(&just_this, sig);
  ::raise(sig);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // the stop happens here
  ::sigaction(sig, &ours, nullptr);
  enter_terminal();
  g_shared.refresh = 1;
  wake_waiter();
  errno = saved_errno;
}

// Continued after a stop we did not see (SIGSTOP): the shell may have set its
// own modes meanwhile.
void on_continue(int) {
  const int saved_errno = errno;
  if (g_shared.active != 0) {
    ::tcsetattr(g_shared.in, TCSANOW, &g_shared.raw);
    write_enter_sequence();
    g_shared.refresh = 1;
    wake_waiter();
  }
  errno = saved_errno;
}

// The faults: signals the program's own instruction raises, whose default action
// ends the process. The signals that end it from outside are
// hosts::process::ending_signals(), taken in by run_in_terminal.
using hosts::process::kFaultSignals;
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::size_t kSignalCount = std::size(kFaultSignals) + std::size(kOtherSignals);

ColorMode color_mode_from_environment() {
  const char* c = std::getenv("COLORTERM");
  if (c != nullptr && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0)) return ColorMode::Rgb24;
  return ColorMode::Ansi16;
}

class TerminalHost final : public pc::Host {
 public:
  TerminalHost() : encoder_(color_mode_from_environment()) {}
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  bool open(pc::Machine& m);
  // Why open() failed, when it says.
  const std::string& reason() const { return reason_; }
  void close(pc::Machine& m);

  pc::HostTime now() override;
  void wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool input_wanted) override;
  void present(const pc::Machine& m) override;
  bool graphics_available() const override { return false; }
  void error_line(std::string_view text) override { errors_.emplace_back(text); }

 private:
  void install_signals();
  void restore_signals();
  // Waits, stopped, while the job is in the background; false when it cannot
  // (then reason_ says why) or an ending signal came.
  bool wait_for_foreground();
  // Whether the screen fits; when not, the message says so.
  void check_size();
  // Resized or resumed: everything drawn again.
  void refresh(const pc::Machine& m);
  void draw(const pc::Machine& m);
  // Reads what the terminal holds and delivers it; true when a key event
  // reached the machine. `readable`: the wait has just reported input.
  bool read_input(pc::Machine& m, bool readable = false);
  bool deliver(pc::Machine& m, std::vector<InputEvent>& events);
  // One key stroke; false when it is dropped.
  bool deliver_key(pc::Machine& m, const InputEvent& e);
  // Writes what the terminal takes now of what is waiting to go; true when all
  // has gone.
  bool flush_unsent();
  // Queues `bytes` after what waits, and writes what the terminal takes now.
  void send(std::string_view bytes);
  // Reads the terminal's answers to the queries, for at most kReplyWaitNs.
  void await_replies(pc::Machine& m);
  static void close_descriptors();

  ScreenEncoder encoder_;
  KeyParser parser_;
  std::string out_;
  // Output the terminal has not taken yet: never more than one frame, since a
  // frame is drawn only once the one before has gone.
  std::string unsent_;
  bool redraw_wanted_ = false;  // a frame was held back while output waited
  std::vector<InputEvent> events_;
  std::vector<std::string> errors_;
  std::string reason_;
  std::int64_t escape_deadline_ns_ = 0;
  int ending_status_ = 0;  // nonzero: end the program with it at the next wait
  bool too_small_ = false;
  bool asked_to_resize_ = false;
  int replies_awaited_ = 0;  // device attributes queries not yet answered
  // The keyboard protocol: not spoken (or not yet known), asked for its every
  // report, or known with the flags the terminal took.
  enum class Protocol : std::uint8_t { None, Pushed, Known };
  Protocol protocol_ = Protocol::None;
  bool closing_ = false;  // answers are only taken now, nothing more asked
  // The last key typed, from a terminal that tells of presses only, and when.
  std::string last_typed_;
  std::int64_t last_typed_ns_ = 0;
  hosts::process::WallClock clock_;
  struct sigaction previous_[kSignalCount] {};
  bool installed_[kSignalCount]{};
  stack_t previous_stack_{};
  bool own_stack_ = false;
};

pc::HostTime TerminalHost::now() { return clock_.now(); }

void TerminalHost::install_signals() {
  // Room to restore the terminal even when the stack has overflowed.
  static char alt_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  own_stack_ = ::sigaltstack(&ss, &previous_stack_) == 0;

  std::size_t i = 0;
  for (const int sig : kFaultSignals) {
    struct sigaction before {};
    ::sigaction(sig, nullptr, &before);
    // A signal the caller chose to ignore or to handle stays theirs.
    if (before.sa_handler == SIG_DFL && (before.sa_flags & SA_SIGINFO) == 0) {
      struct sigaction sa {};
      sa.sa_handler = on_fault;
      ::sigemptyset(&sa.sa_mask);
      sa.sa_flags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
      installed_[i] = ::sigaction(sig, &sa, &previous_[i]) == 0;
    }
    ++i;
  }
  for (const int sig : kOtherSignals) {
    struct sigaction before {};
    ::sigaction(sig, nullptr, &before);
    if (sig == SIGTSTP && before.sa_handler != SIG_DFL) {
      ++i;
      continue;
    }
    struct sigaction sa {};
    sa.sa_handler = sig == SIGWINCH ? on_resize : sig == SIGTSTP ? on_stop : on_continue;
    ::sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    installed_[i] = ::sigaction(sig, &sa, &previous_[i]) == 0;
    ++i;
  }
}

void TerminalHost::restore_signals() {
  std::size_t i = 0;
  for (const int sig : kFaultSignals) {
    if (installed_[i]) ::sigaction(sig, &previous_[i], nullptr);
    installed_[i++] = false;
  }
  for (const int sig : kOtherSignals) {
    if (installed_[i]) ::sigaction(sig, &previous_[i], nullptr);
    installed_[i++] = false;
  }
  if (own_stack_) ::sigaltstack(&previous_stack_, nullptr);
  own_stack_ = false;
}

bool TerminalHost::open(pc::Machine& m) {
  g_shared.in = own_descriptor(kInFd, O_RDONLY);
  g_shared.out = own_descriptor(kOutFd, O_WRONLY);
  if (g_shared.in < 0 || g_shared.out < 0 || !wait_for_foreground() || ::tcgetattr(g_shared.in, &g_shared.saved) != 0) {
    close_descriptors();
    return false;
  }
  termios raw = g_shared.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No signals from the keyboard: Ctrl+C and Ctrl+Z come as bytes and are acted
  // on here; every other control key reaches the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // read() returns at once with what there is: the wait is poll's.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  g_shared.raw = raw;
  g_shared.refresh = 0;
  if (::pipe2(g_shared.wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    close_descriptors();
    return false;
  }

  // Signals that arrive while we change modes wait until the handlers are in;
  // all but SIGTTOU, which stops a job that has gone to the background since
  // as the terminal driver stops any other.
  sigset_t all, before;
  ::sigfillset(&all);
  ::sigdelset(&all, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  install_signals();
  enter_terminal();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);

  write_fully(g_shared.out, kQuerySequence, sizeof kQuerySequence - 1, monotonic_ns() + kRestoreWaitNs);
  replies_awaited_ = 1;
  check_size();
  // Keys typed before the program started are in the BIOS buffer when it starts,
  // as on the PC: a program that flushes the buffer drops them.
  read_input(m);
  return true;
}

bool TerminalHost::wait_for_foreground() {
  // A job started in the background takes nothing of the terminal, no mode and
  // no byte of output (which would reach the screen while the shell reads it,
  // and bring the terminal's answers to the shell's prompt), nor its modes as
  // they are then (the shell's own while it reads a line). It is stopped as the
  // terminal driver stops a background job that would change the terminal, by
  // SIGTTOU (tcdrain asks it, and changes nothing); brought to the foreground
  // it goes on.
  // A terminal that is not our controlling one (tcgetpgrp fails) has no jobs:
  // it is ours to take.
  const auto in_background = [] {
    const pid_t foreground = ::tcgetpgrp(g_shared.in);
    return foreground >= 0 && foreground != ::getpgrp();
  };
  while (in_background()) {
    if (hosts::process::EndingSignals::pending() != 0) return false;
    if (::tcdrain(g_shared.in) == 0) {
      // Allowed in the background: SIGTTOU is ignored or blocked, so the job
      // cannot wait to be brought forward.
      if (in_background()) {
        reason_ = "the terminal belongs to another job and this one cannot wait for it (SIGTTOU is ignored)";
        return false;
      }
    } else if (errno != EINTR) {
      // EIO: the job's shell has gone, and nobody can bring it forward.
      reason_ = std::string("the terminal belongs to another job: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

void TerminalHost::close_descriptors() {
  for (int* fd : {&g_shared.wake_pipe[0], &g_shared.wake_pipe[1], &g_shared.in, &g_shared.out}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void TerminalHost::await_replies(pc::Machine& m) {
  const std::int64_t until = monotonic_ns() + kReplyWaitNs;
  // On every way out, a signal's and Ctrl+C's too, within the same bound: an
  // answer that came after the program would be typed at the shell's prompt.
  // A terminal that hung up answers nothing more.
  closing_ = true;
  while (replies_awaited_ > 0 && ending_status_ != 128 + SIGHUP) {
    const std::int64_t left = until - monotonic_ns();
    if (left <= 0) break;
    pollfd p{g_shared.in, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left / 1'000'000 + 1)) <= 0 || (p.revents & POLLIN) == 0) break;
    read_input(m, true);
  }
}

void TerminalHost::close(pc::Machine& m) {
  // Keys the program left unread stay behind in the machine: putting them back
  // into the terminal's input for the shell would be typing on the user's behalf.
  // The answer to our queries is taken here, so that the shell never sees it.
  if (g_shared.active != 0) await_replies(m);
  sigset_t all, before;
  ::sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  // What the terminal did not take of the last frame is of no use now: the
  // way out clears the screen (and ends any sequence cut short).
  unsent_.clear();
  if (g_shared.active != 0) {
    g_shared.active = 0;
    const bool written = write_leave_sequence();
    // TCSADRAIN, not TCSAFLUSH: typed-ahead input stays for the shell. Output
    // the terminal would not take cannot be drained: then at once.
    ::tcsetattr(g_shared.in, written ? TCSADRAIN : TCSANOW, &g_shared.saved);
  }
  g_shared.full_reports = 0;
  restore_signals();
  close_descriptors();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  for (const std::string& line : errors_) pc::Host::error_line(line);
  errors_.clear();
}

bool TerminalHost::flush_unsent() {
  std::size_t sent = 0;
  while (sent < unsent_.size()) {
    const ssize_t n = ::write(g_shared.out, unsent_.data() + sent, unsent_.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      sent = unsent_.size();  // the terminal is gone: nothing more to say to it
      break;
    }
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  unsent_.erase(0, sent);
  return unsent_.empty();
}

void TerminalHost::send(std::string_view bytes) {
  unsent_.append(bytes);
  flush_unsent();
}

void TerminalHost::draw(const pc::Machine& m) {
  // The frame before is not all taken yet: this one waits, merged with any
  // after it, until the terminal reads again (the wait sees to it).
  if (!flush_unsent()) {
    redraw_wanted_ = true;
    return;
  }
  redraw_wanted_ = false;
  if (too_small_) return;
  const pc::TextState& t = m.text;
  const CursorView cursor{!t.cursor_hidden() && m.mode == pc::VideoMode::Text80x25, t.cursor_col, t.cursor_row};
  out_.clear();
  encoder_.render(t.cells, cursor, out_);
  if (!out_.empty()) send(out_);
}

void TerminalHost::check_size() {
  winsize ws{};
  // A terminal that cannot tell its size is taken to be big enough.
  const bool known = ::ioctl(g_shared.out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
  too_small_ = known && (ws.ws_col < pc::kTextCols || ws.ws_row < pc::kTextRows);
  if (too_small_) {
    // Many terminals take the request; the message stays until one does, or
    // the user makes the window bigger.
    if (!asked_to_resize_) send(std::string_view(kResizeRequest, sizeof kResizeRequest - 1));
    asked_to_resize_ = true;
    out_.clear();
    encoder_.render_size_message(ws.ws_col, ws.ws_row, out_);
    send(out_);
  }
}

void TerminalHost::refresh(const pc::Machine& m) {
  g_shared.refresh = 0;
  // Everything is drawn again: what the terminal has not taken of the last
  // frame goes, and CAN ends any sequence that was cut short by it.
  if (!unsent_.empty()) unsent_.assign("\x18");
  encoder_.invalidate();
  check_size();
  draw(m);
}

void TerminalHost::present(const pc::Machine& m) {
  if (g_shared.refresh != 0) {
    refresh(m);
    return;
  }
  draw(m);
}

bool TerminalHost::deliver(pc::Machine& m, std::vector<InputEvent>& events) {
  bool any = false;
  for (InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Interrupt:
        // Acted on by the wait: the keys after it are not delivered.
        ending_status_ = 130;
        events.clear();
        return any;
      case InputEvent::Kind::Suspend: {
        struct sigaction now_set {};
        ::sigaction(SIGTSTP, nullptr, &now_set);
        if (now_set.sa_handler == on_stop) {
          // As the terminal driver would: the whole foreground job stops (a
          // wrapper such as make or sh -c with it, so that the shell sees the
          // job stop and takes the terminal), once the terminal is ours no more.
          sigset_t all, before;
          ::sigfillset(&all);
          ::sigprocmask(SIG_BLOCK, &all, &before);
          leave_terminal();
          ::sigprocmask(SIG_SETMASK, &before, nullptr);
          ::kill(0, SIGTSTP);
        }
        break;
      }
      case InputEvent::Kind::KeyboardProtocolReply:
        if (protocol_ == Protocol::None && g_shared.active != 0 && !closing_) {
          // It speaks the protocol: every key is asked for as an escape code.
          // Until the terminal says which flags it took, a key is typed at once.
          send(std::string_view(kFullReportsOn, sizeof kFullReportsOn - 1));
          g_shared.full_reports = 1;
          ++replies_awaited_;
          protocol_ = Protocol::Pushed;
          parser_.set_key_reports(true, false);
        } else if (protocol_ == Protocol::Pushed) {
          protocol_ = Protocol::Known;
          parser_.set_key_reports(true, (e.flags & kReportsEvents) != 0);
        }
        break;
      case InputEvent::Kind::DeviceAttributesReply:
        if (replies_awaited_ > 0) --replies_awaited_;
        break;
      case InputEvent::Kind::Key: any = deliver_key(m, e) || any; break;
    }
  }
  events.clear();
  return any;
}

bool TerminalHost::deliver_key(pc::Machine& m, const InputEvent& e) {
  // While the screen does not fit, nobody sees what a key would answer.
  if (too_small_ && e.action != InputEvent::Action::Release) return false;
  switch (e.action) {
    case InputEvent::Action::Press:
    case InputEvent::Action::Repeat:
      // As a PC keyboard's own auto-repeat does: the make code again.
      m.key_event(e.key.scan_code, true, e.key.key_word);
      return true;
    case InputEvent::Action::Release: m.key_event(e.key.scan_code, false, 0); return true;
    case InputEvent::Action::Typed: break;
  }
  const std::int64_t t = monotonic_ns();
  const bool repeat = e.bytes == last_typed_ && t - last_typed_ns_ < kAutoRepeatNs;
  last_typed_ = e.bytes;
  last_typed_ns_ = t;
  if (repeat) return false;
  // The key is let go as soon as it is delivered, so port 60h reads "released"
  // and held-key waits end.
  m.key_event(e.key.scan_code, true, e.key.key_word);
  m.key_event(e.key.scan_code, false, 0);
  return true;
}

bool TerminalHost::read_input(pc::Machine& m, bool readable) {
  bool any = false;
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(g_shared.in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The terminal hung up: reads fail, or end right after the wait reported
    // input (with nothing typed, a read in our modes returns 0 as well).
    if ((n < 0 && errno == EIO) || (n == 0 && readable)) ending_status_ = 128 + SIGHUP;
    readable = false;
    if (n <= 0 || ending_status_ != 0) break;
    parser_.feed(std::string_view(buf, static_cast<std::size_t>(n)), events_);
    if (parser_.pending()) escape_deadline_ns_ = monotonic_ns() + kEscapeWaitNs;
    any = deliver(m, events_) || any;
  }
  return any;
}

void TerminalHost::wait(pc::Machine& m, std::int64_t deadline_epoch_ns, bool /*input_wanted*/) {
  // Input is read whether or not the program asks for it now: on the PC keys
  // typed during a pause were in the BIOS buffer at once. The wait is measured
  // on the monotonic clock: a step of the date during it does not stretch it.
  const std::int64_t wait_until =
      hosts::process::monotonic_deadline(deadline_epoch_ns, clock_.now().epoch_ns, monotonic_ns());
  bool readable = false;
  for (;;) {
    // Checked before anything is read, so no key is delivered after the signal;
    // the ppoll below returns early (EINTR) when one comes while it waits.
    hosts::process::EndingSignals::throw_if_signalled();
    if (g_shared.refresh != 0)
      refresh(m);
    else if (redraw_wanted_)
      draw(m);  // the last frame, once the terminal has taken the one before
    else
      flush_unsent();
    const bool delivered = read_input(m, readable);
    if (ending_status_ != 0) throw pc::ProgramExit{ending_status_};
    if (delivered) return;
    const std::int64_t t = monotonic_ns();
    if (parser_.pending() && t >= escape_deadline_ns_) {
      parser_.expire(events_);
      if (deliver(m, events_)) return;
    }
    if (t >= wait_until) return;
    std::int64_t until = wait_until;
    if (parser_.pending() && escape_deadline_ns_ < until) until = escape_deadline_ns_;
    const std::int64_t left = until - t;
    const timespec timeout{static_cast<time_t>(left / 1'000'000'000LL), static_cast<long>(left % 1'000'000'000LL)};
    // Keys are read while output waits: drawing never holds them up.
    pollfd fds[3] = {{g_shared.in, POLLIN, 0}, {g_shared.wake_pipe[0], POLLIN, 0}, {g_shared.out, POLLOUT, 0}};
    const int r = ::ppoll(fds, unsent_.empty() ? 2 : 3, &timeout, nullptr);
    if (r < 0 && errno != EINTR) return;
    // The terminal hung up (it may report input as well, which only ends).
    if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw pc::ProgramExit{128 + SIGHUP};
    readable = r > 0 && (fds[0].revents & POLLIN) != 0;
    if (r > 0 && (fds[1].revents & POLLIN) != 0) {
      char drain[64];
      while (::read(g_shared.wake_pipe[0], drain, sizeof drain) > 0) {
      }
    }
  }
}

}  // namespace

std::string unusable_reason() {
  const bool in = ::isatty(kInFd) != 0, out = ::isatty(kOutFd) != 0;
  if (!in && !out) return "standard input and output are not a terminal";
  if (!in) return "standard input is not a terminal";
  if (!out) return "standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set: the terminal's kind is unknown";
  if (std::strcmp(term, "dumb") == 0) return "TERM is dumb, a terminal that cannot place the cursor";
  return {};
}

bool usable() { return unusable_reason().empty(); }

int run_in_terminal(int (*entry)(), const hosts::process::StartOptions& options) {
  // A terminal that has gone makes our writes fail, never ends the program.
  hosts::process::prepare_standard_descriptors();
  // Taken before the terminal is, so that a signal from the start on finds the
  // terminal restored by close() before the process ends by it.
  hosts::process::EndingSignals ending;
  // The machine and the host are large (the PC's memory and screens, the
  // encoder's picture of the terminal): on the heap, so that a small stack
  // (ulimit -s 64) has room for the program.
  const auto machine = std::make_unique<pc::Machine>();
  pc::Machine& m = *machine;
  if (options.drive != nullptr) m.mount(*options.drive);
  const auto terminal = std::make_unique<TerminalHost>();
  TerminalHost& host = *terminal;
  if (!host.open(m)) {
    if (ending.pending() == 0)
      std::fprintf(stderr, "cannot set up the terminal%s%s\n", host.reason().empty() ? "" : ": ",
                   host.reason().c_str());
    return ending.end(1);
  }
  // The terminal is restored however the program ends, and before a signal
  // that ended it ends the process.
  int status = 1;
  {
    struct Closer {
      TerminalHost& host;
      pc::Machine& m;
      ~Closer() { host.close(m); }
    } closer{host, m};
    status = pc::run_program(m, host, entry);
  }
  return ending.end(status);
}

}  // namespace hosts::terminal
