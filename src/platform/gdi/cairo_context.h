// The cairo DC's device space: the host context's matrix when the DC was made.
#pragma once

#include "platform/gdi/cairo_calls.h"

#include "platform/gdi/dc.h"

namespace kvx::gdi {
const cairo_matrix_t& CairoDeviceMatrix(const Dc* d);
}
