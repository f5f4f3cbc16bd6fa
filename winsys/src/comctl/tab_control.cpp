// The tab control (SysTabControl32): items with text and data, the current
// selection, and the TCN_SELCHANGING / TCN_SELCHANGE pair a user's pick sends
// (the parent may refuse the change by answering TRUE to TCN_SELCHANGING).
// Setting the selection by message sends nothing, as on Windows.
#include <string>
#include <vector>

#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

constexpr int kTabHeight = 21;
constexpr int kTabWidth = 64;  // headless layout: every tab is this wide

struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};
struct TabData : user::ControlData {
  std::vector<TabItem> items;
  int selected = -1;
  int focus = -1;
  HIMAGELIST images = nullptr;
};

// A user picks tab `index` (mouse or keyboard).
void Pick(HWND h, TabData& d, int index) {
  if (index < 0 || index >= static_cast<int>(d.items.size()) || index == d.selected) return;
  NMHDR hdr{};
  if (Notify(h, TCN_SELCHANGING, &hdr)) return;  // the parent keeps the current tab
  auto again = ControlOf<TabData>(h);
  if (!again || index >= static_cast<int>(again->items.size())) return;
  again->selected = again->focus = index;
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, TCN_SELCHANGE, &hdr);
}

void CopyItemOut(const TabItem& item, TCITEMW* out) {
  if (out->mask & TCIF_TEXT) {
    if (out->pszText && out->cchTextMax > 0) {
      size_t n = std::min(item.text.size(), static_cast<size_t>(out->cchTextMax - 1));
      std::copy_n(item.text.begin(), n, out->pszText);
      out->pszText[n] = 0;
    }
  }
  if (out->mask & TCIF_IMAGE) out->iImage = item.image;
  if (out->mask & TCIF_PARAM) out->lParam = item.param;
  if (out->mask & TCIF_STATE) out->dwState = item.state & out->dwStateMask;
}

void CopyItemIn(TabItem& item, const TCITEMW* in) {
  if ((in->mask & TCIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKW) item.text = in->pszText;
  if (in->mask & TCIF_IMAGE) item.image = in->iImage;
  if (in->mask & TCIF_PARAM) item.param = in->lParam;
  if (in->mask & TCIF_STATE) item.state = (item.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = ControlOf<TabData>(h);
  if (!d) return 0;
  const int count = static_cast<int>(d->items.size());
  const int index = static_cast<int>(wp);
  switch (msg) {
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMW: {
      auto* in = reinterpret_cast<const TCITEMW*>(lp);
      if (!in || index < 0) return -1;
      const int at = index > count ? count : index;
      TabItem item;
      CopyItemIn(item, in);
      d->items.insert(d->items.begin() + at, item);
      if (d->selected >= at) ++d->selected;
      if (d->selected < 0) d->selected = 0;  // the first tab becomes the selection
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMW: {
      auto* in = reinterpret_cast<const TCITEMW*>(lp);
      if (!in || index < 0 || index >= count) return FALSE;
      CopyItemIn(d->items[static_cast<size_t>(index)], in);
      return TRUE;
    }
    case TCM_GETITEMW: {
      auto* out = reinterpret_cast<TCITEMW*>(lp);
      if (!out || index < 0 || index >= count) return FALSE;
      CopyItemOut(d->items[static_cast<size_t>(index)], out);
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= count) return FALSE;
      d->items.erase(d->items.begin() + index);
      if (d->selected == index) d->selected = -1;
      else if (d->selected > index) --d->selected;
      return TRUE;
    case TCM_DELETEALLITEMS:
      d->items.clear();
      d->selected = d->focus = -1;
      return TRUE;
    case TCM_GETCURSEL: return d->selected;
    case TCM_SETCURSEL: {
      if (index < 0 || index >= count) return -1;
      int old = d->selected;
      d->selected = d->focus = index;
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS: return d->focus;
    case TCM_SETCURFOCUS:
      if (index >= 0 && index < count) Pick(h, *d, index);
      return 0;
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(d->images);
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = d->images;
      d->images = reinterpret_cast<HIMAGELIST>(lp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || index < 0 || index >= count) return FALSE;
      *r = RECT{index * kTabWidth, 0, (index + 1) * kTabWidth, kTabHeight};
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      // wp FALSE: from the window rectangle to the display area; TRUE: the reverse.
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      if (wp) {
        r->left -= 4, r->right += 4, r->bottom += 4, r->top -= kTabHeight + 2;
      } else {
        r->left += 4, r->right -= 4, r->bottom -= 4, r->top += kTabHeight + 2;
      }
      return 0;
    }
    case user::kUiPickItem:
      Pick(h, *d, index);
      return 0;
    case WM_LBUTTONDOWN: {
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      if (y >= 0 && y < kTabHeight && x >= 0) Pick(h, *d, x / kTabWidth);
      return 0;
    }
    case WM_KEYDOWN: {
      NMHDR hdr{};
      if (wp != VK_LEFT && wp != VK_RIGHT) return 0;
      struct {
        NMHDR hdr;
        WORD wVKey;
        UINT flags;
      } key{hdr, static_cast<WORD>(wp), 0};
      Notify(h, TCN_KEYDOWN, &key.hdr);
      Pick(h, *d, d->selected + (wp == VK_RIGHT ? 1 : -1));
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::comctl
