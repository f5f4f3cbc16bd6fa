// Statics: text, icon and bitmap statics, frames and owner-drawn statics;
// STM_SETICON/STM_SETIMAGE and STN_ notifications with SS_NOTIFY.
#include "user_internal.h"

namespace winsys::user {
namespace {

struct StaticData : ControlData {
  HANDLE image = nullptr;  // the icon of SS_ICON, the bitmap of SS_BITMAP
  UINT imageType = IMAGE_ICON;
  std::u16string resource;  // the resource an icon or bitmap static was created with ("#id" or a name)
};

std::shared_ptr<StaticData> Data(HWND h) {
  auto w = Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (!w->control) w->control = std::make_shared<StaticData>();
  return std::static_pointer_cast<StaticData>(w->control);
}

UINT Type(HWND h) { return StyleOf(h) & SS_TYPEMASK; }

bool HoldsImage(UINT t) { return t == SS_ICON || t == SS_BITMAP || t == SS_ENHMETAFILE; }

UINT ImageTypeOf(UINT t) { return t == SS_BITMAP ? IMAGE_BITMAP : t == SS_ENHMETAFILE ? IMAGE_ENHMETAFILE : IMAGE_ICON; }

}  // namespace

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = Data(h);
  if (!d) return 0;
  UINT t = Type(h);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      if (HoldsImage(t) && cs && cs->lpszName) {
        // An icon or bitmap static names its resource; its text stays empty.
        d->resource = IS_INTRESOURCE(cs->lpszName) ? u"#" : cs->lpszName;
        d->imageType = ImageTypeOf(t);
        return TRUE;
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return (StyleOf(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case STM_SETICON: {
      if (t != SS_ICON) return 0;
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(wp);
      d->imageType = IMAGE_ICON;
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return t == SS_ICON ? reinterpret_cast<LRESULT>(d->image) : 0;
    case STM_SETIMAGE: {
      if (!HoldsImage(t) || wp > IMAGE_ENHMETAFILE) return 0;
      // An icon static takes icons and cursors, a bitmap static bitmaps.
      bool fits = (t == SS_ICON && (wp == IMAGE_ICON || wp == IMAGE_CURSOR)) ||
                  (t == SS_BITMAP && wp == IMAGE_BITMAP) || (t == SS_ENHMETAFILE && wp == IMAGE_ENHMETAFILE);
      if (!fits) return 0;
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(lp);
      d->imageType = static_cast<UINT>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      if (!HoldsImage(t)) return 0;
      return reinterpret_cast<LRESULT>(d->image);
    case WM_LBUTTONDOWN:
      if (StyleOf(h) & SS_NOTIFY) NotifyParent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(h) & SS_NOTIFY) NotifyParent(h, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (StyleOf(h) & SS_NOTIFY) NotifyParent(h, wp ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      if (HoldsImage(t)) return TRUE;
      LRESULT r = DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT:
      if (t == SS_OWNERDRAW) {
        HWND parent = GetParent(h);
        PAINTSTRUCT ps;
        DRAWITEMSTRUCT dis{};
        dis.hDC = BeginPaint(h, &ps);
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(IdOf(h));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (StyleOf(h) & WS_DISABLED) ? ODS_DISABLED : 0;
        dis.hwndItem = h;
        GetClientRect(h, &dis.rcItem);
        if (parent) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        EndPaint(h, &ps);
        return 0;
      }
      PaintAskingColor(h, WM_CTLCOLORSTATIC);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::user
