// The BarCd drawing exports: each draws what its host-block export draws from the same
// settings, and each ends as it says on a bad data length or a code outside the catalogue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "settings/settings_fixture.h"
#include "settings/stored_settings.h"
#include "support/image_readers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored settings of one comparison and the rectangle the host's export is given.
struct Config {
    const char* why;
    int32_t code;
    const char* data;
    std::function<void(BarParams&)> options;
    int32_t wd, ht;
    int32_t useStored;
    RECT hostRect;   // what the BarCd export is given (ignored with useStored)
    RECT drawRect;   // the rectangle the stored drawing starts from, after presizing
};

class StoredDrawingTest : public kvxtest::SettingsTest {
public:
    // Puts the configuration into the stored settings (loaded, so nothing reloads them).
    void Store(const Config& c) {
        host_ = kvxtest::Block(c.code, c.data);  // BarInit clears the loaded mark: before the load
        if (c.options) c.options(host_);
        BarParams scratch;
        BarCdrd(&scratch, nullptr);
        font_ = StoredDefaultFont();
        BarCdinEx(&host_, &font_);
        kvx::settings::StoredSettingsAccess stored;
        stored->wd = c.wd;
        stored->ht = c.ht;
    }
    BarParams Stored() {
        BarParams p;
        BarCdrd(&p, nullptr);
        return p;
    }

    BarParams host_{};
    LOGFONTA font_{};
};

Bytes MetaBytesOf(HMETAFILE mf) {
    Bytes b(mf ? KvxGetMetaFileBitsEx(mf, 0, nullptr) : 0);
    if (!b.empty()) KvxGetMetaFileBitsEx(mf, static_cast<UINT>(b.size()), b.data());
    return b;
}

Bytes EnhBytesOf(HENHMETAFILE emf) {
    Bytes b(emf ? KvxGetEnhMetaFileBits(emf, 0, nullptr) : 0);
    if (!b.empty()) KvxGetEnhMetaFileBits(emf, static_cast<UINT>(b.size()), b.data());
    return b;
}

Bytes GlobalBytes(HGLOBAL g) {
    if (g == nullptr) return {};
    const auto* p = static_cast<const uint8_t*>(KvxGlobalLock(g));
    Bytes b(p, p + KvxGlobalSize(g));
    KvxGlobalUnlock(g);
    return b;
}

Bytes BitmapBytes(HBITMAP bmp) {
    if (bmp == nullptr) return {};
    BITMAP bm{};
    KvxGetObjectA(bmp, sizeof bm, &bm);
    Bytes b(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight) + 8);
    KvxGetBitmapBits(bmp, static_cast<LONG>(b.size() - 8), b.data() + 8);
    std::memcpy(b.data(), &bm.bmWidth, 4);
    std::memcpy(b.data() + 4, &bm.bmHeight, 4);
    return b;
}

