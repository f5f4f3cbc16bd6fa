// List boxes and combo boxes: one item list (text, item data, heights)
// behind both message sets, sorting, single and multiple selection, the top
// index, tab stops, owner-draw with WM_MEASUREITEM/WM_DRAWITEM/WM_DELETEITEM,
// keyboard input with WM_VKEYTOITEM, and the LBN_/CBN_ notifications.
#include <algorithm>

#include "user_internal.h"

namespace winsys::user {
namespace {

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  UINT height = 0;
  bool selected = false;  // multiple-selection list boxes
};

struct ListData : ControlData {
  std::vector<Item> items;
  int cur = -1;  // the selection (single) or the caret (multiple)
  int anchor = -1;
  int top = 0;
  UINT itemHeight = 13;
  UINT fieldHeight = 13;  // combo boxes: the selection field
  std::vector<int> tabStops;
  int horizontalExtent = 0;
  // Combo boxes.
  bool combo = false;
  bool dropped = false;
  HWND edit = nullptr;
  bool extendedUi = false;
  int minVisible = 30;
  int droppedWidth = 0;
  int droppedHeight = 0;  // drop-down combo boxes: the height they were given, their list's
  size_t editLimit = 0;
};

std::shared_ptr<ListData> Data(HWND h) {
  auto w = Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (!w->control) w->control = std::make_shared<ListData>();
  return std::static_pointer_cast<ListData>(w->control);
}

// A closed drop-down combo box's height: its selection field inside a
// 2-pixel frame. The owner draws the field 3 pixels in. The field is 6
// pixels higher than its item (the text's height, or what the owner
// measures); a height set with CB_SETITEMHEIGHT(-1) gets 2.
constexpr int kComboFrame = 2, kComboBorder = 3, kFieldAboveItem = 6, kFieldAboveSetHeight = 2;
int ClosedHeight(const ListData& d) { return static_cast<int>(d.fieldHeight) + 2 * kComboFrame; }

// Style bits that mean the same in both controls.
struct Kind {
  bool combo;
  bool ownerFixed, ownerVariable, hasStrings, sort, notify, multi, wantKeys, noSel;
  int type;  // CBS_SIMPLE/DROPDOWN/DROPDOWNLIST for combo boxes
};

Kind KindOf(HWND h, bool combo) {
  DWORD s = StyleOf(h);
  Kind k{};
  k.combo = combo;
  if (combo) {
    k.ownerFixed = s & CBS_OWNERDRAWFIXED;
    k.ownerVariable = s & CBS_OWNERDRAWVARIABLE;
    k.hasStrings = (s & CBS_HASSTRINGS) || !(k.ownerFixed || k.ownerVariable);
    k.sort = s & CBS_SORT;
    k.notify = true;
    k.type = static_cast<int>(s & 3);
  } else {
    k.ownerFixed = s & LBS_OWNERDRAWFIXED;
    k.ownerVariable = s & LBS_OWNERDRAWVARIABLE;
    k.hasStrings = (s & LBS_HASSTRINGS) || !(k.ownerFixed || k.ownerVariable);
    k.sort = s & LBS_SORT;
    k.notify = s & LBS_NOTIFY;
    k.multi = s & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
    k.wantKeys = s & LBS_WANTKEYBOARDINPUT;
    k.noSel = s & LBS_NOSEL;
  }
  return k;
}

bool OwnerDraw(const Kind& k) { return k.ownerFixed || k.ownerVariable; }

// The row a list draws its focus on, its caret: the selection (the caret
// of a multiple-selection list), or the first row while there is none.
int FocusRow(const ListData& d) { return d.cur < 0 ? 0 : d.cur; }

int CompareNoCase(const std::u16string& a, const std::u16string& b) {
  return lstrcmpiW(a.c_str(), b.c_str());
}

void Notify(HWND h, const Kind& k, int lbCode, int cbCode) {
  if (k.combo) {
    if (cbCode) NotifyParent(h, cbCode);
  } else if (k.notify && lbCode) {
    NotifyParent(h, lbCode);
  }
}

UINT Measure(HWND h, const Kind& k, ListData& d, UINT itemId, ULONG_PTR data) {
  HWND parent = GetParent(h);
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = k.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(IdOf(h));
  mis.itemID = itemId;
  RECT r;
  GetClientRect(h, &r);
  mis.itemWidth = static_cast<UINT>(r.right);
  mis.itemHeight = d.itemHeight;
  mis.itemData = data;
  if (parent) SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  return mis.itemHeight;
}

RECT RowsArea(HWND h, const ListData& d);

void DrawItem(HWND h, const Kind& k, ListData& d, int index, UINT action) {
  if (!OwnerDraw(k) || index < 0 || index >= static_cast<int>(d.items.size()) || !IsWindowVisible(h)) return;
  HWND parent = GetParent(h);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = k.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(IdOf(h));
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = action;
  bool selected = k.multi ? d.items[static_cast<size_t>(index)].selected : index == d.cur;
  dis.itemState = (selected ? ODS_SELECTED : 0) | ((StyleOf(h) & WS_DISABLED) ? ODS_DISABLED : 0) |
                  (GetFocus() == h && index == FocusRow(d) ? ODS_FOCUS : 0);
  dis.hwndItem = h;
  RECT client;
  GetClientRect(h, &client);
  if (k.combo) {
    // A closed combo box shows its selection in its field: inside a
    // 3-pixel border, left of the drop-down button; it is shown selected
    // only while the combo box has the focus.
    if (index != d.cur) return;
    const bool focused = GetFocus() == h;
    dis.itemState = ODS_COMBOBOXEDIT | ((StyleOf(h) & WS_DISABLED) ? ODS_DISABLED : 0) |
                    (focused ? ODS_SELECTED | ODS_FOCUS : 0);
    dis.rcItem = RECT{kComboBorder, kComboBorder, client.right - GetSystemMetrics(SM_CXVSCROLL) - kComboBorder,
                      client.bottom - kComboBorder};
  } else {
    const RECT area = RowsArea(h, d);
    dis.rcItem = RECT{area.left, area.top + (index - d.top) * static_cast<int>(d.itemHeight), area.right, 0};
    dis.rcItem.bottom = dis.rcItem.top + static_cast<int>(d.itemHeight);
  }
  dis.itemData = d.items[static_cast<size_t>(index)].data;
  dis.hDC = GetDC(h);
  // A combo box's field is its edit: it asks for an edit's colours.
  SendDrawItem(parent, dis, k.combo ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  ReleaseDC(h, dis.hDC);
}

void DeleteNotify(HWND h, const Kind& k, ListData& d, int index) {
  const Item& it = d.items[static_cast<size_t>(index)];
  if (!OwnerDraw(k) && !it.data) return;
  HWND parent = GetParent(h);
  if (!parent) return;
  DELETEITEMSTRUCT del{};
  del.CtlType = k.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  del.CtlID = static_cast<UINT>(IdOf(h));
  del.itemID = static_cast<UINT>(index);
  del.hwndItem = h;
  del.itemData = it.data;
  SendMessageW(parent, WM_DELETEITEM, del.CtlID, reinterpret_cast<LPARAM>(&del));
}

void DeleteAll(HWND h, const Kind& k, ListData& d) {
  for (int i = static_cast<int>(d.items.size()) - 1; i >= 0; --i) DeleteNotify(h, k, d, i);
  d.items.clear();
}

// Adds at `index` (-1: the end, or the sorted place when `sorted`).
LRESULT Insert(HWND h, const Kind& k, ListData& d, int index, LPARAM lp, bool sorted) {
  Item item;
  if (k.hasStrings) {
    auto* text = reinterpret_cast<LPCWSTR>(lp);
    item.text = text ? text : u"";
  } else {
    item.data = static_cast<ULONG_PTR>(lp);
  }
  size_t at;
  if (sorted && k.sort && k.hasStrings) {
    at = 0;
    while (at < d.items.size() && CompareNoCase(d.items[at].text, item.text) <= 0) ++at;
  } else if (sorted && k.sort) {
    // Items without strings are ordered by the owner (WM_COMPAREITEM: -1 when the new one comes first).
    at = 0;
    HWND parent = GetParent(h);
    while (at < d.items.size() && parent) {
      COMPAREITEMSTRUCT cmp{};
      cmp.CtlType = k.combo ? ODT_COMBOBOX : ODT_LISTBOX;
      cmp.CtlID = static_cast<UINT>(IdOf(h));
      cmp.hwndItem = h;
      cmp.itemID1 = static_cast<UINT>(-1);
      cmp.itemData1 = item.data;
      cmp.itemID2 = static_cast<UINT>(at);
      cmp.itemData2 = d.items[at].data;
      cmp.dwLocaleId = 0x0409;
      if (SendMessageW(parent, WM_COMPAREITEM, cmp.CtlID, reinterpret_cast<LPARAM>(&cmp)) < 0) break;
      ++at;
    }
  } else if (index == -1 || index == static_cast<int>(d.items.size())) {
    at = d.items.size();
  } else if (index < 0 || index > static_cast<int>(d.items.size())) {
    return k.combo ? CB_ERR : LB_ERR;
  } else {
    at = static_cast<size_t>(index);
  }
  if (k.ownerVariable) item.height = Measure(h, k, d, static_cast<UINT>(at), item.data);
  d.items.insert(d.items.begin() + static_cast<long>(at), item);
  if (d.cur >= static_cast<int>(at) && !k.multi) ++d.cur;
  InvalidateRect(h, nullptr, TRUE);
  return static_cast<LRESULT>(at);
}

int FindItem(const ListData& d, int after, const std::u16string& text, bool exact, bool hasStrings) {
  int n = static_cast<int>(d.items.size());
  if (!n) return -1;
  int start = after < -1 || after >= n ? -1 : after;
  for (int step = 1; step <= n; ++step) {
    int i = (start + step) % n;
    const std::u16string& s = d.items[static_cast<size_t>(i)].text;
    if (!hasStrings) continue;
    if (exact ? CompareNoCase(s, text) == 0
              : s.size() >= text.size() && CompareNoCase(s.substr(0, text.size()), text) == 0)
      return i;
  }
  return -1;
}

int FindData(const ListData& d, int after, ULONG_PTR data) {
  int n = static_cast<int>(d.items.size());
  for (int step = 1; step <= n; ++step) {
    int i = (std::max(after, -1) + step) % n;
    if (d.items[static_cast<size_t>(i)].data == data) return i;
  }
  return -1;
}

// The rows the list shows: those its client area holds within its border
// (the window here has no part outside its client area to take it).
int Visible(HWND h, const ListData& d) {
  RECT r;
  GetClientRect(h, &r);
  int height = r.bottom;
  if (StyleOf(h) & WS_BORDER) height -= 2;
  if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) height -= 4;
  int rows = d.itemHeight ? height / static_cast<int>(d.itemHeight) : 1;
  return std::max(rows, 1);
}

// The border's width inside the window: WS_EX_CLIENTEDGE 2, WS_BORDER 1.
int BorderOf(HWND h) {
  return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2 : (StyleOf(h) & WS_BORDER) ? 1 : 0;
}

// Whether a list box shows its vertical scroll bar: it has one and holds
// more rows than it shows.
bool ShowsBar(HWND h, const ListData& d) {
  return (StyleOf(h) & WS_VSCROLL) && static_cast<int>(d.items.size()) > Visible(h, d);
}

// The list's rows: inside its border, left of its scroll bar when it shows one.
RECT RowsArea(HWND h, const ListData& d) {
  RECT client;
  GetClientRect(h, &client);
  const int border = BorderOf(h);
  RECT area{border, border, client.right - border, client.bottom - border};
  if (ShowsBar(h, d)) area.right -= GetSystemMetrics(SM_CXVSCROLL);
  return area;
}

// The list's scroll bar follows its rows: the range its rows, the page the
// rows it shows, the position its top row.
void SyncBar(HWND h, const ListData& d) {
  if (!(StyleOf(h) & WS_VSCROLL)) return;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, static_cast<int>(d.items.size()) - 1),
                  static_cast<UINT>(Visible(h, d)), d.top, 0};
  SetScrollInfo(h, SB_VERT, &info, FALSE);
}

