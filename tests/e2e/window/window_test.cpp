// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window host end to end: a real window on a private Xvfb with a window
// manager, the probe program inside it, xdotool at the keyboard and mouse, and
// screenshots of what the window shows. The screenshots are kept as PNG in the
// build folder (e2e-shots/window/) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/headless/headless.h"
#include "tests/e2e/support/wayland_session.h"
#include "tests/e2e/support/x_session.h"

namespace {

using e2e::Child;
using e2e::Clock;
using e2e::Geometry;
using e2e::Shot;
using e2e::XSession;
using namespace std::chrono_literals;

// The probe's screens: points of the 640 × 350 or 720 × 400 source and the colour
// each must show exactly.
struct Probe {
  int x, y;
  std::uint32_t rgb;
};
struct Screen {
  const char* name;
  int width_px, height_px;
  std::vector<Probe> probes;
};

const Screen kGraphics{"graphics",
                       640,
                       350,
                       {{160, 100, 0xAAAAAA},
                        {480, 100, 0xFFFF55},
                        {160, 250, 0xFF5555},
                        {480, 250, 0x00AA00},
                        {320, 20, 0x0000AA},
                        {320, 175, 0x0000AA}}};
const Screen kText{
    "text",
    720,
    400,
    {{180, 112, 0xAAAAAA}, {540, 112, 0xAA5500}, {180, 280, 0xFFFF55}, {540, 280, 0xFF5555}, {360, 88, 0x0000AA}}};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive-exclusive, root coordinates
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

// The picture: what is not black inside the window (the bars are black, and both
// screens have colour up to their edges).
Box picture_box(const Shot& shot, const Geometry& g) {
  Box b{g.x + g.width, g.y + g.height, g.x, g.y};
  for (int y = std::max(g.y, 0); y < std::min(g.y + g.height, shot.height); ++y)
    for (int x = std::max(g.x, 0); x < std::min(g.x + g.width, shot.width); ++x)
      if (shot.at(x, y) != 0) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

char hex_buf[16];
const char* hex(std::uint32_t v) {
  std::snprintf(hex_buf, sizeof hex_buf, "%06X", v);
  return hex_buf;
}

// Empty when the window shows `screen` at 4:3, fitted and centred, with every
// probe's colour exact (as the display's depth keeps it) over a 5 × 5 patch;
// otherwise what is wrong.
std::string check_picture(const Shot& shot, const Geometry& g, const Screen& screen) {
  std::ostringstream why;
  const Box b = picture_box(shot, g);
  if (b.width() <= 0 || b.height() <= 0) return "the window shows nothing";
  if (std::abs(b.width() * 3 - b.height() * 4) > 4)
    why << "picture " << b.width() << "x" << b.height() << " is not 4:3; ";
  const bool fills_width = b.width() == g.width;
  const bool fills_height = b.height() == g.height;
  if (!fills_width && !fills_height)
    why << "picture " << b.width() << "x" << b.height() << " does not fill the window " << g.width << "x" << g.height
        << "; ";
  const int left_bar = b.x0 - g.x, right_bar = g.x + g.width - b.x1;
  const int top_bar = b.y0 - g.y, bottom_bar = g.y + g.height - b.y1;
  if (std::abs(left_bar - right_bar) > 1 || std::abs(top_bar - bottom_bar) > 1)
    why << "bars " << left_bar << "/" << right_bar << " " << top_bar << "/" << bottom_bar << " not centred; ";
  for (const Probe& p : screen.probes) {
    const int cx = b.x0 + static_cast<int>((p.x + 0.5) * b.width() / screen.width_px);
    const int cy = b.y0 + static_cast<int>((p.y + 0.5) * b.height() / screen.height_px);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const std::uint32_t got = shot.at(cx + dx, cy + dy);
        if (got != shot.quantised(p.rgb)) {
          why << "at " << p.x << "," << p.y << " of the " << screen.name << " screen: " << hex(got);
          why << " instead of " << hex(shot.quantised(p.rgb)) << "; ";
          dy = dx = 3;
        }
      }
  }
  return why.str();
}

void save_window_png(const Shot& shot, const Geometry& g, const std::string& name) {
  const std::filesystem::path dir = SHOTS_DIR;
  std::filesystem::create_directories(dir);
  hosts::headless::Rgb img{g.width, g.height, {}};
  img.pixels.reserve(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
  for (int y = g.y; y < g.y + g.height; ++y)
    for (int x = g.x; x < g.x + g.width; ++x)
      img.pixels.push_back(x >= 0 && y >= 0 && x < shot.width && y < shot.height ? shot.at(x, y) : 0);
  hosts::headless::write_png(dir / (name + ".png"), img);
}

// What the probe says, line by line, every line read kept.
class ProbeLines {
 protected:
  // Reads the probe's lines until `line` comes.
  bool expect_line(const std::string& line, std::chrono::milliseconds within = 10s) {
    const auto deadline = Clock::now() + within;
    while (auto got = probe_.read_line(deadline)) {
      seen_.push_back(*got);
      if (*got == line) return true;
    }
    return false;
  }
  // Every one of `lines`, in any order.
  ::testing::AssertionResult expect_lines(std::vector<std::string> lines) {
    std::set<std::string> missing(lines.begin(), lines.end());
    const auto deadline = Clock::now() + 10s;
    while (!missing.empty()) {
      auto got = probe_.read_line(deadline);
      if (!got) break;
      seen_.push_back(*got);
      missing.erase(*got);
    }
    if (missing.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the probe never said:";
    for (const std::string& m : missing) failure << " [" << m << "]";
    failure << "; it said:";
    for (const std::string& s : seen_) failure << " [" << s << "]";
    return failure;
  }

  Child probe_;
  std::vector<std::string> seen_;
};

// Each test runs on a display of 24 bits a pixel and on one of 16, whose
// framebuffer holds no 0xRRGGBB words.
class WindowTest : public ProbeLines, public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!x_.ok()) FAIL() << x_.error();
  }

