# Shared by the whole-process benchmark scripts: the joined corpus, wall-clock timing and medians.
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

# The first $2 bytes of $1, completed to the end of the line, into $3.
make_slice() {
  local source=$1 size=$2 target=$3
  [ -s "$target" ] && return 0
  { head -c "$size" "$source"; tail -c +"$((size + 1))" "$source" | head -n 1; } >"$target"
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