// WM_VSCROLL: a line, a page, the thumb, the top or the bottom; the top row
// stays where the last rows fill the list.
void Scroll(HWND h, ListData& d, WPARAM wp) {
  const int rows = Visible(h, d), last = std::max(0, static_cast<int>(d.items.size()) - rows);
  int top = d.top;
  switch (LOWORD(wp)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= rows; break;
    case SB_PAGEDOWN: top += rows; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: top = HIWORD(wp); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = last; break;
    default: return;
  }
  top = std::clamp(top, 0, last);
  if (top == d.top) return;
  d.top = top;
  InvalidateRect(h, nullptr, TRUE);
}

void ShowItem(HWND h, ListData& d, int index) {
  if (index < 0) return;
  int rows = Visible(h, d);
  if (index < d.top) d.top = index;
  else if (index >= d.top + rows) d.top = index - rows + 1;
}

void SetCur(HWND h, const Kind& k, ListData& d, int index) {
  // The row that had the focus is drawn again: the first one, when there
  // was no selection.
  const int old = d.cur, was = FocusRow(d);
  d.cur = index;
  if (k.multi) return;
  if (old != index) {
    DrawItem(h, k, d, was, ODA_SELECT);
    DrawItem(h, k, d, index, ODA_SELECT);
  }
  ShowItem(h, d, index);
}

