// The standard drawing of owner-drawn list entries: an icon or a framed
// colour square at the left, a value icon, the text, all laid out in 96-dpi
// pixels scaled to the DC; and icons drawn mirrored on right-to-left DCs.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/option_list.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/owner_drawn.h"
#include "ui/controls/picture_controls.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr int kEntryTextChars = 128;
constexpr int kIconSize = 32;
constexpr int kBaseDpi = 96;

int ScaleX(HDC dc, int v) { return MulDiv(v, GetDeviceCaps(dc, LOGPIXELSX), kBaseDpi); }
int ScaleY(HDC dc, int v) { return MulDiv(v, GetDeviceCaps(dc, LOGPIXELSY), kBaseDpi); }

void FillWith(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush) return;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
}

// A colour square with a one-pixel black frame.
void DrawSwatch(HDC dc, const RECT& square, COLORREF color) {
  FillWith(dc, square, RGB(0, 0, 0));
  const RECT inner{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1};
  if (inner.right > inner.left && inner.bottom > inner.top) FillWith(dc, inner, color);
}

// Pixel column x of a row of a device bitmap's bits (GetBitmapBits form) moved to column y.
void CopyPixel(const uint8_t* from, uint8_t* to, int x, int y, int bitsPerPixel) {
  if (bitsPerPixel == 1) {
    const int bit = (from[x / 8] >> (7 - x % 8)) & 1;
    if (bit)
      to[y / 8] = static_cast<uint8_t>(to[y / 8] | (0x80 >> (y % 8)));
    else
      to[y / 8] = static_cast<uint8_t>(to[y / 8] & ~(0x80 >> (y % 8)));
    return;
  }
  const int bytes = bitsPerPixel / 8;
  std::memcpy(to + static_cast<size_t>(y) * bytes, from + static_cast<size_t>(x) * bytes, static_cast<size_t>(bytes));
}

bool PixelSet(const uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// The bits of a bitmap as GetBitmapBits hands them out, with their row length.
bool BitmapBits(HBITMAP bitmap, BITMAP* info, std::vector<uint8_t>* bits) {
  if (!bitmap || !GetObjectW(bitmap, sizeof *info, info) || info->bmWidthBytes <= 0 || info->bmHeight <= 0) return false;
  bits->assign(static_cast<size_t>(info->bmWidthBytes) * static_cast<size_t>(info->bmHeight), 0);
  return GetBitmapBits(bitmap, static_cast<LONG>(bits->size()), bits->data()) == static_cast<LONG>(bits->size());
}

}  // namespace

int ctl_TransparentRightMargin(const uint8_t* mask, int rowBytes, int width, int height) {
  if (!mask || rowBytes <= 0) return 0;
  for (int margin : {16, 8}) {
    if (margin >= width) continue;
    bool clear = true;
    for (int y = 0; y < height && clear; ++y)
      for (int x = width - margin; x < width && clear; ++x) clear = PixelSet(mask + static_cast<size_t>(y) * rowBytes, x);
    if (clear) return margin;
  }
  return 0;
}

HICON ctl_MirrorIcon(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  HICON moved = nullptr;
  BITMAP maskInfo{}, colorInfo{};
  std::vector<uint8_t> mask, color;
  if (BitmapBits(info.hbmMask, &maskInfo, &mask) && BitmapBits(info.hbmColor, &colorInfo, &color) &&
      maskInfo.bmWidth == kIconSize && colorInfo.bmWidth == kIconSize && colorInfo.bmHeight == kIconSize &&
      maskInfo.bmHeight >= kIconSize) {
    const int margin = ctl_TransparentRightMargin(mask.data(), maskInfo.bmWidthBytes, kIconSize, kIconSize);
    // The picture moves right by its margin, the margin to the left: the DC's
    // mirror then shows the picture turned over with the margin on the right.
    std::vector<uint8_t> newMask(mask.size(), 0xFF), newColor(color.size(), 0);
    for (int y = 0; y < kIconSize; ++y) {
      const uint8_t* m = mask.data() + static_cast<size_t>(y) * maskInfo.bmWidthBytes;
      uint8_t* nm = newMask.data() + static_cast<size_t>(y) * maskInfo.bmWidthBytes;
      const uint8_t* c = color.data() + static_cast<size_t>(y) * colorInfo.bmWidthBytes;
      uint8_t* nc = newColor.data() + static_cast<size_t>(y) * colorInfo.bmWidthBytes;
      for (int x = 0; x < kIconSize - margin; ++x) {
        CopyPixel(m, nm, x, x + margin, 1);
        CopyPixel(c, nc, x, x + margin, colorInfo.bmBitsPixel);
      }
    }
    moved = CreateIcon(nullptr, kIconSize, kIconSize, 1, static_cast<BYTE>(colorInfo.bmBitsPixel), newMask.data(),
                       newColor.data());
  }
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return moved;
}