  bool said_since(std::size_t from, const std::string& line) const {
    return std::find(seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end(), line) != seen_.end();
  }

  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(x_.run(args)) << args[1] << " failed";
  }

  // Gives the window the focus and waits until it has it: keys typed before
  // would go to no window.
  bool focus() {
    const auto deadline = Clock::now() + 60s;
    do {
      x_.run({"xdotool", "windowactivate", "--sync", window_});
      const auto active = x_.run({"xdotool", "getwindowfocus"});
      if (active && std::strtoul(active->c_str(), nullptr, 10) == std::strtoul(window_.c_str(), nullptr, 10))
        return true;
      std::this_thread::sleep_for(50ms);
    } while (Clock::now() < deadline);
    return false;
  }

  Geometry geometry() {
    const auto g = x_.window_geometry(window_);
    return g ? *g : Geometry{};
  }

  Geometry wait_for_geometry(const std::function<bool(const Geometry&)>& wanted) {
    Geometry g{};
    const auto deadline = Clock::now() + 10s;
    do {
      g = geometry();
      if (wanted(g)) return g;
      std::this_thread::sleep_for(50ms);
    } while (Clock::now() < deadline);
    return g;
  }

  // Screenshots until the window shows `screen` right (the host may still be
  // catching up with a resize); the last one is kept as <name>.png.
  std::string shows(const Screen& screen, const std::string& name) {
    std::string why = "no screenshot";
    const auto deadline = Clock::now() + 10s;
    do {
      const Geometry g = geometry();
      const auto shot = x_.screenshot();
      if (shot) {
        why = check_picture(*shot, g, screen);
        if (why.empty() || Clock::now() + 200ms >= deadline) {
          save_window_png(*shot, g, name + "-depth" + std::to_string(GetParam()));
          if (why.empty()) return why;
        }
      }
      std::this_thread::sleep_for(200ms);
    } while (Clock::now() < deadline);
    return why;
  }

  Box current_picture() {
    const Geometry g = geometry();
    const auto shot = x_.screenshot();
    return shot ? picture_box(*shot, g) : Box{};
  }

  void resize(int w, int h) {
    xdo({"windowsize", window_, std::to_string(w), std::to_string(h)});
    const Geometry g = wait_for_geometry([&](const Geometry& c) { return c.width == w && c.height == h; });
    ASSERT_EQ(g.width, w);
    ASSERT_EQ(g.height, h);
  }

  void toggle_fullscreen_with(const std::string& keys, bool now_full) {
    xdo({"key", keys});
    const Geometry g =
        wait_for_geometry([&](const Geometry& c) { return (c.width == 1280 && c.height == 1024) == now_full; });
    ASSERT_EQ(g.width == 1280 && g.height == 1024, now_full) << keys;
  }

  // The same four looks at each screen: the size it opened at, full screen, a very
  // wide and a very tall window.
  void look_at(const Screen& screen) {
    const Geometry opened = geometry();
    EXPECT_EQ(shows(screen, std::string(screen.name) + "-default"), "");
    toggle_fullscreen_with("F11", true);
    EXPECT_EQ(shows(screen, std::string(screen.name) + "-fullscreen"), "");
    const Box full = current_picture();
    EXPECT_EQ(full.width(), 1280);
    EXPECT_EQ(full.height(), 960);
    toggle_fullscreen_with("alt+Return", false);
    resize(1200, 300);
    EXPECT_EQ(shows(screen, std::string(screen.name) + "-wide"), "");
    resize(300, 900);
    EXPECT_EQ(shows(screen, std::string(screen.name) + "-tall"), "");
    resize(opened.width, opened.height);
  }

  XSession x_{{"openbox"}, "1280x1024x" + std::to_string(GetParam())};
  std::string window_;
};

