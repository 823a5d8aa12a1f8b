"""A symbol request: the symbology, the data and the options, as the korvexa tool reads them,
turned into a parameter block and a font record."""

from __future__ import annotations

import functools
from typing import Any, Mapping, NamedTuple, Optional, Sequence, Tuple, Union

from ._errors import Error, described
from ._library import BarParams, LogFont, Rect, byref, lib

CODE_COUNT = 72  # symbology codes 0 to 71
MAX_DATA = 80  # characters the library draws
DEFAULT_RECT = (0, 0, 3500, 1500)  # 0.01 mm, as the tool draws without --rect

_ERR_LENGTH, _ERR_CODE, _ERR_CHAR = 1, 2, 4
_CODE_93, _MATRIX_2_OF_5 = (36, 37), 39
_FW_NORMAL, _FW_BOLD = 400, 700
_INT32 = (-(2**31), 2**31 - 1)

# BarInfo hands a name back in 16 bytes; the catalogue names longer than 15 characters.
_LONG_NAMES = {
    52: "Poste Italiane 39",
    53: "Poste Italiane 25",
    62: "Code 128 Subtype A",
    63: "Code 128 Subtype B",
    69: "Databar Truncated",
    71: "Databar Expanded",
}


class Symbology(NamedTuple):
    """One symbology of the catalogue, as ``korvexa list`` shows it."""

    code: int
    """The symbology code, 0 to 71."""
    name: str
    """The catalogue name ("EAN-13"); any spelling of it names the symbology."""
    length: int
    """The fixed data length with its check digit, add-on digits not counted; 0 when it varies."""
    check: bool
    """Whether the library computes the check digit or character (the ``achk`` option)."""
    addon: int
    """Add-on digits (0, 2 or 5) after the main data."""
    nominal_size: Optional[Tuple[int, int]]
    """The nominal width and height in 0.01 mm, or None; a width of 0 depends on the data."""


@functools.lru_cache(maxsize=None)
def catalogue() -> Tuple[Symbology, ...]:
    entries = []
    for code in range(CODE_COUNT):
        p = BarParams()
        lib.BarInit(byref(p))
        p.data = b""
        if lib.BarInfo(None, code, byref(p)) != code:
            continue
        name = p.name.decode("cp1252")
        whole = _LONG_NAMES.get(code, "")
        if whole.startswith(name):  # only where the cut name is the start of the whole one
            name = whole
        size = (p.width, p.height) if p.width > 0 or p.height > 0 else None
        entries.append(Symbology(code, name, p.dlen, bool(p.chkd), p.addon, size))
    return tuple(entries)


@functools.lru_cache(maxsize=None)
def by_code() -> Mapping[int, Symbology]:
    return {entry.code: entry for entry in catalogue()}


@functools.lru_cache(maxsize=None)
def _by_name() -> Mapping[str, int]:
    return {_normal(entry.name): entry.code for entry in catalogue()}


def _normal(name: str) -> str:
    """A name as compared: lower case, without spaces, hyphens and '/'."""
    return "".join(c for c in name.lower() if c not in " -/")


def _distance(a: str, b: str) -> int:
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            up = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = up
    return row[len(b)]


