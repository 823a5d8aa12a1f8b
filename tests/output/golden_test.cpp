// The bytes of every drawn symbol, against a recorded manifest: every symbology that draws
// today, with a spread of options, through the element-string, metafile, enhanced-metafile,
// bitmap, DIB and file exports. A change to the engine that alters a single byte of any of
// them fails here, with the case and the output named.
//
// KVX_GOLDEN_RECORD=1 rewrites tests/output/golden/symbols.txt from the current library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "output/writer_support.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"

namespace {

constexpr const char* kManifest = KVX_SOURCE_DIR "/tests/output/golden/symbols.txt";

uint64_t Fnv1a64(const void* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) { return Fnv1a64(bytes.data(), bytes.size()); }

struct Case {
    const char* name;
    int32_t code;
    const char* data;
    RECT rect = {0, 0, 4000, 1500};
    int32_t achk = 0;
    int32_t orien = 0;
    int32_t shtext = 1;
    int32_t schk = 1;
    int32_t nompc = 0;
    int32_t reduc = 0;
    int32_t brdr = 0;
    int32_t flags = 0;
    int32_t tshift = 0;
    int32_t bsize = 0;
    int32_t xmils = 0;
    int32_t msize = 0;
    int32_t ratio = 0;
    int32_t cspace = 0;
    int32_t just = 0;
    COLORREF fcolour = 0x000000;
    COLORREF bcolour = 0xFFFFFF;
    int32_t mode = 0;  // setMode for the drawing, with modeColour
    COLORREF modeColour = 0;
};

constexpr RECT kTall = {0, 0, 1500, 4000};
constexpr RECT kEan = {0, 0, 3900, 2700};
constexpr int32_t kMargi = KVX_FLAG_MARGI, kHbear = KVX_FLAG_HBEAR, kTransp = KVX_FLAG_TRANSP,
                  kEbear = KVX_FLAG_EBEAR, kEx1 = KVX_FLAG_EX1, kEx2 = KVX_FLAG_EX2;

// clang-format off
const Case kCases[] = {
    // EAN/UPC and their add-ons, each orientation once.
    {.name = "ean13", .code = 0, .data = "590123412345", .rect = kEan, .achk = 1},
    {.name = "ean13-given-check-margi", .code = 0, .data = "5901234123457", .rect = kEan, .flags = kMargi},
    {.name = "ean13-nominal-vertical", .code = 0, .data = "590123412345", .achk = 1, .orien = 1, .nompc = 100},
    {.name = "ean8-margi", .code = 1, .data = "9638507", .rect = {0, 0, 2900, 2200}, .achk = 1, .flags = kMargi},
    {.name = "ean13+2", .code = 2, .data = "59012341234512", .rect = {0, 0, 4900, 2700}, .achk = 1},
    {.name = "ean13+5-orien2", .code = 3, .data = "59012341234586104", .rect = {0, 0, 2700, 5800}, .achk = 1, .orien = 2},
    {.name = "upca-turned", .code = 4, .data = "03600029145", .rect = kEan, .achk = 1, .orien = 3},
    {.name = "upce-margi", .code = 5, .data = "425261", .rect = {0, 0, 2400, 2700}, .achk = 1, .flags = kMargi},
    {.name = "upce-ns1-bearers", .code = 5, .data = "425261", .rect = {0, 0, 2400, 2700}, .achk = 1, .flags = kEx1 | kHbear, .bsize = 60},
    {.name = "upca+2", .code = 19, .data = "0360002914512", .rect = {0, 0, 4900, 2700}, .achk = 1},
    {.name = "upca+5-orien1", .code = 20, .data = "0360002914586104", .rect = {0, 0, 2700, 5800}, .achk = 1, .orien = 1},
    {.name = "ean8+2-tshift", .code = 21, .data = "963850712", .rect = {0, 0, 3800, 2200}, .achk = 1, .tshift = 30},
    {.name = "ean8+5-margi", .code = 22, .data = "963850786104", .rect = {0, 0, 4700, 2200}, .achk = 1, .flags = kMargi},
    {.name = "upce+2", .code = 23, .data = "42526112", .rect = {0, 0, 3400, 2700}, .achk = 1},
    {.name = "upce+5-turned", .code = 24, .data = "42526186104", .rect = {0, 0, 4300, 2700}, .achk = 1, .orien = 3},
    {.name = "upce0", .code = 64, .data = "04210000526", .rect = {0, 0, 2400, 2700}, .achk = 1},
    {.name = "upce1-reduced", .code = 65, .data = "142100005265", .rect = {0, 0, 2400, 2700}, .reduc = 10},
    {.name = "ean13-bad-check", .code = 0, .data = "5901234123458", .rect = kEan},
    // Book numbers, redirected to EAN-13 forms with the number line above.
    {.name = "isbn", .code = 38, .data = "0-306-40615-2", .rect = kEan},
    {.name = "isbn-vertical", .code = 38, .data = "0-306-40615-2", .rect = {0, 0, 2700, 3900}, .orien = 1},
    {.name = "issn", .code = 48, .data = "0317-8471", .rect = kEan, .cspace = 40},
    {.name = "ismn-nominal", .code = 49, .data = "M-2306-7118-7", .nompc = 80},
    {.name = "isbn+2", .code = 54, .data = "0-306-40615-2/12", .rect = {0, 0, 4900, 2700}},
    {.name = "isbn+5-nominal", .code = 55, .data = "9780306406157 51234", .nompc = 100},
    {.name = "issn+2", .code = 56, .data = "0317-8471/12", .rect = {0, 0, 4900, 2700}},
    {.name = "issn+5", .code = 57, .data = "0317-8471/51234", .rect = {0, 0, 5800, 2700}},
    // The Code 39 family: ratio, wide gaps, asterisks, bearers, quiet zones, text options.
    {.name = "code39-check", .code = 8, .data = "CODE39", .achk = 1},
    {.name = "code39-ratio30-vertical-bearers", .code = 8, .data = "KORVEXA", .rect = kTall, .orien = 1, .flags = kHbear, .bsize = 80, .ratio = 30},
    {.name = "code39-ratio20-ex1-ex2", .code = 8, .data = "AB-12", .flags = kEx1 | kEx2, .ratio = 20},
    {.name = "code39-orien2-ebear", .code = 8, .data = "TURNED", .rect = kTall, .orien = 2, .flags = kEbear, .bsize = 60, .msize = -10},
    {.name = "code39-turned-margi-left", .code = 8, .data = "LEFT", .orien = 3, .flags = kMargi, .just = 1},
    {.name = "code39-right-spread", .code = 8, .data = "SPREAD", .cspace = 50, .just = 2},
    {.name = "code39-fixed-width", .code = 8, .data = "X10", .xmils = 10},
    {.name = "code39-fixed-width-msize", .code = 8, .data = "X10", .xmils = 10, .msize = -5},
    {.name = "code39-colours-border", .code = 8, .data = "COLOUR", .brdr = 5, .fcolour = 0x800000, .bcolour = 0x00FFFF},
    {.name = "code39-transparent-no-text", .code = 8, .data = "NOTEXT", .shtext = 0, .flags = kTransp},
    {.name = "code39-reduc-negative", .code = 8, .data = "REDUC", .reduc = -20},
    {.name = "code39-mode1", .code = 8, .data = "MODE1", .mode = 1},
    {.name = "code39-mode2", .code = 8, .data = "MODE2", .mode = 2, .modeColour = 0x0000FF},
    {.name = "code39-illegal", .code = 8, .data = "lower"},
    {.name = "3of9-msize-units", .code = 13, .data = "HELLO", .msize = 300},
    {.name = "extcode39", .code = 18, .data = "Korvexa-1", .achk = 1, .schk = 0, .msize = -10},
    {.name = "posteitaliane39", .code = 52, .data = "AB12345678CD", .achk = 1},
    {.name = "pzn-nominal", .code = 67, .data = "123456", .nompc = 100},
    // Code 128 and the GS1-128 family.
    {.name = "code128", .code = 9, .data = "Korvexa 128"},
    {.name = "code128-fixed-width-turned", .code = 9, .data = "12345678AB", .orien = 3, .xmils = 8},
    {.name = "code128-bc-ex2-transparent", .code = 9, .data = "ABC1234567", .flags = kEx2 | kTransp},
    {.name = "code128-bearers-vertical", .code = 9, .data = "BEAR", .rect = kTall, .orien = 2, .flags = kHbear, .bsize = 50, .msize = -10},
    {.name = "code128-mode2", .code = 9, .data = "Mode 2", .mode = 2, .modeColour = 0x00FF00},
    {.name = "gs1-128-nominal", .code = 10, .data = "(01)09501101530003(17)250101(10)AB12", .nompc = 100},
    {.name = "gs1-128-spaces-ex1", .code = 10, .data = "(10) AB 12", .rect = {0, 0, 6000, 1500}, .flags = kEx1},
    {.name = "sici", .code = 44, .data = "0095-4403(1996)12*3;2-", .rect = {0, 0, 9000, 1500}, .achk = 1},
    {.name = "ean14-hbear", .code = 45, .data = "1234567890123", .rect = {0, 0, 9000, 2000}, .flags = kHbear, .bsize = 100},
    {.name = "ean14-ex1-nominal", .code = 45, .data = "1234567890123", .nompc = 50, .flags = kEx1},
    {.name = "sscc", .code = 50, .data = "00123456789012345", .rect = {0, 0, 9000, 2000}, .achk = 1, .msize = 400},
    {.name = "code128a", .code = 62, .data = "ABC123", .reduc = 15},
    {.name = "code128b-mode1", .code = 63, .data = "abc123", .mode = 1},
    {.name = "code128-embedded", .code = 9, .data = "AB\xCF" "12"},
    // ITF-14 refused for its length: 13 digits without the check step.
    {.name = "itf14-refused", .code = 6, .data = "1234567890123"},
};
// clang-format on

BarParams MakeBlock(const Case& c) {
    BarParams p;
    std::memset(&p, 0, sizeof p);
    BarInit(&p);
    p.code = c.code;
    std::snprintf(p.data, sizeof p.data, "%s", c.data);
    p.achk = c.achk;
    p.orien = c.orien;
    p.shtext = c.shtext;
    p.schk = c.schk;
    p.nompc = c.nompc;
    p.reduc = c.reduc;
    p.brdr = c.brdr;
    p.flags = c.flags;
    p.tshift = c.tshift;
    p.bsize = c.bsize;
    p.xmils = c.xmils;
    p.msize = c.msize;
    p.ratio = c.ratio;
    p.cspace = c.cspace;
    p.just = c.just;
    p.fcolour = c.fcolour;
    p.bcolour = c.bcolour;
    return p;
}

// The drawing mode of a case, and the normal mode again afterwards.
class ScopedMode {
public:
    ScopedMode(int32_t mode, COLORREF colour) { setMode(mode, colour); }
    ~ScopedMode() { setMode(0, 0); }
    ScopedMode(const ScopedMode&) = delete;
    ScopedMode& operator=(const ScopedMode&) = delete;
};

std::string Hex(uint64_t h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// What a drawing export reported in the block, and the hash of what it gave.
std::string Reported(const BarParams& p, const RECT& r, int64_t result, const std::string& hash) {
    std::ostringstream s;
    s << "ret=" << result << " err=" << p.errcode << " w=" << p.width << " h=" << p.height << " nmod=" << p.nmod
      << " rect=" << r.left << "," << r.top << "," << r.right << "," << r.bottom << " hash=" << hash << " text=\""
      << p.text << "\"";
    return s.str();
}

std::vector<uint8_t> EnhBytes(HENHMETAFILE emf) {
    std::vector<uint8_t> bytes(KvxGetEnhMetaFileBits(emf, 0, nullptr));
    KvxGetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

std::vector<uint8_t> BitmapBytes(HBITMAP bmp) {
    BITMAP info{};
    if (KvxGetObjectA(bmp, sizeof info, &info) == 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight));
    KvxGetBitmapBits(bmp, static_cast<LONG>(bytes.size()), bytes.data());
    return bytes;
}

std::vector<uint8_t> GlobalBytes(HGLOBAL block) {
    const auto* p = static_cast<const uint8_t*>(KvxGlobalLock(block));
    std::vector<uint8_t> bytes(p, p + KvxGlobalSize(block));
    KvxGlobalUnlock(block);
    return bytes;
}

// Every output of one case, each line keyed "case output".
std::map<std::string, std::string> Draw(const Case& c, const kvx::test::ScratchDir& dir) {
    const ScopedMode mode(c.mode, c.modeColour);
    std::map<std::string, std::string> out;
    const std::string key = std::string(c.name) + " ";
    {
        BarParams p = MakeBlock(c);
        std::vector<char> elements(32768, '\0');
        const int32_t n = BarCodep(elements.data(), &p);
        out[key + "BarCodep"] = "ret=" + std::to_string(n) + " err=" + std::to_string(p.errcode) +
                                " elements=" + std::string(elements.data());
    }
    {
        BarParams p = MakeBlock(c);
        LOGFONTA font = kvxtest::TestFont();
        RECT r = c.rect;
        HMETAFILE mf = nullptr;
        HMETAFILE* got = BarCodem(nullptr, &r, &font, &p, &mf, nullptr);
        const std::string hash = mf ? Hex(Fnv1a64(kvxtest::MetaBytes(mf))) : "none";
        out[key + "BarCodem"] = Reported(p, r, got != nullptr, hash);
        if (mf) KvxDeleteMetaFile(mf);
    }
    {
        BarParams p = MakeBlock(c);
        LOGFONTA font = kvxtest::TestFont();
        RECT r = c.rect;
        HENHMETAFILE emf = nullptr;
        HENHMETAFILE* got = BarCodemx(nullptr, nullptr, &r, &font, &p, &emf, nullptr);
        const std::string hash = emf ? Hex(Fnv1a64(EnhBytes(emf))) : "none";
        out[key + "BarCodemx"] = Reported(p, r, got != nullptr, hash);
        if (emf) KvxDeleteEnhMetaFile(emf);
    }
    for (const bool colour : {false, true}) {
        BarParams p = MakeBlock(c);
        LOGFONTA font = kvxtest::TestFont();
        RECT r = c.rect;
        HBITMAP bmp = nullptr;
        HBITMAP* got = colour ? BarCodebc(nullptr, &r, &font, &p, &bmp, nullptr)
                              : BarCodeb(nullptr, &r, &font, &p, &bmp, nullptr);
        const std::string hash = bmp ? Hex(Fnv1a64(BitmapBytes(bmp))) : "none";
        out[key + (colour ? "BarCodebc" : "BarCodeb")] = Reported(p, r, got != nullptr, hash);
        if (bmp) KvxDeleteObject(bmp);
    }
    {
        BarParams p = MakeBlock(c);
        LOGFONTA font = kvxtest::TestFont();
        RECT r = c.rect;
        HGLOBAL dib = nullptr;
        HGLOBAL* got = BarCoded(nullptr, &r, &font, &p, &dib, nullptr);
        const std::string hash = dib ? Hex(Fnv1a64(GlobalBytes(dib))) : "none";
        out[key + "BarCoded"] = Reported(p, r, got != nullptr, hash);
        if (dib) KvxGlobalFree(dib);
    }
    for (const char* ext : {"wmf", "bmp", "pcx", "eps", "png", "gif", "svg", "pdf"}) {
        BarParams p = MakeBlock(c);
        LOGFONTA font = kvxtest::TestFont();
        RECT r = c.rect;
        const std::string path = dir.file(std::string("symbol.") + ext);
        std::remove(path.c_str());
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font, p);
        const int32_t result = BarCodef(nullptr, &r, &font, &p, path.c_str());
        std::string hash = "none";
        if (kvx::test::Exists(path)) {
            std::vector<uint8_t> bytes = kvx::test::ReadBytes(path);
            EXPECT_EQ(kvxtest::CheckDrawnBytes(ext, bytes, drawing), "") << c.name << " BarCodef." << ext;
            kvxtest::MaskCreationDates(bytes);
            hash = Hex(Fnv1a64(bytes));
        }
        // The documents of cairo's surfaces are read back, not recorded: their bytes are cairo's.
        if (std::string(ext) != "svg" && std::string(ext) != "pdf") out[key + "BarCodef." + ext] = Reported(p, r, result, hash);
    }
    return out;
}

std::map<std::string, std::string> ReadManifest() {
    std::map<std::string, std::string> lines;
    std::ifstream in(kManifest);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The key is the case and the output: the first two words.
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) continue;
        lines[line.substr(0, second)] = line.substr(second + 1);
    }
    return lines;
}

