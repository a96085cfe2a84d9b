// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "launch/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

using launch::Action;
using launch::parse_command_line;
using launch::ProgramInfo;

const ProgramInfo kGraphics{
    "signquiz", "org.example.signquiz", "Road sign quiz", "A quiz.", "  F1  a key\n", {"VELOQUIZ.GEN"}, false};
const ProgramInfo kText{"rulequiz",     "org.example.rulequiz", "Rules quiz", "A quiz.",
                        "  1  a key\n", {"SCREEN1", "SCREEN2"}, true};

struct LineCase {
  const char* name;
  bool text;
  std::vector<std::string> args;
  Action action;
  std::string problem;  // the start of the line for standard error
  bool fullscreen = false, window = false, terminal = false;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, GivesItsActionAndOptions) {
  const LineCase& c = GetParam();
  const auto got = parse_command_line(c.text ? kText : kGraphics, c.args);
  EXPECT_EQ(got.action, c.action);
  EXPECT_EQ(got.problem.substr(0, c.problem.size()), c.problem);
  if (c.action == Action::Usage) {
    EXPECT_NE(got.problem.find("; try '"), std::string::npos) << got.problem;
  }
  EXPECT_EQ(got.fullscreen, c.fullscreen);
  EXPECT_EQ(got.window, c.window);
  EXPECT_EQ(got.terminal, c.terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        LineCase{"Nothing", false, {}, Action::Run, ""}, LineCase{"Help", false, {"--help"}, Action::Help, ""},
        LineCase{"ShortHelp", true, {"-h"}, Action::Help, ""},
        LineCase{"HelpWinsOverWhatFollows", false, {"--help", "--frob"}, Action::Help, ""},
        LineCase{"Version", true, {"--version"}, Action::Version, ""},
        LineCase{"Fullscreen", false, {"--fullscreen"}, Action::Run, "", true},
        LineCase{"WindowInTheTextProgram", true, {"--window", "--fullscreen"}, Action::Run, "", true, true},
        LineCase{"TerminalInTheTextProgram", true, {"--terminal"}, Action::Run, "", false, false, true},
        LineCase{"WindowAndTerminal",
                 true,
                 {"--window", "--terminal"},
                 Action::Usage,
                 "rulequiz: --window and --terminal cannot both be given"},
        LineCase{
            "WindowInTheGraphicsProgram", false, {"--window"}, Action::Usage, "signquiz: unknown option '--window'"},
        LineCase{"UnknownOption", false, {"--frob"}, Action::Usage, "signquiz: unknown option '--frob'"},
        LineCase{"UnknownShortOption", true, {"-x"}, Action::Usage, "rulequiz: unknown option '-x'"},
        LineCase{"AnArgument", false, {"VELOQUIZ.GEN"}, Action::Usage, "signquiz: unexpected argument 'VELOQUIZ.GEN'"},
        LineCase{"DataWithoutAFolder", false, {"--data"}, Action::Usage, "signquiz: --data needs a folder"},
        LineCase{"DataOfAnEmptyName", false, {"--data="}, Action::Usage, "signquiz: --data needs a folder"},
        LineCase{"DataOfNoFolder",
                 false,
                 {"--data", "/no/such/folder"},
                 Action::Usage,
                 "signquiz: --data /no/such/folder: no such folder"},
        LineCase{
            "DataOfADevice", false, {"--data", "/dev/null"}, Action::Usage, "signquiz: --data /dev/null: not a folder"},
        // As getopt has it: "--" ends the options, and what follows is an argument.
        LineCase{"DoubleDashAlone", false, {"--"}, Action::Run, ""},
        LineCase{"DoubleDashAfterAnOption", false, {"--fullscreen", "--"}, Action::Run, "", true},
        LineCase{
            "DoubleDashThenAnOption", false, {"--", "--help"}, Action::Usage, "signquiz: unexpected argument '--help'"},
        // What the line repeats of the command line cannot drive the terminal.
        LineCase{"ControlBytesInAnOption",
                 false,
                 {"--fr\x1b]0;X\x07ob"},
                 Action::Usage,
                 "signquiz: unknown option '--fr?]0;X?ob'"},
        LineCase{"ControlBytesInTheDataFolder",
                 false,
                 {"--data=/tmp/\x1b[2J"},
                 Action::Usage,
                 "signquiz: --data /tmp/?[2J: no such folder"}));

