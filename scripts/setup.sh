#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, when it is missing.
set -eu
packages=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          tmux valgrind groff-base fpc-source dpkg-dev file
          libcairo2-dev libfreetype-dev libutf8proc-dev pkg-config fonts-dejavu-core
          poppler-utils python3-pdfminer)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing packages (${missing[*]}); run as root or install them with apt-get" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
