// The host API: the platform calls a host needs for the handles the library gives it.
#include "platform/win.h"

namespace w = kvx::win;

extern "C" {

KVX_API BOOL KvxDeleteMetaFile(HMETAFILE mf) { return w::DeleteMetaFile(mf); }
KVX_API UINT KvxGetMetaFileBitsEx(HMETAFILE mf, UINT size, void* buffer) { return w::GetMetaFileBitsEx(mf, size, buffer); }
KVX_API BOOL KvxDeleteEnhMetaFile(HENHMETAFILE emf) { return w::DeleteEnhMetaFile(emf); }
KVX_API UINT KvxGetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* buffer) { return w::GetEnhMetaFileBits(emf, size, buffer); }
KVX_API BOOL KvxPlayMetaFile(HDC dc, HMETAFILE mf) { return w::PlayMetaFile(dc, mf); }
KVX_API BOOL KvxPlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* frame) { return w::PlayEnhMetaFile(dc, emf, frame); }

KVX_API HDC KvxGetDC(HWND wnd) { return w::GetDC(wnd); }
KVX_API int KvxReleaseDC(HWND wnd, HDC dc) { return w::ReleaseDC(wnd, dc); }
KVX_API HDC KvxCreateCompatibleDC(HDC dc) { return w::CreateCompatibleDC(dc); }
KVX_API HBITMAP KvxCreateCompatibleBitmap(HDC dc, int cx, int cy) { return w::CreateCompatibleBitmap(dc, cx, cy); }
KVX_API HGDIOBJ KvxSelectObject(HDC dc, HGDIOBJ obj) { return w::SelectObject(dc, obj); }
KVX_API BOOL KvxDeleteObject(HGDIOBJ obj) { return w::DeleteObject(obj); }
KVX_API BOOL KvxDeleteDC(HDC dc) { return w::DeleteDC(dc); }
KVX_API int KvxSetMapMode(HDC dc, int mode) { return w::SetMapMode(dc, mode); }
KVX_API BOOL KvxSetWindowExtEx(HDC dc, int x, int y, SIZE* old) { return w::SetWindowExtEx(dc, x, y, old); }
KVX_API BOOL KvxSetWindowOrgEx(HDC dc, int x, int y, POINT* old) { return w::SetWindowOrgEx(dc, x, y, old); }
KVX_API BOOL KvxSetViewportExtEx(HDC dc, int x, int y, SIZE* old) { return w::SetViewportExtEx(dc, x, y, old); }
KVX_API BOOL KvxSetViewportOrgEx(HDC dc, int x, int y, POINT* old) { return w::SetViewportOrgEx(dc, x, y, old); }
KVX_API int KvxGetObjectA(HANDLE obj, int size, void* out) { return w::GetObjectA(obj, size, out); }
KVX_API LONG KvxGetBitmapBits(HBITMAP bmp, LONG size, void* bits) { return w::GetBitmapBits(bmp, size, bits); }
KVX_API int KvxGetDeviceCaps(HDC dc, int index) { return w::GetDeviceCaps(dc, index); }

KVX_API HDC KvxCreateCairoDC(void* cairo, int dpi_x, int dpi_y) { return w::CreateCairoDC(cairo, dpi_x, dpi_y); }

KVX_API void* KvxGlobalLock(HGLOBAL mem) { return w::GlobalLock(mem); }
KVX_API BOOL KvxGlobalUnlock(HGLOBAL mem) { return w::GlobalUnlock(mem); }
KVX_API size_t KvxGlobalSize(HGLOBAL mem) { return w::GlobalSize(mem); }
KVX_API HGLOBAL KvxGlobalFree(HGLOBAL mem) { return w::GlobalFree(mem); }

KVX_API BOOL KvxOpenClipboard(HWND wnd) { return w::OpenClipboard(wnd); }
KVX_API HANDLE KvxGetClipboardData(UINT format) { return w::GetClipboardData(format); }
KVX_API BOOL KvxCloseClipboard(void) { return w::CloseClipboard(); }

KVX_API int KvxLiveObjects(void) { return w::LiveObjects(); }

}  // extern "C"
