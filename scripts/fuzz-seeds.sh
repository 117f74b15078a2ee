#!/usr/bin/env bash
# Makes the fuzz targets' seeds from the Free Pascal corpus: fuzz-seeds.sh DIR TARGET...
# Each seed is a corpus excerpt wrapped in the few leading bytes by which the target picks its
# set-up (see the comment at the top of each fuzz/TARGET.cpp).
set -eu
out=$1
shift
corpus=/usr/share/fpcsrc
mapfile -t sources < <(find "$corpus" -name '*.pas' -type f 2>/dev/null | LC_ALL=C sort | awk 'NR % 20 == 1')
if [ ${#sources[@]} -eq 0 ]; then
  echo "fuzz-seeds: no Free Pascal corpus in $corpus; only the committed seeds are used" >&2
fi

console_seeds() {
  local n=0 f
  for f in "${sources[@]}"; do
    # 80 x 25 with the transcript alone, or 40 x 25 with a live renderer too; the cursor in the
    # top-left corner, attribute 7, mode 2; then the file's first bytes as texts of 511 bytes.
    {
      if [ $((n % 2)) -eq 0 ]; then printf '\x82\x8b\x00\x00\x07\x02'; else printf '\x8e\x8b\x00\x00\x87\x02'; fi
      for skip in 0 1 2; do
        printf '\x87\xff'
        dd if="$f" bs=511 skip=$skip count=1 status=none
      done
    } >"$1/corpus-$n"
    n=$((n + 1))
  done
}

listing_seeds() {
  local n=0 f selector
  for f in "${sources[@]}"; do
    # The device, the number of files and the names (.pas or .pp, so the rules of both dialects)
    # cycle through every choice; the split lies in the middle.
    selector=$(printf '\\x%02x' $((n % 20)))
    { printf "$selector\\x80"; head -c 3000 "$f"; } >"$1/corpus-$n"
    n=$((n + 1))
  done
}

command_line_seeds() {
  local n=0 f name
  local -a forms=('%s' '%s\0/O=EPSON\0out.lst' '%s\0/c\0/o=3812' '/o=display\0%s' '%s\0x\0/O=EPSON')
  for f in "${sources[@]}"; do
    name=$(basename "$f")
    # shellcheck disable=SC2059 # the forms are the format
    printf "${forms[$((n % ${#forms[@]}))]}" "$name" >"$1/corpus-$n"
    n=$((n + 1))
  done
}

render_stream_seeds() {
  local n=0 f
  for f in "${sources[@]}"; do
    # Printer, character set and paper cycle; the split in the middle; quorlix's open sequence for
    # that printer, then the file's first bytes with a reserved word's emphasis sequences.
    if [ $((n % 2)) -eq 0 ]; then
      { printf "\\x$(printf %02x $((n % 8)))\\x80\\x1b@\\x1b3\\x21\\x1bN\\x05\\x1bH\\x1bGbegin\\x1bH"; head -c 3000 "$f"; } >"$1/corpus-$n"
    else
      { printf "\\x$(printf %02x $((n % 8)))\\x80\\x1b[C\\x0a\\x00\\xfb\\x08PMP.init\\x1b[C\\x02\\x00\\xd4\\x01\\x1b[C\\x02\\x00\\xd3\\x01\\x1b[C\\x19\\x00\\xfb\\x17Gothic-text.bold.12.MLP\\x1b3\\x21\\x1bC\\x4e\\x1bN\\x05\\x1b[C\\x02\\x00\\xd3\\x00"; head -c 3000 "$f"; } >"$1/corpus-$n"
    fi
    n=$((n + 1))
  done
}

for target in "$@"; do
  dir=$out/$target
  rm -rf "$dir"
  mkdir -p "$dir"
  case $target in
    console_fuzz) console_seeds "$dir" ;;
    listing_fuzz) listing_seeds "$dir" ;;
    command_line_fuzz) command_line_seeds "$dir" ;;
    render_stream_fuzz) render_stream_seeds "$dir" ;;
    *) echo "fuzz-seeds: no corpus seeds for $target" >&2 ;;
  esac
done
