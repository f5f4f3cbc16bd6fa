// What a move, a resize or a show makes invalid, and the update area as a
// region: SetWindowPos invalidates only what it uncovers or newly exposes
// unless the class asks for a whole repaint (CS_HREDRAW, CS_VREDRAW);
// SWP_NOREDRAW invalidates nothing; validating part of the update area
// leaves the rest exactly.
#include "check.h"

namespace conf_user_invalidation {

namespace {

const WCHAR* kPlain = TEXT("TolvConfInvalidPlain");
const WCHAR* kRedraw = TEXT("TolvConfInvalidRedraw");

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// A visible top-level window of 200 x 150 with one visible child of 60 x 40
// at (10, 10), of the class given; everything valid.
struct Scene {
  HWND top = nullptr;
  HWND child = nullptr;
  Scene(const WCHAR* childClass, DWORD childStyle = 0, DWORD topStyle = 0) {
    for (const WCHAR* name : {kPlain, kRedraw}) {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = name;
      wc.style = name == kRedraw ? CS_HREDRAW | CS_VREDRAW : 0;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      RegisterClassW(&wc);
    }
    top = CreateWindowExW(0, kPlain, TEXT("top"), WS_POPUP | WS_VISIBLE | topStyle, 20, 20, 200, 150, nullptr,
                          nullptr, nullptr, nullptr);
    child = CreateWindowExW(0, childClass, TEXT("child"), WS_CHILD | WS_VISIBLE | childStyle, 10, 10, 60, 40, top,
                            nullptr, nullptr, nullptr);
    Settle();
  }
  ~Scene() {
    DestroyWindow(top);
    UnregisterClassW(kPlain, nullptr);
    UnregisterClassW(kRedraw, nullptr);
  }
  void Settle() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&m);
    RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN | RDW_NOERASE | RDW_NOFRAME);
  }
};

// Whether the window's update region is exactly the union of the rectangles
// (client coordinates); none: nothing is invalid.
bool UpdateIs(HWND h, std::initializer_list<RECT> rects) {
  HRGN actual = CreateRectRgn(0, 0, 0, 0);
  HRGN expected = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetUpdateRgn(h, actual, FALSE);
  for (const RECT& r : rects) {
    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(expected, expected, part, RGN_OR);
    DeleteObject(part);
  }
  const bool same = CombineRgn(actual, actual, expected, RGN_XOR) == NULLREGION &&
                    (kind == NULLREGION) == (rects.size() == 0);
  DeleteObject(actual);
  DeleteObject(expected);
  return same;
}

bool Valid(HWND h) { return UpdateIs(h, {}); }

const UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;

}  // namespace

