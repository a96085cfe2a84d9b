// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The wall clock stepped while the rules quiz pauses after a verdict, in the
// terminal and in the window: the date set back ten seconds or an hour, or on
// an hour, as a user or a time daemon sets it. The PC's tick count follows the
// date, as the BIOS's did, but every wait is measured on the monotonic clock,
// so the pause ends when it would have (a verdict's pause is 9 or 18 ticks,
// about half a second or one), not when the wall clock comes round again.
//
// libfaketime fakes the date (read from a file at every call, so that it can
// be stepped while the program runs) and leaves the monotonic clock alone.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/picture/view.h"
#include "tests/e2e/support/tmux_session.h"
#include "tests/e2e/support/x_session.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Longest a verdict's pause may take here, its own second and more for a
// loaded machine; a pause stretched by the step takes ten seconds or an hour.
constexpr auto kPauseBound = 4s;

// The faked date's offset from the real one, as libfaketime reads it.
class FakeDate {
 public:
  FakeDate() { set("+0"); }
  void set(const std::string& offset) const {
    // Whole or not at all: the program reads the file at every clock read.
    const fs::path part = folder_ / "offset.part";
    std::ofstream(part) << offset << "\n";
    fs::rename(part, file());
  }
  std::vector<std::string> env() const {
    // A build with AddressSanitizer wants its runtime first of the libraries
    // a process loads; the preloaded libfaketime comes before it, which is fine.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_options = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    return {"LD_PRELOAD=" LIBFAKETIME_PATH, "FAKETIME_TIMESTAMP_FILE=" + file().string(), "FAKETIME_NO_CACHE=1",
            "FAKETIME_DONT_FAKE_MONOTONIC=1", "ASAN_OPTIONS=" + asan_options};
  }

 private:
  fs::path file() const { return folder_ / "offset"; }
  tests::ScratchFolder folder_{"clock-step"};
};

struct Step {
  const char* name;
  const char* offset;  // libfaketime's form: seconds from the real date
};

const Step kSteps[] = {{"BackTenSeconds", "-10"}, {"BackAnHour", "-3600"}, {"OnAnHour", "+3600"}};

std::string step_name(const ::testing::TestParamInfo<Step>& s) { return s.param.name; }

class InTheTerminal : public ::testing::TestWithParam<Step> {};

TEST_P(InTheTerminal, AVerdictsPauseLastsAsLongAsWithoutTheStep) {
  const FakeDate date;
  tmux::Session t(80, 25, QUIZ_BUILD_DIR);
  std::string line;
  for (const std::string& e : date.env()) line += tmux::shell_quote(e) + " ";
  t.shell("env " + line + tmux::shell_quote(RULEQUIZ_PATH));
  ASSERT_TRUE(t.wait_for_format("#{alternate_on}", "1")) << "the quiz did not take the terminal";
  t.keys("Space");
  ASSERT_TRUE(t.wait_for_text("Question No. 1 "));
  t.type("1");
  tmux::Screen s;
  ASSERT_TRUE(t.wait_for([](const tmux::Screen& c) { return c.contains("WRONG") || c.contains("CORRECT"); }, &s));
  const bool wrong = s.contains("WRONG");
  const auto stepped = Clock::now();
  date.set(GetParam().offset);
  // After a wrong answer its pause ends with "Press any key for"; after a right
  // one with the next question.
  ASSERT_TRUE(t.wait_for(
      [wrong](const tmux::Screen& c) {
        return wrong ? c.contains("Press any key for") : c.contains("Question No. 2 ");
      },
      &s, 60s));
  const auto pause = Clock::now() - stepped;
  EXPECT_LT(pause, kPauseBound) << std::chrono::duration<double>(pause).count() << " s after the step";
  t.keys("Escape");
  t.keys("Escape");
}

INSTANTIATE_TEST_SUITE_P(Steps, InTheTerminal, ::testing::ValuesIn(kSteps), step_name);

