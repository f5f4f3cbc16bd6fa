// The tree view (SysTreeView32): items with text (or a callback text), images,
// state and data under a hidden root; selection with TVN_SELCHANGINGW (which
// the parent may refuse) and TVN_SELCHANGEDW; expanding with
// TVN_ITEMEXPANDINGW / TVN_ITEMEXPANDEDW (not sent by TVM_EXPAND once an item
// has been expanded, as documented); TVN_DELETEITEMW for each item deleted.
// Headless layout: every visible item is one row of 16 pixels, indented by
// its level; the rows scroll: the first visible item moves with the scroll
// bars (WM_VSCROLL, WM_HSCROLL, the wheel), with TVM_SELECTITEM
// TVGN_FIRSTVISIBLE and TVM_ENSUREVISIBLE, and so that a newly selected item
// can be seen. The bars (WS_VSCROLL, WS_HSCROLL and their scroll
// information) show while the rows are more than fit, or wider (each row's
// text measured in the control's font), unless TVS_NOSCROLL or
// TVS_NOHSCROLL. A tree that gets the focus without a selection selects its
// first visible item. Windows here have no non-client area: the tree keeps
// its frame (WS_BORDER, WS_EX_CLIENTEDGE) and its bars inside its client
// rectangle, and its rows between them.
#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

constexpr int kRowHeight = 16;
constexpr int kTextMargin = 2;  // between a row's text and its rectangle, each side
constexpr int kHorizontalLine = 8;  // pixels of one horizontal line step
constexpr int kWheelRows = 3;  // rows one notch of the wheel scrolls
constexpr int kWheelDelta = 120;  // one notch

struct Item {
  Item* parent = nullptr;
  std::vector<Item*> children;
  std::u16string text;
  bool textCallback = false;
  int image = 0, selectedImage = 0;
  int cChildren = 0;
  bool childrenGiven = false;
  UINT state = 0;
  LPARAM param = 0;
  int textWidth = -1;  // in the control's font; -1 not measured yet
};

struct TreeData : user::ControlData {
  Item root;
  std::set<Item*> items;
  Item* selected = nullptr;
  Item* drop = nullptr;
  HIMAGELIST normal = nullptr, stateImages = nullptr;
  int indent = 19;
  Item* top = nullptr;  // the first visible row; null: the first item
  int left = 0;         // pixels scrolled to the right
  // What the visible rows come to, counted again after any change but an
  // insert, which adds its own row: their number, the widest (from the text's
  // left edge at level 0, margins included), the first shown row's index.
  struct Rows {
    bool known = false;
    int count = 0, widest = 0, first = 0;
  } rows;
  ~TreeData() override {
    for (Item* i : items) delete i;
  }
};

Item* Valid(TreeData& d, HTREEITEM h) {
  auto* i = reinterpret_cast<Item*>(h);
  return d.items.count(i) ? i : nullptr;
}

HTREEITEM Handle(Item* i) { return reinterpret_cast<HTREEITEM>(i); }

bool Expanded(const Item* i) { return (i->state & TVIS_EXPANDED) != 0; }

// Items in display order among those whose ancestors are all expanded.
void Visible(Item* under, std::vector<Item*>* out) {
  for (Item* c : under->children) {
    out->push_back(c);
    if (Expanded(c)) Visible(c, out);
  }
}

std::atomic<size_t> g_rowsListed{0};

std::vector<Item*> VisibleItems(TreeData& d) {
  std::vector<Item*> visible;
  Visible(&d.root, &visible);
  g_rowsListed += visible.size();
  return visible;
}

// Whether an item has a row: its ancestors are all expanded.
bool HasRow(const TreeData& d, const Item* i) {
  for (const Item* p = i->parent; p && p != &d.root; p = p->parent)
    if (!Expanded(p)) return false;
  return true;
}

