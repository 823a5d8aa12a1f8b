#!/usr/bin/env bash
# Prints the README's examples (or another page's) as one shell script, in their order: its ```sh
# blocks as they are, each ```c block as a command writing it to host.c (the file the next block
# builds), each ```python block as a python3 run of it.
#   readme_blocks.sh SECTION...            the blocks under these "## " headings
#   readme_blocks.sh --except SECTION...   the blocks under every other heading
#   readme_blocks.sh --all                 every block
#   --file PAGE first reads that page of the repository (docs/api.md) instead of README.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
readme="$root/README.md"
if [ "${1:-}" = "--file" ]; then readme="$root/$2"; shift 2; fi
mode=only
if [ "${1:-}" = "--except" ]; then mode=except; shift; fi
if [ "${1:-}" = "--all" ]; then mode=except; shift; set -- "(none)"; fi
[ $# -gt 0 ] || { echo "usage: $0 [--file PAGE] [--except] SECTION... | --all" >&2; exit 2; }
printf '%s\n' "$@" | awk -v mode="$mode" '
  FILENAME != ARGV[2] { wanted[$0] = 1; next }
  /^## / { section = substr($0, 4); next }
  /^```/ {
    if (!fence) {
      lang = substr($0, 4); fence = 1
      take = (lang == "sh" || lang == "c" || lang == "python") && ((mode == "only") == (section in wanted))
      if (take && lang == "c") print "cat > host.c <<'\''KVX_README_C'\''"
      if (take && lang == "python") print "python3 - <<'\''KVX_README_PY'\''"
      next
    }
    if (take && lang == "c") print "KVX_README_C"
    if (take && lang == "python") print "KVX_README_PY"
    fence = 0; take = 0; next
  }
  fence && take { print }
' - "$readme"
