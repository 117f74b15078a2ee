#!/usr/bin/env bash
# quorlix-render's figures: pages per second for the Epson listing of the 10 MB slice of the
# joined Free Pascal corpus, and its peak resident memory there and for a listing ten times as
# long.
#
#   bench/render_bench.sh [QUORLIX [QUORLIX_RENDER [WORKDIR]]]     (RUNS=n sets the timed runs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

quorlix=$(realpath "${1:-build/quorlix}")
render=$(realpath "${2:-build/quorlix-render}")
work=${3:-build/bench}
runs=${RUNS:-5}
mkdir -p "$work"
cd "$work"

make_corpus_file big.pas
make_slice big.pas 10000000 slice.pas
"$quorlix" slice.pas slice.prn /o=epson >/dev/null
"$render" slice.prn slice.pdf
pages=$(pdfinfo slice.pdf | awk '/^Pages:/ {print $2}')
echo "quorlix-render: slice.prn, the Epson listing of slice.pas ($(stat -c %s slice.pas) bytes), $pages pages"

times=()
for ((i = 0; i < runs; i++)); do
  times+=("$(time_once /dev/null "$render" slice.prn -)")
done
median_time=$(printf '%s\n' "${times[@]}" | median)
awk -v p="$pages" -v t="$median_time" 'BEGIN {
  printf "  median %.3f s: %.0f pages/s (target: at least 100)\n", t, p / t }'

for ((i = 0; i < 10; i++)); do cat slice.prn; done >long.prn
printf '  peak resident memory: %d KB for slice.prn, %d KB for ten times as long (target: under 65536 KB)\n' \
  "$(peak_rss_kb /dev/null "$render" slice.prn -)" "$(peak_rss_kb /dev/null "$render" long.prn -)"
rm -f long.prn slice.pdf
