# Desktop integration and the Debian package: `cpack -G DEB` in the build folder.
# Installs, besides the three programs: the menu entry and its icon (SVG and PNG sizes in the hicolor
# theme), the Intel HEX file type, the AppStream metainfo, the man pages, the modules-load file for
# the parallel-port drivers, and in the doc folder the copyright, the changelog, the README and its
# example.
# Linux only: a Windows build would be packaged its own way (docs/windows.md).
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(GNUInstallDirs)

set(VARNOK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VARNOK_PACKAGE_NAME varnoklvp)
# Where the project is published: the metainfo's home page, and its screenshots under docs/.
set(VARNOK_HOMEPAGE "https://varnoklvp.invalid" CACHE STRING "The project's public address")

install(FILES ${VARNOK_PACKAGING_DIR}/varnoklvp.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VARNOK_PACKAGING_DIR}/varnoklvp.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian's shared-mime-info and desktop-file-utils rebuild their caches from these by triggers.
install(FILES ${VARNOK_PACKAGING_DIR}/varnoklvp-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${VARNOK_PACKAGE_NAME}.xml)
# systemd reads /usr/lib/modules-load.d, whatever the library folder of the architecture.
install(FILES ${VARNOK_PACKAGING_DIR}/modules-load.conf
        DESTINATION lib/modules-load.d RENAME ${VARNOK_PACKAGE_NAME}.conf)

# The PNG sizes, drawn from the SVG at build time by our own small Qt renderer.
qt_add_executable(varnok-icon ${VARNOK_PACKAGING_DIR}/varnok-icon.cpp)
target_link_libraries(varnok-icon PRIVATE Qt6::Svg Qt6::Gui)
varnok_warnings(varnok-icon)
set(icon_pngs)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${VARNOK_PACKAGE_NAME}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND varnok-icon ${VARNOK_PACKAGING_DIR}/varnoklvp.svg ${size} ${png}
    DEPENDS varnok-icon ${VARNOK_PACKAGING_DIR}/varnoklvp.svg
    VERBATIM)
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icon_pngs ${png})
endforeach()

# Man pages: the version and date filled in, then gzipped as Debian wants them.
string(TIMESTAMP VARNOK_MAN_DATE "%Y-%m-%d" UTC)
set(man_pages)
foreach(page VarnokLVP.1 varnok-sim.1 varnok-prog.1)
  configure_file(${VARNOK_PACKAGING_DIR}/${page}.in ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/man/${page} > ${gz}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    VERBATIM)
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND man_pages ${gz})
endforeach()

# The package's doc folder: its changelog, gzipped as Debian wants it, and the README.
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND gzip -9 -n -c ${VARNOK_PACKAGING_DIR}/changelog > ${changelog_gz}
  DEPENDS ${VARNOK_PACKAGING_DIR}/changelog
  VERBATIM)
install(FILES ${changelog_gz} ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VARNOK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/examples/clignotant.asm ${PROJECT_SOURCE_DIR}/examples/clignotant.hex
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VARNOK_PACKAGE_NAME}/examples)

add_custom_target(varnok_desktop_files ALL DEPENDS ${icon_pngs} ${man_pages} ${changelog_gz})

# What software centres show, named after its component id.
configure_file(${VARNOK_PACKAGING_DIR}/varnoklvp.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/invalid.varnoklvp.VarnokLVP.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/invalid.varnoklvp.VarnokLVP.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian copyright file, from LICENSE: its copyright line, and its terms as a License
# paragraph (each line indented by one space, blank lines as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_match "${license}")
set(VARNOK_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${license}" "Permission" terms_start)
string(SUBSTRING "${license}" ${terms_start} -1 license_terms)
string(STRIP "${license_terms}" license_terms)
string(REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REPLACE "\n" "\n " VARNOK_LICENSE_TEXT " ${license_terms}")
configure_file(${VARNOK_PACKAGING_DIR}/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VARNOK_PACKAGE_NAME})

set(CPACK_PACKAGE_NAME ${VARNOK_PACKAGE_NAME})
set(CPACK_PACKAGE_CONTACT "VarnokLVP developers <dev@varnoklvp.invalid>")
# Debian's limits: a summary under 80 characters, description lines under 80 once indented.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "PIC16F87x and 87xA in-circuit programmer (LVP) for the parallel port")
set(CPACK_PACKAGE_DESCRIPTION
    "VarnokLVP programs PIC16F873/874/876/877 and PIC16F873A/874A/876A/877A\n\
microcontrollers in circuit, in low-voltage programming mode, by clocking\n\
their serial programming lines through the PC's parallel port: LPT1, LPT2\n\
or the port of a PCI or PCIe card (Linux ppdev). It opens Intel HEX files\n\
and shows the program image as a grid of words. The interface is in French.\n\
varnok-prog runs the same programming from a terminal or a Makefile;\n\
varnok-sim runs it against a simulated chip and prints what the chip would\n\
hold.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Dependencies come from the programs' shared libraries (dpkg-shlibdeps), and Qt's French texts for
# the standard dialogs; the fonts stand in for the ones the windows ask for first.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VARNOK_PACKAGING_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
