#include "platform/gdi/fonts.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <bitset>
#include <memory>
#include <cstring>
#include <atomic>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace kvx::gdi {
namespace {

// Windows-1252 0x80..0x9F as Unicode; the five unassigned bytes keep their own value.
constexpr uint16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t Unicode1252(unsigned char c) { return (c >= 0x80 && c <= 0x9F) ? kHigh1252[c - 0x80] : c; }

// Rendering properties that machine configurations set on a matched pattern, and that cairo
// reads from it; they are replaced by fixed values. Glyph outlines are drawn unhinted, from the
// font file alone, so that no hinting engine or configuration of FreeType changes a pixel.
void FixRendering(FcPattern* match, bool wantBold) {
    for (const char* property : {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER,
                                 FC_EMBOLDEN, FC_VERTICAL_LAYOUT, FC_EMBEDDED_BITMAP, FC_MATRIX, FC_FONT_VARIATIONS})
        FcPatternDel(match, property);
    FcPatternAddBool(match, FC_ANTIALIAS, FcTrue);  // each use says whether it wants grey levels
    FcPatternAddBool(match, FC_HINTING, FcFalse);
    FcPatternAddInteger(match, FC_HINT_STYLE, FC_HINT_NONE);
    FcPatternAddBool(match, FC_AUTOHINT, FcFalse);
    FcPatternAddInteger(match, FC_RGBA, FC_RGBA_NONE);
    FcPatternAddInteger(match, FC_LCD_FILTER, FC_LCD_NONE);
    FcPatternAddBool(match, FC_VERTICAL_LAYOUT, FcFalse);
    FcPatternAddBool(match, FC_EMBEDDED_BITMAP, FcFalse);
    // A bold request that only a lighter face can answer is emboldened, from the face alone.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternAddBool(match, FC_EMBOLDEN, wantBold && weight < FC_WEIGHT_DEMIBOLD ? FcTrue : FcFalse);
}

std::atomic<size_t> gLiveFaces{0};

// A face request: the lower-cased face name, bold, italic.
struct FaceKey {
    char family[LF_FACESIZE] = {};
    bool bold = false, italic = false;
    bool operator==(const FaceKey& o) const {
        return bold == o.bold && italic == o.italic && std::memcmp(family, o.family, sizeof family) == 0;
    }
};
struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const {
        uint64_t h = 0xcbf29ce484222325ull;
        for (char c : k.family) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return static_cast<size_t>(h ^ (k.bold ? 0x9e37u : 0) ^ (k.italic ? 0x79b9u : 0));
    }
};

FaceKey KeyOf(const LOGFONTA& lf) {
    FaceKey key;
    const size_t n = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
    for (size_t i = 0; i < n; ++i) key.family[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lf.lfFaceName[i])));
    key.bold = lf.lfWeight >= 600;
    key.italic = lf.lfItalic != 0;
    return key;
}

// What makes two matches one face: the file, the face in it, and the emboldening (the toy face
// cairo falls back to when nothing matches: its weight and slant).
struct FileKey {
    std::string file;
    int index = 0;
    bool embolden = false, bold = false, italic = false;
    bool operator<(const FileKey& o) const {
        return std::tie(file, index, embolden, bold, italic) < std::tie(o.file, o.index, o.embolden, o.bold, o.italic);
    }
};

// Cell height, average width and glyph indices from the face itself, at an em of 1.
void ReadMetrics(FaceInfo& info) {
    cairo_matrix_t unit, identity;
    cairo_matrix_init_scale(&unit, 1, 1);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(info.face, &unit, &identity, TextOptions(false));
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(sf)) {
        const double em = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
            info.cellPerEm = (os2->usWinAscent + os2->usWinDescent) / em;
        } else if (ft->ascender - ft->descender > 0) {
            info.cellPerEm = (ft->ascender - ft->descender) / em;
        }
        if (os2 != nullptr && os2->xAvgCharWidth > 0) info.avgPerEm = os2->xAvgCharWidth / em;
        for (int c = 0; c < 256; ++c) info.glyphs[c] = FT_Get_Char_Index(ft, Unicode1252(static_cast<unsigned char>(c)));
        cairo_ft_scaled_font_unlock_face(sf);
    }
    cairo_scaled_font_destroy(sf);
}

