#include "symbologies/linear/code128_controls.h"

#include "korvexa.h"

namespace kvx {

Code128Controls& Code128Slots() {
    static Code128Controls controls = [] {
        Code128Controls c{};
        for (int k = 0; k < kCode128SlotCount; ++k) c.slots[static_cast<size_t>(k)] = DefaultCode128Slot(k);
        c.custom = false;
        return c;
    }();
    return controls;
}

}  // namespace kvx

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
