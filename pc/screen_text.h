// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the screen says, as text: for a reader that cannot see the picture (the
// page gives it to assistive technology). The text screen is read from text
// video memory; the graphics screen from the texts the kernel drew that still
// show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace pc {

// Whether a text the kernel drew still shows: at least 3 in 4 of its glyphs'
// lit pixels hold its colour, and in the cell of each character that has any,
// at least half of the unlit pixels do not (a text drawn in the colour around
// it, to wipe it, does not show, nor one whose end lies under a dotted box
// whose gaps are its colour). One drawn over (a bar, an image) does not show,
// and shows again when what was over it is taken away.
bool text_shows(const GraphicsState& g, const DrawnText& t);

// One line of what the screen says, and the last of the machine's screen
// writes (Machine::screen_writes) that put any of its characters there.
struct ScreenLine {
  std::string text;
  std::uint32_t written = 0;
  friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

// The screen's lines in reading order, as UTF-8, blank lines left out.
// Text mode: each row parted into pieces where a frame or shading character, or
// a gap of 5 blanks or more, lies between its texts (a box's text and a counter
// beside it, a verdict and a prompt beside it, are apart); runs of blanks as
// one, trimmed. A piece that starts in the column where a piece of the row above
// starts goes on that one's line (a paragraph, a prompt over two rows). Lines
// that share a row are read left to right, the rest top to bottom.
// Graphics: the texts that show, top to bottom; texts whose tops lie within 4
// rows of each other share a row, each character at its 8-pixel column (a text
// drawn into another's gaps reads within it), and a gap of 3 columns or more
// between two texts parts the row into lines, read left to right (the two
// columns of a list); texts of underscores alone (rules under a title) left out.
std::vector<ScreenLine> screen_lines(const Machine& m);
// The same lines' texts alone.
std::vector<std::string> screen_text_lines(const Machine& m);

}  // namespace pc
