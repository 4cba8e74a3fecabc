# cmake -DTEMPLATE=PAGE.in -DOUTPUT=PAGE -DPROJECT_VERSION=V -DKST3X_MAN_DATE=D
#       [-DTOOL=PROGRAM] -P man_page.cmake
# Fills in the template (with TOOL's output as @KST3X_OPTION_LINES@) and
# writes PAGE and PAGE.gz, compressed without name or time stamp.
if(TOOL)
  execute_process(COMMAND ${TOOL} OUTPUT_VARIABLE KST3X_OPTION_LINES RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL}: ${status}")
  endif()
  string(REGEX REPLACE "\n$" "" KST3X_OPTION_LINES "${KST3X_OPTION_LINES}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
execute_process(COMMAND gzip -9n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT}: ${status}")
endif()
