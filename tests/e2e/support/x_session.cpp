#include "tests/e2e/support/x_session.h"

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

std::uint32_t read_be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace

std::vector<std::uint8_t> read_whole_file(const std::string& path) {
  // In large reads: a dump of the root window is several megabytes, and a byte at
  // a time is slow enough in an unoptimised build to change what a test sees.
  std::vector<std::uint8_t> bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  return bytes;
}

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
  xvfb_ = Child({"Xvfb", "-displayfd", fd_arg, "-screen", "0", screen, "-nolisten", "tcp"}, {}, false);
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
  char path_template[] = "/tmp/sdl-window-shot-XXXXXX";
  const int fd = mkstemp(path_template);
  if (fd < 0) return std::nullopt;
  close(fd);
  const std::string path = path_template;
  std::optional<Shot> shot;
  std::vector<std::string> xwd = {"xwd", "-silent", "-out", path};
  if (window_id.empty()) {
    xwd.emplace_back("-root");
  } else {
    xwd.emplace_back("-id");
    xwd.push_back(window_id);
  }
  if (run(xwd)) shot = parse_xwd(read_whole_file(path));
  std::remove(path.c_str());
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

std::optional<Shot> parse_xwd(const std::vector<std::uint8_t>& b) {
  if (b.size() < 100) return std::nullopt;
  // The header: 25 big-endian 32-bit fields.
  const std::uint32_t header_size = read_be32(b, 0);
  const std::uint32_t format = read_be32(b, 8);
  const std::uint32_t width = read_be32(b, 16);
  const std::uint32_t height = read_be32(b, 20);
  const std::uint32_t byte_order = read_be32(b, 28);
  const std::uint32_t bits_per_pixel = read_be32(b, 44);
  const std::uint32_t bytes_per_line = read_be32(b, 48);
  const std::uint32_t red_mask = read_be32(b, 56);
  const std::uint32_t green_mask = read_be32(b, 60);
  const std::uint32_t blue_mask = read_be32(b, 64);
  const std::uint32_t colors = read_be32(b, 76);
  // Pixels of 3 or 4 bytes: Xvfb's depth-24 dumps come packed in 3, in lines as
  // long as 4 a pixel would need.
  const std::uint32_t pixel_bytes = bits_per_pixel / 8;
  if (format != 2 || (pixel_bytes != 3 && pixel_bytes != 4) || bytes_per_line < width * pixel_bytes ||
      red_mask != 0xFF0000 || green_mask != 0xFF00 || blue_mask != 0xFF)
    return std::nullopt;
  const std::size_t data = static_cast<std::size_t>(header_size) + static_cast<std::size_t>(colors) * 12;
  if (b.size() < data + static_cast<std::size_t>(bytes_per_line) * height) return std::nullopt;
  Shot s{static_cast<int>(width), static_cast<int>(height),
         std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  // The 24 colour bits are the low three bytes of a pixel: bytes 0..2 when the
  // least significant byte comes first (byte order 0), else the last three.
  const std::size_t low = byte_order == 0 ? 0 : pixel_bytes - 3;
  const bool lsb_first = byte_order == 0;
  std::uint32_t* out = s.pixels.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* p = b.data() + data + static_cast<std::size_t>(y) * bytes_per_line + low;
    for (std::uint32_t x = 0; x < width; ++x, p += pixel_bytes)
      *out++ = lsb_first ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
                         : std::uint32_t{p[2]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[0]} << 16;
  }
  return s;
}

}  // namespace e2e
