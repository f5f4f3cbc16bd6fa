// Buttons: push and default push buttons, check boxes (two and three
// states, automatic or not), radio buttons (automatic groups), group boxes
// and owner-drawn buttons, with BN_ notifications.
#include "user_internal.h"

namespace winsys::user {
namespace {

struct ButtonData : ControlData {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // mouse or space pressed on it
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

std::shared_ptr<ButtonData> Data(HWND h) {
  auto w = Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (!w->control) w->control = std::make_shared<ButtonData>();
  return std::static_pointer_cast<ButtonData>(w->control);
}

UINT Type(HWND h) { return StyleOf(h) & BS_TYPEMASK; }

bool Notifies(HWND h) {
  UINT t = Type(h);
  return (StyleOf(h) & BS_NOTIFY) || t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON || t == BS_OWNERDRAW;
}

bool IsRadio(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// The other automatic radio buttons of the button's group lose their check.
void UncheckGroup(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return;
  auto kids = Children(parent);
  size_t at = 0;
  while (at < kids.size() && kids[at]->handle != h) ++at;
  if (at == kids.size()) return;
  size_t first = at;
  while (first > 0 && !(StyleOf(kids[first]->handle) & WS_GROUP)) --first;
  for (size_t i = first; i < kids.size(); ++i) {
    if (i > first && (StyleOf(kids[i]->handle) & WS_GROUP)) break;
    HWND o = kids[i]->handle;
    WCHAR cls[16];
    GetClassNameW(o, cls, 16);
    if (o != h && Type(o) == BS_AUTORADIOBUTTON && internal::EqualNoCase(cls, u"Button"))
      SendMessageW(o, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND h) {
  auto d = Data(h);
  UINT t = Type(h);
  switch (t) {
    case BS_AUTOCHECKBOX:
      SendMessageW(h, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageW(h, BM_SETCHECK, d->check == BST_UNCHECKED ? BST_CHECKED
                                   : d->check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroup(h);
      break;
  }
  NotifyParent(h, BN_CLICKED);
}

void Draw(HWND h, UINT action) {
  if (Type(h) != BS_OWNERDRAW) return;
  auto d = Data(h);
  HWND parent = GetParent(h);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(IdOf(h));
  dis.itemAction = action;
  dis.itemState = (d->pushed ? ODS_SELECTED : 0) | (d->focused ? ODS_FOCUS : 0) |
                  ((StyleOf(h) & WS_DISABLED) ? ODS_DISABLED : 0);
  dis.hwndItem = h;
  GetClientRect(h, &dis.rcItem);
  PAINTSTRUCT ps{};
  bool painting = action == ODA_DRAWENTIRE;
  dis.hDC = painting ? BeginPaint(h, &ps) : GetDC(h);
  SendDrawItem(parent, dis, WM_CTLCOLORBTN);
  if (painting) EndPaint(h, &ps);
  else ReleaseDC(h, dis.hDC);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = Data(h);
  if (!d) return 0;
  UINT t = Type(h);
  switch (msg) {
    case WM_GETDLGCODE:
      switch (t) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: case BS_OWNERDRAW: case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
      }
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      return t == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case BM_GETCHECK:
      return IsRadio(t) || t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE
                 ? d->check : 0;
    case BM_SETCHECK: {
      UINT v = static_cast<UINT>(wp);
      if (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX) v = v ? (v == BST_INDETERMINATE ? BST_INDETERMINATE : BST_CHECKED) : 0;
      if (IsRadio(t)) v = v ? BST_CHECKED : BST_UNCHECKED;
      if (!(IsRadio(t) || t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE)) return 0;
      if (v > BST_INDETERMINATE) v = BST_INDETERMINATE;
      if (d->check != v) {
        d->check = v;
        InvalidateRect(h, nullptr, FALSE);
      }
      // A checked radio button is the one the dialog's Tab stops at.
      if (IsRadio(t)) {
        DWORD style = StyleOf(h);
        SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      return d->check | (d->pushed ? BST_PUSHED : 0) | (d->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (d->pushed != (wp != 0)) {
        d->pushed = wp != 0;
        Draw(h, ODA_SELECT);
      }
      return 0;
    case BM_SETSTYLE: {
      DWORD style = StyleOf(h);
      // The button's kind changes; its other styles (BS_NOTIFY...) stay.
      SetWindowLongW(h, GWL_STYLE, static_cast<LONG>((style & ~static_cast<DWORD>(BS_TYPEMASK)) | (wp & BS_TYPEMASK)));
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(h, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(lp);
      d->imageType = static_cast<UINT>(wp);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return wp == d->imageType ? reinterpret_cast<LRESULT>(d->image) : 0;
    case WM_LBUTTONDOWN:
      if (t == BS_GROUPBOX) return 0;
      // The mouse is the button's before the focus moves: whatever the focus
      // change sets off (a check's message box) runs with the button holding it.
      SetCapture(h);
      FocusFromClick(h);
      d->tracking = true;
      SendMessageW(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_LBUTTONUP:
      if (!d->tracking) return 0;
      d->tracking = false;
      SendMessageW(h, BM_SETSTATE, FALSE, 0);
      ReleaseCapture();
      if (IsWindow(h)) Click(h);
      return 0;
    case WM_CAPTURECHANGED:
      // The mouse taken away between press and release (a window that came
      // up, another that took it): the button is let go unclicked.
      if (d->tracking) {
        d->tracking = false;
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Notifies(h)) NotifyParent(h, BN_DOUBLECLICKED);
      else return ButtonProc(h, WM_LBUTTONDOWN, wp, lp);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && t != BS_GROUPBOX) {
        d->tracking = true;
        SendMessageW(h, BM_SETSTATE, TRUE, 0);
      }
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE && d->tracking) {
        d->tracking = false;
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
        Click(h);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      d->focused = true;
      Draw(h, ODA_FOCUS);
      if (StyleOf(h) & BS_NOTIFY) NotifyParent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focused = false;
      if (d->tracking) {
        d->tracking = false;
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
      }
      Draw(h, ODA_FOCUS);
      if (StyleOf(h) & BS_NOTIFY) NotifyParent(h, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      if (t == BS_OWNERDRAW) {
        Draw(h, ODA_DRAWENTIRE);
        return 0;
      }
      // Push buttons ask for button colours; check boxes, radio buttons and group boxes for static ones.
      PaintAskingColor(h, t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::user
