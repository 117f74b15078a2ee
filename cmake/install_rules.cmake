# The install rules and the CPack settings (see install.cmake, which reads this file last).

include(GNUInstallDirs)

# The programs that are built, each with its manual page man/NAME.1.
set(installed_programs quorlix)
if(TARGET quorlix-render)
  list(APPEND installed_programs quorlix-render)
endif()

install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Debian keeps manual pages and changelogs gzipped (-n: no name or time stamp, so the package is
# the same from build to build): the package takes compressed copies, `make install` the plain
# pages.
function(quorlix_gzipped_copy source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
  get_filename_component(name ${output} NAME)
  add_custom_target(gzipped_${name} ALL DEPENDS ${output})
endfunction()

# A program without its page yet is still installed; the install and package tests then fail.
foreach(program ${installed_programs})
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  if(NOT EXISTS ${page})
    continue()
  endif()
  list(APPEND manual_pages ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
  quorlix_gzipped_copy(${page} ${CMAKE_BINARY_DIR}/${program}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT packaged_manual EXCLUDE_FROM_ALL)
endforeach()

# The README and the licence go with every installation; the package adds the licence in
# Debian's machine-readable copyright format and the Debian changelog.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
# The pictures the README shows, where its links look for them.
set(readme_pictures listing.png usage.png render-page.png)
list(TRANSFORM readme_pictures PREPEND ${PROJECT_SOURCE_DIR}/docs/)
install(FILES ${readme_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT documentation)
quorlix_gzipped_copy(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_documentation EXCLUDE_FROM_ALL)
# What lintian is not to report, each with its reason in packaging/lintian-overrides.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quorlix
        COMPONENT debian_documentation EXCLUDE_FROM_ALL)

set(QUORLIX_MAINTAINER "The Quorlix developers <quorlix@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlix)
set(CPACK_PACKAGE_VENDOR "The Quorlix developers")
set(CPACK_PACKAGE_CONTACT "${QUORLIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "list Pascal source files with their reserved words emphasised")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision: the version is 1.0.0-1, as the first entry of packaging/changelog says.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORLIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps on the programs; the fonts quorlix-render
# opens by path are no library, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET quorlix-render)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
endif()
# CPack puts the summary first and indents the lines, as a control file's description needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorlix copies Turbo Pascal and Free Pascal source files, byte for byte, to
the terminal, to an Epson-compatible printer or to an IBM 3812 Pageprinter,
and emphasises the reserved words: bold on the terminal, double-strike on the
Epson, a bold font on the 3812. It changes nothing else in the text.")
# One package of the programs, the compressed manual pages and the documentation.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program packaged_manual documentation debian_documentation)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)

# The manual pages render without a warning, and both install routes give working programs.
foreach(page ${manual_pages})
  get_filename_component(name ${page} NAME_WE)
  add_test(NAME manual_page_${name}_renders_without_warnings
           COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_manual.sh ${page} ${PROJECT_VERSION})
endforeach()
add_test(NAME install_puts_programs_manuals_and_documents_in_place
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_install.sh ${CMAKE_BINARY_DIR}
                 ${installed_programs})
add_test(NAME debian_package_unpacks_runs_and_passes_lintian
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_package.sh ${CMAKE_BINARY_DIR}
                 ${installed_programs})
set_tests_properties(install_puts_programs_manuals_and_documents_in_place
                     debian_package_unpacks_runs_and_passes_lintian
                     PROPERTIES RESOURCE_LOCK install_step)

# Set-up installs by need: each make goal's packages, and clear failures without apt or root.
add_test(NAME setup_lists_each_targets_packages
         COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check_setup.sh)
