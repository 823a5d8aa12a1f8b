// Enhanced metafiles: EMF bytes converted from a Windows metafile, and their playback into a frame.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace kvx::gdi {
namespace emr {
constexpr uint32_t kHeader = 1;
constexpr uint32_t kSetWindowExtEx = 9;
constexpr uint32_t kSetWindowOrgEx = 10;
constexpr uint32_t kSetViewportExtEx = 11;
constexpr uint32_t kSetViewportOrgEx = 12;
constexpr uint32_t kEof = 14;
constexpr uint32_t kSetMapMode = 17;
constexpr uint32_t kSetBkMode = 18;
constexpr uint32_t kSetTextAlign = 22;
constexpr uint32_t kSetTextColor = 24;
constexpr uint32_t kSetBkColor = 25;
constexpr uint32_t kSaveDc = 33;
constexpr uint32_t kRestoreDc = 34;
constexpr uint32_t kSelectObject = 37;
constexpr uint32_t kCreatePen = 38;
constexpr uint32_t kCreateBrushIndirect = 39;
constexpr uint32_t kDeleteObject = 40;
constexpr uint32_t kRectangle = 43;
constexpr uint32_t kBitBlt = 76;
constexpr uint32_t kExtCreateFontIndirectW = 82;
constexpr uint32_t kExtTextOutA = 83;
constexpr uint32_t kExtTextOutW = 84;
constexpr uint32_t kStockBit = 0x80000000u;
constexpr uint32_t kHeaderBytes = 108;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
}  // namespace emr

namespace {

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) { return Word(p) | (uint32_t{Word(p + 2)} << 16); }
int32_t Long(const uint8_t* p) { return static_cast<int32_t>(Dword(p)); }

// An EMF record being built: type, size (filled in by End), fields.
class Writer {
public:
    std::vector<uint8_t> out;
    uint32_t records = 0;
    uint32_t handles = 1;  // handle 0 is the metafile itself

