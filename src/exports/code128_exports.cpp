// Exports of the Code 128 control-character slots.
#include "korvexa.h"
#include "symbologies/linear/code128_controls.h"

extern "C" {

KVX_API int32_t set128Controls(int32_t index, BYTE character) {
    kvx::Code128Controls& c = kvx::Code128Slots();
    if (index < 0) {
        c.custom = false;  // the slots keep their characters
        return -1;
    }
    if (index >= kvx::kCode128SlotCount) return 0;
    c.slots[static_cast<size_t>(index)] = character;
    c.custom = true;
    return -1;
}

KVX_API int32_t get128Controls(int32_t index) {
    const kvx::Code128Controls& c = kvx::Code128Slots();
    if (index < 0) return c.custom ? -1 : 0;
    if (index >= kvx::kCode128SlotCount) return 0;
    return c.slots[static_cast<size_t>(index)];
}

}  // extern "C"
