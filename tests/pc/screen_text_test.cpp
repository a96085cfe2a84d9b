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
  headless::HeadlessHost host;
  Lines lines;
  headless::run_body(m, host, [&] {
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
  // as a score box does; a rule of underscores under a title.
  const Lines lines = graphics_after([] {
    outtextxy(40, 200, "Second line");
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(320, 100, "HERE IS YOUR SCORE");
    outtextxy(320, 101, "__________________");
    outtextxy(320, 150, "You scored    out of 20 ");
    outtextxy(320, 150, "15");
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(300, 202, "right of it");
  });
  EXPECT_EQ(lines, (Lines{"HERE IS YOUR SCORE", "You scored 15 out of 20", "Second line right of it"}));
}

TEST(ScreenText, AGraphicsTextDrawnOverIsGoneAndComesBackWithWhatWasUnder) {
  Machine m;
  headless::HeadlessHost host;
  std::vector<Lines> seen;
  headless::run_body(m, host, [&] {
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
    clearviewport();
    seen.push_back(screen_text_lines(m));
    return 0;
  });
  const std::vector<Lines> want = {{"Sign No. 3", "Elsewhere"}, {"Elsewhere"},
                                   {"Sign No. 3", "Elsewhere"}, {"Elsewhere"},
                                   {"Sign No. 4", "Elsewhere"}, {}};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(m.gfx.texts.empty()) << "the cleared screen keeps no text";
}

TEST(ScreenText, TheTextScreenReadsItsRowsWithoutFramesAsUtf8) {
  Machine m;
  headless::HeadlessHost host;
  Lines lines;
  headless::run_body(m, host, [&] {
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

}  // namespace
