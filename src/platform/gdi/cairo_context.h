// The cairo DC's device space: the host context's matrix when the DC was made.
#pragma once

#include "platform/gdi/cairo_calls.h"

#include "platform/gdi/dc.h"

namespace kvx::gdi {
const cairo_matrix_t& CairoDeviceMatrix(const Dc* d);

// Fills a logical rectangle under the DC's mapping. On a vector surface (PDF, PostScript, SVG, a
// recording) its edges stay where the mapping puts them, between device units; on any other
// surface they are rounded to whole device units, as on a bitmap.
void CairoFillLogical(Dc* d, int left, int top, int right, int bottom, COLORREF colour);
}  // namespace kvx::gdi
