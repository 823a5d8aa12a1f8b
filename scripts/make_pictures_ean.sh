#!/usr/bin/env bash
# Renders the EAN/UPC documentation pictures into docs/images from a build directory.
#   scripts/make_pictures_ean.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
mkdir -p "$root/docs/images"
KVX_PICTURE_DIR="$root/docs/images" "$build/tests/test_symbologies" --gtest_filter='EanPictures.*'
