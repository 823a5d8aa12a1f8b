#include "differential/differential.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kvx::test {

const KnownDifference* FindDifference(std::string_view id) {
    for (const KnownDifference& d : kKnownDifferences)
        if (d.id == id) return &d;
    return nullptr;
}

Ours OurElements(int32_t code, const std::string& data, int32_t achk, int32_t flags) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    std::snprintf(p.data, sizeof p.data, "%s", data.c_str());
    p.achk = achk;
    p.flags = flags;
    Ours out;
    std::string buffer(65536, '\0');
    BarCodep(buffer.data(), &p);
    out.errcode = p.errcode;
    out.elements = buffer.c_str();
    out.text = p.text;
    return out;
}

std::string Bars(const std::string& modules) {
    const auto dark = [](char c) { return c != '0' && c != '9'; };
    const auto first = std::find_if(modules.begin(), modules.end(), dark);
    const auto last = std::find_if(modules.rbegin(), modules.rend(), dark).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string WideNarrow(const std::string& modules) {
    const std::string bars = Bars(modules);
    std::vector<int> widths;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i == 0 || (bars[i] == '0') != (bars[i - 1] == '0')) widths.push_back(0);
        ++widths.back();
    }
    int narrowest[2] = {1 << 30, 1 << 30};
    for (size_t i = 0; i < widths.size(); ++i) narrowest[i % 2] = std::min(narrowest[i % 2], widths[i]);
    std::string out;
    for (size_t i = 0; i < widths.size(); ++i) {
        const bool wide = 2 * widths[i] > 3 * narrowest[i % 2];
        out += i % 2 ? (wide ? 'W' : 'N') : (wide ? 'w' : 'n');
    }
    return out;
}

std::string ZintFourState(const ZintSymbol& z) {
    std::string states;
    if (z.rows.size() != 3) return "?rows";
    for (size_t x = 0; x < z.rows[1].size(); x += 2)
        states += static_cast<char>('0' + 2 * (z.rows[0][x] == '1') + (z.rows[2][x] == '1'));
    return states;
}

std::string ZintHeights(const ZintSymbol& z) {
    std::string heights;
    if (z.rows.size() != 2) return "?rows";
    for (size_t x = 0; x < z.rows[1].size(); x += 2) heights += z.rows[0][x] == '1' ? '1' : '0';
    return heights;
}

kvxtest::Decoded ReadWithZxing(const std::string& modules, const std::string& format) {
    kvxtest::GreyImage image;
    const int scale = 3, margin = 30;
    image.width = static_cast<int>(modules.size()) * scale + 2 * margin;
    image.height = 100;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), 255);
    for (int y = 10; y < 90; ++y)
        for (size_t m = 0; m < modules.size(); ++m)
            if (modules[m] == '1')
                for (int k = 0; k < scale; ++k)
                    image.pixels[static_cast<size_t>(y * image.width + margin + static_cast<int>(m) * scale + k)] = 0;
    return kvxtest::DecodeLinear(image, format);
}

std::string RandomFrom(std::mt19937& rng, std::string_view alphabet, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
}

size_t RandomLength(std::mt19937& rng, size_t shortest, size_t longest) {
    return shortest + rng() % (longest - shortest + 1);
}

std::string WithGs1Check(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 ? 1 : 3);
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace kvx::test
