#!/usr/bin/env bash
# The manual page renders with every groff warning on and produces none, on every text device, and it names the
# version that is being built.  Usage: check_manual.sh PAGE VERSION
set -u
page=$1 version=$2

# On a UTF-8 terminal and on the plain ones man also serves (a C locale, Latin-1).
for device in utf8 ascii latin1; do
  warnings=$(groff -man -ww -z -T$device "$page" 2>&1 >/dev/null)
  status=$?
  if [ $status -ne 0 ] || [ -n "$warnings" ]; then
    echo "groff reports on $page for -T$device (status $status):"
    echo "$warnings"
    exit 1
  fi
done

# The header line is .TH NAME 1 date "Quorlix VERSION" ..., NAME the page's name in capitals.
name=$(basename "$page" .1 | tr '[:lower:]' '[:upper:]')
if ! grep -q "^\.TH $name 1 \"[^\"]*\" \"Quorlix $version\"" "$page"; then
  echo "$page does not name version $version in its .TH line:"
  grep '^\.TH' "$page"
  exit 1
fi
echo "manual page: no warnings, version $version"
