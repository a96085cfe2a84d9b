// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The whole of a file, as the tests read a built data file, a program's
// standard error sent to a file, or a log a helper writes as it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tests {

using Bytes = std::vector<std::uint8_t>;

// What a file that is not there reads as: a failure (the default), or nothing,
// for a file that a process still to start writes.
enum class IfAbsent : std::uint8_t { Fails, Empty };

// Every byte of `file` as it is now, read in large chunks (a byte at a time
// is slow in an unoptimised build, for a file of megabytes). Throws std::runtime_error naming the file and
// the system's reason when it cannot be opened or read.
template <typename Contents = std::string>
Contents read_file(const std::filesystem::path& file, IfAbsent absent = IfAbsent::Fails);

extern template std::string read_file<std::string>(const std::filesystem::path&, IfAbsent);
extern template Bytes read_file<Bytes>(const std::filesystem::path&, IfAbsent);

}  // namespace tests
