// The rules quiz in the terminal it was started from, or in a window.
#include "platform/hosts/text_program.h"
#include "rulequiz/driver.h"

int main() { return pc::hosts::run_text_program("Rules of the road quiz", rulequiz::program_main); }
