#include "params/globals.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kvx {

namespace {

struct LibrarySettings {
    std::mutex mutex;
    LibrarySnapshot values;
    // Counts the changes of values (under the mutex), so that a thread whose last snapshot is
    // still current copies it without taking the mutex every drawing takes.
    std::atomic<uint64_t> generation{0};
    bool storedSettingsLoaded = false;
};

// The process-wide switches; every access holds the mutex, so a snapshot is never torn.
LibrarySettings& Settings() {
    static LibrarySettings settings;
    return settings;
}

// A change of the switches, made under the mutex and counted.
template <typename Change>
void ChangeValues(Change change) {
    LibrarySettings& s = Settings();
    const std::lock_guard lock(s.mutex);
    change(s.values);
    s.generation.fetch_add(1, std::memory_order_release);
}

struct ThreadSnapshot {
    uint64_t generation = UINT64_MAX;
    LibrarySnapshot values;
};
thread_local ThreadSnapshot tSnapshot;  // trivially destructible: usable to the thread's end

}  // namespace

LibrarySnapshot TakeLibrarySnapshot() {
    LibrarySettings& s = Settings();
    ThreadSnapshot& mine = tSnapshot;
    if (s.generation.load(std::memory_order_acquire) == mine.generation) return mine.values;
    const std::lock_guard lock(s.mutex);
    mine.values = s.values;
    mine.generation = s.generation.load(std::memory_order_relaxed);
    return mine.values;
}

void SetDrawingMode(int32_t mode, COLORREF textColour) {
    ChangeValues([&](LibrarySnapshot& v) {
        v.drawingMode = mode;
        v.modeTextColour = textColour;
    });
}

void SetResolution(Resolution dpi) {
    ChangeValues([&](LibrarySnapshot& v) {
        v.dpiX = dpi.x;
        v.dpiY = dpi.y;
    });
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
    ChangeValues([&](LibrarySnapshot& v) { v.code128 = controls; });
}

void SetCode128Slot(int index, unsigned char character) {
    if (index < 0 || index >= kCode128SlotCount) return;
    ChangeValues([&](LibrarySnapshot& v) {
        v.code128.slots[static_cast<size_t>(index)] = character;
        v.code128.custom = true;
    });
}

void SetCode128CustomControls(bool on) {
    ChangeValues([&](LibrarySnapshot& v) { v.code128.custom = on; });
}

void SetCode128SlotCharacters(const Code128SlotArray& slots) {
    ChangeValues([&](LibrarySnapshot& v) { v.code128.slots = slots; });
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
