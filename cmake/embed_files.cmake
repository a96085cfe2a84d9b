# Writes OUTPUT, a C++ source that holds FILES (a ;-list of paths) as byte
# arrays and gives them by their file names through hosts::page::embedded_files:
#   cmake -DOUTPUT=out.cpp -DFILES="a;b" -P embed_files.cmake
set(arrays "")
set(entries "")
set(index 0)
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND arrays "alignas(4) constexpr unsigned char file${index}[${size}] = {\n  ${bytes}\n};\n")
  string(APPEND entries "      {\"${name}\", file${index}, sizeof file${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.part "// Made by the build from the program's data files; not edited by hand.
#include \"hosts/page/browser_host.h\"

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
