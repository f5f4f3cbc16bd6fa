// Window state (visible, enabled), placement and coordinate mapping,
// invalidation and painting, and the rectangle helpers.
#include <algorithm>

#include "../gdi_client/region.h"
#include "user_internal.h"

namespace winsys::user {
namespace {

using winsys::gdi::CombineRegions;
using winsys::gdi::Region;
using winsys::gdi::RegionFromRect;

// The screen position of the window's client origin.
POINT ClientOrigin(HWND h) {
  POINT p{0, 0};
  for (auto w = Find(h); w;) {
    HWND parent;
    {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      p.x += w->rect.left;
      p.y += w->rect.top;
      if (!(w->style & WS_CHILD)) break;
      parent = w->parent;
    }
    w = Find(parent);
  }
  return p;
}

bool Visible(HWND h) {
  for (auto w = Find(h); w;) {
    HWND parent;
    {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      if (!(w->style & WS_VISIBLE)) return false;
      if (!(w->style & WS_CHILD)) return true;
      parent = w->parent;
    }
    w = Find(parent);
  }
  return false;
}

// The children an invalidation, validation or paint reaches: by default
// (Covered) those the window's own area covers, as its style decides (see
// each use), all of them (RDW_ALLCHILDREN), or none (RDW_NOCHILDREN).
enum class Reach { Covered, All, None };

Region ClientRegion(const Window& w) {
  const RECT c = ClientRectOf(w);
  return RegionFromRect(c.left, c.top, c.right, c.bottom);
}

Region Offset(Region r, LONG dx, LONG dy) {
  for (RECT& rc : r.rects) OffsetRect(&rc, dx, dy);
  return r;
}

// The part of `area` (the parent's client coordinates) over a child, in the
// child's coordinates.
Region PartOverChild(const Region& area, const Window& child) {
  const Region over = CombineRegions(area, RegionFromRect(child.rect.left, child.rect.top, child.rect.right,
                                                          child.rect.bottom), RGN_AND);
  return Offset(over, -child.rect.left, -child.rect.top);
}

// Invalidate's step, below a window known to be visible: `area` in the
// window's client coordinates.
void AddToUpdate(const std::shared_ptr<Window>& w, const Region& area, bool erase, Reach reach) {
  Region add;
  bool clipsChildren = false;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    if (!w->redraw) return;
    add = CombineRegions(area, ClientRegion(*w), RGN_AND);
    if (add.rects.empty()) return;
    w->update = CombineRegions(Region{w->update}, add, RGN_OR).rects;
    w->erase = w->erase || erase;
    clipsChildren = (w->style & WS_CLIPCHILDREN) != 0;
  }
  if (reach == Reach::None || (reach == Reach::Covered && clipsChildren)) return;
  for (const auto& c : Children(w->handle)) {
    Region part;
    {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      if (!(c->style & WS_VISIBLE)) continue;
      part = PartOverChild(add, *c);
    }
    if (!part.rects.empty()) AddToUpdate(c, part, erase, reach);
  }
}

// Adds to the update area of a visible window (and of the children `reach`
// names); `area` in client coordinates, the whole client area when null. A
// window that is not visible has nothing on the screen to repair: it keeps
// no update area, and showing it makes it all invalid.
void Invalidate(const std::shared_ptr<Window>& w, const Region* area, bool erase, Reach reach) {
  if (!Visible(w->handle)) return;
  Region all;
  if (!area) {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    all = ClientRegion(*w);
  }
  AddToUpdate(w, area ? *area : all, erase, reach);
}

void InvalidateRectOf(const std::shared_ptr<Window>& w, const RECT* r, bool erase, Reach reach) {
  const Region area = r ? RegionFromRect(r->left, r->top, r->right, r->bottom) : Region{};
  Invalidate(w, r ? &area : nullptr, erase, reach);
}

// Takes `area` (client coordinates; everything when null) out of the update
// region.
void Validate(const std::shared_ptr<Window>& w, const Region* area) {
  std::lock_guard<std::recursive_mutex> g(T().lock);
  w->update = area ? CombineRegions(Region{w->update}, *area, RGN_DIFF).rects : std::vector<RECT>{};
  if (w->update.empty()) w->erase = false;
}

// A window that goes out of sight drops its update area and its children's.
void ForgetUpdate(const std::shared_ptr<Window>& w) {
  Validate(w, nullptr);
  for (const auto& c : Children(w->handle)) ForgetUpdate(c);
}

// What a region handle holds; false when it is no region.
bool RegionOfHandle(HRGN h, Region* out) {
  auto r = winsys::gdi::FindAs<winsys::gdi::RegionObject>(h, winsys::gdi::ObjectType::Region);
  if (!r) return false;
  *out = r->region;
  return true;
}

// Sends WM_PAINT to a visible window with an update area, then to the
// visible children `reach` names, parents before children. By default
// (Reach::Covered) a window's children are painted when it clips them
// (WS_CLIPCHILDREN); otherwise they wait for their own turn.
void PaintNow(HWND h, Reach reach) {
  auto w = Find(h);
  if (!w || !Visible(h)) return;
  bool paint, clipsChildren;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    paint = !w->update.empty() && w->redraw;
    clipsChildren = (w->style & WS_CLIPCHILDREN) != 0;
  }
  if (paint) SendMessageW(h, WM_PAINT, 0, 0);
  if (reach == Reach::None || (reach == Reach::Covered && !clipsChildren)) return;
  for (const auto& c : Children(h))
    if (IsWindow(c->handle)) PaintNow(c->handle, reach);
}

