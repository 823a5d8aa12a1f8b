r"""Korvexa barcodes from Python.

    >>> import korvexa
    >>> png = korvexa.draw("EAN-13", "590123412345", format="png", dpi=300)
    >>> png[:4]
    b'\x89PNG'
    >>> korvexa.pattern("Code 39", "AB")[:13]  # a light module, then the start character
    '0100101101101'
    >>> korvexa.Symbol("EAN-13", "590123412345").text  # the check digit added
    '5901234123457'

Symbologies are named by code (0 to 71) or by catalogue name in any spelling ("EAN-13",
"ean13", "Code 128", "code128"), as the ``korvexa`` tool names them; options are the tool's,
as keyword arguments (``achk=True``, ``text=False``, ``orien=1``, ``ratio=30``, ``nompc=100``,
``fcolour="CC0000"``, ``rect=(0, 0, 5000, 2000)``, ...: see ``OPTIONS``), with the tool's
defaults where one is not given (Code 93's check characters, the check digit of data one digit
short of a fixed length). Data given as str is converted to Windows-1252, the text the library
draws; bytes are taken as they are. Data a standard's check refuses (GS1 syntax, a check digit
typed), or a character the symbology would draw as another ("£" in Code 128 scans as "#"),
raises ``korvexa.Error`` unless ``check=False``.

Every function may be called from many threads at once: the library draws with the GIL
released. A drawing that fails raises ``korvexa.Error``.
"""

from __future__ import annotations

import ctypes
import io
import sys
import threading
import contextlib
from contextlib import contextmanager
from typing import TYPE_CHECKING, Any, Iterator, List, Tuple, Union

from ._errors import Error, raise_for
from ._library import Point, Size, byref, lib
from ._nominal import nominal_rect
from ._request import OPTIONS, Request, Symbology, by_code, catalogue, windows1252

if TYPE_CHECKING:
    import cairo
    from PIL import Image  # type: ignore[import]  # Debian's Pillow has no type hints

__all__ = [
    "Error",
    "FORMATS",
    "OPTIONS",
    "Symbol",
    "Symbology",
    "check_gs1",
    "draw",
    "draw_on",
    "image",
    "pattern",
    "symbologies",
]
__version__ = "1.0.0"

FORMATS = ("png", "bmp", "gif", "pcx", "eps", "wmf", "svg", "pdf")
"""The formats ``draw`` makes: bitmaps at ``dpi`` (png, bmp, gif, pcx) and vector files."""

_PATTERN_BUFFER = 16384  # the longest element string the library hands back, and its NUL
_DPI_RANGE = (1, 10000)  # as the korvexa tool's --dpi

Data = Union[str, bytes]


def symbologies() -> List[Symbology]:
    """Every symbology of the catalogue: code, name, fixed length, check digit, add-on, nominal size."""
    return list(catalogue())


def check_gs1(data: Data) -> None:
    """Checks GS1 element strings as GS1-128 takes them, the AIs in parentheses
    ("(01)09501101530003(17)250101(10)AB12"): each AI known, its value of the right length and
    characters, check digits, dates. Raises korvexa.Error naming the AI, the position and the
    rule ("(01): check digit is 1, not 4") when they are not valid."""
    if not isinstance(data, (str, bytes, bytearray, memoryview)):
        raise TypeError(f"the data is str or bytes, not {type(data).__name__}")
    raw = windows1252(data) if isinstance(data, str) else bytes(data)
    if b"\0" in raw:
        raise Error(4, f"the data holds a NUL character (character {raw.index(0) + 1})")
    message = ctypes.create_string_buffer(256)
    errcode = lib.KvxCheckGs1(raw, message, len(message))
    if errcode:
        raise Error(errcode, message.value.decode("cp1252"))


def pattern(symbology: Union[int, str], data: Data, **options: Any) -> str:
    """The element string of a symbol: '1' a dark and '0' a light module, '9' a wide gap of a
    two-width code; for postal codes their bar states. Quiet zones (``msize``) are included."""
    return _pattern(Request(symbology, data, options, "pattern"))[0]


def draw(symbology: Union[int, str], data: Data, format: str = "png", dpi: int = 600, **options: Any) -> bytes:
    """The bytes of a file of the symbol, in one of ``FORMATS``.

    Bitmap formats (png, bmp, gif, pcx) are drawn at ``dpi`` dots per inch as the korvexa tool
    draws them, so that they scan on a label printer: at the symbology's nominal size (modules
    of 0.25 mm where it has none), every module the same whole number of pixels, the nearest
    to its nominal width and at least 2, the image as large as the symbol needs. ``rect``
    (0.01 mm), ``nompc`` or ``xmils`` give the size instead, still in whole pixels.
    ``exact_size=True`` stretches the symbol over ``rect`` (default (0, 0, 3500, 1500)), its
    modules at fractions of a pixel where that makes them so (``whole_pixels=False`` says the
    same; ``whole_pixels=True`` is the default said aloud). Vector formats fill ``rect``; SVG
    and PDF are a page of the drawing's physical size.
    """
    return _draw(Request(symbology, data, options, "draw"), format, dpi)


