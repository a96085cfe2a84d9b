// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The real program in a real window: an X server of its own (Xvfb), keys typed with
// xdotool, the window's picture read back through Xlib. A whole test is
// taken (every answer 1), the score window is read, N ends it, the closing screen is
// compared with the one the headless host draws, and a key ends the program with
// status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/closing_screen.h"
#include "hosts/headless/headless.h"
#include "hosts/picture/view.h"
#include "pc/machine.h"
#include "pc/text_video.h"
#include "tests/e2e/support/x_session.h"
#include "tests/rulequiz/quiz_harness.h"

namespace {

using namespace std::chrono_literals;

using Picture = e2e::Shot;

// The mean colour of each of the 80 × 25 cells of a picture occupying `r`.
struct CellColours {
  std::vector<std::array<int, 3>> mean;  // row-major
  const std::array<int, 3>& at(int col, int row) const {
    return mean[static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(col - 1)];
  }
};

CellColours cell_colours(const Picture& p, hosts::picture::Rect r) {
  CellColours out;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      // The middle of the cell, away from its neighbours' edges after scaling.
      const int x0 = r.x_px + (col * r.width_px) / 80 + r.width_px / 640;
      const int x1 = r.x_px + ((col + 1) * r.width_px) / 80 - r.width_px / 640;
      const int y0 = r.y_px + (row * r.height_px) / 25 + r.height_px / 400;
      const int y1 = r.y_px + ((row + 1) * r.height_px) / 25 - r.height_px / 400;
      long sum[3] = {0, 0, 0};
      long n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const std::uint32_t c = p.at(x, y);
          sum[0] += (c >> 16) & 0xFF;
          sum[1] += (c >> 8) & 0xFF;
          sum[2] += c & 0xFF;
          ++n;
        }
      if (n == 0) n = 1;
      out.mean.push_back({static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)});
    }
  return out;
}

// The cells where two pictures' colours differ by more than `tolerance` in a channel.
int differing_cells(const CellColours& a, const CellColours& b, int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i < a.mean.size(); ++i)
    for (int ch = 0; ch < 3; ++ch)
      if (std::abs(a.mean[i][static_cast<std::size_t>(ch)] - b.mean[i][static_cast<std::size_t>(ch)]) > tolerance) {
        ++n;
        break;
      }
  return n;
}

// Scaling blurs the thinnest glyphs (single lines) a little differently in the
// window: a handful of cells may stray; a different screen differs in hundreds.
constexpr int kFewCells = 40;

// How the headless host draws a text screen, as cell colours.
CellColours expected_cells(const pc::Machine& m) {
  const hosts::headless::Rgb rgb = hosts::headless::snapshot_rgb(m);
  Picture p{rgb.width, rgb.height, rgb.pixels};
  return cell_colours(p, hosts::picture::Rect{0, 0, rgb.width, rgb.height});
}

// Each test runs on a display of 24 bits a pixel and on one of 16.
class WindowSession : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // No window manager: the window keeps the size the program gives it.
    x_ = std::make_unique<e2e::XSession>(std::vector<std::string>{}, "1024x768x" + std::to_string(GetParam()));
    ASSERT_TRUE(x_->ok()) << x_->error();
  }

  void start_program() {
    // The screen files are looked for in the current folder.
    program_ = e2e::Child({QUIZ_PROGRAM}, {"DISPLAY=" + x_->display()}, false, QUIZ_SCREEN_DIR);
    ASSERT_TRUE(program_.started());
    const auto ids = x_->run({"xdotool", "search", "--sync", "--name", "Rules of the road quiz"});
    ASSERT_TRUE(ids.has_value());
    window_ = ids->substr(0, ids->find('\n'));
    ASSERT_FALSE(window_.empty());
  }

  void type(const char* keysym) { ASSERT_TRUE(x_->run({"xdotool", "key", "--window", window_, keysym})); }

  Picture shot() {
    std::optional<Picture> s = x_->screenshot(window_);
    if (!s) {
      ADD_FAILURE() << "no picture of the window";
      return {};
    }
    return std::move(*s);
  }

  CellColours cells_now() {
    const Picture p = shot();
    return cell_colours(p, hosts::picture::picture_rect(hosts::picture::Size{p.width, p.height}));
  }

  // Waits until the picture satisfies `ok`, for as long as a loaded machine or an
  // unoptimised build may need (a right picture shows long before).
  template <typename Pred>
  bool wait_for(Pred ok) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
      if (ok(cells_now())) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::unique_ptr<e2e::XSession> x_;
  e2e::Child program_;
  std::string window_;
};

