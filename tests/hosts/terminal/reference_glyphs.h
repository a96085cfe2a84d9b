// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The display's character set as the tests know it, apart from the host's own
// table: the C library's IBM437 converter for 20h..7Eh and 80h..FFh, and the
// pictures of the control codes (00h blank, 01h..1Fh, 7Fh) written out here.
#pragma once

#include <cstdint>

namespace reference {

// The code point code `code` shows as; 0 when the converter is missing.
char32_t glyph(std::uint8_t code);

}  // namespace reference
