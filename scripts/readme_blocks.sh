#!/usr/bin/env bash
# Prints the README's examples as one shell script, in their order: its ```sh blocks as they are,
# each ```c block as a command writing it to host.c (the file the next block builds).
#   readme_blocks.sh SECTION...            the blocks under these "## " headings
#   readme_blocks.sh --except SECTION...   the blocks under every other heading
set -euo pipefail
readme="$(cd "$(dirname "$0")/.." && pwd)/README.md"
mode=only
if [ "${1:-}" = "--except" ]; then mode=except; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [--except] SECTION..." >&2; exit 2; }
printf '%s\n' "$@" | awk -v mode="$mode" '
  FILENAME != ARGV[2] { wanted[$0] = 1; next }
  /^## / { section = substr($0, 4); next }
  /^```/ {
    if (!fence) {
      lang = substr($0, 4); fence = 1
      take = (lang == "sh" || lang == "c") && ((mode == "only") == (section in wanted))
      if (take && lang == "c") print "cat > host.c <<'\''KVX_README_C'\''"
      next
    }
    if (take && lang == "c") print "KVX_README_C"
    fence = 0; take = 0; next
  }
  fence && take { print }
' - "$readme"
