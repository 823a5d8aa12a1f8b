"""korvexa.Error: a symbol the arguments cannot make, with the library's error code."""

from __future__ import annotations

import ctypes
from typing import Optional

from ._library import BarParams, byref, lib

_MESSAGE_SIZE = 32  # ErrorMess writes at most 26 bytes
_DETAIL_SIZE = 256  # KvxDescribeError and KvxCheckGs1 write at most 255 characters


def message_of(errcode: int) -> str:
    """The library's message of an error code (ErrorMess)."""
    code = ctypes.c_int32(errcode)
    text = ctypes.create_string_buffer(_MESSAGE_SIZE)
    lib.ErrorMess(byref(code), text)
    return text.value.decode("ascii")


class Error(ValueError):
    """A symbol korvexa cannot draw from the arguments given.

    ``errcode`` is the library's error code (1 "Invalid data length", 2 "Invalid code type",
    4 "Illegal character in data", ...: the ``KVX_ERR_`` constants of korvexa.h), ``message``
    its text, and ``detail`` what exactly was wrong, when that is known ("EAN-13 takes 12
    digits with achk, 13 without; this has 14"), else None. ``str(error)`` gives both.

    It is a ValueError, since every errcode a drawing reports comes from the values passed.
    """

    def __init__(self, errcode: int, detail: Optional[str] = None) -> None:
        self.errcode = errcode
        self.message = message_of(errcode)
        self.detail = detail or None
        super().__init__(self.message + (": " + detail if detail else ""))

    def __reduce__(self) -> "tuple[type, tuple[int, Optional[str]]]":  # pickled errors keep their fields
        return (type(self), (self.errcode, self.detail))


def described(params: BarParams) -> "tuple[int, str]":
    """The library's account of a block (KvxDescribeError): after a failed drawing, the failure
    in terms of the data; before one, what the standards its data follows refuse (0: nothing)."""
    text = ctypes.create_string_buffer(_DETAIL_SIZE)
    errcode = lib.KvxDescribeError(byref(params), text, _DETAIL_SIZE)
    return errcode, text.value.decode("cp1252")


def raise_for(params: BarParams) -> None:
    """Raises the Error of a failed drawing: its errcode, described."""
    errcode = params.errcode if params.errcode > 0 else 8
    raise Error(errcode, described(params)[1] if params.errcode > 0 else None)
