#!/usr/bin/env bash
# Makes the two pictures of a printed page: docs/render-page.png, the README's, and
# tests/render_reference.pgm, the one RenderPicture compares a rendered page with. Both are the
# Epson listing of examples/hello.pas rendered by quorlix-render, the top of its first page drawn
# by pdftoppm. Run it from anywhere after a change to what a page looks like, look at the PNG,
# then commit both: docs/make-render-picture.sh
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
# The drawing tests/render_picture_test.cpp makes: 36 dots per inch in gray, the upper 560 points.
pdftoppm -r 36 -gray -singlefile -x 0 -y 0 -W 306 -H 280 "$work/listing.pdf" tests/render_reference
echo "docs/render-page.png and tests/render_reference.pgm made"
