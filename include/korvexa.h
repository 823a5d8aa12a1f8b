/* Korvexa barcode drawing library: the host interface.
 *
 * A host fills a BarParams block (BarInit gives the defaults), passes a LOGFONTA for the
 * human-readable text beside it and calls one of the drawing exports. Failures are reported
 * in BarParams.errcode; ErrorMess turns a code into its message.
 *
 * The header compiles as C99 and as C++. All integers are 32-bit; strings are single-byte
 * Windows-1252 text.
 *
 * Threads: every export may be called from many threads at once, on different parameter
 * blocks, device contexts and output slots (and file names). One block, one device context
 * or one output slot must not be used by two threads at once. A LOGFONTA may be shared
 * between threads: the library only reads it. The library-wide switches (setMode, SetDpi,
 * set128Controls) may be changed at any time, also while other threads draw; a drawing uses
 * the values they had when it started. The clipboard is one for the process: BarCodec calls
 * that overlap each leave their pictures there, the last one stays.
 */
#ifndef KORVEXA_H
#define KORVEXA_H

#include <stddef.h>
#include <stdint.h>

#if defined(KVX_BUILDING_LIBRARY)
#define KVX_API __attribute__((visibility("default")))
#else
#define KVX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Windows-shaped types ------------------------------------------------------------ */

/* The header declares everything with the Kvx names below. It also gives them their Windows
 * names (BOOL, RECT, HDC, ...) for hosts ported from Windows, unless the host defines
 * KVX_NO_WINDOWS_TYPES before including it: then the header declares no name outside
 * Kvx..., KVX_... and the exports, so it sits beside X11, GTK or any other headers. */
typedef int32_t KvxBOOL;
typedef uint8_t KvxBYTE;
typedef uint16_t KvxWORD;
typedef uint32_t KvxDWORD;
typedef int32_t KvxLONG;
typedef uint32_t KvxUINT;
typedef uint32_t KvxCOLORREF; /* 0x00BBGGRR */

typedef void *KvxHANDLE;
typedef void *KvxHGDIOBJ;
typedef void *KvxHGLOBAL;
typedef struct KvxDc_ *KvxHDC;
typedef struct KvxPen_ *KvxHPEN;
typedef struct KvxBrush_ *KvxHBRUSH;
typedef struct KvxFont_ *KvxHFONT;
typedef struct KvxBitmap_ *KvxHBITMAP;
typedef struct KvxPalette_ *KvxHPALETTE;
typedef struct KvxMetaFile_ *KvxHMETAFILE;
typedef struct KvxEnhMetaFile_ *KvxHENHMETAFILE;
typedef struct KvxWnd_ *KvxHWND;
typedef struct KvxModule_ *KvxHMODULE;

typedef struct KvxRECT {
    KvxLONG left;
    KvxLONG top;
    KvxLONG right;
    KvxLONG bottom;
} KvxRECT;

typedef struct KvxPOINT {
    KvxLONG x;
    KvxLONG y;
} KvxPOINT;

typedef struct KvxSIZE {
    KvxLONG cx;
    KvxLONG cy;
} KvxSIZE;

#define KVX_LF_FACESIZE 32
typedef struct KvxLOGFONTA {
    KvxLONG lfHeight;
    KvxLONG lfWidth;
    KvxLONG lfEscapement;
    KvxLONG lfOrientation;
    KvxLONG lfWeight;
    KvxBYTE lfItalic;
    KvxBYTE lfUnderline;
    KvxBYTE lfStrikeOut;
    KvxBYTE lfCharSet;
    KvxBYTE lfOutPrecision;
    KvxBYTE lfClipPrecision;
    KvxBYTE lfQuality;
    KvxBYTE lfPitchAndFamily;
    char lfFaceName[KVX_LF_FACESIZE];
} KvxLOGFONTA;

typedef struct KvxBITMAP {
    KvxLONG bmType;
    KvxLONG bmWidth;
    KvxLONG bmHeight;
    KvxLONG bmWidthBytes;
    KvxWORD bmPlanes;
    KvxWORD bmBitsPixel;
    void *bmBits;
} KvxBITMAP;

