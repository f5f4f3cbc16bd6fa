// Painting of windows that are not visible: a window whose WS_VISIBLE is off,
// or one of whose ancestors' is, gets no WM_PAINT, neither from UpdateWindow,
// RedrawWindow nor the message queue; showing it makes it invalid, and it is
// painted then.
#include "check.h"

namespace conf_user_painting {

namespace {

const WCHAR* kClass = TEXT("TolvConfPainting");

struct Counts {
  HWND hwnd;
  int paints;
  int erases;
};
Counts g_counts[8];

Counts* Slot(HWND h) {
  for (auto& c : g_counts)
    if (c.hwnd == h) return &c;
  return nullptr;
}

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    if (Counts* c = Slot(h)) ++c->paints;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND)
    if (Counts* c = Slot(h)) ++c->erases;
  return DefWindowProcW(h, msg, wp, lp);
}

// Windows of the test class whose paints are counted; all are destroyed and
// the class unregistered at the end.
struct Windows {
  int used = 0;
  Windows() {
    for (auto& c : g_counts) c = Counts{};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
  }
  ~Windows() {
    for (int i = used - 1; i >= 0; --i)
      if (IsWindow(g_counts[i].hwnd)) DestroyWindow(g_counts[i].hwnd);
    UnregisterClassW(kClass, nullptr);
  }
  // A top-level window of 120 x 80 at (20, 20), or a child of 60 x 40 at
  // (10, 10), inside its parent.
  HWND Make(DWORD style, HWND parent) {
    const bool child = (style & WS_CHILD) != 0;
    HWND h = CreateWindowExW(0, kClass, TEXT("paint"), style, child ? 10 : 20, child ? 10 : 20, child ? 60 : 120,
                             child ? 40 : 80, parent, nullptr, nullptr, nullptr);
    if (h && used < 8) g_counts[used++].hwnd = h;
    return h;
  }
};

int Paints(HWND h) { return Slot(h) ? Slot(h)->paints : -1; }

// Dispatches everything queued; answers how many WM_PAINT came out of the
// queue (a window that is never painted would hand out WM_PAINT forever, so
// the loop stops after a bound).
int Pump() {
  int paints = 0;
  MSG m;
  for (int i = 0; i < 200 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_PAINT) ++paints;
    DispatchMessageW(&m);
  }
  return paints;
}

// Everything valid and the counts at zero.
void Settle(HWND top) {
  Pump();
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN | RDW_NOERASE | RDW_NOFRAME);
  Pump();
  for (auto& c : g_counts) c.paints = c.erases = 0;
}

// Every way of asking for a paint now: none may paint `h`.
void AskForPaint(HWND h) {
  UpdateWindow(h);
  RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
}

bool UpdateRectIsEmpty(HWND h) {
  RECT r = {1, 2, 3, 4};
  const BOOL any = GetUpdateRect(h, &r, FALSE);
  return !any && r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

bool WholeClientInvalid(HWND h) {
  RECT r = {}, client = {};
  GetClientRect(h, &client);
  return GetUpdateRect(h, &r, FALSE) && EqualRect(&r, &client);
}

}  // namespace

// A hidden top-level window: invalidating it leaves no update area and asks
// for no paint; showing it makes its client area invalid and it is painted
// once.
CONF_TEST(UserPainting, HiddenTopLevelWindow) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP, nullptr);
  CHECK(top != nullptr);
  Settle(top);
  CHECK(InvalidateRect(top, nullptr, TRUE));
  CHECK(UpdateRectIsEmpty(top));
  RECT part = {5, 5, 15, 15};
  CHECK(InvalidateRect(top, &part, FALSE));
  AskForPaint(top);
  CHECK_EQ(Paints(top), 0);
  CHECK_EQ(Slot(top)->erases, 0);
  CHECK(UpdateRectIsEmpty(top));

  ShowWindow(top, SW_SHOWNA);
  CHECK(IsWindowVisible(top));
  CHECK(Paints(top) == 0 && WholeClientInvalid(top));  // painted later, when asked
  UpdateWindow(top);
  CHECK_EQ(Paints(top), 1);
  CHECK(UpdateRectIsEmpty(top));
  CHECK_EQ(Pump(), 0);
}

// A visible child of a hidden parent is not visible: no paint reaches either
// until the parent is shown; then UpdateWindow of the parent paints both.
CONF_TEST(UserPainting, VisibleChildOfAHiddenParent) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP, nullptr);
  HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);
  CHECK(child != nullptr);
  CHECK(!IsWindowVisible(child));
  Settle(top);
  CHECK(InvalidateRect(child, nullptr, TRUE));
  CHECK(UpdateRectIsEmpty(child));
  AskForPaint(child);
  AskForPaint(top);
  CHECK_EQ(Paints(child), 0);
  CHECK_EQ(Paints(top), 0);
  CHECK(UpdateRectIsEmpty(child));

  ShowWindow(top, SW_SHOWNA);
  CHECK(WholeClientInvalid(child));
  UpdateWindow(top);
  CHECK_EQ(Paints(top), 1);
  CHECK_EQ(Paints(child), 1);
  CHECK_EQ(Pump(), 0);
}