// Text on a cell: a pixel brighter than any background (yellow or white glyphs).
bool has_text(const CellColours& c, int col, int row) {
  const auto& m = c.at(col, row);
  return m[1] > 25;  // red and blue grounds have no green
}
bool any_text(const CellColours& c, int left, int right, int row) {
  for (int col = left; col <= right; ++col)
    if (has_text(c, col, row)) return true;
  return false;
}

// The window's class, instance and class alike, is the ID of the desktop entry
// that launches it, which the entry names as its StartupWMClass.
TEST_P(WindowSession, ItsClassIsItsDesktopEntrysID) {
  start_program();
  const std::filesystem::path entry = DESKTOP_ENTRY;
  const std::string id = entry.stem().string();
  EXPECT_EQ(e2e::desktop_entry_value(entry.string(), "StartupWMClass"), id);
  EXPECT_EQ(x_->window_class(window_), (std::vector<std::string>{id, id}));
}

TEST_P(WindowSession, AWholeTestScoreWindowNClosingScreenAndStatus0) {
  start_program();
  // The title as the headless host draws SCREEN2.
  pc::Machine title;
  const quiztest::Image image = quiztest::built_image("SCREEN2");
  std::copy(image.begin(), image.end(), title.text.cells.begin());
  const CellColours want_title = expected_cells(title);
  int title_diff = -1;
  ASSERT_TRUE(wait_for([&](const CellColours& c) {
    return (title_diff = differing_cells(c, want_title, 24)) <= kFewCells;
  })) << "the title never showed: "
      << title_diff << " cells differ";

  type("space");
  for (int position = 1; position <= 20; ++position) {
    // The question waits with an empty feedback area.
    ASSERT_TRUE(wait_for([](const CellColours& c) { return !any_text(c, 6, 75, 21) && !any_text(c, 6, 75, 22); }))
        << "question " << position;
    type("1");
    // "CORRECT", or the wrong-answer line and then its prompt.
    ASSERT_TRUE(wait_for([](const CellColours& c) { return any_text(c, 6, 75, 22); })) << "feedback " << position;
    bool prompt = false;
    ASSERT_TRUE(wait_for([&](const CellColours& c) {
      prompt = any_text(c, 58, 74, 21);
      return prompt || !any_text(c, 6, 75, 22);
    }));
    if (prompt) type("space");
  }
  // The score window: red at columns 27-54 of rows 10-12 with its line of text, the
  // rest of the play area blue.
  CellColours results;
  ASSERT_TRUE(wait_for([&](const CellColours& c) {
    results = c;
    return c.at(27, 10)[0] > 120 && c.at(27, 10)[2] < 60 && any_text(c, 29, 52, 11);
  }));
  EXPECT_LT(results.at(20, 15)[0], 60);
  EXPECT_GT(results.at(20, 15)[2], 120);
  EXPECT_TRUE(any_text(results, 31, 49, 18));  // " Try again ?   Y/N "

  type("n");
  // The closing screen as the headless host draws it after N: cleared in the prompt's
  // yellow on blue, the notice printed, waiting for its key.
  pc::Machine closing;
  hosts::headless::HeadlessHost host;
  host.call([&](pc::Machine&) {
    const CellColours want_closing = expected_cells(closing);
    int diff = -1;
    EXPECT_TRUE(wait_for([&](const CellColours& c) {
      return (diff = differing_cells(c, want_closing, 24)) <= kFewCells;
    })) << "the closing screen differs from the headless one in "
        << diff << " cells";
  });
  host.key(0x1C0D);
  hosts::headless::run_body(closing, host, []() -> int {
    pc::text_attribute(0x1E);
    pc::clear_window();
    pc::hide_cursor();
    common::show_closing_screen([] {}, 0, "");
  });

  type("Return");
  const std::optional<int> status = program_.wait_exit(e2e::Clock::now() + 60s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, WindowSession, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& depth) {
                           return "Depth" + std::to_string(depth.param);
                         });

}  // namespace
