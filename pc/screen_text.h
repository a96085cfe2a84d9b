// What the screen says, as text: for a reader that cannot see the picture (the
// page gives it to assistive technology). The text screen is read from text
// video memory; the graphics screen from the texts the kernel drew that still
// show.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace pc {

// Whether a text the kernel drew still shows: at least 3 in 4 of its glyphs'
// lit pixels hold its colour, and at least 1 in 8 of the unlit pixels of its
// cells do not (a text drawn in the colour around it, to wipe it, does not
// show). One drawn over (a bar, an image) does not show, and shows again when
// what was over it is taken away.
bool text_shows(const GraphicsState& g, const DrawnText& t);

// The screen's lines in reading order, as UTF-8, blank lines left out.
// Text mode: each row, parted where a frame or shading character lies between
// its texts (a box's text and a counter beside it are two lines), runs of
// blanks as one, trimmed. Graphics: the texts that show, top to bottom; texts
// whose tops lie within 4 rows of each other make one line, left to right, each
// character at its 8-pixel column (a text drawn into another's gaps reads
// within it); texts of underscores alone (rules under a title) left out.
std::vector<std::string> screen_text_lines(const Machine& m);

}  // namespace pc
