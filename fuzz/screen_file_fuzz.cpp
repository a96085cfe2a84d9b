// The screen file loaders on arbitrary file contents, from memory: the title
// and the frame are each taken or refused, and what was taken reaches the text
// screen. (The encoders and the picture are screen_render's.)
#include <cstdint>

#include "platform/console.h"
#include "platform/hosts/headless/headless.h"
#include "rulequiz/screen_files.h"
#include "rulequiz/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first half is the title, the rest the frame: short, long and empty files
  // all come up.
  const std::size_t half = size / 2;
  pc::Machine::MemoryFiles files;
  files[rulequiz::kTitleScreenFile].assign(data, data + half);
  files[rulequiz::kFrameScreenFile].assign(data + half, data + size);
  pc::Machine m;
  m.memory_files = &files;
  pc::headless::HeadlessHost host;
  host.key(0x3920);  // a closing screen's key, should a file be refused
  pc::headless::run_body(m, host, [] {
    rulequiz::reset_state();
    rulequiz::load_title_screen();
    rulequiz::load_frame_screen();
    pc::copy_to_text_video(rulequiz::state().screen_buffer);
    return 0;
  });
  return 0;
}
