// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tools/screens/screen_source.h"

#include <map>
#include <optional>
#include <vector>

#include "pc/cp437.h"

namespace screens {

namespace {

struct Line {
  int number = 0;  // 1-based, for messages
  std::string_view text;
};

std::vector<Line> split_lines(std::string_view s) {
  std::vector<Line> lines;
  int number = 1;
  while (!s.empty()) {
    std::size_t end = s.find('\n');
    std::string_view line = s.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(Line{number++, line});
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
  return lines;
}

[[noreturn]] void fail(const Line& line, const std::string& what) {
  throw SourceError("line " + std::to_string(line.number) + ": " + what);
}

// UTF-8 to code points; a malformed sequence is an error.
std::u32string decode(const Line& line) {
  std::u32string out;
  const std::string_view s = line.text;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      fail(line, "not UTF-8");
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) fail(line, "not UTF-8 (cut short)");
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) fail(line, "not UTF-8");
      c = (c << 6) | (cont & 0x3F);
    }
    out.push_back(c);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

std::optional<int> parse_hex_byte(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  int v = 0;
  for (const char ch : s) {
    v <<= 4;
    if (ch >= '0' && ch <= '9')
      v |= ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      v |= ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')
      v |= ch - 'a' + 10;
    else
      return std::nullopt;
  }
  return v;
}

bool is_key(char ch) { return ch > ' ' && ch < 0x7F; }

// Keys handed out by unpack, in this order.
constexpr std::string_view kUnpackKeys =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+-/:;<=>?@^_~";

}  // namespace

// From 01h: code 00h shows as a blank too, but a blank packs as 20h.
int cp437_code(char32_t c) {
  for (int code = 1; code < 256; ++code)
    if (pc::kCp437[static_cast<std::size_t>(code)] == c) return code;
  return -1;
}

Image pack(std::string_view source) {
  const std::vector<Line> lines = split_lines(source);
  std::map<char, std::uint8_t> legend;
  std::vector<std::u32string> chars;
  std::vector<Line> attrs;
  enum class Section : std::uint8_t { None, Legend, Characters, Attributes } section = Section::None;

  for (const Line& line : lines) {
    // Inside the two layers every line is a row; elsewhere '#' starts a comment.
    if (section == Section::Characters && chars.size() < kRows) {
      std::u32string row = decode(line);
      if (row.size() > kCols) fail(line, "a row of more than 80 characters");
      chars.push_back(std::move(row));
      continue;
    }
    if (section == Section::Attributes && attrs.size() < kRows) {
      if (line.text.size() != kCols) fail(line, "an attribute row must have exactly 80 keys");
      attrs.push_back(line);
      continue;
    }
    std::string_view t = line.text;
    if (t.empty() || t.front() == '#') continue;
    if (t == "legend") {
      section = Section::Legend;
    } else if (t == "characters") {
      if (!chars.empty()) fail(line, "a second character layer");
      section = Section::Characters;
    } else if (t == "attributes") {
      if (!attrs.empty()) fail(line, "a second attribute layer");
      section = Section::Attributes;
    } else if (section == Section::Legend) {
      // "<key> <two hex digits> [what it is]"
      if (t.size() < 4 || !is_key(t[0]) || t[1] != ' ') fail(line, "a legend line is '<key> <hex byte> [note]'");
      const std::optional<int> value = parse_hex_byte(t.substr(2, 2));
      if (!value || (t.size() > 4 && t[4] != ' ')) fail(line, "a legend line is '<key> <hex byte> [note]'");
      if (!legend.emplace(t[0], static_cast<std::uint8_t>(*value)).second)
        fail(line, std::string("key '") + t[0] + "' is in the legend twice");
    } else {
      fail(line, "text outside the legend and the layers");
    }
  }
  if (chars.size() != kRows) throw SourceError("the character layer needs 25 rows");
  if (attrs.size() != kRows) throw SourceError("the attribute layer needs 25 rows");

  Image image{};
  for (int r = 0; r < kRows; ++r) {
    const std::u32string& row = chars[static_cast<std::size_t>(r)];
    const Line& attr_line = attrs[static_cast<std::size_t>(r)];
    for (int c = 0; c < kCols; ++c) {
      const std::size_t at = (static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c)) * 2;
      // Short rows end in blanks, so an editor that trims trailing blanks does no harm.
      const char32_t ch = static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : U' ';
      const int code = cp437_code(ch);
      if (code < 0)
        throw SourceError("row " + std::to_string(r + 1) + " of the characters, column " + std::to_string(c + 1) +
                          ": a character code page 437 does not have");
      const char key = attr_line.text[static_cast<std::size_t>(c)];
      const auto found = legend.find(key);
      if (found == legend.end()) fail(attr_line, std::string("key '") + key + "' is not in the legend");
      image[at] = static_cast<std::uint8_t>(code);
      image[at + 1] = found->second;
    }
  }
  return image;
}

std::string unpack(const Image& image) {
  std::map<std::uint8_t, char> key_of;
  std::vector<std::uint8_t> order;
  for (std::size_t i = 1; i < image.size(); i += 2) {
    if (key_of.count(image[i]) != 0) continue;
    if (key_of.size() == kUnpackKeys.size()) throw SourceError("more attributes than keys");
    key_of.emplace(image[i], kUnpackKeys[key_of.size()]);
    order.push_back(image[i]);
  }

  std::string out = "# Unpacked from a screen image.\nlegend\n";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const std::uint8_t a : order) {
    out += key_of[a];
    out += ' ';
    out += kHex[a >> 4];
    out += kHex[a & 15];
    out += '\n';
  }
  out += "characters\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const std::uint8_t code = image[(static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c)) * 2];
      // Code 00h shows as a blank but packs from nothing: it comes back as a blank
      // (20h), the one code that does not survive the round trip.
      pc::append_utf8(out, pc::kCp437[code]);
    }
    out += '\n';
  }
  out += "attributes\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c)
      out += key_of[image[(static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c)) * 2 + 1]];
    out += '\n';
  }
  return out;
}

}  // namespace screens
