# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs the build as users do, for the tests of the result:
#   STAGE/tree      make install DESTDIR=STAGE/tree (prefix /usr/local)
#   STAGE/install_manifest.txt  what the install wrote
#   STAGE/install_folders.txt   the folders it made
#   STAGE/install_root.txt      the root and prefix it went into
# The build's own records of its last install (what make uninstall removes) are
# kept as they were.
file(REMOVE_RECURSE ${STAGE})
set(records ${BUILD}/install_manifest.txt ${BUILD}/install_folders.txt ${BUILD}/install_root.txt)
foreach(record IN LISTS records)
  if(EXISTS ${record})
    file(RENAME ${record} ${record}.kept)
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}/tree ${CMAKE_COMMAND} --install ${BUILD}
  --prefix /usr/local OUTPUT_QUIET RESULT_VARIABLE installed)
foreach(record IN LISTS records)
  get_filename_component(name ${record} NAME)
  if(EXISTS ${record})
    file(RENAME ${record} ${STAGE}/${name})
  endif()
  if(EXISTS ${record}.kept)
    file(RENAME ${record}.kept ${record})
  endif()
endforeach()
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