// The requests the process keeps, least recently used first out, and the faces they name.
class FaceCache {
public:
    std::shared_ptr<const FaceInfo> Get(const FaceKey& key) {
        // fontconfig's matching is thread-safe; holding the lock while a face is resolved keeps
        // two threads from resolving the same one.
        std::lock_guard<std::mutex> guard(mutex_);
        if (const auto it = index_.find(key); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        std::shared_ptr<const FaceInfo> face = Resolve(key);
        order_.emplace_front(key, face);
        index_.emplace(key, order_.begin());
        if (order_.size() > kCachedNames) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return face;
    }
    size_t Names() {
        std::lock_guard<std::mutex> guard(mutex_);
        return order_.size();
    }

private:
    std::shared_ptr<const FaceInfo> Resolve(const FaceKey& key) {
        FileKey file;
        FcPattern* match = Match(key, file);
        // Faces no request or thread holds any more are forgotten as others are found.
        for (auto it = files_.begin(); it != files_.end();) it = it->second.expired() ? files_.erase(it) : std::next(it);
        if (const auto it = files_.find(file); it != files_.end()) {
            // A drawing thread may let the last hold go at any moment (without this lock): a
            // face that is gone by now is made again.
            if (std::shared_ptr<const FaceInfo> held = it->second.lock()) {
                if (match != nullptr) FcPatternDestroy(match);
                return held;
            }
            files_.erase(it);
        }
        auto info = std::make_shared<FaceInfo>();
        if (match == nullptr) {
            info->face = cairo_toy_font_face_create("sans-serif", key.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                                    key.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        } else {
            info->face = cairo_ft_font_face_create_for_pattern(match);
            info->file = file.file;
            info->index = file.index;
            info->embolden = file.embolden;
            FcPatternDestroy(match);
            ReadMetrics(*info);
        }
        files_.emplace(file, info);
        return info;
    }

    // fontconfig's match for the request with its rendering fixed, and what identifies its face;
    // null when nothing matches.
    static FcPattern* Match(const FaceKey& key, FileKey& file) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.family[0] == '\0' ? "sans-serif" : key.family));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(key.bold ? FW_BOLD : FW_NORMAL));
        FcPatternAddInteger(pattern, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr) {
            file.bold = key.bold;
            file.italic = key.italic;
            return nullptr;
        }
        FixRendering(match, key.bold);
        FcChar8* name = nullptr;
        FcBool embolden = FcFalse;
        if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file.file = reinterpret_cast<const char*>(name);
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        file.embolden = embolden != FcFalse;
        if (file.file.empty()) {  // a face without a file is told apart by what was asked for
            file.bold = key.bold;
            file.italic = key.italic;
        }
        return match;
    }

    std::mutex mutex_;
    std::list<std::pair<FaceKey, std::shared_ptr<const FaceInfo>>> order_;  // most recent first
    std::unordered_map<FaceKey, decltype(order_)::iterator, FaceKeyHash> index_;
    std::map<FileKey, std::weak_ptr<const FaceInfo>> files_;
};

FaceCache& Faces() {
    static auto* cache = new FaceCache;  // outlives every thread's fonts
    return *cache;
}

// FreeType lets one thread at a time make or free the faces of a library, and each face be used by
// one thread at a time; glyphs of different faces load concurrently.
std::mutex& FreeTypeMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

FT_Library FreeType() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

const cairo_user_data_key_t kFreeTypeFaceKey{};

void DoneFace(void* face) {
    std::lock_guard<std::mutex> guard(FreeTypeMutex());
    FT_Done_Face(static_cast<FT_Face>(face));
}

// This thread's copies of the faces and its scaled fonts. A cairo font draws its glyphs under a
// lock of its own, and cairo hands the same font to every thread that asks for the same face and
// size; a face opened by each thread gives each its own fonts, so that threads drawing text
// do not wait for each other. Scaled fonts are kept, with the advances and extents read from them
// and the glyph images drawn from them. All of it is bounded: the faces and the requests that
// named them least recently used first out, the images by their bytes.
class ThreadFonts {
public:
    struct Scaled {
        cairo_font_face_t* face = nullptr;
        cairo_matrix_t matrix{}, ctm{};
        bool antialias = false;
        cairo_scaled_font_t* font = nullptr;
        double advance[256];
        bool haveExtents = false;
        cairo_font_extents_t extents{};
        std::unique_ptr<GlyphMask[]> masks;  // by byte, made when first drawn
        std::bitset<256> haveMask;
        std::unique_ptr<GlyphBits[]> bits;  // the masks as bits, by byte, for monochrome bitmaps
        std::bitset<256> haveBits;
        size_t imageBytes = 0;  // of the masks and bits kept
    };