TEST_P(WindowTest, ShowsBothScreensAtFourByThreeTakesKeysAndMouseAndClosesWithStatusZero) {
  probe_ = Child({PROBE_PATH}, x_.client_env());
  // A mouse is present: the driver's reset says so.
  ASSERT_TRUE(expect_line("reset FFFF", 60s)) << probe_.read_all_stderr() << "\n" << x_.diagnose(probe_.pid());
  ASSERT_TRUE(expect_line("graphics")) << probe_.read_all_stderr();
  const auto found = x_.run({"xdotool", "search", "--sync", "--name", "^window probe$"});
  ASSERT_TRUE(found);
  window_ = found->substr(0, found->find('\n'));
  ASSERT_TRUE(focus()) << "the window never had the focus";
  // Its pixels show as they are, through a TrueColor visual: a DirectColor one
  // shows them through a colormap, which SDL fills a step off at 16 bits (black
  // showing as 080008), and whose values no screenshot of pixels sees.
  const auto info = x_.run({"xwininfo", "-id", window_});
  ASSERT_TRUE(info);
  EXPECT_NE(info->find("Visual Class: TrueColor"), std::string::npos) << *info;

  // Two thirds of the 1024-pixel desktop, at 4:3.
  const Geometry opened = geometry();
  EXPECT_EQ(opened.height, 682);
  EXPECT_EQ(opened.width, 909);

  look_at(kGraphics);

  // The mouse, through the picture rectangle: its corners are the screen's, and
  // the bars of a wide window clamp to the edges.
  {
    const Box b = current_picture();
    xdo({"mousemove", std::to_string(b.x0), std::to_string(b.y0)});
    EXPECT_TRUE(expect_lines({"mouse 0 0 0"}));
    xdo({"mousemove", std::to_string(b.x1 - 1), std::to_string(b.y1 - 1)});
    EXPECT_TRUE(expect_lines({"mouse 639 349 0"}));
    xdo({"click", "1"});
    EXPECT_TRUE(expect_lines({"mouse 639 349 1", "mouse 639 349 0"}));
    resize(1200, 300);
    const Geometry g = geometry();
    xdo({"mousemove", std::to_string(g.x + 5), std::to_string(g.y + g.height / 2)});
    EXPECT_TRUE(expect_lines({"mouse 0 175 0"}));
    xdo({"mousemove", std::to_string(g.x + g.width - 5), std::to_string(g.y)});
    EXPECT_TRUE(expect_lines({"mouse 639 0 0"}));
    resize(opened.width, opened.height);
    const Box c = current_picture();
    xdo({"mousemove", std::to_string((c.x0 + c.x1) / 2), std::to_string((c.y0 + c.y1) / 2)});
    EXPECT_TRUE(expect_lines({"mouse 320 175 0"}));
  }

  // Keys: the BIOS word and every press and release at port 60h.
  xdo({"key", "y"});
  EXPECT_TRUE(expect_lines({"port 0015", "key 1579", "port 0095"}));
  xdo({"key", "shift+y"});
  EXPECT_TRUE(expect_lines({"port 002A", "key 1559", "port 00AA"}));
  xdo({"key", "ctrl+y"});
  EXPECT_TRUE(expect_lines({"port 001D", "key 1519", "port 009D"}));
  xdo({"key", "alt+y"});
  EXPECT_TRUE(expect_lines({"port 0038", "key 1500", "port 00B8"}));
  xdo({"key", "n", "shift+n", "Escape", "space", "F1", "F2"});
  EXPECT_TRUE(expect_lines({"key 316E", "key 314E", "key 011B", "key 3920", "key 3B00", "key 3C00"}));
  xdo({"key", "1", "2", "3", "4", "5", "Up", "Left", "Right", "Down"});
  EXPECT_TRUE(expect_lines(
      {"key 0231", "key 0332", "key 0433", "key 0534", "key 0635", "key 4800", "key 4B00", "key 4D00", "key 5000"}));
  // F11 is the host's: the program sees neither its press nor its release.
  {
    const std::size_t from = seen_.size();
    toggle_fullscreen_with("F11", true);
    toggle_fullscreen_with("F11", false);
    xdo({"key", "n"});
    EXPECT_TRUE(expect_lines({"key 316E"}));
    EXPECT_FALSE(said_since(from, "port 0057"));
    EXPECT_FALSE(said_since(from, "port 00D7"));
  }
  // A German layout: the key labelled Y sits where a US keyboard has Z, and gives Y.
  if (x_.run({"setxkbmap", "-layout", "de"})) {
    xdo({"key", "y"});
    EXPECT_TRUE(expect_lines({"port 0015", "key 1579"}));
    xdo({"key", "z"});
    EXPECT_TRUE(expect_lines({"port 002C", "key 2C7A"}));
    EXPECT_TRUE(x_.run({"setxkbmap", "-layout", "us"}));
  } else {
    ADD_FAILURE() << "setxkbmap failed";
  }

  // The system's key repeat fills the buffer, as typematic repeat did; port 60h
  // sees the one release at the end.
  {
    const std::size_t from = seen_.size();
    xdo({"keydown", "y"});
    std::this_thread::sleep_for(1500ms);
    xdo({"keyup", "y"});
    EXPECT_TRUE(expect_lines({"port 0095"}));
    EXPECT_GE(std::count(seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end(), "key 1579"), 3);
    EXPECT_EQ(std::count(seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end(), "port 0095"), 1);
  }
  // Losing the focus releases what is held.
  xdo({"keydown", "shift"});
  EXPECT_TRUE(expect_lines({"port 002A"}));
  xdo({"windowminimize", "--sync", window_});
  EXPECT_TRUE(expect_lines({"port 00AA"}));
  xdo({"keyup", "shift"});
  ASSERT_TRUE(focus()) << "the window never had the focus back";

  // Enter: on to the text screen, in the same window.
  xdo({"key", "Return"});
  EXPECT_TRUE(expect_lines({"key 1C0D", "text"}));
  look_at(kText);

  // Blinking, on the screen as it opened: the word with attribute bit 7 and the
  // cursor (lines 6 and 7 of cell 3,3) each come and go. Screenshots are taken
  // until all four looks have been seen, however slowly a build takes them.
  {
    int word_on = 0, word_off = 0, cursor_on = 0, cursor_off = 0;
    const auto until = Clock::now() + 60s;
    while (Clock::now() < until && (word_on == 0 || word_off == 0 || cursor_on == 0 || cursor_off == 0)) {
      const Geometry g = geometry();
      const auto shot = x_.screenshot();
      if (!shot) continue;
      const Box b = picture_box(*shot, g);
      // Samples at the centres of the source pixels of [x0, x1) × [y0, y1) that are
      // not the blue ground (the word is white, the cursor light grey).
      auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = shot->at(b.x0 + static_cast<int>((x + 0.5) * b.width() / 720),
                                             b.y0 + static_cast<int>((y + 0.5) * b.height() / 400));
            n += ((p >> 16) & 255) >= 0x80 && ((p >> 8) & 255) >= 0x80 ? 1 : 0;
          }
        return n;
      };
      const int word = lit(62 * 9, 23 * 16, 67 * 9, 24 * 16);
      const int cursor = lit(2 * 9, 2 * 16 + 12, 3 * 9, 3 * 16);
      ++(word > 0 ? word_on : word_off);
      ++(cursor > 0 ? cursor_on : cursor_off);
    }
    EXPECT_GT(word_on, 0) << "the blinking word never showed";
    EXPECT_GT(word_off, 0) << "the blinking word never went";
    EXPECT_GT(cursor_on, 0) << "the cursor never showed";
    EXPECT_GT(cursor_off, 0) << "the cursor never went";
  }

  // Closing the window (the window manager's Alt+F4) ends the program with status
  // 0; asked again, with the focus given again, should a request go astray on a
  // loaded machine.
  std::optional<int> status;
  // (Once the window is going, these find nothing to act on; that is fine.)
  for (const auto until = Clock::now() + 30s; !status && Clock::now() < until;) {
    focus();
    x_.run({"xdotool", "key", "alt+F4"});
    status = probe_.wait_exit(Clock::now() + 2s);
  }
  ASSERT_TRUE(status.has_value()) << "the probe did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(expect_line("bye", 100ms));
}

