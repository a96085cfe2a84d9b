// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the sign quiz's scenario tests share: a sign data file of plain fixture art
// whose every pixel the tests know, a headless run of the quiz that records how
// chosen parts of the screen change tick by tick, and probes that read the screen
// (texts as the graphics kernel draws them, the message box fill, the pointer).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/machine.h"
#include "signquiz/state.h"
#include "tests/support/scratch_folder.h"

namespace sqt {

// Key words as the BIOS table gives them: scan code high, character low.
inline std::uint16_t word_of(std::uint8_t scan_code, bool grey = false) {
  return pc::bios_key_word(pc::Set1Key{scan_code, grey}, {});
}
inline const std::uint16_t kF1 = word_of(pc::scan::kF1), kF2 = word_of(pc::scan::kF2),
                           kSpace = word_of(pc::scan::kSpace), kEnter = word_of(pc::scan::kEnter),
                           kEscape = word_of(pc::scan::kEscape);
inline const std::uint16_t kUp = word_of(pc::scan::kUp, true), kLeft = word_of(pc::scan::kLeft, true),
                           kRight = word_of(pc::scan::kRight, true), kDown = word_of(pc::scan::kDown, true);
inline const std::uint16_t kKeyA = word_of(pc::scan::kA), kKeyX = word_of(pc::letter_scan_code('x'));

// ---- Fixture art ------------------------------------------------------------
// Sign pictures 48 × 31: white, a black square at (20..27, 12..19) and a band of
// colour whose length tells the signs apart. Frames 63 × 43: grey with a 2-pixel
// ring (red for the triangle, light blue for the circle). Highlight 63 × 43: a
// white 3-pixel ring, 0 inside. Pointer 18 × 27, the size its slot is made
// for: a wedge of white (entry 15) with its top-left pixel 0, so the colour read
// at the hot spot is the board's.
inline constexpr int kSignW = 48, kSignH = 31;
inline constexpr int kFrameW = 63, kFrameH = 43;
inline constexpr int kPointerW = 18, kPointerH = 27;
inline constexpr int kBlackX0 = 20, kBlackY0 = 12, kBlackSize = 8;

enum class Art { TriangleFrame, CircleFrame, Highlight };
std::uint8_t sign_entry(int n, int x, int y);  // pixel (x, y) of sign n's picture
std::uint8_t frame_entry(Art art, int x, int y);
std::uint8_t pointer_entry(int x, int y);  // the fixture pointer, 0 outside it

// The whole 61,256-byte file. `pointer_hot_spot` is the entry of the pointer's
// top-left pixel (0 in the ordinary fixture).
std::vector<std::uint8_t> fixture_sign_data(std::uint8_t pointer_hot_spot = 0);
// One image block of `w` × `h` entries, all `entry`.
std::vector<std::uint8_t> plain_block(int w, int h, std::uint8_t entry);
// Writes `bytes` at `offset` of `data` (growing it when needed).
void put_bytes(std::vector<std::uint8_t>& data, std::size_t offset, const std::vector<std::uint8_t>& bytes);

// A directory of its own under the system's temporary directory, removed at the end.
class TempDir {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  tests::ScratchFolder folder_{"signquiz-test"};
};

// ---- Recording a run --------------------------------------------------------
// A value read off the machine each time the host is asked to show a changed
// picture; `changes` holds the tick (since the run began) of every new value.
struct Change {
  std::int64_t tick = 0;
  std::int64_t value = 0;
};
struct Watch {
  std::function<std::int64_t(const pc::Machine&)> probe;
  std::vector<Change> changes;
  // Ticks at which the value became `value`.
  std::vector<std::int64_t> ticks_of(std::int64_t value) const;
};

class ScenarioHost : public hosts::headless::HeadlessHost {
 public:
  void present(const pc::Machine& m) override;
  Watch& watch(std::function<std::int64_t(const pc::Machine&)> probe);

 private:
  std::vector<std::unique_ptr<Watch>> watches_;
};

// One run of the quiz on a fresh machine whose current directory holds the given
// sign data file (the fixture by default).
struct Quiz {
  Quiz();
  explicit Quiz(const std::vector<std::uint8_t>& sign_data);
  struct NoDataFile {};
  explicit Quiz(NoDataFile);