    ~ThreadFonts() {
        for (Scaled& s : scaled_) Clear(s);
        for (Face& f : faces_) Close(f);
    }

    // The face of a request, from the requests this thread made last, else from the process's.
    // It stays valid until this thread's next Resolve.
    const FaceInfo& Resolve(const LOGFONTA& lf) {
        const FaceKey key = KeyOf(lf);
        for (Name& n : names_)
            if (n.face && n.key == key) return *n.face;
        Name& n = names_[nextName_];
        nextName_ = (nextName_ + 1) % kNames;
        n.key = key;
        n.face = Faces().Get(key);
        return *n.face;
    }

    Scaled& Get(const FaceInfo& info, const cairo_matrix_t& matrix, const cairo_matrix_t& ctm, bool antialias) {
        cairo_font_face_t* face = Open(info);
        for (Scaled& s : scaled_)
            if (s.font != nullptr && s.face == face && s.antialias == antialias && Same(s.matrix, matrix) && Same(s.ctm, ctm))
                return s;
        Scaled& s = scaled_[next_];
        next_ = (next_ + 1) % kThreadFonts;
        Clear(s);
        s.face = face;
        s.matrix = matrix;
        s.ctm = ctm;
        s.antialias = antialias;
        s.font = cairo_scaled_font_create(face, &matrix, &ctm, TextOptions(antialias));
        std::fill(std::begin(s.advance), std::end(s.advance), -1.0);
        return s;
    }

    // The kept masks of a font, or null when it is no longer kept.
    Scaled* Holding(const cairo_scaled_font_t* font) {
        for (Scaled& s : scaled_)
            if (s.font == font) return &s;
        return nullptr;
    }

    // Room for a glyph image of this many bytes beside the others: the images of the other fonts
    // are let go first; false when it does not fit even so.
    bool Keep(Scaled& s, size_t bytes) {
        if (imageBytes_ + bytes > kThreadGlyphBytes)
            for (Scaled& other : scaled_)
                if (&other != &s) DropImages(other);
        if (imageBytes_ + bytes > kThreadGlyphBytes) return false;
        s.imageBytes += bytes;
        imageBytes_ += bytes;
        return true;
    }

    double Advance(Scaled& s, unsigned char byte, unsigned long glyph) {
        if (s.advance[byte] < 0) {
            cairo_glyph_t g{glyph, 0, 0};
            cairo_text_extents_t te;
            cairo_scaled_font_glyph_extents(s.font, &g, 1, &te);
            s.advance[byte] = te.x_advance;
        }
        return s.advance[byte];
    }

    const cairo_font_extents_t& Extents(Scaled& s) {
        if (!s.haveExtents) {
            cairo_scaled_font_extents(s.font, &s.extents);
            s.haveExtents = true;
        }
        return s.extents;
    }

    void Usage(FontCacheUse& use) const {
        for (const Face& f : faces_) use.threadFaces += f.info ? 1 : 0;
        for (const Scaled& s : scaled_) use.threadFonts += s.font != nullptr ? 1 : 0;
        use.threadGlyphBytes = imageBytes_;
    }

private:
    struct Face {
        std::shared_ptr<const FaceInfo> info;
        cairo_font_face_t* face = nullptr;  // this thread's own, or the shared one
        uint64_t used = 0;
    };
    struct Name {
        FaceKey key;
        std::shared_ptr<const FaceInfo> face;
    };
    static constexpr size_t kNames = 8;

    static bool Same(const cairo_matrix_t& a, const cairo_matrix_t& b) {
        return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
    }

    // This thread's face for the shared one; the least recently used of a full set is closed,
    // with the fonts made from it.
    cairo_font_face_t* Open(const FaceInfo& info) {
        Face* slot = nullptr;
        for (Face& f : faces_) {
            if (f.info.get() == &info) {
                f.used = ++clock_;
                return f.face;
            }
            if (slot == nullptr || !f.info || (slot->info && f.used < slot->used)) slot = &f;
        }
        if (slot->info) {
            for (Scaled& s : scaled_)
                if (s.face == slot->face) Clear(s);
            Close(*slot);
        }
        // The shared face is held for as long as this thread's copy is open.
        slot->info = info.shared_from_this();
        slot->face = OpenCopy(info);
        slot->used = ++clock_;
        return slot->face;
    }

