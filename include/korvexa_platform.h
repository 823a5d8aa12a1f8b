/* Korvexa platform host API.
 *
 * The library draws through its own implementation of the Windows drawing, clipboard and
 * memory calls. These exports let a host release and read every handle the drawing exports
 * give it, and make its own device contexts (a memory bitmap, the screen, or a cairo context).
 * Each has the arguments and results of the Windows function after "Kvx".
 */
#ifndef KORVEXA_PLATFORM_H
#define KORVEXA_PLATFORM_H

#include "korvexa.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef KVX_NO_WINDOWS_TYPES
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* mapping modes */
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* pens */
#define PS_SOLID 0
#define PS_NULL 5
#define PS_INSIDEFRAME 6

/* brush styles */
#define BS_SOLID 0
#define BS_NULL 1

/* stock objects */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15

/* background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* text alignment */
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_UPDATECP 1

/* ExtTextOut options */
#define ETO_OPAQUE 2
#define ETO_CLIPPED 4

/* raster operations for PatBlt */
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define DSTINVERT 0x00550009

/* font fields */
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define CLIP_LH_ANGLES 0x10
#define CLIP_STROKE_PRECIS 0x02

/* device capabilities */
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

/* object types */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_ENHMETAFILE 13
#define OBJ_ENHMETADC 12

/* DIB colour use */
#define DIB_RGB_COLORS 0
#define BI_RGB 0

/* clipboard formats */
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_DIB 8
#define CF_ENHMETAFILE 14

/* global memory */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)
#define CLR_INVALID 0xFFFFFFFFu
#endif /* KVX_NO_WINDOWS_TYPES */

/* Metafiles and enhanced metafiles */
KVX_API BOOL KvxDeleteMetaFile(HMETAFILE mf);
KVX_API UINT KvxGetMetaFileBitsEx(HMETAFILE mf, UINT size, void *buffer);
KVX_API BOOL KvxDeleteEnhMetaFile(HENHMETAFILE emf);
KVX_API UINT KvxGetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE *buffer);
KVX_API BOOL KvxPlayMetaFile(HDC dc, HMETAFILE mf);
KVX_API BOOL KvxPlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT *frame);

/* Device contexts and objects */
KVX_API HDC KvxGetDC(HWND wnd);
KVX_API int KvxReleaseDC(HWND wnd, HDC dc);
KVX_API HDC KvxCreateCompatibleDC(HDC dc);
KVX_API HBITMAP KvxCreateCompatibleBitmap(HDC dc, int cx, int cy);
KVX_API HGDIOBJ KvxSelectObject(HDC dc, HGDIOBJ obj);
KVX_API BOOL KvxDeleteObject(HGDIOBJ obj);
KVX_API BOOL KvxDeleteDC(HDC dc);
KVX_API int KvxSetMapMode(HDC dc, int mode);
KVX_API BOOL KvxSetWindowExtEx(HDC dc, int x, int y, SIZE *old);
KVX_API BOOL KvxSetWindowOrgEx(HDC dc, int x, int y, POINT *old);
KVX_API BOOL KvxSetViewportExtEx(HDC dc, int x, int y, SIZE *old);
KVX_API BOOL KvxSetViewportOrgEx(HDC dc, int x, int y, POINT *old);
KVX_API int KvxGetObjectA(HANDLE obj, int size, void *out);
KVX_API LONG KvxGetBitmapBits(HBITMAP bmp, LONG size, void *bits);
KVX_API int KvxGetDeviceCaps(HDC dc, int index);

/* A device context drawing into a host's cairo context (a cairo_t *), with the given
 * resolution in dots per inch; its device units are cairo's user units at the time of the call. */
KVX_API HDC KvxCreateCairoDC(void *cairo, int dpi_x, int dpi_y);

/* Global memory */
KVX_API void *KvxGlobalLock(HGLOBAL mem);
KVX_API BOOL KvxGlobalUnlock(HGLOBAL mem);
KVX_API size_t KvxGlobalSize(HGLOBAL mem);
KVX_API HGLOBAL KvxGlobalFree(HGLOBAL mem);

/* Clipboard */
KVX_API BOOL KvxOpenClipboard(HWND wnd);
KVX_API HANDLE KvxGetClipboardData(UINT format);
KVX_API BOOL KvxCloseClipboard(void);

/* Bitmap files in whole pixels: BarCodef's .bmp, .pcx, .png and .gif with every module of the
 * symbol the same whole number of pixels (at least one; two-width symbols keep their ratio with
 * whole pixels for narrow and wide elements) at the resolution of SetDpi, as BarCodeh3 places a
 * symbol, and the image as large as the symbol needs, instead of stretched over the rectangle
 * at a width rounded up to 16 pixels. A border (brdr) is whole pixels of background around the
 * symbol. On success width, height and rect report the image's size in 0.01 mm. The drawing
 * places its modules in 5000 units along its longer side, so the pixels are exact for symbols
 * of up to 2500 pixels along the bars. .wmf and .eps are vector files and are written as
 * BarCodef writes them. Results as BarCodef. */
KVX_API int32_t KvxBarCodefWholePixels(HMODULE module, RECT *rect, LOGFONTA *font, BarParams *params,
                                       const char *file);

/* Number of live handles of every kind (objects, DCs, metafiles, global blocks). */
KVX_API int KvxLiveObjects(void);

#ifdef __cplusplus
}
#endif

#endif /* KORVEXA_PLATFORM_H */
