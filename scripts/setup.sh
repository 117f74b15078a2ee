#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, when they are missing.
#
#   scripts/setup.sh [--dry-run] [TARGET...]
#
# TARGET is build (the default; also what `make run` needs), test, package, bench, peers (the
# tools `make bench-peers` times beside quorlix), fuzz or all (all but peers); every target
# includes build. --dry-run prints the packages the targets need, one a line, and
# installs nothing. Without apt-get, or without root and sudo, it names the missing packages and
# exits with status 1.
set -eu

usage() {
  echo "usage: scripts/setup.sh [--dry-run] [build|test|package|bench|peers|fuzz|all]..." >&2
  exit 2
}

# The major version of the clang that is installed, or else of the one apt would install.
clang_major() {
  local compiler version
  for compiler in clang++ clang; do
    if command -v "$compiler" >/dev/null 2>&1; then
      version=$("$compiler" --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p')
      [ -n "$version" ] && { echo "${version%%$'\n'*}"; return; }
    fi
  done
  command -v apt-cache >/dev/null 2>&1 || return 0
  # A candidate such as 1:14.0-55.7~deb12u1 (Debian 12) or 1:19.0-63 (Debian 13).
  apt-cache policy clang 2>/dev/null | sed -n 's/^ *Candidate: \([0-9]*:\)\{0,1\}\([0-9][0-9]*\).*/\2/p'
}

# Whether apt can install the package (a name it knows, with a version to install).
available() {
  apt-cache policy "$1" 2>/dev/null | grep -q '^  Candidate: [^(]'
}

# The sanitizer and libFuzzer run-time of that clang: Debian 12 and 13 name it after clang's
# major version (libclang-rt-14-dev, libclang-rt-19-dev); libclang-rt-dev follows the default clang.
clang_runtime() {
  local major
  major=$(clang_major)
  if [ -n "$major" ] && { ! command -v apt-cache >/dev/null 2>&1 || available "libclang-rt-$major-dev"; }; then
    echo "libclang-rt-$major-dev"
  else
    echo libclang-rt-dev
  fi
}

# Building and running both programs: quorlix-render draws with cairo and FreeType in the DejaVu
# fonts.
build_packages=(g++ cmake make pkgconf libutf8proc-dev libcairo2-dev libfreetype-dev
                fonts-dejavu-core)
# The Debian package: CPack's dependency list comes from dpkg-shlibdeps, which needs file.
package_packages=(dpkg-dev file)
# The tests: GoogleTest, the terminal under tmux, the manual pages under groff, the Free Pascal
# corpus, the PDFs read back, lintian on the package, valgrind, and clang for the sanitizer run.
test_packages=(libgtest-dev libgmock-dev tmux groff-base fpc-source poppler-utils python3-pdfminer
               lintian valgrind clang "${package_packages[@]}")
# The micro-benchmarks, /usr/bin/time for peak memory, the corpus they list, pdfinfo for the
# rendered pages.
bench_packages=(libbenchmark-dev time fpc-source poppler-utils)
# The tools a user would pick instead of quorlix, timed beside it by bench/peers.sh.
peers_packages=(enscript a2ps source-highlight highlight bat python3-pygments time)
# libFuzzer with the sanitizers; the seeds come from the corpus.
fuzz_packages=(clang fpc-source)

dry_run=false
targets=()
for argument in "$@"; do
  case $argument in
    --dry-run) dry_run=true ;;
    build | run | test | package | bench | peers | fuzz | all) targets+=("$argument") ;;
    *) echo "setup: unknown target '$argument'" >&2; usage ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(build)

packages=("${build_packages[@]}")
for target in "${targets[@]}"; do
  case $target in
    test) packages+=("${test_packages[@]}" "$(clang_runtime)") ;;
    package) packages+=("${package_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    peers) packages+=("${peers_packages[@]}") ;;
    fuzz) packages+=("${fuzz_packages[@]}" "$(clang_runtime)") ;;
    all) packages+=("${test_packages[@]}" "${bench_packages[@]}" "${fuzz_packages[@]}" "$(clang_runtime)") ;;
  esac
done
# Each package once, in the order first named.
declare -A seen=()
unique=()
for p in "${packages[@]}"; do
  [ -n "${seen[$p]:-}" ] || { seen[$p]=1; unique+=("$p"); }
done

if $dry_run; then
  printf '%s\n' "${unique[@]}"
  exit 0
fi

missing=()
for p in "${unique[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: there is no apt-get here; install them (these are Debian's names) and try again" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run as root, or install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet, and old lists may name versions that are gone.
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
