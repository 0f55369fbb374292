#!/usr/bin/env bash
# Installs the Debian packages TORLIN needs to build and test, when some are
# missing. Skips apt entirely when everything is there, so a user without root
# who already has the packages is not blocked.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libgif-dev pkg-config
  libcli11-dev nlohmann-json3-dev scdoc man-db
  libsdl2-dev tmux xvfb xdotool imagemagick python3-pil strace xterm
  dpkg-dev lintian
  bdf2psf kbd xfonts-utils fontconfig fontforge-nox console-setup-linux
  love pango1.0-tools libharfbuzz-bin python3-fonttools
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
  apt_get=(sudo apt-get)
else
  echo "Missing packages and no root to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update
"${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