typedef struct KvxMETAFILEPICT {
    KvxLONG mm;
    KvxLONG xExt;
    KvxLONG yExt;
    KvxHMETAFILE hMF;
} KvxMETAFILEPICT;

typedef struct KvxBITMAPINFOHEADER {
    KvxDWORD biSize;
    KvxLONG biWidth;
    KvxLONG biHeight;
    KvxWORD biPlanes;
    KvxWORD biBitCount;
    KvxDWORD biCompression;
    KvxDWORD biSizeImage;
    KvxLONG biXPelsPerMeter;
    KvxLONG biYPelsPerMeter;
    KvxDWORD biClrUsed;
    KvxDWORD biClrImportant;
} KvxBITMAPINFOHEADER;

typedef struct KvxRGBQUAD {
    KvxBYTE rgbBlue;
    KvxBYTE rgbGreen;
    KvxBYTE rgbRed;
    KvxBYTE rgbReserved;
} KvxRGBQUAD;

typedef struct KvxBITMAPINFO {
    KvxBITMAPINFOHEADER bmiHeader;
    KvxRGBQUAD bmiColors[1];
} KvxBITMAPINFO;

#define KVX_RGB(r, g, b) \
    ((KvxCOLORREF)(((KvxBYTE)(r)) | ((KvxWORD)((KvxBYTE)(g)) << 8) | (((KvxDWORD)(KvxBYTE)(b)) << 16)))

#ifndef KVX_NO_WINDOWS_TYPES
typedef KvxBOOL BOOL;
typedef KvxBYTE BYTE;
typedef KvxWORD WORD;
typedef KvxDWORD DWORD;
typedef KvxLONG LONG;
typedef KvxUINT UINT;
typedef KvxCOLORREF COLORREF;
typedef KvxHANDLE HANDLE;
typedef KvxHGDIOBJ HGDIOBJ;
typedef KvxHGLOBAL HGLOBAL;
typedef KvxHDC HDC;
typedef KvxHPEN HPEN;
typedef KvxHBRUSH HBRUSH;
typedef KvxHFONT HFONT;
typedef KvxHBITMAP HBITMAP;
typedef KvxHPALETTE HPALETTE;
typedef KvxHMETAFILE HMETAFILE;
typedef KvxHENHMETAFILE HENHMETAFILE;
typedef KvxHWND HWND;
typedef KvxHMODULE HMODULE;
typedef KvxRECT RECT;
typedef KvxPOINT POINT;
typedef KvxSIZE SIZE;
typedef KvxLOGFONTA LOGFONTA;
typedef KvxBITMAP BITMAP;
typedef KvxMETAFILEPICT METAFILEPICT;
typedef KvxBITMAPINFOHEADER BITMAPINFOHEADER;
typedef KvxRGBQUAD RGBQUAD;
typedef KvxBITMAPINFO BITMAPINFO;
#define LF_FACESIZE KVX_LF_FACESIZE
#define RGB(r, g, b) KVX_RGB(r, g, b)
#endif /* KVX_NO_WINDOWS_TYPES */

/* ---- Parameter block ------------------------------------------------------------------ */

typedef struct BarParams {
    int32_t code;      /* symbology code 0..71 */
    char name[16];     /* out: catalogue name (BarInfo) */
    int32_t shtext;    /* draw the human-readable text */
    int32_t achk;      /* compute and append the check digit or character */
    int32_t orien;     /* 0 horizontal, 1 and 2 vertical, 3 (>2) turned by 180 degrees */
    int32_t schk;      /* show the check character in the text */
    int32_t nompc;     /* nominal size in percent, 11..399 */
    int32_t reduc;     /* bar width reduction in percent (negative: of the narrow module) */
    int32_t brdr;      /* blank border, x 20 rectangle units */
    KvxCOLORREF fcolour;  /* bars, bearers and text */
    KvxCOLORREF bcolour;  /* background */
    int32_t errcode;   /* out: 0 or an error code (KVX_ERR_...) */
    char data[84];     /* the data, at most 80 characters */
    int32_t dlen;      /* out: expected data length */
    int32_t chkd;      /* out: catalogue check flag (BarInfo) */
    int32_t nmod;      /* out: characters of the element string drawn */
    int32_t width;     /* out: nominal width (BarInfo) or final width */
    int32_t height;    /* out: nominal height (BarInfo) or final height */
    int32_t addon;     /* out: add-on digits (BarInfo) */
    int32_t flags;     /* KVX_FLAG_... bits */
    int32_t tshift;    /* moves the text towards the bars, percent of its height */
    char text[84];     /* out: the human-readable text as drawn */
    int32_t bsize;     /* bearer thickness in rectangle units, 0 none */
    int32_t units;     /* dialog units (0 in, 1 mm); -1 asks BarCodep for the length only */
    int32_t xmils;     /* fixed module width in mils, 0 stretch */
    int32_t reserved;
    int32_t msize;     /* quiet zone: negative modules, positive rectangle units */
    int32_t ratio;     /* wide-to-narrow ratio in tenths, 0 = 25, clamped to 20..30 */
    int32_t cspace;    /* text spread in percent, below 10 off */
    int32_t just;      /* 1 left, 2 right, other centred */
} BarParams;