// Validation of the window and of the children `reach` names (by default
// those of a window that does not clip them), the area taken into each
// child's coordinates.
void ValidateWithChildren(const std::shared_ptr<Window>& w, const Region* area, Reach reach) {
  Validate(w, area);
  if (reach == Reach::None || (reach == Reach::Covered && (StyleOf(w->handle) & WS_CLIPCHILDREN))) return;
  for (const auto& c : Children(w->handle)) {
    Region inChild;
    if (area) {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      inChild = Offset(*area, -c->rect.left, -c->rect.top);
    }
    ValidateWithChildren(c, area ? &inChild : nullptr, reach);
  }
}

// EnumWindows' step of WindowFromPoint: the first visible top-level window under the point.
BOOL CALLBACK TopWindowAt(HWND h, LPARAM l) {
  auto* args = reinterpret_cast<std::pair<POINT, HWND*>*>(l);
  RECT r;
  if (IsWindowVisible(h) && GetWindowRect(h, &r) && PtInRect(&r, args->first)) {
    *args->second = h;
    return FALSE;
  }
  return TRUE;
}

// A pending WM_ERASEBKGND sent now (GetUpdateRect's and GetUpdateRgn's
// erasing, and a window just shown).
void EraseIfPending(HWND h, const std::shared_ptr<Window>& w) {
  bool pending;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    pending = w->erase;
    w->erase = false;
  }
  if (pending) {
    HDC dc = GetDC(h);
    SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(h, dc);
  }
}

// A window just shown is erased at once, and its children after it, before
// any of them paints: a control that keeps what lies under it (a picture over
// its page) then finds its parent's background there, not what was on the
// screen before.
constexpr UINT kDeferErase = 0x2000;  // SWP_DEFERERASE, which the headers do not name yet

void EraseShownTree(HWND h) {
  auto w = Find(h);
  if (!w || !Visible(h)) return;
  EraseIfPending(h, w);
  for (const auto& c : Children(h))
    if (IsWindow(c->handle)) EraseShownTree(c->handle);
}

}  // namespace

HWND WindowToPaint(DWORD tid) {
  Table& t = T();
  std::vector<std::shared_ptr<Window>> candidates;
  {
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (const auto& [key, w] : t.windows)
      if (w->threadId == tid && !w->update.empty() && w->redraw && !w->destroying) candidates.push_back(w);
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  for (const auto& w : candidates)
    if (Visible(w->handle)) return w->handle;
  return nullptr;
}

// A child's place among its siblings, as a dialog's tab order and the
// dialog manager's walks see it: HWND_TOP makes it the first, HWND_BOTTOM the
// last, a sibling's handle puts it right after that sibling. Top-level windows
// and the topmost bands keep their order.
static void PlaceAmongSiblings(const std::shared_ptr<Window>& w, HWND after) {
  if (!(StyleOf(w->handle) & WS_CHILD)) return;
  if (after == HWND_TOPMOST || after == HWND_NOTOPMOST || after == w->handle) return;
  auto siblings = Children(w->parent);
  std::lock_guard<std::recursive_mutex> g(T().lock);
  auto self = std::find(siblings.begin(), siblings.end(), w);
  if (self == siblings.end()) return;
  std::shared_ptr<Window> anchor;
  if (after != HWND_TOP && after != HWND_BOTTOM) {
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o->handle == after; });
    if (it == siblings.end()) return;  // not a sibling: Windows leaves the order alone too
    anchor = *it;
  }
  siblings.erase(self);
  auto at = after == HWND_TOP      ? siblings.begin()
            : after == HWND_BOTTOM ? siblings.end()
                                   : std::find(siblings.begin(), siblings.end(), anchor) + 1;
  siblings.insert(at, w);
  // Renumbered from the lowest place they held, so that a child made later
  // still comes after all of them.
  int64_t next = siblings.empty() ? 0 : std::min_element(siblings.begin(), siblings.end(), [](const auto& a, const auto& b) {
                                          return a->zorder < b->zorder;
                                        })->get()->zorder;
  for (const auto& o : siblings) o->zorder = next++;
}

}  // namespace winsys::user