def image(symbology: Union[int, str], data: Data, dpi: int = 600, **options: Any) -> "Image.Image":
    """The symbol as a Pillow image, drawn as ``draw(..., format="png", dpi=dpi)`` draws it."""
    return _image(Request(symbology, data, options, "image"), dpi)


def draw_on(
    ctx: "cairo.Context", symbology: Union[int, str], data: Data, x: float = 0, y: float = 0, dpi: int = 72, **options: Any
) -> Tuple[float, float]:
    """Draws the symbol onto a pycairo context, its top left corner at (x, y) in the context's
    user units, at its physical size: ``rect`` (0.01 mm) gives the size, ``dpi`` the user units
    per inch (72 for cairo's PDF, SVG and PostScript surfaces; an image surface's pixels per
    inch). The context's transform is used as it stands; it and the context's path are left as
    they were.

    Returns the width and height drawn, in user units.
    """
    return _draw_on(Request(symbology, data, options, "draw_on"), ctx, x, y, dpi)


class Symbol:
    """A symbol checked once and drawn in any format; it shows itself in Jupyter.

        >>> symbol = korvexa.Symbol("Code 128", "Korvexa", rect=(0, 0, 4000, 1500))
        >>> symbol.text
        'Korvexa'
    """

    def __init__(self, symbology: Union[int, str], data: Data, **options: Any) -> None:
        self._request = Request(symbology, data, options, "Symbol")
        self._elements, self._text = _pattern(self._request)
        self._options = dict(options)
        self.data = data
        """The data as given."""

    @property
    def code(self) -> int:
        """The symbology code."""
        return int(self._request.params.code)

    @property
    def name(self) -> str:
        """The symbology's catalogue name."""
        return by_code()[self.code].name

    @property
    def text(self) -> str:
        """The human-readable text as drawn (check digit included where shown)."""
        return self._text

    def pattern(self) -> str:
        """The element string (see ``korvexa.pattern``)."""
        return self._elements

    def draw(self, format: str = "png", dpi: int = 600) -> bytes:
        """The bytes of a file of the symbol (see ``korvexa.draw``)."""
        return _draw(self._request, format, dpi)

    def image(self, dpi: int = 600) -> "Image.Image":
        """The symbol as a Pillow image (see ``korvexa.image``)."""
        return _image(self._request, dpi)

    def draw_on(self, ctx: "cairo.Context", x: float = 0, y: float = 0, dpi: int = 72) -> Tuple[float, float]:
        """Draws the symbol onto a pycairo context (see ``korvexa.draw_on``)."""
        return _draw_on(self._request, ctx, x, y, dpi)

    def _repr_png_(self) -> Union[bytes, None]:
        try:
            return self.draw("png", dpi=300)
        except Error:
            return None  # Jupyter shows the text form instead

    def _repr_svg_(self) -> Union[str, None]:
        try:
            return self.draw("svg").decode("utf-8")
        except Error:
            return None

    def __repr__(self) -> str:
        options = "".join(f", {name}={value!r}" for name, value in self._options.items())
        return f"korvexa.Symbol({self.name!r}, {self.data!r}{options})"


class _Resolution:
    """The library's bitmap resolution (SetDpi) is one for the process: drawings at the same
    resolution run together, a drawing at another one waits until they are done."""

    def __init__(self) -> None:
        self._changed = threading.Condition()
        self._dpi = 0
        self._drawing = 0

    @contextmanager
    def at(self, dpi: int) -> Iterator[None]:
        with self._changed:
            while self._drawing and self._dpi != dpi:
                self._changed.wait()
            if not self._drawing:  # set again: the host may have called SetDpi itself
                lib.SetDpi(dpi, dpi)
                self._dpi = dpi
            self._drawing += 1
        try:
            yield
        finally:
            with self._changed:
                self._drawing -= 1
                if not self._drawing:
                    self._changed.notify_all()


_resolution = _Resolution()


def _pattern(request: Request) -> Tuple[str, str]:
    p = request.block()
    elements = ctypes.create_string_buffer(_PATTERN_BUFFER)
    length = lib.BarCodep(elements, byref(p))
    if length < 0 or p.errcode != 0:
        raise_for(p)
    return elements.raw[:length].decode("ascii"), p.text.decode("cp1252")


