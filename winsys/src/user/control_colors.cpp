// The colours of controls: the brush and text colours DefWindowProc
// answers WM_CTLCOLOR* with, and the background a control paints with the
// brush its parent gives it; the font and colours an owner-drawn control's
// owner finds in the DC.
#include "user_internal.h"

namespace winsys::user {

HBRUSH DefaultControlColor(HDC dc, UINT msg, bool onTab) {
  // On a tab page the page, its texts and its buttons' surroundings take the
  // tab's white; edits and lists are white anyway.
  const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ||
                      (onTab && (msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN));
  const int background = msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : window ? COLOR_WINDOW : COLOR_BTNFACE;
  if (dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return GetSysColorBrush(background);
}

HBRUSH EraseWithControlColor(HWND h, HDC dc, UINT msg) {
  HWND parent = GetParent(h);
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)) : 0);
  if (!brush) {
    // A parent that answers no brush leaves the default, on the page it is.
    bool onTab = false;
    if (auto w = parent ? Find(parent) : nullptr) {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      onTab = w->onTab;
    }
    brush = DefaultControlColor(dc, msg, onTab);
  }
  RECT client;
  if (dc && GetClientRect(h, &client)) FillRect(dc, &client, brush);
  return brush;
}

void PaintAskingColor(HWND h, UINT ctlColorMessage) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc) EraseWithControlColor(h, dc, ctlColorMessage);
  EndPaint(h, &ps);
}

void SendDrawItem(HWND owner, const DRAWITEMSTRUCT& dis, UINT ctlColor) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dis.hwndItem, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font ? SelectObject(dis.hDC, font) : nullptr;  // no DC: nothing selected
  DefaultControlColor(dis.hDC, ctlColor);
  SendMessageW(owner, ctlColor, reinterpret_cast<WPARAM>(dis.hDC), reinterpret_cast<LPARAM>(dis.hwndItem));
  {
    OwnerDrawnScope record(dis);
    SendMessageW(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  if (old) SelectObject(dis.hDC, old);
}

}  // namespace winsys::user