using namespace winsys::user;

extern "C" {

BOOL WINAPI IsWindowVisible(HWND h) { return Visible(h) ? TRUE : FALSE; }

BOOL WINAPI IsWindowEnabled(HWND h) {
  auto w = Find(h);
  return w && !(StyleOf(h) & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND h, BOOL enable) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  if (!enable) {
    HWND focus = GetFocus();
    if (focus && (focus == h || IsChild(h, focus))) SetFocus(nullptr);
  }
  SendMessageW(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL WINAPI IsIconic(HWND h) { return (StyleOf(h) & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL WINAPI IsZoomed(HWND h) { return (StyleOf(h) & WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL WINAPI ShowWindow(HWND h, int cmd) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  bool was = (StyleOf(h) & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  if (show != was) {
    SendMessageW(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsWindow(h)) return was;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    bool activate = show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
    if (!activate) flags |= SWP_NOACTIVATE;
    SetWindowPos(h, nullptr, 0, 0, 0, 0, flags);
  }
  return was ? TRUE : FALSE;
}

BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) PlaceAmongSiblings(w, after);
  WINDOWPOS pos{};
  pos.hwnd = h;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(cx, 0);
    pos.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(cy, 0);
  }
  pos.flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!IsWindow(h)) return FALSE;
  bool activate = false;
  const bool wasVisible = Visible(h);
  const bool hides = (flags & SWP_HIDEWINDOW) && wasVisible;
  RECT old{};
  bool shows = false;
  UINT classStyle = 0;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    old = w->rect;
    shows = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    classStyle = w->cls ? w->cls->style : 0;
    if (w->rect.left == pos.x && w->rect.top == pos.y) pos.flags |= SWP_NOMOVE;
    if (w->rect.right - w->rect.left == pos.cx && w->rect.bottom - w->rect.top == pos.cy) pos.flags |= SWP_NOSIZE;
    w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    activate = (flags & SWP_SHOWWINDOW) && !(w->style & WS_CHILD) && !(flags & SWP_NOACTIVATE) && !w->messageOnly;
  }
  const bool isChild = (StyleOf(h) & WS_CHILD) != 0;
  const bool moved = !(pos.flags & SWP_NOMOVE), sized = !(pos.flags & SWP_NOSIZE);
  if (shows) {
    // Shown: everything of it is new on the screen, erased now (unless the
    // caller defers it) and painted in its turn.
    Invalidate(w, nullptr, true, Reach::All);
    if (!(flags & kDeferErase)) EraseShownTree(h);
  } else if (hides) {
    // Out of sight: it drops what it had to paint, and a child uncovers its
    // place in its parent.
    ForgetUpdate(w);
    const Region uncovered = RegionFromRect(old.left, old.top, old.right, old.bottom);
    if (isChild)
      if (auto parent = Find(GetParent(h))) Invalidate(parent, &uncovered, true, Reach::Covered);
  } else if (wasVisible && !(flags & SWP_NOREDRAW) && (moved || sized)) {
    // The pixels move with the window: it repaints only what its new size
    // adds, unless its class asks for a whole repaint on a change of width
    // (CS_HREDRAW) or height (CS_VREDRAW), or the caller lets no pixels be
    // kept (SWP_NOCOPYBITS).
    const LONG oldCx = old.right - old.left, oldCy = old.bottom - old.top;
    const bool whole = (flags & SWP_NOCOPYBITS) || ((classStyle & CS_HREDRAW) && oldCx != pos.cx) ||
                       ((classStyle & CS_VREDRAW) && oldCy != pos.cy);
    if (whole) {
      Invalidate(w, nullptr, true, Reach::All);
    } else if (sized) {
      const Region added = CombineRegions(RegionFromRect(0, 0, pos.cx, pos.cy), RegionFromRect(0, 0, oldCx, oldCy),
                                          RGN_DIFF);
      Invalidate(w, &added, true, Reach::Covered);
    }
    // A child leaves the part of its old place it no longer covers to its parent.
    const Region left = CombineRegions(RegionFromRect(old.left, old.top, old.right, old.bottom),
                                       RegionFromRect(pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy), RGN_DIFF);
    if (isChild && !left.rects.empty())
      if (auto parent = Find(GetParent(h))) Invalidate(parent, &left, true, Reach::Covered);
  }
  SendMessageW(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (activate && IsWindow(h)) SetActiveWindow(h);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND h, LPRECT r) {
  if (!r) return FALSE;
  if (h == kDesktop) {
    *r = RECT{0, 0, 1024, 768};
    return TRUE;
  }
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  POINT o = ClientOrigin(h);
  std::lock_guard<std::recursive_mutex> g(T().lock);
  *r = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT layout");

// Windows keeps no minimized or maximized position here, so both read
// (-1, -1); the normal position is the window's rectangle in its parent's
// client area (the screen, which is the workspace, for top-level windows).
BOOL WINAPI GetWindowPlacement(HWND h, WINDOWPLACEMENT* placement) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  if (!placement) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  const DWORD style = StyleOf(h);
  std::lock_guard<std::recursive_mutex> g(T().lock);
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  placement->showCmd = (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                                                      : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->rect;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT r) {
  if (!r) return FALSE;
  if (h == kDesktop) {
    *r = RECT{0, 0, 1024, 768};
    return TRUE;
  }
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  *r = ClientRectOf(*w);
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD, BOOL, DWORD) { return r ? TRUE : FALSE; }

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a = from && from != kDesktop ? ClientOrigin(from) : POINT{0, 0};
  POINT b = to && to != kDesktop ? ClientOrigin(to) : POINT{0, 0};
  if ((from && from != kDesktop && !FindOrFail(from)) || (to && to != kDesktop && !FindOrFail(to))) return 0;
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(0);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL WINAPI ScreenToClient(HWND h, LPPOINT p) {
  if (!p || !FindOrFail(h)) return FALSE;
  POINT o = ClientOrigin(h);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND h, LPPOINT p) {
  if (!p || !FindOrFail(h)) return FALSE;
  POINT o = ClientOrigin(h);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) {
  if (!FindOrFail(parent)) return nullptr;
  auto w = Find(parent);
  RECT client;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    client = ClientRectOf(*w);
  }
  if (!PtInRect(&client, pt)) return nullptr;
  auto kids = Children(parent);
  for (const auto& c : kids) {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    if (PtInRect(&c->rect, pt)) return c->handle;
  }
  return parent;
}

HWND WINAPI WindowFromPoint(POINT pt) {
  HWND found = nullptr;
  std::pair<POINT, HWND*> args(pt, &found);
  EnumWindows(&TopWindowAt, reinterpret_cast<LPARAM>(&args));
  if (!found) return nullptr;
  for (;;) {
    POINT local = pt;
    ScreenToClient(found, &local);
    HWND child = nullptr;
    for (const auto& c : Children(found)) {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      if ((c->style & WS_VISIBLE) && PtInRect(&c->rect, local)) child = c->handle;
    }
    if (!child) return found;
    found = child;
  }
}

BOOL WINAPI InvalidateRect(HWND h, const RECT* r, BOOL erase) {
  if (!h) return TRUE;
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  InvalidateRectOf(w, r, erase != FALSE, Reach::Covered);
  return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  if (!h) return TRUE;
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  Region area;
  if (rgn && !RegionOfHandle(rgn, &area)) return FALSE;
  Invalidate(w, rgn ? &area : nullptr, erase != FALSE, Reach::Covered);
  return TRUE;
}

// Validates the window and, unless it clips them, the children under the area.
BOOL WINAPI ValidateRect(HWND h, const RECT* r) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  const Region area = r ? RegionFromRect(r->left, r->top, r->right, r->bottom) : Region{};
  ValidateWithChildren(w, r ? &area : nullptr, Reach::Covered);
  return TRUE;
}

BOOL WINAPI ValidateRgn(HWND h, HRGN rgn) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  Region area;
  if (rgn && !RegionOfHandle(rgn, &area)) return FALSE;
  ValidateWithChildren(w, rgn ? &area : nullptr, Reach::Covered);
  return TRUE;
}

// The smallest rectangle holding the update region.
BOOL WINAPI GetUpdateRect(HWND h, LPRECT r, BOOL erase) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  bool invalid;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    invalid = !w->update.empty();
    if (r) *r = winsys::gdi::RegionBox(Region{w->update});
  }
  if (invalid && erase) EraseIfPending(h, w);
  return invalid ? TRUE : FALSE;
}

