#!/usr/bin/python3
"""Reads the linear symbol in each file with ZXing-C++, as a scanner would.

    decode_symbol.py [--code39-extended] FILE...   one line a file: FORMAT TEXT, or "none"

TEXT is the symbol's bytes: printable ASCII as it is, every other byte as \\xNN. Vector files
are rendered first by independent renderers: .svg with rsvg-convert, .pdf with pdftoppm, .eps
with Ghostscript, .wmf with wmf2gd. The picture gets a white margin, as a label has around it.
"""
import os
import subprocess
import sys
import tempfile

import zxingcpp
from PIL import Image, ImageOps


def render(path, folder):
    ext = os.path.splitext(path)[1].lower()
    out = os.path.join(folder, "page.png")
    if ext == ".svg":
        subprocess.run(["rsvg-convert", "-d", "300", "-p", "300", "-o", out, path], check=True)
    elif ext == ".pdf":
        subprocess.run(["pdftoppm", "-r", "300", "-png", "-singlefile", path, out[:-4]], check=True)
    elif ext == ".eps":
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r300",
                        "-sOutputFile=" + out, path], check=True, stdout=subprocess.DEVNULL)
    elif ext == ".wmf":
        subprocess.run(["wmf2gd", "-t", "png", "--maxwidth=3000", "--maxheight=3000", "--maxpect", "-o", out, path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        return path
    return out


# Code 39 full ASCII (ISO/IEC 16388): the second character of each pair after $, %, / and +.
FULL_ASCII = {"$": {chr(64 + i): i for i in range(1, 27)},
              "%": dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ", [27, 28, 29, 30, 31, 59, 60, 61, 62, 63, 91, 92, 93, 94,
                                                           95, 123, 124, 125, 126, 127, 0, 64, 96, 127, 127, 127])),
              "/": dict(zip("ABCDEFGHIJKLMNOZ", list(range(33, 48)) + [58])),
              "+": {chr(64 + i): 96 + i for i in range(1, 27)}}


def full_ascii(data):
    out, i = bytearray(), 0
    while i < len(data):
        c = chr(data[i])
        if c in FULL_ASCII and i + 1 < len(data) and chr(data[i + 1]) in FULL_ASCII[c]:
            out.append(FULL_ASCII[c][chr(data[i + 1])])
            i += 2
        else:
            out.append(data[i])
            i += 1
    return bytes(out)


def shown(data):
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else "\\x%02X" % b for b in data)


def main():
    extended = "--code39-extended" in sys.argv
    for path in [a for a in sys.argv[1:] if a != "--code39-extended"]:
        with tempfile.TemporaryDirectory() as folder:
            image = Image.open(render(path, folder)).convert("RGBA")
            white = Image.new("RGBA", image.size, (255, 255, 255, 255))
            image = ImageOps.expand(Image.alpha_composite(white, image).convert("L"), border=40, fill=255)
            result = zxingcpp.read_barcode(image, formats=zxingcpp.BarcodeFormat.LinearCodes,
                                          ean_add_on_symbol=zxingcpp.EanAddOnSymbol.Read)
            if result is None or not result.valid:
                print("none")
            else:
                name = str(result.format).split(".")[-1]
                data = full_ascii(result.bytes) if extended and name == "Code39" else result.bytes
                print(name, shown(data))


if __name__ == "__main__":
    main()
