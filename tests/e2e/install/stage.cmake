# Installs the build as users and packagers do, for the tests of the result
# (CPACK and DPKG_DEB: the programs that pack and unpack):
#   STAGE/tree      make install DESTDIR=STAGE/tree (prefix /usr/local)
#   STAGE/deb       the Debian package, made for /usr
#   STAGE/unpacked  that package unpacked with dpkg-deb -x
#   STAGE/install_manifest.txt  what the install wrote
# The build's own install manifest (what make uninstall removes) is kept as it was.
file(REMOVE_RECURSE ${STAGE})
set(manifest ${BUILD}/install_manifest.txt)
if(EXISTS ${manifest})
  file(RENAME ${manifest} ${manifest}.kept)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}/tree ${CMAKE_COMMAND} --install ${BUILD}
  --prefix /usr/local OUTPUT_QUIET RESULT_VARIABLE installed)
file(RENAME ${manifest} ${STAGE}/install_manifest.txt)
if(EXISTS ${manifest}.kept)
  file(RENAME ${manifest}.kept ${manifest})
endif()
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
