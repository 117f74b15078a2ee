#!/usr/bin/env bash
# `make install` runs CMake's install step: with DESTDIR set, exactly the programs, their manual
# pages, the README and the licence land under DESTDIR/PREFIX, and the installed programs work.
# Usage: check_install.sh BUILD_DIR PROGRAM...
set -eu
build=$1
shift
programs=("$@")
source "$(dirname "$0")/run_installed.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr/local >/dev/null

expected=(./usr/local/share/doc/quorlix/LICENSE ./usr/local/share/doc/quorlix/README.md)
for picture in listing.png usage.png render-page.png; do
  expected+=("./usr/local/share/doc/quorlix/docs/$picture")
done
for program in "${programs[@]}"; do
  expected+=("./usr/local/bin/$program" "./usr/local/share/man/man1/$program.1")
done
installed=$(cd "$stage" && find . -type f -o -type l | sort)
[ "$installed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
  fail "installed files are: $(echo $installed), not: ${expected[*]}"

for program in "${programs[@]}"; do
  cmp -s "$stage/usr/local/share/man/man1/$program.1" "$source_dir/man/$program.1" ||
    fail "the installed manual page of $program differs from man/$program.1"
done
for document in LICENSE README.md; do
  cmp -s "$stage/usr/local/share/doc/quorlix/$document" "$source_dir/$document" ||
    fail "the installed $document differs from the repository's"
done
check_installed_programs "$stage/usr/local/bin" "$scratch" "${programs[@]}"
echo "install: ${programs[*]}, manual pages, README and licence in place, programs run"
