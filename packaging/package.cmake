# The Debian package (cmake --build build --target package): the program and
# what ships with it under /opt/qhclient, which it never writes (the marker
# "packaged" sends its data to the user's application-data folder), a
# launcher, a desktop entry and icons. It packs what the one build made.

set(QH_PACKAGE_DIR opt/qhclient)

install(TARGETS qhclient RUNTIME DESTINATION ${QH_PACKAGE_DIR})
install(TARGETS CallDesk LIBRARY DESTINATION ${QH_PACKAGE_DIR}/DianHua)
file(GLOB simulator_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/phone-simulator/*.txt)
install(FILES ${simulator_scripts} DESTINATION ${QH_PACKAGE_DIR}/DianHua/simulator)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/packaged DESTINATION ${QH_PACKAGE_DIR})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The launcher: a link, so that the program still finds its folder through /proc/self/exe.
file(CREATE_LINK /${QH_PACKAGE_DIR}/qhclient ${CMAKE_BINARY_DIR}/package/qhclient SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package/qhclient DESTINATION usr/bin)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/qhclient.desktop DESTINATION usr/share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/app_icon.png DESTINATION usr/share/icons/hicolor/256x256/apps
        RENAME qhclient.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qhclient.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

# Debian wants the copyright, a compressed changelog and a manual page; -n keeps the archive the same from build to build.
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION usr/share/doc/qhclient)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/qhclient.1
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/qhclient.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/qhclient.1.gz DESTINATION usr/share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION usr/share/lintian/overrides RENAME qhclient)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qhclient)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_VENDOR "青禾软件")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mother-and-baby shop management client")
# One string: CMake would join several with semicolons.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The client of a mother-and-baby retail shop: members and their stored value,
the till, stock, partners, the company journal, analysis charts, printed
forms and a phone module, on an embedded database or a PostgreSQL server.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "青禾软件 <support@qinghe-soft.cn>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The libraries the program and the phone module link, found by dpkg-shlibdeps;
# beside them what Qt and the program load at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-noto-cjk, fonts-wqy-microhei, qt6-translations-l10n")
include(CPack)