// SWP_SHOWWINDOW on a window that is already visible shows nothing new.
CONF_TEST(UserInvalidation, ShowingAVisibleWindow) {
  Scene s(kRedraw);
  for (HWND h : {s.child, s.top}) {
    CHECK(SetWindowPos(h, nullptr, 0, 0, 0, 0, kKeep | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
    CHECK(Valid(s.top));
    CHECK(Valid(s.child));
  }
}

// A child whose class does not ask for a whole repaint gets only the strip a
// widening adds; a narrowing leaves it valid and uncovers a strip of its
// parent. The whole child when its class has CS_HREDRAW (CS_VREDRAW for the
// height).
CONF_TEST(UserInvalidation, ResizedChild) {
  struct Case {
    const WCHAR* cls;
    int cx, cy;
    std::initializer_list<RECT> child;
    std::initializer_list<RECT> parent;
  };
  const Case cases[] = {
      {kPlain, 80, 40, {{60, 0, 80, 40}}, {}},
      {kPlain, 60, 55, {{0, 40, 60, 55}}, {}},
      {kPlain, 40, 40, {}, {{50, 10, 70, 50}}},
      {kPlain, 40, 30, {}, {{50, 10, 70, 50}, {10, 40, 50, 50}}},
      {kRedraw, 80, 40, {{0, 0, 80, 40}}, {}},
      {kRedraw, 60, 55, {{0, 0, 60, 55}}, {}},
      {kRedraw, 40, 40, {{0, 0, 40, 40}}, {{50, 10, 70, 50}}},
  };
  for (const Case& c : cases) {
    Scene s(c.cls);
    CHECK(SetWindowPos(s.child, nullptr, 0, 0, c.cx, c.cy, kKeep | SWP_NOMOVE));
    CHECK(UpdateIs(s.child, c.child));
    CHECK(UpdateIs(s.top, c.parent));
  }
}

// SWP_NOREDRAW (MoveWindow with bRepaint FALSE) invalidates nothing, whatever
// the class: neither the window nor the place it left.
CONF_TEST(UserInvalidation, NoRedraw) {
  for (const WCHAR* cls : {kPlain, kRedraw}) {
    Scene s(cls);
    CHECK(MoveWindow(s.child, 30, 20, 90, 50, FALSE));
    CHECK(Valid(s.child));
    CHECK(Valid(s.top));
    CHECK(SetWindowPos(s.top, nullptr, 30, 30, 150, 100, kKeep | SWP_NOREDRAW));
    CHECK(Valid(s.top));
  }
}

// A moved child leaves its old place invalid in its parent; its own pixels
// move with it.
CONF_TEST(UserInvalidation, MovedChild) {
  Scene s(kPlain);
  CHECK(SetWindowPos(s.child, nullptr, 30, 10, 0, 0, kKeep | SWP_NOSIZE));
  CHECK(UpdateIs(s.top, {{10, 10, 30, 50}}));
  CHECK(Valid(s.child));
  s.Settle();
  CHECK(MoveWindow(s.child, 120, 90, 60, 40, TRUE));
  CHECK(UpdateIs(s.top, {{30, 10, 90, 50}}));
}

// A centred static control widened: only the new strip is invalid, so the
// text drawn centred in the old width stays where it was.
CONF_TEST(UserInvalidation, WidenedCentredStatic) {
  Scene s(TEXT("STATIC"), SS_CENTER);
  CHECK(SetWindowPos(s.child, nullptr, 0, 0, 100, 40, kKeep | SWP_NOMOVE));
  CHECK(UpdateIs(s.child, {{60, 0, 100, 40}}));
}

// The update area is a region: validating a part leaves the rest, not a
// bounding box; ValidateRect of a parent that does not clip its children
// validates theirs too; RedrawWindow invalidates just the region it is given.
CONF_TEST(UserInvalidation, UpdateRegion) {
  Scene s(kPlain);
  const RECT a = {100, 20, 120, 40}, b = {150, 100, 170, 120};
  InvalidateRect(s.top, &a, FALSE);
  InvalidateRect(s.top, &b, FALSE);
  CHECK(UpdateIs(s.top, {a, b}));
  RECT box = {};
  CHECK(GetUpdateRect(s.top, &box, FALSE));
  CHECK_EQ(box.left, 100);
  CHECK_EQ(box.bottom, 120);
  CHECK(ValidateRect(s.top, &a));
  CHECK(UpdateIs(s.top, {b}));
  CHECK(GetUpdateRect(s.top, &box, FALSE));
  CHECK_EQ(box.left, 150);

  s.Settle();
  InvalidateRect(s.top, nullptr, FALSE);
  const RECT corner = {0, 0, 100, 75};
  CHECK(ValidateRect(s.top, &corner));
  CHECK(UpdateIs(s.top, {{100, 0, 200, 75}, {0, 75, 200, 150}}));

  s.Settle();
  InvalidateRect(s.top, nullptr, FALSE);
  CHECK(!Valid(s.child));
  CHECK(ValidateRect(s.top, nullptr));
  CHECK(Valid(s.top));
  CHECK(Valid(s.child));

  s.Settle();
  HRGN rgn = CreateRectRgn(100, 100, 110, 110);
  HRGN other = CreateRectRgn(130, 20, 140, 30);
  CombineRgn(rgn, rgn, other, RGN_OR);
  CHECK(RedrawWindow(s.top, nullptr, rgn, RDW_INVALIDATE));
  CHECK(UpdateIs(s.top, {{100, 100, 110, 110}, {130, 20, 140, 30}}));
  CHECK(RedrawWindow(s.top, nullptr, other, RDW_VALIDATE));
  CHECK(UpdateIs(s.top, {{100, 100, 110, 110}}));
  DeleteObject(rgn);
  DeleteObject(other);
}

// Which system classes repaint wholly on a resize: buttons, combo boxes and
// scroll bars do; statics, edits and list boxes keep their pixels.
CONF_TEST(UserInvalidation, SystemClassRedrawStyles) {
  struct Case {
    const WCHAR* name;
    UINT redraw;
  } cases[] = {{TEXT("BUTTON"), CS_HREDRAW | CS_VREDRAW}, {TEXT("COMBOBOX"), CS_HREDRAW | CS_VREDRAW},
               {TEXT("SCROLLBAR"), CS_HREDRAW | CS_VREDRAW},               {TEXT("STATIC"), 0}, {TEXT("EDIT"), 0}, {TEXT("LISTBOX"), 0}};
  for (const Case& c : cases) {
    WNDCLASSW wc = {};
    CHECK(GetClassInfoW(nullptr, c.name, &wc));
    CHECK_EQ(wc.style & (CS_HREDRAW | CS_VREDRAW), c.redraw);
  }
}

}  // namespace conf_user_invalidation
