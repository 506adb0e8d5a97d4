# Installation and the Debian package.
#   cmake --install build --prefix /usr/local     (or DESTDIR=… for staging)
#   scripts/package.sh                            zelkor_<version>_<arch>.deb
#
# Layout under the prefix: bin/ the programs; lib/<multiarch>/zelkor/ their
# private shared libraries (found through the programs' RUNPATH, so nothing is
# added to the system's library path, and no ldconfig runs for them); share/zelkor/ what the program loads at run time
# (Translations, Icons, Sounds: the folder beside bin/, ../share/zelkor, is
# one of the places it looks, so the installed program finds them from any
# working folder); the desktop entry, icons, man pages and the udev rule of
# the USB adapters.
include(GNUInstallDirs)

# Under the multiarch folder where there is one, as Debian keeps private
# libraries: CPack calls ldconfig for anything in lib/ or one level below.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ZELKOR_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/zelkor)
else()
  set(ZELKOR_INSTALL_LIBDIR lib/zelkor)
endif()
set(ZELKOR_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zelkor)

set(zelkor_programs zelkor)
if(TARGET zelkor-cli)
  list(APPEND zelkor_programs zelkor-cli)
endif()
set_target_properties(${zelkor_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../${ZELKOR_INSTALL_LIBDIR}")
set_target_properties(zelkor_core zelkor_archive zelkor_sim zelkor_forms PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${zelkor_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zelkor_core zelkor_archive zelkor_sim zelkor_forms LIBRARY DESTINATION ${ZELKOR_INSTALL_LIBDIR})

# Everything the program loads from its folders, as the build lays it out in
# bin/. Icons and Sounds arrive with the windows that use them.
install(FILES ${ZELKOR_QM_FILES} DESTINATION ${ZELKOR_INSTALL_DATADIR}/Translations)
foreach(folder Icons Sounds)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/${folder} DESTINATION ${ZELKOR_INSTALL_DATADIR} OPTIONAL)
endforeach()

# Desktop entry, the LXL file type it opens, the AppStream description and
# the application icon: the drawing, and a 48-pixel rendering of it for the
# themes that want one.
set(ZELKOR_APPSTREAM_ID org.zelkor.Zelkor CACHE STRING "AppStream component id")
set(ZELKOR_HOMEPAGE https://zelkor.org CACHE STRING "Home page; the AppStream screenshots lie under its docs/")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zelkor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zelkor-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME zelkor.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelkor.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${ZELKOR_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ZELKOR_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zelkor.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_package(Qt5 5.15 QUIET COMPONENTS Svg)
if(Qt5Svg_FOUND)
  add_executable(zelkor_iconpng ${CMAKE_CURRENT_LIST_DIR}/iconpng.cpp)
  target_link_libraries(zelkor_iconpng PRIVATE Qt5::Svg Qt5::Gui)
  zelkor_warnings(zelkor_iconpng)
  set(zelkor_icon48 ${CMAKE_BINARY_DIR}/packaging/zelkor-48.png)
  add_custom_command(OUTPUT ${zelkor_icon48}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND zelkor_iconpng ${CMAKE_CURRENT_LIST_DIR}/zelkor.svg 48 ${zelkor_icon48}
    DEPENDS zelkor_iconpng ${CMAKE_CURRENT_LIST_DIR}/zelkor.svg
    COMMENT "Rendering the 48-pixel application icon")
  add_custom_target(zelkor_icons ALL DEPENDS ${zelkor_icon48})
  install(FILES ${zelkor_icon48} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
    RENAME zelkor.png)
else()
  message(WARNING "Qt5 Svg not found (libqt5svg5-dev): the 48-pixel icon is not installed")
endif()

# Manual pages, compressed as Debian keeps them: the window program's is
# written by hand (it takes no options), the command-line tool's is made from
# its own help texts.
set(zelkor_man_dir ${CMAKE_BINARY_DIR}/packaging)
set(zelkor_man_pages ${zelkor_man_dir}/zelkor.1.gz)
add_custom_command(OUTPUT ${zelkor_man_dir}/zelkor.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zelkor_man_dir}
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_CURRENT_LIST_DIR}/zelkor.1 ${zelkor_man_dir}/zelkor.1.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zelkor.1
  VERBATIM)
if(TARGET zelkor-cli)
  add_custom_command(OUTPUT ${zelkor_man_dir}/zelkor-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zelkor_man_dir}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cli-manpage.sh $<TARGET_FILE:zelkor-cli> ${PROJECT_VERSION}
      ${zelkor_man_dir}/zelkor-cli.1
    COMMAND gzip -9nf ${zelkor_man_dir}/zelkor-cli.1
    DEPENDS zelkor-cli ${CMAKE_CURRENT_LIST_DIR}/cli-manpage.sh
    COMMENT "Writing the zelkor-cli manual page from its help"
    VERBATIM)
  list(APPEND zelkor_man_pages ${zelkor_man_dir}/zelkor-cli.1.gz)
endif()
add_custom_target(zelkor_man ALL DEPENDS ${zelkor_man_pages})
install(FILES ${zelkor_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Lets the USB adapters be opened without root, once that back end exists.
# udev reads lib/udev/rules.d under /usr (merged /usr on Debian 12).
if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/60-zelkor-ds9490.rules)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/60-zelkor-ds9490.rules DESTINATION lib/udev/rules.d)
endif()

# The Debian package. Dependencies come from the binaries (dpkg-shlibdeps),
# with the private libraries looked up in the package's own tree. Its
# copyright and changelog are in the package's doc folder, as Debian wants.
set(ZELKOR_MAINTAINER "Zelkor developers <maintainers@users.noreply.c-seed-ebec4a6a.example>"
  CACHE STRING "The package's maintainer, name <address>")
set(zelkor_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zelkor)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(zelkor_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${zelkor_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelkor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZELKOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "1-Wire iButton temperature and humidity data logger tool")
# Lines of at most 80 characters: dpkg shows the description as it stands.
set(CPACK_PACKAGE_DESCRIPTION "Reads, programs and reports DS1921, DS1922, DS1923 and DS1925 data loggers
through a 1-Wire adapter; saves LXL files, PDF reports and CSV tables.
Includes zelkor-cli for batch work.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_ZELKOR_LIBDIR ${ZELKOR_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries, so shlibdeps misses them: the archive's Qt SQL drivers (plug-ins
# no binary links) and Qt's own dialogs and buttons in Russian.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5sql5-psql, qttranslations5-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
