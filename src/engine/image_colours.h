// The two colours of a barcode image: pixel value 0 is the bar colour, 1 the background.
#pragma once

#include "korvexa.h"

namespace kvx {

struct ImageColours {
    COLORREF bar = 0;
    COLORREF background = 0;
};

}  // namespace kvx
