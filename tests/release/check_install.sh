#!/usr/bin/env bash
# `make install` runs CMake's install step: with DESTDIR set, exactly the program and its
# manual page land under DESTDIR/PREFIX, and the installed program works.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
source "$(dirname "$0")/run_installed.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr/local >/dev/null

installed=$(cd "$stage" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./usr/local/bin/quorlix ./usr/local/bin/quorlix-render ./usr/local/share/man/man1/quorlix-render.1 ./usr/local/share/man/man1/quorlix.1 " ] ||
  fail "installed files are: $installed"
cmp -s "$stage/usr/local/share/man/man1/quorlix.1" "$(dirname "$0")/../../man/quorlix.1" ||
  fail "the installed manual page differs from man/quorlix.1"
check_installed_program "$stage/usr/local/bin/quorlix" "$scratch"
echo "install: program and manual page in place, program runs"
