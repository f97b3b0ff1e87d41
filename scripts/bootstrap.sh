#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: does nothing when everything is present. Works as root or
# through sudo.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # libraries
  libsdl2-dev libstb-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # online play: the UDP transport
  libenet-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  # headless runs: virtual X server, input injection, screenshots, audio analysis
  xvfb xauth xdotool imagemagick sox
  # installing and packaging: validators, dpkg-shlibdeps, the file type probe cpack needs
  desktop-file-utils appstream dpkg-dev file
  # fuzzing: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
