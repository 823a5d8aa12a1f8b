// Writes the seed corpus of the exports fuzz target into a folder: for every symbology a block
// that draws, through a metafile, a bitmap and a file export, and every export once with Code 39.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "korvexa.h"

namespace {

using kvxfuzz::Call;
using kvxfuzz::Header;

struct Sample {
    int32_t code;
    int32_t achk;
    const char* data;
};

// Data each symbology accepts (main checks that each draws).
constexpr Sample kSamples[] = {
    {0, 1, "590123412345"}, {1, 1, "9638507"}, {2, 1, "59012341234512"}, {3, 1, "59012341234586104"},
    {4, 1, "03600029145"}, {5, 1, "425261"}, {6, 1, "1540014128876"}, {7, 0, "123457"},
    {8, 1, "KORVEXA"}, {9, 0, "Korvexa 128"}, {10, 0, "(01)09501101530003(17)250101(10)AB12"}, {11, 0, "123456"},
    {12, 1, "1234567"}, {13, 1, "HELLO"}, {14, 0, "12345"}, {15, 1, "123-45"},
    {16, 1, "^ab40156-2025"}, {17, 1, "123456"}, {18, 1, "Korvexa-1"}, {19, 1, "0360002914512"},
    {20, 1, "0360002914586104"}, {21, 1, "963850712"}, {22, 1, "963850786104"}, {23, 1, "42526112"},
    {24, 1, "42526186104"}, {25, 1, "ABC-123"}, {26, 1, "Telepen A"}, {27, 1, "123456"},
    {28, 0, "12345"}, {29, 0, "123456789"}, {30, 0, "12345678901"}, {31, 0, ""},
    {32, 0, ""}, {33, 0, ""}, {34, 1, "SN34RD1A"}, {35, 1, "1234ABC"},
    {36, 1, "KORVEXA-93"}, {37, 1, "Korvexa-93"}, {38, 0, "0-306-40615-2"}, {39, 1, "123456"},
    {40, 1, "1234ABCD"}, {41, 1, "39987520"}, {42, 0, "A"}, {43, 1, "12345678901"},
    {44, 1, "0095-4403(1996)12*3;2-"}, {45, 0, "1234567890123"}, {46, 0, "12345678901"}, {47, 0, "1234567890123"},
    {48, 0, "0317-8471"}, {49, 0, "M-2306-7118-7"}, {50, 1, "00123456789012345"}, {51, 1, "123456"},
    {52, 1, "AB12345678CD"}, {53, 1, "12345678901"}, {54, 0, "0-306-40615-2/12"}, {55, 0, "9780306406157 51234"},
    {56, 0, "0317-8471/12"}, {57, 0, "0317-8471/51234"}, {58, 1, "6540123789-A-K-Q"}, {59, 0, "123456"},
    {60, 1, "123456"}, {61, 0, "0123456709498765432101234567891"}, {62, 0, "ABC123"}, {63, 0, "abc123"},
    {64, 1, "04210000526"}, {65, 1, "14210000526"}, {66, 0, "123456,42,2,1506,7,123456"}, {67, 1, "123456"},
    {68, 0, "(01)09501101530003"}, {69, 0, "(01)09501101530003"}, {70, 0, "(01)15012345678907"},
    {71, 0, "(01)98898765432106(3202)012345(15)991231"},
};
static_assert(sizeof kSamples / sizeof kSamples[0] == 72, "one sample per symbology");

Header Seed(const Sample& s, Call call, uint8_t extension) {
    Header h;
    std::memset(&h, 0, sizeof h);
    h.call = static_cast<uint8_t>(call);
    h.device = static_cast<uint8_t>(kvxfuzz::Device::Monochrome);
    h.extension = extension;
    h.options = kvxfuzz::kWithTextOut;
    h.dpiX = h.dpiY = 600;
    h.dpi = 300;
    h.exact = 1;
    h.xdpi = h.ydpi = 600;
    h.size = {200, 80};
    h.viewport = {200, 80};
    h.cairoDpiX = h.cairoDpiY = 96;
    BarInit(&h.params);
    h.params.code = s.code;
    h.params.achk = s.achk;
    std::snprintf(h.params.data, sizeof h.params.data, "%s", s.data);
    BarParams info = h.params;
    BarInfo(nullptr, s.code, &info);
    h.rect = {0, 0, info.width > 0 ? info.width : 4000, info.height > 0 ? info.height : 1500};
    h.font.lfHeight = 10;
    std::strcpy(h.font.lfFaceName, "Arial");
    return h;
}

bool Write(const std::string& folder, int index, const Header& h, const char* data) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%03d", index);
    FILE* f = std::fopen((folder + name).c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(&h, sizeof h, 1, f) == 1;
    ok = ok && std::fwrite(data, 1, std::strlen(data), f) == std::strlen(data);
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int n = 0;
    bool ok = true;
    for (const Sample& s : kSamples) {
        Header h = Seed(s, Call::BarCodep, 0);
        static char elements[16384];
        if (BarCodep(elements, &h.params) <= 0 || h.params.errcode != 0) {
            std::fprintf(stderr, "the sample of code %d does not draw (error %d)\n", s.code, h.params.errcode);
            return 1;
        }
        // The file types BarCodef writes in turn.
        const uint8_t extension = kvxfuzz::kWrittenExtensions[static_cast<size_t>(s.code) % std::size(kvxfuzz::kWrittenExtensions)];
        ok = ok && Write(folder, n++, Seed(s, Call::BarCodem, 0), "");
        ok = ok && Write(folder, n++, Seed(s, Call::BarCodeb, 0), "");
        ok = ok && Write(folder, n++, Seed(s, Call::BarCodef, extension), "");
    }
    // Every export with Code 39, into each kind of device in turn.
    for (uint8_t call = 0; call < static_cast<uint8_t>(Call::kCount); ++call) {
        Header h = Seed(kSamples[8], static_cast<Call>(call), 0);
        h.device = static_cast<uint8_t>(call % static_cast<uint8_t>(kvxfuzz::Device::kCount));
        ok = ok && Write(folder, n++, h, "KORVEXA");
    }
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the seeds\n", folder.c_str());
        return 1;
    }
    return 0;
}
