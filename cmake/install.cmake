# Installation and the Debian package.
#
# `make install` runs CMake's install step: bin/quorlix and share/man/man1/quorlix.1 under the
# prefix (/usr/local unless PREFIX says otherwise), below DESTDIR when that is set.
# `make package` runs CPack's DEB generator on the same install rules with the prefix /usr.

include(GNUInstallDirs)

set(manual_page ${PROJECT_SOURCE_DIR}/man/quorlix.1)
install(TARGETS quorlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

# Debian keeps manual pages gzipped: the package takes a compressed copy instead of the plain one.
set(packaged_manual_page ${CMAKE_BINARY_DIR}/quorlix.1.gz)
add_custom_command(OUTPUT ${packaged_manual_page}
                   COMMAND gzip -9nc ${manual_page} > ${packaged_manual_page}
                   DEPENDS ${manual_page} VERBATIM)
add_custom_target(packaged_manual_page ALL DEPENDS ${packaged_manual_page})
install(FILES ${packaged_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT packaged_manual EXCLUDE_FROM_ALL)

# The second program, quorlix-render, and its manual page, in the same components.
set(render_manual_page ${PROJECT_SOURCE_DIR}/man/quorlix-render.1)
install(TARGETS quorlix-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${render_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
set(packaged_render_manual_page ${CMAKE_BINARY_DIR}/quorlix-render.1.gz)
add_custom_command(OUTPUT ${packaged_render_manual_page}
                   COMMAND gzip -9nc ${render_manual_page} > ${packaged_render_manual_page}
                   DEPENDS ${render_manual_page} VERBATIM)
add_custom_target(packaged_render_manual_page ALL DEPENDS ${packaged_render_manual_page})
install(FILES ${packaged_render_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT packaged_manual EXCLUDE_FROM_ALL)
# quorlix-render loads its fonts from their files; the libraries come from shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

set(QUORLIX_MAINTAINER "Quorlix developers <quorlix@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlix)
set(CPACK_PACKAGE_VENDOR "Quorlix developers")
set(CPACK_PACKAGE_CONTACT "${QUORLIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "list Pascal source files with their reserved words emphasised")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORLIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary first and indents the lines, as a control file's description needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorlix copies Turbo Pascal and Free Pascal source files, byte for byte, to
the terminal, to an Epson-compatible printer or to an IBM 3812 Pageprinter,
and emphasises the reserved words: bold on the terminal, double-strike on the
Epson, a bold font on the 3812. It changes nothing else in the text.")
# One package of the program and the compressed manual page.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program packaged_manual)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)

# The manual page renders without a warning, and both install routes give a working program.
add_test(NAME manual_page_renders_without_warnings
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_manual.sh
                 ${PROJECT_SOURCE_DIR}/man/quorlix.1 ${PROJECT_VERSION})
add_test(NAME render_manual_page_renders_without_warnings
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_manual.sh
                 ${PROJECT_SOURCE_DIR}/man/quorlix-render.1 ${PROJECT_VERSION})
add_test(NAME install_puts_program_and_manual_in_place
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_install.sh ${CMAKE_BINARY_DIR})
add_test(NAME debian_package_unpacks_and_runs
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_puts_program_and_manual_in_place debian_package_unpacks_and_runs
                     PROPERTIES RESOURCE_LOCK install_step)