    static void Close(Face& f) {
        if (f.info && f.face != f.info->face) cairo_font_face_destroy(f.face);
        f.info.reset();
        f.face = nullptr;
    }

    void DropImages(Scaled& s) {
        s.masks.reset();
        s.bits.reset();
        s.haveMask.reset();
        s.haveBits.reset();
        imageBytes_ -= s.imageBytes;
        s.imageBytes = 0;
    }

    void Clear(Scaled& s) {
        DropImages(s);
        if (s.font != nullptr) cairo_scaled_font_destroy(s.font);
        s.font = nullptr;
        s.face = nullptr;
        s.haveExtents = false;
    }

    // The same file, face and rendering as the shared face, opened for this thread.
    static cairo_font_face_t* OpenCopy(const FaceInfo& info) {
        if (info.file.empty() || FreeType() == nullptr) return info.face;
        FT_Face ft = nullptr;
        {
            std::lock_guard<std::mutex> guard(FreeTypeMutex());
            if (FT_New_Face(FreeType(), info.file.c_str(), info.index, &ft) != 0) return info.face;
        }
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        if (cairo_font_face_set_user_data(face, &kFreeTypeFaceKey, ft, DoneFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            DoneFace(ft);
            return info.face;
        }
        if (info.embolden) cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
        return face;
    }

    Name names_[kNames];
    size_t nextName_ = 0;
    Face faces_[kThreadFaces];
    uint64_t clock_ = 0;
    Scaled scaled_[kThreadFonts];
    size_t next_ = 0;
    size_t imageBytes_ = 0;
};

// This thread's fonts; at the thread's very end, a set made for the one call.
ThreadFonts& Fonts(std::unique_ptr<ThreadFonts>& ending) {
    if (ThreadFonts* mine = PerThread<ThreadFonts>()) return *mine;
    ending = std::make_unique<ThreadFonts>();
    return *ending;
}

GlyphMask RenderGlyph(cairo_scaled_font_t* font, unsigned long index) {
    GlyphMask mask;
    cairo_glyph_t g{index, 0, 0};
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(font, &g, 1, &ink);
    if (ink.width <= 0 || ink.height <= 0) return mask;  // a space
    mask.left = static_cast<int>(std::floor(ink.x_bearing)) - 1;
    mask.top = static_cast<int>(std::floor(ink.y_bearing)) - 1;
    mask.width = static_cast<int>(std::ceil(ink.x_bearing + ink.width)) + 1 - mask.left;
    mask.height = static_cast<int>(std::ceil(ink.y_bearing + ink.height)) + 1 - mask.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, font);
    g.x = -mask.left;
    g.y = -mask.top;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr) {  // cairo could not make the image (no memory for it): no glyph
        cairo_surface_destroy(surface);
        return GlyphMask{};
    }
    const int stride = cairo_image_surface_get_stride(surface);
    mask.coverage.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y)
        std::memcpy(&mask.coverage[static_cast<size_t>(y) * static_cast<size_t>(mask.width)], data + static_cast<ptrdiff_t>(y) * stride,
                    static_cast<size_t>(mask.width));
    cairo_surface_destroy(surface);
    return mask;
}

GlyphBits ToBits(const GlyphMask& mask) {
    GlyphBits b;
    b.left = mask.left;
    b.top = mask.top;
    b.width = mask.width;
    b.height = mask.height;
    b.words = (mask.width + 63) / 64;
    b.rows.assign(static_cast<size_t>(mask.height) * static_cast<size_t>(b.words + 1), 0);
    for (int y = 0; y < mask.height; ++y) {
        const uint8_t* coverage = mask.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
        uint64_t* row = b.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(b.words + 1);
        for (int x = 0; x < mask.width; ++x)
            if (coverage[x] >= 128) row[x >> 6] |= uint64_t{1} << (63 - (x & 63));
    }
    return b;
}

size_t ImageBytes(const GlyphMask& m) { return m.coverage.capacity(); }
size_t ImageBytes(const GlyphBits& b) { return b.rows.capacity() * sizeof(uint64_t); }

}  // namespace

