// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tools/signs/sign_art.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "pc/graphics.h"
#include "signquiz/signs/catalogue.h"

namespace signart {
namespace {

constexpr std::string_view kLegendFileName = "legend.txt";
constexpr std::string_view kTriangleFrameFileName = "frame-triangle.txt";
constexpr std::string_view kCircleFrameFileName = "frame-circle.txt";
constexpr std::string_view kHighlightFileName = "highlight.txt";
constexpr std::string_view kPointerFileName = "pointer.txt";

// A text split into lines; a final newline does not start another line, and a
// carriage return before a newline belongs to the newline.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string at_line(const std::string& file, int line, int col = 1) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(col);
}

std::string describe_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  char buf[16] = {};
  std::snprintf(buf, sizeof buf, "byte 0x%02X", u);
  return buf;
}

bool is_forbidden(int entry) {
  return std::find(kForbiddenEntries.begin(), kForbiddenEntries.end(), entry) != kForbiddenEntries.end();
}

std::optional<Kind> kind_from_name(std::string_view name) {
  constexpr std::array<Kind, 6> kinds{Kind::Triangle, Kind::Circle,    Kind::Plain,
                                      Kind::Frame,    Kind::Highlight, Kind::Pointer};
  for (Kind k : kinds) {
    if (kind_name(k) == name) return k;
  }
  return std::nullopt;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sign number of "NN-name.txt": two digits, a dash, then lower-case letters,
// digits and dashes. -1 for any other name.
int sign_number_of(std::string_view name) {
  if (name.size() < 8 || name.substr(name.size() - 4) != ".txt") return -1;
  if (!std::isdigit(static_cast<unsigned char>(name[0])) || !std::isdigit(static_cast<unsigned char>(name[1])) ||
      name[2] != '-')
    return -1;
  const std::string_view words = name.substr(3, name.size() - 7);
  if (words.empty()) return -1;
  for (char c : words) {
    if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-'))
      return -1;
  }
  return (name[0] - '0') * 10 + (name[1] - '0');
}

// A question mark, 5 × 7, drawn doubled in width and height.
constexpr std::array<std::string_view, 7> kQuestionMark{
    ".KKK.", "K...K", "....K", "...K.", "..K..", ".....", "..K..",
};

void stamp_question_mark(Image& image) {
  const int w = 10, h = 14;
  const int left = (image.width_px - w) / 2, top = (image.height_px - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (kQuestionMark[static_cast<std::size_t>(y / 2)][static_cast<std::size_t>(x / 2)] == 'K')
        image.at(left + x, top + y) = 0;
    }
  }
}

}  // namespace

std::vector<bool> board_pixels(const Image& im, int left, int top, int width, int height) {
  std::vector<bool> reached(static_cast<std::size_t>(width * height), false);
  std::vector<std::pair<int, int>> todo;
  auto visit = [&](int x, int y) {
    const auto i = static_cast<std::size_t>(y * width + x);
    if (!reached[i] && im.at(left + x, top + y) == kGreyEntry) {
      reached[i] = true;
      todo.emplace_back(x, y);
    }
  };
  for (int x = 0; x < width; ++x) {
    visit(x, 0);
    visit(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    visit(0, y);
    visit(width - 1, y);
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x > 0) visit(x - 1, y);
    if (x + 1 < width) visit(x + 1, y);
    if (y > 0) visit(x, y - 1);
    if (y + 1 < height) visit(x, y + 1);
  }
  return reached;
}

