// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/signquiz/harness.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "pc/graphics.h"
#include "signquiz/driver/driver.h"
#include "signquiz/signs/catalogue.h"
#include "signquiz/signs/image_store.h"

namespace sqt {

namespace {

std::vector<std::uint8_t> block_of(const std::vector<std::uint8_t>& entries, int w, int h) {
  std::vector<std::uint8_t> out(pc::image_block_size(w, h));
  pc::pack_image_block(entries.data(), w, h, out.data());
  return out;
}

std::vector<std::uint8_t> sign_picture(int n) {
  std::vector<std::uint8_t> e(static_cast<std::size_t>(kSignW * kSignH));
  for (int y = 0; y < kSignH; ++y)
    for (int x = 0; x < kSignW; ++x) e[static_cast<std::size_t>(y * kSignW + x)] = sign_entry(n, x, y);
  return block_of(e, kSignW, kSignH);
}

std::vector<std::uint8_t> frame_block(Art art) {
  std::vector<std::uint8_t> e(static_cast<std::size_t>(kFrameW * kFrameH));
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) e[static_cast<std::size_t>(y * kFrameW + x)] = frame_entry(art, x, y);
  return block_of(e, kFrameW, kFrameH);
}

std::vector<std::uint8_t> pointer_block(std::uint8_t hot_spot) {
  std::vector<std::uint8_t> e(static_cast<std::size_t>(kPointerW * kPointerH), 0);
  for (int y = 0; y < kPointerH; ++y)
    for (int x = 0; x < kPointerW; ++x) e[static_cast<std::size_t>(y * kPointerW + x)] = pointer_entry(x, y);
  e[0] = hot_spot;
  return block_of(e, kPointerW, kPointerH);
}

}  // namespace

std::uint8_t sign_entry(int n, int x, int y) {
  if (x >= kBlackX0 && x < kBlackX0 + kBlackSize && y >= kBlackY0 && y < kBlackY0 + kBlackSize) return 0;
  if (y >= 2 && y <= 5 && x >= 4 && x <= 4 + n % 40) return static_cast<std::uint8_t>(1 + n % 6);
  return 15;
}

std::uint8_t frame_entry(Art art, int x, int y) {
  const int thickness = art == Art::Highlight ? 3 : 2;
  const bool on_ring = x < thickness || y < thickness || x >= kFrameW - thickness || y >= kFrameH - thickness;
  switch (art) {
    case Art::TriangleFrame: return on_ring ? 12 : 7;
    case Art::CircleFrame: return on_ring ? 9 : 7;
    case Art::Highlight: return on_ring ? 15 : 0;
  }
  return 0;
}

std::uint8_t pointer_entry(int x, int y) {
  if (x < 0 || y < 0 || x >= kPointerW || y >= kPointerH) return 0;
  if (x == 0 && y == 0) return 0;
  return 4 * x <= 3 * y ? 15 : 0;
}

std::vector<std::uint8_t> plain_block(int w, int h, std::uint8_t entry) {
  return block_of(std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), entry), w, h);
}

