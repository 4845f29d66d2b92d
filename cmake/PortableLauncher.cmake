# The launchers at the top of the portable folder, `vellox` and `update`:
# each checks that the system has the libraries and packages of
# RuntimePackages.cmake, then starts its program in bin/.

# vellox_portable_launcher(NAME CHECKED_PROGRAMS LIBRARY_PACKAGES RUNTIME_PACKAGES)
function(vellox_portable_launcher name checked libraries runtime)
  set(LAUNCHER_NAME ${name})
  list(JOIN checked " " LAUNCHER_CHECKED)
  list(JOIN libraries " " LAUNCHER_LIBRARY_PACKAGES)
  list(JOIN runtime " " LAUNCHER_RUNTIME_PACKAGES)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/portable-launcher.sh.in
                 ${CMAKE_BINARY_DIR}/portable/${name} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/portable/${name} DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endfunction()

set(viewer_programs ${VELLOX_PROGRAMS})
vellox_portable_launcher(vellox "${viewer_programs}" "${VELLOX_LIBRARY_PACKAGES}" "${VELLOX_RUNTIME_PACKAGES}")
if(TARGET update)
  vellox_portable_launcher(update update "${VELLOX_UPDATER_LIBRARY_PACKAGES}"
                           "${VELLOX_UPDATER_RUNTIME_PACKAGES}")
endif()
