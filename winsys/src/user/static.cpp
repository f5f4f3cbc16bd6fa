// Statics: text, icon and bitmap statics, frames and owner-drawn statics;
// STM_SETICON/STM_SETIMAGE (an image static takes its image's size unless
// it centres or fits it) and STN_ notifications with SS_NOTIFY.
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

// An icon or bitmap static takes the image's size when it gets one, unless
// it centres its image or fits the image to itself.
void FitToImage(HWND h, HANDLE image, UINT imageType) {
  if (!image || (StyleOf(h) & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
  int cx = 0, cy = 0;
  if (imageType == IMAGE_BITMAP) {
    BITMAP bm{};
    if (GetObjectW(image, sizeof bm, &bm) != sizeof bm) return;
    cx = bm.bmWidth, cy = bm.bmHeight;
  } else {
    ICONINFO info{};
    if (!GetIconInfo(static_cast<HICON>(image), &info)) return;
    BITMAP bm{};
    if (GetObjectW(info.hbmMask, sizeof bm, &bm) == sizeof bm) cx = bm.bmWidth, cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  if (cx > 0 && cy > 0) SetWindowPos(h, nullptr, 0, 0, cx, cy, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
}

// An icon or bitmap static: its background from the parent's
// WM_CTLCOLORSTATIC, then its image at the top left, centred with
// SS_CENTERIMAGE (a bitmap then fills the rest with the colour of its top
// left pixel), or fitted to the control with SS_REALSIZECONTROL.
void PaintImage(HWND h, const StaticData& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  EraseWithControlColor(h, dc, WM_CTLCOLORSTATIC);
  RECT client;
  GetClientRect(h, &client);
  const DWORD style = StyleOf(h);
  if (d.image && d.imageType == IMAGE_BITMAP) {
    BITMAP bm{};
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = GetObjectW(d.image, sizeof bm, &bm) == sizeof bm ? SelectObject(memory, d.image) : nullptr;
    if (old) {
      if (style & SS_CENTERIMAGE) {
        HBRUSH corner = CreateSolidBrush(GetPixel(memory, 0, 0));
        FillRect(dc, &client, corner);
        DeleteObject(corner);
        BitBlt(dc, (client.right - bm.bmWidth) / 2, (client.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, memory, 0,
               0, SRCCOPY);
      } else if (style & SS_REALSIZECONTROL) {
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      } else {
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
      }
      SelectObject(memory, old);
    }
    DeleteDC(memory);
  } else if (d.image && (d.imageType == IMAGE_ICON || d.imageType == IMAGE_CURSOR)) {
    ICONINFO info{};
    BITMAP bm{};
    if (GetIconInfo(static_cast<HICON>(d.image), &info)) {
      GetObjectW(info.hbmMask, sizeof bm, &bm);
      if (!info.hbmColor) bm.bmHeight /= 2;
      DeleteObject(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    if (style & SS_CENTERIMAGE)
      DrawIconEx(dc, (client.right - bm.bmWidth) / 2, (client.bottom - bm.bmHeight) / 2, static_cast<HICON>(d.image), 0,
                 0, 0, nullptr, DI_NORMAL);
    else if (style & SS_REALSIZECONTROL)
      DrawIconEx(dc, 0, 0, static_cast<HICON>(d.image), client.right, client.bottom, 0, nullptr, DI_NORMAL);
    else
      DrawIconEx(dc, 0, 0, static_cast<HICON>(d.image), 0, 0, 0, nullptr, DI_NORMAL);
  }
  EndPaint(h, &ps);
}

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
      FitToImage(h, d->image, d->imageType);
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
      FitToImage(h, d->image, d->imageType);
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
        if (parent) SendDrawItem(parent, dis, WM_CTLCOLORSTATIC);
        EndPaint(h, &ps);
        return 0;
      }
      if (HoldsImage(t)) PaintImage(h, *d);
      else PaintAskingColor(h, WM_CTLCOLORSTATIC);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::user
