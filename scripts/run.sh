#!/usr/bin/env bash
# Sets everything up, builds TORLIN (Release) and runs it. With no argument it
# converts the bundled sample; otherwise the arguments go to torlin unchanged.
# TORLIN_BUILD_DIR and TORLIN_WERROR let the test command build the very same
# configuration with warnings as errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORLIN_BUILD_DIR:-$root/build/release}"
werror="${TORLIN_WERROR:-OFF}"

# Runs one step quietly; when it fails, shows its own output and says which
# step it was, so a failure is never silent.
step() {
  local name=$1 log status
  shift
  log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  else
    status=$?
  fi
  cat "$log" >&2
  rm -f "$log"
  echo "scripts/run.sh: $name failed (exit $status)" >&2
  exit 1
}

if ! bash "$root/scripts/setup.sh"; then
  echo "scripts/run.sh: installing the packages failed" >&2
  exit 1
fi
step "configuring the build" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTORLIN_TESTS=OFF -DTORLIN_WERROR="$werror"
step "building torlin" cmake --build "$build" -j "$(nproc)"
torlin="$build/torlin"

if [ $# -gt 0 ]; then
  exec "$torlin" "$@"
fi

# The bundled sample, converted headless with no key needed. The screenshot
# shows every captured glyph painted over as a solid box; the overlay keeps the
# glyphs visible inside their outlines, with their codes.
out="$root/out"
mkdir -p "$out"
cp "$root/samples/SAMPLE.GIF" "$root/samples/SAMPLE.TTT" "$out/"
cd "$out"
rm -f SAMPLE.XQV SAMPLE.png SAMPLE-overlay.png
if ! "$torlin" --display=none --screenshot=SAMPLE.png --overlay=SAMPLE-overlay.png SAMPLE \
  </dev/null; then
  echo "scripts/run.sh: converting the sample failed" >&2
  exit 1
fi
echo
echo "Font written:       $out/SAMPLE.XQV"
echo "Capture screenshot: $out/SAMPLE.png (the captured glyphs painted over)"
echo "Capture overlay:    $out/SAMPLE-overlay.png (the glyphs outlined, with their codes)"
