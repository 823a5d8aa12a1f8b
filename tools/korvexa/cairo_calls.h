// The cairo functions the tool plays symbols onto SVG and PDF surfaces with, called through
// objects of their names that load cairo on first use (the library's lazy_library.h): only an
// .svg or .pdf file loads it. A function missing here is an undefined symbol of the tool: add it.
#pragma once

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include "platform/kernel/lazy_library.h"

namespace kvxcli {

KVX_LAZY(Cairo, cairo_create);
KVX_LAZY(Cairo, cairo_destroy);
KVX_LAZY(Cairo, cairo_pdf_surface_create_for_stream);
KVX_LAZY(Cairo, cairo_scale);
KVX_LAZY(Cairo, cairo_status_to_string);
KVX_LAZY(Cairo, cairo_surface_destroy);
KVX_LAZY(Cairo, cairo_surface_finish);
KVX_LAZY(Cairo, cairo_surface_status);
KVX_LAZY(Cairo, cairo_svg_surface_create_for_stream);

}  // namespace kvxcli