void WriteManifest(const std::map<std::string, std::string>& lines) {
    std::ofstream out(kManifest, std::ios::trunc);
    out << "# Recorded outputs of the golden symbol test: case, output, what it reported.\n"
        << "# Rewritten with KVX_GOLDEN_RECORD=1; FNV-1a-64 hashes of the bytes (EPS date masked).\n";
    for (const auto& [key, value] : lines) out << key << ' ' << value << '\n';
}

TEST(GoldenSymbols, EveryOutputOfEveryDrawnSymbologyIsUnchanged) {
    kvx::test::ScratchDir dir;
    std::map<std::string, std::string> actual;
    for (const Case& c : kCases) actual.merge(Draw(c, dir));

    const char* record = std::getenv("KVX_GOLDEN_RECORD");
    if (record != nullptr && std::strcmp(record, "1") == 0) {
        WriteManifest(actual);
        GTEST_SKIP() << "manifest rewritten: " << kManifest;
    }
    const std::map<std::string, std::string> expected = ReadManifest();
    ASSERT_FALSE(expected.empty()) << "no manifest at " << kManifest;
    for (const auto& [key, value] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end()) {
            ADD_FAILURE() << key << ": recorded but not drawn";
            continue;
        }
        EXPECT_EQ(it->second, value) << key;
    }
    for (const auto& [key, value] : actual)
        EXPECT_TRUE(expected.count(key) != 0) << key << ": drawn but not recorded";
}

}  // namespace
