// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rulequiz/screen_files.h"

#include <cstring>
#include <string>

#include "pc/dos.h"
#include "pc/text_video.h"
#include "rulequiz/ending.h"
#include "rulequiz/state.h"

namespace rulequiz {

namespace {

// One read of the whole image. Its count is not looked at: a short file replaces
// only as many bytes at the start of the buffer as it holds and the rest keeps what
// it held; a long one gives only its first 4,000 bytes.
void read_screen_file(const char* name) {
  const int handle = pc::file_open(name);
  if (handle < 0) {
    pc::print_stdout("Unable to find file");
    end_program(EndReason::ScreenFileMissing, std::string("Unable to find file ") + name);
  }
  pc::file_read(handle, state().screen_buffer, pc::kTextScreenBytes);
  pc::file_close(handle);
}

}  // namespace

void load_title_screen() {
  State& s = state();
  s.screen_buffer = pc::far_allocate(pc::kTextScreenBytes);
  if (s.screen_buffer == nullptr) {
    pc::print_stdout("Unable to allocate memory");
    pc::exit_program(1);
  }
  // Zeroed here whatever the allocator gave: where a short title file ends, the
  // screen shows blank black cells, never anything left over.
  std::memset(s.screen_buffer, 0, pc::kTextScreenBytes);
  read_screen_file(kTitleScreenFile);
  pc::copy_to_text_video(s.screen_buffer);
}

void load_frame_screen() { read_screen_file(kFrameScreenFile); }

}  // namespace rulequiz
