// Exports of the Code 128 control-character slots.
#include "korvexa.h"
#include "params/globals.h"

extern "C" {

KVX_API int32_t set128Controls(int32_t index, BYTE character) {
    if (index < 0) {
        kvx::SetCode128CustomControls(false);  // the slots keep their characters
        return -1;
    }
    if (index >= kvx::kCode128SlotCount) return 0;
    kvx::SetCode128Slot(index, character);
    return -1;
}

KVX_API int32_t get128Controls(int32_t index) {
    const kvx::Code128Controls c = kvx::Code128SlotsSnapshot();
    if (index < 0) return c.custom ? -1 : 0;
    if (index >= kvx::kCode128SlotCount) return 0;
    return c.slots[static_cast<size_t>(index)];
}

}  // extern "C"
