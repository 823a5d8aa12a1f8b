"""Readers for what the package draws, independent of it: ZXing on the pixels, librsvg, poppler,
Ghostscript and libwmf turning the vector files into pixels first."""

from __future__ import annotations

import io
import os
import subprocess
import tempfile

import pytest
import zxingcpp
from PIL import Image

from korvexa._library import lib

# Vector files are turned into pixels by their own readers; bitmaps are opened by Pillow.
_RASTERISE = {
    "svg": ["rsvg-convert", "--dpi-x", "300", "--dpi-y", "300", "--background-color", "white", "-o", "{out}", "{in}"],
    "pdf": ["pdftoppm", "-r", "300", "-png", "-singlefile", "{in}", "{stem}"],
    "eps": ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r300",
            "-sOutputFile={out}", "{in}"],
    "wmf": ["wmf2gd", "-t", "png", "--maxwidth=2400", "--maxheight=2400", "--maxpect", "-o", "{out}", "{in}"],
}


def pixels(data: bytes, format: str) -> Image.Image:
    """The image a reader makes of a file's bytes, in grey."""
    if format not in _RASTERISE:
        return Image.open(io.BytesIO(data)).convert("L")
    with tempfile.TemporaryDirectory() as folder:
        source, stem = os.path.join(folder, "in." + format), os.path.join(folder, "out")
        with open(source, "wb") as file:
            file.write(data)
        command = [a.format(**{"in": source, "out": stem + ".png", "stem": stem}) for a in _RASTERISE[format]]
        subprocess.run(command, check=True, capture_output=True)
        with Image.open(stem + ".png") as picture:
            return picture.convert("L")


def decode(picture: Image.Image) -> list[str]:
    """The texts ZXing reads in an image (a white frame added: quiet zones are the symbol's own)."""
    framed = Image.new("L", (picture.width + 40, picture.height + 40), 255)
    framed.paste(picture.convert("L"), (20, 20))
    # ZXing 1.4 asserts when its downscaled pass meets some symbols twice; the full size suffices.
    return [result.text for result in zxingcpp.read_barcodes(framed, try_downscale=False)]


def cli(*args: str, check: bool = True) -> subprocess.CompletedProcess:
    """The korvexa tool of the same build."""
    # A sanitized tool carries its runtime itself: the one preloaded for Python is not for it.
    env = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    return subprocess.run([os.environ["KORVEXA_CLI"], *args], capture_output=True, check=check, env=env)


@pytest.fixture(autouse=True)
def nothing_left_alive():
    """Every call releases the handles it made, also when it fails."""
    before = lib.KvxLiveObjects()
    yield
    assert lib.KvxLiveObjects() == before

