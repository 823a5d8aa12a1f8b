// Font faces resolved through fontconfig and the geometry of a line of text on a device.
// Only the platform's text and cairo files include this header (it names cairo types).
#pragma once

#include "platform/gdi/cairo_calls.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"

namespace kvx::gdi {

// A font file's face as fontconfig matched it: one for every request that names the same file,
// index and emboldening, however the request spelt the face name.
struct FaceInfo : std::enable_shared_from_this<FaceInfo> {
    FaceInfo();
    FaceInfo(const FaceInfo&) = delete;
    FaceInfo& operator=(const FaceInfo&) = delete;
    ~FaceInfo();

    cairo_font_face_t* face = nullptr;  // shared between threads; released with the FaceInfo
    double cellPerEm = 1.15;            // (ascent + descent) / em
    double avgPerEm = 0.5;              // average character width / em
    uint32_t glyphs[256] = {};          // glyph index of each Windows-1252 byte
    // The font file, for the copy of the face each drawing thread opens; empty for a face that
    // fontconfig could not match, which every thread shares.
    std::string file;
    int index = 0;
    bool embolden = false;
};

// The face fontconfig matches for a LOGFONTA (face name, weight, italic), safe to share between
// threads. Its rendering (hinting, anti-aliasing, subpixel order, synthetic emboldening) is fixed
// here, whatever the machine's fontconfig settings say. The process keeps the last kCachedNames
// requests (least recently used first out), so that face names from label files cannot fill
// memory; a face lives while a request or a drawing thread holds it.
std::shared_ptr<const FaceInfo> ResolveFace(const LOGFONTA& lf);

// What the font cache holds. A drawing thread opens its own copy of at most kThreadFaces faces
// and keeps at most kThreadFonts sized fonts with the glyph images drawn from them, their images
// at most kThreadGlyphBytes in all (a glyph beyond that is drawn for its one use).
constexpr size_t kCachedNames = 256;
constexpr size_t kThreadFaces = 8;
constexpr size_t kThreadFonts = 16;
constexpr size_t kThreadGlyphBytes = size_t{16} << 20;
struct FontCacheUse {
    size_t names = 0;        // requests the process keeps
    size_t faces = 0;        // faces alive in the process
    size_t threadFaces = 0;  // faces the calling thread has open
    size_t threadFonts = 0;  // sized fonts the calling thread keeps
    size_t threadGlyphBytes = 0;
};
FontCacheUse FontCacheUsage();

// The font options every scaled font of the layer uses: all set, so that neither fontconfig nor
// a host surface fills one in. Shared, never to be changed or destroyed.
const cairo_font_options_t* TextOptions(bool antialias);

// One line of text laid out in device space.
struct TextLayout {
    std::vector<cairo_glyph_t> glyphs;  // device positions
    std::string text;                   // the bytes the glyphs stand for
    cairo_scaled_font_t* font = nullptr;  // turned by the escapement; owned
    double originX = 0, originY = 0;    // start of the baseline
    double dirX = 1, dirY = 0;          // along the baseline
    double downX = 0, downY = 1;        // from the baseline towards the glyphs' bottoms
    double width = 0;                   // advance of the whole line
    double ascent = 0, descent = 0;
    TextLayout() = default;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    ~TextLayout();
};

// Lays out text for the DC's font, mapping and alignment; x, y are the reference point (logical).
// antialias false: glyph masks without grey levels. ctm: the device's matrix (cairo DCs), or null.
void LayoutText(const Dc* d, int x, int y, const char* text, int count, const int* dx, bool antialias,
                const cairo_matrix_t* ctm, TextLayout& out);

// A glyph's coverage (0 to 255), drawn by itself with its origin on a whole pixel: left and top
// are the mask's offset from that origin.
struct GlyphMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width x height, rows top down
};
// The mask of the layout's glyph i, kept by the drawing thread for the layout's font, so that a
// glyph is drawn by cairo once per thread and size (cairo draws glyphs onto images under a lock
// for the whole process); drawn into scratch when the font is no longer kept.
const GlyphMask& GlyphImage(const TextLayout& t, size_t i, GlyphMask& scratch);

// The same glyph as one-bit rows for monochrome bitmaps: a pixel is set where the coverage is
// at least half. Each row is `words` 64-bit words with the leftmost pixel in the top bit of the
// first, then one zero word, so that a row can be read at any bit offset.
struct GlyphBits {
    int left = 0, top = 0, width = 0, height = 0, words = 0;
    std::vector<uint64_t> rows;  // height x (words + 1)
    const uint64_t* Row(int y) const { return rows.data() + static_cast<size_t>(y) * static_cast<size_t>(words + 1); }
};
// Kept like the masks, per face, size and angle: a glyph is converted once per thread.
const GlyphBits& GlyphBitImage(const TextLayout& t, size_t i, GlyphBits& scratch);

// The pixels cairo's fill without anti-aliasing covers for a four-cornered cell lying along the
// pixel axes (text at 0, 90, 180 or 270 degrees): false when the corners, in cairo's steps of
// 1/256 pixel, are not those of such a rectangle. A pixel is covered when its centre is inside;
// a centre on an edge belongs to the pixel after it. Corners relative to (originX, originY),
// the rectangle [left, right) x [top, bottom) absolute.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool AxisCellPixels(const double (&xs)[4], const double (&ys)[4], int originX, int originY, PixelRect& out);

// Device em height and horizontal scale for the DC's current font. deviceScale: how much larger
// the device draws a unit than the DC's own units (a cairo DC's matrix), 1 otherwise.
struct FontSize {
    double emY, emX;
    double ascent, descent, avgWidth;  // device units
};
FontSize MeasureFont(const Dc* d, const FaceInfo& info, double deviceScale = 1);

// The largest em a glyph is drawn at, in the device's pixels: a font asked for larger is drawn
// that large. (FreeType draws no em beyond 65535 pixels and cairo loses memory when asked to, and
// a glyph's mask at 2048 pixels already takes megabytes.)
constexpr double kMaxEmPixels = 2048;

}  // namespace kvx::gdi
