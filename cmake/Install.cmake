# Install rules and the Debian package: the game to bin/, its data to share/apetruck/ (where
# the executable finds it as ../share/apetruck), and what a desktop needs to list it: the
# .desktop file, the icons and the AppStream metainfo.
#   cmake --install build-release --prefix ~/.local
#   cpack --config build-release/CPackConfig.cmake   (a .deb; see scripts/package)
include(GNUInstallDirs)

install(TARGETS apetruck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${APETRUCK_ROOT}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/apetruck)
install(FILES ${APETRUCK_ROOT}/packaging/apetruck.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256)
  install(FILES ${APETRUCK_ROOT}/data/icons/${size}x${size}/apetruck.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(APETRUCK_RELEASE_DATE "2027-01-03")
configure_file(${APETRUCK_ROOT}/packaging/apetruck.metainfo.xml
  ${CMAKE_CURRENT_BINARY_DIR}/apetruck.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/apetruck.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME apetruck)
set(CPACK_PACKAGE_VENDOR "apetruck developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving-mission game: an ape crew's truck in timed levels")
set(CPACK_PACKAGE_DESCRIPTION
  "A single-player 3D driving-mission game. A truck crewed by apes works through thirty timed levels in three mission modes: parking rings, lifter and oil rings, paint and wash gates, pick-ups and drop-offs, green rings, stars, obstacles and kidnapping levels.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "apetruck developers <apetruck@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The run-time libraries the executable links, worked out by dpkg-shlibdeps; SDL opens GL and
# EGL itself when it makes the window, and Mesa's drivers draw where no other driver does.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
