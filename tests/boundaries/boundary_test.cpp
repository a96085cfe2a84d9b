// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The layers' boundaries, read from the sources as text: includes run downward
// (programs, launch/, hosts/, pc/), and within a program from its flow to what
// is program-wide; SDL only in the window host, termios only in the terminal
// host, emscripten only in the page host, X11 headers and dlopen only in the
// window host's X11 file (x11_mapping.cpp); the programs talk only to the
// emulated PC's services (no host, no machine internals, no system call, file,
// stream, clock, thread or environment of their own); the emulated PC itself
// has no system header or call, and reaches files through the drive its host
// mounts. A namespace follows its
// folder: pc, hosts::<folder>, launch, and each program's own name. Each rule
// is shown to fire by a fixture of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUIZ_SOURCE_DIR;
const fs::path kFixtures = QUIZ_SOURCE_DIR "/tests/boundaries/fixtures";

// The product's folders: what ships. Tests, benchmarks and fuzz targets may
// reach anything.
const std::vector<std::string> kProduct = {"pc", "hosts", "launch", "signquiz", "rulequiz", "common", "tools"};
const std::vector<std::string> kPrograms = {"signquiz", "rulequiz", "common"};

bool under(const std::string& rel, const std::string& folder) { return rel.rfind(folder + "/", 0) == 0; }
bool under_any(const std::string& rel, const std::vector<std::string>& folders) {
  for (const std::string& f : folders)
    if (under(rel, f)) return true;
  return false;
}
std::string file_name(const std::string& rel) { return fs::path(rel).filename().string(); }
// A program's mains (main.cpp, web_main.cpp) pick its host; nothing else in it knows one.
bool program_not_main(const std::string& rel) {
  const std::string file = file_name(rel);
  return under_any(rel, kPrograms) && file != "main.cpp" && file != "web_main.cpp";
}

// The one file that reaches the Xlib SDL has loaded, by hand.
constexpr const char* kWindowX11File = "hosts/window/x11_mapping.cpp";

struct Rule {
  const char* name;  // also the fixture's folder
  bool (*applies)(const std::string& rel);
  std::regex forbidden;
};

// A program's tree reads downward: the flow on top, what is program-wide at its
// root. Returns the pattern of what `rel` may not include, or "" for none.
std::string above(const std::string& rel) {
  if (file_name(rel) == "main.cpp" || file_name(rel) == "web_main.cpp") return "";
  if (under(rel, "signquiz/pointer")) return "signquiz/driver/";
  if (under(rel, "signquiz/signs")) return "signquiz/(driver|pointer)/";
  if (under(rel, "signquiz") && rel.find('/', 9) == std::string::npos) return "signquiz/(driver|pointer|signs)/";
  if (under(rel, "rulequiz")) return rel == "rulequiz/driver.cpp" ? "" : "rulequiz/driver\\.h";
  if (under(rel, "common")) return "(signquiz|rulequiz)/";
  return "";
}

// The namespace a file of `rel` opens: its layer's, or its host folder's.
// The packers of tools/ name theirs by what they pack.
std::string namespace_of(const std::string& rel) {
  for (const char* layer : {"pc", "launch", "signquiz", "rulequiz", "common"})
    if (under(rel, layer)) return layer;
  if (under(rel, "hosts")) {
    const std::size_t end = rel.find('/', 6);
    return end == std::string::npos ? "hosts" : "hosts::" + rel.substr(6, end - 6);
  }
  return "";
}

