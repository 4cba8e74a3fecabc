# The packages, made by CPack from the install rules: a Debian package from a
# Linux build, a zip from the Windows one (`cpack` in the build folder, or
# scripts/package.sh for both). Their names carry the project's version.

set(CPACK_PACKAGE_NAME kst3x)
set(CPACK_PACKAGE_VENDOR "the kst3x authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "caller statistics and bulletins for DOS-style BBSes")
set(CPACK_PACKAGE_CONTACT ${KST3X_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# Files and folders of a package get these modes whatever the umask of the
# checkout was.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Every file of the staged tree gets SOURCE_DATE_EPOCH as its time before
# the archive is written; see the script.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_times.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kst3x-${PROJECT_VERSION}-win64)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/sorted_zip.cmake)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KST3X_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "kst3x runs once after every call of a bulletin-board system: it reads the
host's DOOR.SYS drop file, folds the caller into small fixed-width statistics
files and rewrites six colour-coded CP437 bulletins (Top 10 Callers, Message
Writers, Uploaders, Downloaders, Last Ten Callers and a chart of the times of
incoming calls), with twins in ANSI, plain text and other hosts' codes, a web
page and JSON on request. kst3x-view shows the bulletins as callers see them
and explains how a drop file will be read.")
endif()

include(CPack)
