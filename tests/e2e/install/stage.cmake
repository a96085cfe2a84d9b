# Installs the build as users and packagers do, for the tests of the result
# (CPACK and DPKG_DEB: the programs that pack and unpack):
#   STAGE/tree      make install DESTDIR=STAGE/tree (prefix /usr/local)
#   STAGE/deb       the Debian package, made for /usr
#   STAGE/unpacked  that package unpacked with dpkg-deb -x
#   STAGE/install_manifest.txt  what the install wrote
#   STAGE/install_folders.txt   the folders it made
# The build's own records of its last install (what make uninstall removes) are
# kept as they were.
file(REMOVE_RECURSE ${STAGE})
set(records ${BUILD}/install_manifest.txt ${BUILD}/install_folders.txt)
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
execute_process(COMMAND ${CPACK} -G DEB -B ${STAGE}/deb -D CPACK_PACKAGING_INSTALL_PREFIX=/usr
  --config ${BUILD}/CPackConfig.cmake OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE packed)
file(GLOB debs ${STAGE}/deb/*.deb)
list(LENGTH debs count)
if(NOT packed EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no package:\n${out}")
endif()
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${STAGE}/unpacked RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
file(RENAME ${debs} ${STAGE}/road-quizzes.deb)
