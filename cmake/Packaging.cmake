# Installation and packages.
#
# `cmake --install` gives the system layout of the .deb: the programs in bin/,
# their data in share/vellox/ (the viewer finds its language files there when
# no Lang folder is beside it), the desktop entry and the icon. The portable
# .tar.gz holds one folder the user can write: the programs, Lang/, icons/ and
# update.ini, so that the updater can update it in place. Each layout is a
# component; the portable one is left out of a plain `cmake --install`.
#
# The portable folder keeps the programs and their data in bin/ (the folder
# the updater updates) and, at its top, the launchers `vellox` and `update`
# that check for the system's packages first (see PortableLauncher.cmake),
# the licence and the manual pages.

include(GNUInstallDirs)
# Folders 0755 whatever the builder's umask (files get 0644, programs 0755).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(${CMAKE_CURRENT_LIST_DIR}/RuntimePackages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ManualPages.cmake)

set(VELLOX_PROGRAMS vellox)
# The window program sits beside vellox, which hands interactive runs to it.
if(TARGET vellox-window)
  list(APPEND VELLOX_PROGRAMS vellox-window)
endif()
# The updater replaces files in its own folder: only the portable folder has
# it. A system copy is the package manager's to update, and a program called
# `update` on the PATH would be a name any other package may claim.
set(VELLOX_PORTABLE_PROGRAMS ${VELLOX_PROGRAMS})
if(TARGET update)
  list(APPEND VELLOX_PORTABLE_PROGRAMS update)
endif()
set(VELLOX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vellox)

# System layout
install(TARGETS ${VELLOX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT system)
if(EXISTS ${PROJECT_SOURCE_DIR}/data/Lang)
  install(DIRECTORY data/Lang DESTINATION ${VELLOX_DATA_DIR} COMPONENT system)
endif()
install(DIRECTORY data/icons DESTINATION ${VELLOX_DATA_DIR} COMPONENT system)
install(FILES data/icons/vellox.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT system)
install(FILES data/vellox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT system)
# Debian's documentation files: the licence in its machine-readable copyright
# format and the changelog, both as Debian policy places them.
set(VELLOX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vellox)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(vellox_debian_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${VELLOX_DOC_DIR} COMPONENT system)

# Portable layout
install(TARGETS ${VELLOX_PORTABLE_PROGRAMS} RUNTIME DESTINATION bin COMPONENT portable EXCLUDE_FROM_ALL)
if(EXISTS ${PROJECT_SOURCE_DIR}/data/Lang)
  install(DIRECTORY data/Lang DESTINATION bin COMPONENT portable EXCLUDE_FROM_ALL)
endif()
install(DIRECTORY data/icons DESTINATION bin COMPONENT portable EXCLUDE_FROM_ALL)
if(TARGET update)
  install(FILES ${CMAKE_BINARY_DIR}/update.ini DESTINATION bin COMPONENT portable EXCLUDE_FROM_ALL)
endif()
install(FILES LICENSE DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
include(${CMAKE_CURRENT_LIST_DIR}/PortableLauncher.cmake)

# `cpack` builds both: the .deb from the system component, the .tar.gz from
# the portable one (CPackComponents.cmake picks the component per generator).
set(CPACK_PACKAGE_NAME vellox)
set(CPACK_PACKAGE_VENDOR "The Vellox developers")
# A maintainer address on localhost is refused by lintian: set the real one
# with -DVELLOX_MAINTAINER="Name <address>".
set(VELLOX_MAINTAINER "The Vellox developers <vellox@example.org>" CACHE STRING "The packages' maintainer")
set(CPACK_PACKAGE_CONTACT "${VELLOX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for stored e-mail messages (.eml, .msg) and HTML files")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellox shows stored e-mail messages (.eml, Outlook .msg) and HTML files:
header fields, body and attachments. It prints them and exports them to HTML,
text or PDF, checks their signatures, and exports messages, folders and mbox
files to CSV without a window for batch processing.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackComponents.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps, with their versions; what is loaded
# or started at run time is in RuntimePackages.cmake.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN VELLOX_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN VELLOX_RECOMMENDED_PACKAGES ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
set(CPACK_STRIP_FILES ON)
# Files 0644, programs 0755, as the control files are.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
