# Manual pages, made at build time by help2man from each program's --help and
# --version, so that a page says what its program says; data/man/*.h2m adds
# the sections --help does not carry (files, environment, see also).
# vellox-window, which vellox starts, has a page that points to vellox's.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(WARNING "help2man is missing (scripts/install-deps installs it): no manual pages")
  return()
endif()

set(VELLOX_MAN_DIR ${CMAKE_BINARY_DIR}/man/man1)
set(VELLOX_MAN_PAGES)

# vellox_manual_page(TARGET): man/man1/TARGET.1.gz in the build; its NAME and
# SYNOPSIS come from data/man/TARGET.h2m.
function(vellox_manual_page target)
  set(page ${VELLOX_MAN_DIR}/${target}.1)
  set(include ${PROJECT_SOURCE_DIR}/data/man/${target}.h2m)
  # The page's date is the release's, not the build's: the same sources make
  # the same page.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLOX_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELLOX_RELEASE_EPOCH} LC_ALL=C.UTF-8
            ${HELP2MAN} --no-info --section=1 --include=${include}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${target} ${include}
    COMMENT "Manual page of ${target}" VERBATIM)
  set(VELLOX_MAN_PAGES ${VELLOX_MAN_PAGES} ${page}.gz PARENT_SCOPE)
endfunction()

# The date of the changelog's entry (cmake/debian/changelog.in).
set(VELLOX_RELEASE_EPOCH 1797508800)
vellox_manual_page(vellox)
if(TARGET update)
  vellox_manual_page(update)
endif()
if(TARGET vellox-window)
  set(window_page ${VELLOX_MAN_DIR}/vellox-window.1.gz)
  file(WRITE ${CMAKE_BINARY_DIR}/man/vellox-window.1 ".so man1/vellox.1\n")
  add_custom_command(OUTPUT ${window_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLOX_MAN_DIR}
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/man/vellox-window.1 > ${window_page}
    VERBATIM)
  list(APPEND VELLOX_MAN_PAGES ${window_page})
endif()
add_custom_target(vellox_manual_pages ALL DEPENDS ${VELLOX_MAN_PAGES})

# The .deb: the pages of the programs it holds; the portable folder: those of
# its launchers, read with `man -M man vellox`.
install(FILES ${VELLOX_MAN_DIR}/vellox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT system)
if(TARGET vellox-window)
  install(FILES ${window_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT system)
endif()
install(FILES ${VELLOX_MAN_DIR}/vellox.1.gz DESTINATION man/man1 COMPONENT portable EXCLUDE_FROM_ALL)
if(TARGET update)
  install(FILES ${VELLOX_MAN_DIR}/update.1.gz DESTINATION man/man1 COMPONENT portable EXCLUDE_FROM_ALL)
endif()
