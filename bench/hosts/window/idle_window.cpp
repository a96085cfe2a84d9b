// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A program that shows a screen and waits for a key, as the quizzes do at their
// menus and questions: the window host's idle cost is what this costs.
//   sdl_idle_window graphics    the 640 × 350 mode
//   sdl_idle_window text        text mode, cursor hidden, nothing blinking
//   sdl_idle_window blink       text mode with the cursor shown and blinking text
#include <cstdint>
#include <cstring>

#include "hosts/window/sdl_host.h"
#include "pc/bios_keyboard.h"
#include "pc/graphics.h"
#include "pc/text_video.h"

namespace {

enum class Screen : std::uint8_t { Graphics, Text, Blink };
Screen g_screen = Screen::Graphics;

int wait_at_a_screen() {
  if (g_screen == Screen::Graphics) {
    if (pc::registerbgidriver(pc::egavga_driver) < 0) return 1;
    int driver = pc::EGA;
    int mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
    pc::setfillstyle(pc::SOLID_FILL, 1);
    pc::bar(0, 0, 639, 349);
    pc::setcolor(15);
    pc::outtextxy(200, 170, "Waiting for a key");
  } else {
    pc::set_text_mode();
    pc::text_attribute(0x1E);
    pc::clear_window();
    pc::move_cursor(30, 12);
    pc::write_text("Waiting for a key");
    if (g_screen == Screen::Blink) {
      pc::text_attribute(0x9F);
      pc::move_cursor(30, 14);
      pc::write_text("blinking");
      pc::set_cursor_shape(6, 7);
    } else {
      pc::hide_cursor();
    }
  }
  for (;;) pc::bios_read_key();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) g_screen = Screen::Text;
  if (argc > 1 && std::strcmp(argv[1], "blink") == 0) g_screen = Screen::Blink;
  return hosts::window::run_in_window("idle window", wait_at_a_screen);
}
