// ChildWindowFromPointEx: the immediate child under a point of the parent's
// client area, skipping invisible, disabled or transparent children on request.
#include "user_internal.h"

HWND WINAPI ChildWindowFromPointEx(HWND hwndParent, POINT pt, UINT flags) {
  RECT client;
  if (!IsWindow(hwndParent) || !GetClientRect(hwndParent, &client)) return nullptr;
  if (!PtInRect(&client, pt)) return nullptr;
  for (HWND child = GetWindow(hwndParent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((flags & CWP_SKIPINVISIBLE) && !(style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
    RECT r;
    if (!GetWindowRect(child, &r)) continue;
    MapWindowPoints(nullptr, hwndParent, reinterpret_cast<LPPOINT>(&r), 2);
    if (PtInRect(&r, pt)) return child;
  }
  return hwndParent;
}
