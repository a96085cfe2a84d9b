# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The quizzes for a web page: the same PC and programs, built by emscripten
# with the page host instead of the window and the terminal. The fonts and data
# files come from the native build (QUIZ_NATIVE_BUILD), which makes them with its
# own tools; the data files are built into the programs, so the folder needs
# nothing else. What is published is site/ alone: the pages, the programs,
# their icons and manifests and the site's service worker, and nothing of the
# build beside them.
set(QUIZ_NATIVE_BUILD "" CACHE PATH "The native build folder, with generated/ fonts and the data files")
set(web_icons)
foreach(program signquiz rulequiz)
  # 32 and 64 for the pages, the larger for an installed app's own.
  foreach(size 32 64 128 256)
    list(APPEND web_icons icons/${size}x${size}/${QUIZ_APP_ID_PREFIX}.${program}.png)
  endforeach()
endforeach()
foreach(made generated/font8x8.cpp generated/font8x16.cpp VELOQUIZ.GEN SCREEN1 SCREEN2 ${web_icons})
  if(NOT EXISTS ${QUIZ_NATIVE_BUILD}/${made})
    message(FATAL_ERROR "${QUIZ_NATIVE_BUILD}/${made} is missing: the native build makes it (make web builds it first)")
  endif()
endforeach()

# Bulk memory: a copy or a fill is one instruction, not a call out to JavaScript
# for every block (the scaler copies a row at a time).
add_compile_options(-fexceptions -mbulk-memory)
add_link_options(-fexceptions -mbulk-memory)

set(QUIZ_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The data files' packer and the site's builder run under node.
find_program(QUIZ_NODE NAMES node nodejs REQUIRED)
foreach(dir pc hosts common signquiz rulequiz)
  add_subdirectory(${dir} ${CMAKE_BINARY_DIR}/tree/${dir})
endforeach()

# Each page's program: the quiz, the page host and its data files under /data.
# ASYNCIFY lets a wait of the program give the page its turn; its stack holds
# the deepest wait (a question inside a test inside the program) with room to spare.
set(web_data_signquiz VELOQUIZ.GEN)
set(web_data_rulequiz SCREEN1 SCREEN2)
# The data files that hold image blocks, carried as pixels
# (hosts/page/image_blocks.h): smaller on the wire, the same bytes once
# unpacked. The text screens gain nothing so, and their program is left
# without the unpacking.
set(web_packed_signquiz VELOQUIZ.GEN)
set(web_packed_rulequiz)
set(web_title_signquiz "Road sign quiz")
set(web_title_rulequiz "Rules of the road quiz")
set(web_short_title_signquiz "Sign quiz")
set(web_short_title_rulequiz "Rules quiz")
set(web_description_signquiz "Match 70 UK road signs with their descriptions.")
set(web_description_rulequiz "20 questions on the UK rules of the road, each with five answers.")
# The program's own stack: 5 MiB, what emscripten gave before 3.1.27 and the
# pages were made with. Later ones give 64 KiB, which the first screen already
# overruns (128 KiB does too; it traps as a memory access out of bounds), and
# call the setting STACK_SIZE, which the earlier ones called TOTAL_STACK.
if(EMSCRIPTEN_VERSION VERSION_LESS 3.1.27)
  set(web_stack -sTOTAL_STACK=5242880)
else()
  set(web_stack -sSTACK_SIZE=5242880)
endif()
# A wait unwinds the program's stack to the page and winds it up again, and
# asyncify instruments every function that might be on that stack, which costs
# each of them code. It cannot tell where an indirect call goes, so it takes
# every function that makes one, or a call the exceptions route through
# JavaScript, and each of their callers, as one that might wait. None of these
# ever waits: the allocator (its new handler), the standard library, the C
# library's formatted output, the runtime's type matching, the machine's
# accessor, its end (its drive's) and its error line, the picture's scaling,
# the keys and buttons it holds and the page's drawing (which run between
# waits), and the screen's text (which the page reads while the program
# waits). A name that matches nothing draws a warning, hence the lists per
# program.
set(web_never_wait "operator new*" "std::*" "void std::*" "__cxxabiv1::*" __dynamic_cast __cxa_can_catch
  __cxa_is_pointer_type fwrite fputs fflush __fwritex printf_core pop_arg out pad fmt_fp "pc::machine()"
  "pc::Machine::~Machine()" "pc::report_error*" "pc::Host::error_line*" "hosts::picture::*" "bool hosts::picture::*"
  "hosts::page::(anonymous namespace)::PageHost::paint*"
  quiz_screen_text "pc::(anonymous namespace)::text_mode_lines*" "pc::(anonymous namespace)::graphics_lines*")
set(web_never_wait_signquiz ${web_never_wait} snprintf "hosts::page::unpack_image_blocks*")
set(web_never_wait_rulequiz ${web_never_wait})
foreach(program signquiz rulequiz)
  set(data_paths)
  foreach(file ${web_data_${program}})
    if(NOT file IN_LIST web_packed_${program})
      list(APPEND data_paths ${QUIZ_NATIVE_BUILD}/${file})
      continue()
    endif()
    set(packed ${CMAKE_BINARY_DIR}/packed/${file})
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packed
      COMMAND ${QUIZ_NODE} $<TARGET_FILE:page_pack_data> ${QUIZ_NATIVE_BUILD}/${file} ${packed}
      DEPENDS page_pack_data ${QUIZ_NATIVE_BUILD}/${file} VERBATIM)
    list(APPEND data_paths ${packed})
  endforeach()
  set(data_source ${GEN_DIR}/${program}_files.cpp)
  add_custom_command(OUTPUT ${data_source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${data_source} "-DFILES=${data_paths}" "-DPACKED=${web_packed_${program}}"
      -P ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${data_paths} ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake VERBATIM)
  add_executable(${program}_web ${program}/web_main.cpp ${data_source})
  target_link_libraries(${program}_web PRIVATE ${program}_lib host_page)
  set_target_properties(${program}_web PROPERTIES OUTPUT_NAME ${program} SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${QUIZ_SITE_DIR})
  # One name a line, as emscripten reads a list from a file.
  list(JOIN web_never_wait_${program} "\n" never_wait)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${program}_never_wait.txt CONTENT "${never_wait}\n" @ONLY)
  set_property(TARGET ${program}_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/${program}_never_wait.txt)
  # No file system: the data files are in the program's memory, its messages
  # go to the page's console. The small allocator: its code is smaller, and
  # the programs' few allocations need nothing more. Of the settings a page
  # may give the program's script, only those quiz.js gives are looked for,
  # and text is decoded by the browser's own decoder, which every engine the
  # pages run in has.
  target_link_options(${program}_web PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
    -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/${program}_never_wait.txt ${web_stack} -sENVIRONMENT=web -sMALLOC=emmalloc
    "SHELL:-sINCOMING_MODULE_JS_API=[arguments,instantiateWasm,print,printErr]" -sTEXTDECODER=2
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sFILESYSTEM=0 "SHELL:-sEXPORTED_FUNCTIONS=_main,_quiz_text_screen,_quiz_screen_text,_quiz_screen_writes"
    "SHELL:-sEXPORTED_RUNTIME_METHODS=UTF8ToString")
  # The program's page, from the one template, with the page's script in it.
  file(READ hosts/page/site/quiz.js QUIZ_PAGE_SCRIPT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS hosts/page/site/quiz.js)
  set(QUIZ_PROGRAM ${program})
  set(QUIZ_PAGE_TITLE ${web_title_${program}})
  # The end line links to the other quiz.
  if(program STREQUAL signquiz)
    set(QUIZ_OTHER_PROGRAM rulequiz)
  else()
    set(QUIZ_OTHER_PROGRAM signquiz)
  endif()
  set(QUIZ_OTHER_TITLE ${web_title_${QUIZ_OTHER_PROGRAM}})
  configure_file(hosts/page/site/quiz.html ${QUIZ_SITE_DIR}/${program}.html @ONLY)
  # Each quiz installs as an app of its own.
  set(QUIZ_SHORT_TITLE ${web_short_title_${program}})
  set(QUIZ_DESCRIPTION ${web_description_${program}})
  configure_file(hosts/page/site/quiz.webmanifest ${QUIZ_SITE_DIR}/${program}.webmanifest @ONLY)
