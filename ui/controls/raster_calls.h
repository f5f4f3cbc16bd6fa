// Raster calls of the pictures that the platform layer may not export yet:
// bound weakly, so the library loads without them and each caller asks
// pic_HasRasterCall first. Remove a line once the platform declares and
// exports its call.
#pragma once
#include <windows.h>

WINSYS_API HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) __attribute__((weak));
WINSYS_API int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) __attribute__((weak));
WINSYS_API int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                                UINT usage) __attribute__((weak));
WINSYS_API DWORD WINAPI SetLayout(HDC dc, DWORD layout) __attribute__((weak));
WINSYS_API DWORD WINAPI GetLayout(HDC dc) __attribute__((weak));
WINSYS_API BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                                  HBRUSH flickerFree, UINT flags) __attribute__((weak));
#ifndef LAYOUT_RTL
#define LAYOUT_RTL 0x00000001
#endif
#ifndef DI_NORMAL
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#endif

// Whether a weakly bound call is there.
template <class F>
inline bool pic_HasRasterCall(F* call) {
  return call != nullptr;
}
