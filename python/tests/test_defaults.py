"""Bitmaps drawn by default as the korvexa tool draws them: the symbology's nominal size, every
module the same whole number of pixels (at least 2) at dpi; exact_size keeps the rectangle."""

import io

import pytest
import zxingcpp
from conftest import cli
from PIL import Image, ImageOps

import korvexa

LABEL_PRINTERS = (150, 203, 300)


def read(png: bytes) -> str:
    """What ZXing reads in a PNG, as a scanner would: "FORMAT TEXT", add-on included."""
    image = ImageOps.expand(Image.open(io.BytesIO(png)).convert("L"), border=40, fill=255)
    result = zxingcpp.read_barcode(image, formats=zxingcpp.BarcodeFormat.LinearCodes,
                                   ean_add_on_symbol=zxingcpp.EanAddOnSymbol.Read)
    return "none" if result is None or not result.valid else f"{str(result.format).split('.')[-1]} {result.text}"


# Every symbology ZXing-C++ reads (not DataBar Limited), as a new user draws it: the data and
# achk only. The text read is the data with what the library adds.
READABLE = [
    (0, "590123412345", dict(achk=True), "EAN13 5901234123457"),
    (1, "9638507", dict(achk=True), "EAN8 96385074"),
    (2, "59012341234512", dict(achk=True), "EAN13 5901234123457 12"),
    (3, "59012341234586104", dict(achk=True), "EAN13 5901234123457 86104"),
    (4, "03600029145", dict(achk=True), "UPCA 036000291452"),
    (5, "425261", dict(achk=True), "UPCE 04252614"),
    (6, "1540014128876", dict(achk=True), "ITF 15400141288763"),
    (7, "123456", {}, "ITF 123456"),
    (8, "KORVEXA", dict(achk=True), "Code39 KORVEXAU"),
    (9, "Korvexa 128", {}, "Code128 Korvexa 128"),
    (9, "ABCDEFGHIJ0123456789", {}, "Code128 ABCDEFGHIJ0123456789"),  # 1.35 px a module when stretched
    (10, "(01)09501101530003(17)250101(10)AB12", {}, "Code128 01095011015300031725010110AB12"),
    (12, "12345", dict(achk=True), "ITF 123457"),
    (13, "CODE39", {}, "Code39 CODE39"),
    (16, "^ab40156-2025", dict(achk=True), "Codabar 40156-20253"),
    (19, "0360002914512", dict(achk=True), "UPCA 036000291452 12"),
    (21, "963850712", dict(achk=True), "EAN8 96385074 12"),
    (24, "42526186104", dict(achk=True), "UPCE 04252614 86104"),
    (36, "KORVEXA-93", {}, "Code93 KORVEXA-93"),
    (37, "Korvexa-93", {}, "Code93 Korvexa-93"),
    (38, "0-306-40615-2", {}, "EAN13 9780306406157"),
    (43, "2134807501640", dict(achk=True, ex1=True), "ITF 21348075016401"),
    (44, "0095-4403(1996)12*3;2-", {}, "Code128 009544039011996076612632"),
    (45, "1234567890123", {}, "Code128 0112345678901231"),
    (48, "0317-8471", {}, "EAN13 9770317847001"),
    (49, "M-2306-7118-7", {}, "EAN13 9790230671187"),
    (50, "12345678901234567", dict(achk=True), "Code128 00123456789012345675"),
    (52, "AB12345678CD", dict(achk=True), "Code39 AB123456785CD"),
    (53, "12345678901", {}, "ITF 123456789012"),
    (55, "0-306-40615-2/86104", {}, "EAN13 9780306406157 86104"),
    (57, "0317-8471/86104", {}, "EAN13 9770317847001 86104"),
    (62, "ABC123", {}, "Code128 ABC123"),
    (63, "abc123", {}, "Code128 abc123"),
    (64, "04210000526", dict(achk=True), "UPCE 04252614"),
    (65, "14210000526", dict(achk=True), "UPCE 14252611"),
    (67, "123456", {}, "Code39 -1234562"),
    (68, "(01)09501101530003", {}, "DataBar 09501101530003"),
    (69, "(01)09501101530003", {}, "DataBar 09501101530003"),
    (71, "(01)98898765432106(3202)012345(15)991231", {}, "DataBarExpanded (01)98898765432106(3202)012345(15)991231"),
]


