// DPI scaling, mirroring and page-changed notices.
#include "ui/sheet/window_services.h"

#include <prsht.h>
#include <winsys/crt.h>

int uiu_ScaleForDpi(HDC dc, int pixels, int axis) {
  return MulDiv(pixels, GetDeviceCaps(dc, axis == LOGPIXELSX ? LOGPIXELSX : LOGPIXELSY), 96);
}

void uiu_MirrorTabControls(HWND page) {
  HWND parent = page ? GetParent(page) : nullptr;
  if (!parent) return;
  constexpr LONG kMirrored = WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT;
  const LONG style = GetWindowLongW(parent, GWL_EXSTYLE);
  if (style == 0) return;
  SetWindowLongW(parent, GWL_EXSTYLE, style | kMirrored);
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[32] = {};
    if (GetClassNameW(child, name, 32) > 0 && _wcsicmp(name, TEXT("SysTabControl32")) == 0)
      SetWindowLongW(child, GWL_EXSTYLE, GetWindowLongW(child, GWL_EXSTYLE) | kMirrored);
  }
}

LRESULT uiu_MarkPageChanged(HWND page) {
  HWND sheet = page ? GetParent(page) : nullptr;
  HWND apply = sheet ? GetDlgItem(sheet, kApplyButtonId) : nullptr;
  if (!apply) return 0;
  const LONG style = GetWindowLongW(apply, GWL_STYLE);
  if (!(style & WS_VISIBLE)) return style;
  return SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}