TEST(CommandLine, AFileOrAFifoAsTheDataFolderIsNotAFolder) {
  const tests::ScratchFolder scratch("command-line");
  std::ofstream(scratch / "VELOQUIZ.GEN") << "x";
  ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
  for (const char* leaf : {"VELOQUIZ.GEN", "fifo"}) {
    const std::string path = (scratch / leaf).string();
    const auto got = parse_command_line(kGraphics, {"--data", path});
    EXPECT_EQ(got.action, Action::Usage);
    EXPECT_EQ(got.problem, "signquiz: --data " + path + ": not a folder; try 'signquiz --help'");
  }
}

TEST(CommandLine, AHugeArgumentIsCutInTheLineThatNamesIt) {
  const auto got = parse_command_line(kGraphics, {"--" + std::string(100'000, 'x')});
  EXPECT_EQ(got.action, Action::Usage);
  EXPECT_LT(got.problem.size(), 300u);
  EXPECT_NE(got.problem.find("xxx...'; try 'signquiz --help'"), std::string::npos) << got.problem;
}

TEST(CommandLine, DataNamesAFolderInEitherForm) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  for (const auto& args : {std::vector<std::string>{"--data", dir}, std::vector<std::string>{"--data=" + dir}}) {
    const auto got = parse_command_line(kGraphics, args);
    EXPECT_EQ(got.action, Action::Run);
    ASSERT_TRUE(got.data_dir.has_value());
    EXPECT_EQ(*got.data_dir, dir);
  }
}

TEST(CommandLine, HelpSaysEveryOptionTheKeysTheDataAndTheStatuses) {
  const std::string text_help = launch::help_text(kText);
  for (const char* part : {"Usage: rulequiz [OPTION]...", "--data DIR", "--fullscreen", "--window", "--terminal",
                           "--help", "--version", "  1  a key\n", "Alt+Enter, F11", "Ctrl+F12", "SCREEN1, SCREEN2",
                           "ROAD_QUIZZES_DATA", "XDG_DATA_DIRS", "Exit status:", "129"})
    EXPECT_NE(text_help.find(part), std::string::npos) << part;
  const std::string graphics_help = launch::help_text(kGraphics);
  EXPECT_EQ(graphics_help.find("--window"), std::string::npos);
  EXPECT_EQ(graphics_help.find("--terminal"), std::string::npos);
  // Every line fits a terminal of 80 columns.
  std::size_t start = 0;
  for (std::size_t nl; (nl = text_help.find('\n', start)) != std::string::npos; start = nl + 1)
    EXPECT_LT(nl - start, 80u) << text_help.substr(start, nl - start);
}

// As GNU programs print it: name and version first, then the copyright, the
// licence and the absence of any warranty, each line within 80 columns.
TEST(CommandLine, VersionIsTheProjectsOwn) {
  for (const ProgramInfo* program : {&kGraphics, &kText}) {
    const std::string text = launch::version_text(*program);
    EXPECT_EQ(text.rfind(std::string(program->name) + " " QUIZ_TEST_VERSION "\n", 0), 0u) << text;
    for (const char* line : {"\nCopyright (C) 2026 The road-quizzes developers\n",
                             "\nLicense GPL-2.0-or-later: GNU GPL version 2 or later\n",
                             "\nThere is NO WARRANTY, to the extent permitted by law.\n"})
      EXPECT_NE(text.find(line), std::string::npos) << line;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      EXPECT_LT(nl - start, 80u) << text.substr(start, nl - start);
  }
}

}  // namespace
