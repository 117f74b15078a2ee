#!/usr/bin/env bash
# The same 10 MB slice of the joined Free Pascal corpus through the tools a user would pick
# instead, each timed beside quorlix, as a table; then GNU enscript against the printer listing
# on the whole joined corpus.
#
#   bench/peers.sh [--install] [QUORLIX [WORKDIR]]     (RUNS=n sets the runs per tool)
#
# --install installs the peers from Debian's packages first. Printer-bound tools (PostScript) are
# set against quorlix's printer listing, terminal highlighters against its display listing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

if [ "${1:-}" = --install ]; then
  shift
  "$here/../scripts/setup.sh" peers
fi

quorlix=$(realpath "${1:-build/quorlix}")
work=${2:-build/bench}
runs=${RUNS:-3}
mkdir -p "$work"
cd "$work"
make_corpus_file big.pas
make_slice big.pas 10000000 slice.pas
size=$(stat -c %s slice.pas)

# Each entry: name | kind (printer or display) | standard output | program and arguments (split at
# blanks). Debian installs pygmentize for its own python3, so that one is called by path. The
# highlighters are set against the last quorlix row of their kind: the display listing with its
# emphasis shown, as theirs is (a transcript without it does not look for reserved words).
tools=(
  "quorlix /o=epson|printer|/dev/null|$quorlix slice.pas out.lst /o=epson"
  "quorlix (display)|display|out.txt|$quorlix slice.pas"
  "quorlix (colour display)|display|out.txt|env QUORLIX_COLOR=always $quorlix slice.pas"
  "GNU enscript -Epascal|printer|/dev/null|enscript -q -Epascal -o out.ps slice.pas"
  "a2ps --pretty-print|printer|/dev/null|a2ps -q --pretty-print=pascal -o out.ps slice.pas"
  "source-highlight -f esc|display|/dev/null|source-highlight -s pascal -f esc -i slice.pas -o out.txt"
  "highlight -O ansi|display|/dev/null|highlight --syntax=pas -O ansi -i slice.pas -o out.txt"
  "bat --color=always|display|out.txt|batcat --language=pascal --color=always --paging=never --style=plain slice.pas"
  "Pygments -f terminal|display|/dev/null|/usr/bin/python3 /usr/bin/pygmentize -l pascal -f terminal -o out.txt slice.pas"
)

# measure STDOUT PROGRAM ARGS...: the median wall-clock seconds over the runs (a single run when
# one takes over 20 s), then the largest peak resident set size in KB, from GNU time.
measure() {
  local out=$1 times=() peak=0 i start end kb report
  shift
  report=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    rm -f out.lst out.txt out.ps  # every run creates its output anew
    start=$EPOCHREALTIME
    if ! /usr/bin/time -f %M -o "$report" "$@" >"$out"; then
      echo "bench-peers: failed: $*" >&2
      exit 1
    fi
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')")
    kb=$(tail -n 1 "$report")
    [ "$kb" -gt "$peak" ] && peak=$kb
    awk -v t="${times[-1]}" 'BEGIN { exit !(t > 20) }' && break
  done
  rm -f "$report"
  echo "$(printf '%s\n' "${times[@]}" | median) $peak"
}

machine_line
echo "input: slice.pas, $size bytes (the first 10 MB of the joined corpus, to a line end)"
echo "runs per tool: $runs (median; one when a run takes over 20 s)"
echo
declare -A base
printf '| %-24s | %9s | %8s | %10s | %9s |\n' tool seconds MB/s "vs quorlix" "peak RSS"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..26})" "-----------" "----------" \
  "------------" "-----------"
for entry in "${tools[@]}"; do
  IFS='|' read -r name kind out command <<<"$entry"
  # shellcheck disable=SC2086 # the command is split at blanks on purpose
  read -r seconds peak < <(measure "$out" $command)
  case $name in
    quorlix*) base[$kind]=$seconds ;;
  esac
  awk -v n="$name" -v t="$seconds" -v b="${base[$kind]}" -v s="$size" -v m="$peak" 'BEGIN {
    printf "| %-24s | %9.3f | %8.1f | %9.0fx | %6.1f MB |\n", n, t, s / t / 1e6, t / b, m / 1024 }'
done

# The ratio to GNU enscript on the whole joined corpus, where starting a process counts for
# little: the two alternately, each creating its output anew, the median of the pairs' ratios.
echo
echo "GNU enscript -Epascal against quorlix /o=epson on big.pas ($(stat -c %s big.pas) bytes), $runs pairs:"
run_ours() {
  fresh=(out.lst)
  time_once /dev/null "$quorlix" big.pas out.lst /o=epson
}
run_enscript() {
  fresh=(out.ps)
  time_once /dev/null enscript -q -Epascal -o out.ps big.pas
}
time_pairs "$runs" second/first quorlix run_ours enscript run_enscript
fresh=()
ratio=$pairs_ratio
awk -v r="$ratio" 'BEGIN {
  printf "quorlix /o=epson is %.0f times as fast as GNU enscript -Epascal, target at least 60: %s\n",
    r, (r >= 60 ? "met" : "NOT MET") }'
rm -f out.lst out.txt out.ps
