# make uninstall's script on a copy of the staged install, which was made in an
# empty folder: afterwards nothing is left in the copy, neither a file nor a
# folder.
set(copy ${STAGE}/uninstall-copy)
file(REMOVE_RECURSE ${copy})
file(COPY ${STAGE}/tree/ DESTINATION ${copy})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${copy} ${CMAKE_COMMAND}
  -DMANIFEST=${STAGE}/install_manifest.txt -DFOLDERS=${STAGE}/install_folders.txt -P ${UNINSTALL_SCRIPT}
  RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${copy}/*)
file(REMOVE_RECURSE ${copy})
if(NOT status EQUAL 0 OR left)
  message(FATAL_ERROR "uninstall left: ${left} (status ${status})")
endif()