const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      {"sdl-outside-the-window-host",
       [](const std::string& rel) { return under_any(rel, kProduct) && !under(rel, "hosts/window"); },
       std::regex(R"(#\s*include\s*[<"]SDL)")},
      {"emscripten-outside-the-page-host",
       [](const std::string& rel) { return under_any(rel, kProduct) && !under(rel, "hosts/page"); },
       std::regex(R"(#\s*include\s*<emscripten)")},
      {"termios-outside-the-terminal-host",
       [](const std::string& rel) { return under_any(rel, kProduct) && !under(rel, "hosts/terminal"); },
       std::regex(R"(#\s*include\s*<(termios|pty|sys/ioctl)\.h>)")},
      {"x11-outside-the-window-x11-file",
       [](const std::string& rel) { return under_any(rel, kProduct) && rel != kWindowX11File; },
       std::regex(R"(#\s*include\s*[<"](X11/|dlfcn\.h)|\bdlopen\s*\()")},
      // Includes run downward: programs, then launch/, then hosts/, then pc/.
      {"pc-reaches-up", [](const std::string& rel) { return under(rel, "pc"); },
       std::regex(R"(#\s*include\s*"(hosts|launch|signquiz|rulequiz|common)/)")},
      {"hosts-reach-up", [](const std::string& rel) { return under(rel, "hosts"); },
       std::regex(R"(#\s*include\s*"(launch|signquiz|rulequiz|common)/)")},
      {"launch-reaches-up", [](const std::string& rel) { return under(rel, "launch"); },
       std::regex(R"(#\s*include\s*"(signquiz|rulequiz|common)/)")},
      {"host-from-a-program", program_not_main, std::regex(R"(#\s*include\s*"(hosts|launch)/)")},
      {"machine-from-a-program", [](const std::string& rel) { return under_any(rel, kPrograms); },
       std::regex(R"(#\s*include\s*"pc/(machine|host|drive)\.h"|\bpc::machine\s*\(|\bpc::Machine\b)")},
      // A program reaches the world only through the PC: no system header, no
      // file or stream of its own (formatting into a buffer is its own affair),
      // no clock, thread or environment of the host's.
      {"posix-in-a-program", [](const std::string& rel) { return under_any(rel, kPrograms); },
       std::regex(R"(#\s*include\s*<[A-Za-z0-9_/]+\.h>)")},
      {"file-io-in-a-program", [](const std::string& rel) { return under_any(rel, kPrograms); },
       std::regex(R"(#\s*include\s*<(iostream|fstream|sstream|istream|ostream|filesystem)>|)"
                  R"(\bstd::(cout|cerr|clog|cin)\b|)"
                  R"(\b(fopen|freopen|fclose|fread|fwrite|fprintf|vfprintf|printf|vprintf|puts|fputs|fputc|putc|)"
                  R"(putchar|fgets|getc|getchar|scanf|fscanf|perror|remove|rename|tmpfile)\s*\()")},
      // The emulated PC reaches the host's world only through its Host and the
      // drive the host mounts: no system header (a compiler's intrinsics are
      // none), no file stream or path of its own, no system call.
      {"posix-in-the-pc", [](const std::string& rel) { return under(rel, "pc"); },
       std::regex(R"(#\s*include\s*<((?![a-z0-9]*intrin\.h>)[A-Za-z0-9_/]+\.h|filesystem|fstream)>|)"
                  R"((^|[^\w:])::(open|openat|creat|read|pread|write|pwrite|close|stat|fstat|lstat|fcntl|lseek|ioctl|)"
                  R"(mmap|dup|dup2|unlink)\s*\(|)"
                  // The C library's own file streams, named or not (remove is
                  // also the algorithm's name, and left to review).
                  R"((^|[^\w:.>]|std::)(fopen|freopen|tmpfile|fread|fwrite|rename)\s*\()")},
      {"clock-threads-or-environment-in-a-program", [](const std::string& rel) { return under_any(rel, kPrograms); },
       std::regex(R"(#\s*include\s*<(chrono|thread|ctime|future|mutex|condition_variable)>|)"
                  R"(\b(std::)?(getenv|secure_getenv|system|time|clock)\s*\()")},
  };
  return table;
}

// The program-level rule, whose pattern depends on the file's place.
bool runs_up(const std::string& rel, const std::string& text) {
  const std::string pattern = above(rel);
  return !pattern.empty() && std::regex_search(text, std::regex("#\\s*include\\s*\"(" + pattern + ")"));
}
constexpr const char* kRunsUp = "a-program-include-runs-up";

// A named namespace opened at a line's start is the folder's own or one inside it.
bool off_its_folder(const std::string& rel, const std::string& text) {
  const std::string own = namespace_of(rel);
  static const std::regex opened(R"(^namespace\s+([A-Za-z_][\w:]*)\s*\{)");
  std::smatch m;
  if (own.empty() || !std::regex_search(text, m, opened)) return false;
  const std::string name = m[1];
  return name != own && name.rfind(own + "::", 0) != 0;
}
constexpr const char* kOffItsFolder = "a-namespace-off-its-folder";

struct Violation {
  std::string rule, file;
  int line;
};

std::vector<Violation> violations(const fs::path& root) {
  std::vector<Violation> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".c") continue;
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      for (const Rule& r : rules())
        if (r.applies(rel) && std::regex_search(text, r.forbidden)) found.push_back({r.name, rel, number});
      if (runs_up(rel, text)) found.push_back({kRunsUp, rel, number});
      if (off_its_folder(rel, text)) found.push_back({kOffItsFolder, rel, number});
    }
  }
  return found;
}

