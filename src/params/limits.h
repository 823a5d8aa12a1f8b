// The limits on host values and on what the library makes of them (docs/api.md, "Limits").
// Host values arrive as any 32-bit integer; within these limits every computation on them fits
// its type, and a drawing outside them fails with an error instead of a wrapped size.
#pragma once

#include <cstdint>

#include "korvexa.h"

namespace kvx {

// The drawing rectangle (caller units, 0.01 mm for every export but BarCodeh): its edges within
// +-(2^30 - 1), so that an edge plus an extent or two stays a 32-bit value, and its width and height
// at most 2^24, which the single-precision scale factors of the drawing hold exactly. Beyond:
// error 6.
constexpr int64_t kMaxCoordinate = (int64_t{1} << 30) - 1;
constexpr int64_t kMaxExtent = int64_t{1} << 24;

// One bitmap or image file: at most 32767 pixels on a side, the largest image cairo (which draws
// the text) makes, and 2^25 pixels in all (a colour bitmap of 128 MiB and its DIB as much again,
// drawn in well under a second; an image of 200 x 280 mm at 600 dpi). Beyond: error 8.
constexpr int64_t kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 25;

// Drawing units (the window whose longer side is 5000) stay within the 16-bit coordinates of
// the metafile records, and the text line is at most that tall. A font of more than 32767 points,
// or wider than 32767 units, cannot be made for the text (error 7); without text its height
// counts as 32767 points.
constexpr int32_t kMaxUnits = 32767;
constexpr int32_t kMaxFontPoints = 32767;

// A bar width reduction (either way) takes less than the whole width: 100 percent or more is error 6.
constexpr int32_t kMaxReduction = 100;

// Device pixels the library puts into a device context's viewport: within the +-2^29 that
// device coordinates are held to.
constexpr int64_t kMaxDevicePixels = int64_t{1} << 29;

constexpr bool DevicePixelsInRange(double v) { return v >= -kMaxDevicePixels && v <= kMaxDevicePixels; }

constexpr bool CoordinateInRange(int64_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }

constexpr bool RectangleInRange(const RECT& r) {
    const int64_t w = int64_t{r.right} - r.left;
    const int64_t h = int64_t{r.bottom} - r.top;
    return CoordinateInRange(r.left) && CoordinateInRange(r.top) && CoordinateInRange(r.right) &&
           CoordinateInRange(r.bottom) && w <= kMaxExtent && -w <= kMaxExtent && h <= kMaxExtent && -h <= kMaxExtent;
}

constexpr bool BitmapSizeInRange(int64_t w, int64_t h) {
    return w >= 1 && h >= 1 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

constexpr int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A value in drawing units, saturated: what lies beyond the limit is outside the window either way.
constexpr int32_t Units(int64_t v) { return static_cast<int32_t>(Clamp(v, -kMaxUnits, kMaxUnits)); }
constexpr RECT UnitsRect(const RECT& r) { return {Units(r.left), Units(r.top), Units(r.right), Units(r.bottom)}; }

}  // namespace kvx
