# Checks shared by the install and package tests: the installed programs run and do their job.
# Source it, then call check_installed_programs BIN_DIR SCRATCH_DIR PROGRAM...

fail() {
  echo "FAILED: $*"
  exit 1
}

# An Epson listing of a two-word file, WORK/listing.prn, by quorlix at BINARY.
check_installed_quorlix() {
  local binary=$1 work=$2 output status
  [ -x "$binary" ] || fail "$binary is not an executable"

  # No parameters: the usage screen and status 1.
  status=0
  output=$("$binary" </dev/null 2>&1) || status=$?
  [ $status -eq 1 ] || fail "$binary without parameters exits with $status, not 1"
  grep -qF 'Usage: quorlix source [output] [/!C O=DISPLAY,EPSON,3812]' <<<"$output" ||
    fail "$binary without parameters shows no usage line: $output"

  # Set-up, then double-strike around each reserved word.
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

# quorlix-render at BINARY names its version and turns WORK/listing.prn into a PDF that holds
# the listing's words.
check_installed_render() {
  local binary=$1 work=$2 output status
  [ -x "$binary" ] || fail "$binary is not an executable"
  status=0
  output=$("$binary" --version </dev/null 2>&1) || status=$?
  [ $status -eq 0 ] && grep -q '[0-9]\.[0-9]' <<<"$output" ||
    fail "$binary --version exits with $status and says: $output"

  status=0
  output=$("$binary" "$work/listing.prn" "$work/listing.pdf" </dev/null 2>&1) || status=$?
  [ $status -eq 0 ] || fail "$binary listing.prn listing.pdf exits with $status: $output"
  [ "$(head -c 5 "$work/listing.pdf")" = "%PDF-" ] || fail "$binary wrote no PDF"
  if command -v pdftotext >/dev/null 2>&1; then
    output=$(pdftotext "$work/listing.pdf" - 2>&1)
    grep -q 'begin end\.' <<<"$output" || fail "the rendered PDF's text is: $output"
  fi
}

check_installed_programs() {
  local bin=$1 work=$2/run program
  shift 2
  mkdir -p "$work"
  check_installed_quorlix "$bin/quorlix" "$work"
  for program in "$@"; do
    case $program in
      quorlix) ;;
      quorlix-render) check_installed_render "$bin/$program" "$work" ;;
      *) fail "no check for the installed program $program" ;;
    esac
  done
}
