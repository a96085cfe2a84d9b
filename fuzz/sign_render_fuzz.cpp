// The sign data loader on arbitrary file contents, from memory, then both boards
// and the sign box for every sign drawn from whatever it accepted.
#include <cstdint>

#include "platform/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "signquiz/driver/state.h"
#include "signquiz/signs/boards.h"
#include "signquiz/signs/image_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pc::Machine::MemoryFiles files;
  files[signquiz::kSignDataFileName].assign(data, data + size);
  pc::Machine m;
  m.memory_files = &files;
  pc::headless::HeadlessHost host;
  host.key(0x3920);  // the closing screen's key, should the file be refused
  pc::headless::run_body(m, host, [] {
    using namespace signquiz;
    reset_state();
    int driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
    allocate_image_store();
    load_sign_data();
    draw_sign_grid();
    draw_description_list();
    for (std::int16_t sign = 0; sign < 70; ++sign) {
      state().current_sign = sign;
      draw_sign_box();
    }
    return 0;
  });
  return 0;
}
