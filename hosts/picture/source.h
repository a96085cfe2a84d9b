// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's screen as 0xRRGGBB pixels (640 × 350 graphics, 720 × 400 text),
// kept up to date band by band for a host that shows only what changed. A band
// is 16 source rows, a text row. What the pixels were drawn from is kept as the
// machine holds it (entries and palette, or cells and cursor), so that a change
// is found there and not in the pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hosts/picture/view.h"
#include "pc/machine.h"
#include "pc/render.h"

namespace hosts::picture {

struct Band {
  int left = 0, right = 0;  // changed source columns [left, right); empty when equal
  int top = 0, bottom = 0;  // changed source rows [top, bottom), inside the band
};

class Source {
 public:
  // Brings the pixels up to date with the machine, text blinking as at `now`;
  // bands() then says what changed. `everything` marks the whole picture changed,
  // as a new mode does.
  void update(const pc::Machine& m, pc::HostTime now, bool everything);

  std::span<const std::uint32_t> pixels() const { return {pixels_.get(), pixel_count_}; }
  Size size() const { return size_; }
  const std::vector<Band>& bands() const { return bands_; }
  // The same row by row: each source row's changed columns (empty when
  // none), and the rows where those not empty lie.
  std::span<const Span> row_changes() const { return row_changes_; }
  Span changed_rows() const { return changed_rows_; }
  bool text() const { return text_; }
  // Whether the blink phase at `now` would show differently: blinking characters
  // or the cursor are on the screen and their phase turned.
  bool blink_turned(pc::HostTime now) const;
  // Whether anything on the screen blinks (characters or the cursor).
  bool blinks() const { return text_ && (blinking_chars_ || cursor_shown_); }

 private:
  // The cursor as the pixels show it.
  struct CursorLook {
    int row = -1, col = -1;
    std::uint8_t start = 0, end = 0;
    bool lit = false;
    friend bool operator==(const CursorLook&, const CursorLook&) = default;
  };

  void update_graphics(const pc::Machine& m, bool everything);
  void update_text(const pc::Machine& m, pc::HostTime now, bool everything);

  // Made for each mode and left as it comes: the first update of a mode draws
  // every pixel, and clearing the buffer first was the costliest part of a
  // start's first frame.
  std::unique_ptr<std::uint32_t[]> pixels_;
  std::size_t pixel_count_ = 0;
  Size size_{};
  std::vector<Band> bands_;
  std::vector<Span> row_changes_;
  Span changed_rows_{};
  bool bands_whole_ = false;  // the graphics update marked every band whole
  std::vector<pc::EntryRun> runs_;  // the graphics update's changed runs, to convert
  // A row's changed columns widened to [left, right).
  void row_changed(int y, int left, int right);
  bool text_ = false;
  std::vector<std::uint8_t> drawn_entries_;
  std::array<std::uint8_t, 16> drawn_palette_{};
  std::uint64_t drawn_version_ = 0;  // the machine's picture version drawn_entries_ shows
  std::array<std::uint8_t, pc::kTextScreenBytes> drawn_cells_{};
  CursorLook drawn_cursor_{};
  bool blinking_chars_ = false;
  bool cursor_shown_ = false;
  BlinkPhase shown_blink_{};
};

}  // namespace hosts::picture
