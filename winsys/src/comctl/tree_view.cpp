// The tree view (SysTreeView32): items with text (or a callback text), images,
// state and data under a hidden root; selection with TVN_SELCHANGINGW (which
// the parent may refuse) and TVN_SELCHANGEDW; expanding with
// TVN_ITEMEXPANDINGW / TVN_ITEMEXPANDEDW (not sent by TVM_EXPAND once an item
// has been expanded, as documented); TVN_DELETEITEMW for each item deleted.
// Headless layout: every visible item is one row of 16 pixels.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

constexpr int kRowHeight = 16;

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
};

struct TreeData : user::ControlData {
  Item root;
  std::set<Item*> items;
  Item* selected = nullptr;
  Item* drop = nullptr;
  HIMAGELIST normal = nullptr, stateImages = nullptr;
  int indent = 19;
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
  // The new selection's ancestors open so that it can be seen.
  for (Item* p = item ? item->parent : nullptr; p && p != &d.root; p = p->parent) p->state |= TVIS_EXPANDED;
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
  // A selection inside a collapsed item moves to the item.
  if (!expand)
    for (Item* p = d.selected; p; p = p->parent)
      if (p->parent == item) {
        Select(h, d, item, TVC_UNKNOWN);
        break;
      }
  InvalidateRect(h, nullptr, TRUE);
  if (notify) SendTree(h, TVN_ITEMEXPANDEDW, action, d, nullptr, item);
  return TRUE;
}

void Delete(HWND h, TreeData& d, Item* item) {
  SendTree(h, TVN_DELETEITEMW, 0, d, item, nullptr);
  while (!item->children.empty()) Delete(h, d, item->children.back());
  if (d.selected == item) d.selected = nullptr;
  if (d.drop == item) d.drop = nullptr;
  auto& siblings = item->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  d.items.erase(item);
  delete item;
}

void SetFields(Item* i, const TVITEMW& in) {
  if (in.mask & TVIF_TEXT) {
    i->textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
    i->text = !i->textCallback && in.pszText ? in.pszText : u"";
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
    case TVGN_ROOT:
    case TVGN_FIRSTVISIBLE: return d.root.children.empty() ? nullptr : Handle(d.root.children.front());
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
        return TRUE;
      }
      Item* i = Valid(*d, target);
      if (!i) return FALSE;
      Delete(h, *d, i);
      InvalidateRect(h, nullptr, TRUE);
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
      if (wp == TVGN_FIRSTVISIBLE) return i != nullptr;
      return Select(h, *d, i, TVC_UNKNOWN);
    }
    case TVM_GETITEMW: return GetItem(h, *d, reinterpret_cast<TVITEMW*>(lp));
    case TVM_SETITEMW: {
      auto* in = reinterpret_cast<const TVITEMW*>(lp);
      Item* i = in ? Valid(*d, in->hItem) : nullptr;
      if (!i) return FALSE;
      SetFields(i, *in);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Item* i = Valid(*d, reinterpret_cast<HTREEITEM>(wp));
      return i ? static_cast<LRESULT>((i->state | (i == d->selected ? TVIS_SELECTED : 0)) & lp) : 0;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(d->items.size());
    case TVM_GETVISIBLECOUNT: {
      RECT r;
      GetClientRect(h, &r);
      return (r.bottom - r.top) / kRowHeight;
    }
    case TVM_GETINDENT: return d->indent;
    case TVM_SETINDENT:
      d->indent = static_cast<int>(wp);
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
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      Item* i = Valid(*d, reinterpret_cast<HTREEITEM>(lp));
      if (!i) return FALSE;
      for (Item* p = i->parent; p && p != &d->root; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return FALSE;
      Item* i = Valid(*d, *reinterpret_cast<HTREEITEM*>(lp));
      std::vector<Item*> visible;
      Visible(&d->root, &visible);
      auto it = std::find(visible.begin(), visible.end(), i);
      if (!i || it == visible.end()) return FALSE;
      const int row = static_cast<int>(it - visible.begin());
      RECT client;
      GetClientRect(h, &client);
      *r = RECT{0, row * kRowHeight, client.right, (row + 1) * kRowHeight};
      return TRUE;
    }
    case user::kUiPickItem:  // a click on the wp-th visible item
    case WM_LBUTTONDOWN: {
      std::vector<Item*> visible;
      Visible(&d->root, &visible);
      const size_t row = msg == WM_LBUTTONDOWN ? static_cast<size_t>(std::max(0, GET_Y_LPARAM(lp)) / kRowHeight) : wp;
      SetFocus(h);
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
      switch (wp) {
        case VK_DOWN:
        case VK_UP: {
          HTREEITEM n = s ? Next(*d, s, wp == VK_DOWN ? TVGN_NEXTVISIBLE : TVGN_PREVIOUSVISIBLE)
                          : Next(*d, nullptr, TVGN_ROOT);
          if (n) Select(h, *d, reinterpret_cast<Item*>(n), TVC_BYKEYBOARD);
          return 0;
        }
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
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::comctl
