// Whether a drawing leaves its symbol readable, worked out from its element string and the
// pixels it is drawn on, without drawing it again.
#pragma once

#include <string>

#include "korvexa.h"

namespace kvxcli {

// How a file's pixels hold the drawing.
struct PixelLayout {
    enum Kind {
        kVector,       // no pixels (EPS, WMF, SVG, PDF)
        kStretched,    // the rectangle at the resolution, its width rounded up to 16 pixels (BarCodef)
        kSized,        // the rectangle stretched over `image` pixels (BarCodef2)
        kWholePixels,  // `image` pixels, every module whole pixels (KvxBarCodefWholePixels)
    } kind = kVector;
    int32_t dpiX = 0, dpiY = 0;
    int32_t imageWidth = 0, imageHeight = 0;  // kSized, kWholePixels
};

// A warning when the symbol cannot be read: its modules under 1.5 pixels, modules of one width
// drawn more than a pixel apart, wide elements outside 2.0 to 3.0 narrow ones, or text that
// leaves no room for the bars; empty when it reads. `drawn` is the block after the drawing (its
// width and height are the drawing's), `elements` its element string, `fontPoints` the text size.
std::string ReadabilityWarning(const BarParams& drawn, int32_t fontPoints, const std::string& elements,
                               const PixelLayout& layout);

// The extent of an element string along the bars in narrow modules (module strings, in the
// ratio mode of the two-width symbologies), or in bars (the postal codes drawn bar by bar).
double NarrowModules(const BarParams& params, const std::string& elements);

}  // namespace kvxcli
