#include "params/globals.h"

#include <mutex>

namespace kvx {

namespace {

struct LibrarySettings {
    std::mutex mutex;
    LibrarySnapshot values;
    bool storedSettingsLoaded = false;
};

// The process-wide switches; every access holds the mutex, so a snapshot is never torn.
LibrarySettings& Settings() {
    static LibrarySettings settings;
    return settings;
}

}  // namespace

LibrarySnapshot TakeLibrarySnapshot() {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    return s.values;
}

void SetDrawingMode(int32_t mode, COLORREF textColour) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.values.drawingMode = mode;
    s.values.modeTextColour = textColour;
}

void SetResolution(Resolution dpi) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.values.dpiX = dpi.x;
    s.values.dpiY = dpi.y;
}

Resolution CurrentResolution() {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    return {s.values.dpiX, s.values.dpiY};
}

Code128Controls Code128SlotsSnapshot() {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    return s.values.code128;
}

void SetCode128Slots(const Code128Controls& controls) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.values.code128 = controls;
}

void SetCode128Slot(int index, unsigned char character) {
    if (index < 0 || index >= kCode128SlotCount) return;
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.values.code128.slots[static_cast<size_t>(index)] = character;
    s.values.code128.custom = true;
}

void SetCode128CustomControls(bool on) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.values.code128.custom = on;
}

void SetCode128SlotCharacters(const Code128SlotArray& slots) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.values.code128.slots = slots;
}

bool StoredSettingsLoaded() {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    return s.storedSettingsLoaded;
}

void SetStoredSettingsLoaded(bool loaded) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    s.storedSettingsLoaded = loaded;
}

}  // namespace kvx