#ifdef __cplusplus
static_assert(sizeof(BarParams) == 292, "BarParams is 292 bytes");
static_assert(offsetof(BarParams, name) == 4, "BarParams.name");
static_assert(offsetof(BarParams, shtext) == 20, "BarParams.shtext");
static_assert(offsetof(BarParams, fcolour) == 48, "BarParams.fcolour");
static_assert(offsetof(BarParams, errcode) == 56, "BarParams.errcode");
static_assert(offsetof(BarParams, data) == 60, "BarParams.data");
static_assert(offsetof(BarParams, dlen) == 144, "BarParams.dlen");
static_assert(offsetof(BarParams, addon) == 164, "BarParams.addon");
static_assert(offsetof(BarParams, flags) == 168, "BarParams.flags");
static_assert(offsetof(BarParams, text) == 176, "BarParams.text");
static_assert(offsetof(BarParams, bsize) == 260, "BarParams.bsize");
static_assert(offsetof(BarParams, xmils) == 268, "BarParams.xmils");
static_assert(offsetof(BarParams, msize) == 276, "BarParams.msize");
static_assert(offsetof(BarParams, just) == 288, "BarParams.just");
static_assert(sizeof(KvxLOGFONTA) == 60, "KvxLOGFONTA is 60 bytes");
static_assert(sizeof(KvxBITMAPINFOHEADER) == 40, "KvxBITMAPINFOHEADER is 40 bytes");
#else
/* C99 has no static assertion: a negative array size stops the compile instead. */
#define KVX_ASSERT_(name, cond) typedef char KvxAssert_##name[(cond) ? 1 : -1]
KVX_ASSERT_(size, sizeof(BarParams) == 292);
KVX_ASSERT_(name, offsetof(BarParams, name) == 4);
KVX_ASSERT_(shtext, offsetof(BarParams, shtext) == 20);
KVX_ASSERT_(fcolour, offsetof(BarParams, fcolour) == 48);
KVX_ASSERT_(errcode, offsetof(BarParams, errcode) == 56);
KVX_ASSERT_(data, offsetof(BarParams, data) == 60);
KVX_ASSERT_(dlen, offsetof(BarParams, dlen) == 144);
KVX_ASSERT_(addon, offsetof(BarParams, addon) == 164);
KVX_ASSERT_(flags, offsetof(BarParams, flags) == 168);
KVX_ASSERT_(text, offsetof(BarParams, text) == 176);
KVX_ASSERT_(bsize, offsetof(BarParams, bsize) == 260);
KVX_ASSERT_(xmils, offsetof(BarParams, xmils) == 268);
KVX_ASSERT_(msize, offsetof(BarParams, msize) == 276);
KVX_ASSERT_(just, offsetof(BarParams, just) == 288);
KVX_ASSERT_(logfont, sizeof(KvxLOGFONTA) == 60);
KVX_ASSERT_(bih, sizeof(KvxBITMAPINFOHEADER) == 40);
#undef KVX_ASSERT_
#endif

