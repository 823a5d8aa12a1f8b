"""korvexa.draw in every format, read back by independent readers; errors; the tool's bytes."""

import io
import subprocess

import pytest
from conftest import cli, decode, pixels
from PIL import Image

import korvexa

SYMBOLS = [("EAN-13", "590123412345", {}, "5901234123457"),
           ("Code 128", "Korvexa 128", dict(rect=(0, 0, 5000, 1500)), "Korvexa 128"),
           ("Code 93", "KORVEXA-93", dict(rect=(0, 0, 5000, 1500)), "KORVEXA-93")]  # C and K by default


@pytest.mark.parametrize("format", korvexa.FORMATS)
@pytest.mark.parametrize("symbology, data, options, read", SYMBOLS, ids=[s[0] for s in SYMBOLS])
def test_every_format_reads_as_its_data(format, symbology, data, options, read):
    made = korvexa.draw(symbology, data, format=format, dpi=300, **options)
    assert decode(pixels(made, format)) == [read]


@pytest.mark.parametrize(
    "symbology, data, options, errcode, detail",
    [
        ("Code 39", "abc", {}, 4, "'a' (position 1)"),
        ("EAN-13", "59012341234567", {}, 1, "this has 14"),
        ("EAN-13", "5901234123458", {}, 9, "check digit is 7, not 8"),  # typed, and wrong
        ("GS1-128", "(01)09501101530004", {}, 9, "(01): check digit is 3, not 4"),
        ("Code 39", "A", dict(rect=(0, 0, 10, 1)), 6, None),  # no room for a module
        ("Code 39", "A", dict(rect=(0, 0, 100000, 100000)), 8, None),  # an image too large
    ],
)
def test_drawings_that_fail(symbology, data, options, errcode, detail):
    with pytest.raises(korvexa.Error) as raised:
        korvexa.draw(symbology, data, dpi=600, **options)
    assert raised.value.errcode == errcode
    assert raised.value.message == korvexa.Error(errcode).message
    if detail:
        assert detail in raised.value.detail
        assert str(raised.value) == f"{raised.value.message}: {raised.value.detail}"


def test_a_standard_check_can_be_left_out():
    # GS1 syntax is the standard's rule, not the drawing's: check=False draws it as typed.
    made = korvexa.draw("GS1-128", "(01)09501101530004", dpi=300, check=False, rect=(0, 0, 6000, 2000))
    assert decode(pixels(made, "png")) != []


@pytest.mark.parametrize("format, dpi, error", [("tiff", 300, ValueError), (".PNG", 0, ValueError),
                                                ("png", 300.0, TypeError), ("png", 10001, ValueError)])
def test_formats_and_resolutions_refused(format, dpi, error):
    with pytest.raises(error):
        korvexa.draw("Code 39", "A", format=format, dpi=dpi)


def test_format_names_in_any_case():
    assert korvexa.draw("Code 39", "A", format=".PNG") == korvexa.draw("Code 39", "A", format="png")


def _tool_draws(symbology, data, format, dpi, arguments):
    """The tool's bytes for the same symbol."""
    return cli("draw", symbology, data, "--format", format, "--dpi", str(dpi), "-o", "-", *arguments).stdout


