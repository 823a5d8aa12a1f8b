/* Korvexa platform host API.
 *
 * The library draws through its own implementation of the Windows drawing, clipboard and
 * memory calls. These exports let a host release and read every handle the drawing exports
 * give it, and make its own device contexts (a memory bitmap, the screen, or a cairo context).
 * Each has the arguments and results of the Windows function after "Kvx"; the file, settings
 * and dialog calls at the end are the library's own.
 */
#ifndef KORVEXA_PLATFORM_H
#define KORVEXA_PLATFORM_H

#include "korvexa.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Constants of the calls below, by their Windows names with KVX_ before them. */
/* mapping modes */
#define KVX_MM_TEXT 1
#define KVX_MM_LOMETRIC 2
#define KVX_MM_HIMETRIC 3
#define KVX_MM_LOENGLISH 4
#define KVX_MM_HIENGLISH 5
#define KVX_MM_TWIPS 6
#define KVX_MM_ISOTROPIC 7
#define KVX_MM_ANISOTROPIC 8

/* pens */
#define KVX_PS_SOLID 0
#define KVX_PS_NULL 5
#define KVX_PS_INSIDEFRAME 6

/* brush styles */
#define KVX_BS_SOLID 0
#define KVX_BS_NULL 1

/* stock objects */
#define KVX_WHITE_BRUSH 0
#define KVX_LTGRAY_BRUSH 1
#define KVX_GRAY_BRUSH 2
#define KVX_DKGRAY_BRUSH 3
#define KVX_BLACK_BRUSH 4
#define KVX_NULL_BRUSH 5
#define KVX_WHITE_PEN 6
#define KVX_BLACK_PEN 7
#define KVX_NULL_PEN 8
#define KVX_SYSTEM_FONT 13
#define KVX_DEFAULT_PALETTE 15

/* background modes */
#define KVX_TRANSPARENT 1
#define KVX_OPAQUE 2

/* text alignment */
#define KVX_TA_LEFT 0
#define KVX_TA_RIGHT 2
#define KVX_TA_CENTER 6
#define KVX_TA_TOP 0
#define KVX_TA_BOTTOM 8
#define KVX_TA_BASELINE 24
#define KVX_TA_UPDATECP 1

/* ExtTextOut options */
#define KVX_ETO_OPAQUE 2
#define KVX_ETO_CLIPPED 4

/* raster operations for PatBlt */
#define KVX_PATCOPY 0x00F00021
#define KVX_BLACKNESS 0x00000042
#define KVX_WHITENESS 0x00FF0062
#define KVX_DSTINVERT 0x00550009

/* font fields */
#define KVX_FW_NORMAL 400
#define KVX_FW_BOLD 700
#define KVX_ANSI_CHARSET 0
#define KVX_DEFAULT_CHARSET 1
#define KVX_CLIP_LH_ANGLES 0x10
#define KVX_CLIP_STROKE_PRECIS 0x02

/* device capabilities */
#define KVX_TECHNOLOGY 2
#define KVX_HORZSIZE 4
#define KVX_VERTSIZE 6
#define KVX_HORZRES 8
#define KVX_VERTRES 10
#define KVX_BITSPIXEL 12
#define KVX_PLANES 14
#define KVX_LOGPIXELSX 88
#define KVX_LOGPIXELSY 90
/* TECHNOLOGY: a vector device (edges anywhere), a raster display (edges on whole pixels), a metafile */
#define KVX_DT_PLOTTER 0
#define KVX_DT_RASDISPLAY 1
#define KVX_DT_RASPRINTER 2
#define KVX_DT_RASCAMERA 3
#define KVX_DT_METAFILE 5

/* object types */
#define KVX_OBJ_PEN 1
#define KVX_OBJ_BRUSH 2
#define KVX_OBJ_DC 3
#define KVX_OBJ_METADC 4
#define KVX_OBJ_PAL 5
#define KVX_OBJ_FONT 6
#define KVX_OBJ_BITMAP 7
#define KVX_OBJ_METAFILE 9
#define KVX_OBJ_MEMDC 10
#define KVX_OBJ_ENHMETAFILE 13
#define KVX_OBJ_ENHMETADC 12

/* DIB colour use */
#define KVX_DIB_RGB_COLORS 0
#define KVX_BI_RGB 0

