// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The DOS services the programs use: its keyboard calls, far memory, files,
// standard output and error, the exit, and the runtime's random numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

// DOS keyboard.
bool dos_key_available();  // does not take the key out of the buffer
void dos_flush_keys();  // function 0Ch, AL = 0: every waiting key is dropped

// The runtime's random numbers.
void seed_random(std::uint16_t seed);
int next_random();  // 0 .. 32,767

// Far memory: one block of the size asked, or none.
std::uint8_t* far_allocate(std::size_t bytes);
void far_release(std::uint8_t* block);

// Files in the current directory, read as raw bytes: the drive the host mounted
// (pc/drive.h). A handle below 0: the open failed; a cause other than a missing
// file or no file is told on standard error ("NAME: cannot be opened: why").
int file_open(const char* name);
std::size_t file_read(int handle, void* into, std::size_t count);
void file_close(int handle);

// Standard output on the console: unbuffered, at the cursor; '\n' moves to the
// start of the next row and scrolls the whole screen at the bottom row.
void print_stdout(std::string_view text);
// One line for the user on the host's standard error.
void report_error(std::string_view text);

// Ends the program with this status (unwinds to the entry).
[[noreturn]] void exit_program(int status);

}  // namespace pc
