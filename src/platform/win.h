// The library's stand-in for the Windows GDI, USER and kernel calls it makes.
// Same names, arguments and results as the Windows functions; the engine calls them as kvx::win::X.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvexa_platform.h"

namespace kvx::win {

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};

// ---- device contexts, mapping ---------------------------------------------------------
HDC GetDC(HWND wnd);                      // null: the screen (96 dpi, 32 bpp, 1920 x 1080, 508 x 286 mm)
int ReleaseDC(HWND wnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);           // memory DC holding a 1 x 1 monochrome bitmap
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);        // negative: relative to the newest save
int GetDeviceCaps(HDC dc, int index);

int SetMapMode(HDC dc, int mode);         // previous mode, 0 on failure
int GetMapMode(HDC dc);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowExtEx(HDC dc, SIZE* out);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL GetViewportExtEx(HDC dc, SIZE* out);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// ---- objects ---------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
DWORD GetObjectType(HGDIOBJ obj);          // OBJ_..., 0 for a bad handle
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);  // previous object; null on failure
BOOL DeleteObject(HGDIOBJ obj);             // fails for a selected object or a bad handle
int GetObjectA(HANDLE obj, int size, void* out);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- drawing state ---------------------------------------------------------------------
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);      // previous alignment, GDI_ERROR on failure
UINT GetTextAlign(HDC dc);

// ---- drawing ---------------------------------------------------------------------------
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int* dx);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* out);
COLORREF GetPixel(HDC dc, int x, int y);

// ---- metafiles -------------------------------------------------------------------------
HDC CreateMetaFileA(const char* file);      // only null (memory metafile) is supported
HMETAFILE CloseMetaFile(HDC dc);
BOOL DeleteMetaFile(HMETAFILE mf);
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* buffer);
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
BOOL PlayMetaFile(HDC dc, HMETAFILE mf);

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* frame);
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* buffer);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);

// ---- bitmaps and palettes --------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy);
BOOL SetBitmapDimensionEx(HBITMAP bmp, int w, int h, SIZE* old);
BOOL GetBitmapDimensionEx(HBITMAP bmp, SIZE* out);
LONG GetBitmapBits(HBITMAP bmp, LONG size, void* bits);
int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background);
UINT RealizePalette(HDC dc);

// A device context drawing into a host's cairo_t (passed as void* so that callers need no cairo).
HDC CreateCairoDC(void* cairo, int dpi_x, int dpi_y);

// ---- USER ------------------------------------------------------------------------------
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);  // the clipboard owns data from then on
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();
HWND GetActiveWindow();
char* CharUpperA(char* text);                        // in place, Windows-1252

// ---- kernel ----------------------------------------------------------------------------
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
size_t GlobalSize(HGLOBAL mem);
HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL mem);                     // null on success, the handle on failure

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* out);
HMODULE GetModuleHandleA(const char* name);          // "KORVEXA" (or null): this library

// Live handles of every kind: GDI objects, DCs, metafiles, global blocks.
int LiveObjects();

}  // namespace kvx::win
