"""The catalogue and symbology names, as the korvexa tool reads them."""

import re

import pytest
from conftest import cli

import korvexa
from korvexa._request import symbology_code


@pytest.mark.parametrize(
    "code, name, length, check, addon, nominal",
    [
        (0, "EAN-13", 13, True, 0, (3900, 2700)),
        (3, "EAN-13+5", 13, True, 5, (5800, 2700)),
        (7, "ITF-6", 6, False, 0, (8800, 4200)),
        (9, "Code 128", 0, False, 0, None),  # width by the data, no height: nothing nominal
        (34, "RM4SCC", 0, True, 0, (0, 520)),  # width by the data
        (52, "Poste Italiane 39", 13, True, 0, (6800, 2000)),  # longer than BarInfo's 16 bytes
        (62, "Code 128 Subtype A", 0, False, 0, None),
        (71, "Databar Expanded", 0, False, 0, None),
    ],
)
def test_catalogue_entries(code, name, length, check, addon, nominal):
    entry = korvexa.symbologies()[code]
    assert entry == korvexa.Symbology(code, name, length, check, addon, nominal)


def test_catalogue_has_every_code_once():
    assert [s.code for s in korvexa.symbologies()] == list(range(72))
    assert len({s.name for s in korvexa.symbologies()}) == 72


SPELLINGS = ["EAN-13", "ean13", "Ean 13", "upc-a", "UPCA", "i25", "I-2/5", "Code 128 Subtype A",
             "code128subtypea", "databar expanded", "8", "071", "poste italiane 25", "ISBN+5"]


@pytest.mark.parametrize("spelling", SPELLINGS)
def test_names_as_the_tool_reads_them(spelling):
    listed = cli("info", spelling).stdout.decode()
    code = int(re.search(r"^code:\s+(\d+)", listed, re.M).group(1))
    assert symbology_code(spelling) == code


@pytest.mark.parametrize("typed", ["ena13", "code 12", "databar expandd", "Kode 39", "PZM"])
def test_near_misses_as_the_tool_answers_them(typed):
    told = cli("info", typed, check=False).stderr.decode()
    with pytest.raises(korvexa.Error) as raised:
        korvexa.pattern(typed, "1")
    assert raised.value.errcode == 2
    assert raised.value.message == "Invalid code type"
    # The same names suggested, in the same order.
    assert re.findall(r"'([^']+)'", raised.value.detail)[1:] == re.findall(r"'([^']+)'", told)[1:-1]


@pytest.mark.parametrize("code", [72, -1, 1000, "72", "9999"])
def test_codes_outside_the_catalogue(code):
    with pytest.raises(korvexa.Error) as raised:
        korvexa.draw(code, "1")
    assert raised.value.errcode == 2
    assert "0 to 71" in str(raised.value)


@pytest.mark.parametrize("symbology", [True, 8.0, None, b"EAN-13"])
def test_a_symbology_is_a_code_or_a_name(symbology):
    with pytest.raises(TypeError):
        korvexa.pattern(symbology, "1")
