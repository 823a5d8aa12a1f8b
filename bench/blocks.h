// What the benchmarks draw with: a block from BarInit, the 10-point Arial of the README's
// examples, and one drawing as a host makes it.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "korvexa.h"
#include "korvexa_platform.h"

namespace kvxbench {

inline BarParams Block(int32_t code, const std::string& data, int32_t achk = 0) {
    BarParams p;
    std::memset(&p, 0, sizeof p);
    BarInit(&p);
    p.code = code;
    p.achk = achk;
    std::snprintf(p.data, sizeof p.data, "%s", data.c_str());
    return p;
}

inline LOGFONTA Arial10() {
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

// A monochrome bitmap of the block drawn into the rectangle at the current resolution, deleted
// again; false when none was made.
inline bool DrawBitmap(BarParams p, RECT rect) {
    LOGFONTA font = Arial10();
    HBITMAP bitmap = nullptr;
    if (BarCodeb(nullptr, &rect, &font, &p, &bitmap, nullptr) == nullptr) return false;
    KvxDeleteObject(bitmap);
    return true;
}

// The block written to a file by BarCodef; false when it was not.
inline bool DrawFile(BarParams p, RECT rect, const std::string& path) {
    LOGFONTA font = Arial10();
    return BarCodef(nullptr, &rect, &font, &p, path.c_str()) != 0;
}

}  // namespace kvxbench
