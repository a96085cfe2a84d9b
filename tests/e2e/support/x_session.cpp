// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/e2e/support/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

std::vector<std::string> merged_env(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const std::string& c : changes) {
    const auto eq = c.find('=');
    if (eq == std::string::npos)
      vars.erase(c);
    else
      vars[c.substr(0, eq)] = c.substr(eq + 1);
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

// A request that fails (a window gone before its picture is taken) makes that
// call fail, rather than Xlib's default of ending the process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Where a channel's mask starts and how many bits it has.
struct Channel {
  int shift = 0, bits = 0;
};
Channel channel_of(unsigned long mask) {
  Channel c;
  if (mask == 0) return c;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++c.shift;
  }
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

// A channel's bits at the top of its byte.
std::uint32_t to_byte(unsigned long pixel, Channel c) {
  if (c.bits == 0) return 0;
  const auto v = static_cast<std::uint32_t>((pixel >> c.shift) & ((1ul << c.bits) - 1));
  return c.bits >= 8 ? v >> (c.bits - 8) : v << (8 - c.bits);
}
std::uint32_t top_bits(Channel c) { return c.bits >= 8 ? 0xFFu : (0xFFu << (8 - c.bits)) & 0xFFu; }

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture,
             const std::string& cwd) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  // Everything the child needs is made before the fork.
  std::vector<std::string> envs = merged_env(env);
  std::vector<char*> cargv, cenv;
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  for (const std::string& e : envs) cenv.push_back(const_cast<char*>(e.c_str()));
  cenv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child ends with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    const int null_in = open("/dev/null", O_RDONLY);
    const int null_out = open("/dev/null", O_WRONLY);
    dup2(null_in, 0);
    dup2(capture ? out[1] : null_out, 1);
    dup2(capture ? err[1] : null_out, 2);
    execvpe(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  if (pid > 0) pid_ = pid;
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
  kill_now();
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

Child::Child(Child&& o) noexcept { *this = std::move(o); }

Child& Child::operator=(Child&& o) noexcept {
  if (this != &o) {
    kill_now();
    if (out_fd_ >= 0) close(out_fd_);
    if (err_fd_ >= 0) close(err_fd_);
    pid_ = o.pid_;
    out_fd_ = o.out_fd_;
    err_fd_ = o.err_fd_;
    buffer_ = std::move(o.buffer_);
    status_ = o.status_;
    o.pid_ = -1;
    o.out_fd_ = o.err_fd_ = -1;
  }
  return *this;
}

std::optional<std::string> Child::read_line(Clock::time_point deadline) {
  for (;;) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    if (out_fd_ < 0) return std::nullopt;
    pollfd p{out_fd_, POLLIN, 0};
    if (poll(&p, 1, remaining_ms(deadline)) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(out_fd_, chunk, sizeof chunk);
    if (n == 0) return std::nullopt;  // output ended
    if (n > 0) buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string Child::read_all_stderr() {
  std::string all;
  if (err_fd_ < 0) return all;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(err_fd_, chunk, sizeof chunk);
    if (n <= 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
  }
  return all;
}

std::optional<int> Child::wait_exit(Clock::time_point deadline) {
  if (status_) return status_;
  if (pid_ <= 0) return std::nullopt;
  for (;;) {
    int st = 0;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Child::kill_now() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  if (!wait_exit(Clock::now() + std::chrono::seconds(3))) {
    ::kill(pid_, SIGKILL);
    wait_exit(Clock::now() + std::chrono::seconds(3));
  }
}

XSession::XSession(const std::vector<std::string>& window_manager, const std::string& screen) {
  // -displayfd: the server writes the display number it took to this descriptor.
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  const std::string fd_arg = std::to_string(fds[1]);
  // -noreset: without it the server starts itself over each time its last
  // client goes, and a program that connects in that moment, as the next one
  // a test starts does, is refused the display.
  xvfb_ = Child({"Xvfb", "-displayfd", fd_arg, "-noreset", "-screen", "0", screen, "-nolisten", "tcp"}, {}, false);
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (number.find('\n') == std::string::npos && poll(&p, 1, remaining_ms(deadline)) > 0) {
    char c[32];
    const ssize_t n = read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (!xvfb_.started() || number.empty()) {
    error_ = "Xvfb did not start (is it installed? make test-deps)";
    return;
  }
  number.erase(number.find_first_of("\r\n"));
  if (window_manager.empty()) {
    display_ = ":" + number;
    return;
  }
  // openbox with its own default settings, not the user's.
  char dir_template[] = "/tmp/sdl-window-test-XXXXXX";
  if (mkdtemp(dir_template) != nullptr) config_dir_ = dir_template;
  const std::string candidate = ":" + number;
  const std::vector<std::string> wm_env = {"DISPLAY=" + candidate, "XDG_CONFIG_HOME=" + config_dir_,
                                           "HOME=" + config_dir_};
  wm_ = Child(window_manager, wm_env);
  display_ = candidate;
  // The window manager is up once it has claimed the screen: within a bound that
  // a loaded machine leaves room for. One that ends before (seen, rarely, under
  // a full parallel run) is started again, twice at most.
  const auto wm_deadline = Clock::now() + std::chrono::seconds(60);
  int starts = 1;
  while (Clock::now() < wm_deadline) {
    const auto out = run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    if (out && out->find("window id") != std::string::npos) return;
    if (const auto ended = wm_.wait_exit(Clock::now())) {
      if (starts == 3) {
        error_ = window_manager[0] + " ended with status " + std::to_string(*ended) +
                 " three times before it took the screen: " + wm_.read_all_stderr();
        display_.clear();
        return;
      }
      wm_ = Child(window_manager, wm_env);
      ++starts;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = window_manager[0] + " did not start within 60 s (is it installed? make test-deps)";
  display_.clear();
}

XSession::~XSession() {
  wm_.kill_now();
  xvfb_.kill_now();
  if (!config_dir_.empty()) std::system(("rm -rf '" + config_dir_ + "'").c_str());
}

std::string XSession::diagnose(pid_t program) const {
  std::string out = "window manager: ";
  out += wm_.started() && ::kill(wm_.pid(), 0) == 0 ? "running" : "not running";
  if (const auto tree = run({"xwininfo", "-root", "-children"})) out += "\nroot's children:\n" + *tree;
  std::string wchan;
  std::getline(std::ifstream("/proc/" + std::to_string(program) + "/wchan"), wchan);
  out += "\nprogram waits in: " + (wchan.empty() ? std::string("(gone)") : wchan);
  const std::string gdb = "timeout 20 gdb -p " + std::to_string(program) +
                          " -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(#|Thread)'";
  if (FILE* f = ::popen(gdb.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) out += line;
    ::pclose(f);
  }
  return out;
}

std::vector<std::string> XSession::client_env() const {
  return {"DISPLAY=" + display_, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"};
}

std::optional<std::string> XSession::run(const std::vector<std::string>& argv) const {
  Child c(argv, {"DISPLAY=" + display_});
  if (!c.started()) return std::nullopt;
  std::string out;
  // Generous: xdotool's --sync waits for a window that a loaded machine may be
  // slow to show.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (auto line = c.read_line(deadline)) out += *line + "\n";
  const auto status = c.wait_exit(deadline);
  if (!status || *status != 0) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> XSession::window_class(const std::string& window_id) const {
  // WM_CLASS(STRING) = "instance", "class"
  const auto out = run({"xprop", "-id", window_id, "WM_CLASS"});
  if (!out || out->rfind("WM_CLASS(STRING) = ", 0) != 0) return std::nullopt;
  std::vector<std::string> strings;
  for (std::size_t open = out->find('"'); open != std::string::npos; open = out->find('"', open + 1)) {
    const std::size_t close = out->find('"', open + 1);
    if (close == std::string::npos) return std::nullopt;
    strings.push_back(out->substr(open + 1, close - open - 1));
    open = close;
  }
  return strings;
}

std::optional<std::string> desktop_entry_value(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  bool in_group = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.front() == '[') {
      in_group = line == "[Desktop Entry]";
    } else if (in_group && line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::string> XSession::visible_window(const std::string& title) const {
  const auto ids = run({"xdotool", "search", "--sync", "--onlyvisible", "--name", title});
  if (!ids) return std::nullopt;
  return ids->substr(0, ids->find('\n'));
}

std::optional<Geometry> XSession::window_geometry(const std::string& window_id) const {
  // xwininfo, not xdotool: under a window manager that reparents, xdotool adds the
  // frame's offset to the window's place.
  const auto out = run({"xwininfo", "-id", window_id});
  if (!out) return std::nullopt;
  Geometry g{};
  std::istringstream in(*out);
  std::string line;
  int found = 0;
  auto field = [&line](const char* name, int* into) {
    const auto at = line.find(name);
    if (at == std::string::npos) return false;
    *into = std::atoi(line.c_str() + at + std::strlen(name));
    return true;
  };
  while (std::getline(in, line)) {
    if (field("Absolute upper-left X:", &g.x)) ++found;
    if (field("Absolute upper-left Y:", &g.y)) ++found;
    if (field("Width:", &g.width)) ++found;
    if (field("Height:", &g.height)) ++found;
  }
  if (found != 4) return std::nullopt;
  return g;
}

bool XSession::wait_for_picture(const std::string& window_id, std::chrono::milliseconds limit) const {
  const auto until = Clock::now() + limit;
  do {
    if (const auto shot = screenshot(window_id); shot && !shot->pixels.empty()) {
      const std::uint32_t first = shot->pixels.front();
      for (const std::uint32_t p : shot->pixels)
        if (p != first) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < until);
  return false;
}

std::optional<Shot> XSession::screenshot(const std::string& window_id) const {
  // Straight from the server, pixel values and all: xwd's picture of the root
  // of a 16-bit display comes through its conversion for screens of several
  // visuals, which gives 24-bit pixels holding the 16-bit values.
  Display* d = XOpenDisplay(display_.c_str());
  if (d == nullptr) return std::nullopt;
  XSetErrorHandler(ignore_x_error);
  const Window w = window_id.empty() ? DefaultRootWindow(d) : std::strtoul(window_id.c_str(), nullptr, 0);
  std::optional<Shot> shot;
  XWindowAttributes a{};
  XImage* image = nullptr;
  if (XGetWindowAttributes(d, w, &a) != 0 && a.width > 0 && a.height > 0)
    image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image != nullptr) {
    const Channel r = channel_of(image->red_mask), g = channel_of(image->green_mask), b = channel_of(image->blue_mask);
    Shot s{
        image->width, image->height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))};
    s.kept = top_bits(r) << 16 | top_bits(g) << 8 | top_bits(b);
    std::uint32_t* out = s.pixels.data();
    const bool lsb_first = image->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint8_t*>(image->data) + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
      for (int x = 0; x < image->width; ++x) {
        unsigned long p = 0;
        if (image->bits_per_pixel == 32 || image->bits_per_pixel == 16) {
          // Read here, not through XGetPixel: a call a pixel is slow in an
          // unoptimised build, for several megapixels a picture.
          const int n = image->bits_per_pixel / 8;
          const std::uint8_t* q = row + static_cast<std::ptrdiff_t>(x) * n;
          for (int i = 0; i < n; ++i) p |= static_cast<unsigned long>(q[lsb_first ? i : n - 1 - i]) << (8 * i);
        } else {
          p = XGetPixel(image, x, y);
        }
        *out++ = to_byte(p, r) << 16 | to_byte(p, g) << 8 | to_byte(p, b);
      }
    }
    shot = std::move(s);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return shot;
}

std::optional<Shot> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  Shot s{static_cast<int>(image.width), static_cast<int>(image.height),
         std::vector<std::uint32_t>(static_cast<std::size_t>(image.width) * image.height)};
  for (std::size_t i = 0; i < s.pixels.size(); ++i)
    s.pixels[i] = std::uint32_t{rgb[i * 3]} << 16 | std::uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
  return s;
}

}  // namespace e2e