// Whether row `a` comes before row `b` (both rows, not the same).
bool Before(const TreeData& d, const Item* a, const Item* b) {
  std::vector<const Item*> up, down;  // each from the root's child down to the item
  for (const Item* p = a; p && p != &d.root; p = p->parent) up.insert(up.begin(), p);
  for (const Item* p = b; p && p != &d.root; p = p->parent) down.insert(down.begin(), p);
  size_t k = 0;
  while (k < up.size() && k < down.size() && up[k] == down[k]) ++k;
  if (k == up.size()) return true;     // a holds b
  if (k == down.size()) return false;  // b holds a
  // Children of one item: the first and the last are known without a search.
  const auto& siblings = up[k]->parent->children;
  if (up[k] == siblings.front() || down[k] == siblings.back()) return true;
  if (up[k] == siblings.back() || down[k] == siblings.front()) return false;
  for (const Item* s : siblings) {
    if (s == up[k]) return true;
    if (s == down[k]) return false;
  }
  return false;
}

int Depth(const Item* i) {
  int depth = 0;
  for (const Item* p = i->parent; p && p->parent; p = p->parent) ++depth;
  return depth;
}

int IndexOf(const std::vector<Item*>& visible, const Item* i) {
  auto it = std::find(visible.begin(), visible.end(), i);
  return it == visible.end() ? -1 : static_cast<int>(it - visible.begin());
}

// ---- layout: where the rows stand, what fits, and the bars ----

struct Layout {
  RECT area{};          // where the rows are drawn: inside the frame and the bars
  int rows = 0;         // rows that fit wholly
  int textLeft0 = 0;    // the text's left edge at level 0, before scrolling
  int widest = 0;       // the widest row, from the text's left edge at level 0
  bool vertical = false, horizontal = false;
};

int Frame(HWND h) {
  if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
  return (GetWindowLongW(h, GWL_STYLE) & WS_BORDER) ? 1 : 0;
}

// The left edge of an item's text, scrolled.
int TextLeft(const TreeData& d, const Layout& l, const Item* i) {
  return l.area.left + l.textLeft0 + d.indent * Depth(i) - d.left;
}

// Each row's text measured once in the control's font (a callback text,
// asked for when drawn, is not measured).
void Measure(HWND h, TreeData& d, const std::vector<Item*>& visible) {
  bool any = false;
  for (Item* i : visible) any = any || i->textWidth < 0;
  if (!any) return;
  HDC dc = GetDC(h);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  HGDIOBJ old = dc && font ? SelectObject(dc, font) : nullptr;
  for (Item* i : visible) {
    if (i->textWidth >= 0) continue;
    SIZE size{};
    i->textWidth = !i->textCallback && dc && !i->text.empty() &&
                           GetTextExtentPoint32W(dc, i->text.c_str(), static_cast<int>(i->text.size()), &size)
                       ? size.cx
                       : 0;
  }
  if (old) SelectObject(dc, old);
  if (dc) ReleaseDC(h, dc);
}

void ForgetWidths(TreeData& d) {
  for (Item* i : d.items) i->textWidth = -1;
}

// A row's width from the text's left edge at level 0, margins included.
int RowWidth(const TreeData& d, const Item* i) { return d.indent * Depth(i) + i->textWidth + 2 * kTextMargin; }

// The rows counted again: their number, the widest (each measured once), and
// the index of the first shown row (the first row when it has none).
void Recount(HWND h, TreeData& d, const std::vector<Item*>& visible) {
  Measure(h, d, visible);
  d.rows.count = static_cast<int>(visible.size());
  d.rows.widest = 0;
  for (const Item* i : visible) d.rows.widest = std::max(d.rows.widest, RowWidth(d, i));
  d.rows.first = d.top ? IndexOf(visible, d.top) : 0;
  if (d.rows.first < 0) d.rows.first = 0;  // the first row was collapsed away or deleted
  d.top = visible.empty() ? nullptr : visible[static_cast<size_t>(d.rows.first)];
  d.rows.known = true;
}