    void Begin(uint32_t type) {
        start_ = out.size();
        U32(type);
        U32(0);
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void Pad4() {
        while ((out.size() - start_) % 4 != 0) out.push_back(0);
    }
    size_t Offset() const { return out.size() - start_; }
    void PatchAt(size_t recordOffset, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[start_ + recordOffset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void End() {
        Pad4();
        const auto size = static_cast<uint32_t>(out.size() - start_);
        for (int i = 0; i < 4; ++i) out[start_ + 4 + i] = static_cast<uint8_t>(size >> (8 * i));
        ++records;
    }
    void Simple(uint32_t type, std::initializer_list<int32_t> params) {
        Begin(type);
        for (int32_t p : params) I32(p);
        End();
    }

private:
    size_t start_ = 0;
};

int16_t S(const uint8_t* p, size_t word) { return static_cast<int16_t>(Word(p + 2 * word)); }

// Pixels of the reference device that a length in 0.01 mm covers, held within the range of
// device coordinates (a device of any resolution has a size of at least a millimetre).
int FramePixels(int hundredthsMm, int res, int mm) {
    return ClampCoord(RoundDiv(__int128{hundredthsMm} * res, int64_t{mm > 0 ? mm : 1} * 100));
}

void ConvertRecord(Writer& w, uint16_t function, const uint8_t* p, size_t n) {
    auto need = [n](size_t k) { return n >= k; };
    switch (function) {
        case meta::kSetMapMode:
            if (need(1)) w.Simple(emr::kSetMapMode, {S(p, 0)});
            break;
        case meta::kSetWindowExt:
            if (need(2)) w.Simple(emr::kSetWindowExtEx, {S(p, 1), S(p, 0)});
            break;
        case meta::kSetWindowOrg:
            if (need(2)) w.Simple(emr::kSetWindowOrgEx, {S(p, 1), S(p, 0)});
            break;
        case meta::kSetViewportExt:
            if (need(2)) w.Simple(emr::kSetViewportExtEx, {S(p, 1), S(p, 0)});
            break;
        case meta::kSetViewportOrg:
            if (need(2)) w.Simple(emr::kSetViewportOrgEx, {S(p, 1), S(p, 0)});
            break;
        case meta::kSaveDc: w.Simple(emr::kSaveDc, {}); break;
        case meta::kRestoreDc:
            if (need(1)) w.Simple(emr::kRestoreDc, {S(p, 0)});
            break;
        case meta::kSetBkMode:
            if (need(1)) w.Simple(emr::kSetBkMode, {S(p, 0)});
            break;
        case meta::kSetTextAlign:
            if (need(1)) w.Simple(emr::kSetTextAlign, {Word(p)});
            break;
        case meta::kSetBkColor:
        case meta::kSetTextColor:
            if (need(2))
                w.Simple(function == meta::kSetBkColor ? emr::kSetBkColor : emr::kSetTextColor,
                         {static_cast<int32_t>(Dword(p))});
            break;
        case meta::kRectangle:
            if (need(4)) w.Simple(emr::kRectangle, {S(p, 3), S(p, 2), S(p, 1), S(p, 0)});
            break;
        case meta::kPatBlt: {
            if (!need(6)) break;
            const int x = S(p, 5), y = S(p, 4), cx = S(p, 3), cy = S(p, 2);
            w.Begin(emr::kBitBlt);
            for (int32_t v : {x, y, x + cx - 1, y + cy - 1}) w.I32(v);  // bounds
            for (int32_t v : {x, y, cx, cy}) w.I32(v);
            w.U32(Dword(p));                      // raster operation
            w.I32(0);                             // source x
            w.I32(0);                             // source y
            for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) w.F32(f);  // source transform
            for (int i = 0; i < 6; ++i) w.U32(0);  // no source bitmap
            w.End();
            break;
        }
        case meta::kCreatePenIndirect:
        case meta::kCreateBrushIndirect:
        case meta::kCreateFontIndirect: break;  // handled by the caller (needs the handle table)
        case meta::kExtTextOut: {
            if (!need(4)) break;
            const int y = S(p, 0), x = S(p, 1), count = S(p, 2);
            const uint32_t options = Word(p + 6);
            size_t at = 4;
            int32_t rect[4] = {0, 0, -1, -1};
            if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0) {
                if (!need(8)) break;
                for (int i = 0; i < 4; ++i) rect[i] = S(p, 4 + static_cast<size_t>(i));
                at = 8;
            }
            if (count < 0) break;
            const size_t textWords = (static_cast<size_t>(count) + 1) / 2;
            if (n < at + textWords) break;
            const uint8_t* chars = p + 2 * at;
            const bool hasDx = n >= at + textWords + static_cast<size_t>(count) && count > 0;
            const uint8_t* dx = p + 2 * (at + textWords);
            w.Begin(emr::kExtTextOutA);
            for (int32_t v : {0, 0, -1, -1}) w.I32(v);  // bounds not computed
            w.U32(1);                                    // compatible graphics mode
            w.F32(0);
            w.F32(0);
            w.I32(x);
            w.I32(y);
            w.U32(static_cast<uint32_t>(count));
            const size_t offStringField = w.Offset();
            w.U32(0);
            w.U32(options);
            for (int32_t v : rect) w.I32(v);
            const size_t offDxField = w.Offset();
            w.U32(0);
            w.PatchAt(offStringField, static_cast<uint32_t>(w.Offset()));
            w.Bytes(chars, static_cast<size_t>(count));
            w.Pad4();
            if (hasDx) {
                w.PatchAt(offDxField, static_cast<uint32_t>(w.Offset()));
                for (int i = 0; i < count; ++i) w.I32(static_cast<int16_t>(Word(dx + 2 * i)));
            }
            w.End();
            break;
        }
        default: break;
    }
}

// EMF playback state: the picture's own mapping, and the transform onto the target.
struct EnhPlayer {
    HDC dc;
    Mapping target;       // the target's mapping before playback
    Caps ref;             // the picture's reference device
    Mapping pic;          // the picture's current mapping (its device = reference pixels)
    std::vector<Mapping> picSaved;
    double fx0, fy0, kx, ky;  // picture device -> target logical: L = rect.left + (p - f0) * k
    double rx0, ry0;
    std::vector<HGDIOBJ> table;
    std::vector<HGDIOBJ> orphans;

