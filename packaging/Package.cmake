# cpack -G DEB: the Debian package "ondrix" (scripts/package.sh builds and checks it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ondrix developers")
set(CPACK_PACKAGE_CONTACT "Ondrix developers <ondrix@lists.ondrix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "power grid frequency and voltage monitor")
# Lines of at most 80 characters, as Debian asks; CPack keeps the breaks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Ondrix reads a grid recorder on a serial port, plots the frequency and"
    "voltage of the power grid live, and keeps every reading in hourly data"
    "files. Eight disturbance triggers write their events to monthly record"
    "files; ondrix-stats turns each day into yearly statistics and histograms."
    "The headless monitor runs as the systemd service ondrix@NAME, one instance"
    "per recorder. ondrix-hub collects many monitors' readings from an MQTT"
    "broker into PostgreSQL, fills gaps from their hourly files and tells"
    "grid-wide events from local ones (service ondrix-hub). The package"
    "enables no service by itself.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see it: the window's X11/Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
