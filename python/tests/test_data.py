"""Data as the library reads it: str in Windows-1252, bytes as they are, the tool's refusals."""

import pytest
from conftest import cli

import korvexa
from korvexa._request import windows1252

# Windows-1252 0x80 to 0x9F as the code page defines them; None where it has no character.
CODE_PAGE_HIGH = [
    0x20AC, None, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, None,
    0x017D, None, None, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, None, 0x017E, 0x0178,
]


@pytest.mark.parametrize("byte", range(0x80, 0xA0))
def test_the_code_page_from_0x80_to_0x9f(byte):
    character = CODE_PAGE_HIGH[byte - 0x80]
    # A byte the code page leaves unassigned is reached by the code point of its value.
    assert windows1252(chr(character if character is not None else byte)) == bytes([byte])


def test_latin_1_and_ascii_are_their_own_bytes():
    text = "".join(map(chr, [*range(1, 0x80), *range(0xA0, 0x100)]))
    assert windows1252(text) == bytes([*range(1, 0x80), *range(0xA0, 0x100)])


# Code 128 draws bytes up to 0xC3, so its element strings tell the bytes apart. The tool takes
# them as bytes (--encoding windows-1252); check=False draws them as the tool does: with the
# check, both refuse what Code 128 would not scan as itself.
@pytest.mark.parametrize(
    "text, code_page",
    [("Korvexa 128", b"Korvexa 128"), ("A€B", b"A\x80B"), ("‚ƒ„…", b"\x82\x83\x84\x85"), ("A\u0081B", b"A\x81B"),
     ("Ÿ 12", b"\x9f 12"), ("ÀÃ", b"\xc0\xc3")],
)
def test_str_data_draws_as_the_tool_draws_its_bytes(text, code_page):
    told = cli("pattern", "Code 128", "--encoding", "windows-1252", code_page).stdout.decode().strip()
    assert korvexa.pattern("Code 128", text, check=False) == told


def test_bytes_are_drawn_as_they_are():
    assert korvexa.pattern("Code 128", b"A\x80", check=False) == korvexa.pattern("Code 128", "A€", check=False)
    assert korvexa.pattern("Code 128", b"A\x80", check=False) != korvexa.pattern("Code 128", b"A\x81", check=False)
    assert korvexa.pattern("Code 128", bytearray(b"AB")) == korvexa.pattern("Code 128", "AB")


@pytest.mark.parametrize(
    "data, errcode, named",
    [
        ("AΩ", 4, "'Ω' (U+03A9, character 2)"),  # no byte in Windows-1252
        ("A\udc80", 4, "U+DC80"),  # a lone surrogate is no character either
        ("A\0B", 4, "NUL character (character 2)"),  # the library would stop reading there
        (b"A\0B", 4, "NUL"),
        ("X" * 81, 1, "at most 80 characters, this has 81"),
        ("€" * 81, 1, "this has 81"),  # counted in the library's bytes
    ],
)
def test_data_the_library_cannot_hold(data, errcode, named):
    with pytest.raises(korvexa.Error) as raised:
        korvexa.pattern("Code 128", data)
    assert raised.value.errcode == errcode
    assert named in raised.value.detail


def test_the_tool_refuses_the_same_character():
    assert "U+03A9" in cli("pattern", "Code 128", "AΩ", check=False).stderr.decode()


@pytest.mark.parametrize(
    "symbology, data, errcode, detail",
    [
        # Code 128's set A takes 0x80 to 0xC3 less 0x80: the pound sign would scan as '#'.
        ("Code 128", "£ 12.50", 4, "Code 128 would encode '£' (position 1) as '#'"),
        ("Code 128", "€ 5", 4, "Code 128 would encode '€' (position 1) as '\\0'"),
        ("Code 39", "A*B", 4, "Code 39 cannot encode '*' (position 2) as itself"),  # its start and stop
        ("Code 128", b"A\xcaBC", 5, "Code 128 would read the CodeB control (position 2) as a switch to code set B"),
    ],
)
def test_characters_that_would_not_scan_as_themselves(symbology, data, errcode, detail):
    with pytest.raises(korvexa.Error) as raised:
        korvexa.draw(symbology, data)
    assert (raised.value.errcode, raised.value.detail.startswith(detail)) == (errcode, True), raised.value.detail
    # The same data drawn unchecked: the tool's bytes, as --encoding windows-1252 takes them.
    raw = data if isinstance(data, bytes) else data.encode("cp1252")
    told = cli("pattern", symbology, "--encoding", "windows-1252", raw).stdout.decode().strip()
    assert korvexa.pattern(symbology, data, check=False) == told


def test_eighty_characters_draw():
    assert korvexa.Symbol("Code 128", "7" * 80).text == "7" * 80


@pytest.mark.parametrize("data", [12345, None, ["1"]])
def test_data_is_str_or_bytes(data):
    with pytest.raises(TypeError):
        korvexa.pattern("Code 128", data)
