// The layers' boundaries, read from the sources as text: SDL only in the window
// host, termios only in the terminal host, and the programs talking only to the
// emulated PC's services (no host, no machine internals). Each rule is shown to
// fire by a fixture of its own.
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

struct Rule {
  const char* name;  // also the fixture's folder
  bool (*applies)(const std::string& rel);
  std::regex forbidden;
};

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
      // A program's mains (main.cpp, web_main.cpp) pick its host; nothing else in it knows one.
      {"host-from-a-program",
       [](const std::string& rel) {
         const std::string file = fs::path(rel).filename().string();
         return under_any(rel, kPrograms) && file != "main.cpp" && file != "web_main.cpp";
       },
       std::regex(R"(#\s*include\s*"(hosts|launch)/)")},
      {"machine-from-a-program", [](const std::string& rel) { return under_any(rel, kPrograms); },
       std::regex(R"(#\s*include\s*"pc/(machine|host)\.h"|\bpc::machine\s*\(|\bpc::Machine\b)")},
  };
  return table;
}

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
  for (const Rule& r : rules()) {
    SCOPED_TRACE(r.name);
    const fs::path fixture = kFixtures / r.name;
    ASSERT_TRUE(fs::is_directory(fixture));
    const std::vector<Violation> found = violations(fixture);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rule, r.name) << found[0].file;
  }
}

}  // namespace