namespace {

Image cut(const Image& image, PictureRect rect) {
  Image out = blank_image(kPictureWidthPx, kPictureHeightPx, 0);
  for (int y = 0; y < kPictureHeightPx; ++y) {
    for (int x = 0; x < kPictureWidthPx; ++x) out.at(x, y) = image.at(rect.left_px + x, rect.top_px + y);
  }
  return out;
}

// Every grey pixel of the rectangle (left, top, width, height) of `art` must reach
// the rectangle's edge through grey, stepping left, right, up or down: grey is the
// board, and a press on grey inside a sign would be refused.
void check_grey_reaches_edge(const ArtFile& art, int left, int top, int width, int height, Diagnostics& diags) {
  const std::vector<bool> reached = board_pixels(art.image, left, top, width, height);
  auto grey = [&](int x, int y) { return art.image.at(left + x, top + y) == kGreyEntry; };
  int count = 0, first_x = 0, first_y = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (grey(x, y) && !reached[static_cast<std::size_t>(y * width + x)]) {
        if (count == 0) {
          first_x = x;
          first_y = y;
        }
        ++count;
      }
    }
  }
  if (count > 0) {
    diags.error(art.location(left + first_x, top + first_y),
                "grey '.' pixel at (" + std::to_string(left + first_x) + ", " + std::to_string(top + first_y) +
                    ") is enclosed: grey is the board and must reach the image's edge through grey (" +
                    std::to_string(count) + " such pixel" + (count == 1 ? "" : "s") + ")");
  }
}

void check_size(const ArtFile& art, int min_w, int max_w, int min_h, int max_h, Diagnostics& diags) {
  const Image& im = art.image;
  if (im.width_px >= min_w && im.width_px <= max_w && im.height_px >= min_h && im.height_px <= max_h) return;
  auto range = [](int lo, int hi) {
    return lo == hi ? std::to_string(lo) : std::to_string(lo) + ".." + std::to_string(hi);
  };
  diags.error(at_line(art.file, art.kind_line), std::string(kind_name(art.kind)) + " is " +
                                                    std::to_string(im.width_px) + " x " + std::to_string(im.height_px) +
                                                    " pixels; it must be " + range(min_w, max_w) + " wide and " +
                                                    range(min_h, max_h) + " tall");
}

bool size_in(const Image& im, int min_w, int max_w, int min_h, int max_h) {
  return im.width_px >= min_w && im.width_px <= max_w && im.height_px >= min_h && im.height_px <= max_h;
}

void check_frame(const std::optional<ArtFile>& frame, const std::filesystem::path& path, Diagnostics& diags) {
  if (!frame) {
    diags.error(path.string(), "missing: the frame every sign of its group is drawn over");
    return;
  }
  check_size(*frame, kMinFrameWidthPx, kMaxFrameWidthPx, kFrameHeightPx, kFrameHeightPx, diags);
  if (size_in(frame->image, kMinFrameWidthPx, kMaxFrameWidthPx, kFrameHeightPx, kFrameHeightPx))
    check_grey_reaches_edge(*frame, 0, 0, frame->image.width_px, frame->image.height_px, diags);
}

void check_framed_sign(const ArtFile& sign, const std::optional<ArtFile>& frame, PictureRect rect, Diagnostics& diags) {
  if (!frame) return;  // reported with the frame
  const Image& f = frame->image;
  const Image& s = sign.image;
  if (s.width_px != f.width_px || s.height_px != f.height_px) {
    diags.error(at_line(sign.file, sign.kind_line),
                std::string(kind_name(sign.kind)) + " sign is " + std::to_string(s.width_px) + " x " +
                    std::to_string(s.height_px) + " pixels; it must be the size of " + frame->file + ", " +
                    std::to_string(f.width_px) + " x " + std::to_string(f.height_px));
    return;
  }
  if (!size_in(f, kMinFrameWidthPx, kMaxFrameWidthPx, kFrameHeightPx, kFrameHeightPx)) return;
  int count = 0, first_x = 0, first_y = 0;
  for (int y = 0; y < s.height_px; ++y) {
    for (int x = 0; x < s.width_px; ++x) {
      if (!rect.contains(x, y) && s.at(x, y) != f.at(x, y)) {
        if (count == 0) {
          first_x = x;
          first_y = y;
        }
        ++count;
      }
    }
  }
  if (count > 0) {
    diags.error(sign.location(first_x, first_y),
                "pixel (" + std::to_string(first_x) + ", " + std::to_string(first_y) +
                    ") differs from the frame: outside the picture rectangle x " + std::to_string(rect.left_px) + ".." +
                    std::to_string(rect.left_px + kPictureWidthPx - 1) + ", y " + std::to_string(rect.top_px) + ".." +
                    std::to_string(rect.top_px + kPictureHeightPx - 1) + " a sign must equal " + frame->file + " (" +
                    std::to_string(count) + " pixel" + (count == 1 ? "" : "s") + " differ)");
  }
  // Over the whole cell: a grey pixel of the picture that reaches the frame's outer
  // board is board; one walled in by the frame's border or the symbol is a hole.
  check_grey_reaches_edge(sign, 0, 0, s.width_px, s.height_px, diags);
}

