// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sign data file and its sources: slot layout, round trips through the
// unpacker, and the rules that reject bad art with the file and pixel named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pc/graphics.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
#include "tools/signs/sign_art.h"

namespace {

namespace fs = std::filesystem;
using signart::Diagnostics;

// A source file as text lines: comment, kind, rows.
using Lines = std::vector<std::string>;
constexpr int kFirstRowLine = 3;  // one comment line and the kind line come first

std::string two_digits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A frame 63 × 43: grey board, a rectangular red ring, white exactly over the
// picture rectangle. Not a pretty frame, but one whose every pixel the tests know.
Lines fixture_frame(int left, int top) {
  Lines rows(43, std::string(63, '.'));
  for (int y = top - 4; y <= top + 31 + 2; ++y) {
    for (int x = left - 4; x <= left + 48 + 3; ++x) rows[y][x] = 'R';
  }
  for (int y = top; y < top + 31; ++y) {
    for (int x = left; x < left + 48; ++x) rows[y][x] = 'W';
  }
  return rows;
}

// Sign n's picture carries n in binary as black marks, so that every slot differs.
void mark_number(Lines& rows, int left, int top, int n) {
  for (int bit = 0; bit < 7; ++bit) {
    if (((n >> bit) & 1) != 0) rows[top + 15][left + 8 + 4 * bit] = 'K';
  }
  rows[top + 10][left + 20] = 'K';  // every sign has at least one mark
}

Lines with_header(const std::string& comment, const std::string& kind, const Lines& rows) {
  Lines lines{"# " + comment, "kind: " + kind};
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

struct Fixture {
  std::map<std::string, Lines> files;  // file name → lines
  std::string legend = signart::default_legend_text();

  static Fixture complete() {
    Fixture f;
    const Lines triangle = fixture_frame(9, 7), circle = fixture_frame(8, 6);
    f.files["frame-triangle.txt"] = with_header("triangle frame", "frame", triangle);
    f.files["frame-circle.txt"] = with_header("circle frame", "frame", circle);
    Lines highlight(43, std::string(63, 'K'));
    for (int y = 0; y < 43; ++y) {
      for (int x = 0; x < 63; ++x) {
        if (x < 3 || x > 59 || y < 3 || y > 39) highlight[y][x] = 'W';
      }
    }
    f.files["highlight.txt"] = with_header("highlight", "highlight", highlight);
    f.files["pointer.txt"] = with_header("pointer", "pointer", {"KWWW", "WWK.", "WK..", "W..."});
    for (int n = 0; n < signart::kSignCount; ++n) {
      Lines rows;
      std::string kind;
      if (n <= signart::kLastTriangleSign) {
        rows = triangle;
        mark_number(rows, 9, 7, n);
        kind = "triangle";
      } else if (n <= signart::kLastCircleSign) {
        rows = circle;
        mark_number(rows, 8, 6, n);
        kind = "circle";
      } else {
        rows.assign(31, std::string(48, '.'));
        for (int y = 3; y < 28; ++y) {
          for (int x = 4; x < 44; ++x) rows[y][x] = 'B';
        }
        mark_number(rows, 0, 0, n);
        kind = "plain";
      }
      f.files[name_of(n)] = with_header("sign " + std::to_string(n), kind, rows);
    }
    return f;
  }

  static std::string name_of(int n) { return two_digits(n) + "-sign.txt"; }
  Lines& sign(int n) { return files.at(name_of(n)); }

  void write(const fs::path& dir) const {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "legend.txt") << legend;
    for (const auto& [name, lines] : files) {
      std::ofstream out(dir / name);
      for (const auto& l : lines) out << l << '\n';
    }
  }
};

class SignArtTest : public ::testing::Test {
 protected:
  fs::path dir(const std::string& leaf) const { return scratch_ / leaf; }

 private:
  tests::ScratchFolder scratch_{"signart"};
};

struct Loaded {
  signart::Sources sources;
  Diagnostics diags;
};

Loaded load_and_check(const fs::path& d, bool allow_missing = false) {
  Loaded l;
  l.sources = signart::load_sources(d, l.diags);
  signart::check_sources(l.sources, allow_missing, l.diags);
  return l;
}

std::string joined(const Diagnostics& d) {
  std::string s;
  for (const auto& l : d.lines()) s += l + "\n";
  return s;
}

// Pixels of the block at `offset`, read with the kernel's own block reader.
signart::Image block_at(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t slot) {
  int w = 0, h = 0;
  EXPECT_TRUE(pc::image_block_header(file.data() + offset, slot, &w, &h)) << "offset " << offset;
  signart::Image im = signart::blank_image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) im.at(x, y) = pc::image_block_pixel(file.data() + offset, x, y);
  }
  return im;
}

