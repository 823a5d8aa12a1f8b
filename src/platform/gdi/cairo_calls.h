// The cairo, cairo-ft, fontconfig and FreeType functions of the platform layer, called through
// objects of their names that load each library on first use (platform/kernel/lazy_library.h):
// only a drawing with text, an SVG or PDF file, or a drawing on a host's cairo context loads them. A function missing here is
// an undefined symbol of the shared library: add it to the list.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/kernel/lazy_library.h"

namespace kvx {

KVX_LAZY(Cairo, cairo_clip);
KVX_LAZY(Cairo, cairo_close_path);
KVX_LAZY(Cairo, cairo_create);
KVX_LAZY(Cairo, cairo_destroy);
KVX_LAZY(Cairo, cairo_fill);
KVX_LAZY(Cairo, cairo_font_face_destroy);
KVX_LAZY(Cairo, cairo_font_face_set_user_data);
KVX_LAZY(Cairo, cairo_font_options_create);
KVX_LAZY(Cairo, cairo_font_options_set_antialias);
KVX_LAZY(Cairo, cairo_font_options_set_hint_metrics);
KVX_LAZY(Cairo, cairo_font_options_set_hint_style);
KVX_LAZY(Cairo, cairo_font_options_set_subpixel_order);
KVX_LAZY(Cairo, cairo_ft_font_face_create_for_ft_face);
KVX_LAZY(Cairo, cairo_ft_font_face_create_for_pattern);
KVX_LAZY(Cairo, cairo_ft_font_face_set_synthesize);
KVX_LAZY(Cairo, cairo_ft_scaled_font_lock_face);
KVX_LAZY(Cairo, cairo_ft_scaled_font_unlock_face);
KVX_LAZY(Cairo, cairo_get_matrix);
KVX_LAZY(Cairo, cairo_get_target);
KVX_LAZY(Cairo, cairo_image_surface_create);
KVX_LAZY(Cairo, cairo_image_surface_get_data);
KVX_LAZY(Cairo, cairo_image_surface_get_height);
KVX_LAZY(Cairo, cairo_image_surface_get_stride);
KVX_LAZY(Cairo, cairo_image_surface_get_width);
KVX_LAZY(Cairo, cairo_line_to);
KVX_LAZY(Cairo, cairo_matrix_init);
KVX_LAZY(Cairo, cairo_matrix_init_identity);
KVX_LAZY(Cairo, cairo_matrix_init_scale);
KVX_LAZY(Cairo, cairo_move_to);
KVX_LAZY(Cairo, cairo_pdf_surface_create_for_stream);
KVX_LAZY(Cairo, cairo_rectangle);
KVX_LAZY(Cairo, cairo_reference);
KVX_LAZY(Cairo, cairo_restore);
KVX_LAZY(Cairo, cairo_save);
KVX_LAZY(Cairo, cairo_scale);
KVX_LAZY(Cairo, cairo_scaled_font_create);
KVX_LAZY(Cairo, cairo_scaled_font_destroy);
KVX_LAZY(Cairo, cairo_scaled_font_extents);
KVX_LAZY(Cairo, cairo_scaled_font_glyph_extents);
KVX_LAZY(Cairo, cairo_scaled_font_reference);
KVX_LAZY(Cairo, cairo_set_antialias);
KVX_LAZY(Cairo, cairo_set_matrix);
KVX_LAZY(Cairo, cairo_set_scaled_font);
KVX_LAZY(Cairo, cairo_set_source_rgb);
KVX_LAZY(Cairo, cairo_show_glyphs);
KVX_LAZY(Cairo, cairo_status);
KVX_LAZY(Cairo, cairo_surface_destroy);
KVX_LAZY(Cairo, cairo_surface_finish);
KVX_LAZY(Cairo, cairo_surface_flush);
KVX_LAZY(Cairo, cairo_surface_get_type);
KVX_LAZY(Cairo, cairo_surface_status);
KVX_LAZY(Cairo, cairo_svg_surface_create_for_stream);
KVX_LAZY(Cairo, cairo_toy_font_face_create);
KVX_LAZY(Cairo, cairo_translate);

KVX_LAZY(FontConfig, FcConfigSubstitute);
KVX_LAZY(FontConfig, FcDefaultSubstitute);
KVX_LAZY(FontConfig, FcFontMatch);
KVX_LAZY(FontConfig, FcPatternAddBool);
KVX_LAZY(FontConfig, FcPatternAddInteger);
KVX_LAZY(FontConfig, FcPatternAddString);
KVX_LAZY(FontConfig, FcPatternCreate);
KVX_LAZY(FontConfig, FcPatternDel);
KVX_LAZY(FontConfig, FcPatternDestroy);
KVX_LAZY(FontConfig, FcPatternGetBool);
KVX_LAZY(FontConfig, FcPatternGetInteger);
KVX_LAZY(FontConfig, FcPatternGetString);
KVX_LAZY(FontConfig, FcWeightFromOpenType);

KVX_LAZY(FreeType, FT_Done_Face);
KVX_LAZY(FreeType, FT_Get_Char_Index);
KVX_LAZY(FreeType, FT_Get_Sfnt_Table);
KVX_LAZY(FreeType, FT_Init_FreeType);
KVX_LAZY(FreeType, FT_New_Face);

}  // namespace kvx
