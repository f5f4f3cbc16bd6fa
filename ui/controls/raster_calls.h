// Raster calls of the pictures that the platform layer may not export yet:
// bound weakly, so the library loads without them and each caller asks
// pic_HasRasterCall first. Remove a line once the platform exports its call.
#pragma once
#include <windows.h>

WINSYS_API HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) __attribute__((weak));

// Whether a weakly bound call is there.
template <class F>
inline bool pic_HasRasterCall(F* call) {
  return call != nullptr;
}
