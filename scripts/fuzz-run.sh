#!/usr/bin/env bash
# Runs each fuzz target for a set time: fuzz-run.sh BUILD SECONDS FORKS "FLAGS" TARGET...
# Each target grows its own corpus in BUILD/corpus/TARGET from the seeds in BUILD/seeds/TARGET and
# fuzz/seeds/TARGET; an input that breaks a property is kept in BUILD/findings/.
set -u
build=$(cd "$1" && pwd) seconds=$2 forks=$3 flags=$4
shift 4
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/findings"
failed=()
for target in "$@"; do
  mkdir -p "$build/corpus/$target" "$build/seeds/$target"
  extra=()
  [ -f "$here/fuzz/$target.dict" ] && extra+=("-dict=$here/fuzz/$target.dict")
  [ "$forks" -gt 0 ] && extra+=("-fork=$forks" "-ignore_crashes=0")
  seeds=("$build/seeds/$target")
  [ -d "$here/fuzz/seeds/$target" ] && seeds+=("$here/fuzz/seeds/$target")
  echo "fuzz: $target for ${seconds}s"
  # shellcheck disable=SC2086 # the flags are separate words
  if ! "$build/$target" -max_total_time="$seconds" $flags "${extra[@]}" \
      -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "${seeds[@]}" \
      >"$build/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$build/$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$build/$target.log" | tail -n 1
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
