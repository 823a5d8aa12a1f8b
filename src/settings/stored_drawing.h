// The common start of the drawing exports that use the stored settings: load them, check and
// take the host's data, choose and presize the rectangle, and hand the drawing a copy of the
// stored block and font (so that other threads may change the settings meanwhile).
#pragma once

#include <cstdint>
#include <optional>

#include "korvexa.h"

namespace kvx::settings {

struct StoredDrawing {
    BarParams params;
    LOGFONTA font;
    RECT rect;
};

struct StartRules {
    int32_t lengthError;  // the stored errcode after data of a bad length (0: left cleared)
    bool presize;         // check the code and take the nominal size for a positive nompc
};

// hostRect is used unless useStored is non-zero, which takes (0, 0, wd, ht). Nothing when the
// call ends at the start; the stored errcode, also written to *error, then says why (or stays
// 0 as the rules say).
std::optional<StoredDrawing> BeginStoredDrawing(const char* data, const RECT* hostRect, int32_t useStored,
                                                const StartRules& rules, int32_t* error);

// The drawing's results go into the stored block: errcode and the output fields.
void FinishStoredDrawing(const BarParams& drawn);

}  // namespace kvx::settings
