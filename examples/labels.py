#!/usr/bin/env python3
"""A sheet of 24 product labels on A4 (3 columns of 8, 70 x 37.125 mm each): a title and an
EAN-13 symbol on each, drawn with pycairo and korvexa.draw_on.

    python3 labels.py labels.pdf      (or labels.svg)
"""

import sys

import cairo

import korvexa

POINTS_PER_MM = 72 / 25.4  # cairo's PDF and SVG surfaces measure in points
PAGE_MM = (210, 297)
COLUMNS, ROWS = 3, 8
SYMBOL = (0, 0, 3729, 2590)  # 0.01 mm: EAN-13 at 95.6 % of its nominal size


def label_data(index: int) -> str:
    """The twelve digits of label `index`; korvexa adds the check digit."""
    return f"5901234123{index:02d}"


def draw_sheet(ctx: cairo.Context) -> None:
    width, height = PAGE_MM[0] / COLUMNS, PAGE_MM[1] / ROWS
    for index in range(COLUMNS * ROWS):
        column, row = index % COLUMNS, index // COLUMNS
        left, top = column * width * POINTS_PER_MM, row * height * POINTS_PER_MM
        ctx.set_source_rgb(0, 0, 0)
        ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(9)
        ctx.move_to(left + 5 * POINTS_PER_MM, top + 5 * POINTS_PER_MM)
        ctx.show_text(f"Item {index + 1:02d}")
        # The symbol below the title, centred across the label; its size is its own.
        x = left + (width * POINTS_PER_MM - SYMBOL[2] / 100 * POINTS_PER_MM) / 2
        korvexa.draw_on(ctx, "EAN-13", label_data(index), x, top + 7 * POINTS_PER_MM, dpi=72, rect=SYMBOL)


def main(path: str) -> None:
    size = (PAGE_MM[0] * POINTS_PER_MM, PAGE_MM[1] * POINTS_PER_MM)
    surface = cairo.SVGSurface(path, *size) if path.endswith(".svg") else cairo.PDFSurface(path, *size)
    ctx = cairo.Context(surface)
    draw_sheet(ctx)
    ctx.show_page()
    surface.finish()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "labels.pdf")