    // Makes the target map picture logical units straight to its device pixels.
    void Apply() {
        using namespace kvx::win;
        // target device of picture logical x: T(rx0 + (E(x) - fx0) * kx), linear in x.
        auto tx = [&](double l) { return (l - target.wOrg.x) * target.vExt.cx / target.wExt.cx + target.vOrg.x; };
        auto ty = [&](double l) { return (l - target.wOrg.y) * target.vExt.cy / target.wExt.cy + target.vOrg.y; };
        const double ox = tx(rx0 + (pic.vOrg.x - fx0) * kx), oy = ty(ry0 + (pic.vOrg.y - fy0) * ky);
        const double ex = pic.vExt.cx * kx * target.vExt.cx / target.wExt.cx;
        const double ey = pic.vExt.cy * ky * target.vExt.cy / target.wExt.cy;
        // Held within device coordinates: a host's origin or extent far off puts the picture off the device.
        auto round = [](double v) {
            return std::isnan(v) ? 0 : ClampCoord(static_cast<int64_t>(std::floor(std::clamp(v, -1e12, 1e12) + 0.5)));
        };
        int vx = round(ex), vy = round(ey);
        if (vx == 0) vx = ex < 0 ? -1 : 1;
        if (vy == 0) vy = ey < 0 ? -1 : 1;
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, pic.wOrg.x, pic.wOrg.y, nullptr);
        SetWindowExtEx(dc, pic.wExt.cx, pic.wExt.cy, nullptr);
        SetViewportOrgEx(dc, round(ox), round(oy), nullptr);
        SetViewportExtEx(dc, vx, vy, nullptr);
    }

    HGDIOBJ Handle(uint32_t ih) const {
        if (ih & emr::kStockBit) return kvx::win::GetStockObject(static_cast<int>(ih & ~emr::kStockBit));
        return ih < table.size() ? table[ih] : nullptr;
    }
    void Put(uint32_t ih, HGDIOBJ obj) {
        if (ih == 0 || ih > 65535 || obj == nullptr) {
            if (obj != nullptr) kvx::win::DeleteObject(obj);
            return;
        }
        if (table.size() <= ih) table.resize(ih + 1, nullptr);
        if (table[ih] != nullptr && !kvx::win::DeleteObject(table[ih])) orphans.push_back(table[ih]);
        table[ih] = obj;
    }

    void Play(uint32_t type, const uint8_t* r, uint32_t size);
};

