// GetWindowPlacement: the normal position of a child in its parent's client
// coordinates and of a top-level window on the screen, and the show state.
#include "check.h"

#include <string>

namespace conf_placement {

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, msg, wp, lp); }

const WCHAR* kPlacementClass = TEXT("TolvConfPlacement");

WINDOWPLACEMENT PlacementOf(HWND h, BOOL* ok) {
  WINDOWPLACEMENT p;
  memset(&p, 0x5A, sizeof p);
  p.length = sizeof p;
  *ok = GetWindowPlacement(h, &p);
  return p;
}

// The tests' one window class (registered again: a second call fails and
// leaves the first).
WNDCLASSW RegisterPlainClass() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kPlacementClass;
  RegisterClassW(&wc);
  return wc;
}

}  // namespace

CONF_TEST(Placement, ChildAndTopLevelPositions) {
  const WNDCLASSW wc = RegisterPlainClass();
  // No borders or caption: client and window rectangles coincide.
  HWND top = CreateWindowExW(0, kPlacementClass, TEXT("top"), WS_POPUP, 50, 60, 300, 200, nullptr, nullptr,
                             wc.hInstance, nullptr);
  HWND child = CreateWindowExW(0, kPlacementClass, TEXT("child"), WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, top,
                               nullptr, wc.hInstance, nullptr);
  CHECK(top != nullptr && child != nullptr);

  BOOL ok = FALSE;
  WINDOWPLACEMENT p = PlacementOf(child, &ok);
  CHECK(ok);
  CHECK_EQ(p.length, (UINT)sizeof(WINDOWPLACEMENT));
  CHECK_EQ(p.showCmd, (UINT)SW_SHOWNORMAL);
  CHECK_EQ(p.rcNormalPosition.left, 10);
  CHECK_EQ(p.rcNormalPosition.top, 20);
  CHECK_EQ(p.rcNormalPosition.right, 40);
  CHECK_EQ(p.rcNormalPosition.bottom, 60);

  MoveWindow(child, 5, 6, 7, 8, FALSE);
  p = PlacementOf(child, &ok);
  CHECK_EQ(p.rcNormalPosition.left, 5);
  CHECK_EQ(p.rcNormalPosition.bottom, 14);

  p = PlacementOf(top, &ok);  // hidden, never shown: still the normal state
  CHECK(ok);
  CHECK_EQ(p.showCmd, (UINT)SW_SHOWNORMAL);
  CHECK_EQ(p.rcNormalPosition.left, 50);
  CHECK_EQ(p.rcNormalPosition.top, 60);
  CHECK_EQ(p.rcNormalPosition.right, 350);
  CHECK_EQ(p.rcNormalPosition.bottom, 260);

  DestroyWindow(top);
  SetLastError(0);
  p = PlacementOf(child, &ok);
  CHECK(!ok);
  CHECK_LASTERROR(ERROR_INVALID_WINDOW_HANDLE);
  UnregisterClassW(kPlacementClass, wc.hInstance);
}

// Children stand in the order they were made (a dialog's tab order) until
// SetWindowPos moves one: HWND_TOP makes it the first, HWND_BOTTOM the last,
// a sibling's handle puts it right after that sibling, SWP_NOZORDER moves
// nothing.
CONF_TEST(Placement, SetWindowPosMovesAChildAmongItsSiblings) {
  const WNDCLASSW wc = RegisterPlainClass();
  HWND top = CreateWindowExW(0, kPlacementClass, TEXT("top"), WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                             wc.hInstance, nullptr);
  CHECK(top != nullptr);
  HWND c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = CreateWindowExW(0, kPlacementClass, TEXT(""), WS_CHILD | WS_VISIBLE, 0, 10 * i, 30, 10, top,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), wc.hInstance, nullptr);
  auto order = [&]() {
    std::string ids;
    for (HWND w = GetWindow(top, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      ids += static_cast<char>('0' + GetDlgCtrlID(w) - 100);
    return ids;
  };
  CHECK(order() == "0123");
  SetWindowPos(c[2], HWND_TOP, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CHECK(order() == "0123");
  SetWindowPos(c[2], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CHECK(order() == "2013");
  SetWindowPos(c[2], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CHECK(order() == "0132");
  SetWindowPos(c[3], c[0], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CHECK(order() == "0312");
  // After itself, or after a window that is no sibling: it stays.
  SetWindowPos(c[1], c[1], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CHECK(order() == "0312");
  SetWindowPos(c[0], top, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CHECK(order() == "0312");
  HWND later = CreateWindowExW(0, kPlacementClass, TEXT(""), WS_CHILD, 0, 0, 1, 1, top,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(104)), wc.hInstance, nullptr);
  CHECK(later != nullptr);
  CHECK(order() == "03124");
  DestroyWindow(top);
}

}  // namespace conf_placement