INSTANTIATE_TEST_SUITE_P(Depths, WindowTest, ::testing::Values(24, 16), [](const ::testing::TestParamInfo<int>& depth) {
  return "Depth" + std::to_string(depth.param);
});

// Under Wayland, started as a Wayland session starts a program: WAYLAND_DISPLAY
// set, neither DISPLAY nor SDL_VIDEODRIVER. The window reaches the compositor
// itself (its toplevel is in the compositor's protocol stream), shows both
// screens exactly where the compositor makes it fill the output, takes keys
// and the mouse, and the program says nothing on standard error.
class WindowOnWayland : public ProbeLines, public ::testing::Test {
 protected:
  void SetUp() override {
    if (!weston_.ok()) FAIL() << weston_.error();
  }

  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(weston_.x().run(args)) << args[1] << " failed";
  }

  // Screenshots of the output until it shows `screen` right; the last is kept.
  std::string shows(const Screen& screen, const std::string& name) {
    const Geometry output{0, 0, kWidth, kHeight};
    std::string why = "no screenshot";
    const auto deadline = Clock::now() + 60s;
    do {
      if (const auto shot = weston_.screenshot()) {
        why = check_picture(*shot, output, screen);
        if (why.empty() || Clock::now() + 200ms >= deadline) {
          save_window_png(*shot, output, name + "-wayland");
          if (why.empty()) return why;
        }
      }
      std::this_thread::sleep_for(200ms);
    } while (Clock::now() < deadline);
    return why;
  }

  // Not 4:3, so that the picture has bars.
  static constexpr int kWidth = 1280, kHeight = 800;
  e2e::WestonSession weston_{kWidth, kHeight};
};