/* clipboard formats */
#define KVX_CF_BITMAP 2
#define KVX_CF_METAFILEPICT 3
#define KVX_CF_DIB 8
#define KVX_CF_ENHMETAFILE 14

/* global memory */
#define KVX_GMEM_FIXED 0x0000
#define KVX_GMEM_MOVEABLE 0x0002
#define KVX_GMEM_ZEROINIT 0x0040
#define KVX_GHND (KVX_GMEM_MOVEABLE | KVX_GMEM_ZEROINIT)

#define KVX_GDI_ERROR 0xFFFFFFFFu
#define KVX_HGDI_ERROR ((KvxHGDIOBJ)(intptr_t)-1)
#define KVX_CLR_INVALID 0xFFFFFFFFu

/* The same constants by their Windows names, unless the host defined KVX_NO_WINDOWS_TYPES. */
#ifndef KVX_NO_WINDOWS_TYPES
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MM_TEXT KVX_MM_TEXT
#define MM_LOMETRIC KVX_MM_LOMETRIC
#define MM_HIMETRIC KVX_MM_HIMETRIC
#define MM_LOENGLISH KVX_MM_LOENGLISH
#define MM_HIENGLISH KVX_MM_HIENGLISH
#define MM_TWIPS KVX_MM_TWIPS
#define MM_ISOTROPIC KVX_MM_ISOTROPIC
#define MM_ANISOTROPIC KVX_MM_ANISOTROPIC

#define PS_SOLID KVX_PS_SOLID
#define PS_NULL KVX_PS_NULL
#define PS_INSIDEFRAME KVX_PS_INSIDEFRAME

#define BS_SOLID KVX_BS_SOLID
#define BS_NULL KVX_BS_NULL

#define WHITE_BRUSH KVX_WHITE_BRUSH
#define LTGRAY_BRUSH KVX_LTGRAY_BRUSH
#define GRAY_BRUSH KVX_GRAY_BRUSH
#define DKGRAY_BRUSH KVX_DKGRAY_BRUSH
#define BLACK_BRUSH KVX_BLACK_BRUSH
#define NULL_BRUSH KVX_NULL_BRUSH
#define WHITE_PEN KVX_WHITE_PEN
#define BLACK_PEN KVX_BLACK_PEN
#define NULL_PEN KVX_NULL_PEN
#define SYSTEM_FONT KVX_SYSTEM_FONT
#define DEFAULT_PALETTE KVX_DEFAULT_PALETTE

#define TRANSPARENT KVX_TRANSPARENT
#define OPAQUE KVX_OPAQUE

#define TA_LEFT KVX_TA_LEFT
#define TA_RIGHT KVX_TA_RIGHT
#define TA_CENTER KVX_TA_CENTER
#define TA_TOP KVX_TA_TOP
#define TA_BOTTOM KVX_TA_BOTTOM
#define TA_BASELINE KVX_TA_BASELINE
#define TA_UPDATECP KVX_TA_UPDATECP

#define ETO_OPAQUE KVX_ETO_OPAQUE
#define ETO_CLIPPED KVX_ETO_CLIPPED

#define PATCOPY KVX_PATCOPY
#define BLACKNESS KVX_BLACKNESS
#define WHITENESS KVX_WHITENESS
#define DSTINVERT KVX_DSTINVERT

#define FW_NORMAL KVX_FW_NORMAL
#define FW_BOLD KVX_FW_BOLD
#define ANSI_CHARSET KVX_ANSI_CHARSET
#define DEFAULT_CHARSET KVX_DEFAULT_CHARSET
#define CLIP_LH_ANGLES KVX_CLIP_LH_ANGLES
#define CLIP_STROKE_PRECIS KVX_CLIP_STROKE_PRECIS

#define TECHNOLOGY KVX_TECHNOLOGY
#define DT_PLOTTER KVX_DT_PLOTTER
#define DT_RASDISPLAY KVX_DT_RASDISPLAY
#define DT_RASPRINTER KVX_DT_RASPRINTER
#define DT_RASCAMERA KVX_DT_RASCAMERA
#define DT_METAFILE KVX_DT_METAFILE
#define HORZSIZE KVX_HORZSIZE
#define VERTSIZE KVX_VERTSIZE
#define HORZRES KVX_HORZRES
#define VERTRES KVX_VERTRES
#define BITSPIXEL KVX_BITSPIXEL
#define PLANES KVX_PLANES
#define LOGPIXELSX KVX_LOGPIXELSX
#define LOGPIXELSY KVX_LOGPIXELSY

