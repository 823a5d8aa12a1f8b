// SVG and PDF documents of a recorded symbol, made by cairo's vector surfaces (callers need no
// cairo header).
#pragma once

#include <cstdint>
#include <vector>

#include "korvexa.h"

namespace kvx::gdi {

enum class DocumentKind { kSvg, kPdf };

// Plays the metafile, whose window the recording set, onto a one-page document of exactly
// width x height (0.01 mm) and appends the document's bytes to out. The metafile stays the
// caller's. False (out as it was) when cairo could not make the document or the recording did
// not play.
bool MetafileDocument(DocumentKind kind, HMETAFILE metafile, int32_t width, int32_t height,
                      std::vector<uint8_t>& out);

}  // namespace kvx::gdi
