// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The rules quiz in the terminal it was started from, or in a window.
#include "launch/launch.h"
#include "rulequiz/driver.h"
#include "rulequiz/screen_files.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"rulequiz",
                                    QUIZ_APP_ID_PREFIX ".rulequiz",
                                    "Rules of the road quiz",
                                    "Practise for the UK driving test: 20 questions on the rules of the road\n"
                                    "of the Highway Code, each with five answers.",
                                    "  any key                begin; at the closing screen, end the program\n"
                                    "  1 to 5                 answer the question\n"
                                    "  Y, N                   after the score: try again, or not\n"
                                    "  Escape                 leave\n\n",
                                    {rulequiz::kTitleScreenFile, rulequiz::kFrameScreenFile},
                                    true};
  return launch::launch(program, rulequiz::program_main, argc, argv);
}