TEST_F(WindowOnWayland, ReachesTheCompositorShowsBothScreensAndTakesKeysAndMouse) {
  probe_ = Child({PROBE_PATH}, weston_.client_env());
  ASSERT_TRUE(expect_line("reset FFFF", 60s)) << probe_.read_all_stderr();
  ASSERT_TRUE(expect_line("graphics")) << probe_.read_all_stderr();
  EXPECT_TRUE(weston_.request("xdg_toplevel@")) << "no toplevel asked of the compositor";
  EXPECT_EQ(shows(kGraphics, "graphics"), "");

  // The pointer through the picture: a 4:3 picture 1067 wide in the middle.
  const Box b = [&] {
    const auto shot = weston_.screenshot();
    return shot ? picture_box(*shot, Geometry{0, 0, kWidth, kHeight}) : Box{};
  }();
  ASSERT_EQ(b.height(), kHeight);
  xdo({"mousemove", std::to_string(b.x0), std::to_string(b.y0)});
  EXPECT_TRUE(expect_lines({"mouse 0 0 0"}));
  xdo({"mousemove", std::to_string(b.x1 - 1), std::to_string(b.y1 - 1)});
  EXPECT_TRUE(expect_lines({"mouse 639 349 0"}));
  xdo({"click", "1"});
  EXPECT_TRUE(expect_lines({"mouse 639 349 1", "mouse 639 349 0"}));

  xdo({"key", "y"});
  EXPECT_TRUE(expect_lines({"port 0015", "key 1579", "port 0095"}));
  xdo({"key", "shift+n", "Escape", "F1"});
  EXPECT_TRUE(expect_lines({"key 314E", "key 011B", "key 3B00"}));
  xdo({"key", "Return"});
  EXPECT_TRUE(expect_lines({"key 1C0D", "text"}));
  EXPECT_EQ(shows(kText, "text"), "");
  EXPECT_EQ(probe_.read_all_stderr(), "");
}