/* flags bits */
#define KVX_FLAG_MARGI 0x01  /* margin indicators "<" and ">" */
#define KVX_FLAG_HBEAR 0x02  /* second (text-side) bearer */
#define KVX_FLAG_TRANSP 0x04 /* background not painted */
#define KVX_FLAG_EBEAR 0x08  /* bearers span the quiet zones */
#define KVX_FLAG_EX1 0x10    /* first symbology-specific option */
#define KVX_FLAG_EX2 0x20    /* second symbology-specific option */

/* error codes (errcode) */
#define KVX_OK 0
#define KVX_ERR_LENGTH 1       /* "Invalid data length" */
#define KVX_ERR_CODE 2         /* "Invalid code type" */
#define KVX_ERR_PARAMS 3       /* "Invalid parameters" */
#define KVX_ERR_CHAR 4         /* "Illegal character in data" */
#define KVX_ERR_EMBEDDED 5     /* "Invalid embedded code" */
#define KVX_ERR_LINEWIDTH 6    /* "Line width too small" */
#define KVX_ERR_FONT 7         /* "Font error" */
#define KVX_ERR_IMAGE 8        /* "Error creating image" */
#define KVX_ERR_DATA 9         /* "Invalid barcode data" */
#define KVX_ERR_FILE 10        /* "Error writing file" */

/* ---- Exports -------------------------------------------------------------------------- */

/* Parameter block, catalogue, messages and library-wide settings */
KVX_API int32_t BarInit(BarParams *params);
KVX_API int32_t BarInfo(KvxHMODULE module, int32_t code, BarParams *info);
KVX_API int32_t ErrorMess(int32_t *code, char *text);
KVX_API int32_t setMode(int32_t mode, KvxCOLORREF colour);
KVX_API void SetDpi(int32_t x, int32_t y);
KVX_API void GetDpi(int32_t *x, int32_t *y);
KVX_API KvxHMODULE GhKorvex(void);
KVX_API int32_t dllzw(void);

/* Code 128 control-character slots */
KVX_API int32_t set128Controls(int32_t index, KvxBYTE character);
KVX_API int32_t get128Controls(int32_t index);

/* Device and metafile output. Rectangles are in 0.01 mm, except for BarCodeh (the device's
 * logical units). textOut, when not null, receives the element string and must hold all of it.
 * Returned handles belong to the host (KvxDeleteMetaFile, KvxDeleteEnhMetaFile). */
KVX_API int32_t BarCodeh(KvxHDC hdc, KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                         char *textOut);
KVX_API KvxHMETAFILE *BarCodem(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                               KvxHMETAFILE *out, char *textOut);
KVX_API KvxHENHMETAFILE *BarCodemx(KvxHDC refDC, KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font,
                                   BarParams *params, KvxHENHMETAFILE *out, char *textOut);
KVX_API int32_t BarCodeh2(KvxHDC hdc, KvxHMODULE module, KvxPOINT *origin, KvxSIZE *size, KvxLOGFONTA *font,
                          BarParams *params);
KVX_API int32_t BarCodeh3(KvxHDC hdc, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params, int32_t exact,
                          int32_t xdpi, int32_t ydpi);
/* The element string into out (units -1: only its length); -1 for a code outside the catalogue. */
KVX_API int32_t BarCodep(char *out, BarParams *params);

/* Bitmaps and DIBs at the library's resolution (SetDpi). Bitmaps belong to the host
 * (KvxDeleteObject), DIB blocks too (KvxGlobalFree). Null, with errcode set, after a failure. */
KVX_API KvxHBITMAP *BarCodeb(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                             KvxHBITMAP *out, char *textOut);
KVX_API KvxHBITMAP *BarCodebc(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                              KvxHBITMAP *out, char *textOut);
KVX_API KvxHBITMAP *BarCodeb2(KvxHDC hdc, KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, KvxSIZE *size,
                              BarParams *params, KvxHBITMAP *out, char *textOut);
KVX_API KvxHBITMAP *BarCodeb3(KvxHMODULE module, KvxRECT *rect, int32_t dpi, BarParams *params,
                              KvxLOGFONTA *font, KvxHBITMAP *out);
