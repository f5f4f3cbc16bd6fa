// InitCommonControlsEx: the classes of the common controls, registered by
// group as comctl32 registers them.
#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

struct ClassEntry {
  DWORD icc;
  const char16_t* name;
  WNDPROC proc;
};
const ClassEntry kClasses[] = {
    {ICC_TAB_CLASSES, u"SysTabControl32", TabControlProc},
    {ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES, u"tooltips_class32", TooltipProc},
    {ICC_UPDOWN_CLASS, u"msctls_updown32", UpDownProc},
    {ICC_BAR_CLASSES, u"msctls_trackbar32", TrackbarProc},
    {ICC_TREEVIEW_CLASSES, u"SysTreeView32", TreeViewProc},
};

}  // namespace

void EnsureClasses(DWORD icc) {
  for (const ClassEntry& c : kClasses) {
    if (!(c.icc & icc)) continue;
    WNDCLASSW existing;
    if (GetClassInfoW(nullptr, c.name, &existing)) continue;
    WNDCLASSW wc{};
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    RegisterClassW(&wc);
  }
}

HWND NotifyTarget(HWND control) {
  return (GetWindowLongW(control, GWL_STYLE) & WS_CHILD) ? GetParent(control) : GetWindow(control, GW_OWNER);
}

LRESULT Notify(HWND control, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = control;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  hdr->code = code;
  HWND parent = NotifyTarget(control);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

}  // namespace winsys::comctl

extern "C" {

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  winsys::comctl::EnsureClasses(picce->dwICC);
  return TRUE;
}

void WINAPI InitCommonControls(void) { winsys::comctl::EnsureClasses(ICC_WIN95_CLASSES); }

}  // extern "C"
