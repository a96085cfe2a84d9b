// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sign art: the plain-text sources in data/signs and the sign data file
// VELOQUIZ.GEN that the sign quiz reads whole into its image store.
//
// A source file is `# comment` lines, then `kind: <kind>`, then one text line per
// pixel row, a legend character per pixel. Framed signs are drawn whole (frame plus
// symbol); the data file holds only the 48 × 31 picture the program puts over the
// frame, so packing cuts it out and unpacking lays it back on the frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace signart {

constexpr int kSignCount = 70;
constexpr int kLastTriangleSign = 36;
constexpr int kLastCircleSign = 55;

// Sizes the program's slots and drawing rely on.
constexpr int kPictureWidthPx = 48;
constexpr int kMinPictureWidthPx = 41;  // 41..48 keep the 750-byte slot
constexpr int kPictureHeightPx = 31;
constexpr int kFrameHeightPx = 43;
constexpr int kMinFrameWidthPx = 57;
constexpr int kMaxFrameWidthPx = 63;  // cells are 63 apart: wider would overlap a neighbour
constexpr int kMaxPointerWidthPx = 20;
constexpr int kMaxPointerHeightPx = 27;

// Where a picture lies over its frame (the grid's and the sign box's offsets).
struct PictureRect {
  int left_px = 0;
  int top_px = 0;
  bool contains(int x, int y) const {
    return x >= left_px && x < left_px + kPictureWidthPx && y >= top_px && y < top_px + kPictureHeightPx;
  }
};
constexpr PictureRect kTrianglePictureRect{9, 7};
constexpr PictureRect kCirclePictureRect{8, 6};

// The data file: fixed slots from offset 0.
constexpr std::size_t kSignSlotBytes = 750;
constexpr std::size_t kFrameSlotBytes = 1'382;
constexpr std::size_t kPointerSlotBytes = 330;
constexpr std::size_t kTriangleFrameOffset = 52'500;
constexpr std::size_t kCircleFrameOffset = 53'882;
constexpr std::size_t kHighlightOffset = 55'264;
constexpr std::size_t kPointerOffset = 56'646;
constexpr std::size_t kUnusedTailOffset = 56'976;  // 4,280 bytes the program overwrites: zeros
constexpr std::size_t kFileBytes = 61'256;
constexpr std::size_t sign_offset(int sign) { return static_cast<std::size_t>(sign) * kSignSlotBytes; }

// Entries that show blue during a test: never drawn with.
constexpr std::array<int, 5> kForbiddenEntries{3, 4, 8, 11, 13};
constexpr std::uint8_t kGreyEntry = 7;

enum class Kind : std::uint8_t { Triangle, Circle, Plain, Frame, Highlight, Pointer };
std::string_view kind_name(Kind kind);
// Triangle for 0..36, Circle for 37..55, Plain for 56..69.
Kind kind_of_sign(int sign);

struct Image {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> entries;  // row-major palette entries
  std::uint8_t at(int x, int y) const { return entries[static_cast<std::size_t>(y * width_px + x)]; }
  std::uint8_t& at(int x, int y) { return entries[static_cast<std::size_t>(y * width_px + x)]; }
  bool operator==(const Image&) const = default;
};
Image blank_image(int width_px, int height_px, std::uint8_t entry);
// The board: grey pixels of the rectangle (left, top, width, height) that reach
// its edge through grey, stepping left, right, up or down; row-major over the
// rectangle.
std::vector<bool> board_pixels(const Image& image, int left, int top, int width, int height);

// Problems found in sources or in a data file, one line each, in the form
// "file:line:column: message" (line and column 1-based, as an editor counts them).
class Diagnostics {
 public:
  void error(std::string where, std::string_view message);
  bool ok() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Character → palette entry, one character per entry at most once.
struct Legend {
  std::array<std::int16_t, 256> entry_of{};  // -1: not in the legend
  std::array<char, 16> char_of{};  // 0: no character for the entry
};
// The shared legend as data/signs/legend.txt holds it.
std::string default_legend_text();
std::optional<Legend> parse_legend(std::string_view text, const std::string& file, Diagnostics& diags);

struct ArtFile {
  std::string file;  // as named in messages
  Kind kind = Kind::Plain;
  Image image;
  std::vector<std::string> comments;  // the text after each '#'
  int kind_line = 0;  // 1-based line of `kind:`
  int first_row_line = 0;  // 1-based line of pixel row 0
  // "file:line:column" of pixel (x, y).
  std::string location(int x, int y) const;
};

std::optional<ArtFile> parse_art(std::string_view text, const std::string& file, const Legend& legend,
                                 Diagnostics& diags);
// Source text of an image: comment lines, the kind line and the rows. Entries the
// legend has no character for are written as '?', which no legend holds.
std::string format_art(Kind kind, const Image& image, const std::vector<std::string>& comments, const Legend& legend);

struct Sources {
  std::filesystem::path dir;  // where they were read from
  std::optional<Legend> legend;
  std::array<std::optional<ArtFile>, kSignCount> signs;
  std::optional<ArtFile> triangle_frame, circle_frame, highlight, pointer;
};

// Reads legend.txt and every other *.txt of `dir`, in name order. File names:
// frame-triangle.txt, frame-circle.txt, highlight.txt, pointer.txt, NN-name.txt.
Sources load_sources(const std::filesystem::path& dir, Diagnostics& diags);
// The rules the program's drawing relies on (see data/signs/README.md). With
// `allow_missing`, absent signs are not an error (pack fills their slots).
void check_sources(const Sources& sources, bool allow_missing, Diagnostics& diags);

// The picture the program puts at the sign's slot: cut from a framed sign at its
// frame offset, a plain sign as drawn.
Image picture_of(const ArtFile& sign);
// What an absent sign's slot gets: its frame's picture (or bare board) with a
// black question mark.
Image placeholder_picture(int sign, const Sources& sources);

// The data file; `sources` must have passed check_sources.
std::vector<std::uint8_t> pack(const Sources& sources);

// A data file's images, framed signs laid back over their frame as drawn in a cell.
struct Unpacked {
  std::array<Image, kSignCount> signs;
  Image triangle_frame, circle_frame, highlight, pointer;
};
std::optional<Unpacked> unpack(std::span<const std::uint8_t> bytes, const std::string& file, Diagnostics& diags);
// Writes legend.txt and one source file per image into `dir`.
void write_sources(const Unpacked& images, const std::filesystem::path& dir, Diagnostics& diags);
// "NN-words-of-the-description.txt".
std::string sign_file_name(int sign);

}  // namespace signart