#define OBJ_PEN KVX_OBJ_PEN
#define OBJ_BRUSH KVX_OBJ_BRUSH
#define OBJ_DC KVX_OBJ_DC
#define OBJ_METADC KVX_OBJ_METADC
#define OBJ_PAL KVX_OBJ_PAL
#define OBJ_FONT KVX_OBJ_FONT
#define OBJ_BITMAP KVX_OBJ_BITMAP
#define OBJ_METAFILE KVX_OBJ_METAFILE
#define OBJ_MEMDC KVX_OBJ_MEMDC
#define OBJ_ENHMETAFILE KVX_OBJ_ENHMETAFILE
#define OBJ_ENHMETADC KVX_OBJ_ENHMETADC

#define DIB_RGB_COLORS KVX_DIB_RGB_COLORS
#define BI_RGB KVX_BI_RGB

#define CF_BITMAP KVX_CF_BITMAP
#define CF_METAFILEPICT KVX_CF_METAFILEPICT
#define CF_DIB KVX_CF_DIB
#define CF_ENHMETAFILE KVX_CF_ENHMETAFILE

#define GMEM_FIXED KVX_GMEM_FIXED
#define GMEM_MOVEABLE KVX_GMEM_MOVEABLE
#define GMEM_ZEROINIT KVX_GMEM_ZEROINIT
#define GHND KVX_GHND

#define GDI_ERROR KVX_GDI_ERROR
#define HGDI_ERROR KVX_HGDI_ERROR
#define CLR_INVALID KVX_CLR_INVALID
#endif /* KVX_NO_WINDOWS_TYPES */

/* Metafiles and enhanced metafiles */
KVX_API KvxBOOL KvxDeleteMetaFile(KvxHMETAFILE mf);
KVX_API KvxUINT KvxGetMetaFileBitsEx(KvxHMETAFILE mf, KvxUINT size, void *buffer);
KVX_API KvxBOOL KvxDeleteEnhMetaFile(KvxHENHMETAFILE emf);
KVX_API KvxUINT KvxGetEnhMetaFileBits(KvxHENHMETAFILE emf, KvxUINT size, KvxBYTE *buffer);
KVX_API KvxBOOL KvxPlayMetaFile(KvxHDC dc, KvxHMETAFILE mf);
KVX_API KvxBOOL KvxPlayEnhMetaFile(KvxHDC dc, KvxHENHMETAFILE emf, const KvxRECT *frame);

/* Device contexts and objects */
KVX_API KvxHDC KvxGetDC(KvxHWND wnd);
KVX_API int KvxReleaseDC(KvxHWND wnd, KvxHDC dc);
KVX_API KvxHDC KvxCreateCompatibleDC(KvxHDC dc);
KVX_API KvxHBITMAP KvxCreateCompatibleBitmap(KvxHDC dc, int cx, int cy);
KVX_API KvxHGDIOBJ KvxSelectObject(KvxHDC dc, KvxHGDIOBJ obj);
KVX_API KvxBOOL KvxDeleteObject(KvxHGDIOBJ obj);
KVX_API KvxBOOL KvxDeleteDC(KvxHDC dc);
KVX_API int KvxSetMapMode(KvxHDC dc, int mode);
KVX_API KvxBOOL KvxSetWindowExtEx(KvxHDC dc, int x, int y, KvxSIZE *old);
KVX_API KvxBOOL KvxSetWindowOrgEx(KvxHDC dc, int x, int y, KvxPOINT *old);
KVX_API KvxBOOL KvxSetViewportExtEx(KvxHDC dc, int x, int y, KvxSIZE *old);
KVX_API KvxBOOL KvxSetViewportOrgEx(KvxHDC dc, int x, int y, KvxPOINT *old);
KVX_API int KvxGetObjectA(KvxHANDLE obj, int size, void *out);
KVX_API KvxLONG KvxGetBitmapBits(KvxHBITMAP bmp, KvxLONG size, void *bits);
KVX_API int KvxGetDeviceCaps(KvxHDC dc, int index);

