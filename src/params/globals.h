// Library-wide switches: one copy per process, changed at any time through their exports
// (setMode, SetDpi, set128Controls, BarInit's reload mark) and safe to change while other
// threads draw. A drawing reads them once, at its start, as a LibrarySnapshot, and uses only
// that snapshot, so a change never shows up half-way through a symbol.
#pragma once

#include <array>
#include <cstdint>

#include "korvexa.h"

namespace kvx {

constexpr int kCode128SlotCount = 12;

// The default character of slot k: its internal code (slot k stands for the code 197 + k).
constexpr unsigned char DefaultCode128Slot(int k) { return static_cast<unsigned char>(197 + k); }

// Code 128 control-character slots: the characters through which a host writes start codes,
// code-set switches, Shift and the function characters into its data.
struct Code128Controls {
    std::array<unsigned char, kCode128SlotCount> slots;  // the host's character per control
    bool custom;  // while set, slot characters in the data are read as controls
};

// Every slot at its default character, the custom-controls flag clear.
constexpr Code128Controls DefaultCode128Controls() {
    Code128Controls c{};
    for (int k = 0; k < kCode128SlotCount; ++k) c.slots[static_cast<size_t>(k)] = DefaultCode128Slot(k);
    c.custom = false;
    return c;
}

// Drawing modes of setMode; any mode above kModeNoText draws the text in the mode's colour.
constexpr int32_t kModeNoText = 1;  // bars and bearers only; the block's text is not written
constexpr int32_t kModeNoBars = 2;  // text only: no bar or bearer is filled

// What a drawing sees of the library-wide switches.
struct LibrarySnapshot {
    int32_t drawingMode = 0;      // setMode: 1 no text, 2 no bars, >1 text in modeTextColour
    COLORREF modeTextColour = 0;
    int32_t dpiX = 600;           // SetDpi: resolution of bitmap and image output
    int32_t dpiY = 600;
    Code128Controls code128 = DefaultCode128Controls();
};

// All switches as they are now, read together.
LibrarySnapshot TakeLibrarySnapshot();

// setMode.
void SetDrawingMode(int32_t mode, COLORREF textColour);

// SetDpi and GetDpi: the pair is written and read as one.
struct Resolution {
    int32_t x;
    int32_t y;
};
void SetResolution(Resolution dpi);
Resolution CurrentResolution();

// The Code 128 slots, for the exports, the stored settings and the control codes dialog.
Code128Controls Code128SlotsSnapshot();
void SetCode128Slots(const Code128Controls& controls);
// One slot's character; like set128Controls it also switches the custom-controls flag on.
void SetCode128Slot(int index, unsigned char character);
// The custom-controls flag alone; the slots keep their characters.
void SetCode128CustomControls(bool on);
// The slots' characters alone; the custom-controls flag keeps its state.
using Code128SlotArray = std::array<unsigned char, kCode128SlotCount>;
void SetCode128SlotCharacters(const Code128SlotArray& slots);

// The stored settings' loaded mark: cleared by BarInit so that the next stored-settings call
// reads the settings again.
bool StoredSettingsLoaded();
void SetStoredSettingsLoaded(bool loaded);

}  // namespace kvx
