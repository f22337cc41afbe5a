#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those
# that are missing, so a second run costs next to nothing. With "data" it
# installs instead what the data generators of `make data` need.
set -euo pipefail

PACKAGES=(
  # The build: compiler and tools, the test framework, the embedded
  # interpreter, the XML parser, SDL and the mixer, OpenGL with EGL (CMake
  # needs libOpenGL.so from libopengl-dev for the EGL component), Xlib,
  # and PNG and JPEG for the picture tests' own files.
  cmake ninja-build g++ pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  ruby3.1-dev libtinyxml-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  libgl-dev libegl-dev libopengl-dev libx11-dev
  libpng-dev libjpeg-dev
  # The tests: Mesa's software renderer, an X server for the x11 tests and
  # its xvfb-run with xauth, Python for the data checks and the
  # play-through, which drives the game with xdotool, shoots it with xwd
  # (x11-apps), reads the shots with Pillow and plays full screen once
  # under a window manager (openbox).
  libgl1-mesa-dri libegl-mesa0
  xvfb xauth python3
  xdotool x11-apps python3-pil openbox
  # The sanitizer build and make fuzz: clang with libFuzzer and the
  # sanitizers' runtimes; lld links every build.
  clang-14 libclang-rt-14-dev lld
)
# make data: Pillow for pictures and fonts, the DejaVu fonts, and oggenc
# (vorbis-tools) for sounds.
DATA_PACKAGES=(python3 python3-pil fonts-dejavu-core vorbis-tools)

if [ "${1:-}" = "data" ]; then
  PACKAGES=("${DATA_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
