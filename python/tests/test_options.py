"""Options by the tool's names, and the check digit a fixed-length symbology gets by default."""

import re

import pytest
from conftest import cli

import korvexa


@pytest.mark.parametrize(
    "symbology, data, options, arguments",
    [
        ("Code 39", "ABC", dict(achk=True), ["--achk"]),
        ("Code 39", "ABC", dict(msize=-10), ["--msize", "-10"]),
        ("I-2/5", "123456", dict(ratio=30, msize=-10, achk=True), ["--ratio", "30", "--msize", "-10", "--achk"]),
        ("MSI", "1234", dict(achk=True, ex2=True), ["--achk", "--ex2"]),
        ("AustraliaP", "39987520", dict(ex1=True), ["--ex1"]),
        ("Code 128", "Ab1234567", dict(msize=-10), ["--msize=-10"]),
        ("Databar Limited", "(01)15012345678907", {}, []),
        # Without achk, data one digit short of a fixed length gets its check digit.
        ("EAN-13", "590123412345", {}, ["--achk"]),
        ("ITF-14", "1540014128876", dict(achk=True), ["--achk"]),
        ("EAN-8+2", "963850712", {}, ["--achk"]),
        # The tool's defaults that scan: Code 93's C and K, Matrix 2 of 5 at a ratio of 2.0.
        ("Code 93", "KORVEXA-93", {}, []),
        ("Ext Code 93", "Korvexa", dict(achk=False), ["--no-achk"]),
        ("Matrix 2/5", "123456", {}, []),
        ("Matrix 2/5", "123456", dict(ratio=30), ["--ratio", "30"]),
    ],
)
def test_patterns_as_the_tool_draws_them(symbology, data, options, arguments):
    told = cli("pattern", symbology, data, *arguments).stdout.decode().strip()
    assert korvexa.pattern(symbology, data, **options) == told


@pytest.mark.parametrize(
    "symbology, data, options, text",
    [
        ("EAN-13", "590123412345", {}, "5901234123457"),  # the check digit of the standard's rule
        ("EAN-13", "5901234123457", {}, "5901234123457"),  # a whole number is drawn as it is
        ("UPC-A", "03600029145", {}, "036000291452"),
        ("ITF-14", "1540014128876", {}, "15400141288763"),
        ("SSCC", "10614141123456789", {}, "(00)106141411234567897"),
        ("EAN-8+2", "963850712", {}, "9638507412"),  # the add-on counts in the length
        ("Code 39", "ABC", {}, "ABC"),  # a variable length gets a check only when asked
        ("Code 39", "ABC", dict(achk=True), "ABCX"),
    ],
)
def test_check_digits(symbology, data, options, text):
    assert korvexa.Symbol(symbology, data, **options).text == text


def test_achk_false_draws_the_data_as_given():
    with pytest.raises(korvexa.Error) as raised:
        korvexa.pattern("EAN-13", "590123412345", achk=False)
    assert raised.value.errcode == 1


def test_orientation_is_orien_spelled_out():
    assert korvexa.Symbol("Code 39", "A", orientation=1)._request.params.orien == 1
    with pytest.raises(TypeError, match="not both"):
        korvexa.pattern("Code 39", "A", orien=1, orientation=1)


@pytest.mark.parametrize(
    "options, error, says",
    [
        (dict(achck=True), TypeError, "did you mean 'achk'"),
        (dict(fcolor="FF0000"), TypeError, "did you mean 'fcolour'"),
        (dict(fcolour="12345"), ValueError, "'RRGGBB'"),
        (dict(fcolour=(256, 0, 0)), ValueError, "0 to 255"),
        (dict(bcolour=0xFF0000), ValueError, "'RRGGBB'"),
        (dict(ratio="30"), TypeError, "ratio is an int"),
        (dict(ratio=True), TypeError, "ratio is an int"),
        (dict(msize=2**31), ValueError, "32-bit"),
        (dict(just="middle"), ValueError, "'left', 'right', 'centre'"),
        (dict(font=""), ValueError, "1 to 31 characters"),
        (dict(font="F" * 32), ValueError, "1 to 31 characters"),
        (dict(font="Ω"), korvexa.Error, "U+03A9"),
        (dict(font_size=0), ValueError, "1 to 1000"),
        (dict(rect=(0, 0, 100)), TypeError, "(left, top, right, bottom)"),
        (dict(text="no"), TypeError, "True or False"),
    ],
)
def test_option_values_refused(options, error, says):
    with pytest.raises(error, match=re.escape(says)):
        korvexa.pattern("Code 39", "A", **options)
