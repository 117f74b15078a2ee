# Shared by the whole-process benchmark scripts: the joined corpus, wall-clock timing, medians and
# the alternate pairs of runs.
# Sourced, not run.

corpus_root=${QUORLIX_CORPUS:-/usr/share/fpcsrc}

# The corpus's .pas files joined in sorted (byte) order into $1, built once.
make_corpus_file() {
  local target=$1
  [ -s "$target" ] && return 0
  if [ ! -d "$corpus_root" ]; then
    echo "bench: the Free Pascal corpus ($corpus_root) is missing; run scripts/setup.sh" >&2
    return 1
  fi
  find "$corpus_root" -name '*.pas' -type f -print0 | LC_ALL=C sort -z | xargs -0 cat >"$target.part"
  mv "$target.part" "$target"
}

# The first $2 bytes of $1, completed to the end of the line, into $3. tail is cut off by a
# broken pipe once head has its line, which a caller's pipefail must not take for a failure.
make_slice() {
  local source=$1 size=$2 target=$3
  [ -s "$target" ] && return 0
  head -c "$size" "$source" >"$target.part"
  { tail -c +"$((size + 1))" "$source" || [ $? -eq 141 ]; } | head -n 1 >>"$target.part"
  mv "$target.part" "$target"
}

# $1 repeated until it holds exactly $2 bytes, into $3.
make_repeated() {
  local source=$1 size=$2 target=$3
  [ -s "$target" ] && [ "$(stat -c %s "$target")" -eq "$size" ] && return 0
  local copies=$(( size / $(stat -c %s "$source") + 1 ))
  for ((i = 0; i < copies; i++)); do cat "$source"; done | head -c "$size" >"$target"
}

# Runs PROGRAM ARGS... with standard output to OUT and prints its wall-clock seconds:
# `time_once OUT PROGRAM ARGS...`. A failure of the program stops the benchmark. The files named
# in the array `fresh` (the outputs the command writes) are deleted first, so that every run
# creates its output anew: overwriting an existing file would add the truncation of the old one.
fresh=()
time_once() {
  local out=$1 start end
  shift
  [ ${#fresh[@]} -eq 0 ] || rm -f "${fresh[@]}"
  start=$EPOCHREALTIME
  if ! "$@" >"$out"; then
    echo "bench: failed: $*" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# The median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Times two commands against each other: `time_pairs COUNT ORDER LABEL1 RUN1 LABEL2 RUN2` calls
# the functions RUN1 and RUN2 (each runs its command once and prints its seconds) alternately,
# COUNT pairs, and prints "  pair N: LABEL1 Ts  LABEL2 Ts  ratio R" for each. R is the first's time
# over the second's when ORDER is first/second, the other way round when it is second/first.
# Afterwards pairs_ratio holds the median of the ratios and pairs_first the median time of RUN1.
pairs_ratio=
pairs_first=
time_pairs() {
  local count=$1 order=$2 label1=$3 run1=$4 label2=$5 run2=$6
  local ratios=() firsts=() i t1 t2 ratio
  for ((i = 0; i < count; i++)); do
    t1=$("$run1")
    t2=$("$run2")
    if [ "$order" = first/second ]; then
      ratio=$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.4f", a / b }')
    else
      ratio=$(awk -v a="$t2" -v b="$t1" 'BEGIN { printf "%.4f", a / b }')
    fi
    firsts+=("$t1")
    ratios+=("$ratio")
    echo "  pair $((i + 1)): $label1 ${t1}s  $label2 ${t2}s  ratio $ratio"
  done
  pairs_ratio=$(printf '%s\n' "${ratios[@]}" | median)
  pairs_first=$(printf '%s\n' "${firsts[@]}" | median)
}

# Peak resident set size in kilobytes of a program, from GNU time: `peak_rss_kb OUT PROGRAM ARGS...`
# runs PROGRAM with standard output to OUT. The program is started by time itself (no shell in
# between, whose own memory would count).
peak_rss_kb() {
  local out=$1 report
  shift
  report=$(mktemp)
  if ! /usr/bin/time -f %M -o "$report" "$@" >"$out"; then
    rm -f "$report"
    echo "bench: failed: $*" >&2
    exit 1
  fi
  tail -n 1 "$report"
  rm -f "$report"
}

machine_line() {
  local cpu
  cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
  echo "machine: $(nproc) cores, ${cpu:-unknown CPU}, $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
}
