# Running the Windows build's programs on the build machine, through wine: a
# prefix of the build's own inside the build tree, wine's debug output off,
# and no offer to install Mono or Gecko. ctest runs the test binary through
# wine/run; the shell tests are handed wine/kst3x, which behaves as kst3x does.
find_program(KST3X_WINE wine)
if(NOT KST3X_WINE)
  message(WARNING "wine not found (scripts/install-windows-tools.sh installs it): tests cannot run")
  set(KST3X_WINE wine)
endif()
set(KST3X_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KST3X_WINE_DIR ${CMAKE_BINARY_DIR}/wine)

file(CONFIGURE OUTPUT ${KST3X_WINE_DIR}/run @ONLY CONTENT [=[#!/bin/sh
# Runs a program of this Windows build through wine, in the build's own prefix
# (or in KST3X_WINEPREFIX: another user needs a prefix of its own).
WINEPREFIX=${KST3X_WINEPREFIX:-'@KST3X_WINEPREFIX@'}
WINEDEBUG=-all
WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
exec '@KST3X_WINE@' "$@"
]=])
# kst3x and kst3x-view as the shell tests call them.
foreach(KST3X_PROGRAM kst3x kst3x-view)
  file(CONFIGURE OUTPUT ${KST3X_WINE_DIR}/${KST3X_PROGRAM} @ONLY CONTENT [=[#!/bin/sh
exec '@KST3X_WINE_DIR@/run' '@CMAKE_BINARY_DIR@/@KST3X_PROGRAM@.exe' "$@"
]=])
endforeach()
file(CHMOD ${KST3X_WINE_DIR}/run ${KST3X_WINE_DIR}/kst3x ${KST3X_WINE_DIR}/kst3x-view
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KST3X_WINE_DIR}/run)