void EnhPlayer::Play(uint32_t type, const uint8_t* r, uint32_t size) {
    using namespace kvx::win;
    auto need = [size](uint32_t bytes) { return size >= bytes; };
    const uint8_t* p = r + 8;
    switch (type) {
        case emr::kSetMapMode:
            if (need(12) && ApplyMapMode(pic, Long(p), ref)) Apply();
            break;
        case emr::kSetWindowExtEx:
            if (need(16) && (pic.mode == MM_ISOTROPIC || pic.mode == MM_ANISOTROPIC) && Long(p) != 0 && Long(p + 4) != 0) {
                pic.wExt = {Long(p), Long(p + 4)};
                FixIsotropic(pic, ref);
                Apply();
            }
            break;
        case emr::kSetWindowOrgEx:
            if (need(16)) {
                pic.wOrg = {Long(p), Long(p + 4)};
                Apply();
            }
            break;
        case emr::kSetViewportExtEx:
            if (need(16) && (pic.mode == MM_ISOTROPIC || pic.mode == MM_ANISOTROPIC) && Long(p) != 0 && Long(p + 4) != 0) {
                pic.vExt = {Long(p), Long(p + 4)};
                FixIsotropic(pic, ref);
                Apply();
            }
            break;
        case emr::kSetViewportOrgEx:
            if (need(16)) {
                pic.vOrg = {Long(p), Long(p + 4)};
                Apply();
            }
            break;
        case emr::kSaveDc:
            picSaved.push_back(pic);
            SaveDC(dc);
            break;
        case emr::kRestoreDc: {
            if (!need(12)) break;
            const int rel = Long(p);
            const int n = static_cast<int>(picSaved.size());
            const int index = rel < 0 ? n + rel : rel - 1;
            if (rel == 0 || index < 0 || index >= n) break;
            pic = picSaved[static_cast<size_t>(index)];
            picSaved.resize(static_cast<size_t>(index));
            RestoreDC(dc, index - n);  // relative: a positive level counts the picture's saves only
            break;
        }
        case emr::kSetBkMode:
            if (need(12)) SetBkMode(dc, Long(p));
            break;
        case emr::kSetTextAlign:
            if (need(12)) SetTextAlign(dc, Dword(p));
            break;
        case emr::kSetTextColor:
            if (need(12)) SetTextColor(dc, Dword(p));
            break;
        case emr::kSetBkColor:
            if (need(12)) SetBkColor(dc, Dword(p));
            break;
        case emr::kCreatePen:
            if (need(28)) {
                LOGPEN lp{Dword(p + 4), {Long(p + 8), Long(p + 12)}, Dword(p + 16)};
                Put(Dword(p), CreatePenIndirect(&lp));
            }
            break;
        case emr::kCreateBrushIndirect:
            if (need(24)) {
                LOGBRUSH lb{Dword(p + 4), Dword(p + 8), 0};
                HBRUSH b = CreateBrushIndirect(&lb);
                Put(Dword(p), b != nullptr ? b : CreateSolidBrush(lb.lbColor));
            }
            break;
        case emr::kExtCreateFontIndirectW:
            if (need(8 + 4 + 92)) {
                const uint8_t* f = p + 4;
                LOGFONTA lf{};
                lf.lfHeight = Long(f);
                lf.lfWidth = Long(f + 4);
                lf.lfEscapement = Long(f + 8);
                lf.lfOrientation = Long(f + 12);
                lf.lfWeight = Long(f + 16);
                lf.lfItalic = f[20];
                lf.lfUnderline = f[21];
                lf.lfStrikeOut = f[22];
                lf.lfCharSet = f[23];
                lf.lfOutPrecision = f[24];
                lf.lfClipPrecision = f[25];
                lf.lfQuality = f[26];
                lf.lfPitchAndFamily = f[27];
                for (int i = 0; i < LF_FACESIZE - 1; ++i) {
                    const uint16_t ch = Word(f + 28 + 2 * i);
                    if (ch == 0) break;
                    lf.lfFaceName[i] = static_cast<char>(ch < 256 ? ch : '?');
                }
                Put(Dword(p), CreateFontIndirectA(&lf));
            }
            break;
        case emr::kSelectObject:
            if (need(12)) SelectObject(dc, Handle(Dword(p)));
            break;
        case emr::kDeleteObject:
            if (need(12)) {
                const uint32_t ih = Dword(p);
                if (ih < table.size() && table[ih] != nullptr) {
                    if (!DeleteObject(table[ih])) orphans.push_back(table[ih]);
                    table[ih] = nullptr;
                }
            }
            break;
        case emr::kRectangle:
            if (need(24)) Rectangle(dc, Long(p), Long(p + 4), Long(p + 8), Long(p + 12));
            break;
        case emr::kBitBlt:
            if (need(100) && Dword(p + 80) == 0) {  // no source bitmap: a pattern operation
                PatBlt(dc, Long(p + 16), Long(p + 20), Long(p + 24), Long(p + 28), Dword(p + 32));
            }
            break;
        case emr::kExtTextOutA:
        case emr::kExtTextOutW: {
            if (!need(76)) break;
            const uint8_t* t = p + 28;  // the text block after bounds, mode and scales
            const int x = Long(t), y = Long(t + 4);
            const uint32_t count = Dword(t + 8), offString = Dword(t + 12), options = Dword(t + 16);
            const RECT rect{Long(t + 20), Long(t + 24), Long(t + 28), Long(t + 32)};
            const uint32_t offDx = Dword(t + 36);
            const uint32_t charBytes = type == emr::kExtTextOutW ? 2 : 1;
            if (count > 8192 || offString + uint64_t{count} * charBytes > size) break;
            if (offDx != 0 && offDx + uint64_t{count} * 4 > size) break;
            std::string text(count, '\0');
            for (uint32_t i = 0; i < count; ++i) {
                const uint16_t ch = charBytes == 2 ? Word(r + offString + 2 * i) : r[offString + i];
                text[i] = static_cast<char>(ch < 256 ? ch : '?');
            }
            std::vector<int> dx;
            if (offDx != 0)
                for (uint32_t i = 0; i < count; ++i) dx.push_back(Long(r + offDx + 4 * i));
            ExtTextOutA(dc, x, y, options, &rect, text.data(), count, dx.empty() ? nullptr : dx.data());
            break;
        }
        default: break;
    }
}

}  // namespace
}  // namespace kvx::gdi

