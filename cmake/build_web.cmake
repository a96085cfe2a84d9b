# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds both quizzes for a web page into NATIVE_BUILD/web with emscripten,
# from the fonts, data files and icons that native build has made (make web
# builds those first; the page tests' fixture finds them built).
#   cmake -DNATIVE_BUILD=<native build folder> [-DEMCMAKE=<emcmake>] [-DJOBS=<n>] -P cmake/build_web.cmake
if(NOT NATIVE_BUILD)
  message(FATAL_ERROR "NATIVE_BUILD: the native build folder whose web/ this builds")
endif()
cmake_path(ABSOLUTE_PATH NATIVE_BUILD NORMALIZE)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH source)
set(web ${NATIVE_BUILD}/web)
if(NOT EMCMAKE)
  find_program(EMCMAKE emcmake)
endif()
if(NOT EMCMAKE)
  message(FATAL_ERROR "emcmake not found (emscripten: make web installs it)")
endif()
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
# Debian's emscripten runs its JavaScript tools with node and finds the modules
# they load (acorn) among the distribution's.
if(DEFINED ENV{NODE_PATH})
  set(ENV{NODE_PATH} "/usr/share/nodejs:$ENV{NODE_PATH}")
else()
  set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
execute_process(COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${source} -B ${web} -DCMAKE_BUILD_TYPE=Release
    -DQUIZ_NATIVE_BUILD=${NATIVE_BUILD}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring ${web} failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${web} -j ${JOBS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building ${web} failed")
endif()