const cairo_font_options_t* TextOptions(bool antialias) {
    static const auto* const options = [] {
        auto* both = new cairo_font_options_t*[2];
        for (int smooth = 0; smooth < 2; ++smooth) {
            cairo_font_options_t* o = cairo_font_options_create();
            cairo_font_options_set_antialias(o, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
            cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_RGB);
            cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
            both[smooth] = o;
        }
        return both;
    }();
    return options[antialias ? 1 : 0];
}

FaceInfo::FaceInfo() { gLiveFaces.fetch_add(1, std::memory_order_relaxed); }

FaceInfo::~FaceInfo() {
    if (face != nullptr) cairo_font_face_destroy(face);
    gLiveFaces.fetch_sub(1, std::memory_order_relaxed);
}

std::shared_ptr<const FaceInfo> ResolveFace(const LOGFONTA& lf) { return Faces().Get(KeyOf(lf)); }

FontCacheUse FontCacheUsage() {
    FontCacheUse use;
    use.names = Faces().Names();
    use.faces = gLiveFaces.load(std::memory_order_relaxed);
    if (const ThreadFonts* fonts = PerThread<ThreadFonts>()) fonts->Usage(use);
    return use;
}

TextLayout::~TextLayout() {
    if (font != nullptr) cairo_scaled_font_destroy(font);
}

const GlyphMask& GlyphImage(const TextLayout& t, size_t i, GlyphMask& scratch) {
    const auto byte = static_cast<unsigned char>(t.text[i]);
    ThreadFonts* fonts = PerThread<ThreadFonts>();
    ThreadFonts::Scaled* s = fonts != nullptr ? fonts->Holding(t.font) : nullptr;
    if (s != nullptr && s->haveMask[byte]) return s->masks[byte];
    scratch = RenderGlyph(t.font, t.glyphs[i].index);
    if (s == nullptr || !fonts->Keep(*s, ImageBytes(scratch))) return scratch;  // drawn for this once
    if (!s->masks) s->masks = std::make_unique<GlyphMask[]>(256);
    s->masks[byte] = std::move(scratch);
    s->haveMask[byte] = true;
    return s->masks[byte];
}

const GlyphBits& GlyphBitImage(const TextLayout& t, size_t i, GlyphBits& scratch) {
    const auto byte = static_cast<unsigned char>(t.text[i]);
    ThreadFonts* fonts = PerThread<ThreadFonts>();
    ThreadFonts::Scaled* s = fonts != nullptr ? fonts->Holding(t.font) : nullptr;
    if (s != nullptr && s->haveBits[byte]) return s->bits[byte];
    // The grey mask is only the way to the bits: it is not kept.
    scratch = ToBits(RenderGlyph(t.font, t.glyphs[i].index));
    if (s == nullptr || !fonts->Keep(*s, ImageBytes(scratch))) return scratch;  // converted for this once
    if (!s->bits) s->bits = std::make_unique<GlyphBits[]>(256);
    s->bits[byte] = std::move(scratch);
    s->haveBits[byte] = true;
    return s->bits[byte];
}

namespace {
cairo_matrix_t Identity() {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    return m;
}
}  // namespace

namespace {
// How much a matrix enlarges a length at most (its largest singular value).
double LargestScale(const cairo_matrix_t& m) {
    const double a = m.xx * m.xx + m.xy * m.xy + m.yx * m.yx + m.yy * m.yy;
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::sqrt((a + std::sqrt(std::max(0.0, a * a - 4 * det * det))) / 2);
}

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

FontSize MeasureFont(const Dc* d, const FaceInfo& info, double deviceScale) {
    const LOGFONTA& lf = d->st.font->lf;
    double sx, sy;
    Scales(d, sx, sy);
    // Positive heights are cell heights, negative ones character (em) heights; 0 takes 16 pixels of cell.
    const double height = lf.lfHeight;
    double emY = height < 0 ? -height * sy : height > 0 ? height * sy / info.cellPerEm : 16 / info.cellPerEm;
    double emX = emY;
    if (lf.lfWidth != 0) emX = std::fabs(static_cast<double>(lf.lfWidth)) * sx / info.avgPerEm;
    const double largest = kMaxEmPixels / (deviceScale > 0 ? deviceScale : 1);
    emY = std::clamp(emY, 0.01, largest);
    emX = std::clamp(emX, 0.01, largest);
    FontSize s{emY, emX, 0, 0, info.avgPerEm * emX};
    const double cell = emY * info.cellPerEm;
    // Split the cell as the face's ascender and descender do. The split is measured without the
    // device's matrix: an em that only that matrix brings within FreeType's limit is measured
    // at the largest em instead (the split is the same; cairo loses memory beyond it).
    const double within = std::min(1.0, kMaxEmPixels / std::max(emX, emY));
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, emX * within, emY * within);
    std::unique_ptr<ThreadFonts> ending;
    ThreadFonts& fonts = Fonts(ending);
    const cairo_font_extents_t& fe = fonts.Extents(fonts.Get(info, m, Identity(), false));
    const double total = fe.ascent + fe.descent;
    s.ascent = total > 0 ? cell * fe.ascent / total : cell * 0.8;
    s.descent = cell - s.ascent;
    return s;
}

