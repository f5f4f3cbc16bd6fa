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

void uiu_GreyGroupsWithTheirContents(HWND page) {
  // A page not shown yet is set up all the same: its windows' own style says what it will show.
  auto shown = [](HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; };
  for (HWND group = GetWindow(page, GW_CHILD); group; group = GetWindow(group, GW_HWNDNEXT)) {
    WCHAR cls[16] = {};
    GetClassNameW(group, cls, 16);
    const auto style = static_cast<DWORD>(GetWindowLongW(group, GWL_STYLE));
    if (lstrcmpiW(cls, TEXT("Button")) != 0 || (style & BS_TYPEMASK) != BS_GROUPBOX || !shown(group)) continue;
    RECT frame{};
    GetWindowRect(group, &frame);
    bool holds = false, usable = false;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (c == group || !shown(c)) continue;
      GetClassNameW(c, cls, 16);
      const auto kind = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE)) & BS_TYPEMASK;
      // Labels and other groups name things; the controls are what a group holds.
      if (lstrcmpiW(cls, TEXT("Static")) == 0 || (lstrcmpiW(cls, TEXT("Button")) == 0 && kind == BS_GROUPBOX)) continue;
      RECT r{};
      GetWindowRect(c, &r);
      const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      if (!PtInRect(&frame, centre)) continue;
      holds = true;
      usable = usable || IsWindowEnabled(c);
    }
    if (holds && (IsWindowEnabled(group) != 0) != usable) EnableWindow(group, usable ? TRUE : FALSE);
  }
}

void uiu_FocusControl(HWND control) {
  HWND root = control ? GetAncestor(control, GA_ROOT) : nullptr;
  if (!root || root == control) {
    SetFocus(control);
    return;
  }
  SendMessageW(root, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}
