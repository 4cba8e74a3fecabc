# Run by CPack after it wrote the zip: writes the zip again from the staged
# tree with its entries in sorted order (CPack takes them in the order the
# file system lists them) and without owner or extra time fields, so the
# bytes depend on nothing but the files. Their times are SOURCE_DATE_EPOCH,
# set by package_times.cmake; a zip holds local time, so TZ=UTC.
find_program(KST3X_ZIP zip REQUIRED)
foreach(package ${CPACK_PACKAGE_FILES})
  set(top ${CPACK_PACKAGE_FILE_NAME})
  execute_process(COMMAND find ${top} -type f WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}
                  OUTPUT_VARIABLE files RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "find ${CPACK_TOPLEVEL_DIRECTORY}/${top}: ${status}")
  endif()
  string(REGEX REPLACE "\n$" "" files "${files}")
  string(REPLACE "\n" ";" files "${files}")
  list(SORT files)
  string(REPLACE ";" "\n" files "${files}")
  file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/sorted-files "${files}\n")
  file(REMOVE ${package})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KST3X_ZIP} -q -X -D -9 ${package} -@
                  INPUT_FILE ${CPACK_TOPLEVEL_DIRECTORY}/sorted-files
                  WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zip ${package}: ${status}")
  endif()
endforeach()
