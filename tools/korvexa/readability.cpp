#include "readability.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "korvexa_platform.h"

namespace kvxcli {
namespace {

constexpr size_t kElementBuffer = 16384;  // holds any element string
constexpr int kPixelsPerModule = 3;      // for the check of a vector file
constexpr int32_t kLowestDpi = 300, kHighestDpi = 2400;

struct Mono {
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> bits;  // rows from the top, most significant bit first, 0 black
    bool dark(int x, int y) const {
        return ((bits[static_cast<size_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1) == 0;
    }
};

// Dark runs along row (across == false) or column `line`.
int DarkRuns(const Mono& m, int line, bool columns) {
    const int length = columns ? m.height : m.width;
    int runs = 0;
    bool before = false;
    for (int i = 0; i < length; ++i) {
        const bool d = columns ? m.dark(line, i) : m.dark(i, line);
        runs += d && !before;
        before = d;
    }
    return runs;
}

// PostNet-A, -C, -Cp, Planet 12 and 14: each element is one bar, tall ('1') or short ('0').
bool HeightModulated(int32_t code) { return (code >= 28 && code <= 30) || code == 46 || code == 47; }

// Bars of a module string ('1' dark, '0' and '9' light); -1 for other element strings.
int BarCount(const std::string& elements, int32_t code) {
    if (HeightModulated(code)) return static_cast<int>(elements.size());
    if (elements.empty() || elements.find_first_not_of("019") != std::string::npos) return -1;
    int bars = 0;
    for (size_t i = 0; i < elements.size(); ++i) bars += elements[i] == '1' && (i == 0 || elements[i - 1] != '1');
    return bars;
}

}  // namespace

std::string ReadabilityWarning(SymbolRequest r, KvxRECT rect, const KvxSIZE* size, int32_t dpi) {
    const bool vertical = r.params.orien == 1 || r.params.orien == 2;
    int32_t savedX = 0, savedY = 0;
    GetDpi(&savedX, &savedY);
    std::string elements(kElementBuffer, '\0');
    KvxHBITMAP bitmap = nullptr;
    if (size != nullptr) {
        KvxSIZE s = *size;
        BarCodeb2(nullptr, nullptr, &rect, &r.font, &s, &r.params, &bitmap, elements.data());
    } else {
        if (dpi == 0) {
            // A vector file: enough pixels for every module, from the length of its element string.
            BarParams probe = r.params;
            probe.units = -1;
            const int32_t modules = BarCodep(nullptr, &probe);
            const int32_t along = std::abs(vertical ? rect.bottom - rect.top : rect.right - rect.left);
            dpi = along > 0 ? std::clamp<int32_t>(kPixelsPerModule * modules * 2540 / along + 1, kLowestDpi, kHighestDpi)
                            : kLowestDpi;
        }
        SetDpi(dpi, dpi);
        BarCodeb(nullptr, &rect, &r.font, &r.params, &bitmap, elements.data());
        SetDpi(savedX, savedY);
    }
    if (bitmap == nullptr) return {};  // the drawing itself fails, and says why
    elements.resize(elements.find('\0'));

    KvxBITMAP info{};
    Mono m;
    if (KvxGetObjectA(bitmap, sizeof info, &info) != 0 && info.bmBitsPixel == 1) {
        m.width = info.bmWidth;
        m.height = info.bmHeight;
        m.stride = info.bmWidthBytes;
        m.bits.resize(static_cast<size_t>(m.stride) * m.height);
        if (KvxGetBitmapBits(bitmap, static_cast<KvxLONG>(m.bits.size()), m.bits.data()) <= 0) m.bits.clear();
    }
    KvxDeleteObject(bitmap);
    const int bars = BarCount(elements, r.params.code);
    if (bars <= 0 || m.bits.empty()) return {};

    const int lines = vertical ? m.width : m.height;
    int crossing = 0;
    // At least: a bearer box or marks beside the bars add runs of their own.
    for (int line = 0; line < lines; ++line) crossing += DarkRuns(m, line, vertical) >= bars;
    if (crossing >= std::max(2, lines / 20)) return {};

    const int across = vertical ? m.height : m.width;
    const std::string modules = std::to_string(elements.size()) + " modules";
    if (static_cast<int>(elements.size()) > across)
        return "the symbol cannot be read: its " + modules + " do not fit in " + std::to_string(across) +
               " pixels (give it a larger rectangle or a higher --dpi)";
    if (r.params.shtext != 0)
        return "the symbol cannot be read: the text leaves no room for the bars (a smaller --font-size or a taller "
               "rectangle)";
    return "the symbol cannot be read: no line of the picture crosses all of its " + std::to_string(bars) + " bars";
}

}  // namespace kvxcli