void put_block(std::vector<std::uint8_t>& file, std::size_t offset, std::size_t slot_bytes, const Image& image) {
  const std::size_t size = pc::image_block_size(image.width_px, image.height_px);
  if (size > slot_bytes) {
    throw std::logic_error("image block of " + std::to_string(size) + " bytes does not fit its " +
                           std::to_string(slot_bytes) + "-byte slot at offset " + std::to_string(offset));
  }
  pc::pack_image_block(image.entries.data(), image.width_px, image.height_px, file.data() + offset);
}

std::optional<Image> get_block(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t slot_bytes,
                               const std::string& what, const std::string& file, Diagnostics& diags) {
  int width = 0, height = 0;
  const std::uint8_t* block = bytes.data() + offset;
  if (!pc::image_block_header(block, slot_bytes, &width, &height)) {
    diags.error(file + ": offset " + std::to_string(offset),
                what + ": the block header claims more than its " + std::to_string(slot_bytes) + "-byte slot");
    return std::nullopt;
  }
  Image image = blank_image(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.at(x, y) = pc::image_block_pixel(block, x, y);
  }
  return image;
}

void paste(Image& onto, const Image& picture, PictureRect rect) {
  for (int y = 0; y < picture.height_px && rect.top_px + y < onto.height_px; ++y) {
    for (int x = 0; x < picture.width_px && rect.left_px + x < onto.width_px; ++x)
      onto.at(rect.left_px + x, rect.top_px + y) = picture.at(x, y);
  }
}

bool write_text(const std::filesystem::path& path, const std::string& text, Diagnostics& diags) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    diags.error(path.string(), "cannot be written");
    return false;
  }
  return true;
}

}  // namespace

std::string_view kind_name(Kind kind) {
  switch (kind) {
    case Kind::Triangle: return "triangle";
    case Kind::Circle: return "circle";
    case Kind::Plain: return "plain";
    case Kind::Frame: return "frame";
    case Kind::Highlight: return "highlight";
    case Kind::Pointer: return "pointer";
  }
  return "?";
}

Kind kind_of_sign(int sign) {
  if (sign <= kLastTriangleSign) return Kind::Triangle;
  if (sign <= kLastCircleSign) return Kind::Circle;
  return Kind::Plain;
}

Image blank_image(int width_px, int height_px, std::uint8_t entry) {
  Image im;
  im.width_px = width_px;
  im.height_px = height_px;
  im.entries.assign(static_cast<std::size_t>(width_px * height_px), entry);
  return im;
}

void Diagnostics::error(std::string where, std::string_view message) {
  lines_.push_back(std::move(where) + ": " + std::string(message));
}

std::string ArtFile::location(int x, int y) const { return at_line(file, first_row_line + y, x + 1); }

std::string default_legend_text() {
  return "# character  palette entry  colour while a test runs\n"
         ".  7   light grey (the board)\n"
         "K  0   black\n"
         "B  1   blue\n"
         "G  2   green\n"
         "M  5   magenta\n"
         "N  6   brown\n"
         "b  9   light blue\n"
         "g  10  light green\n"
         "R  12  light red (the red of the signs)\n"
         "Y  14  yellow\n"
         "W  15  white\n";
}