// A window made invalid and then hidden (its own WS_VISIBLE or its parent's)
// is not painted while hidden, from the queue or on request; shown again, it
// is painted once.
CONF_TEST(UserPainting, InvalidThenHidden) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP | WS_VISIBLE, nullptr);
  HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);
  struct Case {
    HWND invalid;
    HWND hidden;
  } cases[] = {{top, top}, {child, child}, {child, top}};
  for (const Case& c : cases) {
    ShowWindow(top, SW_SHOWNA);
    ShowWindow(child, SW_SHOWNA);
    Settle(top);
    RECT part = {2, 2, 8, 8};
    CHECK(InvalidateRect(c.invalid, &part, TRUE));
    CHECK(!UpdateRectIsEmpty(c.invalid));
    ShowWindow(c.hidden, SW_HIDE);
    CHECK(!IsWindowVisible(c.invalid));
    CHECK(UpdateRectIsEmpty(c.invalid));
    AskForPaint(c.invalid);
    CHECK_EQ(Paints(c.invalid), 0);
    ShowWindow(c.hidden, SW_SHOWNA);
    Pump();
    CHECK_EQ(Paints(c.invalid), 1);
    CHECK(UpdateRectIsEmpty(c.invalid));
    CHECK_EQ(Pump(), 0);
  }
}

// A hidden child of a visible parent (a page not shown) is not painted when
// its parent is, nor on its own request; shown, it is painted once.
CONF_TEST(UserPainting, HiddenChildOfAVisibleParent) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP | WS_VISIBLE, nullptr);
  HWND page = ws.Make(WS_CHILD, top);
  Settle(top);
  CHECK(InvalidateRect(page, nullptr, TRUE));
  CHECK(UpdateRectIsEmpty(page));
  AskForPaint(top);
  CHECK(UpdateRectIsEmpty(page));  // the parent's invalidation passed it over
  AskForPaint(page);
  CHECK_EQ(Paints(page), 0);
  CHECK(Paints(top) > 0);  // the parent itself was invalidated and painted

  Settle(top);
  ShowWindow(page, SW_SHOWNA);
  CHECK(WholeClientInvalid(page));
  CHECK_EQ(Pump(), 1);
  CHECK_EQ(Paints(page), 1);
  CHECK_EQ(Paints(top), 0);
}

// WM_SETREDRAW FALSE takes WS_VISIBLE away, so the window is not painted;
// TRUE gives it back without making anything invalid. WS_VISIBLE taken away
// with SetWindowLongW keeps a pending paint from being sent too.
CONF_TEST(UserPainting, RedrawOffIsHidden) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP | WS_VISIBLE, nullptr);
  HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);
  Settle(top);
  SendMessageW(child, WM_SETREDRAW, FALSE, 0);
  CHECK(InvalidateRect(child, nullptr, TRUE));
  AskForPaint(child);
  CHECK_EQ(Paints(child), 0);
  SendMessageW(child, WM_SETREDRAW, TRUE, 0);
  CHECK(UpdateRectIsEmpty(child));
  UpdateWindow(child);
  CHECK_EQ(Paints(child), 0);
  CHECK(InvalidateRect(child, nullptr, TRUE));
  UpdateWindow(child);
  CHECK_EQ(Paints(child), 1);

  CHECK(InvalidateRect(child, nullptr, TRUE));
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  SetWindowLongW(child, GWL_STYLE, style & ~WS_VISIBLE);
  AskForPaint(child);
  UpdateWindow(top);
  CHECK_EQ(Paints(child), 1);
  SetWindowLongW(child, GWL_STYLE, style);
}

// Hiding a child uncovers its parent: the place where the child was becomes
// invalid in the parent, erased and painted.
CONF_TEST(UserPainting, HidingAChildUncoversItsParent) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP | WS_VISIBLE, nullptr);
  HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);
  Settle(top);
  ShowWindow(child, SW_HIDE);
  RECT r = {};
  CHECK(GetUpdateRect(top, &r, FALSE));
  CHECK(r.left == 10 && r.top == 10 && r.right == 70 && r.bottom == 50);
  UpdateWindow(top);
  CHECK_EQ(Paints(top), 1);
  CHECK_EQ(Slot(top)->erases, 1);
}

