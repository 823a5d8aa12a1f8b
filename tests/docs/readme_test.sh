#!/usr/bin/env bash
# readme_test.sh SOURCE_DIR: runs the README's examples as written, in their order and in one
# shell, as a new user would in a fresh clone: the install into a scratch $HOME, finding it, the
# tool's examples and the C hosts. Left out: the two commands (CI runs them, through the same
# extraction: .ci/run) and the benchmarks (they measure).
set -euo pipefail
src=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clone" "$work/home"
tar -C "$src" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$work/clone" -xf -
script=$(bash "$src/scripts/readme_blocks.sh" --except "The two commands" "Benchmarks")
for expected in "cmake --install" "korvexa draw" "cc -std=c99" "find_package(korvexa"; do
  grep -qF "$expected" <<<"$script" || { echo "the README's examples lost '$expected'"; exit 1; }
done
cd "$work/clone"
# A clean environment, as a new user's shell has: only the home and the system's PATH.
env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 TMPDIR="$work" \
  bash -euo pipefail -c "set -x; $script" > "$work/log" 2>&1 || {
  echo "a README example failed; the end of its run:"; tail -n 40 "$work/log"; exit 1; }
for made in hello.png hello.gif s.bmp label.pdf ean13.svg price.png label-1.png label-3.png host label.png; do
  [ -s "$made" ] || { echo "the README's examples did not make $made"; tail -n 20 "$work/log"; exit 1; }
done
echo "README examples: ok"
