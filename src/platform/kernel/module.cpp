#include <strings.h>

#include "platform/win.h"

namespace kvx::win {

HMODULE GetModuleHandleA(const char* name) {
    // The library is the only module this layer knows; its handle is a fixed identity.
    static char self;
    if (name == nullptr || strcasecmp(name, "KORVEXA") == 0 || strcasecmp(name, "KORVEXA.DLL") == 0)
        return reinterpret_cast<HMODULE>(&self);
    return nullptr;
}

}  // namespace kvx::win
