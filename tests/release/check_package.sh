#!/usr/bin/env bash
# `make package` builds a Debian package with CPack.  Build it into a scratch directory, check
# its control fields and contents, unpack it and run the packaged program.
# Usage: check_package.sh BUILD_DIR
set -eu
build=$1
source "$(dirname "$0")/run_installed.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/quorlix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single quorlix_*.deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorlix ] || fail "Package is '$(field Package)'"
[ -n "$(field Version)" ] || fail "no Version"
grep -qE '^.+ <[^ >]+@[^ >]+>$' <<<"$(field Maintainer)" || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no long text: $(field Description)"
grep -qw libc6 <<<"$(field Depends)" || fail "Depends lacks libc6: '$(field Depends)'"
for dep in fonts-dejavu-core libcairo2; do
  grep -qw "$dep" <<<"$(field Depends)" || fail "Depends lacks $dep: '$(field Depends)'"
done

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort | tr '\n' ' ')
[ "$contents" = "./usr/bin/quorlix ./usr/bin/quorlix-render ./usr/share/man/man1/quorlix-render.1.gz ./usr/share/man/man1/quorlix.1.gz " ] ||
  fail "package holds: $contents"

dpkg-deb -x "$deb" "$scratch/root"
zcat "$scratch/root/usr/share/man/man1/quorlix.1.gz" | cmp -s - "$(dirname "$0")/../../man/quorlix.1" ||
  fail "the packaged manual page differs from man/quorlix.1"
check_installed_program "$scratch/root/usr/bin/quorlix" "$scratch"
echo "package: $(basename "$deb") unpacks, control fields and contents right, program runs"
