// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A small program for the window test: a known graphics screen, then a known
// text screen, each until Enter. It reports on standard output, one line each,
// what reaches it: key words, port 60h codes and the mouse driver's position and
// buttons; "graphics" and "text" once each screen has been handed to the host.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/window/sdl_host.h"
#include "pc/bios_keyboard.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/text_video.h"

namespace {

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Blue ground, four blocks of colour, a white frame and a line of text.
void draw_graphics_screen() {
  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::bar(0, 0, 639, 349);
  pc::setfillstyle(pc::SOLID_FILL, 7);
  pc::bar(40, 40, 279, 159);
  pc::setfillstyle(pc::SOLID_FILL, 14);
  pc::bar(360, 40, 599, 159);
  pc::setfillstyle(pc::SOLID_FILL, 12);
  pc::bar(40, 190, 279, 309);
  pc::setfillstyle(pc::SOLID_FILL, 2);
  pc::bar(360, 190, 599, 309);
  pc::setcolor(15);
  pc::rectangle(0, 0, 639, 349);
  pc::outtextxy(40, 170, "GRAPHICS 640 x 350");
}

// Blue ground; grey and brown blocks of spaces, yellow and light red blocks of
// full-block characters; a double-line frame, a single-line box and some text.
void draw_text_screen() {
  std::uint8_t cells[pc::kTextScreenBytes]{};
  auto put = [&cells](int col, int row, std::uint8_t ch, std::uint8_t attr) {
    const std::size_t at = (static_cast<std::size_t>(row) * pc::kTextCols + static_cast<std::size_t>(col)) * 2;
    cells[at] = ch;
    cells[at + 1] = attr;
  };
  auto text = [&put](int col, int row, const char* s, std::uint8_t attr) {
    for (int i = 0; s[i] != '\0'; ++i) put(col + i, row, static_cast<std::uint8_t>(s[i]), attr);
  };
  for (int row = 0; row < pc::kTextRows; ++row)
    for (int col = 0; col < pc::kTextCols; ++col) put(col, row, ' ', 0x17);
  for (int row = 3; row <= 10; ++row)
    for (int col = 5; col <= 34; ++col) {
      put(col, row, ' ', 0x70);
      put(col + 40, row, ' ', 0x60);
    }
  for (int row = 14; row <= 21; ++row)
    for (int col = 5; col <= 34; ++col) {
      put(col, row, 0xDB, 0x1E);
      put(col + 40, row, 0xDB, 0x1C);
    }
  // Double frame round the screen.
  for (int col = 1; col < 79; ++col) {
    put(col, 0, 0xCD, 0x1F);
    put(col, 24, 0xCD, 0x1F);
  }
  for (int row = 1; row < 24; ++row) {
    put(0, row, 0xBA, 0x1F);
    put(79, row, 0xBA, 0x1F);
  }
  put(0, 0, 0xC9, 0x1F);
  put(79, 0, 0xBB, 0x1F);
  put(0, 24, 0xC8, 0x1F);
  put(79, 24, 0xBC, 0x1F);
  text(30, 1, " TEXT MODE 80 x 25 ", 0x1F);
  text(5, 12, "The quick brown fox jumps over the lazy dog. 0123456789", 0x1E);
  text(5, 23, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz", 0x1B);
  // A single-line box with a cross, and a blinking word.
  const std::uint8_t box[3][5] = {
      {0xDA, 0xC4, 0xC2, 0xC4, 0xBF}, {0xC3, 0xC4, 0xC5, 0xC4, 0xB4}, {0xC0, 0xC4, 0xC1, 0xC4, 0xD9}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) put(70 + c, 11 + r, box[r][c], 0x1F);
  text(62, 23, "BLINK", 0x9F);
  pc::copy_to_text_video(cells);
}

void report(const char* what, unsigned value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s %04X", what, value);
  say(line);
}

// Reports everything that arrives until Enter is read.
void watch_until_enter() {
  unsigned last_port = pc::read_port_60();
  int last_x = -1, last_y = -1, last_buttons = -1;
  for (;;) {
    const unsigned port = pc::read_port_60();
    if (port != last_port) {
      report("port", port);
      last_port = port;
    }
    pc::Registers r{};
    r.ax = 3;
    pc::int33(r);
    if (r.cx != last_x || r.dx != last_y || r.bx != last_buttons) {
      last_x = r.cx;
      last_y = r.dx;
      last_buttons = r.bx;
      char line[64];
      std::snprintf(line, sizeof line, "mouse %d %d %d", last_x, last_y, last_buttons);
      say(line);
    }
    if (pc::bios_key_ready()) {
      const unsigned word = pc::bios_read_key();
      report("key", word);
      if ((word >> 8) == 0x1C) return;
    }
  }
}

int probe() {
  if (pc::registerbgidriver(pc::egavga_driver) < 0) return 1;
  int driver = pc::EGA;
  int mode = pc::EGAHI;
  pc::initgraph(&driver, &mode, "");
  pc::Registers reset{};
  pc::int33(reset);
  report("reset", reset.ax);
  draw_graphics_screen();
  pc::bios_key_ready();  // the host shows the changed picture at this poll
  say("graphics");
  watch_until_enter();

  pc::closegraph();
  pc::set_text_mode();
  draw_text_screen();
  pc::set_cursor_shape(6, 7);
  pc::move_cursor(3, 3);
  pc::bios_key_ready();
  say("text");
  watch_until_enter();
  say("bye");
  return 0;
}

}  // namespace

int main() { return hosts::window::run_in_window("window probe", probe); }
