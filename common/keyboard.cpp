#include "common/keyboard.h"

#include "pc/dos.h"

namespace common {

void flush_keys() { pc::dos_flush_keys(); }

}  // namespace common