void UpdateComboEdit(HWND h, ListData& d) {
  if (!d.edit) return;
  std::u16string text = d.cur >= 0 ? d.items[static_cast<size_t>(d.cur)].text : u"";
  SendMessageW(d.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(d.edit, EM_SETSEL, 0, -1);
}

// What a user's pick of an item does (a click, an arrow key).
void Pick(HWND h, const Kind& k, ListData& d, int index, bool fromKeyboard) {
  int n = static_cast<int>(d.items.size());
  if (index < 0 || index >= n) return;
  if (k.multi) {
    d.cur = index;
    if (!fromKeyboard) d.items[static_cast<size_t>(index)].selected = !d.items[static_cast<size_t>(index)].selected;
    DrawItem(h, k, d, index, ODA_SELECT);
    Notify(h, k, LBN_SELCHANGE, 0);
    return;
  }
  if (k.noSel) return;
  SetCur(h, k, d, index);
  if (k.combo) UpdateComboEdit(h, d);
  Notify(h, k, LBN_SELCHANGE, CBN_SELCHANGE);
}

LRESULT KeyDown(HWND h, const Kind& k, ListData& d, WPARAM vk) {
  if (k.wantKeys) {
    HWND parent = GetParent(h);
    LRESULT r = parent ? SendMessageW(parent, WM_VKEYTOITEM, MAKEWPARAM(vk, std::max(d.cur, 0)),
                                      reinterpret_cast<LPARAM>(h))
                       : -1;
    if (r == -2) return 0;  // the owner did all of it
    if (r >= 0) {
      Pick(h, k, d, static_cast<int>(r), true);
      return 0;
    }
  }
  int n = static_cast<int>(d.items.size());
  if (!n) return 0;
  int rows = Visible(h, d);
  int target = d.cur;
  switch (vk) {
    case VK_UP: case VK_LEFT: target = d.cur <= 0 ? 0 : d.cur - 1; break;
    case VK_DOWN: case VK_RIGHT: target = d.cur < 0 ? 0 : std::min(d.cur + 1, n - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR: target = std::max((d.cur < 0 ? 0 : d.cur) - rows + 1, 0); break;
    case VK_NEXT: target = std::min((d.cur < 0 ? 0 : d.cur) + rows - 1, n - 1); break;
    case VK_SPACE:
      if (k.multi && d.cur >= 0) Pick(h, k, d, d.cur, false);
      return 0;
    default: return 0;
  }
  if (target != d.cur) Pick(h, k, d, target, true);
  return 0;
}

void ShowDropDown(HWND h, ListData& d, bool show) {
  if (d.dropped == show) return;
  if (show) {
    NotifyParent(h, CBN_DROPDOWN);
    d.dropped = true;
  } else {
    d.dropped = false;
    NotifyParent(h, CBN_CLOSEUP);
  }
}

// Closing without a pick cancels the selection end first.
void CloseDropDown(HWND h, ListData& d) {
  if (!d.dropped) return;
  NotifyParent(h, CBN_SELENDCANCEL);
  ShowDropDown(h, d, false);
}

// Losing the focus ends the selection as cancelled, dropped or not.
void LoseFocus(HWND h, ListData& d) {
  NotifyParent(h, CBN_SELENDCANCEL);
  if (d.dropped) ShowDropDown(h, d, false);
  NotifyParent(h, CBN_KILLFOCUS);
}

// The messages both controls answer the same way (list box codes).
LRESULT Common(HWND h, const Kind& k, ListData& d, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT err = k.combo ? CB_ERR : LB_ERR;
  int n = static_cast<int>(d.items.size());
  int index = static_cast<int>(wp);
  bool valid = index >= 0 && index < n;
  switch (msg) {
    case LB_ADDSTRING: return Insert(h, k, d, -1, lp, true);
    case LB_INSERTSTRING: return Insert(h, k, d, index, lp, false);
    case LB_DELETESTRING:
      if (!valid) return err;
      DeleteNotify(h, k, d, index);
      d.items.erase(d.items.begin() + index);
      if (d.cur == index && !k.multi) d.cur = -1;
      else if (d.cur > index) --d.cur;
      if (d.top >= static_cast<int>(d.items.size())) d.top = std::max(0, static_cast<int>(d.items.size()) - 1);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(d.items.size());
    case LB_RESETCONTENT:
      DeleteAll(h, k, d);
      d.cur = -1;
      d.top = 0;
      InvalidateRect(h, nullptr, TRUE);
      return k.combo ? CB_OKAY : 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXTLEN:
      if (!valid) return err;
      return k.hasStrings ? static_cast<LRESULT>(d.items[static_cast<size_t>(index)].text.size())
                          : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETTEXT: {
      if (!valid || !lp) return err;
      const Item& it = d.items[static_cast<size_t>(index)];
      if (!k.hasStrings) {
        *reinterpret_cast<ULONG_PTR*>(lp) = it.data;
        return sizeof(ULONG_PTR);
      }
      auto* out = reinterpret_cast<LPWSTR>(lp);
      it.text.copy(out, it.text.size());
      out[it.text.size()] = 0;
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETITEMDATA:
      if (!valid) return err;
      return static_cast<LRESULT>(d.items[static_cast<size_t>(index)].data);
    case LB_SETITEMDATA:
      if (!valid) return err;
      d.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lp);
      return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      if (!k.hasStrings) return FindData(d, index, static_cast<ULONG_PTR>(lp));
      auto* text = reinterpret_cast<LPCWSTR>(lp);
      int found = text ? FindItem(d, index, text, msg == LB_FINDSTRINGEXACT, true) : -1;
      return found < 0 ? err : found;
    }
    case LB_SELECTSTRING: {
      int found = k.hasStrings ? (lp ? FindItem(d, index, reinterpret_cast<LPCWSTR>(lp), false, true) : -1)
                               : FindData(d, index, static_cast<ULONG_PTR>(lp));
      if (found < 0) return err;
      SetCur(h, k, d, found);
      if (k.combo) UpdateComboEdit(h, d);
      return found;
    }
    case LB_GETCURSEL:
      return d.cur < 0 ? err : d.cur;
    case LB_SETCURSEL:
      if (k.multi) return err;
      if (!valid) {
        SetCur(h, k, d, -1);
        if (k.combo) UpdateComboEdit(h, d);
        return err;
      }
      SetCur(h, k, d, index);
      if (k.combo) UpdateComboEdit(h, d);
      return index;
    case LB_GETTOPINDEX: return d.top;
    case LB_SETTOPINDEX:
      if (index < 0) return err;
      d.top = std::min(index, std::max(n - 1, 0));  // past the end: the last item
      InvalidateRect(h, nullptr, TRUE);
      return k.combo ? CB_OKAY : 0;
    case LB_GETITEMHEIGHT: {
      if (k.ownerVariable && valid) return d.items[static_cast<size_t>(index)].height;
      return d.itemHeight;
    }
    case LB_SETITEMHEIGHT: {
      UINT height = LOWORD(lp);
      if (height == 0 || height > 255) return err;
      if (k.ownerVariable) {
        if (!valid) return err;
        d.items[static_cast<size_t>(index)].height = height;
      } else {
        d.itemHeight = height;
      }
      InvalidateRect(h, nullptr, TRUE);
      return k.combo ? CB_OKAY : 0;
    }
    case LB_INITSTORAGE:
      d.items.reserve(d.items.size() + wp);
      return static_cast<LRESULT>(d.items.capacity());
    case LB_SETHORIZONTALEXTENT:
      d.horizontalExtent = index;
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return d.horizontalExtent;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Combo box messages in list box terms.
UINT ToListMessage(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETTOPINDEX: return LB_GETTOPINDEX;
    case CB_SETTOPINDEX: return LB_SETTOPINDEX;
    case CB_INITSTORAGE: return LB_INITSTORAGE;
    case CB_GETHORIZONTALEXTENT: return LB_GETHORIZONTALEXTENT;
    case CB_SETHORIZONTALEXTENT: return LB_SETHORIZONTALEXTENT;
  }
  return 0;
}

void Create(HWND h, const Kind& k, ListData& d) {
  int bx, by;
  BaseUnits(bx, by);
  d.itemHeight = d.fieldHeight = static_cast<UINT>(by);
  d.combo = k.combo;
  if (k.ownerFixed) {
    // Owner-drawn controls ask their parent for the heights while they are
    // created, so a dialog hears WM_MEASUREITEM before WM_INITDIALOG.
    if (k.combo) d.fieldHeight = Measure(h, k, d, static_cast<UINT>(-1), 0);
    d.itemHeight = Measure(h, k, d, 0, 0);
  } else if (k.ownerVariable && k.combo) {
    d.fieldHeight = Measure(h, k, d, static_cast<UINT>(-1), 0);
  }
  if (k.combo) d.fieldHeight += kFieldAboveItem;
  if (k.combo && k.type != CBS_DROPDOWNLIST) {
    RECT r;
    GetClientRect(h, &r);
    d.edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, r.right,
                             static_cast<int>(d.fieldHeight), h, reinterpret_cast<HMENU>(1001),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(h, GWLP_HINSTANCE)), nullptr);
  }
}

}  // namespace