int WINAPI GetUpdateRgn(HWND h, HRGN rgn, BOOL erase) {
  auto w = FindOrFail(h);
  if (!w) return ERROR;
  auto target = winsys::gdi::FindAs<winsys::gdi::RegionObject>(rgn, winsys::gdi::ObjectType::Region);
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  bool invalid;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    invalid = !w->update.empty();
    target->region = Region{w->update};
  }
  if (invalid && erase) EraseIfPending(h, w);
  return winsys::gdi::RegionKind(target->region);
}

// Paints the window and its children, those that are visible and have
// something to paint; a window out of sight is painted once it is shown.
BOOL WINAPI UpdateWindow(HWND h) {
  if (!FindOrFail(h)) return FALSE;
  PaintNow(h, Reach::All);
  return TRUE;
}

// The region, when one is given, stands instead of the rectangle.
BOOL WINAPI RedrawWindow(HWND h, const RECT* r, HRGN rgn, UINT flags) {
  if (!h) return TRUE;
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  Region area;
  if (rgn) {
    if (!RegionOfHandle(rgn, &area)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  } else if (r) {
    area = RegionFromRect(r->left, r->top, r->right, r->bottom);
  }
  const Region* given = rgn || r ? &area : nullptr;
  const Reach reach = (flags & RDW_ALLCHILDREN) ? Reach::All : (flags & RDW_NOCHILDREN) ? Reach::None : Reach::Covered;
  if (flags & RDW_INVALIDATE) Invalidate(w, given, (flags & RDW_ERASE) != 0, reach);
  if (flags & RDW_VALIDATE) ValidateWithChildren(w, given, reach);
  if (flags & RDW_UPDATENOW) PaintNow(h, reach);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  auto w = FindOrFail(h);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  bool erase;
  Region update;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    update.rects.swap(w->update);
    ps->rcPaint = winsys::gdi::RegionBox(update);
    erase = !update.rects.empty() && w->erase;
    w->erase = false;
  }
  ps->hdc = GetDC(h);
  // The DC draws only inside the update region, so a part made invalid does
  // not wipe the rest (a WM_PAINT sent without one draws everywhere).
  if (ps->hdc && !update.rects.empty()) {
    auto clip = std::make_shared<winsys::gdi::RegionObject>();
    clip->region = std::move(update);
    HRGN rgn = reinterpret_cast<HRGN>(winsys::gdi::AddObject(clip, winsys::gdi::ObjectType::Region));
    ExtSelectClipRgn(ps->hdc, rgn, RGN_AND);
    DeleteObject(rgn);
  }
  ps->fErase = TRUE;
  if (erase && ps->hdc) ps->fErase = SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
  return ps->hdc;
}

BOOL WINAPI EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(h, ps->hdc);
  return TRUE;
}

HDC WINAPI GetWindowDC(HWND h) { return GetDC(h); }

BOOL WINAPI SetRect(LPRECT r, int l, int t, int rt, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rt, b};
  return TRUE;
}
BOOL WINAPI SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL WINAPI CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL WINAPI PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return TRUE;
}
BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return TRUE;
}
BOOL WINAPI IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
    *d = RECT{};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL WINAPI UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *d = IsRectEmpty(b) ? RECT{} : *b;
    return !IsRectEmpty(d);
  }
  if (IsRectEmpty(b)) {
    *d = *a;
    return TRUE;
  }
  *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return TRUE;
}
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // extern "C"
