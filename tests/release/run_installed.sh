# Checks shared by the install and package tests: the installed program runs and does its job.
# Source it, then call check_installed_program BINARY SCRATCH_DIR.

fail() {
  echo "FAILED: $*"
  exit 1
}

check_installed_program() {
  local binary=$1 work=$2/run output status
  [ -x "$binary" ] || fail "$binary is not an executable"
  mkdir -p "$work"

  # No parameters: the usage screen and status 1.
  status=0
  output=$("$binary" </dev/null 2>&1) || status=$?
  [ $status -eq 1 ] || fail "$binary without parameters exits with $status, not 1"
  grep -qF 'Usage: quorlix source [output] [/!C O=DISPLAY,EPSON,3812]' <<<"$output" ||
    fail "$binary without parameters shows no usage line: $output"

  # An Epson listing of a two-word file: set-up, then double-strike around each reserved word.
  printf 'begin end.' >"$work/tiny.pas"
  status=0
  output=$(cd "$work" && "$binary" tiny LISTING.PRN /O=EPSON </dev/null 2>&1) || status=$?
  [ $status -eq 0 ] || fail "$binary tiny LISTING.PRN /O=EPSON exits with $status: $output"
  grep -qx 'Beautifying: tiny.pas' <<<"$output" || fail "no progress line: $output"
  local expected='1b 40 1b 33 21 1b 4e 05 1b 48 1b 47 62 65 67 69 6e 1b 48 20 1b 47 65 6e 64 1b 48 2e'
  local actual
  actual=$(od -An -v -tx1 "$work/listing.prn" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//')
  [ "$actual" = "$expected" ] || fail "listing.prn holds [$actual], not [$expected]"
}
