#!/usr/bin/env bash
# How the listing grows with the number of files: `quorlix '*.pas' NUL /o=epson` in a directory
# of 40,000 small sources against one of 4,000, both built once under WORKDIR. A search that
# reads its directory once grows about as the number of files does (a sort's n log n at most);
# one that rescanned the directory per batch of names would grow as its square.
#
#   bench/directory_scaling.sh [QUORLIX [WORKDIR]]     (PAIRS=n sets the number of timed pairs)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

quorlix=$(realpath "${1:-build/quorlix}")
work=${2:-build/bench}
pairs=${PAIRS:-5}
target=12
mkdir -p "$work"
cd "$work"

# A directory $1 of $2 files unit00001.pas ... each holding one short line, made once.
make_directory() {
  local directory=$1 files=$2
  if [ -d "$directory" ] && [ "$(find "$directory" -maxdepth 1 -type f | wc -l)" -eq "$files" ]; then
    return 0
  fi
  rm -rf "$directory"
  mkdir -p "$directory"
  (cd "$directory" && seq -f 'unit%05g.pas' 1 "$files" |
    xargs sh -c 'for f; do printf "begin end.\n" >"$f"; done' sh)
}

make_directory files4k 4000
make_directory files40k 40000

# The run in directory $1, timed; its output is the progress lines, thrown away.
list_in() {
  (cd "$1" && time_once /dev/null "$quorlix" '*.pas' NUL /o=epson)
}

machine_line
echo "directory search: quorlix '*.pas' NUL /o=epson, 40,000 files against 4,000"
list_in files4k >/dev/null
list_in files40k >/dev/null
list_small() { list_in files4k; }
list_large() { list_in files40k; }
time_pairs "$pairs" second/first "4,000 files" list_small "40,000 files" list_large
ratio=$pairs_ratio
awk -v r="$ratio" -v g="$target" 'BEGIN {
  printf "directory search: median ratio %.2f x as long for 10 x the files (target: at most %d)\n\n", r, g }'