// A row inserted into counted rows: it alone is measured.
void CountInserted(HWND h, TreeData& d, Item* item) {
  if (!d.rows.known || !HasRow(d, item)) return;
  Measure(h, d, {item});
  ++d.rows.count;
  d.rows.widest = std::max(d.rows.widest, RowWidth(d, item));
  if (d.top && Before(d, item, d.top)) ++d.rows.first;
}

Layout Place(HWND h, const TreeData& d) {
  Layout l;
  RECT client{};
  GetClientRect(h, &client);
  const int frame = Frame(h);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
  l.textLeft0 = ((style & TVS_LINESATROOT) ? d.indent : 0) + kTextMargin;
  l.widest = d.rows.widest + l.textLeft0 - kTextMargin;
  const int width = client.right - 2 * frame, height = client.bottom - 2 * frame;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const int count = d.rows.count;
  // A bar takes room from the other direction, which may then need its own.
  for (int pass = 0; pass < 2; ++pass) {
    const int across = width - (l.vertical ? bar : 0), down = height - (l.horizontal ? bar : 0);
    l.vertical = !(style & TVS_NOSCROLL) && count > std::max(0, down) / kRowHeight;
    l.horizontal = !(style & (TVS_NOSCROLL | TVS_NOHSCROLL)) && l.widest > across;
  }
  l.area = RECT{frame, frame, frame + width - (l.vertical ? bar : 0), frame + height - (l.horizontal ? bar : 0)};
  l.rows = std::max(0, static_cast<int>(l.area.bottom - l.area.top)) / kRowHeight;
  return l;
}

// The first visible row and the horizontal offset kept within what can be
// scrolled; the bars shown or hidden and their scroll information set.
Layout Update(HWND h, TreeData& d) {
  std::vector<Item*> visible;
  if (!d.rows.known) Recount(h, d, visible = VisibleItems(d));
  Layout l = Place(h, d);
  const int count = d.rows.count;
  const int first = std::clamp(d.rows.first, 0, std::max(0, count - std::max(1, l.rows)));
  if (first == 0) {
    d.top = d.root.children.empty() ? nullptr : d.root.children.front();
  } else if (first != d.rows.first) {
    if (visible.empty()) visible = VisibleItems(d);
    d.top = visible[static_cast<size_t>(first)];
  }
  d.rows.first = first;
  const int across = static_cast<int>(l.area.right - l.area.left);
  d.left = l.horizontal ? std::clamp(d.left, 0, std::max(0, l.widest - across)) : 0;
  const LONG style = GetWindowLongW(h, GWL_STYLE);
  const LONG wanted = (style & ~(WS_VSCROLL | WS_HSCROLL)) | (l.vertical ? WS_VSCROLL : 0) | (l.horizontal ? WS_HSCROLL : 0);
  if (wanted != style) SetWindowLongW(h, GWL_STYLE, wanted);
  SCROLLINFO v{sizeof v, SIF_ALL, 0, l.vertical ? count - 1 : 0, static_cast<UINT>(l.vertical ? l.rows : 0),
               l.vertical ? first : 0, 0};
  SetScrollInfo(h, SB_VERT, &v, FALSE);
  SCROLLINFO x{sizeof x, SIF_ALL, 0, l.horizontal ? l.widest - 1 : 0, static_cast<UINT>(l.horizontal ? across : 0),
               d.left, 0};
  SetScrollInfo(h, SB_HORZ, &x, FALSE);
  return l;
}

// After a change of the rows (all but an insert): counted again.
void Refresh(HWND h, TreeData& d) {
  d.rows.known = false;
  Update(h, d);
  InvalidateRect(h, nullptr, TRUE);
}

// Scrolls the rows so that row `first` of the visible items is the top one
// (as far as the rows allow).
void ScrollTo(HWND h, TreeData& d, int first) {
  const std::vector<Item*> visible = VisibleItems(d);
  if (visible.empty()) return;
  d.top = visible[static_cast<size_t>(std::clamp(first, 0, static_cast<int>(visible.size()) - 1))];
  Refresh(h, d);
}

