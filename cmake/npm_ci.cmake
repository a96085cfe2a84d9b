# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs the node modules that SOURCE/package.json and its lock file pin into
# PREFIX/node_modules with npm ci, PREFIX holding copies of both files: the
# page tests' fixture and make figures. A PREFIX that holds the modules of the
# very same two files is left as it is (npm ci would fetch them again).
#   cmake -DSOURCE=<folder of package.json> -DPREFIX=<folder> [-DNPM=<npm>] -P cmake/npm_ci.cmake
foreach(var SOURCE PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not given: cmake -DSOURCE=<folder of package.json> -DPREFIX=<folder> -P npm_ci.cmake")
  endif()
endforeach()
cmake_path(ABSOLUTE_PATH PREFIX NORMALIZE)
# Written into node_modules once npm ci has finished there: what it installed from.
set(installed ${PREFIX}/node_modules/.installed-package-lock.json)
if(EXISTS ${installed} AND EXISTS ${PREFIX}/package.json)
  file(SHA256 ${SOURCE}/package-lock.json lock_wanted)
  file(SHA256 ${installed} lock_have)
  file(SHA256 ${SOURCE}/package.json package_wanted)
  file(SHA256 ${PREFIX}/package.json package_have)
  if(lock_wanted STREQUAL lock_have AND package_wanted STREQUAL package_have)
    message(STATUS "${PREFIX}/node_modules holds what package-lock.json pins")
    return()
  endif()
endif()
if(NOT NPM)
  find_program(NPM npm)
endif()
if(NOT NPM)
  message(FATAL_ERROR "npm not found (scripts/packages-npm.txt)")
endif()
file(MAKE_DIRECTORY ${PREFIX})
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${PREFIX})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --no-update-notifier --loglevel=error
  WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci in ${PREFIX} failed")
endif()
configure_file(${SOURCE}/package-lock.json ${installed} COPYONLY)
