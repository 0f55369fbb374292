#!/usr/bin/env bash
# Regenerates the sample font picture, its code list and the XQV file the
# converter must make of them (samples/SAMPLE.GIF, .TTT, .XQV) from the
# Terminus console font of Debian's console-setup-linux package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
font_name="Lat15-Terminus16"
font="/usr/share/consolefonts/$font_name.psf.gz"

if [ ! -f "$font" ]; then
  echo "$font is missing: apt-get install console-setup-linux" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gunzip -c "$font" > "$work/$font_name.psf"
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Werror "$root/tools/make_sample_font.cpp" \
  -lgif -o "$work/make_sample_font"
"$work/make_sample_font" "$work/$font_name.psf" "$root/samples/SAMPLE" "$font_name"
