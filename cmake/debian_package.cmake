# The Debian package, made by `cpack -G DEB` in a release build (./build.sh
# package does it and checks the result): the install rules of the top-level
# CMakeLists.txt under /usr, the program stripped, the dependencies computed
# by dpkg-shlibdeps (package dpkg-dev) from the libraries the program links.
set(LEAP_PACKAGE_MAINTAINER "LEAP developers <dev@leap.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME leap)
set(CPACK_PACKAGE_VENDOR "The LEAP authors")
set(CPACK_PACKAGE_CONTACT "${LEAP_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change to a directory by part of its name")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "leap TEXT changes the shell to the one directory whose full path contains\n\
TEXT, letters in either case; with several matches a framed list opens in\n\
the terminal to pick one from. The paths of a file system's directories are\n\
kept in a list file, made by walking it once. Shell functions for bash, zsh\n\
and fish (leap --init SHELL) carry the change to the shell, and their\n\
completions are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# leap_1.0_amd64.deb, as Debian names its packages.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# systemd user units that keep the list of the home directory's file system
# fresh: a service that runs leap --update on the home directory at low
# priority and its daily timer. Only the package has them, where its leap
# is; none is enabled by installing it.
set(LEAP_UNIT_PROGRAM ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/leap)
configure_file(packaging/systemd/leap-update.service.in
  ${CMAKE_CURRENT_BINARY_DIR}/leap-update.service @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/leap-update.service packaging/systemd/leap-update.timer
  DESTINATION lib/systemd/user COMPONENT systemd_user_units EXCLUDE_FROM_ALL)

# One package of every install rule but zsh's site-functions folder, which
# Debian's zsh does not search: its completion goes to vendor-completions.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified zsh_vendor_completions systemd_user_units)

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
