# Run by CPack on the staged tree before it is archived: with
# SOURCE_DATE_EPOCH set, every file and folder gets it as its modification
# time, so the package holds no time of the checkout or the build.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  return()
endif()
execute_process(
  COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch ${CPACK_TEMPORARY_INSTALL_DIRECTORY}: ${error}")
endif()