/* A device context drawing into a host's cairo context (a cairo_t *), with the given
 * resolution in device units per inch; its device units are cairo's user units at the time of
 * the call. On a vector surface (PDF, PostScript, SVG, recording; TECHNOLOGY DT_PLOTTER) edges
 * stay between device units; on any other (TECHNOLOGY DT_RASDISPLAY) they fall on whole units. */
KVX_API KvxHDC KvxCreateCairoDC(void *cairo, int dpi_x, int dpi_y);

/* Global memory */
KVX_API void *KvxGlobalLock(KvxHGLOBAL mem);
KVX_API KvxBOOL KvxGlobalUnlock(KvxHGLOBAL mem);
KVX_API size_t KvxGlobalSize(KvxHGLOBAL mem);
KVX_API KvxHGLOBAL KvxGlobalFree(KvxHGLOBAL mem);

/* Clipboard */
KVX_API KvxBOOL KvxOpenClipboard(KvxHWND wnd);
KVX_API KvxHANDLE KvxGetClipboardData(KvxUINT format);
KVX_API KvxBOOL KvxCloseClipboard(void);

/* Bitmap files in whole pixels: BarCodef's .bmp, .pcx, .png and .gif with every module of the
 * symbol the same whole number of pixels (at least one; two-width symbols the nearest whole
 * pixels to their narrow element and the nearest to narrow x ratio for the wide one; postal bars
 * and their pitch whole pixels) at the resolution of SetDpi, as BarCodeh3 places a
 * symbol, and the image as large as the symbol needs, instead of stretched over the rectangle
 * at a width rounded up to 16 pixels. A border (brdr) is whole pixels of background around the
 * symbol. On success width, height and rect report the image's size in 0.01 mm. The drawing
 * places its modules in 5000 units along its longer side, so the pixels are exact for symbols
 * of up to 2500 pixels along the bars. .wmf and .eps are vector files and are written as
 * BarCodef writes them. Results as BarCodef. */
KVX_API int32_t KvxBarCodefWholePixels(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                                       const char *file);

/* Image files into memory: the bytes BarCodef would write for a file of the format ("png", "bmp",
 * "gif", "pcx", "eps", "wmf", "svg" or "pdf", any case), at the SetDpi resolution, with the same
 * results in the block. *data receives a block of *size bytes that the host releases with
 * KvxFreeMemory. 1 on success; 0 with errcode set (10 for another format, 3 when data or size is
 * null) and *data null, *size 0. */
KVX_API int32_t KvxBarCodeToMemory(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                                   const char *format, void **data, size_t *size);
/* As KvxBarCodeToMemory, the bytes KvxBarCodefWholePixels would write for a file of the format:
 * "png", "bmp", "gif" and "pcx" in whole pixels, the vector formats as KvxBarCodeToMemory gives
 * them. Results, errors and the release by KvxFreeMemory as KvxBarCodeToMemory. */
KVX_API int32_t KvxBarCodeToMemoryWholePixels(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font,
                                              BarParams *params, const char *format, void **data, size_t *size);
KVX_API void KvxFreeMemory(void *data);

/* Number of live handles of every kind (objects, DCs, metafiles, global blocks). */
KVX_API int KvxLiveObjects(void);

/* Image files (the library's own calls; Windows has no counterpart). Settings and results are
 * the calling thread's own, so one thread's choice never changes another thread's files.
 * KvxSetFileSync: whether a file waits until it is on disk before it replaces its target (1,
 * the default). A host writing many files may turn it off and make them durable together at
 * the end (syncfs, fsync). Returns the previous setting.
 * KvxWriteFile: writes the bytes to a file as the library writes its image files: the file
 * appears complete or not at all, a symbolic link's target is replaced, a replaced file keeps
 * its permission bits. 1 when written, 0 otherwise.
 * KvxGetLastFileError: the errno value of the last file the thread could not write, 0 when its
 * last file was written. */
KVX_API KvxBOOL KvxSetFileSync(KvxBOOL sync);
KVX_API KvxBOOL KvxWriteFile(const char *path, const void *data, size_t size);
KVX_API int KvxGetLastFileError(void);

