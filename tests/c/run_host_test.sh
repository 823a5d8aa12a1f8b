#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and builds a C99 host against it with pkg-config.
set -euo pipefail
build=$1; here=$2
prefix=$(mktemp -d); trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
pcdir=$(dirname "$(find "$prefix" -name korvexa.pc | head -n 1)")
export PKG_CONFIG_PATH="$pcdir"
libdir=$(pkg-config --variable=libdir korvexa)
test -e "$libdir/libkorvexa.so.1" || { echo "libkorvexa.so.1 not installed"; exit 1; }
test -f "$libdir/cmake/korvexa/korvexaConfig.cmake" || { echo "CMake package not installed"; exit 1; }
test -x "$prefix/bin/korvexa" || { echo "CLI not installed"; exit 1; }
${CC:-cc} -std=c99 -Wall -Wextra -Werror ${HOST_FLAGS:-} -o "$prefix/host" "$here/host.c" $(pkg-config --cflags --libs korvexa)
${CXX:-c++} -std=c++20 -Wall -Werror ${HOST_FLAGS:-} -x c++ -fsyntax-only $(pkg-config --cflags korvexa) - <<<'#include <korvexa.h>
#include <korvexa_platform.h>
int main() { BarParams p; return BarInit(&p); }'
LD_LIBRARY_PATH="$libdir" "$prefix/host" "$prefix/label.png"
# The host's file read back whole: chunks, checksums, the inflated rows and their filters.
if command -v pngcheck >/dev/null; then pngcheck -q "$prefix/label.png"; fi
