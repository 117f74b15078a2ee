#!/usr/bin/env bash
# Makes docs/render-page.png, the README's picture of a printed page: the Epson listing of
# examples/hello.pas rendered by quorlix-render, the top of its first page drawn by pdftoppm.
# Run it from anywhere after a change to the renderer: docs/make-render-picture.sh
set -eu
cd "$(dirname "$0")/.."
make --no-print-directory build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/hello.pas "$work/"
(cd "$work" && "$OLDPWD/build/quorlix" hello.pas listing.prn /O=EPSON >/dev/null)
build/quorlix-render "$work/listing.prn"
# 72 dots per inch, the page's upper part: the listing's 48 lines, the top of form half the skip
# over the perforation below the sheet's top, and as much margin below them.
pdftoppm -r 72 -png -singlefile -x 0 -y 0 -W 612 -H 584 "$work/listing.pdf" docs/render-page
echo "docs/render-page.png made"
