# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make uninstall with BUILD naming a folder no install was made from (a fresh
# clone's): it says so in one line and succeeds, removing nothing.
file(REMOVE_RECURSE ${BUILD})
# As a user types it, not as a make inside make test: none of the outer make's
# flags.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
  ${MAKE} -s -C ${SOURCE} uninstall BUILD=${BUILD} RESULT_VARIABLE status
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "\n" newlines "${out}${err}")
list(LENGTH newlines lines)
if(NOT status EQUAL 0 OR NOT lines EQUAL 1 OR NOT out MATCHES "^Nothing to uninstall")
  message(FATAL_ERROR "make uninstall with nothing installed (status ${status}) said:\n${out}${err}")
endif()
message(STATUS "make uninstall said: ${out}")