Bytes Append(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes RectBytes(const RECT& r) {
    Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

// What the clipboard holds: every format's content, in format order.
Bytes ClipboardBytes() {
    Bytes all;
    if (!KvxOpenClipboard(nullptr)) return all;
    if (HANDLE pict = KvxGetClipboardData(CF_METAFILEPICT)) {
        const auto* mp = static_cast<const METAFILEPICT*>(KvxGlobalLock(pict));
        all = Append(all, RectBytes(RECT{mp->mm, mp->xExt, mp->yExt, 0}));
        all = Append(all, MetaBytesOf(mp->hMF));
        KvxGlobalUnlock(pict);
    }
    if (HANDLE e = KvxGetClipboardData(CF_ENHMETAFILE)) all = Append(all, EnhBytesOf(static_cast<HENHMETAFILE>(e)));
    if (HANDLE b = KvxGetClipboardData(CF_BITMAP)) all = Append(all, BitmapBytes(static_cast<HBITMAP>(b)));
    if (HANDLE d = KvxGetClipboardData(CF_DIB)) all = Append(all, GlobalBytes(d));
    KvxCloseClipboard();
    return all;
}

// A marker on the clipboard, so that a call that puts nothing there shows.
void MarkClipboard() {
    BarParams p = kvxtest::Block(8, "MARK");
    LOGFONTA f = kvxtest::TestFont();
    RECT r{0, 0, 2000, 1000};
    BarCodec(&r, &f, &p);
}

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The EPS header's creation date is the clock's, not the symbol's.
    std::string text(b.begin(), b.end());
    const size_t at = text.find("%%CreationDate:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return Bytes(text.begin(), text.end());
}

Bytes Grey(const kvxtest::MemoryCanvas& canvas) {
    const kvxtest::GreyImage g = canvas.Read();
    return g.pixels;
}

using StoredDibExport = HGLOBAL* (*)(const char*, RECT*, HGLOBAL*, int32_t);
using HostDibExport = HGLOBAL* (*)(HMODULE, RECT*, LOGFONTA*, BarParams*, HGLOBAL*, char*);

const Config kConfigs[] = {
    {"Code 39 at the stored size", 8, "KORVEXA", nullptr, 3500, 1500, 1, {0, 0, 1, 1}, {0, 0, 3500, 1500}},
    {"Code 128 in colour, turned, in the host's rectangle", 9, "Korvexa",
     [](BarParams& p) {
         p.fcolour = 0x000080;
         p.bcolour = 0x00E0FFFF;
         p.orien = 1;
         p.msize = -10;
         p.flags = KVX_FLAG_EBEAR;
         p.bsize = 40;
     },
     3500, 1500, 0, {100, 50, 1600, 4050}, {100, 50, 1600, 4050}},
    {"EAN-13 presized to its nominal size (nompc 5)", 0, "590123412345",
     [](BarParams& p) {
         p.achk = 1;
         p.nompc = 5;
         p.xmils = 0;
     },
     3000, 1000, 1, {0, 0, 1, 1}, {0, 0, 3900, 2700}},
};

// A DIB and the rectangle written back.
std::function<Bytes(StoredDrawingTest&, const Config&)> StoredDib(StoredDibExport draw) {
    return [draw](StoredDrawingTest&, const Config& c) {
        RECT r = c.hostRect;
        HGLOBAL dib = nullptr;
        EXPECT_EQ(draw(c.data, &r, &dib, c.useStored), &dib);
        const Bytes b = Append(GlobalBytes(dib), RectBytes(r));
        KvxGlobalFree(dib);
        return b;
    };
}

std::function<Bytes(StoredDrawingTest&, const Config&)> HostDib(HostDibExport draw) {
    return [draw](StoredDrawingTest& t, const Config& c) {
        RECT r = c.drawRect;
        HGLOBAL dib = nullptr;
        draw(GhKorvex(), &r, &t.font_, &t.host_, &dib, nullptr);
        const Bytes b = Append(GlobalBytes(dib), RectBytes(r));
        KvxGlobalFree(dib);
        return b;
    };
}

TEST_F(StoredDrawingTest, EveryExportDrawsWhatItsHostBlockExportDraws) {
    // Each row: the stored export and the host-block one, both reduced to bytes.
    using Draw = std::function<Bytes(StoredDrawingTest&, const Config&)>;
    const struct {
        const char* name;
        Draw stored, host;
    } exports[] = {
        {"BarCdm",
         [](StoredDrawingTest&, const Config& c) {
             HMETAFILE mf = nullptr;
             RECT r = c.hostRect;
             EXPECT_EQ(BarCdm(c.data, &r, &mf, c.useStored), &mf);
             const Bytes b = Append(MetaBytesOf(mf), RectBytes(r));
             KvxDeleteMetaFile(mf);
             return b;
         },
         [](StoredDrawingTest& t, const Config& c) {
             HMETAFILE mf = nullptr;
             RECT r = c.drawRect;
             BarCodem(GhKorvex(), &r, &t.font_, &t.host_, &mf, nullptr);
             const Bytes b = Append(MetaBytesOf(mf), RectBytes(r));
             KvxDeleteMetaFile(mf);
             return b;
         }},
        {"BarCdmx",
         [](StoredDrawingTest&, const Config& c) {
             HENHMETAFILE emf = nullptr;
             RECT r = c.hostRect;
             EXPECT_EQ(BarCdmx(nullptr, c.data, &r, &emf, c.useStored), &emf);
             const Bytes b = Append(EnhBytesOf(emf), RectBytes(r));
             KvxDeleteEnhMetaFile(emf);
             return b;
         },
         [](StoredDrawingTest& t, const Config& c) {
             HENHMETAFILE emf = nullptr;
             RECT r = c.drawRect;
             BarCodemx(nullptr, GhKorvex(), &r, &t.font_, &t.host_, &emf, nullptr);
             const Bytes b = Append(EnhBytesOf(emf), RectBytes(r));
             KvxDeleteEnhMetaFile(emf);
             return b;
         }},
        {"BarCdh2",
         [](StoredDrawingTest&, const Config& c) {
             kvxtest::MemoryCanvas canvas(200, 200);
             POINT origin{3, 5};
             SIZE size{c.hostRect.right - c.hostRect.left, c.hostRect.bottom - c.hostRect.top};
             EXPECT_EQ(BarCdh2(canvas.dc(), c.data, &origin, &size, c.useStored), 0);
             return Append(Grey(canvas), RectBytes(RECT{size.cx, size.cy, 0, 0}));
         },
         [](StoredDrawingTest& t, const Config& c) {
             kvxtest::MemoryCanvas canvas(200, 200);
             POINT origin{3, 5};
             SIZE size{c.drawRect.right - c.drawRect.left, c.drawRect.bottom - c.drawRect.top};
             BarCodeh2(canvas.dc(), GhKorvex(), &origin, &size, &t.font_, &t.host_);
             return Append(Grey(canvas), RectBytes(RECT{size.cx, size.cy, 0, 0}));
         }},
        {"BarCdp",
         [](StoredDrawingTest&, const Config& c) {
             std::string out(16384, '\0');
             const int32_t n = BarCdp(c.data, out.data());
             return Bytes(out.begin(), out.begin() + std::max(n, 0));
         },
         [](StoredDrawingTest& t, const Config&) {
             std::string out(16384, '\0');
             const int32_t n = BarCodep(out.data(), &t.host_);
             return Bytes(out.begin(), out.begin() + std::max(n, 0));
         }},
        {"BarCdc",
         [](StoredDrawingTest&, const Config& c) {
             RECT r = c.hostRect;
             EXPECT_EQ(BarCdc(c.data, &r, c.useStored), 0);
             return ClipboardBytes();
         },
         [](StoredDrawingTest& t, const Config& c) {
             RECT r = c.drawRect;
             BarCodec(&r, &t.font_, &t.host_);
             return ClipboardBytes();
         }},
        {"BarCdcb",
         [](StoredDrawingTest&, const Config& c) {
             RECT r = c.hostRect;
             EXPECT_EQ(BarCdcb(c.data, &r, c.useStored), 0);
             return ClipboardBytes();
         },
         [](StoredDrawingTest& t, const Config& c) {
             RECT r = c.drawRect;
             HBITMAP bmp = nullptr;
             BarCodebc(GhKorvex(), &r, &t.font_, &t.host_, &bmp, nullptr);
             const Bytes b = BitmapBytes(bmp);
             KvxDeleteObject(bmp);
             return b;
         }},
        {"BarCdcd",
         [](StoredDrawingTest&, const Config& c) {
             RECT r = c.hostRect;
             EXPECT_EQ(BarCdcd(c.data, &r, c.useStored), 0);
             return ClipboardBytes();
         },
         [](StoredDrawingTest& t, const Config& c) {
             RECT r = c.drawRect;
             HGLOBAL dib = nullptr;
             BarCodedc(GhKorvex(), &r, &t.font_, &t.host_, &dib, nullptr);
             const Bytes b = GlobalBytes(dib);
             KvxGlobalFree(dib);
             return b;
         }},
        {"BarCdd", StoredDib(BarCdd), HostDib(BarCoded)},
        {"BarCddc", StoredDib(BarCddc), HostDib(BarCodedc)},
    };
    for (const Config& c : kConfigs) {
        for (const auto& e : exports) {
            Store(c);
            const Bytes stored = e.stored(*this, c);
            EXPECT_EQ(Stored().errcode, 0) << e.name << ": " << c.why;
            const Bytes host = e.host(*this, c);
            EXPECT_EQ(host_.errcode, 0) << e.name << ": " << c.why;
            EXPECT_GT(stored.size(), 100u) << e.name << ": " << c.why;
            EXPECT_TRUE(stored == host) << e.name << ": " << c.why;
        }
    }
}

TEST_F(StoredDrawingTest, BarCdsWritesTheFileBarCodefWrites) {
    for (const Config& c : kConfigs) {
        if (c.useStored == 0) continue;  // BarCds always draws at the stored size
        for (const char* ext : {".wmf", ".bmp", ".pcx", ".png", ".gif", ".eps"}) {
            Store(c);
            const std::string mine = home_ + "/stored" + ext;
            const std::string theirs = home_ + "/host" + ext;
            EXPECT_EQ(BarCds(c.data, mine.c_str()), 0) << ext << ": " << c.why;
            RECT r{0, 0, c.wd, c.ht};  // no presizing: the pipeline applies nompc itself
            const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font_, host_);
            EXPECT_NE(BarCodef(nullptr, &r, &font_, &host_, theirs.c_str()), 0) << ext;
            // The host's file shows its drawing; the stored one is the same bytes.
            EXPECT_EQ(kvxtest::CheckDrawnFile(theirs, drawing), "") << ext << ": " << c.why;
            const Bytes a = FileBytes(mine);
            EXPECT_GT(a.size(), 50u) << ext;
            EXPECT_TRUE(a == FileBytes(theirs)) << ext << ": " << c.why;
        }
    }
}

TEST_F(StoredDrawingTest, DataLengthAndCodeFailures) {
    const std::string chars80(80, 'A');
    const std::string chars79(79, 'A');
    // result: what the export gives; errcode: the stored errcode after it; drawn: whether it drew.
    using Call = std::function<int64_t(const char* data)>;
    const struct {
        const char* name;
        Call call;
        int64_t badLength, badLengthError;  // result and stored errcode for "" and 80 characters
        int64_t badCode, badCodeError;      // the same with code 72 stored
        bool resultTells = true;            // a drawing's result differs from badLength
    } rows[] = {
        {"BarCdm", [](const char* d) { HMETAFILE mf = nullptr; RECT r{0, 0, 3000, 1000};
             HMETAFILE* got = BarCdm(d, &r, &mf, 0); const bool ok = got == &mf && mf != nullptr;
             if (mf) KvxDeleteMetaFile(mf); return int64_t{ok}; }, 0, 1, 0, 2},
        {"BarCdmx", [](const char* d) { HENHMETAFILE e = nullptr; RECT r{0, 0, 3000, 1000};
             HENHMETAFILE* got = BarCdmx(nullptr, d, &r, &e, 0); const bool ok = got == &e && e != nullptr;
             if (e) KvxDeleteEnhMetaFile(e); return int64_t{ok}; }, 0, 1, 0, 2},
        {"BarCdh2", [](const char* d) { kvxtest::MemoryCanvas c(50, 50); POINT o{0, 0}; SIZE s{3000, 1000};
             return int64_t{BarCdh2(c.dc(), d, &o, &s, 0)}; }, 1, 1, 2, 2},
        {"BarCdp", [](const char* d) { char out[4096] = "untouched"; return int64_t{BarCdp(d, out)} > 0 ? 1 : BarCdp(d, out); },
         0, 0, -1, 2},
        {"BarCdc", [](const char* d) { RECT r{0, 0, 3000, 1000}; return int64_t{BarCdc(d, &r, 0)}; }, 1, 1, 2, 2},
        {"BarCdcb", [](const char* d) { RECT r{0, 0, 3000, 1000}; return int64_t{BarCdcb(d, &r, 0)}; }, 0, 0, 0, 2, false},
        {"BarCdcd", [](const char* d) { RECT r{0, 0, 3000, 1000}; return int64_t{BarCdcd(d, &r, 0)}; }, 0, 0, 2, 2, false},
        {"BarCdd", [](const char* d) { HGLOBAL g = nullptr; RECT r{0, 0, 3000, 1000};
             HGLOBAL* got = BarCdd(d, &r, &g, 0); const bool ok = got == &g && g != nullptr;
             if (g) KvxGlobalFree(g); return int64_t{ok}; }, 0, 0, 0, 2},
        {"BarCddc", [](const char* d) { HGLOBAL g = nullptr; RECT r{0, 0, 3000, 1000};
             HGLOBAL* got = BarCddc(d, &r, &g, 0); const bool ok = got == &g && g != nullptr;
             if (g) KvxGlobalFree(g); return int64_t{ok}; }, 0, 0, 0, 2},
        {"BarCds", [this](const char* d) { return int64_t{BarCds(d, (home_ + "/f.bmp").c_str())}; }, 9, 0, 2, 2},
    };
    const Config base{"Code 39", 8, "A", nullptr, 3000, 1000, 0, {0, 0, 3000, 1000}, {0, 0, 3000, 1000}};
    for (const auto& row : rows) {
        for (const std::string& bad : {std::string(), chars80}) {
            Store(base);
            MarkClipboard();
            const Bytes clipboard = ClipboardBytes();
            EXPECT_EQ(row.call(bad.c_str()), row.badLength) << row.name << " with " << bad.size() << " characters";
            const BarParams after = Stored();
            EXPECT_EQ(after.errcode, row.badLengthError) << row.name << " with " << bad.size() << " characters";
            EXPECT_STREQ(after.data, "") << row.name << ": the stored data is emptied";
            EXPECT_TRUE(ClipboardBytes() == clipboard) << row.name << ": nothing put on the clipboard";
        }
        Store(base);
        MarkClipboard();
        const Bytes marked = ClipboardBytes();
        const int64_t drawn = row.call(chars79.c_str());
        if (row.resultTells) EXPECT_NE(drawn, row.badLength) << row.name << " draws 79 characters";
        EXPECT_EQ(Stored().errcode, 0) << row.name;
        EXPECT_EQ(std::string(Stored().data), chars79) << row.name;
        if (!row.resultTells) EXPECT_FALSE(ClipboardBytes() == marked) << row.name << " put its picture on the clipboard";
        std::filesystem::remove(home_ + "/f.bmp");

        Config outside = base;
        outside.code = 72;
        Store(outside);
        EXPECT_EQ(row.call("A"), row.badCode) << row.name << " with code 72";
        EXPECT_EQ(Stored().errcode, row.badCodeError) << row.name << " with code 72";
    }
    EXPECT_FALSE(std::filesystem::exists(home_ + "/f.bmp")) << "BarCds wrote a file after a failure";
}

TEST_F(StoredDrawingTest, EngineErrorsReachTheStoredBlock) {
    Store(Config{"EAN-13", 0, "12", [](BarParams& p) { p.achk = 1; }, 3000, 1000, 1, {}, {}});
    HMETAFILE mf = reinterpret_cast<HMETAFILE>(1);
    RECT r{7, 7, 7, 7};
    EXPECT_EQ(BarCdm("59012341234A", &r, &mf, 1), &mf);  // an illegal character for EAN-13
    EXPECT_EQ(mf, nullptr);
    EXPECT_EQ(Stored().errcode, KVX_ERR_CHAR);
    EXPECT_EQ(r.left, 0) << "the rectangle is written back also after an engine error";
    EXPECT_EQ(BarCds("59012341234A", (home_ + "/x.png").c_str()), KVX_ERR_CHAR);
    EXPECT_FALSE(std::filesystem::exists(home_ + "/x.png"));
    EXPECT_EQ(BarCds("590123412345", (home_ + "/label.txt").c_str()), KVX_ERR_FILE)
        << "an unlisted extension writes nothing, and says so";
    EXPECT_EQ(Stored().errcode, KVX_ERR_FILE);
    EXPECT_FALSE(std::filesystem::exists(home_ + "/label.txt"));
}

TEST_F(StoredDrawingTest, UseStoredAndPresizing) {
    const struct {
        const char* why;
        int32_t code, nompc, useStored;
        RECT given, written;
    } rows[] = {
        {"the stored size", 8, 0, 1, {1, 2, 3, 4}, {0, 0, 3500, 1500}},
        {"the host's rectangle", 8, 0, 0, {100, 200, 2100, 1200}, {100, 200, 2100, 1200}},
        {"presized by nompc 5", 0, 5, 1, {}, {0, 0, 3900, 2700}},
        {"presized from the host's corner", 0, 5, 0, {100, 200, 300, 400}, {100, 200, 4000, 2900}},
        {"the pipeline's own nominal size for nompc 50", 0, 50, 1, {}, {0, 0, 1950, 1350}},
        {"no nominal height: no presizing", 8, 5, 1, {}, {0, 0, 3500, 1500}},
    };
    for (const auto& row : rows) {
        Store(Config{row.why, row.code, "590123412345", [&](BarParams& p) { p.nompc = row.nompc; p.xmils = 0; p.achk = 1; },
                     3500, 1500, row.useStored, {}, {}});
        HMETAFILE mf = nullptr;
        RECT r = row.given;
        BarCdm(row.code == 0 ? "590123412345" : "KORVEXA", &r, &mf, row.useStored);
        EXPECT_NE(mf, nullptr) << row.why;
        KvxDeleteMetaFile(mf);
        EXPECT_EQ(r.left, row.written.left) << row.why;
        EXPECT_EQ(r.top, row.written.top) << row.why;
        EXPECT_EQ(r.right, row.written.right) << row.why;
        EXPECT_EQ(r.bottom, row.written.bottom) << row.why;
        EXPECT_EQ(Stored().width, row.written.right - row.written.left) << row.why;
    }
}

TEST_F(StoredDrawingTest, DrawingLeavesTheStoredOptionsAsTheUserSetThem) {
    // The pipeline sets xmils to 0 in its block when a nominal size applies; in the stored
    // block that would be saved later and lose the user's module width.
    Store(Config{"EAN-13", 0, "590123412345", [](BarParams& p) { p.nompc = 150; p.xmils = 15; }, 3500, 1500, 1, {}, {}});
    HMETAFILE mf = nullptr;
    RECT r{};
    BarCdm("590123412345", &r, &mf, 1);
    KvxDeleteMetaFile(mf);
    EXPECT_EQ(Stored().xmils, 15);
    EXPECT_EQ(Stored().nompc, 150);
    EXPECT_EQ(Stored().width, 5850) << "the results do reach the stored block";
}

TEST_F(StoredDrawingTest, FirstCallLoadsTheStore) {
    WriteSettingsFile("[korset]\ncode=9\nxmils=0\n");
    ForgetLoaded();
    RECT r{0, 0, 3000, 1000};
    EXPECT_EQ(BarCdcd("ABC", &r, 0), 0);
    ForgetLoaded();
    HGLOBAL dib = nullptr;
    BarCdd("ABC", &r, &dib, 0);  // loads as the others do, where it may be left undone
    EXPECT_NE(dib, nullptr);
    KvxGlobalFree(dib);
    EXPECT_EQ(Stored().code, 9);
    char pattern[4096];
    BarParams expected = kvxtest::Block(9, "ABC");
    expected.xmils = 0;
    char host[4096];
    BarCodep(host, &expected);
    ForgetLoaded();
    EXPECT_EQ(BarCdp("ABC", pattern), static_cast<int32_t>(std::strlen(host)));
    EXPECT_STREQ(pattern, host) << "Code 128 from the file, not the defaults' Code 39";
}

TEST_F(StoredDrawingTest, DrawingsTakeACopyWhileOtherThreadsChangeTheSettings) {
    // One thread draws while another switches the settings between two symbologies; every
    // drawing is one of the two, never a mixture of both.
    auto pattern = [](int32_t code) {
        BarParams p = kvxtest::Block(code, "K12");
        char out[4096];
        BarCodep(out, &p);
        return std::string(out);
    };
    const std::string code39 = pattern(8);
    const std::string code128 = pattern(9);
    BarParams a = kvxtest::Block(8, "K12");
    BarParams b = kvxtest::Block(9, "K12");
    Store(Config{"Code 39", 8, "A", nullptr, 3500, 1500, 1, {}, {}});
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int i = 0; !stop; ++i) BarCdinEx(i % 2 ? &a : &b, nullptr);
    });
    int mixed = 0;
    for (int i = 0; i < 300; ++i) {
        char out[4096];
        BarCdp("K12", out);
        mixed += out != code39 && out != code128;
    }
    stop = true;
    changer.join();
    EXPECT_EQ(mixed, 0);
}

}  // namespace
