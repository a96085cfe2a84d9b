// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The real build/signquiz in a real window: each test starts its own Xvfb, runs the
// program there, types and clicks with xdotool and reads the screen back with
// Xlib. The window's picture is sampled back to the quiz's own
// pixels (640 × 350, or 720 × 400 in text mode) through the window host's own
// geometry, and compared with what the headless host shows for the same moment.
// Screenshots of every moment land in <build>/e2e-shots/signquiz/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/picture/view.h"
#include "pc/render.h"
#include "signquiz/signs/catalogue.h"
#include "tests/e2e/support/x_session.h"
#include "tests/signquiz/harness.h"

namespace {

namespace fs = std::filesystem;
using namespace sqt;
using Clock = std::chrono::steady_clock;

const fs::path kBuild = QUIZ_BUILD_DIR;
const fs::path kShots = SHOTS_DIR;
constexpr int kDesktopW = 1920, kDesktopH = 1440;
// How long a screen may take to appear: generous, since a loaded machine or an
// unoptimised build takes each screenshot slowly. A screen that is right shows
// long before.
constexpr double kSeen = 60;

// ---- The display and the program in it ---------------------------------------------------

// Each test runs on a display of 24 bits a pixel and on one of 16.
class SignquizWindow : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    fs::create_directories(kShots);
    // No window manager: the window lies where the program puts it, at its own size.
    x_ = std::make_unique<e2e::XSession>(
        std::vector<std::string>{},
        std::to_string(kDesktopW) + "x" + std::to_string(kDesktopH) + "x" + std::to_string(GetParam()));
    ASSERT_TRUE(x_->ok()) << x_->error();
  }

  void TearDown() override {
    if (!stderr_.empty()) {
      std::ofstream(kShots / (name() + ".stderr")) << stderr_;
    }
  }

  // Starts build/signquiz in `cwd`, with nothing of ours but the display (and
  // `env`), and waits for its window.
  // `limits`: a shell's ulimit options the program starts under, as a user's
  // shell sets them.
  void start_quiz(const fs::path& cwd, std::vector<std::string> env = {}, const std::string& limits = "") {
    env.push_back("DISPLAY=" + x_->display());
    std::vector<std::string> argv = {(kBuild / "signquiz").string()};
    if (!limits.empty()) argv = {"/bin/sh", "-c", "ulimit " + limits + " && exec \"$0\"", argv[0]};
    quiz_ = e2e::Child(argv, env, true, cwd.string());
    ASSERT_TRUE(quiz_.started());
    const auto id = x_->visible_window("Road sign quiz");
    ASSERT_TRUE(id.has_value()) << "no window";
    window_ = *id;
    const auto g = x_->window_geometry(window_);
    ASSERT_TRUE(g.has_value());
    win_x_ = g->x;
    win_y_ = g->y;
    win_w_ = g->width;
    win_h_ = g->height;
    ASSERT_GT(win_w_, 0);
    ASSERT_GT(win_h_, 0);
    // Keys go to the window under the pointer and with the focus.
    x_->run({"xdotool", "mousemove", "--window", window_, std::to_string(win_w_ / 2), std::to_string(win_h_ / 2)});
    x_->run({"xdotool", "windowfocus", "--sync", window_});
  }

  // The program's exit status once it has ended within `seconds`, else -1.
  int quiz_exit(double seconds) {
    const auto status = quiz_.wait_exit(
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    stderr_ += quiz_.read_all_stderr();
    return status.value_or(-1);
  }

  // Through the XTEST extension, as a real keyboard would (the program ignores
  // events sent to its window by other clients).
  void key(const std::string& name) { x_->run({"xdotool", "key", name}); }
  void click() { x_->run({"xdotool", "click", "1"}); }

  // The window's pixel over screen pixel (x, y) of the quiz, through the host's
  // own mapping (which the point must survive on the way back).
  std::vector<std::string> window_point(int x, int y) {
    const hosts::picture::Rect r = hosts::picture::picture_rect({win_w_, win_h_});
    const int wx = r.x_px + static_cast<int>((x + 0.5) * r.width_px / pc::kScreenWidthPx);
    const int wy = r.y_px + static_cast<int>((y + 0.5) * r.height_px / pc::kScreenHeightPx);
    const hosts::picture::Point back = hosts::picture::window_to_screen({wx, wy}, {win_w_, win_h_}, {win_w_, win_h_});
    EXPECT_EQ(back, (hosts::picture::Point{x, y}));
    return {std::to_string(wx), std::to_string(wy)};
  }
  // Moves the mouse onto screen pixel (x, y) of the quiz.
  void mouse_onto(int x, int y) {
    const std::vector<std::string> at = window_point(x, y);
    x_->run({"xdotool", "mousemove", "--window", window_, at[0], at[1]});
  }
  // Moves the mouse there and presses at once, in one command: the press comes
  // with the jump, as from a touch screen or a pen.
  void jump_and_click(int x, int y) {
    const std::vector<std::string> at = window_point(x, y);
    x_->run({"xdotool", "mousemove", "--window", window_, at[0], at[1], "click", "1"});
  }

  // The window's picture sampled back to the quiz's pixels: (x + 1/2, y + 1/2) of
  // each source pixel through the picture rectangle.
  hosts::headless::Rgb screen(int src_w, int src_h) {
    const std::optional<e2e::Shot> shot = x_->screenshot();
    hosts::headless::Rgb out;
    out.width = src_w;
    out.height = src_h;
    out.pixels.assign(static_cast<std::size_t>(src_w * src_h), 0);
    if (!shot || shot->width != kDesktopW || shot->height != kDesktopH) return out;
    const hosts::picture::Rect r = hosts::picture::picture_rect({win_w_, win_h_});
    for (int y = 0; y < src_h; ++y)
      for (int x = 0; x < src_w; ++x) {
        const int sx = win_x_ + r.x_px + static_cast<int>((x + 0.5) * r.width_px / src_w);
        const int sy = win_y_ + r.y_px + static_cast<int>((y + 0.5) * r.height_px / src_h);
        out.pixels[static_cast<std::size_t>(y * src_w + x)] = shot->at(sx, sy);
      }
    return out;
  }

  // The graphics screen as palette entries: each sample becomes the lowest entry
  // whose colour lies nearest under `palette`.
  std::unique_ptr<pc::Machine> graphics(const std::array<std::uint8_t, 16>& palette, const std::string& shot = "") {
    const hosts::headless::Rgb rgb = screen(pc::kScreenWidthPx, pc::kScreenHeightPx);
    if (!shot.empty()) hosts::headless::write_png(kShots / (name() + "-" + shot + ".png"), rgb);
    auto m = std::make_unique<pc::Machine>();
    m->mode = pc::VideoMode::Ega640x350;
    for (std::size_t i = 0; i < rgb.pixels.size(); ++i) m->gfx.pixels[i] = nearest(rgb.pixels[i], palette);
    return m;
  }

  // Waits (at most `seconds`) until `probe` holds for the graphics screen.
  bool wait_for(const std::array<std::uint8_t, 16>& palette, const std::function<bool(const pc::Machine&)>& probe,
                double seconds, const std::string& shot) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      if (probe(*graphics(palette))) {
        graphics(palette, shot);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    graphics(palette, shot + "-not-seen");
    return false;
  }

  // Waits until the text screen matches `expected` cell by cell.
  bool wait_for_text(const hosts::headless::Rgb& expected, double seconds, const std::string& shot, int* cells_off) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      last_text_ = screen(pc::kTextWidthPx, pc::kTextHeightPx);
      *cells_off = differing_cells(last_text_, expected);
      if (*cells_off <= 1) break;  // the cursor cell blinks
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    hosts::headless::write_png(kShots / (name() + "-" + shot + ".png"), last_text_);
    return *cells_off <= 1;
  }
  hosts::headless::Rgb last_text_;

  static std::uint8_t nearest(std::uint32_t rgb, const std::array<std::uint8_t, 16>& palette) {
    int best = 0, best_d = 1 << 30;
    for (int e = 0; e < 16; ++e) {
      const std::uint32_t c = pc::ega_rgb(palette[static_cast<std::size_t>(e)]);
      int d = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((rgb >> shift) & 255), b = static_cast<int>((c >> shift) & 255);
        d += (a - b) * (a - b);
      }
      if (d < best_d) {
        best_d = d;
        best = e;
      }
    }
    return static_cast<std::uint8_t>(best);
  }

  // Text cells (9 × 16) of rows first..last (1-based) whose lit pixels differ in
  // more than a few places.
  static int differing_cells(const hosts::headless::Rgb& a, const hosts::headless::Rgb& b, int first = 1,
                             int last = 25) {
    auto lit = [](std::uint32_t p) { return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 3 * 60; };
    int cells = 0;
    for (int row = first - 1; row < last; ++row)
      for (int col = 0; col < pc::kTextCols; ++col) {
        int off = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 9; ++x) {
            const std::size_t i = static_cast<std::size_t>((row * 16 + y) * pc::kTextWidthPx + col * 9 + x);
            off += lit(a.pixels[i]) != lit(b.pixels[i]) ? 1 : 0;
          }
        cells += off > 12 ? 1 : 0;
      }
    return cells;
  }

  // The test's name and its depth, for file names: "Name-Depth16".
  std::string name() const {
    std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(n.begin(), n.end(), '/', '-');
    return n;
  }

  std::unique_ptr<e2e::XSession> x_;
  e2e::Child quiz_;
  std::string window_, stderr_;
  int win_x_ = 0, win_y_ = 0, win_w_ = 0, win_h_ = 0;
};

