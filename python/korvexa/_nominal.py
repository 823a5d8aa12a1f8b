"""The rectangle a bitmap is drawn in by default, as the korvexa tool draws its bitmap files: the
symbology's nominal size (modules of 0.25 mm where it has none), its modules the nearest whole
number of pixels at the resolution and never fewer than 2."""

from __future__ import annotations

import math

from ._library import BarParams, Rect, byref, lib

_MODULE = 25  # 0.01 mm a module where the catalogue gives no nominal width
_HEIGHT = 1500  # 0.01 mm where it gives no nominal height
_FEWEST_PIXELS = 2
_BORDER = 40  # 0.01 mm of the rectangle a brdr takes, both sides together
_LIMIT = (2**31 - 1) // 2

# Symbologies whose wide elements follow the ratio (drawn in ratio mode above 2.0), and the
# postal codes (drawn bar by bar: one pitch a bar).
_TWO_WIDTH = frozenset({6, 7, 8, 11, 12, 13, 16, 18, 39, 43, 52, 53, 59, 60, 67})
_POSTAL = frozenset({28, 29, 30, 46, 47, 51, 34, 35, 41, 61, 66, 58})


def _ratio(p: BarParams) -> int:
    ratio = int(p.ratio)
    return 25 if ratio == 0 else min(max(ratio, 20), 30)


def narrow_modules(p: BarParams, elements: str) -> float:
    """The extent of an element string along the bars in narrow modules: a pair of equal modules
    of a two-width code is one wide element of ratio tenths, ITF's '9' a gap of its own."""
    ratio = _ratio(p)
    if p.code in _POSTAL or p.code not in _TWO_WIDTH or ratio <= 20 or set(elements) - set("019"):
        return float(len(elements))
    gap = (ratio * 435 + 7500) // 122 if p.code == 6 else (ratio + 20) * 195 // 56
    tenths, i = 0, 0
    while i < len(elements):
        if i + 1 < len(elements) and elements[i] == elements[i + 1] and elements[i] in "01":
            tenths, i = tenths + ratio, i + 2
        else:
            tenths, i = tenths + (gap if elements[i] == "9" else 10), i + 1
    return tenths / 10


def _round(x: float) -> float:
    return math.floor(x + 0.5)  # halves away from zero, as C rounds


def nominal_rect(p: BarParams, elements: str, dpi: int) -> Rect:
    """The default rectangle (0.01 mm) of a bitmap of the block at dpi dots per inch."""
    info = BarParams.from_buffer_copy(p)
    lib.BarInfo(None, p.code, byref(info))
    modules = max(1.0, narrow_modules(p, elements))
    module = info.width / modules if info.width > 0 else _MODULE
    pixels = max(_FEWEST_PIXELS, _round(module * dpi / 2540))
    along = math.ceil(modules * pixels * 2540 / dpi)
    across = info.height if info.height > 0 else _HEIGHT
    border = p.brdr * _BORDER if p.brdr > 0 else 0
    width, height = min(along + border, _LIMIT), min(across + border, _LIMIT)
    return Rect(0, 0, height, width) if p.orien in (1, 2) else Rect(0, 0, width, height)