std::optional<Legend> parse_legend(std::string_view text, const std::string& file, Diagnostics& diags) {
  Legend legend;
  legend.entry_of.fill(-1);
  legend.char_of.fill(0);
  bool ok = true;
  const auto lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    const std::string_view line = lines[i];
    if (trim(line).empty() || line.front() == '#') continue;
    const char c = line.front();
    const std::string_view rest = trim(line.substr(1));
    int entry = -1;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), entry);
    const bool number_ends = end == rest.data() + rest.size() || *end == ' ' || *end == '\t';
    if (c == ' ' || c == '\t' || line.size() < 2 || (line[1] != ' ' && line[1] != '\t') || ec != std::errc{} ||
        !number_ends || entry < 0 || entry > 15) {
      diags.error(at_line(file, line_no), "expected a character, a space and a palette entry 0..15");
      ok = false;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (legend.entry_of[u] >= 0) {
      diags.error(at_line(file, line_no), describe_char(c) + " is in the legend twice");
      ok = false;
      continue;
    }
    legend.entry_of[u] = static_cast<std::int16_t>(entry);
    if (legend.char_of[static_cast<std::size_t>(entry)] == 0) legend.char_of[static_cast<std::size_t>(entry)] = c;
  }
  if (!ok) return std::nullopt;
  return legend;
}

std::optional<ArtFile> parse_art(std::string_view text, const std::string& file, const Legend& legend,
                                 Diagnostics& diags) {
  ArtFile art;
  art.file = file;
  const auto lines = split_lines(text);
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty() && lines[i].front() == '#'; ++i)
    art.comments.emplace_back(lines[i].substr(1));
  if (i == lines.size()) {
    diags.error(at_line(file, static_cast<int>(i) + 1), "expected `kind: <kind>` after the comments");
    return std::nullopt;
  }
  art.kind_line = static_cast<int>(i) + 1;
  const std::string_view kind_line = trim(lines[i]);
  std::optional<Kind> kind;
  if (kind_line.starts_with("kind:")) kind = kind_from_name(trim(kind_line.substr(5)));
  if (!kind) {
    diags.error(
        at_line(file, art.kind_line),
        "expected `kind: triangle|circle|plain|frame|highlight|pointer`, found `" + std::string(kind_line) + "`");
    return std::nullopt;
  }
  art.kind = *kind;
  ++i;
  art.first_row_line = static_cast<int>(i) + 1;
  std::size_t last = lines.size();
  while (last > i && lines[last - 1].empty()) --last;  // blank lines at the end of a file
  if (last == i) {
    diags.error(at_line(file, art.kind_line), "no pixel rows after the kind line");
    return std::nullopt;
  }
  const int width = static_cast<int>(lines[i].size());
  const int height = static_cast<int>(last - i);
  art.image = blank_image(width, height, 0);
  bool ok = true;
  for (int y = 0; y < height; ++y) {
    const std::string_view row = lines[i + static_cast<std::size_t>(y)];
    if (static_cast<int>(row.size()) != width) {
      const int col = std::min(static_cast<int>(row.size()), width) + 1;
      diags.error(at_line(file, art.first_row_line + y, col),
                  "row is " + std::to_string(row.size()) + " pixels wide; the first row is " + std::to_string(width));
      ok = false;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const char c = row[static_cast<std::size_t>(x)];
      const int entry = legend.entry_of[static_cast<unsigned char>(c)];
      if (entry < 0) {
        diags.error(art.location(x, y), describe_char(c) + " at pixel (" + std::to_string(x) + ", " +
                                            std::to_string(y) + ") is not in the legend");
        ok = false;
      } else if (is_forbidden(entry)) {
        diags.error(art.location(x, y), describe_char(c) + " at pixel (" + std::to_string(x) + ", " +
                                            std::to_string(y) + ") is entry " + std::to_string(entry) +
                                            ", which shows blue during a test (3, 4, 8, 11, 13 are never used)");
        ok = false;
      } else {
        art.image.at(x, y) = static_cast<std::uint8_t>(entry);
      }
    }
  }
  if (!ok) return std::nullopt;
  return art;
}

