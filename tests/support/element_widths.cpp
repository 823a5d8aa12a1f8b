#include "support/element_widths.h"

#include <algorithm>
#include <cmath>

namespace kvxtest {
namespace {

template <typename Dark>
std::vector<int> Widths(int length, Dark dark) {
    std::vector<int> widths;
    int first = 0;
    while (first < length && !dark(first)) ++first;
    int last = length - 1;
    while (last >= first && !dark(last)) --last;
    for (int i = first; i <= last;) {
        const bool shade = dark(i);
        const int start = i;
        while (i <= last && dark(i) == shade) ++i;
        widths.push_back(i - start);
    }
    return widths;
}

}  // namespace

std::vector<int> RowElementWidths(const GreyImage& image, int row) {
    return Widths(image.width, [&](int x) { return image.dark(x, row); });
}

std::vector<int> ColumnElementWidths(const GreyImage& image, int column) {
    return Widths(image.height, [&](int y) { return image.dark(column, y); });
}

std::vector<int> ToModules(const std::vector<int>& widths, int totalModules) {
    std::vector<int> modules;
    if (widths.empty() || totalModules <= 0) return modules;
    long total = 0;
    for (int w : widths) total += w;
    const double module = static_cast<double>(total) / totalModules;
    for (int w : widths) modules.push_back(static_cast<int>(std::lround(w / module)));
    return modules;
}

std::vector<int> NarrowWide(const std::vector<int>& widths) {
    std::vector<int> out;
    if (widths.empty()) return out;
    const auto [lo, hi] = std::minmax_element(widths.begin(), widths.end());
    const double split = (*lo + *hi) / 2.0;
    for (int w : widths) out.push_back(*hi > *lo && w > split ? 1 : 0);
    return out;
}

std::vector<BarSpan> Bars(const GreyImage& image) {
    std::vector<BarSpan> bars;
    bool inBar = false;
    for (int x = 0; x < image.width; ++x) {
        int top = image.height, bottom = 0;
        for (int y = 0; y < image.height; ++y)
            if (image.dark(x, y)) {
                top = std::min(top, y);
                bottom = y + 1;
            }
        if (bottom == 0) {
            inBar = false;
            continue;
        }
        if (!inBar) bars.push_back({x, x, top, bottom});
        inBar = true;
        BarSpan& b = bars.back();
        b.right = x + 1;
        b.top = std::min(b.top, top);
        b.bottom = std::max(b.bottom, bottom);
    }
    return bars;
}

GreyImage Turn(const GreyImage& image, bool counterClockwise) {
    GreyImage out;
    out.width = image.height;
    out.height = image.width;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = counterClockwise ? image.width - 1 - y : y;
            const int sy = counterClockwise ? x : image.height - 1 - x;
            out.pixels[static_cast<size_t>(y) * out.width + x] = image.at(sx, sy);
        }
    return out;
}

}  // namespace kvxtest
