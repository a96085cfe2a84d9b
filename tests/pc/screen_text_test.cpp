// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/screen_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/text_video.h"

namespace {

using namespace pc;
using Lines = std::vector<std::string>;

// The screen's text after `body` has run on a machine in graphics mode.
Lines graphics_after(const std::function<void()>& body) {
  Machine m;
  hosts::headless::HeadlessHost host;
  Lines lines;
  hosts::headless::run_body(m, host, [&] {
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    body();
    lines = screen_text_lines(m);
    return 0;
  });
  return lines;
}

TEST(ScreenText, GraphicsTextsReadInReadingOrderAsOneLineEach) {
  // Drawn out of order, centred and not; a number drawn into another text's gap,
  // as a score box does; a rule of underscores under a title; two texts of a row
  // two columns apart, and a list's two columns, each a line of its own.
  const Lines lines = graphics_after([] {
    outtextxy(40, 200, "Second line");
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(320, 100, "HERE IS YOUR SCORE");
    outtextxy(320, 101, "__________________");
    outtextxy(320, 150, "You scored    out of 20 ");
    outtextxy(320, 150, "15");
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(300, 202, "right of it");
    outtextxy(10, 250, "Ahead only");
    outtextxy(10 + 8 * 13, 250, "Bend to right");
    outtextxy(10, 260, "Crossroads");
    outtextxy(10 + 8 * 13, 261, "Double bend");
  });
  EXPECT_EQ(lines, (Lines{"HERE IS YOUR SCORE", "You scored 15 out of 20", "Second line", "right of it", "Ahead only",
                          "Bend to right", "Crossroads", "Double bend"}));
}

TEST(ScreenText, AGraphicsTextDrawnOverIsGoneAndComesBackWithWhatWasUnder) {
  Machine m;
  hosts::headless::HeadlessHost host;
  std::vector<Lines> seen;
  hosts::headless::run_body(m, host, [&] {
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    setfillstyle(SOLID_FILL, 1);
    bar(0, 0, 639, 349);
    outtextxy(100, 100, "Sign No. 3");
    outtextxy(100, 200, "Elsewhere");
    std::vector<std::uint8_t> block(imagesize(90, 90, 250, 120));
    getimage(90, 90, 250, 120, block.data());
    seen.push_back(screen_text_lines(m));
    setfillstyle(SOLID_FILL, 4);
    bar(90, 90, 250, 120);  // a box over it
    seen.push_back(screen_text_lines(m));
    putimage(90, 90, block.data(), block.size(), COPY_PUT);  // the box taken away
    seen.push_back(screen_text_lines(m));
    // Wiped by drawing it again in the colour around it; then a new text there.
    setcolor(1);
    outtextxy(100, 100, "Sign No. 3");
    seen.push_back(screen_text_lines(m));
    setcolor(14);
    outtextxy(100, 100, "Sign No. 4");
    seen.push_back(screen_text_lines(m));
    // A dotted box over its end, whose gaps are the text's own colour, then
    // taken away.
    setcolor(0);
    outtextxy(100, 300, "Under the box");
    std::vector<std::uint8_t> under(imagesize(180, 290, 250, 320));
    getimage(180, 290, 250, 320, under.data());
    setfillstyle(CLOSE_DOT_FILL, 1);
    bar(180, 290, 250, 320);
    seen.push_back(screen_text_lines(m));
    putimage(180, 290, under.data(), under.size(), COPY_PUT);
    seen.push_back(screen_text_lines(m));
    clearviewport();
    seen.push_back(screen_text_lines(m));
    return 0;
  });
  const std::vector<Lines> want = {{"Sign No. 3", "Elsewhere"},
                                   {"Elsewhere"},
                                   {"Sign No. 3", "Elsewhere"},
                                   {"Elsewhere"},
                                   {"Sign No. 4", "Elsewhere"},
                                   {"Sign No. 4", "Elsewhere"},
                                   {"Sign No. 4", "Elsewhere", "Under the box"},
                                   {}};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(m.gfx.texts.empty()) << "the cleared screen keeps no text";
}

TEST(ScreenText, TheTextScreenReadsItsRowsWithoutFramesAsUtf8) {
  Machine m;
  hosts::headless::HeadlessHost host;
  Lines lines;
  hosts::headless::run_body(m, host, [&] {
    set_text_mode();
    move_cursor(5, 2);
    // A frame (C9h, CDh, BAh), shading (B1h) and a pound sign (9Ch) in a row.
    write_text("\xC9\xCD\xCD Question No. 1 \xCD\xBB");
    move_cursor(1, 4);
    write_text(
        "\xBA  1   After dark      \xB1\xB1 \x9C"
        "30");
    lines = screen_text_lines(m);
    return 0;
  });
  EXPECT_EQ(lines, (Lines{"Question No. 1", "1 After dark",
                          "\xC2\xA3"
                          "30"}));
}

TEST(ScreenText, TextScreenPiecesApartBesideEachOtherAndJoinedDownAColumn) {
  Machine m;
  hosts::headless::HeadlessHost host;
  Lines lines;
  hosts::headless::run_body(m, host, [&] {
    set_text_mode();
    // A question over two rows; a verdict with a prompt over two rows beside it,
    // the prompt's first row above the verdict's.
    move_cursor(7, 4);
    write_text("What is the shortest stopping distance on a dry road with good");
    move_cursor(7, 5);
    write_text("brakes and tyres at 20 mph");
    move_cursor(58, 21);
    write_text("Press any key for");
    move_cursor(8, 22);
    write_text("WRONG..The correct answer was No.  2");
    move_cursor(58, 22);
    write_text("the next question");
    lines = screen_text_lines(m);
    return 0;
  });
  EXPECT_EQ(lines, (Lines{"What is the shortest stopping distance on a dry road with good brakes and tyres at 20 mph",
                          "WRONG..The correct answer was No. 2", "Press any key for the next question"}));
}

// The lines written since a count of the machine's screen writes, each by its text.
Lines written_since(const Machine& m, std::uint32_t since) {
  Lines out;
  for (const ScreenLine& line : screen_lines(m))
    if (line.written > since) out.push_back(line.text);
  return out;
}

TEST(ScreenText, LinesTellWhetherTheyWereWrittenSinceACountEvenWithTheSameText) {
  Machine m;
  hosts::headless::HeadlessHost host;
  std::vector<Lines> seen;
  hosts::headless::run_body(m, host, [&] {
    set_text_mode();
    move_cursor(3, 2);
    write_text("Question No. 1");
    move_cursor(3, 4);
    write_text("The same words");
    std::uint32_t since = m.screen_writes;
    seen.push_back(written_since(m, since));  // nothing since
    // A new question over the old: the window cleared, the same words again.
    text_window(1, 2, 80, 5);
    clear_window();
    text_window(1, 1, 80, 25);
    move_cursor(3, 2);
    write_text("Question No. 2");
    move_cursor(3, 4);
    write_text("The same words");
    seen.push_back(written_since(m, since));
    since = m.screen_writes;
    // A line printed at the bottom, then carried up by line ends: written once.
    move_cursor(1, 25);
    teletype_write("Bye for now !");
    seen.push_back(written_since(m, since));
    since = m.screen_writes;
    teletype_write("\n\n");
    seen.push_back(written_since(m, m.screen_writes));
    // In graphics: a text drawn again is written; one shown again by putting
    // back what was over it is not.
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    outtextxy(100, 100, "Sign No. 1");
    outtextxy(100, 200, "Kept under");
    std::vector<std::uint8_t> block(imagesize(90, 190, 250, 220));
    getimage(90, 190, 250, 220, block.data());
    setfillstyle(SOLID_FILL, 4);
    bar(90, 190, 250, 220);
    since = m.screen_writes;
    putimage(90, 190, block.data(), block.size(), COPY_PUT);
    outtextxy(100, 100, "Sign No. 1");
    seen.push_back(written_since(m, since));
    return 0;
  });
  const std::vector<Lines> want = {{}, {"Question No. 2", "The same words"}, {"Bye for now !"}, {}, {"Sign No. 1"}};
  EXPECT_EQ(seen, want);
}

}  // namespace
