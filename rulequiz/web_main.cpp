// The rules quiz in a web page.
#include "hosts/page/browser_host.h"
#include "rulequiz/driver.h"

int main(int argc, char** argv) { return hosts::page::run_in_page(argc, argv, rulequiz::program_main); }