void put_bytes(std::vector<std::uint8_t>& data, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
  if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::vector<std::uint8_t> fixture_sign_data(std::uint8_t pointer_hot_spot) {
  std::vector<std::uint8_t> data(signquiz::kSignDataFileBytes, 0);
  for (int n = 0; n < signquiz::kSignCount; ++n)
    put_bytes(data, static_cast<std::size_t>(n) * signquiz::kSignSlotBytes, sign_picture(n));
  put_bytes(data, signquiz::kTriangleFrameOffset, frame_block(Art::TriangleFrame));
  put_bytes(data, signquiz::kCircleFrameOffset, frame_block(Art::CircleFrame));
  put_bytes(data, signquiz::kHighlightOffset, frame_block(Art::Highlight));
  put_bytes(data, signquiz::kPointerOffset, pointer_block(pointer_hot_spot));
  // The tail means nothing to the quiz; a pattern shows if it ever reached the screen.
  for (std::size_t i = signquiz::kBoxSaveOffset; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(0xA5 ^ (i & 0xFF));
  return data;
}

void TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path() / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::int64_t> Watch::ticks_of(std::int64_t value) const {
  std::vector<std::int64_t> out;
  for (const Change& c : changes)
    if (c.value == value) out.push_back(c.tick);
  return out;
}

void ScenarioHost::present(const pc::Machine& m) {
  HeadlessHost::present(m);
  const std::int64_t tick = elapsed_ticks();
  for (const auto& w : watches_) {
    const std::int64_t v = w->probe(m);
    if (w->changes.empty() || w->changes.back().value != v) w->changes.push_back(Change{tick, v});
  }
}

Watch& ScenarioHost::watch(std::function<std::int64_t(const pc::Machine&)> probe) {
  watches_.push_back(std::make_unique<Watch>());
  watches_.back()->probe = std::move(probe);
  return *watches_.back();
}

Quiz::Quiz() : Quiz(fixture_sign_data()) {}

Quiz::Quiz(const std::vector<std::uint8_t>& sign_data) {
  dir.write(signquiz::kSignDataFileName, sign_data);
  hosts::headless::mount_folder(m, dir.path());
}

Quiz::Quiz(NoDataFile) { hosts::headless::mount_folder(m, dir.path()); }

int Quiz::run() {
  status = pc::run_program(m, host, signquiz::program_main);
  return status;
}

Quiz& Quiz::at_input(std::function<void(pc::Machine&)> fn) {
  host.call(std::move(fn));
  return *this;
}

Quiz& Quiz::keys(std::initializer_list<std::uint16_t> words) {
  for (const std::uint16_t w : words) host.key(w);
  return *this;
}

void start_keyboard_test(Quiz& q, signquiz::TestKind kind) {
  q.keys({kF2, kind == signquiz::TestKind::MatchSign ? kF1 : kF2, kSpace});
}

void start_mouse_test(Quiz& q, signquiz::TestKind kind) {
  q.keys({kF1, kind == signquiz::TestKind::MatchSign ? kF1 : kF2});
  q.host.click();
}

void leave(Quiz& q) { q.keys({kEscape, kSpace}); }

int correct_position(const signquiz::ProgramState& s) {
  if (s.test_kind == signquiz::TestKind::MatchSign) return s.current_sign;
  for (int slot = 0; slot < signquiz::kSignCount; ++slot)
    if (signquiz::list_order[slot] == s.current_sign) return slot;
  return -1;
}

int wrong_position(const signquiz::ProgramState& s) { return (correct_position(s) + 1) % signquiz::kSignCount; }

Point lattice_point(signquiz::TestKind kind, int position) {
  if (kind == signquiz::TestKind::MatchSign) return {32 + 63 * (position % 10), 22 + 44 * (position / 10)};
  return {position % 2 == 0 ? 8 : 200, 5 + 8 * (position / 2)};
}

std::vector<std::uint16_t> keys_to(const signquiz::ProgramState& s, int target) {
  std::vector<std::uint16_t> keys;
  if (s.test_kind == signquiz::TestKind::MatchSign) {
    const int col = (s.key_pointer_x - 32) / 63, row = (s.key_pointer_y - 22) / 44;
    for (int i = 0; i < (target % 10 - col + 10) % 10; ++i) keys.push_back(kRight);
    for (int i = 0; i < (target / 10 - row + 7) % 7; ++i) keys.push_back(kDown);
  } else {
    const int col = s.key_pointer_x == 200 ? 1 : 0, row = (s.key_pointer_y - 5) / 8;
    if (col != target % 2) keys.push_back(kRight);
    for (int i = 0; i < (target / 2 - row + 35) % 35; ++i) keys.push_back(kDown);
  }
  return keys;
}

void answer_by_keys(Quiz& q, int count, Pick pick, std::function<void()> after, Look just_before) {
  if (count <= 0) {
    after();
    return;
  }
  q.at_input([&q, count, pick, after, just_before](pc::Machine&) {
    const signquiz::ProgramState& s = signquiz::state();
    for (const std::uint16_t k : keys_to(s, pick(s))) q.host.key(k);
    if (just_before) q.at_input(just_before);
    q.host.key(kEnter);
    answer_by_keys(q, count - 1, pick, after, just_before);
  });
}

void answer_by_mouse(Quiz& q, int count, Where where, std::function<void()> after, Look just_before) {
  if (count <= 0) {
    after();
    return;
  }
  q.at_input([&q, count, where, after, just_before](pc::Machine&) {
    const Point p = where(signquiz::state());
    q.host.mouse_to(p.x, p.y);
    if (just_before) q.at_input(just_before);
    q.host.click();
    answer_by_mouse(q, count - 1, where, after, just_before);
  });
}

void answer_by_taps(Quiz& q, int count, Where where, std::function<void()> after) {
  if (count <= 0) {
    after();
    return;
  }
  q.at_input([&q, count, where, after](pc::Machine&) {
    const Point p = where(signquiz::state());
    q.host.tap(p.x, p.y);
    answer_by_taps(q, count - 1, where, after);
  });
}

Where on_lattice(Pick pick) {
  return [pick](const signquiz::ProgramState& s) { return lattice_point(s.test_kind, pick(s)); };
}

Frame frame_of(const pc::Machine& m) { return Frame(m.gfx.pixels.begin(), m.gfx.pixels.end()); }

void xor_pointer(Frame& f, int x, int y) {
  for (int py = 0; py < kPointerH; ++py)
    for (int px = 0; px < kPointerW; ++px) {
      const int sx = x + px, sy = y + py;
      if (sx < 0 || sy < 0 || sx >= pc::kScreenWidthPx || sy >= pc::kScreenHeightPx) continue;
      f[static_cast<std::size_t>(sy * pc::kScreenWidthPx + sx)] ^= pointer_entry(px, py);
    }
}

int differing_pixels(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const auto i = static_cast<std::size_t>(y * pc::kScreenWidthPx + x);
      if (a[i] != b[i]) ++n;
    }
  return n;
}

std::uint64_t region_hash(const pc::Machine& m, int x0, int y0, int x1, int y1) {
  std::uint64_t h = 1469598103934665603ULL;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      h ^= m.gfx.pixels[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)];
      h *= 1099511628211ULL;
    }
  return h;
}