int ctl_DrawIconRtl(HDC dc, int x, int y, HICON icon) {
  if (!dc || !icon) return 0;
  ICONINFO info{};
  BITMAP colour{};
  bool big = false;
  if (GetIconInfo(icon, &info)) {
    big = info.hbmColor && GetObjectW(info.hbmColor, sizeof colour, &colour) && colour.bmWidth == kIconSize &&
          colour.bmHeight == kIconSize;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  const bool rtl = (GetLayout(dc) & LAYOUT_RTL);
  HICON shown = rtl && big ? ctl_MirrorIcon(icon) : nullptr;
  const BOOL ok = DrawIconEx(dc, x, y, shown ? shown : icon, 0, 0, 0, nullptr, DI_NORMAL);
  if (shown) DestroyIcon(shown);
  return ok ? 1 : 0;
}

int ctl_DrawIconTextItem(MessageContext* context, const ControlRecord* record, const ListControlInfo* info,
                         const DRAWITEMSTRUCT* item, int index, EntryTextCallback textCallback, const WCHAR* text,
                         ULONG_PTR itemData) {
  if (!item || !info || index < 0 || index > 1) return 0;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) || item->itemID == static_cast<UINT>(-1)) return 0;
  HDC dc = item->hDC;
  WCHAR read[kEntryTextChars];
  if (!text) {
    if (ctl_ReadEntryText(item->hwndItem, index, static_cast<int>(item->itemID), read, kEntryTextChars) < 0) return 0;
    text = read;
  }
  int foreground, background;
  if (item->itemState & ODS_DISABLED)
    foreground = COLOR_GRAYTEXT, background = index == 0 ? COLOR_WINDOW : COLOR_BTNFACE;
  else if (item->itemState & ODS_SELECTED)
    foreground = COLOR_HIGHLIGHTTEXT, background = COLOR_HIGHLIGHT;
  else
    foreground = COLOR_WINDOWTEXT, background = COLOR_WINDOW;
  const RECT& r = item->rcItem;
  FillWith(dc, r, GetSysColor(background));
  // The entry is written in its control's font, the dialog's, whatever font
  // the DC came with (a DC made for the drawing holds the system font).
  const auto font =
      item->hwndItem ? reinterpret_cast<HGDIOBJ>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0)) : nullptr;
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const COLORREF oldText = SetTextColor(dc, GetSysColor(foreground));
  const int oldMode = SetBkMode(dc, TRANSPARENT);

  SIZE extent{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
  const bool iconColumn = (info->flags & (LIST_STATE_ICONS | LIST_CHECK_LIST)) != 0;
  const bool swatch = (info->flags & LIST_COLOR_SWATCH) != 0;
  const bool valueIcon = (info->flags & LIST_VALUE_ICON) != 0;
  const int down = valueIcon ? ScaleY(dc, 6) : 0;
  if (iconColumn && itemData) {
    ctl_DrawIconRtl(dc, r.left, r.top + down, reinterpret_cast<HICON>(itemData));
  } else if (swatch) {
    const RECT square{r.left + ScaleX(dc, 2), r.top + (r.bottom - r.top - extent.cy) / 2,
                      r.left + ScaleX(dc, 2) + extent.cy, r.top + (r.bottom - r.top - extent.cy) / 2 + extent.cy};
    DrawSwatch(dc, square, static_cast<COLORREF>(itemData));
  }
  if (valueIcon && info->valueIcon && context && record) {
    // Hidden options have no entry and a sorted list reorders them: the
    // option is the one the entry shows, not the one at its position.
    const OptionList* list = opt_GetCurrentList(context->window, record);
    const int32_t shown = ctl_OptionOfEntry(context, record, text, static_cast<int32_t>(item->itemID));
    const OptionEntry* option = list && list->entries && shown >= 0 && shown < list->count ? &list->entries[shown] : nullptr;
    const int32_t id = option ? info->valueIcon(record->controlId, option, context->settings, context->device) : 0;
    HANDLE icon = id ? LoadImageW(dlg_GetResourceModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)
                     : nullptr;
    if (icon) {
      const int left = r.left + (iconColumn ? ScaleX(dc, 16) : 0);
      ctl_DrawIconRtl(dc, left, r.top + down + ScaleY(dc, 1), static_cast<HICON>(icon));
      DestroyIcon(static_cast<HICON>(icon));
    }
  }
  const int offset = ScaleX(dc, ((iconColumn || swatch) ? 20 : 4) + (valueIcon ? 27 : 0));
  const int x = r.left + offset, y = r.top + (r.bottom - r.top - extent.cy) / 2;
  // The text stays inside the item: a long name ends in an ellipsis at its
  // edge (a combo box's: before its drop-down button), so it shows that more
  // of it is there, and never runs onto what is beside it.
  if (textCallback) {
    textCallback(dc, x, y, text);
  } else {
    RECT place{x, y, r.right, r.bottom};
    DrawTextW(dc, text, -1, &place, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  if (oldFont) SelectObject(dc, oldFont);
  return 1;
}

int32_t ctl_DrawListEntry(MessageContext* context, const ControlRecord* record, const ListControlInfo* info,
                          const DRAWITEMSTRUCT* item, int index) {
  if (!item || !info) return 0;
  ULONG_PTR data = 0;
  if (item->itemID != static_cast<UINT>(-1) && item->hwndItem) {
    const LRESULT got = SendMessageW(item->hwndItem, index == 0 ? LB_GETITEMDATA : CB_GETITEMDATA, item->itemID, 0);
    if (got != (index == 0 ? LB_ERR : CB_ERR)) data = static_cast<ULONG_PTR>(got);
  }
  return ctl_DrawIconTextItem(context, record, info, item, index, nullptr, nullptr, data);
}