signart::Image image_of(const Lines& rows, int left, int top, int w, int h) {
  const std::map<char, std::uint8_t> entry{{'.', 7}, {'K', 0}, {'B', 1}, {'R', 12}, {'W', 15}};
  signart::Image im = signart::blank_image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) im.at(x, y) = entry.at(rows[top + y][left + x]);
  }
  return im;
}

Lines rows_of(const Lines& file) { return Lines(file.begin() + 2, file.end()); }

TEST_F(SignArtTest, EveryImageSitsInItsSlotAsTheKernelReadsIt) {
  Fixture f = Fixture::complete();
  f.write(dir("src"));
  const Loaded l = load_and_check(dir("src"));
  ASSERT_TRUE(l.diags.ok()) << joined(l.diags);
  const auto file = signart::pack(l.sources);
  ASSERT_EQ(file.size(), 61'256u);

  for (int n = 0; n < signart::kSignCount; ++n) {
    const Lines rows = rows_of(f.sign(n));
    const signart::Image want = n <= 36   ? image_of(rows, 9, 7, 48, 31)
                                : n <= 55 ? image_of(rows, 8, 6, 48, 31)
                                          : image_of(rows, 0, 0, 48, 31);
    EXPECT_EQ(block_at(file, static_cast<std::size_t>(n) * 750, 750), want) << "sign " << n;
  }
  EXPECT_EQ(block_at(file, 52'500, 1'382), image_of(rows_of(f.files["frame-triangle.txt"]), 0, 0, 63, 43));
  EXPECT_EQ(block_at(file, 53'882, 1'382), image_of(rows_of(f.files["frame-circle.txt"]), 0, 0, 63, 43));
  EXPECT_EQ(block_at(file, 55'264, 1'382), image_of(rows_of(f.files["highlight.txt"]), 0, 0, 63, 43));
  EXPECT_EQ(block_at(file, 56'646, 330), image_of(rows_of(f.files["pointer.txt"]), 0, 0, 4, 4));

  // Past each block's end its slot is zeros, and so are the last 4,280 bytes.
  const std::vector<std::pair<std::size_t, std::size_t>> blocks{{52'500, pc::image_block_size(63, 43)},
                                                                {53'882, pc::image_block_size(63, 43)},
                                                                {55'264, pc::image_block_size(63, 43)},
                                                                {56'646, pc::image_block_size(4, 4)}};
  EXPECT_EQ(pc::image_block_size(48, 31), 750u);
  EXPECT_EQ(pc::image_block_size(63, 43), 1'382u);
  for (const auto& [offset, size] : blocks) {
    const std::size_t slot_end = offset == 56'646 ? 56'976 : offset + 1'382;
    for (std::size_t i = offset + size; i < slot_end; ++i) ASSERT_EQ(file[i], 0) << "byte " << i;
  }
  for (std::size_t i = 56'976; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << "byte " << i;
}

TEST_F(SignArtTest, UnpackThenPackGivesTheSameBytes) {
  Fixture f = Fixture::complete();
  f.write(dir("src"));
  const Loaded first = load_and_check(dir("src"));
  ASSERT_TRUE(first.diags.ok()) << joined(first.diags);
  const auto bytes = signart::pack(first.sources);

  Diagnostics diags;
  const auto images = signart::unpack(bytes, "VELOQUIZ.GEN", diags);
  ASSERT_TRUE(images.has_value()) << joined(diags);
  // Framed signs come back whole: the picture over the frame, as drawn in a cell.
  EXPECT_EQ(images->signs[5], image_of(rows_of(f.sign(5)), 0, 0, 63, 43));
  EXPECT_EQ(images->signs[50], image_of(rows_of(f.sign(50)), 0, 0, 63, 43));
  signart::write_sources(*images, dir("out"), diags);
  ASSERT_TRUE(diags.ok()) << joined(diags);

  const Loaded again = load_and_check(dir("out"));
  ASSERT_TRUE(again.diags.ok()) << joined(again.diags);
  EXPECT_EQ(signart::pack(again.sources), bytes);
}

TEST_F(SignArtTest, MissingSignsAreAnErrorUnlessAllowedAndTheirPlaceholdersKeepTheRules) {
  Fixture f = Fixture::complete();
  f.files.erase(Fixture::name_of(3));
  f.files.erase(Fixture::name_of(40));
  f.files.erase(Fixture::name_of(69));
  f.write(dir("src"));

  const Loaded strict = load_and_check(dir("src"));
  EXPECT_NE(joined(strict.diags).find("3 of the 70 signs have no NN-name.txt file: 3, 40, 69"), std::string::npos)
      << joined(strict.diags);

  const Loaded lenient = load_and_check(dir("src"), /*allow_missing=*/true);
  ASSERT_TRUE(lenient.diags.ok()) << joined(lenient.diags);
  const auto bytes = signart::pack(lenient.sources);
  // A placeholder is its frame's picture (or bare board) with black marks on it.
  const signart::Image triangle_picture = image_of(rows_of(f.files["frame-triangle.txt"]), 9, 7, 48, 31);
  const signart::Image placeholder = block_at(bytes, 3 * 750, 750);
  int marks = 0;
  for (int y = 0; y < 31; ++y) {
    for (int x = 0; x < 48; ++x) {
      if (placeholder.at(x, y) != triangle_picture.at(x, y)) {
        EXPECT_EQ(placeholder.at(x, y), 0) << x << "," << y;
        ++marks;
      }
    }
  }
  EXPECT_GT(marks, 10);

  // Unpacked, the placeholders are sources that pass every rule and pack the same.
  Diagnostics diags;
  signart::write_sources(signart::unpack(bytes, "gen", diags).value(), dir("out"), diags);
  const Loaded again = load_and_check(dir("out"));
  ASSERT_TRUE(again.diags.ok()) << joined(again.diags);
  EXPECT_EQ(signart::pack(again.sources), bytes);
}

// The tools themselves, on the art in the repository: signpack, signunpack, signpack.
TEST_F(SignArtTest, ToolsRoundTripTheRepositoryArt) {
  const fs::path gen1 = dir("1.gen"), gen2 = dir("2.gen"), out = dir("unpacked");
  fs::remove_all(out);
  const std::string pack1 = std::string(SIGNPACK_EXE) + " --allow-missing " + SIGN_ART_DIR + " " + gen1.string();
  ASSERT_EQ(std::system(pack1.c_str()), 0) << pack1;
  const std::string unpack = std::string(SIGNUNPACK_EXE) + " " + gen1.string() + " " + out.string();
  ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
  // Every sign slot is filled now, so the second pack needs no placeholders.
  const std::string pack2 = std::string(SIGNPACK_EXE) + " " + out.string() + " " + gen2.string();
  ASSERT_EQ(std::system(pack2.c_str()), 0) << pack2;
  const auto a = tests::read_file<tests::Bytes>(gen1), b = tests::read_file<tests::Bytes>(gen2);
  EXPECT_EQ(a.size(), 61'256u);
  EXPECT_TRUE(a == b);
}

// The audit of the data file packed from the repository's art: every picture's
// block is exactly the size of its slot, as the kernel's image size of the
// picture the slot is made for (a 48 x 31 sign, a 63 x 43 frame or highlight, a
// 27-row pointer at most 20 wide); and the pointer's hot spot is entry 0.
TEST_F(SignArtTest, TheRepositoryArtFillsEverySlotExactly) {
  const Loaded l = load_and_check(SIGN_ART_DIR, /*allow_missing=*/true);
  ASSERT_TRUE(l.diags.ok()) << joined(l.diags);
  const auto file = signart::pack(l.sources);
  ASSERT_EQ(file.size(), signart::kFileBytes);
  struct Slot {
    std::string what;
    std::size_t offset, bytes;
  };
  std::vector<Slot> slots;
  for (int n = 0; n < signart::kSignCount; ++n)
    slots.push_back({"sign " + std::to_string(n), signart::sign_offset(n), signart::kSignSlotBytes});
  slots.push_back({"triangle frame", signart::kTriangleFrameOffset, signart::kFrameSlotBytes});
  slots.push_back({"circle frame", signart::kCircleFrameOffset, signart::kFrameSlotBytes});
  slots.push_back({"highlight", signart::kHighlightOffset, signart::kFrameSlotBytes});
  slots.push_back({"pointer", signart::kPointerOffset, signart::kPointerSlotBytes});
  for (const Slot& slot : slots) {
    int w = 0, h = 0;
    ASSERT_TRUE(pc::image_block_header(file.data() + slot.offset, slot.bytes, &w, &h)) << slot.what;
    EXPECT_EQ(pc::image_block_size(w, h), slot.bytes) << slot.what << ": " << w << " x " << h;
  }
  int w = 0, h = 0;
  ASSERT_TRUE(pc::image_block_header(file.data() + signart::kPointerOffset, signart::kPointerSlotBytes, &w, &h));
  EXPECT_EQ(h, 27);
  EXPECT_LE(w, 20);
  EXPECT_EQ(pc::image_block_pixel(file.data() + signart::kPointerOffset, 0, 0), 0) << "the hot spot";
}

TEST_F(SignArtTest, SignpackWritesNothingForBadArt) {
  Fixture f = Fixture::complete();
  f.sign(12)[kFirstRowLine - 1 + 20][30] = 'x';
  f.write(dir("src"));
  const fs::path gen = dir("out.gen"), err = dir("stderr.txt");
  fs::remove(gen);
  const std::string cmd =
      std::string(SIGNPACK_EXE) + " " + dir("src").string() + " " + gen.string() + " 2>" + err.string();
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(fs::exists(gen));
  const std::string text = tests::read_file(err);
  EXPECT_NE(text.find("12-sign.txt:23:31: 'x' at pixel (30, 20) is not in the legend"), std::string::npos) << text;
}

// Bad art, one fault per case: the message names the file and, where there is one,
// the pixel as file:line:column.
struct BadArt {
  const char* name;
  std::function<void(Fixture&)> spoil;
  const char* where;  // "file:line:column" or the file name
  const char* what;  // a phrase of the message
};

// Sets pixel (x, y) of a fixture file (rows start on line 3).
void set_pixel(Lines& file, int x, int y, char c) { file[kFirstRowLine - 1 + y][x] = c; }

// Walls grey pixel (x, y) in with black.
void enclose_grey(Lines& file, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) set_pixel(file, x + dx, y + dy, 'K');
  }
  set_pixel(file, x, y, '.');
}

void PrintTo(const BadArt& b, std::ostream* os) { *os << b.name; }

class BadArtTest : public SignArtTest, public ::testing::WithParamInterface<BadArt> {};

TEST_P(BadArtTest, IsRejectedNamingFileAndPixel) {
  Fixture f = Fixture::complete();
  GetParam().spoil(f);
  f.write(dir("src"));
  const Loaded l = load_and_check(dir("src"));
  ASSERT_FALSE(l.diags.ok());
  bool found = false;
  for (const auto& line : l.diags.lines()) {
    const std::size_t at = line.find(GetParam().where);
    if (at != std::string::npos && at > 0 && line[at - 1] == '/' && line.find(GetParam().what) != std::string::npos)
      found = true;
  }
  EXPECT_TRUE(found) << "wanted " << GetParam().where << " ... " << GetParam().what << "\ngot:\n" << joined(l.diags);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BadArtTest,
    ::testing::Values(BadArt{"UnknownCharacter", [](Fixture& f) { set_pixel(f.sign(5), 20, 15, 'x'); },
                             "05-sign.txt:18:21:", "'x' at pixel (20, 15) is not in the legend"},
                      BadArt{"ForbiddenEntry",
                             [](Fixture& f) {
                               f.legend += "c  3\n";
                               set_pixel(f.sign(40), 30, 20, 'c');
                             },
                             "40-sign.txt:23:31:", "is entry 3, which shows blue"},
                      BadArt{"GreyHoleInTriangle", [](Fixture& f) { enclose_grey(f.sign(2), 30, 20); },
                             "02-sign.txt:23:31:", "grey '.' pixel at (30, 20) is enclosed"},
                      BadArt{"GreyHoleInPlainSign", [](Fixture& f) { enclose_grey(f.sign(60), 20, 12); },
                             "60-sign.txt:15:21:", "grey '.' pixel at (20, 12) is enclosed"},
                      // On the picture's edge but walled in by the frame's border: still a hole.
                      BadArt{"GreyOnPictureEdgeInsideTheFrame", [](Fixture& f) { set_pixel(f.sign(20), 20, 37, '.'); },
                             "20-sign.txt:40:21:", "grey '.' pixel at (20, 37) is enclosed"},
                      BadArt{"GreyHoleInFrame", [](Fixture& f) { set_pixel(f.files["frame-circle.txt"], 5, 20, '.'); },
                             "frame-circle.txt:23:6:", "grey '.' pixel at (5, 20) is enclosed"},
                      BadArt{"FramedSignChangesItsFrame", [](Fixture& f) { set_pixel(f.sign(10), 2, 2, 'K'); },
                             "10-sign.txt:5:3:", "pixel (2, 2) differs from the frame"},
                      BadArt{"CircleSignChangesItsRing", [](Fixture& f) { set_pixel(f.sign(47), 6, 20, 'W'); },
                             "47-sign.txt:23:7:", "differs from the frame"},
                      BadArt{"PointerHotSpotNotZero", [](Fixture& f) { set_pixel(f.files["pointer.txt"], 0, 0, 'W'); },
                             "pointer.txt:3:1:", "hot spot, pixel (0, 0), is entry 15"},
                      BadArt{"RaggedRow", [](Fixture& f) { f.sign(61)[kFirstRowLine - 1 + 4].pop_back(); },
                             "61-sign.txt:7:48:", "row is 47 pixels wide; the first row is 48"},
                      BadArt{"PlainSignTooShort", [](Fixture& f) { f.sign(62).pop_back(); },
                             "62-sign.txt:2:1:", "plain is 48 x 30 pixels; it must be 41..48 wide and 31 tall"},
                      BadArt{"PlainSignTooNarrow",
                             [](Fixture& f) {
                               for (std::size_t i = kFirstRowLine - 1; i < f.sign(63).size(); ++i)
                                 f.sign(63)[i].resize(40);
                             },
                             "63-sign.txt:2:1:", "plain is 40 x 31 pixels"},
                      BadArt{"FramedSignNotFrameSize",
                             [](Fixture& f) {
                               for (std::size_t i = kFirstRowLine - 1; i < f.sign(30).size(); ++i) f.sign(30)[i] += '.';
                             },
                             "30-sign.txt:2:1:", "must be the size of"},
                      BadArt{"FrameTooWide",
                             [](Fixture& f) {
                               auto& lines = f.files["frame-triangle.txt"];
                               for (std::size_t i = kFirstRowLine - 1; i < lines.size(); ++i) lines[i] += '.';
                             },
                             "frame-triangle.txt:2:1:", "frame is 64 x 43 pixels; it must be 57..63 wide and 43 tall"},
                      BadArt{"PointerTooTall", [](Fixture& f) { f.files["pointer.txt"].resize(2 + 28, "K..."); },
                             "pointer.txt:2:1:", "pointer is 4 x 28 pixels; it must be 1..20 wide and 1..27 tall"},
                      BadArt{"WrongFrameGroup", [](Fixture& f) { f.sign(45)[1] = "kind: triangle"; },
                             "45-sign.txt:2:1:", "sign 45 is in the circle group"},
                      BadArt{"UnknownKind", [](Fixture& f) { f.sign(8)[1] = "kind: square"; },
                             "08-sign.txt:2:1:", "expected `kind:"},
                      BadArt{"SignDrawnTwice", [](Fixture& f) { f.files["07-again.txt"] = f.sign(7); }, "07-sign.txt",
                             "sign 7 again: already drawn in"},
                      BadArt{"NumberOutOfRange", [](Fixture& f) { f.files["70-extra.txt"] = f.sign(69); },
                             "70-extra.txt", "sign number 70 is out of range"},
                      BadArt{"NotAnArtFileName", [](Fixture& f) { f.files["7-bend.txt"] = f.sign(7); }, "7-bend.txt",
                             "not an art file name"},
                      BadArt{"FrameMissing", [](Fixture& f) { f.files.erase("frame-circle.txt"); },
                             "frame-circle.txt: missing", "the frame every sign of its group"}),
    [](const ::testing::TestParamInfo<BadArt>& case_info) { return std::string(case_info.param.name); });

}  // namespace
