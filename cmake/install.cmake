# Where an installation puts each file. On Linux the usual folders of
# GNUInstallDirs, which the Debian package takes as they are; for Windows one
# folder for the zip: the programs, the licence and the docs as CR LF text at
# the top, the example board under example\.

file(GLOB KST3X_DOCS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
file(GLOB KST3X_DOC_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)  # Windows
set(KST3X_HOOK ${PROJECT_SOURCE_DIR}/scripts/kst3x-hook)

if(WIN32)
  # Notepad and TYPE want CR LF; the names end in .txt so a double click opens them.
  set(KST3X_TEXT_DIR ${CMAKE_BINARY_DIR}/text)
  set(KST3X_TEXTS)
  foreach(source ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NEWS.md
                 ${PROJECT_SOURCE_DIR}/LICENSE ${KST3X_DOCS})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(REGEX REPLACE "\\.md$" "" relative ${relative})
    string(APPEND relative ".txt")
    set(target ${KST3X_TEXT_DIR}/${relative})
    add_custom_command(OUTPUT ${target}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${target} -P
              ${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake VERBATIM)
    list(APPEND KST3X_TEXTS ${target})
  endforeach()
  add_custom_target(kst3x-texts ALL DEPENDS ${KST3X_TEXTS})

  install(TARGETS kst3x kst3x-view RUNTIME DESTINATION .)
  install(FILES ${KST3X_TEXT_DIR}/README.txt ${KST3X_TEXT_DIR}/NEWS.txt
                ${KST3X_TEXT_DIR}/LICENSE.txt DESTINATION .)
  if(KST3X_DOCS)
    install(DIRECTORY ${KST3X_TEXT_DIR}/docs/ DESTINATION docs)
  endif()
  if(KST3X_DOC_PICTURES)
    install(FILES ${KST3X_DOC_PICTURES} DESTINATION docs)
  endif()
  install(DIRECTORY example/ DESTINATION example)
  return()
endif()

install(TARGETS kst3x DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kst3x-view)
  install(TARGETS kst3x-view DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The manual pages, version and date filled in, compressed as Debian wants
# them (gzip -n: no name or time stamp inside). kst3x.cfg(5) takes its option
# lines from the option table through a small program built here.
string(TIMESTAMP KST3X_MAN_DATE "%Y-%m-%d" UTC)
add_executable(kst3x-option-lines man/option_lines_main.cpp)
target_link_libraries(kst3x-option-lines PRIVATE kst3xlib)
target_compile_options(kst3x-option-lines PRIVATE ${KST3X_WARNINGS})
set(KST3X_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(KST3X_MAN_PAGES)
foreach(page kst3x.1 kst3x-view.1 kst3x.cfg.5)
  set(tool)
  set(depends ${PROJECT_SOURCE_DIR}/man/${page}.in ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake)
  if(page STREQUAL "kst3x.cfg.5")
    set(tool -DTOOL=$<TARGET_FILE:kst3x-option-lines>)
    list(APPEND depends kst3x-option-lines)
  endif()
  add_custom_command(OUTPUT ${KST3X_MAN_DIR}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/man/${page}.in
            -DOUTPUT=${KST3X_MAN_DIR}/${page} -DPROJECT_VERSION=${PROJECT_VERSION}
            -DKST3X_MAN_DATE=${KST3X_MAN_DATE} ${tool} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS ${depends} VERBATIM)
  list(APPEND KST3X_MAN_PAGES ${KST3X_MAN_DIR}/${page}.gz)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${KST3X_MAN_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The list of changes in the Debian changelog form, made from NEWS.md, each
# entry signed by the package's maintainer.
set(KST3X_MAINTAINER "the kst3x authors <kst3x@users.noreply.invalid>"
    CACHE STRING "The Debian package's maintainer, as NAME <ADDRESS>")
set(KST3X_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KST3X_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/NEWS.md -DOUTPUT=${KST3X_CHANGELOG}
          "-DMAINTAINER=${KST3X_MAINTAINER}" -P ${PROJECT_SOURCE_DIR}/cmake/changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/cmake/changelog.cmake VERBATIM)

# The licence as a machine-readable Debian copyright file, from LICENSE.
set(KST3X_COPYRIGHT ${CMAKE_BINARY_DIR}/copyright)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KST3X_LICENSE_LINES)
set(KST3X_LICENSE_TEXT)
set(KST3X_LICENSE_BODY OFF)
foreach(line IN LISTS KST3X_LICENSE_LINES)
  if(line MATCHES "^Permission")
    set(KST3X_LICENSE_BODY ON)
  endif()
  if(KST3X_LICENSE_BODY)
    if(line STREQUAL "")
      string(APPEND KST3X_LICENSE_TEXT " .\n")
    else()
      string(APPEND KST3X_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${KST3X_COPYRIGHT} @ONLY)

add_custom_target(kst3x-package-files ALL DEPENDS ${KST3X_MAN_PAGES} ${KST3X_CHANGELOG})

install(FILES README.md NEWS.md ${KST3X_COPYRIGHT} ${KST3X_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's links lead into docs/, so it keeps its place beside it.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY example/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
if(EXISTS ${KST3X_HOOK})
  install(PROGRAMS ${KST3X_HOOK} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()