// Scrolls as little as needed for the item's row to stand wholly in view.
void EnsureShown(HWND h, TreeData& d, Item* item) {
  if (!item) return;
  for (Item* p = item->parent; p && p != &d.root; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  d.rows.known = false;
  const Layout l = Update(h, d);
  const std::vector<Item*> visible = VisibleItems(d);
  const int row = IndexOf(visible, item), first = d.top ? IndexOf(visible, d.top) : 0;
  if (row < 0) return;
  if (row < first) ScrollTo(h, d, row);
  else if (l.rows > 0 && row >= first + l.rows) ScrollTo(h, d, row - l.rows + 1);
  else InvalidateRect(h, nullptr, TRUE);
}

void Describe(const TreeData& d, Item* i, UINT mask, TVITEMW* out) {
  *out = TVITEMW{};
  if (!i) return;
  out->mask = mask;
  out->hItem = Handle(i);
  out->state = i->state | (i == d.selected ? TVIS_SELECTED : 0);
  out->stateMask = 0xFFFF;
  out->lParam = i->param;
}

LRESULT SendTree(HWND h, UINT code, UINT action, const TreeData& d, Item* oldItem, Item* newItem) {
  NMTREEVIEWW n{};
  n.action = action;
  Describe(d, oldItem, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &n.itemOld);
  Describe(d, newItem, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &n.itemNew);
  return Notify(h, code, &n.hdr);
}

bool Select(HWND h, TreeData& d, Item* item, UINT action) {
  if (item == d.selected) return true;
  if (SendTree(h, TVN_SELCHANGINGW, action, d, d.selected, item)) return false;
  Item* old = d.selected;
  if (old) old->state &= ~TVIS_SELECTED;
  d.selected = item;
  if (item) item->state |= TVIS_SELECTED;
  // The new selection's ancestors open and the rows scroll so that it can be seen.
  EnsureShown(h, d, item);
  InvalidateRect(h, nullptr, TRUE);
  SendTree(h, TVN_SELCHANGEDW, action, d, old, item);
  return true;
}

bool HasChildren(const Item* i) { return i->childrenGiven ? i->cChildren != 0 : !i->children.empty(); }

BOOL Expand(HWND h, TreeData& d, Item* item, UINT how, bool byUser) {
  if (!item) return FALSE;
  UINT code = how & 3;
  bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !Expanded(item));
  if (code == 0) return FALSE;
  if (expand == Expanded(item) && !(how & TVE_COLLAPSERESET)) return FALSE;
  if (!HasChildren(item)) return FALSE;
  const bool notify = byUser || !(item->state & TVIS_EXPANDEDONCE);
  const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  if (notify && SendTree(h, TVN_ITEMEXPANDINGW, action, d, nullptr, item)) return FALSE;
  if (!Valid(d, Handle(item))) return FALSE;
  if (expand) item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else item->state &= ~TVIS_EXPANDED;
  if (!expand && (how & TVE_COLLAPSERESET)) item->state &= ~TVIS_EXPANDEDONCE;
  // A first row inside a collapsed item gives way to the item.
  if (!expand)
    for (Item* p = d.top; p; p = p->parent)
      if (p->parent == item) {
        d.top = item;
        break;
      }
  // A selection inside a collapsed item moves to the item.
  if (!expand)
    for (Item* p = d.selected; p; p = p->parent)
      if (p->parent == item) {
        Select(h, d, item, TVC_UNKNOWN);
        break;
      }
  Refresh(h, d);
  if (notify) SendTree(h, TVN_ITEMEXPANDEDW, action, d, nullptr, item);
  return TRUE;
}

// The row that takes the place of a deleted first row: the one after it
// (outside it), else the one before.
Item* Successor(TreeData& d, Item* gone) {
  const std::vector<Item*> visible = VisibleItems(d);
  const int at = IndexOf(visible, gone);
  if (at < 0) return nullptr;
  for (size_t k = static_cast<size_t>(at) + 1; k < visible.size(); ++k) {
    bool inside = false;
    for (Item* p = visible[k]->parent; p && !inside; p = p->parent) inside = p == gone;
    if (!inside) return visible[k];
  }
  return at > 0 ? visible[static_cast<size_t>(at) - 1] : nullptr;
}

