#!/usr/bin/env bash
# Whole-process figures: the built program against cat on the joined Free Pascal corpus, by both
# sets of rules, and its peak resident memory for a 1 MB and a 1 GiB input.
#
#   bench/whole_process.sh [QUORLIX [WORKDIR]]     (PAIRS=n sets the number of timed pairs)
#
# Each comparison runs a warm-up of both commands, then PAIRS pairs, quorlix and cat alternately,
# and prints the median of the pairs' ratios and the throughput at quorlix's median time.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

quorlix=$(realpath "${1:-build/quorlix}")
work=${2:-build/bench}
pairs=${PAIRS:-7}
mkdir -p "$work"
cd "$work"

make_corpus_file big.pas
size=$(stat -c %s big.pas)
machine_line
echo "input: big.pas, $size bytes ($(find "$corpus_root" -name '*.pas' -type f | wc -l) corpus files joined)"
echo

# compare NAME TARGET WRITTEN QUORLIX_STDOUT QUORLIX_ARGS...: times quorlix against
# `cat big.pas > out`, each run creating its output file anew (WRITTEN for quorlix, out for cat).
# After a warm-up of both, PAIRS pairs run alternately; the figure is the median of the pairs'
# ratios, printed beside its target.
compare() {
  local name=$1 target=$2 written=$3 stdout=$4
  shift 4
  ours_command=("$quorlix" "$@")
  ours_written=$written
  ours_stdout=$stdout
  local -a fresh
  run_ours >/dev/null
  run_cat >/dev/null
  time_pairs "$pairs" first/second quorlix run_ours cat run_cat
  awk -v n="$name" -v r="$pairs_ratio" -v t="$pairs_first" -v s="$size" -v g="$target" 'BEGIN {
    printf "%s: median ratio %.2f x cat, target at most %.1f x: %s; quorlix median %.3f s, %.0f MB/s\n\n",
      n, r, g, (r <= g ? "met" : "NOT MET"), t, s / t / 1e6 }'
}
run_ours() {
  fresh=("$ours_written")
  time_once "$ours_stdout" "${ours_command[@]}"
}
run_cat() {
  fresh=(out)
  time_once out cat big.pas
}

# Each listing by both sets of rules, chosen for every file by QUORLIX_DIALECT.
for rules in tp fpc; do
  export QUORLIX_DIALECT=$rules
  echo "printer listing, $rules rules: quorlix big.pas out.lst /o=epson  vs  cat big.pas > out"
  compare "printer listing (epson, disk file, $rules)" 2.0 out.lst /dev/null big.pas out.lst /o=epson
  echo "printer listing, $rules rules: quorlix big.pas out.lst /o=3812  vs  cat big.pas > out"
  compare "printer listing (3812, disk file, $rules)" 2.0 out.lst /dev/null big.pas out.lst /o=3812
  echo "display listing, $rules rules: quorlix big.pas > out.txt  vs  cat big.pas > out"
  compare "display listing (transcript to a file, $rules)" 4.0 out.txt out.txt big.pas
done
unset QUORLIX_DIALECT
rm -f out out.lst out.txt

echo "peak resident memory (GNU time, maximum resident set size; target: at most 4096 KB for 1 GiB,"
echo "and at most 256 KB more than for 1 MB, i.e. flat):"
head -c 1048576 big.pas >in1m.pas
make_repeated big.pas 1073741824 in1g.pas
declare -A rss
for input in in1m.pas in1g.pas; do
  rm -f out out.lst out.txt
  rss[$input.printer]=$(peak_rss_kb /dev/null "$quorlix" "$input" out.lst /o=epson)
  rss[$input.display]=$(peak_rss_kb out.txt "$quorlix" "$input")
  rss[$input.cat]=$(peak_rss_kb out cat "$input")
  printf '  %-9s printer listing %6d KB   display listing %6d KB   cat %6d KB\n' "$input:" \
    "${rss[$input.printer]}" "${rss[$input.display]}" "${rss[$input.cat]}"
  rm -f out out.lst out.txt
done
growth_printer=$((rss[in1g.pas.printer] - rss[in1m.pas.printer]))
growth_display=$((rss[in1g.pas.display] - rss[in1m.pas.display]))
printf '  growth from 1 MB to 1 GiB: printer listing %+d KB, display listing %+d KB\n' \
  "$growth_printer" "$growth_display"
peak=${rss[in1g.pas.printer]}
[ "${rss[in1g.pas.display]}" -gt "$peak" ] && peak=${rss[in1g.pas.display]}
growth=$growth_printer
[ "$growth_display" -gt "$growth" ] && growth=$growth_display
verdict="met"
{ [ "$peak" -le 4096 ] && [ "$growth" -le 256 ]; } || verdict="NOT MET"
echo "peak memory: $peak KB for 1 GiB, growth $growth KB, target at most 4096 KB and flat: $verdict"
