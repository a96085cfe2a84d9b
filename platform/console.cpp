#include "platform/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace pc {

namespace {

TextState& text() { return machine().text; }

std::uint8_t* cell(TextState& t, int col0, int row0) {
  return t.cells.data() + (static_cast<std::size_t>(row0) * kTextCols + static_cast<std::size_t>(col0)) * 2;
}

void blank_rows(TextState& t, int left0, int right0, int top0, int bottom0, std::uint8_t attr) {
  for (int r = top0; r <= bottom0; ++r)
    for (int c = left0; c <= right0; ++c) {
      std::uint8_t* p = cell(t, c, r);
      p[0] = ' ';
      p[1] = attr;
    }
}

// Scrolls the rectangle up one row; the new bottom row is blank in `attr`.
void scroll_up(TextState& t, int left0, int right0, int top0, int bottom0, std::uint8_t attr) {
  const auto width_bytes = static_cast<std::size_t>(right0 - left0 + 1) * 2;
  for (int r = top0; r < bottom0; ++r) std::memmove(cell(t, left0, r), cell(t, left0, r + 1), width_bytes);
  blank_rows(t, left0, right0, bottom0, bottom0, attr);
}

void clear_screen(TextState& t) {
  blank_rows(t, 0, kTextCols - 1, 0, kTextRows - 1, 0x07);
  t.cursor_col = 0;
  t.cursor_row = 0;
}

}  // namespace

void bios_set_mode(VideoMode mode) {
  Machine& m = machine();
  m.mode = mode;
  TextState& t = m.text;
  clear_screen(t);
  t.win_left = 1;
  t.win_top = 1;
  t.win_right = kTextCols;
  t.win_bottom = kTextRows;
  t.attribute = 0x07;
  t.cursor_start = 6;
  t.cursor_end = 7;
  if (mode == VideoMode::Ega640x350) m.gfx.pixels.fill(0);
  m.picture_changed();
}

void set_text_mode() {
  Machine& m = machine();
  if (m.mode != VideoMode::Text80x25) {
    bios_set_mode(VideoMode::Text80x25);
    return;
  }
  TextState& t = m.text;
  t.win_left = 1;
  t.win_top = 1;
  t.win_right = kTextCols;
  t.win_bottom = kTextRows;
}

void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) {
  text().cursor_start = start_line;
  text().cursor_end = end_line;
  machine().picture_changed();
}

void hide_cursor() { set_cursor_shape(0x20, 0x00); }

void text_window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kTextCols || bottom > kTextRows || left > right || top > bottom) return;
  TextState& t = text();
  t.win_left = left;
  t.win_top = top;
  t.win_right = right;
  t.win_bottom = bottom;
  t.cursor_col = left - 1;
  t.cursor_row = top - 1;
}

void text_attribute(std::uint8_t attribute) { text().attribute = attribute; }

void text_background(int color) {
  TextState& t = text();
  t.attribute = static_cast<std::uint8_t>((t.attribute & 0x8F) | ((color * 16) & 0x70));
}

void clear_window() {
  TextState& t = text();
  blank_rows(t, t.win_left - 1, t.win_right - 1, t.win_top - 1, t.win_bottom - 1, t.attribute);
  t.cursor_col = t.win_left - 1;
  t.cursor_row = t.win_top - 1;
  machine().picture_changed();
}

void move_cursor(int col, int row) {
  TextState& t = text();
  const int c = t.win_left - 1 + col;
  const int r = t.win_top - 1 + row;
  if (col < 1 || row < 1 || c > t.win_right || r > t.win_bottom) return;
  t.cursor_col = c - 1;
  t.cursor_row = r - 1;
}

void write_text(std::string_view s) {
  TextState& t = text();
  for (const char ch : s) {
    std::uint8_t* p = cell(t, t.cursor_col, t.cursor_row);
    p[0] = static_cast<std::uint8_t>(ch);
    p[1] = t.attribute;
    ++t.cursor_col;
    if (t.cursor_col > t.win_right - 1) {
      t.cursor_col = t.win_left - 1;
      ++t.cursor_row;
      if (t.cursor_row > t.win_bottom - 1) {
        t.cursor_row = t.win_bottom - 1;
        scroll_up(t, t.win_left - 1, t.win_right - 1, t.win_top - 1, t.win_bottom - 1, t.attribute);
      }
    }
  }
  machine().picture_changed();
}

void write_text_number(std::string_view format, int number) {
  // Formatted piece by piece, with no allocation: the programs write these while
  // they run.
  const std::size_t at = format.find("%d");
  if (at == std::string_view::npos) {
    write_text(format);
    return;
  }
  char digits[16] = {};
  const int n = std::snprintf(digits, sizeof digits, "%d", number);
  write_text(format.substr(0, at));
  write_text(std::string_view(digits, n > 0 ? static_cast<std::size_t>(n) : 0));
  write_text(format.substr(at + 2));
}

void copy_to_text_video(const std::uint8_t* bytes) {
  std::memcpy(text().cells.data(), bytes, kTextScreenBytes);
  machine().picture_changed();
}

bool bios_key_ready() {
  Machine& m = machine();
  m.poll(Machine::Poll::Input);
  return m.keyboard.count() > 0;
}

std::uint16_t bios_read_key() {
  Machine& m = machine();
  while (m.keyboard.count() == 0) m.wait_for_input();
  const std::uint16_t key = m.keyboard.ring[static_cast<std::size_t>(m.keyboard.head)];
  m.keyboard.head = (m.keyboard.head + 1) % kKeyBufferSlots;
  m.note_progress();
  return key;
}

bool dos_key_available() { return bios_key_ready(); }

void dos_flush_keys() {
  KeyboardState& k = machine().keyboard;
  k.head = k.tail;
}

std::uint8_t read_port_60() {
  Machine& m = machine();
  m.poll(Machine::Poll::Input);
  return m.keyboard.port60;
}

std::uint32_t bios_tick_count() {
  Machine& m = machine();
  m.poll(Machine::Poll::Clock);
  return ticks_since_midnight(m.now());
}

std::int64_t calendar_time() {
  const HostTime t = machine().now();
  std::int64_t s = t.epoch_ns / 1'000'000'000;
  if (t.epoch_ns % 1'000'000'000 < 0) --s;
  return s;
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
  if (fd < 0) return -1;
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

void print_stdout(std::string_view s) {
  Machine& m = machine();
  TextState& t = m.text;
  // The BIOS teletype scrolls in a blank row in the attribute of the cell where
  // the cursor stands, at the start of the bottom row.
  auto line_feed = [&t] {
    if (t.cursor_row == kTextRows - 1)
      scroll_up(t, 0, kTextCols - 1, 0, kTextRows - 1, cell(t, 0, kTextRows - 1)[1]);
    else
      ++t.cursor_row;
  };
  for (const char ch : s) {
    if (ch == '\n') {
      // DOS turns a line end into CR LF on the console.
      t.cursor_col = 0;
      line_feed();
      continue;
    }
    if (ch == '\r') {
      t.cursor_col = 0;
      continue;
    }
    // The BIOS teletype writes the character and keeps the cell's attribute.
    cell(t, t.cursor_col, t.cursor_row)[0] = static_cast<std::uint8_t>(ch);
    if (++t.cursor_col == kTextCols) {
      t.cursor_col = 0;
      line_feed();
    }
  }
  m.picture_changed();
}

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
