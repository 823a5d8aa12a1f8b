"""korvexa.draw_on: symbols on a host's own pycairo surfaces, where its transform puts them."""

import cairo
import pytest
from conftest import decode, pixels
from PIL import Image

import korvexa


def image_of(surface):
    return Image.frombuffer("RGBA", (surface.get_width(), surface.get_height()), bytes(surface.get_data()),
                            "raw", "BGRA", surface.get_stride(), 1).convert("L")


@pytest.fixture
def page():
    """A white image of 100 x 60 mm at 300 dpi, its context untransformed."""
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, 1181, 709)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    return surface, ctx


def test_on_an_image_surface_at_its_resolution(page):
    surface, ctx = page
    size = korvexa.draw_on(ctx, "EAN-13", "590123412345", 100, 50, dpi=300, rect=(0, 0, 3729, 2590))
    assert size == pytest.approx((3729 * 300 / 2540, 2590 * 300 / 2540))
    surface.flush()
    picture = image_of(surface)
    assert decode(picture) == ["5901234123457"]
    # The symbol's box starts where it was put, in user units.
    left, top, right, bottom = picture.point(lambda v: 255 - v).getbbox()
    assert (left, top) >= (100, 50) and right <= 100 + size[0] + 1 and bottom <= 50 + size[1] + 1


def test_the_context_transform_places_it_and_stays(page):
    surface, ctx = page
    ctx.translate(600, 0)
    ctx.scale(0.5, 0.5)  # user units of half a pixel: 1/600 inch
    ctx.move_to(3, 4)
    before = ctx.get_matrix(), ctx.get_current_point()
    korvexa.draw_on(ctx, "Code 128", "Korvexa", 0, 100, dpi=600, rect=(0, 0, 4000, 1500))
    assert (ctx.get_matrix(), ctx.get_current_point()) == before
    surface.flush()
    picture = image_of(surface)
    assert decode(picture) == ["Korvexa"]
    assert picture.point(lambda v: 255 - v).getbbox()[0] >= 600


@pytest.mark.parametrize("kind", ["pdf", "svg"])
def test_on_vector_surfaces_at_72_units_an_inch(kind, tmp_path):
    path = tmp_path / f"page.{kind}"
    surface = (cairo.PDFSurface if kind == "pdf" else cairo.SVGSurface)(str(path), 300, 200)
    ctx = cairo.Context(surface)
    korvexa.draw_on(ctx, "EAN-13", "590123412345", 20, 20, rect=(0, 0, 3729, 2590))
    korvexa.draw_on(ctx, "Code 39", "PAGE", 20, 110, rect=(0, 0, 4000, 1500))
    surface.finish()
    assert sorted(decode(pixels(path.read_bytes(), kind))) == ["5901234123457", "PAGE"]


def test_a_failed_symbol_draws_nothing(page):
    surface, ctx = page
    with pytest.raises(korvexa.Error) as raised:
        korvexa.draw_on(ctx, "Code 39", "lower case", dpi=300)
    assert raised.value.errcode == 4
    surface.flush()
    assert image_of(surface).getextrema() == (255, 255)


@pytest.mark.parametrize("ctx", [None, "context", object()])
def test_only_a_pycairo_context(ctx):
    with pytest.raises(TypeError, match="cairo.Context"):
        korvexa.draw_on(ctx, "Code 39", "A")


def test_whole_pixels_are_the_surface_s_own(page):
    with pytest.raises(ValueError, match="whole pixels at its dpi"):
        korvexa.draw_on(page[1], "Code 39", "A", dpi=300, whole_pixels=True)
