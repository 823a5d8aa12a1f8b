// Where a drawn symbol goes: a file of a format told by its extension (or --format), or standard
// output, in the library's formats.
#pragma once

#include <optional>
#include <string>

#include "arguments.h"
#include "symbol_options.h"

namespace kvxcli {

struct FileFormat {
    const char* extension;  // without the dot
    const char* name;
    enum Kind { kBitmap, kVector } kind;  // pixels; 0.01 mm
    bool needsSize;  // only BarCodef2 writes it (DIB)
};

// The format of a file name by its extension, without regard to case; null for none.
const FileFormat* FormatOfName(const std::string& file);
// The list of extensions for messages: ".png .bmp ...".
std::string Extensions();

// The drawing rectangle, resolution and pixel size options shared by draw and batch.
struct Placement {
    KvxRECT rect{0, 0, 3500, 1500};
    bool rectGiven = false;  // --rect; without it bitmap files take the symbology's nominal size
    bool sized = false;
    KvxSIZE size{0, 0};
    int32_t dpi = 0;  // 0: the library's (600)
    bool wholePixels = false;  // --whole-pixels, the default for bitmap files
    bool exactSize = false;    // --exact-size: bitmap files stretched over the rectangle (BarCodef)
    const FileFormat* format = nullptr;  // --format, else by file name

    void AddTo(Arguments& arguments);
    // The format for a target ("-" is standard output); throws UsageError when there is none or
    // the placement does not suit it.
    const FileFormat& FormatFor(const std::string& target) const;
};

// Draws the symbol into the target and returns what was written ("PNG 832x354 pixels at 600 dpi");
// throws Failure with the library's message when it draws nothing. A warning about a symbol that
// cannot be read is put in `warning`.
std::string DrawToTarget(SymbolRequest request, const Placement& placement, const std::string& target,
                         std::string* warning);

// Draws the typed data with the stored settings into the target, through BarCds, at
// the stored size; the placement gives only the resolution and
// the format. Returns and throws as DrawToTarget.
std::string DrawStoredToTarget(const TypedData& data, const Placement& placement, const std::string& target,
                               std::string* warning);

// The rectangle (0.01 mm) a bitmap file gets when none is given: the symbology's nominal size
// (modules of 0.25 mm where it has none), its modules the nearest whole pixels at the dpi and
// never fewer than 2.
KvxRECT NominalRect(const BarParams& params, const std::string& elements, int32_t dpi);

}  // namespace kvxcli