TEST(Boundaries, TheSourcesKeepToTheirLayers) {
  for (const std::string& folder : kProduct) ASSERT_TRUE(fs::is_directory(kSource / folder)) << folder;
  for (const Violation& v : violations(kSource)) {
    if (!under_any(v.file, kProduct)) continue;
    ADD_FAILURE() << v.file << ":" << v.line << " breaks " << v.rule;
  }
}

TEST(Boundaries, EachRuleFiresOnItsFixtureAndNoOther) {
  std::vector<std::string> names;
  for (const Rule& r : rules()) names.emplace_back(r.name);
  names.emplace_back(kRunsUp);
  names.emplace_back(kOffItsFolder);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path fixture = kFixtures / name;
    ASSERT_TRUE(fs::is_directory(fixture));
    const std::vector<Violation> found = violations(fixture);
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found[0].rule + " and " + found.back().rule);
    EXPECT_EQ(found[0].rule, name) << found[0].file;
  }
}

// The emulated PC's own rule, on lines it must take for the host's system and
// lines it must leave alone.
TEST(Boundaries, PosixInThePcIsSystemHeadersFilesAndCalls) {
  const Rule* rule = nullptr;
  for (const Rule& r : rules())
    if (std::string(r.name) == "posix-in-the-pc") rule = &r;
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(rule->applies("pc/dos.cpp"));
  EXPECT_FALSE(rule->applies("hosts/process/folder_drive.cpp"));
  struct Line {
    const char* text;
    bool fires;
  };
  const Line lines[] = {
      {"#include <unistd.h>", true},
      {"#include <fcntl.h>", true},
      {"#include <sys/stat.h>", true},
      {"#  include <signal.h>", true},
      {"#include <filesystem>", true},
      {"#include <fstream>", true},
      {"  const int fd = ::open(path.c_str(), O_RDONLY);", true},
      {"  if (::fstat(fd, &st) != 0) return -1;", true},
      {"    const ssize_t n = ::read(handle, dst + done, count - done);", true},
      {"  if (handle >= 0) ::close(handle);", true},
      {"  ::fcntl(fd, F_SETFL, flags);", true},
      {"  std::FILE* f = std::fopen(path, \"rb\");", true},
      {"  const std::size_t n = fread(into, 1, count, f);", true},
      {"#include <immintrin.h>", false},
      {"#include <cstdio>", false},
      {"#include \"pc/drive.h\"", false},
      {"  return drive->read(handle, into, count);", false},
      {"Drive::Opened MemoryDrive::open(std::string_view name) {", false},
      {"void MemoryDrive::close(int h) {", false},
      {"  std::fputs(line.c_str(), stderr);", false},
      {"  const std::size_t n = files_.fread(into, count);", false},
  };
  for (const Line& l : lines) EXPECT_EQ(std::regex_search(l.text, rule->forbidden), l.fires) << l.text;
}

}  // namespace
