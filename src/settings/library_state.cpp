#include "settings/library_state.h"

#include "params/globals.h"

namespace kvx::settings {

bool StoredSettingsLoaded() { return Globals().storedSettingsLoaded; }

void SetStoredSettingsLoaded(bool loaded) { Globals().storedSettingsLoaded = loaded; }

Code128Controls Code128ControlsNow() { return Code128Slots(); }

void SetCode128Controls(const Code128Controls& controls) { Code128Slots() = controls; }

void SetCode128SlotChars(const Code128SlotArray& slots) { Code128Slots().slots = slots; }

}  // namespace kvx::settings