namespace {
LRESULT ListBoxMessage(HWND h, const std::shared_ptr<ListData>& d, UINT msg, WPARAM wp, LPARAM lp);
}  // namespace

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = Data(h);
  if (!d) return 0;
  const LRESULT result = ListBoxMessage(h, d, msg, wp, lp);
  if (msg != WM_NCDESTROY && IsWindow(h)) SyncBar(h, *d);
  return result;
}

namespace {
LRESULT ListBoxMessage(HWND h, const std::shared_ptr<ListData>& d, UINT msg, WPARAM wp, LPARAM lp) {
  Kind k = KindOf(h, false);
  switch (msg) {
    case WM_VSCROLL:
      Scroll(h, *d, wp);
      return 0;
    case WM_CREATE:
      Create(h, k, *d);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_GETSEL:
      if (static_cast<int>(wp) < 0 || static_cast<size_t>(wp) >= d->items.size()) return LB_ERR;
      return k.multi ? (d->items[wp].selected ? 1 : 0) : (static_cast<int>(wp) == d->cur ? 1 : 0);
    case LB_SETSEL: {
      if (!k.multi) return LB_ERR;
      int index = static_cast<int>(lp);
      if (index == -1) {
        for (auto& it : d->items) it.selected = wp != 0;
        return 0;
      }
      if (index < 0 || static_cast<size_t>(index) >= d->items.size()) return LB_ERR;
      d->items[static_cast<size_t>(index)].selected = wp != 0;
      d->cur = index;
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!k.multi) return LB_ERR;
      return std::count_if(d->items.begin(), d->items.end(), [](const Item& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!k.multi) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lp);
      int n = 0;
      for (size_t i = 0; i < d->items.size() && n < static_cast<int>(wp); ++i)
        if (d->items[i].selected) out[n++] = static_cast<int>(i);
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!k.multi) return LB_ERR;
      int a = msg == LB_SELITEMRANGE ? LOWORD(lp) : static_cast<int>(wp);
      int b = msg == LB_SELITEMRANGE ? HIWORD(lp) : static_cast<int>(lp);
      bool on = msg == LB_SELITEMRANGE ? wp != 0 : a <= b;
      for (int i = std::min(a, b); i <= std::max(a, b) && i < static_cast<int>(d->items.size()); ++i)
        if (i >= 0) d->items[static_cast<size_t>(i)].selected = on;
      return 0;
    }
    case LB_SETCARETINDEX:
      if (static_cast<int>(wp) < 0 || static_cast<size_t>(wp) >= d->items.size()) return LB_ERR;
      if (k.multi) d->cur = static_cast<int>(wp);
      return 0;
    case LB_GETCARETINDEX: return FocusRow(*d);
    case LB_SETANCHORINDEX: d->anchor = static_cast<int>(wp); return 0;
    case LB_GETANCHORINDEX: return d->anchor;
    case LB_SETTABSTOPS: {
      d->tabStops.clear();
      auto* stops = reinterpret_cast<const int*>(lp);
      for (WPARAM i = 0; stops && i < wp; ++i) d->tabStops.push_back(stops[i]);
      return (StyleOf(h) & LBS_USETABSTOPS) ? TRUE : FALSE;
    }
    case LB_SETCOLUMNWIDTH: return 0;
    case LB_GETITEMRECT: {
      int index = static_cast<int>(wp);
      if (index < 0 || (index >= static_cast<int>(d->items.size()) && index != 0) || !lp) return LB_ERR;
      const RECT area = RowsArea(h, *d);
      auto* r = reinterpret_cast<RECT*>(lp);
      *r = RECT{area.left, area.top + (index - d->top) * static_cast<int>(d->itemHeight), area.right,
                area.top + (index - d->top + 1) * static_cast<int>(d->itemHeight)};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lp) - RowsArea(h, *d).top;
      int n = static_cast<int>(d->items.size());
      int index = d->top + (d->itemHeight ? y / static_cast<int>(d->itemHeight) : 0);
      bool outside = index >= n || y < 0;
      index = std::clamp(index, 0, std::max(n - 1, 0));
      return MAKELONG(index, outside ? 1 : 0);
    }
    case kUiPickItem:
      Pick(h, k, *d, static_cast<int>(wp), false);
      return 0;
    case WM_LBUTTONDOWN: {
      FocusFromClick(h);
      int n = static_cast<int>(d->items.size());
      const int y = GET_Y_LPARAM(lp) - RowsArea(h, *d).top;
      int index = d->top + (d->itemHeight && y >= 0 ? y / static_cast<int>(d->itemHeight) : 0);
      if (index < n) Pick(h, k, *d, index, false);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      Notify(h, k, LBN_DBLCLK, 0);
      return 0;
    case WM_KEYDOWN:
      return KeyDown(h, k, *d, wp);
    case WM_CHAR: {
      if (k.wantKeys && !k.hasStrings) {
        HWND parent = GetParent(h);
        LRESULT r = parent ? SendMessageW(parent, WM_CHARTOITEM, MAKEWPARAM(wp, std::max(d->cur, 0)),
                                          reinterpret_cast<LPARAM>(h))
                           : -1;
        if (r >= 0) Pick(h, k, *d, static_cast<int>(r), true);
        return 0;
      }
      if (!k.hasStrings) return 0;
      std::u16string prefix(1, static_cast<char16_t>(wp));
      int found = FindItem(*d, d->cur, prefix, false, true);
      if (found >= 0 && found != d->cur) Pick(h, k, *d, found, true);
      return 0;
    }
    case WM_SETFOCUS:
      DrawItem(h, k, *d, FocusRow(*d), ODA_FOCUS);
      Notify(h, k, LBN_SETFOCUS, 0);
      return 0;
    case WM_KILLFOCUS:
      DrawItem(h, k, *d, FocusRow(*d), ODA_FOCUS);
      Notify(h, k, LBN_KILLFOCUS, 0);
      return 0;
    case WM_DESTROY:
      DeleteAll(h, k, *d);  // the owner hears of every item that goes with the list
      return 0;
    case WM_PAINT: {
      PaintAskingColor(h, WM_CTLCOLORLISTBOX);
      if (OwnerDraw(k)) {
        int rows = Visible(h, *d);
        for (int i = d->top; i < static_cast<int>(d->items.size()) && i < d->top + rows; ++i)
          DrawItem(h, k, *d, i, ODA_DRAWENTIRE);
      }
      return 0;
    }
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return DefWindowProcW(h, msg, wp, lp);
  }
  if (msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT) return Common(h, k, *d, msg, wp, lp);
  return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = Data(h);
  if (!d) return 0;
  Kind k = KindOf(h, true);
  switch (msg) {
    case WM_CREATE:
      Create(h, k, *d);
      if (k.type != CBS_SIMPLE) {
        // A closed drop-down combo box is its selection field: the height it
        // was created with is its list's.
        RECT r;
        GetWindowRect(h, &r);
        d->droppedHeight = r.bottom - r.top;
        SetWindowPos(h, nullptr, 0, 0, r.right - r.left, ClosedHeight(*d),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // A height given later is the list's too; the field keeps its own.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (k.type != CBS_SIMPLE && pos && !(pos->flags & SWP_NOSIZE) && pos->cy != ClosedHeight(*d)) {
        d->droppedHeight = pos->cy;
        pos->cy = ClosedHeight(*d);
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_GETDLGCODE: {
      // A dropped list keeps Enter and Escape from the dialog manager: they
      // close the list, not the dialog.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const auto* m = reinterpret_cast<const MSG*>(lp);
      if (d->dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT:
      if (d->edit) return SendMessageW(d->edit, WM_SETTEXT, wp, lp);
      {
        // A drop-down list shows an item: the text selects the item that has it.
        auto* text = reinterpret_cast<LPCWSTR>(lp);
        int found = text ? FindItem(*d, -1, text, true, k.hasStrings) : -1;
        if (found < 0) return CB_ERR;
        SetCur(h, k, *d, found);
        return TRUE;
      }
    case WM_GETTEXT:
      if (d->edit) return SendMessageW(d->edit, WM_GETTEXT, wp, lp);
      {
        auto* buffer = reinterpret_cast<LPWSTR>(lp);
        if (!buffer || !wp) return 0;
        std::u16string text = d->cur >= 0 ? d->items[static_cast<size_t>(d->cur)].text : u"";
        size_t n = std::min(text.size(), static_cast<size_t>(wp) - 1);
        text.copy(buffer, n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
      }
    case WM_GETTEXTLENGTH:
      if (d->edit) return SendMessageW(d->edit, WM_GETTEXTLENGTH, 0, 0);
      return d->cur >= 0 ? static_cast<LRESULT>(d->items[static_cast<size_t>(d->cur)].text.size()) : 0;
    case CB_SHOWDROPDOWN:
      if (k.type == CBS_SIMPLE) return TRUE;
      if (wp) ShowDropDown(h, *d, true);
      else CloseDropDown(h, *d);
      return TRUE;
    case CB_GETDROPPEDSTATE: return d->dropped ? TRUE : FALSE;
    case CB_GETEDITSEL:
      return d->edit ? SendMessageW(d->edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL:
      if (!d->edit) return CB_ERR;
      SendMessageW(d->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lp))),
                   static_cast<LPARAM>(static_cast<short>(HIWORD(lp))));
      return TRUE;
    case CB_LIMITTEXT:
      if (!d->edit) return TRUE;  // accepted and without effect on a drop-down list
      SendMessageW(d->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_SETEXTENDEDUI: d->extendedUi = wp != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return d->extendedUi ? TRUE : FALSE;
    case CB_SETMINVISIBLE:
      if (static_cast<int>(wp) <= 0) return FALSE;
      d->minVisible = static_cast<int>(wp);
      return TRUE;
    case CB_GETMINVISIBLE: return d->minVisible;
    case CB_SETDROPPEDWIDTH: d->droppedWidth = static_cast<int>(wp); return d->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetClientRect(h, &r);
      return std::max<LRESULT>(d->droppedWidth, r.right);
    }
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lp) return CB_ERR;
      auto* r = reinterpret_cast<RECT*>(lp);
      GetWindowRect(h, r);
      if (k.type != CBS_SIMPLE) r->bottom = r->top + std::max(d->droppedHeight, static_cast<int>(r->bottom - r->top));
      return TRUE;
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<int>(wp) == -1) return d->fieldHeight;
      return Common(h, k, *d, LB_GETITEMHEIGHT, wp, lp);
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wp) == -1) {
        if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return CB_ERR;
        d->fieldHeight = LOWORD(lp) + kFieldAboveSetHeight;
        if (k.type != CBS_SIMPLE) {
          RECT r;
          GetWindowRect(h, &r);
          SetWindowPos(h, nullptr, 0, 0, r.right - r.left, ClosedHeight(*d), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return LOWORD(lp);
      }
      return Common(h, k, *d, LB_SETITEMHEIGHT, wp, lp);
    case kUiPickItem:
      // A user picks an item from the dropped list: it drops, the selection
      // moves, the pick is confirmed and the list closes.
      if (k.type != CBS_SIMPLE) ShowDropDown(h, *d, true);
      Pick(h, k, *d, static_cast<int>(wp), false);
      NotifyParent(h, CBN_SELENDOK);
      if (k.type != CBS_SIMPLE) ShowDropDown(h, *d, false);
      return 0;
    case WM_LBUTTONDOWN:
      FocusFromClick(d->edit ? d->edit : h);
      if (k.type != CBS_SIMPLE) ShowDropDown(h, *d, !d->dropped);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+Up or Alt+Down drops or closes the list, as F4 does.
      if ((wp == VK_DOWN || wp == VK_UP) && (HIWORD(lp) & KF_ALTDOWN)) return SendMessageW(h, WM_KEYDOWN, VK_F4, 1);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_KEYDOWN:
      if (wp == VK_F4 || ((wp == VK_DOWN || wp == VK_UP) && GetKeyState(VK_MENU) < 0)) {
        if (k.type != CBS_SIMPLE) {
          // Closed again the same way, the list is cancelled as by Escape:
          // the entry its arrows reached stays shown, not chosen.
          bool show = !d->dropped;
          if (!show) NotifyParent(h, CBN_SELENDCANCEL);
          ShowDropDown(h, *d, show);
        }
        return 0;
      }
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        if (d->dropped) {
          // Escape only closes the list: the entry its arrows reached stays
          // shown, and CBN_SELENDCANCEL tells the owner it was not chosen.
          NotifyParent(h, wp == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
          ShowDropDown(h, *d, false);
        }
        return 0;
      }
      if (!d->dropped) {
        // On a closed list an arrow picks and confirms at once: CBN_SELENDOK, then CBN_SELCHANGE.
        int n = static_cast<int>(d->items.size());
        int target = d->cur;
        switch (wp) {
          case VK_UP: case VK_LEFT: target = d->cur <= 0 ? 0 : d->cur - 1; break;
          case VK_DOWN: case VK_RIGHT: target = d->cur < 0 ? 0 : std::min(d->cur + 1, n - 1); break;
          case VK_HOME: target = 0; break;
          case VK_END: target = n - 1; break;
          default: return 0;
        }
        if (n == 0 || target == d->cur) return 0;
        SetCur(h, k, *d, target);
        UpdateComboEdit(h, *d);
        NotifyParent(h, CBN_SELENDOK);
        NotifyParent(h, CBN_SELCHANGE);
        return 0;
      }
      KeyDown(h, k, *d, wp);
      return 0;
    case WM_CHAR: {
      if (d->edit) return SendMessageW(d->edit, WM_CHAR, wp, lp);
      std::u16string prefix(1, static_cast<char16_t>(wp));
      int found = FindItem(*d, d->cur, prefix, false, k.hasStrings);
      if (found < 0 || found == d->cur) return 0;
      if (d->dropped) {
        Pick(h, k, *d, found, true);
        return 0;
      }
      // On a closed list a letter picks and confirms at once, as an arrow does.
      SetCur(h, k, *d, found);
      UpdateComboEdit(h, *d);
      NotifyParent(h, CBN_SELENDOK);
      NotifyParent(h, CBN_SELCHANGE);
      return 0;
    }
    case WM_COMMAND:
      // The edit of a drop-down combo box reports through its combo box.
      if (reinterpret_cast<HWND>(lp) == d->edit && d->edit) {
        switch (HIWORD(wp)) {
          case EN_UPDATE: NotifyParent(h, CBN_EDITUPDATE); break;
          case EN_CHANGE:
            // Text typed into the field of a closed list is no longer the
            // entry chosen: the list chooses none.
            NotifyParent(h, CBN_EDITCHANGE);
            if (IsWindow(h) && !d->dropped) SetCur(h, k, *d, -1);
            break;
          case EN_SETFOCUS: NotifyParent(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            LoseFocus(h, *d);
            break;
        }
      }
      return 0;
    case WM_SETFOCUS:
      if (d->edit) {
        SetFocus(d->edit);
        return 0;
      }
      DrawItem(h, k, *d, d->cur, ODA_FOCUS);
      NotifyParent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (d->edit) return 0;
      LoseFocus(h, *d);
      return 0;
    case WM_DESTROY:
      DeleteAll(h, k, *d);
      return 0;
    case WM_PAINT: {
      PaintAskingColor(h, WM_CTLCOLOREDIT);
      if (OwnerDraw(k) && d->cur >= 0) DrawItem(h, k, *d, d->cur, ODA_DRAWENTIRE);
      return 0;
    }
  }
  if (UINT lbMsg = ToListMessage(msg)) return Common(h, k, *d, lbMsg, wp, lp);
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::user
