# The Debian 12 packages the programs need, kept in this one place: the .deb
# depends on them (CPACK_DEBIAN_PACKAGE_DEPENDS; its libraries come from
# dpkg-shlibdeps), and the portable folder's launchers check for them and
# print the one apt-get line that installs what is missing.

# The shared libraries the programs link. In the .deb, dpkg-shlibdeps finds
# these by itself; the portable launchers list them.
set(VELLOX_LIBRARY_PACKAGES
  libolecf1 libbfio1 libgpgme11                    # vellox: .msg files, signatures
  libsodium23                                      # vellox: the JSON export's digests
  libqt6core6 libqt6gui6 libqt6widgets6            # vellox-window and update
  libqt6webenginewidgets6 libqt6webenginecore6     # vellox-window: the message body
  libqt6printsupport6 libqt6pdf6 libqt6pdfwidgets6 # printing, the print preview
  libqt6svg6)                                      # the tool bar's drawings
set(VELLOX_UPDATER_LIBRARY_PACKAGES
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6
  libsodium23)                                     # the control file's signature

# Loaded or started at run time, out of dpkg-shlibdeps' sight: Qt's display
# plugins, the browser engine's helper process, the certificates https needs,
# the desktop's opener (xdg-open) and icon theme, and the fonts messages are
# shown in: metric twins of the Windows fonts (Liberation for Arial, Times New
# Roman and Courier New; Carlito for Calibri, the window's own face too;
# Caladea for Cambria) and colour emoji; gpg, gpgsm and their agent, which
# GPGME starts to check signatures and decrypt; libical, opened when an
# invitation is shown.
set(VELLOX_RUNTIME_PACKAGES
  qt6-qpa-plugins libqt6webenginecore6-bin ca-certificates
  fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-noto-color-emoji
  adwaita-icon-theme xdg-utils
  gpg gpgsm gpg-agent
  libical3)
set(VELLOX_UPDATER_RUNTIME_PACKAGES qt6-qpa-plugins ca-certificates)

# Chinese, Japanese and Korean text: fonts-noto-cjk holds every script but
# takes some 90 MB, so the .deb recommends it (apt installs it unless told
# not to) and the launchers do not ask for it.
set(VELLOX_RECOMMENDED_PACKAGES fonts-noto-cjk)