std::string format_art(Kind kind, const Image& image, const std::vector<std::string>& comments, const Legend& legend) {
  std::string out;
  for (const auto& c : comments) out += "#" + c + "\n";
  out += "kind: " + std::string(kind_name(kind)) + "\n";
  for (int y = 0; y < image.height_px; ++y) {
    for (int x = 0; x < image.width_px; ++x) {
      const char c = legend.char_of[image.at(x, y) & 15];
      out += c != 0 ? c : '?';
    }
    out += '\n';
  }
  return out;
}

Sources load_sources(const std::filesystem::path& dir, Diagnostics& diags) {
  Sources sources;
  sources.dir = dir;
  const std::string legend_file = (dir / kLegendFileName).string();
  if (const auto text = read_file(dir / kLegendFileName)) {
    sources.legend = parse_legend(*text, legend_file, diags);
  } else {
    diags.error(legend_file, "cannot be read: every art file is read through this legend");
  }
  if (!sources.legend) return sources;

  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".txt" && e.path().filename() != kLegendFileName)
      files.push_back(e.path());
  }
  if (ec) diags.error(dir.string(), "cannot be listed: " + ec.message());
  std::sort(files.begin(), files.end());

  for (const auto& path : files) {
    const std::string name = path.filename().string();
    const std::string shown = path.string();
    const int sign = sign_number_of(name);
    std::optional<ArtFile>* slot = nullptr;
    std::optional<Kind> wanted;
    if (name == kTriangleFrameFileName) {
      slot = &sources.triangle_frame;
      wanted = Kind::Frame;
    } else if (name == kCircleFrameFileName) {
      slot = &sources.circle_frame;
      wanted = Kind::Frame;
    } else if (name == kHighlightFileName) {
      slot = &sources.highlight;
      wanted = Kind::Highlight;
    } else if (name == kPointerFileName) {
      slot = &sources.pointer;
      wanted = Kind::Pointer;
    } else if (sign >= 0 && sign < kSignCount) {
      slot = &sources.signs[static_cast<std::size_t>(sign)];
      wanted = kind_of_sign(sign);
    } else if (sign >= 0) {
      diags.error(shown, "sign number " + std::to_string(sign) + " is out of range: signs are 00 to 69");
      continue;
    } else {
      diags.error(shown,
                  "not an art file name: NN-name.txt (NN 00..69, lower-case letters, digits and dashes), "
                  "frame-triangle.txt, frame-circle.txt, highlight.txt or pointer.txt");
      continue;
    }
    const auto text = read_file(path);
    if (!text) {
      diags.error(shown, "cannot be read");
      continue;
    }
    auto art = parse_art(*text, shown, *sources.legend, diags);
    if (!art) continue;
    if (art->kind != *wanted) {
      std::string why = sign >= 0 ? "sign " + std::to_string(sign) + " is in the " + std::string(kind_name(*wanted)) +
                                        " group (0-36 triangle, 37-55 circle, "
                                        "56-69 plain)"
                                  : name + " holds a " + std::string(kind_name(*wanted));
      diags.error(at_line(shown, art->kind_line), "kind is " + std::string(kind_name(art->kind)) + ", but " + why);
      continue;
    }
    if (*slot) {
      diags.error(shown, "sign " + std::to_string(sign) + " again: already drawn in " + (*slot)->file);
      continue;
    }
    *slot = std::move(art);
  }
  return sources;
}