def _format(format: str) -> bytes:
    if not isinstance(format, str) or format.lower().lstrip(".") not in FORMATS:
        raise ValueError(f"format must be one of {', '.join(FORMATS)}, not {format!r}")
    return format.lower().lstrip(".").encode("ascii")


def _dpi(dpi: Any) -> int:
    if isinstance(dpi, bool) or not isinstance(dpi, int):
        raise TypeError(f"dpi is an int, not {type(dpi).__name__}")
    if not _DPI_RANGE[0] <= dpi <= _DPI_RANGE[1]:
        raise ValueError(f"dpi must be from {_DPI_RANGE[0]} to {_DPI_RANGE[1]}, not {dpi}")
    return dpi


_BITMAP_FORMATS = (b"png", b"bmp", b"gif", b"pcx")


def _draw(request: Request, format: str, dpi: int) -> bytes:
    kind, dpi = _format(format), _dpi(dpi)
    bitmap = kind in _BITMAP_FORMATS
    if request.whole_pixels and not bitmap:
        raise ValueError("whole_pixels makes bitmap files: png, bmp, gif or pcx")
    p, font = request.block(), request.font_record()
    # Bitmaps in whole pixels, at the symbology's nominal size unless the options size them.
    whole = bitmap and not request.exact_size
    rect = request.rectangle()
    if whole and not request.sized_by_options():
        elements = _elements(request)
        if elements:  # else the drawing says why it has none
            rect = nominal_rect(p, elements, dpi)
    draw = lib.KvxBarCodeToMemoryWholePixels if whole else lib.KvxBarCodeToMemory
    data, size = ctypes.c_void_p(), ctypes.c_size_t()
    # Vector files do not depend on the resolution: they need not wait for the bitmaps' one.
    with _resolution.at(dpi) if bitmap else contextlib.nullcontext():
        drawn = draw(None, byref(rect), byref(font), byref(p), kind, byref(data), byref(size))
    try:
        if not drawn:
            raise_for(p)
        return ctypes.string_at(data, size.value)
    finally:
        if data:
            lib.KvxFreeMemory(data)


def _elements(request: Request) -> str:
    """The element string, or "" when the library refuses the block."""
    try:
        return _pattern(request)[0]
    except Error:
        return ""


def _image(request: Request, dpi: int) -> "Image.Image":
    try:
        from PIL import Image
    except ImportError as error:
        raise ImportError("korvexa.image needs Pillow (Debian: python3-pil)") from error
    picture = Image.open(io.BytesIO(_draw(request, "png", dpi)))
    picture.load()
    return picture


def _cairo_pointer(ctx: Any) -> int:
    """The cairo_t of a pycairo context, from pycairo's C layout (PycairoContext in py3cairo.h:
    the object header, then the cairo_t pointer, then the base object)."""
    cairo = sys.modules.get("cairo")
    if cairo is None or not isinstance(ctx, cairo.Context):
        raise TypeError(f"draw_on needs a cairo.Context of pycairo, not {type(ctx).__name__}")
    header = object.__basicsize__
    if sys.implementation.name != "cpython" or cairo.Context.__basicsize__ != header + 2 * ctypes.sizeof(ctypes.c_void_p):
        raise TypeError("draw_on knows the cairo.Context of pycairo on CPython only")
    pointer = ctypes.c_void_p.from_address(id(ctx) + header).value
    if pointer is None:
        raise TypeError("draw_on needs a cairo.Context that has a cairo context")
    return pointer


def _draw_on(request: Request, ctx: Any, x: float, y: float, dpi: int) -> Tuple[float, float]:
    cr, dpi = _cairo_pointer(ctx), _dpi(dpi)
    if request.whole_pixels:
        raise ValueError("whole_pixels is for bitmap files; a cairo image surface gets whole pixels at its dpi")
    p, font = request.block(), request.font_record()
    left, top, right, bottom = request.rect
    size = Size(right - left, bottom - top)
    path = ctx.copy_path()  # the library's drawing uses the context's path: the host's is put back
    ctx.save()
    try:
        ctx.translate(x, y)
        dc = lib.KvxCreateCairoDC(cr, dpi, dpi)
        if not dc:
            raise Error(8, "the cairo context cannot be drawn on")
        try:
            lib.BarCodeh2(dc, None, byref(Point(0, 0)), byref(size), byref(font), byref(p))
        finally:
            lib.KvxDeleteDC(dc)
    finally:
        ctx.restore()
        ctx.new_path()
        ctx.append_path(path)
    if p.errcode != 0:
        raise_for(p)
    return size.cx * dpi / 2540, size.cy * dpi / 2540

