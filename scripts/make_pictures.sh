#!/usr/bin/env bash
# Draws the pictures of docs/images again: each `korvexa draw` command of the README's picture
# table, run as written in the folder. The fonts come from scripts/pictures-fonts.conf, not from
# the machine's settings, so every machine draws the same pixels.
#   scripts/make_pictures.sh [FOLDER]   (default docs/images; KORVEXA names the tool to use,
#                                        default build/tools/korvexa/korvexa: build it first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${KORVEXA:-$root/build/tools/korvexa/korvexa}")
out=$(realpath -m "${1:-$root/docs/images}")
[ -x "$cli" ] || { echo "make_pictures: no tool at $cli (bash scripts/run.sh builds it)" >&2; exit 1; }
export FONTCONFIG_FILE="$root/scripts/pictures-fonts.conf"
korvexa() { "$cli" "$@" >/dev/null; }
commands=$(sed -n 's/^| !\[[^]]*\](docs\/images\/[^)]*) | `\(korvexa draw [^`]*\)` |$/\1/p' "$root/README.md")
[ -n "$commands" ] || { echo "make_pictures: no picture rows in README.md" >&2; exit 1; }
mkdir -p "$out"
cd "$out"
eval "$commands"