// Under a parent of WS_CLIPCHILDREN, InvalidateRect of the parent leaves the
// children valid; RDW_VALIDATE reaches them only with RDW_ALLCHILDREN, and
// RDW_UPDATENOW paints those with an update area unless RDW_NOCHILDREN. A
// parent without the style validates them unless RDW_NOCHILDREN. A SetWindowPos that neither hides nor resizes
// keeps what is pending.
CONF_TEST(UserPainting, ChildrenOfAClippingParent) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr);
  HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);
  Settle(top);
  CHECK(InvalidateRect(top, nullptr, FALSE));
  CHECK(UpdateRectIsEmpty(child));
  CHECK(InvalidateRect(child, nullptr, FALSE));
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
  CHECK_EQ(Paints(top), 1);
  CHECK_EQ(Paints(child), 0);
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW);  // a child with its own update area is painted
  CHECK_EQ(Paints(child), 1);

  RECT part = {2, 2, 8, 8};
  CHECK(InvalidateRect(top, &part, FALSE));
  CHECK(InvalidateRect(child, &part, FALSE));
  CHECK(SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  CHECK(SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT r = {};
  CHECK(GetUpdateRect(child, &r, FALSE) && EqualRect(&r, &part));
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE);
  CHECK(UpdateRectIsEmpty(top));
  CHECK(!UpdateRectIsEmpty(child));
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
  CHECK(UpdateRectIsEmpty(child));
  // A parent that does not clip its children validates them by default.
  SetWindowLongW(top, GWL_STYLE, GetWindowLongW(top, GWL_STYLE) & ~WS_CLIPCHILDREN);
  CHECK(InvalidateRect(child, nullptr, FALSE));
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
  CHECK(!UpdateRectIsEmpty(child));
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE);
  CHECK(UpdateRectIsEmpty(child));
  UpdateWindow(top);
  CHECK_EQ(Paints(top), 1);
  CHECK_EQ(Paints(child), 1);
}

// A parent without WS_CLIPCHILDREN draws over its children, so what is made
// invalid in it is made invalid in the children it covers (in their own
// coordinates), unless RDW_NOCHILDREN keeps them out.
CONF_TEST(UserPainting, InvalidatingAParentReachesItsChildren) {
  Windows ws;
  HWND top = ws.Make(WS_POPUP | WS_VISIBLE, nullptr);
  HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);  // at (10, 10), 60 x 40
  HWND inner = ws.Make(WS_CHILD | WS_VISIBLE, child);  // at (10, 10) of the child
  Settle(top);
  RECT part = {0, 0, 30, 30}, r = {};
  CHECK(InvalidateRect(top, &part, TRUE));
  CHECK(GetUpdateRect(child, &r, FALSE));
  CHECK(r.left == 0 && r.top == 0 && r.right == 20 && r.bottom == 20);
  CHECK(GetUpdateRect(inner, &r, FALSE));
  CHECK(r.left == 0 && r.top == 0 && r.right == 10 && r.bottom == 10);
  UpdateWindow(top);
  CHECK(Paints(top) == 1 && Paints(child) == 1 && Paints(inner) == 1);
  CHECK(Slot(child)->erases == 1);

  RECT outside = {200, 200, 210, 210};  // beyond the client area: nothing
  CHECK(InvalidateRect(top, &outside, FALSE));
  CHECK(UpdateRectIsEmpty(top));
  RECT away = {100, 60, 110, 70};  // covers no child
  CHECK(InvalidateRect(top, &away, FALSE));
  CHECK(UpdateRectIsEmpty(child));
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  CHECK(UpdateRectIsEmpty(child));
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE);
  CHECK(WholeClientInvalid(child));
  // Erased only when asked for (the parent; Wine erases the children it
  // reaches either way).
  Settle(top);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CHECK_EQ(Paints(top), 1);
  CHECK_EQ(Paints(child), 1);
  CHECK_EQ(Slot(top)->erases, 0);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CHECK_EQ(Paints(top), 2);
  CHECK_EQ(Slot(top)->erases, 1);
}

// RDW_UPDATENOW without RDW_ALLCHILDREN or RDW_NOCHILDREN paints the children
// of a parent of WS_CLIPCHILDREN, not those of one without it, whose own
// invalidation reaches them but leaves them for later.
CONF_TEST(UserPainting, UpdateNowReachesChildrenByTheParentsStyle) {
  enum How { kChildInvalid, kBothInvalid, kRedrawInvalidates };
  struct Case {
    DWORD clip;
    How how;
    int topPaints, childPaints;
    bool childLeftInvalid;
  } cases[] = {
      {0, kChildInvalid, 0, 0, true},
      {0, kBothInvalid, 1, 0, true},
      {0, kRedrawInvalidates, 1, 0, true},
      {WS_CLIPCHILDREN, kChildInvalid, 0, 1, false},
      {WS_CLIPCHILDREN, kBothInvalid, 1, 1, false},
      {WS_CLIPCHILDREN, kRedrawInvalidates, 1, 0, false},
  };
  for (const Case& c : cases) {
    Windows ws;
    HWND top = ws.Make(WS_POPUP | WS_VISIBLE | c.clip, nullptr);
    HWND child = ws.Make(WS_CHILD | WS_VISIBLE, top);
    Settle(top);
    if (c.how == kRedrawInvalidates) {
      RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    } else {
      if (c.how == kBothInvalid) InvalidateRect(top, nullptr, FALSE);
      InvalidateRect(child, nullptr, FALSE);
      RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW);
    }
    CHECK_EQ(Paints(top), c.topPaints);
    CHECK_EQ(Paints(child), c.childPaints);
    CHECK_EQ(!UpdateRectIsEmpty(child), c.childLeftInvalid);
  }
}

}  // namespace conf_user_painting
