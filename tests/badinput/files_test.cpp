// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The data files as they may be found: missing, short, long, damaged, or not a
// file at all. Each case runs the program and checks what it shows and how it ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/headless/headless.h"
#include "rulequiz/driver.h"
#include "signquiz/driver/driver.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace pc;
using Bytes = std::vector<std::uint8_t>;

Bytes built(const char* name) { return tests::read_file<Bytes>(std::string(QUIZ_BUILD_DIR) + "/" + name); }

// A folder of its own for each case.
struct Folder {
  tests::ScratchFolder folder;
  const std::filesystem::path& path = folder.path();
  explicit Folder(const std::string& tag) : folder("badinput-" + tag) {}
  void write(const char* name, const Bytes& b) const {
    std::ofstream f(path / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

enum class Kind { Missing, Bytes_, Directory, Fifo };

struct FileCase {
  const char* name;
  Kind kind;
  Bytes (*make)();
};

void lay_down(const Folder& dir, const char* file, const FileCase& c) {
  switch (c.kind) {
    case Kind::Missing: break;
    case Kind::Bytes_: dir.write(file, c.make()); break;
    case Kind::Directory: std::filesystem::create_directories(dir.path / file); break;
    case Kind::Fifo: ASSERT_EQ(::mkfifo((dir.path / file).c_str(), 0600), 0); break;
  }
}

std::string row(const Machine& m, int r) {
  std::string s = hosts::headless::text_row(m, r);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// What the first wait for input showed.
struct Seen {
  VideoMode mode = VideoMode::Text80x25;
  std::string row24, row25;
  int menu_pixel = -1;
  Bytes cells;
};

void look(hosts::headless::HeadlessHost& host, Seen* seen) {
  host.call([seen](Machine& m) {
    seen->mode = m.mode;
    seen->row24 = row(m, 24);
    seen->row25 = row(m, 25);
    seen->menu_pixel = m.gfx.pixels[100 * kScreenWidthPx + 100];
    seen->cells.assign(m.text.cells.begin(), m.text.cells.end());
  });
}

// ---------------------------------------------------------------- VELOQUIZ.GEN

Bytes good_gen() { return built("VELOQUIZ.GEN"); }
Bytes prefix(std::size_t n) {
  Bytes b = good_gen();
  b.resize(n);
  return b;
}

enum class GenOutcome { Runs, CannotOpen, Damaged };

struct GenCase {
  FileCase file;
  GenOutcome outcome;
};

class SignDataFile : public ::testing::TestWithParam<GenCase> {};

TEST_P(SignDataFile, IsTreatedAsItDeserves) {
  const GenCase& c = GetParam();
  Folder dir(c.file.name);
  lay_down(dir, "VELOQUIZ.GEN", c.file);
  Machine m;
  hosts::headless::mount_folder(m, dir.path);
  hosts::headless::HeadlessHost host;
  Seen seen;
  look(host, &seen);
  // At the control menu Escape quits; at the closing screen it is the key.
  host.key(0x011B).key(0x3920);
  const int status = run_program(m, host, signquiz::program_main);
  switch (c.outcome) {
    case GenOutcome::Runs:
      EXPECT_EQ(seen.mode, VideoMode::Ega640x350);
      EXPECT_EQ(seen.menu_pixel, 1);  // the control menu's dotted box
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(host.error_lines().empty());
      break;
    case GenOutcome::CannotOpen:
    case GenOutcome::Damaged: {
      const std::string message =
          c.outcome == GenOutcome::CannotOpen ? "Failed to open VELOQUIZ.GEN file" : "The VELOQUIZ.GEN file is damaged";
      EXPECT_EQ(seen.mode, VideoMode::Text80x25);
      EXPECT_EQ(seen.row24, std::string(28, ' ') + "Press any key for DOS");
      EXPECT_EQ(seen.row25, message);
      EXPECT_EQ(host.error_lines(), std::vector<std::string>{message});
      EXPECT_EQ(status, 1);
      break;
    }
  }
  EXPECT_TRUE(m.far_blocks.empty()) << "the image store is released on the way out";
}

Bytes empty() { return {}; }
Bytes hundred() { return prefix(100); }
Bytes short_of_save_area() { return prefix(56'975); }
Bytes to_save_area() { return prefix(56'976); }
Bytes one_short() { return prefix(61'255); }
Bytes exact() { return good_gen(); }
Bytes mebibyte() {
  Bytes b = good_gen();
  b.resize(1 << 20, 0xA5);
  return b;
}
Bytes tall_header() {
  Bytes b = good_gen();
  b[5 * 750 + 2] = 31;  // sign 5: 32 rows do not fit a 750-byte slot
  return b;
}
Bytes zero_header() {
  Bytes b = good_gen();
  b[12 * 750 + 0] = b[12 * 750 + 1] = b[12 * 750 + 2] = b[12 * 750 + 3] = 0;  // sign 12: 1 × 1
  return b;
}
Bytes wide_pointer() {
  Bytes b = good_gen();
  b[56'646] = 23;  // a 24-pixel pointer could not reach x 620
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    SignQuiz, SignDataFile,
    ::testing::Values(GenCase{{"missing", Kind::Missing, nullptr}, GenOutcome::CannotOpen},
                      GenCase{{"empty", Kind::Bytes_, empty}, GenOutcome::Damaged},
                      GenCase{{"bytes_100", Kind::Bytes_, hundred}, GenOutcome::Damaged},
                      GenCase{{"bytes_56975", Kind::Bytes_, short_of_save_area}, GenOutcome::Damaged},
                      GenCase{{"bytes_56976", Kind::Bytes_, to_save_area}, GenOutcome::Runs},
                      GenCase{{"bytes_61255", Kind::Bytes_, one_short}, GenOutcome::Runs},
                      GenCase{{"bytes_61256", Kind::Bytes_, exact}, GenOutcome::Runs},
                      GenCase{{"one_mebibyte", Kind::Bytes_, mebibyte}, GenOutcome::Runs},
                      GenCase{{"directory", Kind::Directory, nullptr}, GenOutcome::CannotOpen},
                      GenCase{{"fifo", Kind::Fifo, nullptr}, GenOutcome::CannotOpen},
                      GenCase{{"header_too_big_for_its_slot", Kind::Bytes_, tall_header}, GenOutcome::Damaged},
                      GenCase{{"header_of_zeros", Kind::Bytes_, zero_header}, GenOutcome::Damaged},
                      GenCase{{"pointer_too_wide", Kind::Bytes_, wide_pointer}, GenOutcome::Damaged}),
    [](const ::testing::TestParamInfo<GenCase>& i) { return std::string(i.param.file.name); });

// The same bytes held in memory (as a fuzz target gives them) go through the
// same loader to the same end: what was shown, what was said and the status.
TEST(SignDataInMemory, EndsAsTheSameFileOnDiskDoes) {
  struct Run {
    int status = -1;
    std::vector<std::string> errors;
    Seen seen;
  };
  auto run_with = [](bool in_memory, const FileCase& c) {
    Folder dir(std::string("memory_") + c.name);
    Machine m;
    if (in_memory) {
      MemoryDrive::Files files;
      if (c.kind == Kind::Bytes_) files["VELOQUIZ.GEN"] = c.make();
      files["OTHER"] = {1, 2, 3};
      hosts::headless::mount_files(m, std::move(files));
    } else {
      lay_down(dir, "VELOQUIZ.GEN", c);
      hosts::headless::mount_folder(m, dir.path);
    }
    hosts::headless::HeadlessHost host;
    Run r;
    look(host, &r.seen);
    host.key(0x011B).key(0x3920);
    r.status = run_program(m, host, signquiz::program_main);
    r.errors = host.error_lines();
    return r;
  };
  const FileCase cases[] = {{"missing", Kind::Missing, nullptr},       {"empty", Kind::Bytes_, empty},
                            {"bytes_100", Kind::Bytes_, hundred},      {"bytes_56976", Kind::Bytes_, to_save_area},
                            {"bytes_61256", Kind::Bytes_, exact},      {"one_mebibyte", Kind::Bytes_, mebibyte},
                            {"tall_header", Kind::Bytes_, tall_header}};
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Run disk = run_with(false, c);
    const Run memory = run_with(true, c);
    EXPECT_EQ(memory.status, disk.status);
    EXPECT_EQ(memory.errors, disk.errors);
    EXPECT_EQ(memory.seen.mode, disk.seen.mode);
    EXPECT_EQ(memory.seen.row25, disk.seen.row25);
    EXPECT_EQ(memory.seen.menu_pixel, disk.seen.menu_pixel);
    EXPECT_EQ(memory.seen.cells, disk.seen.cells);
  }
}

// --------------------------------------------------------- SCREEN1 and SCREEN2

Bytes good_title() { return built("SCREEN2"); }
Bytes good_frame() { return built("SCREEN1"); }
Bytes one_byte() { return Bytes{'X'}; }
Bytes almost() {
  Bytes b = built("SCREEN1");
  b.resize(3'999);
  return b;
}
Bytes ten_times() {
  Bytes b;
  for (int i = 0; i < 10; ++i) {
    Bytes f = built("SCREEN1");
    b.insert(b.end(), f.begin(), f.end());
  }
  return b;
}
Bytes control_bytes() {
  Bytes b(4'000);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(i % 2 == 0 ? "\x1b[]\x07\x9b\x00\x0d\x0a"[i / 2 % 8] : 0x07);
  return b;
}

struct ScreenCase {
  FileCase file;
  bool opens;
};

// The title as shown: the file's bytes over a zeroed buffer.
Bytes title_as_shown(const Bytes& file) {
  Bytes screen(4'000, 0);
  std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(file.size(), 4'000)),
            screen.begin());
  return screen;
}

class ScreenFile : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenFile, AsTheTitle) {
  const ScreenCase& c = GetParam();
  Folder dir(std::string("title_") + c.file.name);
  dir.write("SCREEN1", good_frame());
  lay_down(dir, "SCREEN2", c.file);
  Machine m;
  hosts::headless::mount_folder(m, dir.path);
  hosts::headless::HeadlessHost host;
  Seen seen;
  look(host, &seen);
  host.key(0x3920);  // leaves the title, or ends the closing screen
  if (c.opens) host.key(0x011B).key(0x3920);  // Escape at the first question, then the closing screen
  const int status = run_program(m, host, rulequiz::program_main);
  if (c.opens) {
    EXPECT_EQ(seen.cells, title_as_shown(c.file.make()));
    EXPECT_EQ(status, 0);
  } else {
    EXPECT_EQ(seen.row25, "Unable to find file SCREEN2");
    EXPECT_EQ(seen.row24, std::string(28, ' ') + "Press any key for DOS");
    EXPECT_EQ(status, 1);
  }
  EXPECT_TRUE(m.far_blocks.empty());
}

TEST_P(ScreenFile, AsTheFrame) {
  const ScreenCase& c = GetParam();
  Folder dir(std::string("frame_") + c.file.name);
  dir.write("SCREEN2", good_title());
  lay_down(dir, "SCREEN1", c.file);
  Machine m;
  hosts::headless::mount_folder(m, dir.path);
  hosts::headless::HeadlessHost host;
  host.key(0x3920);  // leaves the title
  Seen seen;
  look(host, &seen);  // the first question, or (the title's key still waiting) nothing
  host.key(0x011B).key(0x3920);
  host.set_idle_limit_ticks(200);
  int status = -1;
  try {
    status = run_program(m, host, rulequiz::program_main);
  } catch (const hosts::headless::ScriptExhausted&) {
  }
  if (c.opens) {
    // The frame replaces only as many bytes of the title as the file holds; the
    // program then writes its question over it. Where it does not write, row 1
    // shows whichever image lies there.
    const Bytes frame = c.file.make();
    const Bytes title = good_title();
    for (int i = 0; i < 160; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const std::uint8_t expected = at < frame.size() ? frame[at] : title[at];
      ASSERT_EQ(seen.cells[at], expected) << "byte " << i;
    }
    EXPECT_EQ(status, 0);
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(host.error_lines(), std::vector<std::string>{"Unable to find file SCREEN1"});
  }
  EXPECT_TRUE(m.far_blocks.empty());
}

INSTANTIATE_TEST_SUITE_P(RulesQuiz, ScreenFile,
                         ::testing::Values(ScreenCase{{"missing", Kind::Missing, nullptr}, false},
                                           ScreenCase{{"empty", Kind::Bytes_, empty}, true},
                                           ScreenCase{{"one_byte", Kind::Bytes_, one_byte}, true},
                                           ScreenCase{{"bytes_3999", Kind::Bytes_, almost}, true},
                                           ScreenCase{{"bytes_4000", Kind::Bytes_, good_frame}, true},
                                           ScreenCase{{"bytes_40000", Kind::Bytes_, ten_times}, true},
                                           ScreenCase{{"directory", Kind::Directory, nullptr}, false},
                                           ScreenCase{{"control_bytes", Kind::Bytes_, control_bytes}, true}),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) { return std::string(i.param.file.name); });

// ------------------------------------------------------- what is opened, closed

// Files in memory behind a drive that notes what the program does with them,
// which a folder cannot tell: each name asked for, and the files not closed.
class WatchedDrive final : public Drive {
 public:
  explicit WatchedDrive(MemoryDrive::Files files) : files_(std::move(files)) {}
  Opened open(std::string_view name) override {
    asked.emplace_back(name);
    Opened o = files_.open(name);
    if (o.handle >= 0) open_now.insert(o.handle);
    return o;
  }
  std::size_t read(int handle, void* into, std::size_t count) override {
    if (open_now.count(handle) == 0) ++reads_of_no_open_file;
    return files_.read(handle, into, count);
  }
  void close(int handle) override {
    if (open_now.erase(handle) == 0) ++closes_of_no_open_file;
    files_.close(handle);
  }
  std::vector<std::string> asked;
  std::set<int> open_now;
  int reads_of_no_open_file = 0;
  int closes_of_no_open_file = 0;

 private:
  MemoryDrive files_;
};

struct OpenCase {
  const char* name;
  int (*entry)();
  MemoryDrive::Files files;
  std::vector<std::string> asked;  // in order
};

// Each quiz asks for its files by name, once each, and closes every one it
// opened, whether it goes on to run or ends at what it found.
TEST(Files, EachQuizClosesEveryFileItOpens) {
  const OpenCase cases[] = {
      {"sign_data_sound", signquiz::program_main, {{"VELOQUIZ.GEN", good_gen()}}, {"VELOQUIZ.GEN"}},
      {"sign_data_damaged", signquiz::program_main, {{"VELOQUIZ.GEN", hundred()}}, {"VELOQUIZ.GEN"}},
      {"sign_data_empty", signquiz::program_main, {{"VELOQUIZ.GEN", {}}}, {"VELOQUIZ.GEN"}},
      {"sign_data_missing", signquiz::program_main, {{"SCREEN1", good_frame()}}, {"VELOQUIZ.GEN"}},
      {"screens_sound",
       rulequiz::program_main,
       {{"SCREEN1", good_frame()}, {"SCREEN2", good_title()}},
       {"SCREEN2", "SCREEN1"}},
      {"frame_short",
       rulequiz::program_main,
       {{"SCREEN1", one_byte()}, {"SCREEN2", good_title()}},
       {"SCREEN2", "SCREEN1"}},
      {"frame_missing", rulequiz::program_main, {{"SCREEN2", good_title()}}, {"SCREEN2", "SCREEN1"}},
      {"title_missing", rulequiz::program_main, {{"SCREEN1", good_frame()}}, {"SCREEN2"}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedDrive drive(c.files);
    Machine m;
    m.mount(drive);
    hosts::headless::HeadlessHost host;
    // A key for the title or the closing screen, Escape at the first question
    // or menu, a key for the closing screen; what is left over is never read.
    host.key(0x3920).key(0x011B).key(0x3920).key(0x3920);
    host.set_idle_limit_ticks(200);
    try {
      run_program(m, host, c.entry);
    } catch (const hosts::headless::ScriptExhausted&) {
    }
    EXPECT_EQ(drive.asked, c.asked);
    EXPECT_TRUE(drive.open_now.empty());
    EXPECT_EQ(drive.reads_of_no_open_file, 0);
    EXPECT_EQ(drive.closes_of_no_open_file, 0);
  }
}

}  // namespace
