// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Draws one screen with every graphics kernel primitive and writes it as PNG:
// both fill patterns, outlines, text left and centred, a copied and an
// exclusive-or block.
#include <cstdio>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/graphics.h"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "kernel-sheet.png";
  pc::Machine m;
  hosts::headless::HeadlessHost host;
  hosts::headless::run_body(m, host, [] {
    using namespace pc;
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    setfillstyle(SOLID_FILL, 7);
    bar(0, 0, 639, 309);
    setfillstyle(CLOSE_DOT_FILL, 1);
    bar(20, 20, 300, 120);
    setfillstyle(CLOSE_DOT_FILL, 56);
    bar(340, 20, 620, 120);
    setcolor(63);
    outtextxy(30, 30, "Pattern 11, colour 1");
    outtextxy(350, 30, "Pattern 11, colour 56");
    setfillstyle(SOLID_FILL, 60);
    setcolor(0);
    for (int r = 0; r < 4; ++r) {
      const int y = 140 + 8 * r;
      bar(4, y, 14, y + 5);
      rectangle(3, y - 1, 15, y + 5);
    }
    outtextxy(20, 140, "Left and top: Ahead only");
    outtextxy(20, 148, "!\"#$%&'()*+,-./0123456789:;<=>?@");
    outtextxy(20, 156, "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`");
    outtextxy(20, 164, "abcdefghijklmnopqrstuvwxyz{|}~");
    settextjustify(CENTER_TEXT, TOP_TEXT);
    setcolor(15);
    outtextxy(480, 140, "Centred on 480");
    outtextxy(480, 141, "______________");
    settextjustify(LEFT_TEXT, TOP_TEXT);
    // A block of all sixteen entries, copied, then an exclusive-or block over it.
    for (int i = 0; i < 16; ++i) {
      setfillstyle(SOLID_FILL, i);
      bar(20 + i * 3, 200, 22 + i * 3, 230);
    }
    std::vector<std::uint8_t> block(imagesize(20, 200, 67, 230));
    getimage(20, 200, 67, 230, block.data());
    putimage(100, 200, block.data(), block.size(), COPY_PUT);
    std::vector<std::uint8_t> cross(20 * 27, 0);
    for (int i = 0; i < 20; ++i) {
      cross[static_cast<std::size_t>(13 * 20 + i)] = 15;
      cross[static_cast<std::size_t>(i * 27 / 20 * 20 + i)] = 15;
    }
    std::vector<std::uint8_t> xblock(image_block_size(20, 27));
    pack_image_block(cross.data(), 20, 27, xblock.data());
    putimage(110, 202, xblock.data(), xblock.size(), XOR_PUT);
    setfillstyle(SOLID_FILL, 0);
    bar(0, 310, 639, 311);
    setfillstyle(SOLID_FILL, 62);
    bar(0, 312, 639, 349);
    setcolor(0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(320, 320, "No vehicles including load over weight shown(tonnes)");
    return 0;
  });
  const bool ok =
      hosts::headless::write_png(out, hosts::headless::to_four_by_three(hosts::headless::snapshot_rgb(m), 1280, 960)) &&
      hosts::headless::write_png(std::string(out) + ".1x1.png", hosts::headless::snapshot_rgb(m));
  if (!ok) std::fprintf(stderr, "cannot write %s\n", out);
  return ok ? 0 : 1;
}
