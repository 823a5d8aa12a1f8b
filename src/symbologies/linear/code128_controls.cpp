#include "symbologies/linear/code128_controls.h"

#include <cstddef>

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
