// Bitmap statics over page controls.
#include "ui/sheet/bitmap_static.h"

#include "core/module_state.h"

int uiu_CreateBitmapStatic(HWND page, int id, int referenceId, const RECT* place, DWORD exStyle) {
  if (!page) return 0;
  RECT r{};
  if (referenceId) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    HWND reference = GetDlgItem(page, referenceId);
    if (!reference || !GetWindowPlacement(reference, &placement)) return 0;
    r = placement.rcNormalPosition;
  } else if (place) {
    r = *place;
  } else {
    return 0;
  }
  HWND control = CreateWindowExW(exStyle, TEXT("STATIC"), nullptr, kBitmapStaticStyle, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, page,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 reinterpret_cast<HINSTANCE>(mod_GetResDll()), nullptr);
  if (!control) return 0;
  ShowWindow(control, SW_SHOW);
  SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateWindow(control);
  return 1;
}
