// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pc/dos.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "pc/bios_keyboard.h"
#include "pc/drive.h"
#include "pc/machine.h"
#include "pc/text_video.h"

namespace pc {

bool dos_key_available() { return bios_key_ready(); }

void dos_flush_keys() {
  KeyboardState& k = machine().keyboard;
  k.head = k.tail;
}

void seed_random(std::uint16_t seed) { machine().random.next = seed; }

int next_random() {
  RandomState& r = machine().random;
  r.next = r.next * 1103515245u + 12345u;
  return static_cast<int>((r.next / 65536u) % 32768u);
}

std::uint8_t* far_allocate(std::size_t bytes) {
  Machine& m = machine();
  if (m.fail_far_memory || bytes == 0) return nullptr;
  // Blocks come zeroed, so nothing left over from earlier use ever shows.
  auto block = std::make_unique<std::uint8_t[]>(bytes);
  std::uint8_t* p = block.get();
  m.far_blocks.push_back(Machine::FarBlock{std::move(block), bytes});
  return p;
}

void far_release(std::uint8_t* block) {
  Machine& m = machine();
  auto it = std::find_if(m.far_blocks.begin(), m.far_blocks.end(),
                         [block](const Machine::FarBlock& b) { return b.bytes.get() == block; });
  if (it != m.far_blocks.end()) m.far_blocks.erase(it);
}

int file_open(const char* name) {
  if (name == nullptr || *name == '\0') return -1;
  Drive* drive = machine().drive();
  if (drive == nullptr) return -1;
  const Drive::Opened opened = drive->open(name);
  // A file that is not there is what the program's own message says; any
  // other cause (no descriptor left, no permission) is told as it is, since
  // the program names none.
  if (opened.handle < 0 && !opened.trouble.empty())
    report_error(std::string(name) + ": cannot be opened: " + opened.trouble);
  return opened.handle < 0 ? -1 : opened.handle;
}

std::size_t file_read(int handle, void* into, std::size_t count) {
  Drive* drive = machine().drive();
  if (handle < 0 || drive == nullptr) return 0;
  return drive->read(handle, into, count);
}

void file_close(int handle) {
  Drive* drive = machine().drive();
  if (handle >= 0 && drive != nullptr) drive->close(handle);
}

// DOS writes its standard output to the console through the BIOS teletype.
void print_stdout(std::string_view s) { teletype_write(s); }

void report_error(std::string_view s) {
  Machine& m = machine();
  if (m.host() != nullptr) {
    m.host()->error_line(s);
    return;
  }
  std::string line(s);
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

void exit_program(int status) { throw ProgramExit{status}; }

}  // namespace pc
