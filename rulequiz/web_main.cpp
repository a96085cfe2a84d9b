// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The rules quiz in a web page.
#include "hosts/page/browser_host.h"
#include "rulequiz/driver.h"

int main(int argc, char** argv) { return hosts::page::run_in_page(argc, argv, rulequiz::program_main); }