endforeach()
foreach(page index.html quiz.css)
  configure_file(hosts/page/site/${page} ${QUIZ_SITE_DIR}/${page} COPYONLY)
endforeach()

# Each page's icon: the program's own, drawn by the native build.
set(page_icons)
foreach(icon ${web_icons})
  string(REGEX REPLACE "icons/([0-9]+)x[0-9]+/${QUIZ_APP_ID_PREFIX}\\.([a-z]+)\\.png" "\\2-\\1.png" name ${icon})
  add_custom_command(OUTPUT ${QUIZ_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${QUIZ_NATIVE_BUILD}/${icon} ${QUIZ_SITE_DIR}/${name}
    DEPENDS ${QUIZ_NATIVE_BUILD}/${icon} VERBATIM)
  list(APPEND page_icons ${QUIZ_SITE_DIR}/${name})
endforeach()

# Last, once every other file of the site is made: each quiz's self-contained
# copy, which plays opened from disk, and the service worker, which keeps the
# rest for use with no network, in a cache named after their contents.
set(site_made)
foreach(program signquiz rulequiz)
  list(APPEND site_made ${QUIZ_SITE_DIR}/${program}.html ${QUIZ_SITE_DIR}/${program}.webmanifest)
endforeach()
add_custom_command(OUTPUT ${QUIZ_SITE_DIR}/sw.js ${QUIZ_SITE_DIR}/signquiz-standalone.html
    ${QUIZ_SITE_DIR}/rulequiz-standalone.html
  COMMAND ${QUIZ_NODE} ${CMAKE_SOURCE_DIR}/hosts/page/site/finish-site.mjs ${QUIZ_SITE_DIR}
    ${CMAKE_SOURCE_DIR}/hosts/page/site/sw.js
  DEPENDS signquiz_web rulequiz_web ${page_icons} ${site_made} ${QUIZ_SITE_DIR}/index.html ${QUIZ_SITE_DIR}/quiz.css
    ${CMAKE_SOURCE_DIR}/hosts/page/site/finish-site.mjs ${CMAKE_SOURCE_DIR}/hosts/page/site/sw.js
  VERBATIM)
# The icons' copies are made by this target alone.
add_custom_target(site ALL DEPENDS ${QUIZ_SITE_DIR}/sw.js)
