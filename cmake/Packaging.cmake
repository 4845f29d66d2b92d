# Installation and packages.
#
# `cmake --install` gives the system layout of the .deb: the programs in bin/,
# their data in share/vellox/ (the viewer finds its language files there when
# no Lang folder is beside it), the desktop entry and the icon. The portable
# .tar.gz holds one folder the user can write: the programs, Lang/, icons/ and
# update.ini, so that the updater can update it in place. Each layout is a
# component; the portable one is left out of a plain `cmake --install`.

include(GNUInstallDirs)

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

# Portable layout
install(TARGETS ${VELLOX_PORTABLE_PROGRAMS} RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
if(EXISTS ${PROJECT_SOURCE_DIR}/data/Lang)
  install(DIRECTORY data/Lang DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endif()
install(DIRECTORY data/icons DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
if(TARGET update)
  install(FILES ${CMAKE_BINARY_DIR}/update.ini DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endif()

# `cpack` builds both: the .deb from the system component, the .tar.gz from
# the portable one (CPackComponents.cmake picks the component per generator).
set(CPACK_PACKAGE_NAME vellox)
set(CPACK_PACKAGE_VENDOR "The Vellox developers")
set(CPACK_PACKAGE_CONTACT "The Vellox developers <vellox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer for stored e-mail messages (.eml) and HTML files")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellox shows stored e-mail messages: header fields, body and attachments; it prints and
exports them, and exports messages to CSV without a window for batch processing.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackComponents.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded or started at run time, so dpkg-shlibdeps cannot see them: Qt's
# display plugins, the browser engine's helper process, the certificates
# https needs, the desktop's opener (xdg-open) and icon theme, and the fonts
# messages are shown in: metric twins of the Windows fonts (Liberation for
# Arial, Times New Roman and Courier New; Carlito for Calibri, the window's
# own face too; Caladea for Cambria) and colour emoji; gpg, gpgsm and their
# agent, which GPGME starts to check signatures and decrypt; libical, which
# the window opens to read invitations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libical3, qt6-qpa-plugins, libqt6webenginecore6-bin, ca-certificates, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-noto-color-emoji, adwaita-icon-theme, xdg-utils, gpg, gpgsm, gpg-agent")
set(CPACK_STRIP_FILES ON)

include(CPack)