void check_sources(const Sources& sources, bool allow_missing, Diagnostics& diags) {
  if (!sources.legend) return;  // reported while loading
  check_frame(sources.triangle_frame, sources.dir / kTriangleFrameFileName, diags);
  check_frame(sources.circle_frame, sources.dir / kCircleFrameFileName, diags);

  if (!sources.highlight) {
    diags.error((sources.dir / kHighlightFileName).string(), "missing: the box that flashes over a grid cell");
  } else {
    check_size(*sources.highlight, kMinFrameWidthPx, kMaxFrameWidthPx, kFrameHeightPx, kFrameHeightPx, diags);
  }

  if (!sources.pointer) {
    diags.error((sources.dir / kPointerFileName).string(), "missing: the pointer moved over the boards");
  } else {
    const ArtFile& p = *sources.pointer;
    check_size(p, 1, kMaxPointerWidthPx, 1, kMaxPointerHeightPx, diags);
    if (p.image.width_px > 0 && p.image.at(0, 0) != 0) {
      diags.error(p.location(0, 0), "the hot spot, pixel (0, 0), is entry " + std::to_string(p.image.at(0, 0)) +
                                        "; it must be 0 so that the colour read there is the board's");
    }
  }

  std::string missing;
  int missing_count = 0;
  for (int n = 0; n < kSignCount; ++n) {
    const auto& sign = sources.signs[static_cast<std::size_t>(n)];
    if (!sign) {
      missing += (missing_count++ == 0 ? "" : ", ") + std::to_string(n);
      continue;
    }
    switch (sign->kind) {
      case Kind::Triangle: check_framed_sign(*sign, sources.triangle_frame, kTrianglePictureRect, diags); break;
      case Kind::Circle: check_framed_sign(*sign, sources.circle_frame, kCirclePictureRect, diags); break;
      default:
        check_size(*sign, kMinPictureWidthPx, kPictureWidthPx, kPictureHeightPx, kPictureHeightPx, diags);
        if (size_in(sign->image, kMinPictureWidthPx, kPictureWidthPx, kPictureHeightPx, kPictureHeightPx))
          check_grey_reaches_edge(*sign, 0, 0, sign->image.width_px, sign->image.height_px, diags);
        break;
    }
  }
  if (missing_count > 0 && !allow_missing) {
    diags.error("signs", std::to_string(missing_count) + " of the 70 signs have no NN-name.txt file: " + missing);
  }
}

Image picture_of(const ArtFile& sign) {
  switch (sign.kind) {
    case Kind::Triangle: return cut(sign.image, kTrianglePictureRect);
    case Kind::Circle: return cut(sign.image, kCirclePictureRect);
    default: return sign.image;
  }
}

Image placeholder_picture(int sign, const Sources& sources) {
  Image picture = blank_image(kPictureWidthPx, kPictureHeightPx, kGreyEntry);
  const Kind kind = kind_of_sign(sign);
  if (kind == Kind::Triangle && sources.triangle_frame)
    picture = cut(sources.triangle_frame->image, kTrianglePictureRect);
  if (kind == Kind::Circle && sources.circle_frame) picture = cut(sources.circle_frame->image, kCirclePictureRect);
  stamp_question_mark(picture);
  return picture;
}

std::vector<std::uint8_t> pack(const Sources& sources) {
  std::vector<std::uint8_t> file(kFileBytes, 0);
  for (int n = 0; n < kSignCount; ++n) {
    const auto& sign = sources.signs[static_cast<std::size_t>(n)];
    put_block(file, sign_offset(n), kSignSlotBytes, sign ? picture_of(*sign) : placeholder_picture(n, sources));
  }
  put_block(file, kTriangleFrameOffset, kFrameSlotBytes, sources.triangle_frame.value().image);
  put_block(file, kCircleFrameOffset, kFrameSlotBytes, sources.circle_frame.value().image);
  put_block(file, kHighlightOffset, kFrameSlotBytes, sources.highlight.value().image);
  put_block(file, kPointerOffset, kPointerSlotBytes, sources.pointer.value().image);
  return file;
}

