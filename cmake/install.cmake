# Installation and the Debian package.
#
# `make install` runs CMake's install step under the prefix (/usr/local unless PREFIX says
# otherwise), below DESTDIR when that is set: the programs in bin/, their manual pages in
# share/man/man1/, the README and the licence in share/doc/quorlix/.
# `make package` runs CPack's DEB generator on the same rules with the prefix /usr; the package
# keeps the manual pages gzipped and adds Debian's copyright file and changelog.
#
# The rules are read once the whole project has been read, so that a program defined after this
# file is included (quorlix-render, when it is built) is installed and packaged as well.
# (A deferred call's arguments are expanded when it runs, hence the variable of its own.)
set(quorlix_install_rules ${CMAKE_CURRENT_LIST_DIR}/install_rules.cmake)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL include ${quorlix_install_rules})