@pytest.mark.parametrize(
    "options, arguments",
    [
        (dict(text=False), ["--no-text"]),
        (dict(schk=False, achk=True), ["--no-schk", "--achk"]),
        (dict(orien=1, rect=(0, 0, 1500, 4000)), ["--orien", "1", "--rect", "0,0,1500,4000"]),
        (dict(orientation=3), ["--orien", "3"]),
        (dict(nompc=150), ["--nompc", "150"]),
        (dict(xmils=10), ["--xmils", "10"]),
        (dict(reduc=-20, brdr=5), ["--reduc", "-20", "--brdr", "5"]),
        (dict(fcolour="CC0011", bcolour=(255, 255, 0)), ["--fcolour", "CC0011", "--bcolour", "FFFF00"]),
        (dict(margi=True, transp=True), ["--margi", "--transp"]),
        (dict(bsize=80, hbear=True, ebear=True), ["--bsize", "80", "--hbear", "--ebear"]),
        (dict(tshift=20, cspace=80, just="left"), ["--tshift", "20", "--cspace", "80", "--just", "left"]),
        (dict(msize=-10, ratio=30), ["--msize", "-10", "--ratio", "30"]),
        (dict(font="DejaVu Sans", font_size=14, bold=True, italic=True),
         ["--font", "DejaVu Sans", "--font-size", "14", "--bold", "--italic"]),
        (dict(rect=(100, 200, 6100, 2200)), ["--rect", "100,200,6100,2200"]),
    ],
)
@pytest.mark.parametrize("format", ["png", "svg"])
def test_options_draw_as_the_tool_draws_them(options, arguments, format):
    assert korvexa.draw("Code 39", "KORVEXA", format=format, dpi=300, **options) == _tool_draws(
        "Code 39", "KORVEXA", format, 300, arguments
    )


def test_a_symbol_shows_itself_in_jupyter():
    symbol = korvexa.Symbol("EAN-13", "590123412345")
    assert decode(pixels(symbol._repr_png_(), "png")) == ["5901234123457"]
    assert decode(pixels(symbol._repr_svg_().encode(), "svg")) == ["5901234123457"]
    assert repr(symbol) == "korvexa.Symbol('EAN-13', '590123412345')"
    # One that cannot be drawn shows as text: None tells Jupyter so.
    too_large = korvexa.Symbol("Code 39", "A", rect=(0, 0, 100000, 100000))
    assert too_large._repr_png_() is None


def test_a_symbol_draws_as_the_functions_do():
    symbol = korvexa.Symbol("Code 128", "Korvexa", rect=(0, 0, 4000, 1500))
    assert symbol.draw("gif", dpi=300) == korvexa.draw("Code 128", "Korvexa", "gif", 300, rect=(0, 0, 4000, 1500))
    assert symbol.pattern() == korvexa.pattern("Code 128", "Korvexa")
    assert (symbol.code, symbol.name, symbol.text) == (9, "Code 128", "Korvexa")


def test_image_without_pillow_says_what_to_install():
    script = "import sys; sys.modules['PIL'] = None\nimport korvexa\nkorvexa.image('Code 39', 'A')"
    told = subprocess.run([__import__("sys").executable, "-c", script], capture_output=True, text=True)
    assert "korvexa.image needs Pillow" in told.stderr


@pytest.mark.parametrize(
    "symbology, data, dpi, arguments, read",
    [
        ("Code 128", "Korvexa 128", 203, [], "Korvexa 128"),
        ("EAN-13", "590123412345", 300, ["--achk"], "5901234123457"),
        ("I-2/5", "12345670", 203, [], "12345670"),  # two widths: whole narrow and wide pixels
    ],
)
def test_whole_pixels_as_the_tool_draws_them(symbology, data, dpi, arguments, read):
    made = korvexa.draw(symbology, data, "png", dpi, whole_pixels=True, rect=(0, 0, 5000, 1500))
    told = cli("draw", symbology, data, "--whole-pixels", "--rect", "0,0,5000,1500", "--dpi", str(dpi),
               "--format", "png", "-o", "-", *arguments).stdout
    assert made == told
    assert decode(pixels(made, "png")) == [read]


def test_whole_pixels_only_for_bitmap_files():
    with pytest.raises(ValueError, match="bitmap files"):
        korvexa.draw("Code 39", "A", "svg", whole_pixels=True)
    with pytest.raises(korvexa.Error) as raised:
        korvexa.draw("Code 39", "A", "png", whole_pixels=True, rect=(0, 0, 10, 1))
    assert raised.value.errcode == 6


def test_an_error_crosses_to_another_process_whole():
    import pickle

    with pytest.raises(korvexa.Error) as raised:
        korvexa.draw("EAN-13", "5901234123458")
    again = pickle.loads(pickle.dumps(raised.value))
    assert (again.errcode, again.message, again.detail, str(again)) == (
        9, "Invalid barcode data", "EAN-13 check digit is 7, not 8", str(raised.value))
