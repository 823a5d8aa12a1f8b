"""The shared library and the C types of its interface (korvexa.h, korvexa_platform.h)."""

from __future__ import annotations

import ctypes
import os
from typing import Any, Dict, List, Tuple
from ctypes import POINTER, byref, c_char, c_char_p, c_int, c_int32, c_size_t, c_uint32, c_void_p

_int = c_int32


class BarParams(ctypes.Structure):
    """The 292-byte parameter block, field for field as korvexa.h declares it."""

    _fields_ = [
        ("code", _int),
        ("name", c_char * 16),
        ("shtext", _int),
        ("achk", _int),
        ("orien", _int),
        ("schk", _int),
        ("nompc", _int),
        ("reduc", _int),
        ("brdr", _int),
        ("fcolour", c_uint32),
        ("bcolour", c_uint32),
        ("errcode", _int),
        ("data", c_char * 84),
        ("dlen", _int),
        ("chkd", _int),
        ("nmod", _int),
        ("width", _int),
        ("height", _int),
        ("addon", _int),
        ("flags", _int),
        ("tshift", _int),
        ("text", c_char * 84),
        ("bsize", _int),
        ("units", _int),
        ("xmils", _int),
        ("reserved", _int),
        ("msize", _int),
        ("ratio", _int),
        ("cspace", _int),
        ("just", _int),
    ]


class LogFont(ctypes.Structure):
    """KvxLOGFONTA: the font of the human-readable text, its height in points."""

    _fields_ = [
        ("lfHeight", _int),
        ("lfWidth", _int),
        ("lfEscapement", _int),
        ("lfOrientation", _int),
        ("lfWeight", _int),
        ("lfItalic", ctypes.c_uint8),
        ("lfUnderline", ctypes.c_uint8),
        ("lfStrikeOut", ctypes.c_uint8),
        ("lfCharSet", ctypes.c_uint8),
        ("lfOutPrecision", ctypes.c_uint8),
        ("lfClipPrecision", ctypes.c_uint8),
        ("lfQuality", ctypes.c_uint8),
        ("lfPitchAndFamily", ctypes.c_uint8),
        ("lfFaceName", c_char * 32),
    ]


class Rect(ctypes.Structure):
    _fields_ = [("left", _int), ("top", _int), ("right", _int), ("bottom", _int)]


class Point(ctypes.Structure):
    _fields_ = [("x", _int), ("y", _int)]


class Size(ctypes.Structure):
    _fields_ = [("cx", _int), ("cy", _int)]


assert ctypes.sizeof(BarParams) == 292 and ctypes.sizeof(LogFont) == 60

_Block = POINTER(BarParams)
_Font = POINTER(LogFont)

# name: (result, argument types). The drawing calls are made with the GIL released, so that
# other Python threads run meanwhile; the short ones keep it (element strings among them: a few
# microseconds), since handing the GIL over and taking it back costs more than they do when
# threads wait for it.
_Table = Dict[str, Tuple[Any, List[Any]]]
_DRAWING: _Table = {
    "KvxBarCodeToMemoryWholePixels": (
        _int,
        [c_void_p, POINTER(Rect), _Font, _Block, c_char_p, POINTER(c_void_p), POINTER(c_size_t)],
    ),
    "BarCodeh2": (_int, [c_void_p, c_void_p, POINTER(Point), POINTER(Size), _Font, _Block]),
    "KvxBarCodeToMemory": (
        _int,
        [c_void_p, POINTER(Rect), _Font, _Block, c_char_p, POINTER(c_void_p), POINTER(c_size_t)],
    ),
}
_QUICK: _Table = {
    "BarCodep": (_int, [c_char_p, _Block]),
    "KvxDescribeError": (_int, [_Block, c_char_p, c_int]),
    "KvxCheckGs1": (_int, [c_char_p, c_char_p, c_int]),
    "BarInit": (_int, [_Block]),
    "BarInfo": (_int, [c_void_p, _int, _Block]),
    "ErrorMess": (_int, [POINTER(_int), c_char_p]),
    "SetDpi": (None, [_int, _int]),
    "GetDpi": (None, [POINTER(_int), POINTER(_int)]),
    "KvxFreeMemory": (None, [c_void_p]),
    "KvxSetFileSync": (_int, [_int]),
    "KvxCreateCairoDC": (c_void_p, [c_void_p, c_int, c_int]),
    "KvxDeleteDC": (_int, [c_void_p]),
    "KvxLiveObjects": (c_int, []),
}


class Library:
    """The library's functions: drawing ones through ctypes.CDLL (the GIL released), short ones
    through ctypes.PyDLL (the GIL kept), both over the one loaded library."""

    def __getattr__(self, name: str) -> Any:  # the functions, set from the tables
        raise AttributeError(name)

    def __init__(self, path: str) -> None:
        self.path = path
        drawing, quick = ctypes.CDLL(path), ctypes.PyDLL(path)
        missing = [name for name in (*_DRAWING, *_QUICK) if not hasattr(drawing, name)]
        if missing:
            raise OSError(f"{path} is older than this package: it has no {', '.join(missing)}")
        for handle, table in ((drawing, _DRAWING), (quick, _QUICK)):
            for name, (result, arguments) in table.items():
                function = getattr(handle, name)
                function.restype = result
                function.argtypes = arguments
                setattr(self, name, function)


def _candidates() -> list[str]:
    explicit = os.environ.get("KORVEXA_LIBRARY")
    if explicit:
        return [explicit]  # a library asked for by name is the one to use, or none
    found = []
    try:
        from . import _location  # type: ignore[attr-defined]  # written by the install: the library of the prefix
    except ImportError:
        pass
    else:
        found.append(os.path.normpath(os.path.join(os.path.dirname(__file__), _location.LIBRARY)))
    found.append("libkorvexa.so.1")  # the system's library path
    return found


def _load() -> Library:
    failures = []
    for candidate in _candidates():
        try:
            return Library(candidate)
        except OSError as error:
            failures.append(str(error))
    raise ImportError(
        "korvexa cannot load its library libkorvexa.so.1 (" + "; ".join(failures) + "). Install the "
        "package with 'cmake --install', or name the library in KORVEXA_LIBRARY."
    )


lib = _load()

__all__ = ["BarParams", "LogFont", "Rect", "Point", "Size", "lib", "byref"]