namespace kvx::win {
using namespace kvx::gdi;

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict) {
    if (data == nullptr || size < meta::kHeaderBytes || pict == nullptr) return nullptr;
    if (pict->mm != MM_ANISOTROPIC && pict->mm != MM_ISOTROPIC) return nullptr;
    if (pict->xExt <= 0 || pict->yExt <= 0) return nullptr;
    const uint16_t headerWords = Word(data + 2);
    const size_t length = static_cast<size_t>(Dword(data + 6)) * 2;
    if ((Word(data) != 1 && Word(data) != 2) || headerWords != 9 || length > size || length < meta::kHeaderBytes)
        return nullptr;
    Caps caps;
    if (ref != nullptr) {
        const Dc* d = FindDc(ref);
        if (d == nullptr) return nullptr;
        caps = d->caps;
    }
    const int w = FramePixels(pict->xExt, caps.horzRes, caps.horzMm);
    const int h = FramePixels(pict->yExt, caps.vertRes, caps.vertMm);

    Writer out;
    out.out.resize(emr::kHeaderBytes);  // the header is filled in at the end
    out.records = 1;
    // The picture's window (from its own records) lands on the frame, in reference pixels. The
    // mapping mode comes first: a viewport extent set in MM_TEXT would be ignored.
    out.Simple(emr::kSetMapMode, {pict->mm});
    out.Simple(emr::kSetViewportOrgEx, {0, 0});
    out.Simple(emr::kSetViewportExtEx, {w > 0 ? w : 1, h > 0 ? h : 1});
    std::vector<bool> used;  // metafile object slots in use; EMF handle = slot + 1
    size_t at = meta::kHeaderBytes;
    while (at + 6 <= length) {
        const uint32_t words = Dword(data + at);
        const uint16_t function = Word(data + at + 4);
        if (words < 3 || at + size_t{words} * 2 > length || function == meta::kEof) break;
        const uint8_t* p = data + at + 6;
        const size_t n = words - 3;
        auto slotFor = [&used]() {
            size_t s = 0;
            while (s < used.size() && used[s]) ++s;
            if (s == used.size()) used.push_back(false);
            used[s] = true;
            return static_cast<uint32_t>(s + 1);
        };
        if (function == meta::kCreatePenIndirect && n >= 5) {
            out.Simple(emr::kCreatePen, {static_cast<int32_t>(slotFor()), Word(p), S(p, 1), 0,
                                         static_cast<int32_t>(Dword(p + 6))});
        } else if (function == meta::kCreateBrushIndirect && n >= 3) {
            out.Simple(emr::kCreateBrushIndirect, {static_cast<int32_t>(slotFor()), Word(p),
                                                   static_cast<int32_t>(Dword(p + 2)), 0});
        } else if (function == meta::kCreateFontIndirect && n >= 9) {
            std::vector<uint16_t> words16(n);
            for (size_t i = 0; i < n; ++i) words16[i] = Word(p + 2 * i);
            const LOGFONTA lf = FontFromRecord(words16.data(), n);
            out.Begin(emr::kExtCreateFontIndirectW);
            out.U32(slotFor());
            for (int32_t v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) out.I32(v);
            const uint8_t bytes[8] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                                      lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily};
            out.Bytes(bytes, 8);
            for (int i = 0; i < LF_FACESIZE; ++i) {
                const auto ch = static_cast<uint8_t>(lf.lfFaceName[i]);
                out.Bytes(&ch, 1);
                out.Bytes("\0", 1);
            }
            out.End();
        } else if (function == meta::kCreatePalette) {
            slotFor();  // keeps the slot numbering; palettes are not converted
        } else if (function == meta::kSelectObject && n >= 1) {
            out.Simple(emr::kSelectObject, {Word(p) + 1});
        } else if (function == meta::kDeleteObject && n >= 1) {
            if (Word(p) < used.size()) used[Word(p)] = false;
            out.Simple(emr::kDeleteObject, {Word(p) + 1});
        } else {
            ConvertRecord(out, function, p, n);
        }
        at += size_t{words} * 2;
    }
    out.Simple(emr::kEof, {0, 16, 20});

    // Header: bounds in reference pixels, frame in 0.01 mm, sizes of the reference device.
    Writer head;
    head.Begin(emr::kHeader);
    for (int32_t v : {0, 0, w - 1, h - 1}) head.I32(v);
    for (int32_t v : {0, 0, static_cast<int32_t>(pict->xExt), static_cast<int32_t>(pict->yExt)}) head.I32(v);
    head.U32(emr::kSignature);
    head.U32(0x10000);
    head.U32(static_cast<uint32_t>(out.out.size()));
    head.U32(out.records);
    const uint32_t handles = static_cast<uint32_t>(used.size() + 1);
    head.U32(handles & 0xFFFF);  // nHandles, then a reserved word
    head.U32(0);                 // no description
    head.U32(0);
    head.U32(0);  // no palette
    for (int32_t v : {caps.horzRes, caps.vertRes, caps.horzMm, caps.vertMm}) head.I32(v);
    head.U32(0);  // no pixel format
    head.U32(0);
    head.U32(0);  // not OpenGL
    for (int32_t v : {caps.horzMm * 1000, caps.vertMm * 1000}) head.I32(v);
    head.End();
    std::memcpy(out.out.data(), head.out.data(), emr::kHeaderBytes);

    auto* e = new EnhMetaFile;
    e->bytes = std::move(out.out);
    return static_cast<HENHMETAFILE>(Register(e));
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* frame) {
    const auto* e = Find<EnhMetaFile>(emf, Kind::EnhMetaFile);
    Dc* d = FindDc(dc);
    if (d == nullptr || e == nullptr || frame == nullptr) return FALSE;
    const std::vector<uint8_t> bytes(e->bytes);  // a record may not pull the bytes away
    if (bytes.size() < 88 || Dword(&bytes[0]) != emr::kHeader || Dword(&bytes[40]) != emr::kSignature) return FALSE;
    EnhPlayer pl{};
    pl.dc = dc;
    pl.target = d->st.map;
    pl.ref.horzRes = Long(&bytes[72]);
    pl.ref.vertRes = Long(&bytes[76]);
    pl.ref.horzMm = Long(&bytes[80]);
    pl.ref.vertMm = Long(&bytes[84]);
    if (pl.ref.horzRes <= 0 || pl.ref.vertRes <= 0 || pl.ref.horzMm <= 0 || pl.ref.vertMm <= 0) return FALSE;
    pl.ref.dpiX = static_cast<int>(std::lround(pl.ref.horzRes * 25.4 / pl.ref.horzMm));
    pl.ref.dpiY = static_cast<int>(std::lround(pl.ref.vertRes * 25.4 / pl.ref.vertMm));
    // The frame, in reference pixels, onto the caller's rectangle in its logical units.
    const int fl = FramePixels(Long(&bytes[24]), pl.ref.horzRes, pl.ref.horzMm);
    const int ft = FramePixels(Long(&bytes[28]), pl.ref.vertRes, pl.ref.vertMm);
    const int fr = FramePixels(Long(&bytes[32]), pl.ref.horzRes, pl.ref.horzMm);
    const int fb = FramePixels(Long(&bytes[36]), pl.ref.vertRes, pl.ref.vertMm);
    if (fr == fl || fb == ft) return FALSE;
    pl.fx0 = fl;
    pl.fy0 = ft;
    pl.kx = static_cast<double>(frame->right - frame->left) / (fr - fl);
    pl.ky = static_cast<double>(frame->bottom - frame->top) / (fb - ft);
    pl.rx0 = frame->left;
    pl.ry0 = frame->top;

    const int saved = SaveDC(dc);
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH),
            font = GetCurrentObject(dc, OBJ_FONT);
    pl.Apply();
    size_t at = Dword(&bytes[4]);
    while (at + 8 <= bytes.size()) {
        const uint32_t type = Dword(&bytes[at]), size = Dword(&bytes[at + 4]);
        if (size < 8 || size % 4 != 0 || at + size > bytes.size()) break;
        if (type == emr::kEof) break;
        pl.Play(type, &bytes[at], size);
        at += size;
    }
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, font);
    RestoreDC(dc, saved);
    pl.table.insert(pl.table.end(), pl.orphans.begin(), pl.orphans.end());
    for (HGDIOBJ obj : pl.table)
        if (obj != nullptr) DeleteObject(obj);
    return TRUE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
    auto* e = Find<EnhMetaFile>(emf, Kind::EnhMetaFile);
    if (e == nullptr) return FALSE;
    Destroy(e);
    return TRUE;
}

UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* buffer) {
    const auto* e = Find<EnhMetaFile>(emf, Kind::EnhMetaFile);
    return e != nullptr ? CopyPictureBits(e->bytes, size, buffer) : 0;
}

}  // namespace kvx::win