def symbology_code(symbology: Union[int, str]) -> int:
    """The code of a symbology given by number or by name in any spelling ("EAN-13", "ean13")."""
    if isinstance(symbology, bool) or not isinstance(symbology, (int, str)):
        raise TypeError(f"a symbology is a code (int) or a name (str), not {type(symbology).__name__}")
    if isinstance(symbology, str) and symbology.isascii() and symbology.isdigit():
        symbology = int(symbology) if len(symbology) <= 3 else CODE_COUNT
    if isinstance(symbology, int):
        if symbology not in by_code():
            raise Error(_ERR_CODE, f"no symbology has the code {symbology} (0 to 71, see korvexa.symbologies())")
        return symbology
    wanted = _normal(symbology)
    code = _by_name().get(wanted)
    if code is not None:
        return code
    # A near miss: the closest names, up to a third of the typed length away.
    limit = max(1, len(wanted) // 3)
    near = sorted(
        ((d, entry.name) for entry in catalogue() if (d := _distance(wanted, _normal(entry.name))) <= limit),
        key=lambda pair: pair[0],
    )
    detail = f"unknown symbology {symbology!r}"
    if near:
        names = [f"'{name}'" for _, name in near[:3]]
        detail += "; did you mean " + (", ".join(names[:-1]) + " or " if len(names) > 1 else "") + names[-1] + "?"
    raise Error(_ERR_CODE, detail + " (see korvexa.symbologies())")


# The five bytes Windows-1252 leaves unassigned stand for the code points of the same value.
_UNASSIGNED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def windows1252(text: str) -> bytes:
    """Text as the Windows-1252 bytes the library draws; a character it has no byte for is refused."""
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        pass
    out = bytearray()
    for position, character in enumerate(text, 1):
        try:
            out += character.encode("cp1252")
        except UnicodeEncodeError:
            if ord(character) not in _UNASSIGNED:
                raise Error(
                    _ERR_CHAR,
                    f"{character!r} (U+{ord(character):04X}, character {position}) cannot be drawn: "
                    "the library reads Windows-1252 text, which has no such character",
                ) from None
            out.append(ord(character))
    return bytes(out)


def library_data(data: Union[str, bytes, bytearray, memoryview]) -> bytes:
    """The data as the library reads it: str converted to Windows-1252, bytes taken as they are."""
    if isinstance(data, str):
        raw = windows1252(data)
    elif isinstance(data, (bytes, bytearray, memoryview)):
        raw = bytes(data)
    else:
        raise TypeError(f"the data is str or bytes, not {type(data).__name__}")
    if b"\0" in raw:
        raise Error(_ERR_CHAR, f"the data holds a NUL character (character {raw.index(0) + 1})")
    if len(raw) > MAX_DATA:
        raise Error(_ERR_LENGTH, f"the data holds at most {MAX_DATA} characters, this has {len(raw)}")
    return raw


# Options by their name in the korvexa tool (--no-text is text=False, --no-schk schk=False).
_SWITCHES = {"achk": "achk", "schk": "schk", "text": "shtext"}
_NUMBERS = {
    "orien": "orien",
    "orientation": "orien",
    "nompc": "nompc",
    "reduc": "reduc",
    "brdr": "brdr",
    "tshift": "tshift",
    "bsize": "bsize",
    "xmils": "xmils",
    "msize": "msize",
    "ratio": "ratio",
    "cspace": "cspace",
}
_FLAGS = {"margi": 0x01, "hbear": 0x02, "transp": 0x04, "ebear": 0x08, "ex1": 0x10, "ex2": 0x20}
_JUSTIFICATION = {"left": 1, "right": 2, "centre": 0, "center": 0}
OPTIONS = tuple(
    sorted(
        [*_SWITCHES, *_NUMBERS, *_FLAGS, "fcolour", "bcolour", "just", "font", "font_size", "bold", "italic", "rect",
         "check", "whole_pixels", "exact_size"]
    )
)


def _number(name: str, value: Any) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} is an int, not {type(value).__name__}")
    if not _INT32[0] <= value <= _INT32[1]:
        raise ValueError(f"{name} must be a 32-bit value, not {value}")
    return value


def _switch(name: str, value: Any) -> bool:
    if not isinstance(value, (bool, int)):
        raise TypeError(f"{name} is True or False, not {type(value).__name__}")
    return bool(value)


def _colour(name: str, value: Any) -> int:
    """A colour "RRGGBB" (or "#RRGGBB") or (red, green, blue), as a COLORREF 0x00BBGGRR."""
    if isinstance(value, str):
        digits = value[1:] if value.startswith("#") else value
        if len(digits) != 6 or any(c not in "0123456789abcdefABCDEF" for c in digits):
            raise ValueError(f"{name} must be a colour 'RRGGBB' in hexadecimal, not {value!r}")
        red, green, blue = (int(digits[i : i + 2], 16) for i in (0, 2, 4))
    elif isinstance(value, Sequence) and len(value) == 3 and all(
        isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 255 for v in value
    ):
        red, green, blue = value
    else:
        raise ValueError(f"{name} must be 'RRGGBB' or (red, green, blue) from 0 to 255, not {value!r}")
    return red | green << 8 | blue << 16


def _justification(value: Any) -> int:
    if isinstance(value, str):
        if value.lower() not in _JUSTIFICATION:
            raise ValueError(f"just must be 'left', 'right', 'centre' or a number, not {value!r}")
        return _JUSTIFICATION[value.lower()]
    return _number("just", value)


def _rectangle(value: Any) -> Tuple[int, int, int, int]:
    if not isinstance(value, Sequence) or isinstance(value, str) or len(value) != 4:
        raise TypeError(f"rect is (left, top, right, bottom) in 0.01 mm, not {value!r}")
    left, top, right, bottom = (_number("rect", v) for v in value)
    return left, top, right, bottom


