#!/usr/bin/env bash
# Sets everything up, builds TORLIN and runs it. With no argument it converts
# the bundled sample; otherwise the arguments go to torlin unchanged.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTORLIN_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null
torlin="$root/build/release/torlin"

if [ $# -gt 0 ]; then
  exec "$torlin" "$@"
fi

# The bundled sample, converted headless with no key needed.
out="$root/out"
mkdir -p "$out"
cp "$root/samples/SAMPLE.GIF" "$root/samples/SAMPLE.TTT" "$out/"
cd "$out"
"$torlin" --display=none --screenshot=SAMPLE.png SAMPLE < /dev/null
echo
echo "Font written:       $out/SAMPLE.XQV"
echo "Capture screenshot: $out/SAMPLE.png"