constexpr std::array<std::uint8_t, 16> kStandard = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr std::array<std::uint8_t, 16> kDuringTest = {0, 1, 2, 1, 1, 5, 20, 7, 1, 57, 58, 1, 60, 1, 62, 63};

bool control_menu(const pc::Machine& m) {
  return shows_text(m, "Please select mouse or keyboard control", 160, 140, Justify::Left, 15) &&
         shows_text(m, "WELCOME TO VELOQUIZ PLUS", 220, 110, Justify::Left, 15) &&
         shows_text(m, "BRACKEN SOFTWARE", 260, 126, Justify::Left, 14);
}
bool test_menu(const pc::Machine& m) {
  return shows_text(m, "Please enter which test you require", 180, 140, Justify::Left, 15);
}
bool instructions(const pc::Machine& m) {
  return shows_text(m, "You will be asked to identify 20 randomly chosen", 128, 144, Justify::Left, 15);
}
bool score_box(const pc::Machine& m) {
  return shows_text(m, "HERE IS YOUR SCORE", 320, 110, Justify::Centre, 15) &&
         shows_text(m, "You scored", 224, 165, Justify::Left, 15) &&
         shows_text(m, "out of 20", 336, 165, Justify::Left, 15) &&
         shows_text(m, "Press SPACE BAR to try again or  ESCAPE to quit", 320, 230, Justify::Centre, 15);
}

