# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Writes OUTPUT, a C++ source that holds FILES (a ;-list of paths) as byte
# arrays and gives them by their file names through hosts::page::embedded_files;
# those named in PACKED hold image blocks as pixels, which the page unpacks
# (hosts/page/image_blocks.h):
#   cmake -DOUTPUT=out.cpp -DFILES="a;b" [-DPACKED="b"] -P embed_files.cmake
set(arrays "")
set(entries "")
set(index 0)
set(uses_unpack FALSE)
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND arrays "alignas(4) constexpr unsigned char file${index}[${size}] = {\n  ${bytes}\n};\n")
  list(FIND PACKED ${name} packed_at)
  if(packed_at GREATER -1)
    set(unpack hosts::page::unpack_image_blocks)
    set(uses_unpack TRUE)
  else()
    set(unpack nullptr)
  endif()
  string(APPEND entries "      {\"${name}\", file${index}, sizeof file${index}, ${unpack}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(uses_unpack)
  set(unpack_include "#include \"hosts/page/image_blocks.h\"\n")
else()
  set(unpack_include "")
endif()
file(WRITE ${OUTPUT}.part "// Made by the build from the program's data files; not edited by hand.
#include \"hosts/page/browser_host.h\"
${unpack_include}
namespace {
${arrays}}  // namespace

namespace hosts::page {

std::span<const EmbeddedFile> embedded_files() {
  static constexpr EmbeddedFile files[] = {
${entries}  };
  return files;
}

}  // namespace hosts::page
")
file(RENAME ${OUTPUT}.part ${OUTPUT})
