#!/usr/bin/env bash
# check_headers.sh CHECK INCLUDE_DIR LIBRARY: one check of the public headers or of the library.
#   windows_names_optional  with KVX_NO_WINDOWS_TYPES the headers compile alone, as C99 and C++,
#                           and neither use nor define any Windows name or other unprefixed macro
#   gtk_x11_host            a host that includes GTK, X11 (BOOL and BYTE of Xmd.h too) and the
#                           headers, in either order, compiles and draws through a cairo context
#   exported_symbols        the library exports exactly the functions the headers declare
set -euo pipefail
check=$1; inc=$2; lib=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
CC=${CC:-cc}; CXX=${CXX:-c++}
headers='#include <korvexa.h>
#include <korvexa_platform.h>'

case $check in
windows_names_optional)
  # Every Windows name the headers give by default, taken from the headers themselves.
  names=$(sed -n -E 's/^typedef Kvx[A-Za-z]+ ([A-Z_]+);.*/\1/p; s/^#define ([A-Z_]+) KVX_.*/\1/p' "$inc"/korvexa*.h)
  names="$names TRUE FALSE"
  [ "$(echo "$names" | wc -w)" -gt 100 ] || { echo "found only $(echo "$names" | wc -w) Windows names"; exit 1; }
  # Poisoned first: a header that used one of them would not compile, one that defined it would
  # redefine a macro.
  {
    for n in $names; do echo "#define $n kvx_poisoned_$n"; done
    echo "#define KVX_NO_WINDOWS_TYPES"
    echo "$headers"
    echo 'int main(void) { BarParams p; KvxRECT r = {0, 0, 1, 1}; (void)r; return BarInit(&p) + KVX_MM_ANISOTROPIC - 8; }'
  } > "$work/poisoned.c"
  $CC -std=c99 -pedantic -Wall -Wextra -Werror -I"$inc" -fsyntax-only "$work/poisoned.c"
  $CXX -std=c++20 -x c++ -pedantic -Wall -Wextra -Werror -I"$inc" -fsyntax-only "$work/poisoned.c"
  # Alone, the headers add no macro outside their prefixes (beyond what stddef.h and stdint.h bring).
  printf '#include <stddef.h>\n#include <stdint.h>\n' > "$work/base.c"
  printf '#define KVX_NO_WINDOWS_TYPES\n%s\n' "$headers" > "$work/ours.c"
  $CC -std=c99 -I"$inc" -E -dM "$work/base.c" | sort > "$work/base.macros"
  $CC -std=c99 -I"$inc" -E -dM "$work/ours.c" | sort > "$work/ours.macros"
  stray=$(comm -13 "$work/base.macros" "$work/ours.macros" | awk '{print $2}' | sed 's/(.*//' |
          grep -v -E '^(KVX_|KORVEXA_)' || true)
  [ -z "$stray" ] || { echo "macros outside KVX_ and KORVEXA_: $stray"; exit 1; }
  ;;
gtk_x11_host)
  flags="$(pkg-config --cflags gtk+-3.0 x11) -I$inc"
  libs="$lib -Wl,-rpath,$(dirname "$lib") $(pkg-config --libs cairo)"
  # X11's protocol header defines BOOL and BYTE its own way: such a host asks for the Kvx names only.
  for order in ours-first theirs-first; do
    $CC -std=c99 -Wall -Wextra -Werror -DKVX_NO_WINDOWS_TYPES -DKVX_$(echo $order | tr a-z- A-Z_) $flags \
        ${HOST_FLAGS:-} -o "$work/host-$order" "$here/gtk_x11_host.c" $libs
    "$work/host-$order"
  done
  # With the Windows names, a GTK host (GLib's TRUE and FALSE, Xlib) compiles as well, in either order.
  for order in ours-first theirs-first; do
    $CC -std=c99 -Wall -Wextra -Werror -DKVX_NO_XMD -DKVX_$(echo $order | tr a-z- A-Z_) $flags \
        -fsyntax-only "$here/gtk_x11_host.c"
  done
  ;;
exported_symbols)
  nm -D --defined-only "$lib" | awk '{print $3}' | grep -v -x -E '__lsan_default_suppressions|_init|_fini' |
    sort > "$work/exported"
  sed -n -E 's/^KVX_API[^(]*[ *]([A-Za-z0-9_]+)\(.*/\1/p' "$inc"/korvexa*.h | sort > "$work/declared"
  [ "$(wc -l < "$work/declared")" -gt 50 ] || { echo "found only $(wc -l < "$work/declared") declarations"; exit 1; }
  if ! diff "$work/declared" "$work/exported" > "$work/diff"; then
    echo "exports differ from the headers' declarations (< declared only, > exported only):"
    head -n 40 "$work/diff"
    exit 1
  fi
  ;;
*) echo "unknown check $check"; exit 2 ;;
esac
echo "$check: ok"
