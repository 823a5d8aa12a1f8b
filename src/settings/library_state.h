// The library-wide values the stored settings share with the rest of the library: the loaded
// mark (cleared by BarInit) and the Code 128 control-character slots. Every read and write of
// them by the settings and the dialogs goes through here.
#pragma once

#include <array>

#include "symbologies/linear/code128_controls.h"

namespace kvx::settings {

bool StoredSettingsLoaded();
void SetStoredSettingsLoaded(bool loaded);

using Code128SlotArray = std::array<unsigned char, kCode128SlotCount>;

Code128Controls Code128ControlsNow();
void SetCode128Controls(const Code128Controls& controls);
// The slots alone; the custom-controls flag keeps its state.
void SetCode128SlotChars(const Code128SlotArray& slots);

}  // namespace kvx::settings
