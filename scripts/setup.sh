#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: packages already present are left alone. Run as root, or follow the printed command.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-dev python3
  zlib1g-dev libcairo2-dev libfontconfig-dev libfreetype-dev fonts-liberation2 libglib2.0-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libzxing-dev zbar-tools pngcheck imagemagick ghostscript libwmf-bin librsvg2-bin poppler-utils
  libpng-dev libgif-dev librsvg2-dev libpoppler-glib-dev  # the tests' independent readers of the files
  python3-zxing-cpp python3-pil  # the tool's tests and the README test read symbols back with ZXing from Python
  libgtk-3-dev libx11-dev xvfb xauth
  python3-venv python3-pytest python3-cairo python3-mypy  # the Python package's tests
  libzint-dev  # an independent encoder for the differential and GS1 tests, and bench/vs_zint
  zint         # benchmarks only: bench/vs_zint times the korvexa tool against the zint tool; no test needs it
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
