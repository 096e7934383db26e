# Installation and the Debian package: the window program, the companion and the emulator in bin, the
# desktop entry, the icon in the sizes desktops use, and the note on serial-port access.
include(GNUInstallDirs)

install(TARGETS nvx-config nvx-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# "devsim" alone would be a vague name among the system's programs.
install(PROGRAMS $<TARGET_FILE:devsim> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME nvx-devsim)

set(NVX_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)
install(FILES ${NVX_DESKTOP_DIR}/nvx-config.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NVX_DESKTOP_DIR}/nvx-config.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${NVX_DESKTOP_DIR}/nvx-config-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME nvx-config.png)
endforeach()
install(FILES ${NVX_DESKTOP_DIR}/README.Debian DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nvx-config)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nvx-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "NVX configuration developers <nvx-config@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the NVX pet-immune radio motion sensor")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads and writes the settings of the NVX motion sensor and its alarm panel over a serial\nprogramming cable or a GSM modem. Includes the window program, the command-line companion\nnvx-cli and the device emulator nvx-devsim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree; the package carries stripped programs.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library link shows them: the platform plugins and Qt's Russian texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
