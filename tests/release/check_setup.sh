#!/usr/bin/env bash
# scripts/setup.sh installs by need: each target's packages, listed with --dry-run, hold what the
# target needs and none of the heavy packages of the others; every name is one this machine's apt
# knows; without apt-get or without root and sudo it names what is missing and fails; and each
# make goal asks for its own target.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
setup=$source_dir/scripts/setup.sh

fail() {
  echo "FAILED: $*"
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

listed() { "$setup" --dry-run "$@"; }
declare -A lists=()
for target in build test package bench fuzz all; do lists[$target]=$(listed "$target"); done
holds() {  # holds TARGET PACKAGE...
  local target=$1 list p
  shift
  list=${lists[$target]}
  for p in "$@"; do grep -qx -- "$p" <<<"$list" || fail "setup $target does not list $p: $(echo $list)"; done
}
lacks() {  # lacks TARGET PACKAGE...
  local target=$1 list p
  shift
  list=${lists[$target]}
  for p in "$@"; do ! grep -qx -- "$p" <<<"$list" || fail "setup $target lists $p: $(echo $list)"; done
}

build_needs=(g++ cmake make pkgconf libutf8proc-dev libcairo2-dev libfreetype-dev fonts-dejavu-core)
holds build "${build_needs[@]}"
[ "$(listed)" = "$(listed build)" ] || fail "setup without a target is not setup build"
[ "$(listed run)" = "$(listed build)" ] || fail "setup run is not setup build"
lacks build clang valgrind libbenchmark-dev fpc-source lintian libgtest-dev tmux
holds test "${build_needs[@]}" libgtest-dev libgmock-dev tmux groff-base fpc-source poppler-utils \
  python3-pdfminer dpkg-dev file valgrind clang
lacks test libbenchmark-dev
holds package "${build_needs[@]}" dpkg-dev file
lacks package clang valgrind libgtest-dev
holds bench "${build_needs[@]}" libbenchmark-dev fpc-source
lacks bench clang valgrind libgtest-dev
holds fuzz "${build_needs[@]}" clang fpc-source
lacks fuzz valgrind libgtest-dev libbenchmark-dev

# Each package once; `all` is the union of the targets.
for target in build test package bench fuzz all; do
  [ -z "$(sort <<<"${lists[$target]}" | uniq -d)" ] || fail "setup $target lists a package twice"
done
[ "$(sort <<<"${lists[all]}")" = "$(listed test bench fuzz | sort)" ] || fail "setup all is not every target"

# The clang run-time is the one of the clang that is installed (or that apt would install).
for target in test fuzz; do
  runtime=$(grep '^libclang-rt-' <<<"${lists[$target]}") || fail "setup $target lists no clang run-time"
  [ "$(wc -l <<<"$runtime")" -eq 1 ] || fail "setup $target lists several run-times: $runtime"
  if command -v clang++ >/dev/null 2>&1; then
    major=$(clang++ --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -1)
    [ "$runtime" = "libclang-rt-$major-dev" ] || fail "clang++ $major is installed, setup lists $runtime"
  fi
done

# Every name is a package of this machine's release (when apt has its lists).
if command -v apt-cache >/dev/null 2>&1 && [ -n "$(apt-cache policy make 2>/dev/null)" ]; then
  # apt-cache policy prints a block "NAME:" with its "Candidate:" for each package it knows.
  known=$(apt-cache policy ${lists[all]} 2>/dev/null |
          awk '/^[^ ].*:$/ {name = substr($0, 1, length($0) - 1); sub(/:.*/, "", name)}
               /^  Candidate:/ && $2 != "(none)" {print name}')
  for p in ${lists[all]}; do
    grep -qx -- "$p" <<<"$known" || fail "apt can install no package $p"
  done
else
  echo "apt-cache has no package lists here: the names are not checked against the release"
fi

# A machine without clang yet: the run-time is the one of the clang apt would install.
if [ -n "${known:-}" ]; then
  bare=$scratch/bare
  mkdir -p "$bare"
  for tool in bash grep sed apt-cache; do ln -s "$(command -v "$tool")" "$bare/$tool"; done
  runtime=$(PATH=$bare bash "$setup" --dry-run fuzz | grep '^libclang-rt-')
  apt-cache policy "$runtime" | grep -q '^  Candidate: [^(]' ||
    fail "without clang setup lists $runtime, which apt cannot install"
  candidate=$(apt-cache policy clang | sed -n 's/^ *Candidate: \([0-9]*:\)\{0,1\}\([0-9]*\).*/\2/p')
  [ "$runtime" = "libclang-rt-$candidate-dev" ] || [ "$runtime" = libclang-rt-dev ] ||
    fail "apt would install clang $candidate, setup lists $runtime"
fi

status=0
output=$("$setup" --dry-run nonsense 2>&1) || status=$?
[ $status -eq 2 ] && grep -q "unknown target 'nonsense'" <<<"$output" ||
  fail "an unknown target gives status $status and: $output"

# A machine where nothing is installed: a dpkg-query that knows no package, and an apt-get that
# only notes it was called. Only the tools the script needs are on the PATH.
fake=$scratch/bin
mkdir -p "$fake"
for tool in bash grep sed; do ln -s "$(command -v "$tool")" "$fake/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho "$@" >>%s/apt-get.calls\n' "$scratch" >"$fake/apt-get-stub"
printf '#!/bin/sh\necho 1000\n' >"$fake/id-user"
chmod +x "$fake"/*

status=0
output=$(PATH=$fake bash "$setup" build 2>&1) || status=$?
[ $status -eq 1 ] || fail "without apt-get setup exits with $status: $output"
grep -q 'no apt-get' <<<"$output" && grep -q 'g++ cmake make' <<<"$output" ||
  fail "without apt-get setup says: $output"

mv "$fake/apt-get-stub" "$fake/apt-get"
mv "$fake/id-user" "$fake/id"
status=0
output=$(PATH=$fake bash "$setup" build 2>&1) || status=$?
[ $status -eq 1 ] || fail "without root or sudo setup exits with $status: $output"
grep -q 'run as root' <<<"$output" && grep -q 'libcairo2-dev' <<<"$output" ||
  fail "without root or sudo setup says: $output"
[ ! -e "$scratch/apt-get.calls" ] || fail "setup called apt-get without root: $(cat "$scratch/apt-get.calls")"

# Each make goal asks for its own target (make -n prints the commands without running them).
for case in "all:build" "run:build" "install:build" "test:build test" "package:build package" \
            "bench:build bench" "bench-peers:build bench" "fuzz:build fuzz" "sanitize:build test"; do
  goal=${case%%:*} want=${case#*:}
  line=$(make -n -C "$source_dir" --no-print-directory BUILD="$scratch/build" "$goal" 2>/dev/null |
         grep -m1 'scripts/setup.sh' || true)
  [ "$line" = "scripts/setup.sh $want" ] || fail "make $goal runs '$line', not 'scripts/setup.sh $want'"
done
echo "setup: each target lists its packages, the names are the release's, failures are clear"
