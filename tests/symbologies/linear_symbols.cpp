#include "symbologies/linear_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>


namespace lintest {

BarParams Params(int32_t code, const std::string& data, int32_t achk, int32_t flags) {
    BarParams p = kvxtest::Block(code, data);
    p.achk = achk;
    p.flags = flags;
    return p;
}

Drawn Pattern(BarParams p) {
    std::string out(65536, '\0');
    const int32_t n = BarCodep(out.data(), &p);
    out.resize(std::strlen(out.c_str()));
    return {n, p.errcode, out, p.text};
}

Drawn Pattern(int32_t code, const std::string& data, int32_t achk, int32_t flags) {
    return Pattern(Params(code, data, achk, flags));
}

GreyImage Draw(BarParams& p, int pixelsPerModule, int margin) {
    const bool vertical = p.orien == 1 || p.orien == 2;
    RECT rect = vertical ? RECT{0, 0, 2000, 9000} : RECT{0, 0, 9000, 2000};
    LOGFONTA font = kvxtest::TestFont(8);
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    if (!mf) return {};
    // Along the symbol, pixelsPerModule for every character of the element string (a wide
    // element of two characters may be up to three modules); across, the rectangle's proportions.
    const int along = pixelsPerModule * std::max(p.nmod, 1);
    const int across = static_cast<int>(int64_t{along} * (vertical ? p.width : p.height) / (vertical ? p.height : p.width));
    GreyImage image = vertical ? kvxtest::PlayToGrey(mf, across, along, margin) : kvxtest::PlayToGrey(mf, along, across, margin);
    KvxDeleteMetaFile(mf);
    return image;
}

GreyImage Upright(const GreyImage& image, int32_t orien) {
    if (orien == 1) return kvxtest::Turn(image, true);
    if (orien == 2) return kvxtest::Turn(image, false);
    if (orien > 2) return kvxtest::Turn(kvxtest::Turn(image, true), true);
    return image;
}

std::vector<int> ScanWidths(const GreyImage& upright) {
    const RECT box = kvxtest::BoundingBox(upright, true);
    // A third of the way down: below bearers along the top, above the text line.
    const int row = box.top + (box.bottom - box.top) / 3;
    return kvxtest::RowElementWidths(upright, row);
}

std::string ToModuleString(const std::vector<int>& widths) {
    if (widths.empty()) return {};
    const int narrowest = *std::min_element(widths.begin(), widths.end());
    double best = narrowest, bestError = 1e300;
    for (int step = 75; step <= 125; ++step) {
        const double u = narrowest * step / 100.0;
        double error = 0;
        for (int w : widths) {
            const double m = w / u;
            error += (m - std::round(m)) * (m - std::round(m));
        }
        if (error < bestError) {
            bestError = error;
            best = u;
        }
    }
    std::string modules;
    for (size_t i = 0; i < widths.size(); ++i)
        modules.append(static_cast<size_t>(std::max(1L, std::lround(widths[i] / best))), i % 2 == 0 ? '1' : '0');
    return modules;
}

std::vector<int> WideNarrow(const std::vector<int>& widths) {
    std::vector<int> out;
    if (widths.empty()) return out;
    const int narrowest = *std::min_element(widths.begin(), widths.end());
    for (int w : widths) out.push_back(w > 1.5 * narrowest ? 1 : 0);
    return out;
}

std::string ReadZxing(const GreyImage& image, const std::string& format) {
    const kvxtest::Decoded d = kvxtest::DecodeLinear(image, format, false, true);
    return d.ok ? d.text : std::string{};
}

bool HaveZbar() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

std::string ReadZbar(const GreyImage& image, const std::string& switches) {
    char path[] = "/tmp/kvx-linear-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    const std::string png = std::string(path) + ".png";
    std::rename(path, png.c_str());
    std::string out;
    if (kvxtest::WritePng(image, png)) {
        const std::string cmd = "zbarimg -q --raw " + switches + " '" + png + "' 2>/dev/null";
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            pclose(f);
        }
    }
    std::remove(png.c_str());
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

char Luhn(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[digits.size() - 1 - i] - '0';
        sum += i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

uint32_t Generator::Next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<uint32_t>((static_cast<uint64_t>(state_ >> 8) * bound) >> 24);
}

std::string Generator::From(const std::string& alphabet, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[Next(static_cast<uint32_t>(alphabet.size()))];
    return s;
}

}  // namespace lintest
