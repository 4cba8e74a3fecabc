# Two builds of one commit, made in different folders (and, with one
# SOURCE_DATE_EPOCH, at different times), give the same bytes, so a package
# can be checked against its source by building it again.

# Paths of the source and build folders stay out of the objects: debug
# information, the build ID computed over it, and any __FILE__.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/="
                    "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")

# Static libraries without time stamps, owners or modes of their members.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()

if(WIN32)
  # A PE file's header holds the link time unless told not to.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
