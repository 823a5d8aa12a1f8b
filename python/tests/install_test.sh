#!/usr/bin/env bash
# install_test.sh BUILD_DIR TEST_PYTHON: the package as cmake --install puts it in place, imported
# with no PYTHONPATH by Debian's Python and by the first python3 on PATH: from ~/.local, from a
# virtual environment, from /usr/local (staged), and from a prefix moved elsewhere.
set -euo pipefail
build=$1; reader=$2  # the Python with ZXing and Pillow, to read what was drawn
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

# Every interpreter to try, by its real path (a version manager's shim needs its own home).
pythons=("$reader")
if other=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null) && [ "$other" != "$reader" ]; then
  pythons+=("$other")
fi

# Runs a Python in a clean environment, as a new user's shell has it.
clean() { env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

# The package of the given folder draws an EAN-13 that ZXing reads.
draws() {
  local python=$1 folder=$2 png="$work/x.png"
  rm -f "$png"
  (cd "$work" && clean "$python" -c "import korvexa, os; assert korvexa.__file__.startswith('$folder'), korvexa.__file__
open('x.png','wb').write(korvexa.draw('EAN-13', '590123412345', format='png', dpi=300))")
  local text
  text=$("$reader" -c "import zxingcpp; from PIL import Image
print(zxingcpp.read_barcodes(Image.open('$png').convert('L'))[0].text)")
  [ "$text" = 5901234123457 ] || { echo "$python, $folder: read '$text'"; exit 1; }
}

echo "-- ~/.local"
cmake --install "$build" --prefix "$work/home/.local" >/dev/null
for python in "${pythons[@]}"; do
  folder=$(clean "$python" -c 'import site; print(site.getusersitepackages())')
  draws "$python" "$folder/korvexa"
  echo "$python: ok"
done

echo "-- a virtual environment, no package index"
for python in "${pythons[@]}"; do
  venv="$work/venv-$(basename "$(dirname "$(dirname "$python")")")"
  "$python" -m venv --without-pip "$venv"
  cmake --install "$build" --prefix "$venv" >/dev/null
  draws "$venv/bin/python" "$venv/lib/"
  echo "$python: ok"
done

echo "-- /usr/local, staged, and moved"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >/dev/null
version=$("$reader" -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')
folder="$work/stage/usr/local/lib/python$version/dist-packages"
[ -f "$folder/korvexa/__init__.py" ] || { echo "no package in $folder"; find "$work/stage" -name __init__.py; exit 1; }
mv "$work/stage" "$work/moved"
folder="$work/moved/usr/local/lib/python$version/dist-packages"
(cd "$work" && clean PYTHONPATH="$folder" "$reader" -c "import korvexa
assert korvexa.pattern('EAN-13', '590123412345').startswith('0')")
echo "python install: ok"
