#!/usr/bin/env bash
# The manual page renders with every groff warning on and produces none, and it names the
# version that is being built.  Usage: check_manual.sh PAGE VERSION
set -u
page=$1 version=$2

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1 >/dev/null)
status=$?
if [ $status -ne 0 ] || [ -n "$warnings" ]; then
  echo "groff reports on $page (status $status):"
  echo "$warnings"
  exit 1
fi

# The header line is .TH NAME 1 date "Quorlix VERSION" ..., NAME the page's name in capitals.
name=$(basename "$page" .1 | tr '[:lower:]' '[:upper:]')
if ! grep -q "^\.TH $name 1 \"[^\"]*\" \"Quorlix $version\"" "$page"; then
  echo "$page does not name version $version in its .TH line:"
  grep '^\.TH' "$page"
  exit 1
fi
echo "manual page: no warnings, version $version"