std::optional<Unpacked> unpack(std::span<const std::uint8_t> bytes, const std::string& file, Diagnostics& diags) {
  if (bytes.size() != kFileBytes) {
    diags.error(file,
                "is " + std::to_string(bytes.size()) + " bytes; a sign data file is " + std::to_string(kFileBytes));
    return std::nullopt;
  }
  Unpacked out;
  bool ok = true;
  auto take = [&](std::size_t offset, std::size_t slot, const std::string& what, Image& into) {
    if (auto im = get_block(bytes, offset, slot, what, file, diags)) {
      into = std::move(*im);
    } else {
      ok = false;
    }
  };
  take(kTriangleFrameOffset, kFrameSlotBytes, "triangle frame", out.triangle_frame);
  take(kCircleFrameOffset, kFrameSlotBytes, "circle frame", out.circle_frame);
  take(kHighlightOffset, kFrameSlotBytes, "highlight", out.highlight);
  take(kPointerOffset, kPointerSlotBytes, "pointer", out.pointer);
  for (int n = 0; n < kSignCount; ++n) {
    Image picture;
    take(sign_offset(n), kSignSlotBytes, "sign " + std::to_string(n), picture);
    if (!ok) continue;
    auto& sign = out.signs[static_cast<std::size_t>(n)];
    switch (kind_of_sign(n)) {
      case Kind::Triangle:
        sign = out.triangle_frame;
        paste(sign, picture, kTrianglePictureRect);
        break;
      case Kind::Circle:
        sign = out.circle_frame;
        paste(sign, picture, kCirclePictureRect);
        break;
      default: sign = std::move(picture); break;
    }
  }
  if (!ok) return std::nullopt;
  return out;
}

std::string sign_file_name(int sign) {
  std::string name;
  name += static_cast<char>('0' + sign / 10);
  name += static_cast<char>('0' + sign % 10);
  int words = 0;
  bool in_word = false;
  for (char c : std::string_view(signquiz::sign_descriptions[sign])) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      if (!in_word) {
        if (words == 5) break;
        name += '-';
        ++words;
        in_word = true;
      }
      name += static_cast<char>(std::tolower(u));
    } else {
      in_word = false;
    }
  }
  return name + ".txt";
}

void write_sources(const Unpacked& images, const std::filesystem::path& dir, Diagnostics& diags) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    diags.error(dir.string(), "cannot be made: " + ec.message());
    return;
  }
  Diagnostics legend_diags;
  const std::string legend_text = default_legend_text();
  const Legend legend = parse_legend(legend_text, std::string(kLegendFileName), legend_diags).value();
  if (!write_text(dir / kLegendFileName, legend_text, diags)) return;

  // An entry the legend cannot spell would be lost: name the image and pixel.
  auto spellable = [&](const Image& im, const std::string& what) {
    for (int y = 0; y < im.height_px; ++y) {
      for (int x = 0; x < im.width_px; ++x) {
        const std::uint8_t e = im.at(x, y);
        if (legend.char_of[e & 15] == 0) {
          diags.error(what, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is entry " +
                                std::to_string(e) + ", which the legend has no character for");
          return false;
        }
      }
    }
    return true;
  };
  auto emit = [&](std::string_view name, Kind kind, const Image& im, const std::vector<std::string>& comments) {
    const auto path = dir / name;
    if (spellable(im, path.string())) write_text(path, format_art(kind, im, comments, legend), diags);
  };
  emit(kTriangleFrameFileName, Kind::Frame, images.triangle_frame, {" Triangle frame (unpacked)"});
  emit(kCircleFrameFileName, Kind::Frame, images.circle_frame, {" Circle frame (unpacked)"});
  emit(kHighlightFileName, Kind::Highlight, images.highlight, {" Highlight box (unpacked)"});
  emit(kPointerFileName, Kind::Pointer, images.pointer, {" Pointer (unpacked)"});
  for (int n = 0; n < kSignCount; ++n) {
    emit(sign_file_name(n), kind_of_sign(n), images.signs[static_cast<std::size_t>(n)],
         {" Sign " + std::to_string(n) + ": " + std::string(signquiz::sign_descriptions[n]) + " (unpacked)"});
  }
}

}  // namespace signart