// The window's picture read cell by cell: whether a cell shows anything but its
// plain background, by its mean colour against a cell of the same area that
// nothing is written in.
class InTheWindow : public ::testing::TestWithParam<Step> {
 protected:
  void SetUp() override {
    // No window manager: the window keeps the size the program gives it.
    x_ = std::make_unique<e2e::XSession>(std::vector<std::string>{}, "1024x768x24");
    ASSERT_TRUE(x_->ok()) << x_->error();
  }

  std::array<int, 3> cell_mean(const e2e::Shot& p, int col, int row) const {
    const hosts::picture::Rect r = hosts::picture::picture_rect(hosts::picture::Size{p.width, p.height});
    const int x0 = r.x_px + ((col - 1) * r.width_px) / 80, x1 = r.x_px + (col * r.width_px) / 80;
    const int y0 = r.y_px + ((row - 1) * r.height_px) / 25, y1 = r.y_px + (row * r.height_px) / 25;
    std::array<long, 3> sum{};
    long n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n)
        for (int ch = 0; ch < 3; ++ch) sum[static_cast<std::size_t>(ch)] += (p.at(x, y) >> (16 - 8 * ch)) & 0xFF;
    n = n == 0 ? 1 : n;
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  }
  bool written(const e2e::Shot& p, int col, int row) const {
    // Column 75 of row 23: the feedback area's red, which nothing writes in.
    const std::array<int, 3> a = cell_mean(p, col, row), plain = cell_mean(p, 75, 23);
    for (std::size_t ch = 0; ch < 3; ++ch)
      if (std::abs(a[ch] - plain[ch]) > 12) return true;
    return false;
  }
  // Pictures of the window until `ok` holds for one, or `limit` passes.
  template <typename Ok>
  bool wait_for(Ok ok, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      const std::optional<e2e::Shot> p = x_->screenshot(window_);
      if (p && p->width > 0 && ok(*p)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::unique_ptr<e2e::XSession> x_;
  std::string window_;
};

TEST_P(InTheWindow, AVerdictsPauseLastsAsLongAsWithoutTheStep) {
  const FakeDate date;
  std::vector<std::string> env = date.env();
  env.push_back("DISPLAY=" + x_->display());
  e2e::Child quiz({RULEQUIZ_PATH, "--window"}, env, false, QUIZ_BUILD_DIR);
  ASSERT_TRUE(quiz.started());
  const auto ids = x_->run({"xdotool", "search", "--sync", "--name", "Rules of the road quiz"});
  ASSERT_TRUE(ids.has_value());
  window_ = ids->substr(0, ids->find('\n'));
  // The frame's feedback area is red from the first question on.
  ASSERT_TRUE(x_->run({"xdotool", "key", "--window", window_, "space"}));
  ASSERT_TRUE(wait_for([this](const e2e::Shot& p) { return cell_mean(p, 75, 23)[0] > 100; }, 60s)) << "no question";
  ASSERT_TRUE(x_->run({"xdotool", "key", "--window", window_, "1"}));
  // The verdict on row 22: "WRONG.." from column 8, or "CORRECT" from column 37.
  bool wrong = false;
  ASSERT_TRUE(wait_for(
      [&](const e2e::Shot& p) {
        wrong = written(p, 8, 22);
        return wrong || written(p, 37, 22);
      },
      60s))
      << "no verdict";
  const auto stepped = Clock::now();
  date.set(GetParam().offset);
  // After a wrong answer its pause ends with "Press any key for" (column 58 of
  // row 21); after a right one the feedback area is cleared for the next question.
  ASSERT_TRUE(wait_for([&](const e2e::Shot& p) { return wrong ? written(p, 58, 21) : !written(p, 37, 22); }, 60s));
  const auto pause = Clock::now() - stepped;
  EXPECT_LT(pause, kPauseBound) << std::chrono::duration<double>(pause).count() << " s after the step";
  quiz.kill_now();
}

INSTANTIATE_TEST_SUITE_P(Steps, InTheWindow, ::testing::ValuesIn(kSteps), step_name);

}  // namespace
