// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "launch/launch.h"
#include "signquiz/driver/driver.h"
#include "signquiz/signs/image_store.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"signquiz",
                                    QUIZ_APP_ID_PREFIX ".signquiz",
                                    "Road sign quiz",
                                    "Practise for the UK driving test: match 70 road signs, as the Highway Code\n"
                                    "shows them, with their meanings, or the meanings with the signs.",
                                    "  F1, F2                 choose from a menu\n"
                                    "  mouse or cursor keys   move the pointer over the signs or the descriptions\n"
                                    "  mouse button or Enter  choose what is under the pointer\n"
                                    "  Space                  begin the test; after the score, try again\n"
                                    "  Escape                 leave; then any key ends the program\n\n",
                                    {signquiz::kSignDataFileName},
                                    false};
  return launch::launch(program, signquiz::program_main, argc, argv);
}