// The closing screen as the headless host shows it while it waits for its key.
hosts::headless::Rgb headless_closing_screen(bool data_file) {
  std::unique_ptr<Quiz> q = data_file ? std::make_unique<Quiz>() : std::make_unique<Quiz>(Quiz::NoDataFile{});
  hosts::headless::Rgb out;
  if (data_file) q->keys({kEscape});
  q->at_input([&out](pc::Machine& m) { out = hosts::headless::snapshot_rgb(m, true); });
  q->keys({kSpace});
  q->run();
  return out;
}

// The window's class, instance and class alike, is the ID of the desktop entry
// that launches it, which the entry names as its StartupWMClass: a desktop then
// shows the window under its launcher's name and icon.
TEST_P(SignquizWindow, ItsClassIsItsDesktopEntrysID) {
  start_quiz(kBuild);
  const fs::path entry = DESKTOP_ENTRY;
  const std::string id = entry.stem().string();
  EXPECT_EQ(e2e::desktop_entry_value(entry.string(), "StartupWMClass"), id);
  EXPECT_EQ(x_->window_class(window_), (std::vector<std::string>{id, id}));
}

// F2, F1, Space, then Enter for each of the 20 questions as it comes; the score
// box; Escape; the closing screen; a key; the program ends with status 0.
TEST_P(SignquizWindow, WholeKeyboardTestThenTheClosingScreen) {
  start_quiz(kBuild);  // the build's own VELOQUIZ.GEN
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu")) << "control menu";
  key("F2");
  ASSERT_TRUE(wait_for(kStandard, test_menu, kSeen, "test-menu")) << "test menu";
  key("F1");
  ASSERT_TRUE(wait_for(kDuringTest, instructions, kSeen, "instructions")) << "instructions box";
  key("space");
  for (int n = 1; n <= 20; ++n) {
    ASSERT_TRUE(wait_for(
        kDuringTest, [n](const pc::Machine& m) { return question_number(m) == n && verdict(m) == Verdict::None; },
        kSeen, n == 1 ? "grid-board" : ""))
        << "question " << n;
    key("Return");
  }
  ASSERT_TRUE(wait_for(kDuringTest, score_box, kSeen, "score-box")) << "score box";
  key("Escape");
  int off = -1;
  EXPECT_TRUE(wait_for_text(headless_closing_screen(true), kSeen, "closing-screen", &off)) << off << " cells differ";
  key("space");
  const auto pressed = Clock::now();
  // The scroll takes 72 ticks, about 4 seconds; then the program ends by itself.
  const int status = quiz_exit(kSeen);
  const double took = std::chrono::duration<double>(Clock::now() - pressed).count();
  EXPECT_EQ(status, 0) << "ended " << took << " s after the key";
  std::printf("closing scroll: ended %.2f s after the key\n", took);
}

