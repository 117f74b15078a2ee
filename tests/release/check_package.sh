#!/usr/bin/env bash
# `make package` builds a Debian package with CPack.  Build it into a scratch directory, check
# its control fields and contents, unpack it, run the packaged programs and, where lintian is
# installed, have it report neither an error nor a warning.
# Usage: check_package.sh BUILD_DIR PROGRAM...
set -eu
build=$1
shift
programs=("$@")
source "$(dirname "$0")/run_installed.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/quorlix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single quorlix_*.deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorlix ] || fail "Package is '$(field Package)'"
grep -qE '^.+ <[^ >]+@[^ >]+>$' <<<"$(field Maintainer)" || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no long text: $(field Description)"

doc=./usr/share/doc/quorlix
expected=("$doc/LICENSE" "$doc/README.md" "$doc/changelog.Debian.gz" "$doc/copyright"
          "$doc/docs/listing.png" "$doc/docs/usage.png" "$doc/docs/render-page.png"
          ./usr/share/lintian/overrides/quorlix)
for program in "${programs[@]}"; do
  expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$contents" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
  fail "package holds: $(echo $contents), not: ${expected[*]}"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for program in "${programs[@]}"; do
  zcat "$root/usr/share/man/man1/$program.1.gz" | cmp -s - "$source_dir/man/$program.1" ||
    fail "the packaged manual page of $program differs from man/$program.1"
done
cmp -s "$root/$doc/LICENSE" "$source_dir/LICENSE" || fail "the packaged LICENSE differs"
head -1 "$root/$doc/copyright" | grep -qx \
  'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format: $(head -1 "$root/$doc/copyright")"

# Each lintian override follows a comment that gives its reason.
awk '/^#/ {reason = 1; next} /^[^ ]/ && !reason {print; bad = 1} {reason = 0} END {exit bad}' \
  "$root/usr/share/lintian/overrides/quorlix" >"$scratch/unreasoned" ||
  fail "lintian overrides without a reason: $(cat "$scratch/unreasoned")"

# The changelog's latest entry is the package's version.
entry=$(zcat "$root/$doc/changelog.Debian.gz" | head -1)
[ "$entry" = "quorlix ($(field Version)) unstable; urgency=medium" ] ||
  fail "the changelog starts with '$entry', the package's version is $(field Version)"

# Every shared library a program needs comes from a package named in Depends.
depends=$(field Depends)
# The package names in Depends, one a line, without versions and alternatives' bars.
depended=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')
grep -qxF libc6 <<<"$depended" || fail "Depends lacks libc6: '$depends'"
for program in "${programs[@]}"; do
  for library in $(objdump -p "$root/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldconfig -p | awk -v name="$library" '$1 == name {print $NF; exit}')
    [ -n "$path" ] || fail "$program needs $library, which is not installed"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null ||
            dpkg -S "/usr$path" 2>/dev/null) || fail "no package holds $path"
    owner=${owner%%:*}
    grep -qxF "$owner" <<<"$depended" ||
      fail "$program needs $library from $owner, which Depends ('$depends') does not name"
  done
done
if [[ " ${programs[*]} " == *" quorlix-render "* ]]; then
  grep -qxF fonts-dejavu-core <<<"$depended" || fail "Depends lacks fonts-dejavu-core: '$depends'"
fi

check_installed_programs "$root/usr/bin" "$scratch" "${programs[@]}"

if command -v lintian >/dev/null 2>&1; then
  status=0
  report=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
  report=$(grep -v 'running with root privileges is not recommended' <<<"$report" || true)
  [ $status -eq 0 ] && [ -z "$report" ] || fail "lintian (status $status) reports: $report"
  verdict="lintian clean"
else
  verdict="lintian not installed, not run"
fi
echo "package: $(basename "$deb") unpacks, fields and contents right, programs run, $verdict"
