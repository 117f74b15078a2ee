#!/usr/bin/env bash
# Makes tests/render_reference.pgm, the picture RenderPicture compares a rendered page with: the
# Epson listing of examples/hello.pas rendered by quorlix-render, the top of its first page drawn
# in gray by pdftoppm as the test draws it. Run it after a change to what a page looks like, look
# at the picture (e.g. convert it with pnmtopng, or view docs/render-page.png from
# docs/make-render-picture.sh), then commit it: tests/make-render-reference.sh
set -eu
cd "$(dirname "$0")/.."
make --no-print-directory build >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/hello.pas "$work/"
(cd "$work" && "$OLDPWD/build/quorlix" hello.pas listing.prn /O=EPSON >/dev/null)
build/quorlix-render "$work/listing.prn"
# The same drawing as in tests/render_picture_test.cpp: 36 dots per inch, the upper 560 points.
pdftoppm -r 36 -gray -singlefile -x 0 -y 0 -W 306 -H 280 "$work/listing.pdf" tests/render_reference
echo "tests/render_reference.pgm made"