def _unknown_option(name: str, function: str) -> TypeError:
    near = sorted(OPTIONS, key=lambda option: _distance(name, option))[:1]
    hint = f"; did you mean {near[0]!r}?" if near and _distance(name, near[0]) <= max(1, len(name) // 3) else ""
    return TypeError(f"{function}() got an unexpected keyword argument {name!r}{hint}")


class Request:
    """A parameter block, a font and a rectangle filled from a symbology, data and options."""

    __slots__ = ("params", "font", "rect", "rect_given", "whole_pixels", "exact_size")

    def __init__(
        self, symbology: Union[int, str], data: Union[str, bytes], options: Mapping[str, Any], function: str
    ) -> None:
        p = BarParams()
        lib.BarInit(byref(p))
        font = LogFont(lfHeight=10, lfWeight=_FW_NORMAL, lfFaceName=b"Arial")
        rect = DEFAULT_RECT
        if "orien" in options and "orientation" in options:
            raise TypeError(f"{function}() takes orien or orientation, not both")
        achk: Optional[bool] = None
        check, whole_pixels, exact_size = True, None, False
        for name, value in options.items():
            if name == "achk":
                achk = _switch(name, value)
            elif name == "check":
                check = _switch(name, value)
            elif name in _SWITCHES:
                setattr(p, _SWITCHES[name], int(_switch(name, value)))
            elif name in _NUMBERS:
                setattr(p, _NUMBERS[name], _number(name, value))
            elif name in _FLAGS:
                p.flags = p.flags | _FLAGS[name] if _switch(name, value) else p.flags & ~_FLAGS[name]
            elif name in ("fcolour", "bcolour"):
                setattr(p, name, _colour(name, value))
            elif name == "just":
                p.just = _justification(value)
            elif name == "font":
                if not isinstance(value, str):
                    raise TypeError(f"font is a face name (str), not {type(value).__name__}")
                face = windows1252(value)
                if not 1 <= len(face) <= 31:
                    raise ValueError("font needs a face name of 1 to 31 characters")
                font.lfFaceName = face
            elif name == "font_size":
                size = _number(name, value)
                if not 1 <= size <= 1000:
                    raise ValueError("font_size must be from 1 to 1000 points")
                font.lfHeight = size
            elif name == "bold":
                font.lfWeight = _FW_BOLD if _switch(name, value) else _FW_NORMAL
            elif name == "italic":
                font.lfItalic = int(_switch(name, value))
            elif name == "rect":
                rect = _rectangle(value)
            elif name == "whole_pixels":
                whole_pixels = _switch(name, value)
            elif name == "exact_size":
                exact_size = _switch(name, value)
            else:
                raise _unknown_option(name, function)
        p.code = symbology_code(symbology)
        p.data = library_data(data)
        p.achk = int(self._adds_check(p) if achk is None else achk)
        # The defaults that scan, as the korvexa tool has them where an option is not given.
        if p.code in _CODE_93:
            p.achk = int(achk is not False)  # readers require C and K
            if "schk" not in options:
                p.schk = 0  # readers take C and K off what they report, so the text leaves them out
        if p.code == _MATRIX_2_OF_5 and "ratio" not in options:
            p.ratio = 20  # its wide elements are three modules: above 2.0 they would be 3.5
        if check:
            # What the drawing would take but a standard refuses (GS1 syntax, a check digit
            # typed), or a character that would not scan as itself.
            errcode, detail = described(p)
            if errcode > 0:
                raise Error(errcode, detail)
        if whole_pixels and exact_size:
            raise ValueError(
                f"{function}() takes whole_pixels or exact_size, not both: bitmaps are in whole pixels by default, "
                "exact_size stretches the symbol over rect"
            )
        self.params, self.font, self.rect, self.rect_given = p, font, rect, "rect" in options
        self.whole_pixels = whole_pixels  # as given, or None: bitmaps are in whole pixels unless exact_size
        self.exact_size = exact_size or whole_pixels is False

    @staticmethod
    def _adds_check(p: BarParams) -> bool:
        """Without achk, a fixed-length symbology's check digit is added when the data lacks it."""
        entry = by_code()[p.code]
        return entry.check and entry.length > 0 and len(p.data) == entry.length + entry.addon - 1

    def block(self) -> BarParams:
        """A fresh copy of the parameter block, for one drawing to write its results into."""
        return BarParams.from_buffer_copy(self.params)

    def font_record(self) -> LogFont:
        return LogFont.from_buffer_copy(self.font)

    def rectangle(self) -> Rect:
        return Rect(*self.rect)

    def sized_by_options(self) -> bool:
        """Whether the options size the drawing (rect, a nominal percentage, a module width), as
        the tool's do: a bitmap then takes their size, not the symbology's nominal one."""
        p = self.params
        return self.rect_given or 11 <= p.nompc <= 399 or p.xmils != 0


