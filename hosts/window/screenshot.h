// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's screenshot key (Ctrl+F12): the picture as the window shows it (the
// 4:3 picture, scaled by the same sharp scaler, without the bars) saved as a PNG
// file in the user's pictures folder.
#pragma once

#include <string>

#include "hosts/picture/scale.h"
#include "hosts/picture/source.h"
#include "hosts/picture/view.h"

namespace hosts::window {

// `source` scaled through `taps` to the picture's `size` in the window, into a
// new file named for `program` and the local time (hosts/process/png_file: in the
// pictures folder, else the home folder; a name no other saver takes). What the
// window's title says of it: "saved PATH", "could not save PATH: WHY", or
// "nothing to save yet" before the first picture.
std::string save_screenshot(const picture::Source& source, const picture::ScaleTaps& taps, picture::Size size,
                            const std::string& program);

}  // namespace hosts::window