// Mouse control: the instructions box closes on a click, and a click on a sign
// picture is judged.
TEST_P(SignquizWindow, MouseClickOnASignPictureIsJudged) {
  TempDir dir;
  dir.write("VELOQUIZ.GEN", fixture_sign_data());
  start_quiz(dir.path());
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu"));
  key("F1");
  ASSERT_TRUE(wait_for(kStandard, test_menu, kSeen, "test-menu"));
  key("F1");
  ASSERT_TRUE(wait_for(
      kDuringTest,
      [](const pc::Machine& m) {
        return instructions(m) &&
               shows_text(m, "Press a MOUSE BUTTON to begin or  ESCAPE to quit", 128, 234, Justify::Left, 15);
      },
      kSeen, "instructions"));
  // The box takes a press only 18 ticks (about a second) after it opened.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  click();
  ASSERT_TRUE(wait_for(
      kDuringTest, [](const pc::Machine& m) { return question_number(m) == 1; }, kSeen, "first-question"));
  // Inside the picture of cell 23 (white in the fixture art).
  const Point p = lattice_point(signquiz::TestKind::MatchSign, 23);
  mouse_onto(p.x, p.y);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  click();
  bool judged = false;
  const auto until = Clock::now() + std::chrono::duration<double>(kSeen);
  while (!judged && Clock::now() < until) {
    const auto m = graphics(kDuringTest);
    judged = verdict(*m) != Verdict::None || question_number(*m) == 2;
    if (judged) graphics(kDuringTest, "judged");
  }
  EXPECT_TRUE(judged) << "no CORRECT or WRONG after the click";
  EXPECT_TRUE(wait_for(
      kDuringTest, [](const pc::Machine& m) { return question_number(m) == 2; }, kSeen, "second-question"));
  key("Escape");
  int off = -1;
  EXPECT_TRUE(wait_for_text(headless_closing_screen(true), kSeen, "closing-screen", &off)) << off << " cells differ";
  key("space");
  EXPECT_EQ(quiz_exit(kSeen), 0);
}