  int run();  // runs program_main to its end; the exit status
  // `fn` runs at the next wait in which the quiz wants input; what it scripts
  // comes after everything already scripted.
  Quiz& at_input(std::function<void(pc::Machine&)> fn);
  Quiz& keys(std::initializer_list<std::uint16_t> words);

  TempDir dir;
  std::unique_ptr<pc::Machine> machine = std::make_unique<pc::Machine>();
  pc::Machine& m = *machine;
  ScenarioHost host;
  int status = -1;
};

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Keyboard control straight to the first question: F2, then F1 (grid) or F2
// (list), then Space to close the instructions box.
void start_keyboard_test(Quiz& q, signquiz::TestKind kind);
// Mouse control: F1, then the test key; the instructions box is closed with a click.
void start_mouse_test(Quiz& q, signquiz::TestKind kind);
// Escape, then a key for the closing screen.
void leave(Quiz& q);

// From the next input wait, answers `count` questions with the cursor keys: `pick`
// names the board position (grid cell or list slot) for each, from the program's
// state as the question stands. `just_before` (when given) runs once the pointer
// stands on the answer, just before Enter. `after` scripts what follows the last
// answer.
using Pick = std::function<int(const signquiz::ProgramState&)>;
using Look = std::function<void(pc::Machine&)>;
void answer_by_keys(Quiz& q, int count, Pick pick, std::function<void()> after, Look just_before = nullptr);
// Likewise with the mouse: it is moved to the point `where` names, then clicked.
using Where = std::function<Point(const signquiz::ProgramState&)>;
void answer_by_mouse(Quiz& q, int count, Where where, std::function<void()> after, Look just_before = nullptr);
// Likewise with taps: each lands on its point with no move before it.
void answer_by_taps(Quiz& q, int count, Where where, std::function<void()> after);
// The lattice point of the position `pick` names.
Where on_lattice(Pick pick);
int correct_position(const signquiz::ProgramState& s);
int wrong_position(const signquiz::ProgramState& s);
// The cursor keys that take the keyboard pointer to board position `target`.
std::vector<std::uint16_t> keys_to(const signquiz::ProgramState& s, int target);
// The lattice point of a board position: inside the picture of a grid cell, inside
// the coloured box of a list slot.
Point lattice_point(signquiz::TestKind kind, int position);

// ---- Reading the screen -----------------------------------------------------
using Frame = std::vector<std::uint8_t>;  // 640 × 350 palette entries
Frame frame_of(const pc::Machine& m);
// Exclusive-or of the fixture pointer with its corner at (x, y).
void xor_pointer(Frame& f, int x, int y);
// Pixels that differ between two frames inside [x0, x1] × [y0, y1].
int differing_pixels(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1);
std::uint64_t region_hash(const pc::Machine& m, int x0, int y0, int x1, int y1);
std::uint8_t pixel(const pc::Machine& m, int x, int y);

enum class Justify { Left, Centre };
// True when `text`, anchored at (x, y) with its top at y, stands there in `colour`:
// inside the tight box of the pixels the kernel's font lights for it, exactly those
// pixels have that colour.
bool shows_text(const pc::Machine& m, const std::string& text, int x, int y, Justify j, int colour);
// The same in a frame taken from the screen.
bool shows_text(const std::vector<std::uint8_t>& frame, const std::string& text, int x, int y, Justify j, int colour);
// The columns the kernel lights for `text` (first and last), as above.
std::pair<int, int> text_span(const std::string& text, int x, Justify j);

// The message-box rectangle's close-dot fill entry, or -1 when the rectangle does
// not show that pattern (rows 100 and 101, which no text reaches).
int box_fill(const pc::Machine& m);
// The question number shown right of "Sign No.", 0 when none.
int question_number(const pc::Machine& m);
enum class Verdict { None = 0, Correct = 1, Wrong = 2 };
Verdict verdict(const pc::Machine& m);

// Rows of the text screen; `padded` fills a text out to 80 columns.
std::string padded(const std::string& text);

}  // namespace sqt
