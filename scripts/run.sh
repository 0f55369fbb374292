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

out="$root/out"
mkdir -p "$out"
cp "$root/samples/SAMPLE.TTT" "$out/"
cd "$out"
"$torlin" SAMPLE < /dev/null
echo "Read the code list $out/SAMPLE.TTT"
