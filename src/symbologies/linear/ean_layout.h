// Human-readable digits of the EAN/UPC symbols: where each text item goes, and how long each
// bar is drawn so that the digits fit under the bars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "symbologies/linear/ean_encoder.h"

namespace kvx {

// Bar shortening and top offset of the bar starting at module `start` of the module string;
// v is the bar-shortening value (half the text height). Both 0 outside the EAN/UPC codes.
struct EanBarLength {
    int shortening;
    int topOffset;
};
EanBarLength EanBarLengthAt(int32_t code, int v, int start);

// One piece of text: drawn with the alignment at (x, y), clipped to `clip`.
struct EanTextItem {
    std::string text;
    int x;
    int y;
    UINT align;  // TA_LEFT, TA_RIGHT or TA_CENTER, always with TA_TOP
    RECT clip;
};

enum class EanTextMode { kAlone = 0, kMainWithAddOn = 1, kAddOn = 2 };

struct EanTextFrame {
    EanLayout layout = EanLayout::kEan13;
    EanTextMode mode = EanTextMode::kAlone;
    int modules = 115;       // M: the module count the positions are fractions of
    int orientation = 0;     // 0 and -1 horizontal, 1 text at the left, 2 text at the right
    RECT symbol{};           // symbol rectangle (the add-on region in mode 2)
    int textHeight = 0;
    int lift = 0;            // text shift, horizontal only
    bool margins = false;    // "<" and ">" in the quiet zones
    char numberSystem = '0';  // UPC-E number-system digit
};

// The text zone along the symbol's text side.
RECT EanTextZone(const RECT& symbol, int textHeight, int orientation);

// The text items of one layout call; text is the main data (modes 0 and 1) or the add-on
// digits (mode 2), already limited to bytes below 0x7F.
std::vector<EanTextItem> LayoutEanText(const EanTextFrame& frame, std::string_view text);

// The publication number line above the symbol: the symbol rectangle moved inwards on the
// line's side (the top, or the right for orientation 1, the left for 2) by 8/10 of the font
// height, and the line's anchor (TA_CENTER | TA_TOP) on the outer edge of the freed band,
// centred on `symbol`; `outer` is the rectangle before the move.
RECT MakeRoomForPublicationLine(const RECT& symbol, int fontHeight, int orientation);
struct PublicationLinePlace {
    int x;
    int y;
};
PublicationLinePlace PlacePublicationLine(const RECT& symbol, const RECT& outer, int orientation);

}  // namespace kvx
