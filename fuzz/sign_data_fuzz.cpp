// The sign data loader on arbitrary file contents, from memory: whatever it is
// given, it accepts the file or refuses it, and never reads or writes outside
// what it was given. (Drawing what it accepted is sign_render's.)
#include <cstdint>

#include "platform/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "signquiz/driver/state.h"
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
    return 0;
  });
  return 0;
}