std::uint8_t pixel(const pc::Machine& m, int x, int y) {
  return m.gfx.pixels[static_cast<std::size_t>(y * pc::kScreenWidthPx + x)];
}

namespace {

using Glyphs = std::vector<std::pair<int, int>>;

// The pixels the graphics kernel lights for a text, drawn on a machine of its own.
const Glyphs& glyphs(const std::string& text, int x, int y, Justify j) {
  static std::map<std::string, Glyphs> cache;
  const std::string key =
      text + '\x01' + std::to_string(x) + ',' + std::to_string(y) + (j == Justify::Centre ? "c" : "l");
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto scratch = std::make_unique<pc::Machine>();
  hosts::headless::HeadlessHost h;
  hosts::headless::run_body(*scratch, h, [&] {
    int driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
    pc::settextjustify(j == Justify::Centre ? pc::CENTER_TEXT : pc::LEFT_TEXT, pc::TOP_TEXT);
    pc::setcolor(15);
    pc::outtextxy(x, y, text.c_str());
    return 0;
  });
  Glyphs g;
  for (int py = 0; py < pc::kScreenHeightPx; ++py)
    for (int px = 0; px < pc::kScreenWidthPx; ++px)
      if (scratch->gfx.pixels[static_cast<std::size_t>(py * pc::kScreenWidthPx + px)] == 15) g.emplace_back(px, py);
  return cache.emplace(key, std::move(g)).first->second;
}

}  // namespace

namespace {

template <typename Pixel>
bool shows_text_by(const Pixel& pixel_at, const std::string& text, int x, int y, Justify j, int colour) {
  const Glyphs& g = glyphs(text, x, y, j);
  if (g.empty()) return false;
  int x0 = pc::kScreenWidthPx, x1 = -1, y0 = pc::kScreenHeightPx, y1 = -1;
  for (const auto& [gx, gy] : g) {
    x0 = std::min(x0, gx);
    x1 = std::max(x1, gx);
    y0 = std::min(y0, gy);
    y1 = std::max(y1, gy);
  }
  const std::set<std::pair<int, int>> lit(g.begin(), g.end());
  for (int py = y0; py <= y1; ++py)
    for (int px = x0; px <= x1; ++px) {
      const bool on = lit.count({px, py}) != 0;
      if (on != (pixel_at(px, py) == colour)) return false;
    }
  return true;
}

}  // namespace

bool shows_text(const pc::Machine& m, const std::string& text, int x, int y, Justify j, int colour) {
  return shows_text_by([&m](int px, int py) { return pixel(m, px, py); }, text, x, y, j, colour);
}

bool shows_text(const Frame& f, const std::string& text, int x, int y, Justify j, int colour) {
  return shows_text_by([&f](int px, int py) { return f[static_cast<std::size_t>(py * pc::kScreenWidthPx + px)]; }, text,
                       x, y, j, colour);
}

std::pair<int, int> text_span(const std::string& text, int x, Justify j) {
  const Glyphs& g = glyphs(text, x, 0, j);
  int x0 = pc::kScreenWidthPx, x1 = -1;
  for (const auto& [gx, gy] : g) {
    x0 = std::min(x0, gx);
    x1 = std::max(x1, gx);
  }
  return {x0, x1};
}

int box_fill(const pc::Machine& m) {
  const int e = pixel(m, 100, 100);
  if (e == 0) return -1;
  for (int x = 100; x <= 540; ++x) {
    if (pixel(m, x, 100) != (x % 4 == 0 ? e : 0)) return -1;
    if (pixel(m, x, 101) != 0) return -1;
  }
  return e;
}

int question_number(const pc::Machine& m) {
  for (int n = 1; n <= 20; ++n)
    if (shows_text(m, std::to_string(n), 96, 335, Justify::Centre, 0)) return n;
  return 0;
}

Verdict verdict(const pc::Machine& m) {
  if (shows_text(m, "CORRECT", 320, 335, Justify::Centre, 0)) return Verdict::Correct;
  if (shows_text(m, "WRONG - The correct answer was ...", 320, 335, Justify::Centre, 0)) return Verdict::Wrong;
  return Verdict::None;
}

std::string padded(const std::string& text) {
  std::string s = text;
  s.resize(pc::kTextCols, ' ');
  return s;
}

}  // namespace sqt