/* The settings file of the stored settings (korvexa.h), one value by its name ("code", "wd",
 * "fontnm", "zc0", ...) in its text form, Windows-1252. These read and write the file only: the
 * settings a process has loaded stay as they are until it reads them again (BarInit makes the
 * next stored-settings call do so).
 * KvxGetStoredSetting: the value's text as the file holds it, or its default when the file does
 * not hold it, into text (size bytes with the NUL; cut to fit); *number (may be null) gets the
 * number the library reads the text as, by its leading digits. 1 when the file holds the value,
 * 0 when it is the default, -1 for a name the settings do not have (text then empty).
 * KvxSetStoredSetting: writes the text as the value, or its default when text is null; a null
 * name writes every value's default at once. Other values and groups of the file stay. 1 when
 * written, 0 for an unknown name or a file that cannot be written (the file is then unchanged).
 * KvxCanShowDialogs: 1 when the dialogs of korvexa.h can be shown now (a display and the view
 * module libkorvexa-gtk.so; this loads the module), 0 when they would return 0 at once. */
KVX_API int KvxGetStoredSetting(const char *name, char *text, int size, int32_t *number);
KVX_API KvxBOOL KvxSetStoredSetting(const char *name, const char *text);
KVX_API KvxBOOL KvxCanShowDialogs(void);

/* Data checks and messages (the library's own calls). Each writes a NUL-terminated message of
 * at most 255 characters into message (size bytes with the NUL; cut to fit; nothing when
 * message is null or size is 0 or less) and returns the error code (KVX_ERR_...) it describes.
 * KvxCheckGs1: the GS1 syntax of element strings written as GS1-128 takes them, the AIs in
 * parentheses, "(01)09501101530003(17)250101(10)AB12": each AI known, its value of the right
 * length and characters, check digits, dates and the decimal-point AIs. 0 (message empty)
 * when valid; else 1 a value of the wrong length, 4 a character outside its set, 9 any other
 * rule, with a message naming the AI, the position in its value and the rule:
 * "(01): check digit is 1, not 4", "(17): month 13 at position 3".
 * KvxDescribeError: what to tell a user about a block. After a failed drawing (errcode not 0)
 * the failure in terms of the data: "EAN-13 takes 12 digits with achk, 13 without; this has
 * 14", "Code 39 cannot encode 'a' at position 1; it takes 0-9, A-Z, space and - . $ / + %",
 * "EAN-13 check digit is 7, not 8"; it returns that errcode. For a block whose errcode is 0
 * (drawn, or not drawn yet) the checks the drawing exports do not make: those of the
 * standards its data follows, GS1 syntax (GS1-128, EAN-14, SSCC, DataBar) and check digits
 * typed (ISBN, ISSN, ISMN, EAN/UPC and ITF-14 with achk clear, SSCC, EAN-14), then
 * KvxCheckCharacters's: the errcode of the first check that fails (9 for a check digit, 4 for
 * a character that would not scan as itself), or 0 with an empty message when there is
 * nothing to say. -1 for a null params.
 * KvxCheckCharacters: whether each character of the block's data (code, data, flags) would
 * scan as itself. 0 when it would, the message then saying what the symbology takes ("0-9,
 * A-Z, space and - . $ / + % ..."); else 4 for a character the symbology would draw as another,
 * leave out or refuse ("Code 128 would encode 'X' (position 1) as '#': it takes ..." for a
 * pound sign X, 0xA3; "Code 39 cannot encode '*' (position 2) as itself: it takes ..."; the
 * characters appear as the Windows-1252 bytes they are, control characters as \t or \x1D);
 * 5 for a Code 128 CodeA or CodeB control that would switch code sets where it can only stand
 * for FNC4; 1 for data given to a symbology that draws a fixed pattern; 2 for a code outside 0
 * to 71. Positions count the data's bytes from 1. -1 for a null params. */
KVX_API int32_t KvxCheckGs1(const char *data, char *message, int size);
KVX_API int32_t KvxDescribeError(const BarParams *params, char *message, int size);
KVX_API int32_t KvxCheckCharacters(const BarParams *params, char *message, int size);

#ifdef __cplusplus
}
#endif

#endif /* KORVEXA_PLATFORM_H */