KVX_API KvxHGLOBAL *BarCoded(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                             KvxHGLOBAL *out, char *textOut);
KVX_API KvxHGLOBAL *BarCodedc(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                              KvxHGLOBAL *out, char *textOut);
KVX_API KvxHGLOBAL *BarCoded3(KvxHMODULE module, KvxRECT *rect, int32_t dpi, BarParams *params,
                              KvxLOGFONTA *font, KvxHGLOBAL *out);
/* A metafile picture and an enhanced metafile on the clipboard; the result is errcode. */
KVX_API int32_t BarCodec(KvxRECT *rect, KvxLOGFONTA *font, BarParams *params);

/* Image files by extension: BarCodef writes .wmf .bmp .pcx .eps .png .gif .svg .pdf and
 * BarCodef2, which renders at a pixel size (size->cx below 1: a size from the device), writes .bmp
 * .dib .pcx .eps .png .gif; another extension writes nothing and sets errcode 10. Files take the
 * block's colours (fcolour, bcolour). The result is 1 for BMP, DIB, PNG, GIF, SVG and PDF, -1 for
 * WMF, PCX and EPS, 0 when nothing was written (errcode says why). */
KVX_API int32_t BarCodef(KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, BarParams *params,
                         const char *fileName);
KVX_API int32_t BarCodef2(KvxHDC hdc, KvxHMODULE module, KvxRECT *rect, KvxLOGFONTA *font, KvxSIZE *size,
                          BarParams *params, const char *fileName);
/* The six file types: description and pattern for index 0 to 5, -1 otherwise. */
KVX_API int32_t Barfinf(int32_t index, char *description, char *pattern);

/* Stored settings: one set of options for the process, kept per user in
 * $XDG_CONFIG_HOME/Quorix/korset.ini. The BarCd exports draw with them from a data string of 1 to
 * 79 characters; their errors are in the stored block (BarCdrd copies it out). useStored non-zero
 * draws into (0, 0, stored width, stored height) instead of rect. */
KVX_API int32_t BarCdin(BarParams *params, KvxLOGFONTA *font);   /* copy in, save, mark loaded */
KVX_API int32_t BarCdinEx(BarParams *params, KvxLOGFONTA *font); /* copy in only */
KVX_API int32_t BarCdrd(BarParams *params, KvxLOGFONTA *font);   /* load if needed, copy out */
KVX_API KvxHMETAFILE *BarCdm(const char *data, KvxRECT *rect, KvxHMETAFILE *out, int32_t useStored);
KVX_API KvxHENHMETAFILE *BarCdmx(KvxHDC refDC, const char *data, KvxRECT *rect, KvxHENHMETAFILE *out, int32_t useStored);
KVX_API int32_t BarCdh2(KvxHDC hdc, const char *data, KvxPOINT *origin, KvxSIZE *size, int32_t useStored);
KVX_API int32_t BarCdp(const char *data, char *out);
KVX_API int32_t BarCdc(const char *data, KvxRECT *rect, int32_t useStored);
KVX_API int32_t BarCdcb(const char *data, KvxRECT *rect, int32_t useStored);
KVX_API int32_t BarCdcd(const char *data, KvxRECT *rect, int32_t useStored);
KVX_API KvxHGLOBAL *BarCdd(const char *data, KvxRECT *rect, KvxHGLOBAL *out, int32_t useStored);
KVX_API KvxHGLOBAL *BarCddc(const char *data, KvxRECT *rect, KvxHGLOBAL *out, int32_t useStored);
/* 0 when the file was written, else an error code (9 for data of a bad length). */
KVX_API int32_t BarCds(const char *data, const char *fileName);

/* Dialogs (a GTK 3 window; the library loads libkorvexa-gtk.so only to show one). Results: -1 OK,
 * 0 Cancel; a dialog that cannot be shown (no display, no view module) also gives 0 and changes
 * nothing. data must hold 96 bytes; *enableData non-zero lets the user edit it. */
KVX_API int32_t BarAsk(char *data, int32_t *enableData);   /* BarAskEx, and saves on OK */
KVX_API int32_t BarAskEx(char *data, int32_t *enableData);
KVX_API int32_t BarAskEx2(char *data, int32_t *enableData, int32_t *width, int32_t *height);
KVX_API int32_t Code128Dlg(void);

#ifdef __cplusplus
}
#endif

#endif /* KORVEXA_H */
