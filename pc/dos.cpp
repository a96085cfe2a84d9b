#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/bios_keyboard.h"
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
  // Names are the programs' own fixed names, looked up in the current directory
  // only: nothing with a directory part is opened.
  if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr || std::strcmp(name, "..") == 0 ||
      std::strcmp(name, ".") == 0)
    return -1;
  Machine& m = machine();
  if (m.memory_files != nullptr) {
    const auto found = m.memory_files->find(std::string_view(name));
    if (found == m.memory_files->end()) return -1;
    m.memory_handles.push_back(Machine::MemoryHandle{&found->second, 0});
    return Machine::kMemoryHandleBase + static_cast<int>(m.memory_handles.size() - 1);
  }
  const std::filesystem::path path = m.file_dir / name;
  // A FIFO or device would block or never end; DOS opened only files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A file that is not there is what the program's own message says; any
  // other cause (no descriptor left, no permission) is told as it is, since
  // the program names none.
  if (fd < 0) {
    if (errno != ENOENT) report_error(std::string(name) + ": cannot be opened: " + std::strerror(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

namespace {

// The open memory file behind a handle, or nothing.
Machine::MemoryHandle* memory_handle(int handle) {
  if (handle < Machine::kMemoryHandleBase) return nullptr;
  Machine& m = machine();
  const auto index = static_cast<std::size_t>(handle - Machine::kMemoryHandleBase);
  if (index >= m.memory_handles.size() || m.memory_handles[index].bytes == nullptr) return nullptr;
  return &m.memory_handles[index];
}

}  // namespace

std::size_t file_read(int handle, void* into, std::size_t count) {
  if (handle < 0) return 0;
  if (handle >= Machine::kMemoryHandleBase) {
    Machine::MemoryHandle* h = memory_handle(handle);
    if (h == nullptr || h->at >= h->bytes->size()) return 0;
    const std::size_t n = std::min(count, h->bytes->size() - h->at);
    std::memcpy(into, h->bytes->data() + h->at, n);
    h->at += n;
    return n;
  }
  std::size_t done = 0;
  auto* dst = static_cast<std::uint8_t*>(into);
  while (done < count) {
    const ssize_t n = ::read(handle, dst + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void file_close(int handle) {
  if (handle >= Machine::kMemoryHandleBase) {
    if (Machine::MemoryHandle* h = memory_handle(handle)) *h = Machine::MemoryHandle{};
    return;
  }
  if (handle >= 0) ::close(handle);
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
