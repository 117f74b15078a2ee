#!/bin/bash
# Fails when a file under the source directory includes a header of a layer above its own.
#   shell > engine > devices > support > platform > charset; render (its own program) on charset.
# A quoted include counts when it names a header that exists under the source directory; other
# includes (the tests' own helpers, system headers) are not looked at.
set -u
root=${1:?usage: check-layers.sh SOURCE_DIRECTORY}

declare -A may_include=(
  [charset]="charset"
  [platform]="platform charset"
  [support]="support platform charset"
  [devices]="devices support platform charset"
  [engine]="engine devices support platform charset"
  [shell]="shell engine devices support platform charset"
  [render]="render charset"
)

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
