#!/usr/bin/env bash
# Files per second: `korvexa batch` against a shell loop of `korvexa draw`, best of three runs.
#   scripts/bench_batch.sh [COUNT]   (default 200; KORVEXA names the tool, default the build's)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${KORVEXA:-$root/build/tools/korvexa/korvexa}")
count=${1:-200}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
seq 100000 $((100000 + count - 1)) > "$work/rows.txt"
best() {  # best wall time of three runs of the command, in seconds
  local best=""
  for _ in 1 2 3; do
    rm -rf "$work/out"; mkdir "$work/out"
    local start end
    start=$(date +%s.%N); eval "$1"; end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}
loop=$(best 'while read -r d; do "$cli" draw code128 "$d" -o "$work/out/$d.png" >/dev/null; done < "$work/rows.txt"')
batch=$(best '"$cli" batch "$work/rows.txt" --code code128 -o "$work/out/{n}.png" >/dev/null')
awk -v n="$count" -v l="$loop" -v b="$batch" 'BEGIN {
  printf "shell loop of draw: %d PNG files in %.2f s, %.0f files/s\n", n, l, n / l
  printf "batch:              %d PNG files in %.2f s, %.0f files/s\n", n, b, n / b }'
