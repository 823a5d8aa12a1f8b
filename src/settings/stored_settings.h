// The stored settings: one set of drawing options for the process, kept per user in the
// settings store, which the BarCd exports draw with and the options dialog edits.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvexa.h"
#include "platform/store/settings_store.h"
#include "params/globals.h"

namespace kvx::settings {

struct StoredSettings {
    BarParams params;  // the options and the working data; errcode is the last call's error
    LOGFONTA font;
    int32_t wd;  // symbol width and height in 0.01 mm
    int32_t ht;
};

// A number by its leading decimal digits: leading blanks and one sign allowed, 0 without
// digits; values beyond the 32-bit range stop at its ends.
int32_t LeadingNumber(std::string_view text);

// Load: every value of the store, with its default when missing, onto the settings (members
// the store does not hold keep their values) and into the Code 128 controls.
void DecodeStoredSettings(const store::Values& values, StoredSettings* s, Code128Controls* controls);

// Save: every value as text, in the store's names.
std::vector<std::pair<std::string, std::string>> EncodeStoredSettings(const StoredSettings& s,
                                                                      const Code128Controls& controls);

// The copies between a host's block and font and the stored ones (the same in both directions).
void CopyParams(const BarParams& from, BarParams* to);
void CopyFont(const LOGFONTA& from, LOGFONTA* to);

// The process-wide stored settings under their lock. Every read or change of them, and the
// loaded mark's test-and-set, happens while one of these is alive.
class StoredSettingsAccess {
public:
    StoredSettingsAccess();
    StoredSettings& operator*() { return Instance(); }
    StoredSettings* operator->() { return &Instance(); }

    // Reads the store unless the settings are loaded; marks them loaded.
    void EnsureLoaded();
    void Load();
    // Before the settings are loaded their width and height are not yet the user's: a save
    // from a host's block would write zeros over them, so they are read from the store first.
    void TakeSizesIfUnloaded();
    // Marks the settings loaded and writes every value to the store (silently keeping the old
    // file when that fails). Ends the access: the lock is let go before the file is written, so
    // that drawings need not wait for the disk; the access is not to be used afterwards.
    void Save();

private:
    static StoredSettings& Instance();
    static std::mutex& Mutex();
    std::unique_lock<std::mutex> lock_;
};

}  // namespace kvx::settings
