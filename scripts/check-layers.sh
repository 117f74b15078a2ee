#!/bin/bash
# Fails when a file under the source directory includes a header of a layer above its own.
#   check-layers.sh SOURCE_DIRECTORY ORDER...
# Each ORDER names layers lowest first, separated by commas (CMakeLists.txt passes its layer
# order so); a layer may include its own headers and those of the layers below it.
# A quoted include counts when it names a header that exists under the source directory; other
# includes (the tests' own helpers, system headers) are not looked at.
set -u
root=${1:?usage: check-layers.sh SOURCE_DIRECTORY ORDER...}
shift
[[ $# -gt 0 ]] || { echo "usage: check-layers.sh SOURCE_DIRECTORY ORDER..." >&2; exit 2; }

declare -A may_include=()
for order in "$@"; do
  below=""
  IFS=',' read -r -a layers <<<"$order"
  for layer in "${layers[@]}"; do
    below="$below $layer"
    may_include[$layer]="${may_include[$layer]:-}$below"
  done
done

status=0
while IFS= read -r -d '' file; do
  relative=${file#"$root"/}
  layer=${relative%%/*}
  allowed=${may_include[$layer]:-}
  [[ -z $allowed ]] && continue
  while IFS= read -r line; do
    header=${line#*\"}
    header=${header%%\"*}
    target=${header%%/*}
    [[ $header == */* && -f $root/$header && -n ${may_include[$target]:-} ]] || continue
    if [[ " $allowed " != *" $target "* ]]; then
      echo "$relative: includes $header, a header of the $target layer above $layer"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $status
