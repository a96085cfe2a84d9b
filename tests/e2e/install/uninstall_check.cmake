# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# make uninstall's script on a copy of the staged install, which was made in an
# empty folder, as recorded for an install into that copy: afterwards nothing
# is left in the copy, neither a file nor a folder, and nothing of the record.
set(copy ${STAGE}/uninstall-copy)
set(records ${STAGE}/uninstall-records)
file(REMOVE_RECURSE ${copy} ${records})
file(COPY ${STAGE}/tree/ DESTINATION ${copy})
file(COPY ${STAGE}/install_manifest.txt ${STAGE}/install_folders.txt DESTINATION ${records})
file(READ ${STAGE}/install_root.txt record)
string(REGEX REPLACE "^root=[^\n]*" "root=${copy}" record "${record}")
file(WRITE ${records}/install_root.txt "${record}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR --unset=PREFIX ${UNINSTALL_SCRIPT} ${records}
  RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${copy}/* ${records}/*)
file(REMOVE_RECURSE ${copy} ${records})
if(NOT status EQUAL 0 OR left)
  message(FATAL_ERROR "uninstall left: ${left} (status ${status})")
endif()