// Presses that jump: each question answered by moving onto the right sign and
// pressing in one go, with no move the program could see before the press. Every
// one is judged where it lands: the score is 20 out of 20.
TEST_P(SignquizWindow, PressesThatJumpAreJudgedWhereTheyLand) {
  TempDir dir;
  dir.write("VELOQUIZ.GEN", fixture_sign_data());
  start_quiz(dir.path());
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu"));
  key("F1");
  ASSERT_TRUE(wait_for(kStandard, test_menu, kSeen, "test-menu"));
  key("F1");
  ASSERT_TRUE(wait_for(kDuringTest, instructions, kSeen, "instructions"));
  // The box takes a press only 18 ticks after it opened: one held down from now
  // on closes it then, and the first question follows its release.
  x_->run({"xdotool", "mousedown", "1"});
  const bool closed = wait_for(
      kDuringTest, [](const pc::Machine& m) { return !instructions(m); }, kSeen, "closed");
  x_->run({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(closed) << "the instructions box stayed";
  for (int n = 1; n <= 20; ++n) {
    int asked = -1;
    ASSERT_TRUE(wait_for(
        kDuringTest,
        [n, &asked](const pc::Machine& m) {
          if (question_number(m) != n || verdict(m) != Verdict::None) return false;
          for (int sign = 0; sign < signquiz::kSignCount && asked < 0; ++sign)
            if (shows_text(m, signquiz::sign_descriptions[sign], 320, 320, Justify::Centre, 0)) asked = sign;
          return asked >= 0;
        },
        kSeen, ""))
        << "question " << n;
    const Point p = lattice_point(signquiz::TestKind::MatchSign, asked);
    jump_and_click(p.x, p.y);
  }
  EXPECT_TRUE(wait_for(
      kDuringTest,
      [](const pc::Machine& m) {
        return shows_text(m, "HERE IS YOUR SCORE", 320, 110, Justify::Centre, 15) &&
               shows_text(m, "You scored", 224, 165, Justify::Left, 15) &&
               shows_text(m, "20", 320, 165, Justify::Centre, 15) &&
               shows_text(m, "out of 20", 336, 165, Justify::Left, 15);
      },
      kSeen, "score-box"))
      << "not 20 out of 20";
  key("Escape");
  int off = -1;
  EXPECT_TRUE(wait_for_text(headless_closing_screen(true), kSeen, "closing-screen", &off)) << off << " cells differ";
  key("space");
  EXPECT_EQ(quiz_exit(kSeen), 0);
}

// F11 with no window manager to grant the full screen: the window keeps its
// size, and the picture follows it, whole, both ways; the keys after each
// toggle are seen on the screens they bring.
TEST_P(SignquizWindow, F11WithNoWindowManagerKeepsThePictureWhole) {
  start_quiz(kBuild);
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu"));
  key("F11");
  key("F2");
  EXPECT_TRUE(wait_for(kStandard, test_menu, kSeen, "test-menu-after-f11")) << "the picture is not whole";
  const auto g = x_->window_geometry(window_);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->width, win_w_);
  EXPECT_EQ(g->height, win_h_);
  key("F11");
  key("Escape");
  int off = -1;
  EXPECT_TRUE(wait_for_text(headless_closing_screen(true), kSeen, "closing-screen-after-f11", &off))
      << off << " cells differ";
  key("space");
  EXPECT_EQ(quiz_exit(kSeen), 0);
}

// Ctrl+F12 is the window's: it writes the picture, exactly as the window shows
// it, into the pictures folder (the home folder when none is set up), says
// where in the title for a while, and the program never sees the key.
TEST_P(SignquizWindow, CtrlF12SavesThePictureAsTheWindowShowsIt) {
  TempDir home;
  start_quiz(kBuild, {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu"));
  const std::optional<e2e::Shot> shown = x_->screenshot();
  ASSERT_TRUE(shown.has_value());
  key("ctrl+F12");
  // The title names the file once it is written whole.
  const std::string said = "Road sign quiz: saved ";
  std::string title;
  const auto until = Clock::now() + std::chrono::duration<double>(kSeen);
  while (title.rfind(said, 0) != 0 && Clock::now() < until) {
    title = x_->run({"xdotool", "getwindowname", window_}).value_or("");
    if (title.rfind(said, 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(title.rfind(said, 0), 0u) << title;
  const fs::path saved = title.substr(said.size(), title.size() - said.size() - 1);
  EXPECT_EQ(saved.parent_path(), home.path());
  EXPECT_EQ(saved.filename().string().rfind("signquiz-", 0), 0u) << saved;
  EXPECT_EQ(saved.extension(), ".png");
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1) << "only the picture";
  // Written whole by the time the title says so.
  const std::optional<e2e::Shot> png = e2e::read_png(saved.string());
  ASSERT_TRUE(png.has_value());
  const hosts::picture::Rect r = hosts::picture::picture_rect({win_w_, win_h_});
  ASSERT_EQ(png->width, r.width_px);
  ASSERT_EQ(png->height, r.height_px);
  int differ = 0;
  // The picture is the program's own colours; the window shows them at the
  // display's depth.
  for (int y = 0; y < png->height; ++y)
    for (int x = 0; x < png->width; ++x)
      differ += shown->quantised(png->at(x, y)) != shown->at(win_x_ + r.x_px + x, win_y_ + r.y_px + y);
  EXPECT_EQ(differ, 0) << "pixels that differ from the window's";
  // Still at the control menu, which the key did not reach; the title comes back.
  EXPECT_TRUE(control_menu(*graphics(kStandard)));
  bool restored = false;
  while (!restored && Clock::now() < until + std::chrono::duration<double>(kSeen)) {
    restored = x_->run({"xdotool", "getwindowname", window_}) == std::optional<std::string>("Road sign quiz\n");
    if (!restored) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(restored) << "the title still says where the picture went";
}

// A pictures folder whose name is not UTF-8 (and holds control bytes): the
// picture goes there, and the title still says where, every byte told.
TEST_P(SignquizWindow, CtrlF12IntoAFolderWhoseNameIsNotUtf8SaysWhere) {
  TempDir home;
  const std::string folder = "\xff\xfe\x1b]0;x\x07";
  fs::create_directories(home.path() / ".config");
  fs::create_directories(home.path() / folder);
  std::ofstream(home.path() / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/" << folder << "\"\n";
  start_quiz(kBuild, {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()});
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu"));
  key("ctrl+F12");
  const std::string said = "Road sign quiz: saved " + home.path().string() + "/\\xFF\\xFE\\x1B]0;x\\x07/signquiz-";
  std::string title;
  const auto until = Clock::now() + std::chrono::duration<double>(kSeen);
  while (title.rfind(said, 0) != 0 && Clock::now() < until) {
    title = x_->run({"xdotool", "getwindowname", window_}).value_or("");
    if (title.rfind(said, 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(title.rfind(said, 0), 0u) << title;
  const std::string name = title.substr(title.rfind('/') + 1, title.size() - title.rfind('/') - 2);
  EXPECT_TRUE(e2e::read_png((home.path() / folder / name).string()).has_value()) << name;
}

// At the user's file size limit a save says why it failed, in the title, and the
// quiz goes on: the limit's signal for our own write ends nothing.
TEST_P(SignquizWindow, CtrlF12AtTheFileSizeLimitSaysSoAndTheQuizGoesOn) {
  TempDir home;
  start_quiz(kBuild, {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / ".config").string()}, "-f 8");
  ASSERT_TRUE(wait_for(kStandard, control_menu, kSeen, "control-menu"));
  key("ctrl+F12");
  const std::string said = "Road sign quiz: could not save ";
  std::string title;
  const auto until = Clock::now() + std::chrono::duration<double>(kSeen);
  while (title.rfind(said, 0) != 0 && Clock::now() < until) {
    title = x_->run({"xdotool", "getwindowname", window_}).value_or("");
    if (title.rfind(said, 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(title.rfind(said, 0), 0u) << title << "\nits standard error: " << quiz_.read_all_stderr();
  EXPECT_TRUE(title.ends_with(": File too large\n")) << title;
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 0) << "a file was left";
  // Still running, still at the control menu, and it answers: F2 takes the
  // keys, and the test menu comes.
  EXPECT_EQ(quiz_exit(0), -1) << "the quiz ended";
  EXPECT_TRUE(control_menu(*graphics(kStandard)));
  key("F2");
  EXPECT_TRUE(wait_for(kStandard, test_menu, kSeen, "test-menu"));
}

// Without VELOQUIZ.GEN the closing screen says so on its last row, standard error
// says so too, and the program ends with status 1.
TEST_P(SignquizWindow, MissingDataFileShowsTheMessageAndEndsWithStatus1) {
  TempDir empty;
  // Only there: the build folder beside the program holds the file.
  start_quiz(empty.path(), {"ROAD_QUIZZES_DATA=" + empty.path().string()});
  int off = -1;
  EXPECT_TRUE(wait_for_text(headless_closing_screen(false), kSeen, "closing-screen", &off)) << off << " cells differ";
  // What sets it apart from the closing screen after Escape is the message on row 25.
  const hosts::headless::Rgb after_escape = headless_closing_screen(true);
  EXPECT_LE(differing_cells(last_text_, after_escape, 1, 24), 1);
  EXPECT_GE(differing_cells(last_text_, after_escape, 25, 25), 20);
  key("space");
  EXPECT_EQ(quiz_exit(kSeen), 1);
  EXPECT_NE(stderr_.find("Failed to open VELOQUIZ.GEN file"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("signquiz: VELOQUIZ.GEN looked for in: " + empty.path().string() + "\n"), std::string::npos)
      << stderr_;
}

INSTANTIATE_TEST_SUITE_P(Depths, SignquizWindow, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& depth) {
                           return "Depth" + std::to_string(depth.param);
                         });

}  // namespace
