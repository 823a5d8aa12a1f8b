#include "platform/gdi/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

namespace kvx::gdi {
namespace {

// Windows-1252 0x80..0x9F as Unicode; the five unassigned bytes keep their own value.
constexpr uint16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t Unicode1252(unsigned char c) { return (c >= 0x80 && c <= 0x9F) ? kHigh1252[c - 0x80] : c; }

FaceInfo Resolve(const std::string& family, int weight, bool italic) {
    FaceInfo info;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        info.face = cairo_toy_font_face_create("sans-serif", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                               weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        return info;
    }
    info.face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);

    // Cell height and average width from the face's own metrics, at an em of 1.
    cairo_matrix_t unit, identity;
    cairo_matrix_init_scale(&unit, 1, 1);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(info.face, &unit, &identity, options);
    cairo_font_options_destroy(options);
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(sf)) {
        const double em = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
            info.cellPerEm = (os2->usWinAscent + os2->usWinDescent) / em;
        } else if (ft->ascender - ft->descender > 0) {
            info.cellPerEm = (ft->ascender - ft->descender) / em;
        }
        if (os2 != nullptr && os2->xAvgCharWidth > 0) info.avgPerEm = os2->xAvgCharWidth / em;
        cairo_ft_scaled_font_unlock_face(sf);
    }
    cairo_scaled_font_destroy(sf);
    return info;
}

}  // namespace

const FaceInfo& ResolveFace(const LOGFONTA& lf) {
    static auto* cache = new std::map<std::tuple<std::string, bool, bool>, FaceInfo>;
    std::string family(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    for (char& c : family) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool bold = lf.lfWeight >= 600, italic = lf.lfItalic != 0;
    const auto key = std::make_tuple(family, bold, italic);
    auto it = cache->find(key);
    if (it == cache->end()) it = cache->emplace(key, Resolve(family, bold ? FW_BOLD : FW_NORMAL, italic)).first;
    return it->second;
}

TextLayout::~TextLayout() {
    if (font != nullptr) cairo_scaled_font_destroy(font);
}

namespace {
// The device scale of the DC; a metafile recorder measures in logical units.
void Scales(const Dc* d, double& sx, double& sy) {
    if (d->type == DcKind::Meta) {
        sx = sy = 1;
        return;
    }
    sx = std::fabs(ScaleX(d->st.map));
    sy = std::fabs(ScaleY(d->st.map));
}
}  // namespace

FontSize MeasureFont(const Dc* d, const FaceInfo& info) {
    const LOGFONTA& lf = d->st.font->lf;
    double sx, sy;
    Scales(d, sx, sy);
    // Positive heights are cell heights, negative ones character (em) heights; 0 takes 16 pixels of cell.
    double emY = lf.lfHeight < 0 ? -lf.lfHeight * sy : lf.lfHeight > 0 ? lf.lfHeight * sy / info.cellPerEm : 16 / info.cellPerEm;
    if (emY < 0.01) emY = 0.01;
    double emX = emY;
    if (lf.lfWidth != 0) emX = std::abs(lf.lfWidth) * sx / info.avgPerEm;
    FontSize s{emY, emX, 0, 0, info.avgPerEm * emX};
    const double cell = emY * info.cellPerEm;
    // Split the cell as the face's ascender and descender do.
    cairo_matrix_t m, identity;
    cairo_matrix_init_scale(&m, emX, emY);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(info.face, &m, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(sf, &fe);
    cairo_scaled_font_destroy(sf);
    const double total = fe.ascent + fe.descent;
    s.ascent = total > 0 ? cell * fe.ascent / total : cell * 0.8;
    s.descent = cell - s.ascent;
    return s;
}

void LayoutText(const Dc* d, int x, int y, const char* text, int count, const int* dx, bool antialias,
                const cairo_matrix_t* ctm, TextLayout& out) {
    const LOGFONTA& lf = d->st.font->lf;
    const FaceInfo& info = ResolveFace(lf);
    const FontSize size = MeasureFont(d, info);
    const double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // Counter-clockwise on the device (whose y axis points down), whatever the mapping mirrors.
    out.dirX = c;
    out.dirY = -s;
    out.downX = s;
    out.downY = c;
    out.ascent = size.ascent;
    out.descent = size.descent;

    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    if (ctm == nullptr) ctm = &identity;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_matrix_t upright, turned;
    cairo_matrix_init_scale(&upright, size.emX, size.emY);
    cairo_matrix_init(&turned, c * size.emX, -s * size.emX, s * size.emY, c * size.emY, 0, 0);
    cairo_scaled_font_t* flat = cairo_scaled_font_create(info.face, &upright, ctm, options);
    out.font = cairo_scaled_font_create(info.face, &turned, ctm, options);
    cairo_font_options_destroy(options);

    // Offsets along the baseline: the font's advances, or the caller's logical advances.
    std::vector<double> pos(static_cast<size_t>(count) + 1, 0.0);
    out.glyphs.resize(static_cast<size_t>(count));
    FT_Face ft = cairo_ft_scaled_font_lock_face(flat);
    double sx, sy;
    Scales(d, sx, sy);
    const double along = std::sqrt(sx * c * sx * c + sy * s * sy * s);
    double logical = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t u = Unicode1252(static_cast<unsigned char>(text[i]));
        const unsigned long index = ft != nullptr ? FT_Get_Char_Index(ft, u) : 0;
        out.glyphs[static_cast<size_t>(i)].index = index;
        if (dx != nullptr) {
            logical += dx[i];
            pos[static_cast<size_t>(i) + 1] = logical * along;
        } else {
            cairo_glyph_t g{index, 0, 0};
            cairo_text_extents_t te;
            cairo_scaled_font_glyph_extents(flat, &g, 1, &te);
            pos[static_cast<size_t>(i) + 1] = pos[static_cast<size_t>(i)] + te.x_advance;
        }
    }
    if (ft != nullptr) cairo_ft_scaled_font_unlock_face(flat);
    cairo_scaled_font_destroy(flat);
    out.width = pos[static_cast<size_t>(count)];

    // Reference point on the device, then the alignment along and across the text direction.
    double px, py;
    if (d->type == DcKind::Meta) {
        px = x;
        py = y;
    } else {
        px = ToDeviceX(d->st.map, x);
        py = ToDeviceY(d->st.map, y);
    }
    const UINT align = d->st.align;
    double shift = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        shift = -out.width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        shift = -out.width;
    double drop = 0;
    if ((align & TA_BASELINE) == TA_BASELINE)
        drop = 0;
    else if ((align & TA_BASELINE) == TA_BOTTOM)
        drop = -out.descent;
    else
        drop = out.ascent;
    out.originX = px + shift * out.dirX + drop * out.downX;
    out.originY = py + shift * out.dirY + drop * out.downY;
    for (int i = 0; i < count; ++i) {
        out.glyphs[static_cast<size_t>(i)].x = out.originX + pos[static_cast<size_t>(i)] * out.dirX;
        out.glyphs[static_cast<size_t>(i)].y = out.originY + pos[static_cast<size_t>(i)] * out.dirY;
    }
}

}  // namespace kvx::gdi