void Delete(HWND h, TreeData& d, Item* item) {
  SendTree(h, TVN_DELETEITEMW, 0, d, item, nullptr);
  while (!item->children.empty()) Delete(h, d, item->children.back());
  if (d.selected == item) d.selected = nullptr;
  if (d.drop == item) d.drop = nullptr;
  if (d.top == item) d.top = Successor(d, item);
  auto& siblings = item->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  d.items.erase(item);
  delete item;
}

void SetFields(Item* i, const TVITEMW& in) {
  if (in.mask & TVIF_TEXT) {
    i->textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
    i->text = !i->textCallback && in.pszText ? in.pszText : u"";
    i->textWidth = -1;
  }
  if (in.mask & TVIF_IMAGE) i->image = in.iImage;
  if (in.mask & TVIF_SELECTEDIMAGE) i->selectedImage = in.iSelectedImage;
  if (in.mask & TVIF_PARAM) i->param = in.lParam;
  if (in.mask & TVIF_CHILDREN) {
    i->childrenGiven = true;
    i->cChildren = in.cChildren;
  }
  if (in.mask & TVIF_STATE) i->state = (i->state & ~in.stateMask) | (in.state & in.stateMask & ~TVIS_SELECTED);
}

HTREEITEM Insert(HWND h, TreeData& d, const TVINSERTSTRUCTW* ins) {
  if (!ins) return nullptr;
  Item* parent = (!ins->hParent || ins->hParent == TVI_ROOT) ? &d.root : Valid(d, ins->hParent);
  if (!parent) return nullptr;
  auto* item = new Item;
  item->parent = parent;
  SetFields(item, ins->item);
  auto& siblings = parent->children;
  auto at = siblings.end();
  if (ins->hInsertAfter == TVI_FIRST) {
    at = siblings.begin();
  } else if (ins->hInsertAfter == TVI_SORT) {
    at = std::find_if(siblings.begin(), siblings.end(), [&](Item* s) {
      return lstrcmpiW(s->text.c_str(), item->text.c_str()) > 0;
    });
  } else if (ins->hInsertAfter && ins->hInsertAfter != TVI_LAST) {
    auto after = std::find(siblings.begin(), siblings.end(), reinterpret_cast<Item*>(ins->hInsertAfter));
    if (after != siblings.end()) at = after + 1;
  }
  siblings.insert(at, item);
  d.items.insert(item);
  CountInserted(h, d, item);
  Update(h, d);
  InvalidateRect(h, nullptr, TRUE);
  return Handle(item);
}

std::u16string TextOf(HWND h, TreeData& d, Item* i) {
  if (!i->textCallback) return i->text;
  struct {
    NMHDR hdr;
    TVITEMW item;
  } info{};
  WCHAR buf[260] = {};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = Handle(i);
  info.item.lParam = i->param;
  info.item.pszText = buf;
  info.item.cchTextMax = 260;
  Notify(h, TVN_GETDISPINFOW, &info.hdr);
  (void)d;
  return info.item.pszText ? std::u16string(info.item.pszText) : std::u16string();
}

BOOL GetItem(HWND h, TreeData& d, TVITEMW* out) {
  Item* i = out ? Valid(d, out->hItem) : nullptr;
  if (!i) return FALSE;
  if (out->mask & TVIF_TEXT) {
    std::u16string text = TextOf(h, d, i);
    if (out->pszText && out->cchTextMax > 0) {
      const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(out->cchTextMax - 1));
      std::copy_n(text.begin(), n, out->pszText);
      out->pszText[n] = 0;
    }
  }
  if (out->mask & TVIF_IMAGE) out->iImage = i->image;
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = i->selectedImage;
  if (out->mask & TVIF_PARAM) out->lParam = i->param;
  if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(i) ? (i->childrenGiven ? i->cChildren : 1) : 0;
  if (out->mask & TVIF_STATE) out->state = (i->state | (i == d.selected ? TVIS_SELECTED : 0)) & out->stateMask;
  return TRUE;
}