void LayoutText(const Dc* d, int x, int y, const char* text, int count, const int* dx, bool antialias,
                const cairo_matrix_t* ctm, TextLayout& out) {
    const LOGFONTA& lf = d->st.font->lf;
    std::unique_ptr<ThreadFonts> ending;
    ThreadFonts& fonts = Fonts(ending);
    const FaceInfo& info = fonts.Resolve(lf);
    const FontSize size = MeasureFont(d, info, ctm != nullptr ? LargestScale(*ctm) : 1);
    const double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // Counter-clockwise on the device (whose y axis points down), whatever the mapping mirrors.
    out.dirX = c;
    out.dirY = -s;
    out.downX = s;
    out.downY = c;
    out.ascent = size.ascent;
    out.descent = size.descent;

    const bool onPixels = ctm == nullptr && d->type != DcKind::Meta;
    const cairo_matrix_t identity = Identity();
    if (ctm == nullptr) ctm = &identity;
    cairo_matrix_t upright, turned;
    cairo_matrix_init_scale(&upright, size.emX, size.emY);
    cairo_matrix_init(&turned, c * size.emX, -s * size.emX, s * size.emY, c * size.emY, 0, 0);
    out.font = cairo_scaled_font_reference(fonts.Get(info, turned, *ctm, antialias).font);
    ThreadFonts::Scaled& flat = fonts.Get(info, upright, *ctm, antialias);

    out.text.assign(text, static_cast<size_t>(count));
    // Offsets along the baseline: the font's advances, or the caller's logical advances.
    std::vector<double> pos(static_cast<size_t>(count) + 1, 0.0);
    out.glyphs.resize(static_cast<size_t>(count));
    double sx, sy;
    Scales(d, sx, sy);
    const double along = std::sqrt(sx * c * sx * c + sy * s * sy * s);
    double logical = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned long index = info.glyphs[static_cast<unsigned char>(text[i])];
        out.glyphs[static_cast<size_t>(i)].index = index;
        if (dx != nullptr) {
            logical += dx[i];
            pos[static_cast<size_t>(i) + 1] = logical * along;
        } else {
            pos[static_cast<size_t>(i) + 1] = pos[static_cast<size_t>(i)] + fonts.Advance(flat, static_cast<unsigned char>(text[i]), index);
        }
    }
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
    if (onPixels) {
        // On pixels the line starts on a whole pixel, as GDI's does, so that a string looks the
        // same whatever alignment put it there.
        out.originX = std::floor(out.originX + 0.5);
        out.originY = std::floor(out.originY + 0.5);
    }
    for (int i = 0; i < count; ++i) {
        out.glyphs[static_cast<size_t>(i)].x = out.originX + pos[static_cast<size_t>(i)] * out.dirX;
        out.glyphs[static_cast<size_t>(i)].y = out.originY + pos[static_cast<size_t>(i)] * out.dirY;
    }
}

}  // namespace kvx::gdi

#if defined(__SANITIZE_ADDRESS__)
#define KVX_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_LEAK_SANITIZER 1  // clang's name for it
#endif
#endif
#if defined(KVX_LEAK_SANITIZER)
// Under LeakSanitizer: fontconfig keeps allocations of its configuration parsing that it never frees
// and no longer points to. They are made once per process, on the first font request; lives here
// so that every program that can ask for a font links it.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
