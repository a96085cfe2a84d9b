# make uninstall's script on a copy of the staged install: afterwards no file
# is left in the copy.
set(copy ${STAGE}/uninstall-copy)
file(REMOVE_RECURSE ${copy})
file(COPY ${STAGE}/tree/ DESTINATION ${copy})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${copy} ${CMAKE_COMMAND}
  -DMANIFEST=${STAGE}/install_manifest.txt -P ${UNINSTALL_SCRIPT} RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB_RECURSE left ${copy}/*)
file(REMOVE_RECURSE ${copy})
if(NOT status EQUAL 0 OR left)
  message(FATAL_ERROR "uninstall left: ${left} (status ${status})")
endif()