// On Wayland each quiz's app id is the ID of the desktop entry that starts it,
// as its class is on X: a desktop then shows the window under its launcher's
// name and icon. Neither says anything on standard error.
TEST(QuizzesOnWayland, TheirAppIdIsTheirDesktopEntrysID) {
  for (const std::string program : {"signquiz", "rulequiz"}) {
    SCOPED_TRACE(program);
    e2e::WestonSession weston(1280, 800);
    ASSERT_TRUE(weston.ok()) << weston.error();
    // Started in the build folder, where the rules quiz finds its screens.
    Child quiz({std::string(BUILD_DIR) + "/" + program}, weston.client_env(), true, BUILD_DIR);
    const std::filesystem::path entry = std::string(DESKTOP_DIR) + "/" + QUIZ_APP_ID_PREFIX "." + program + ".desktop";
    ASSERT_TRUE(std::filesystem::exists(entry)) << entry;
    const std::string id = entry.stem().string();
    const auto asked = weston.request(".set_app_id(");
    ASSERT_TRUE(asked) << "no app id asked for: " << quiz.read_all_stderr();
    EXPECT_NE(asked->find(".set_app_id(\"" + id + "\")"), std::string::npos) << *asked;
    // Its title comes with it: the window is up.
    EXPECT_TRUE(weston.request(".set_title("));
    EXPECT_EQ(quiz.read_all_stderr(), "");
  }
}

// Where both displays are named, as in a Wayland session that runs Xwayland,
// SDL's own order stands: the window opens on X, where the compositor of the
// session draws its frame, whatever the libraries for drawing one under
// Wayland that the machine lacks. (SDL_VIDEODRIVER=wayland chooses Wayland.)
TEST(WindowOnBothDisplays, OpensOnX) {
  e2e::WestonSession weston(1280, 800);
  ASSERT_TRUE(weston.ok()) << weston.error();
  std::vector<std::string> env = weston.client_env();
  env.push_back("DISPLAY=" + weston.x().display());
  Child probe({PROBE_PATH}, env);
  EXPECT_TRUE(weston.x().visible_window("^window probe$")) << probe.read_all_stderr();
}

TEST(WindowWithoutDisplay, EndsWithStatusOneAndSaysWhy) {
  Child probe({PROBE_PATH}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
  const auto status = probe.wait_exit(Clock::now() + 20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  const std::string err = probe.read_all_stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

}  // namespace
