/* A GTK and X11 host that draws a symbol into a cairo image through the library. */
#ifdef KVX_THEIRS_FIRST
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#ifndef KVX_NO_XMD
#include <X11/Xmd.h>
#endif
#endif

#include <korvexa.h>
#include <korvexa_platform.h>

#ifdef KVX_OURS_FIRST
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#ifndef KVX_NO_XMD
#include <X11/Xmd.h>
#endif
#endif

#include <stdio.h>
#include <string.h>

int main(void)
{
    BarParams p;
    KvxLOGFONTA font;
    KvxRECT rect = {0, 0, 400, 150};
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 150);
    cairo_t *cr = cairo_create(surface);
    KvxHDC dc;
    const unsigned char *pixels;
    int dark = 0, x;
#ifndef KVX_NO_XMD
    BOOL x11_bool = 1; /* X11's own BOOL, a byte */
    if (sizeof x11_bool != 1)
        return 1;
#endif
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    BarInit(&p);
    strcpy(p.data, "GTK");
    memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    strcpy(font.lfFaceName, "Arial");
    dc = KvxCreateCairoDC(cr, 96, 96);
    KvxSetMapMode(dc, KVX_MM_ANISOTROPIC);
    KvxSetViewportExtEx(dc, 400, 150, NULL);
    BarCodeh(dc, NULL, &rect, &font, &p, NULL);
    KvxDeleteDC(dc);
    cairo_surface_flush(surface);
    pixels = cairo_image_surface_get_data(surface);
    for (x = 0; x < 400; ++x)
        dark += pixels[(size_t)cairo_image_surface_get_stride(surface) * 40 + 4 * (size_t)x] < 128;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (p.errcode != 0 || dark == 0) {
        fprintf(stderr, "nothing drawn: error %d, %d dark pixels\n", (int)p.errcode, dark);
        return 1;
    }
    return 0;
}