@pytest.mark.parametrize("dpi", LABEL_PRINTERS)
@pytest.mark.parametrize("code, data, options, text", READABLE, ids=[f"{r[0]}-{r[1]}" for r in READABLE])
def test_the_default_drawing_scans_at_label_printer_resolutions(code, data, options, text, dpi):
    assert read(korvexa.draw(code, data, "png", dpi, **options)) == text


# The same symbol from the package and from the tool, each at its defaults: symbologies with a
# nominal size, with one that depends on the data, with none (modules of 0.25 mm), two widths,
# bars drawn on a pitch, turned, with a border; bitmap formats other than PNG.
SAME_AS_THE_TOOL = [
    ("EAN-13", "590123412345", dict(achk=True), ["--achk"], "png"),
    ("Code 128", "ABCDEFGHIJ0123456789", {}, [], "png"),
    ("I-2/5", "12345670", {}, [], "png"),
    ("ITF-14", "1540014128876", dict(achk=True), ["--achk"], "png"),
    ("Matrix 2/5", "123456", {}, [], "png"),
    ("Code 39", "KORVEXA", dict(ratio=30), ["--ratio", "30"], "png"),
    ("Code 39", "KORVEXA", dict(orien=1), ["--orien", "1"], "png"),
    ("Code 39", "KORVEXA", dict(brdr=5), ["--brdr", "5"], "png"),
    ("One Code", "01234567094987654321", {}, [], "png"),
    ("RM4SCC", "SN34RD", dict(achk=True), ["--achk"], "png"),
    ("Japan Post", "123-4567", {}, [], "png"),
    ("Databar Limited", "(01)15012345678907", {}, [], "png"),
    ("UPC-E+5", "42526186104", dict(achk=True), ["--achk"], "bmp"),
    ("Code 93", "KORVEXA-93", {}, [], "gif"),
    ("PostNet-C", "123456789", {}, [], "pcx"),
]


@pytest.mark.parametrize("dpi", (*LABEL_PRINTERS, 600))
@pytest.mark.parametrize("symbology, data, options, arguments, format", SAME_AS_THE_TOOL,
                         ids=[f"{r[0]}-{r[4]}-{'-'.join(map(str, r[2].values()))}" for r in SAME_AS_THE_TOOL])
def test_the_default_drawing_is_the_tools(symbology, data, options, arguments, format, dpi):
    told = cli("draw", symbology, data, "--dpi", str(dpi), "--format", format, "-o", "-", *arguments).stdout
    assert korvexa.draw(symbology, data, format, dpi, **options) == told


@pytest.mark.parametrize("dpi, size", [(300, (416, 177)), (600, (832, 354)), (203, (288, 119))])
def test_exact_size_fills_the_rectangle(dpi, size):
    # 35 x 15 mm: the width rounded up to a multiple of 16 pixels, the height as it comes.
    for options in (dict(exact_size=True), dict(whole_pixels=False)):
        assert Image.open(io.BytesIO(korvexa.draw("Code 39", "KORVEXA", dpi=dpi, **options))).size == size
        assert korvexa.image("Code 39", "KORVEXA", dpi=dpi, **options).size == size
    told = cli("draw", "Code 39", "KORVEXA", "--exact-size", "--dpi", str(dpi), "--format", "png", "-o", "-").stdout
    assert korvexa.draw("Code 39", "KORVEXA", dpi=dpi, exact_size=True) == told


def test_the_default_modules_are_whole_pixels_at_203_dpi():
    # Code 128's module of 0.25 mm is 2 pixels at 203 dpi: start, ten letters, CodeC, five digit
    # pairs and check are 18 characters of 11 modules, the stop 13, and a light module each side.
    assert korvexa.image("Code 128", "ABCDEFGHIJ0123456789", dpi=203).width == (18 * 11 + 13 + 2) * 2
    # Stretched over 35 mm its modules are 1.35 pixels, which ZXing does not read.
    assert read(korvexa.draw("Code 128", "ABCDEFGHIJ0123456789", dpi=203, exact_size=True)) == "none"


def test_vector_formats_keep_the_rectangle():
    assert korvexa.draw("Code 39", "KORVEXA", "svg") == korvexa.draw("Code 39", "KORVEXA", "svg", exact_size=True)
    told = cli("draw", "Code 39", "KORVEXA", "--format", "svg", "-o", "-").stdout
    assert korvexa.draw("Code 39", "KORVEXA", "svg") == told


def test_opposite_options_are_refused():
    with pytest.raises(ValueError, match="whole_pixels or exact_size"):
        korvexa.draw("Code 39", "A", whole_pixels=True, exact_size=True)