HTREEITEM Next(TreeData& d, Item* i, UINT how) {
  auto sibling = [&](Item* x, int step) -> Item* {
    if (!x) return nullptr;
    auto& s = x->parent->children;
    auto it = std::find(s.begin(), s.end(), x);
    long at = (it - s.begin()) + step;
    return at >= 0 && at < static_cast<long>(s.size()) ? s[static_cast<size_t>(at)] : nullptr;
  };
  std::vector<Item*> visible;
  switch (how) {
    case TVGN_ROOT: return d.root.children.empty() ? nullptr : Handle(d.root.children.front());
    case TVGN_FIRSTVISIBLE:
      if (d.top) return Handle(d.top);
      return d.root.children.empty() ? nullptr : Handle(d.root.children.front());
    case TVGN_CARET: return Handle(d.selected);
    case TVGN_DROPHILITE: return Handle(d.drop);
    case TVGN_NEXT: return Handle(sibling(i, 1));
    case TVGN_PREVIOUS: return Handle(sibling(i, -1));
    case TVGN_PARENT: return i && i->parent != &d.root ? Handle(i->parent) : nullptr;
    case TVGN_CHILD: {
      Item* p = i ? i : &d.root;
      return p->children.empty() ? nullptr : Handle(p->children.front());
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE:
    case TVGN_LASTVISIBLE: {
      Visible(&d.root, &visible);
      if (how == TVGN_LASTVISIBLE) return visible.empty() ? nullptr : Handle(visible.back());
      auto it = std::find(visible.begin(), visible.end(), i);
      if (it == visible.end()) return nullptr;
      if (how == TVGN_NEXTVISIBLE) return it + 1 == visible.end() ? nullptr : Handle(*(it + 1));
      return it == visible.begin() ? nullptr : Handle(*(it - 1));
    }
  }
  return nullptr;
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = ControlOf<TreeData>(h);
  if (!d) return 0;
  switch (msg) {
    case TVM_INSERTITEMW: return reinterpret_cast<LRESULT>(Insert(h, *d, reinterpret_cast<const TVINSERTSTRUCTW*>(lp)));
    case TVM_DELETEITEM: {
      auto target = reinterpret_cast<HTREEITEM>(lp);
      if (!target || target == TVI_ROOT) {
        while (!d->root.children.empty()) Delete(h, *d, d->root.children.back());
        d->top = nullptr;
        d->left = 0;
        Refresh(h, *d);
        return TRUE;
      }
      Item* i = Valid(*d, target);
      if (!i) return FALSE;
      Delete(h, *d, i);
      Refresh(h, *d);
      return TRUE;
    }
    case TVM_EXPAND: return Expand(h, *d, Valid(*d, reinterpret_cast<HTREEITEM>(lp)), static_cast<UINT>(wp), false);
    case TVM_GETNEXTITEM: {
      Item* i = Valid(*d, reinterpret_cast<HTREEITEM>(lp));
      if (lp && !i && reinterpret_cast<HTREEITEM>(lp) != TVI_ROOT) return 0;
      return reinterpret_cast<LRESULT>(Next(*d, i, static_cast<UINT>(wp)));
    }
    case TVM_SELECTITEM: {
      Item* i = Valid(*d, reinterpret_cast<HTREEITEM>(lp));
      if (lp && !i) return FALSE;
      if (wp == TVGN_DROPHILITE) {
        d->drop = i;
        return TRUE;
      }
      if (wp == TVGN_FIRSTVISIBLE) {
        // The item at the top of the rows, as far as they scroll.
        if (!i) return FALSE;
        for (Item* p = i->parent; p && p != &d->root; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        ScrollTo(h, *d, IndexOf(VisibleItems(*d), i));
        return TRUE;
      }
      return Select(h, *d, i, TVC_UNKNOWN);
    }
    case TVM_GETITEMW: return GetItem(h, *d, reinterpret_cast<TVITEMW*>(lp));
    case TVM_SETITEMW: {
      auto* in = reinterpret_cast<const TVITEMW*>(lp);
      Item* i = in ? Valid(*d, in->hItem) : nullptr;
      if (!i) return FALSE;
      SetFields(i, *in);
      Refresh(h, *d);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Item* i = Valid(*d, reinterpret_cast<HTREEITEM>(wp));
      return i ? static_cast<LRESULT>((i->state | (i == d->selected ? TVIS_SELECTED : 0)) & lp) : 0;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(d->items.size());
    case TVM_GETVISIBLECOUNT: return Update(h, *d).rows;
    case TVM_GETINDENT: return d->indent;
    case TVM_SETINDENT:
      d->indent = static_cast<int>(wp);
      Refresh(h, *d);
      return 0;
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wp == TVSIL_STATE ? d->stateImages : d->normal;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wp == TVSIL_STATE ? d->stateImages : d->normal);
    case TVM_SORTCHILDREN: {
      Item* p = (!lp || reinterpret_cast<HTREEITEM>(lp) == TVI_ROOT) ? &d->root : Valid(*d, reinterpret_cast<HTREEITEM>(lp));
      if (!p) return FALSE;
      std::stable_sort(p->children.begin(), p->children.end(),
                       [](Item* a, Item* b) { return lstrcmpiW(a->text.c_str(), b->text.c_str()) < 0; });
      Refresh(h, *d);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      Item* i = Valid(*d, reinterpret_cast<HTREEITEM>(lp));
      if (!i) return FALSE;
      EnsureShown(h, *d, i);
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      // The row of a visible item (its ancestors expanded), scrolled: the
      // whole row, or (wParam TRUE) its text; outside the client area when
      // scrolled out of view.
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return FALSE;
      Item* i = Valid(*d, *reinterpret_cast<HTREEITEM*>(lp));
      const std::vector<Item*> visible = VisibleItems(*d);
      const int row = i ? IndexOf(visible, i) : -1;
      if (row < 0) return FALSE;
      const Layout l = Update(h, *d);
      const int first = d->top ? IndexOf(visible, d->top) : 0;
      const LONG y = l.area.top + (row - first) * kRowHeight;
      if (wp) {
        Measure(h, *d, {i});
        const LONG x = TextLeft(*d, l, i) - kTextMargin;
        *r = RECT{x, y, x + i->textWidth + 2 * kTextMargin, y + kRowHeight};
      } else {
        *r = RECT{l.area.left, y, l.area.right, y + kRowHeight};
      }
      return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL: {
      const Layout l = Update(h, *d);
      if (msg == WM_HSCROLL) {
        const int page = static_cast<int>(l.area.right - l.area.left);
        int to = d->left;
        switch (LOWORD(wp)) {
          case SB_LINELEFT: to -= kHorizontalLine; break;
          case SB_LINERIGHT: to += kHorizontalLine; break;
          case SB_PAGELEFT: to -= page; break;
          case SB_PAGERIGHT: to += page; break;
          case SB_LEFT: to = 0; break;
          case SB_RIGHT: to = l.widest; break;
          case SB_THUMBPOSITION: case SB_THUMBTRACK: to = static_cast<short>(HIWORD(wp)); break;
          default: return 0;
        }
        d->left = to;
        Refresh(h, *d);
        return 0;
      }
      const int first = d->top ? IndexOf(VisibleItems(*d), d->top) : 0;
      int to = first;
      if (msg == WM_MOUSEWHEEL) {
        to -= static_cast<short>(HIWORD(wp)) / kWheelDelta * kWheelRows;
      } else {
        switch (LOWORD(wp)) {
          case SB_LINEUP: to -= 1; break;
          case SB_LINEDOWN: to += 1; break;
          case SB_PAGEUP: to -= std::max(1, l.rows); break;
          case SB_PAGEDOWN: to += std::max(1, l.rows); break;
          case SB_TOP: to = 0; break;
          case SB_BOTTOM: to = static_cast<int>(d->items.size()); break;
          case SB_THUMBPOSITION: case SB_THUMBTRACK: to = static_cast<short>(HIWORD(wp)); break;
          default: return 0;
        }
      }
      if (l.vertical) ScrollTo(h, *d, to);
      return 0;
    }
    case WM_SIZE:
    case WM_SETFONT:
    case WM_STYLECHANGED: {
      const LRESULT r = DefWindowProcW(h, msg, wp, lp);
      if (msg == WM_SETFONT) ForgetWidths(*d);
      // Setting the bars' style bits itself changes the style: nothing more to do.
      if (msg != WM_STYLECHANGED || wp == static_cast<WPARAM>(GWL_EXSTYLE) ||
          ((reinterpret_cast<const STYLESTRUCT*>(lp)->styleOld ^ reinterpret_cast<const STYLESTRUCT*>(lp)->styleNew) &
           ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)))
        Refresh(h, *d);
      return r;
    }
    case WM_SETFOCUS:
      // Without a selection, the first row a person sees takes it.
      if (!d->selected) {
        Update(h, *d);
        if (d->top) Select(h, *d, d->top, TVC_UNKNOWN);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case user::kUiPickItem:  // a click on the wp-th visible item
    case WM_LBUTTONDOWN: {
      const std::vector<Item*> visible = VisibleItems(*d);
      size_t row = wp;
      if (msg == WM_LBUTTONDOWN) {
        const Layout l = Update(h, *d);
        const int first = d->top ? IndexOf(visible, d->top) : 0;
        row = static_cast<size_t>(first + std::max(0, static_cast<int>(GET_Y_LPARAM(lp) - l.area.top)) / kRowHeight);
      }
      user::FocusFromClick(h);
      if (row < visible.size()) Select(h, *d, visible[row], TVC_BYMOUSE);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      NMHDR hdr{};
      Notify(h, NM_DBLCLK, &hdr);
      if (d->selected) Expand(h, *d, d->selected, TVE_TOGGLE, true);
      return 0;
    }
    case WM_KEYDOWN: {
      Item* s = d->selected;
      const std::vector<Item*> visible = VisibleItems(*d);
      if (visible.empty()) return 0;
      const int at = s ? IndexOf(visible, s) : -1;
      const int page = std::max(1, Update(h, *d).rows - 1);
      auto go = [&](int row) {
        Select(h, *d, visible[static_cast<size_t>(std::clamp(row, 0, static_cast<int>(visible.size()) - 1))],
               TVC_BYKEYBOARD);
      };
      switch (wp) {
        case VK_DOWN: go(at < 0 ? 0 : at + 1); return 0;
        case VK_UP: go(at < 0 ? 0 : at - 1); return 0;
        case VK_NEXT: go(at < 0 ? 0 : at + page); return 0;
        case VK_PRIOR: go(at < 0 ? 0 : at - page); return 0;
        case VK_HOME: go(0); return 0;
        case VK_END: go(static_cast<int>(visible.size()) - 1); return 0;
        case VK_RIGHT:
          if (s) Expand(h, *d, s, TVE_EXPAND, true);
          return 0;
        case VK_LEFT:
          if (s && !Expand(h, *d, s, TVE_COLLAPSE, true) && s->parent != &d->root)
            Select(h, *d, s->parent, TVC_BYKEYBOARD);
          return 0;
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
      while (!d->root.children.empty()) Delete(h, *d, d->root.children.back());
      d->top = nullptr;
      d->rows.known = false;
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::comctl

namespace winsys::sim {

size_t TreeViewRowsListed() { return winsys::comctl::g_rowsListed.load(); }

}  // namespace winsys::sim
