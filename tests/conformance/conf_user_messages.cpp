// Message queues, cross-thread messages, timers, focus, properties,
// placement and painting.
#include "check.h"

namespace conf_user_messages {

namespace {

const WCHAR* kClass = TEXT("TolvConfUser");

struct Event {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  DWORD thread;
};
Event g_events[64];
int g_count;

void Log(HWND h, UINT msg, WPARAM wp) {
  if (g_count < 64) g_events[g_count++] = Event{h, msg, wp, GetCurrentThreadId()};
}

int CountOf(UINT msg, HWND h = nullptr) {
  int n = 0;
  for (int i = 0; i < g_count; ++i)
    if (g_events[i].msg == msg && (!h || g_events[i].hwnd == h)) ++n;
  return n;
}

// A main-thread window the worker calls back while the main thread waits.
HWND g_mainWindow;
LRESULT g_callbackResult;
BOOL g_inSendAcross;
BOOL g_inSendSame;

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_APP:
    case WM_APP + 1:
    case WM_TIMER:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Log(h, msg, wp);
      break;
  }
  if (msg == WM_APP + 2) {
    // Run on the worker: answer from there, after calling back the main thread.
    g_inSendAcross = InSendMessage();
    g_callbackResult = SendMessageW(g_mainWindow, WM_APP + 3, 0, 0);
    return (LRESULT)GetCurrentThreadId();
  }
  if (msg == WM_APP + 3) return 1234;
  if (msg == WM_APP + 4) {
    g_inSendSame = InSendMessage();
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  if (msg == WM_DESTROY && (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) == 0 && GetPropW(h, TEXT("quit")))
    PostQuitMessage(5);
  return DefWindowProcW(h, msg, wp, lp);
}

void Register() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
}

HWND Popup(DWORD extraStyle = 0) {
  return CreateWindowExW(0, kClass, TEXT("conf"), WS_POPUP | extraStyle, 100, 50, 200, 120, nullptr, nullptr,
                         nullptr, nullptr);
}

// Drains the queue, dispatching everything.
void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

struct Worker {
  HANDLE ready;
  HWND window;
};

DWORD WINAPI WorkerMain(LPVOID param) {
  Worker* w = (Worker*)param;
  w->window = Popup();
  SetPropW(w->window, TEXT("quit"), (HANDLE)1);
  SetEvent(w->ready);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return (DWORD)m.wParam;
}

}  // namespace

CONF_TEST(UserMessages, PostedMessagesAndQuit) {
  Register();
  g_count = 0;
  HWND w = Popup();
  CHECK(PostMessageW(w, WM_APP, 1, 0));
  CHECK(PostMessageW(w, WM_APP + 1, 2, 0));
  PostQuitMessage(7);
  MSG m;
  // PM_NOREMOVE leaves the message; a filter skips to the message asked for.
  CHECK(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  CHECK_EQ(m.message, (UINT)WM_APP);
  CHECK(PeekMessageW(&m, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE));
  CHECK_EQ(m.wParam, (WPARAM)2);
  CHECK_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
  CHECK(m.hwnd == w && m.message == WM_APP);
  CHECK_EQ(DispatchMessageW(&m), (LRESULT)0);
  CHECK_EQ(CountOf(WM_APP, w), 1);
  // WM_QUIT comes once the posted messages are gone.
  CHECK_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
  CHECK_EQ(m.message, (UINT)WM_QUIT);
  CHECK_EQ(m.wParam, (WPARAM)7);
  CHECK(!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  // Messages that carry pointers cannot be posted; nor to a window that is gone.
  SetLastError(0);
  CHECK(!PostMessageW(w, WM_SETTEXT, 0, (LPARAM)TEXT("x")));
  CHECK_LASTERROR(ERROR_MESSAGE_SYNC_ONLY);
  DestroyWindow(w);
  SetLastError(0);
  CHECK(!PostMessageW(w, WM_APP, 0, 0));
  CHECK_LASTERROR(ERROR_INVALID_WINDOW_HANDLE);
  // A thread message has no window.
  CHECK(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 1, 9, 0));
  CHECK(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  CHECK(m.hwnd == nullptr && m.wParam == 9);
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, SendAcrossThreads) {
  Register();
  g_mainWindow = Popup();
  Worker worker = {CreateEventW(nullptr, FALSE, FALSE, nullptr), nullptr};
  DWORD tid = 0;
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, &worker, 0, &tid);
  CHECK(thread != nullptr);
  WaitForSingleObject(worker.ready, 10000);
  CHECK_EQ(GetWindowThreadProcessId(worker.window, nullptr), tid);
  // The message runs on the worker, which calls this thread back while it waits.
  g_callbackResult = 0;
  CHECK_EQ(SendMessageW(worker.window, WM_APP + 2, 0, 0), (LRESULT)tid);
  CHECK_EQ(g_callbackResult, (LRESULT)1234);
  CHECK(g_inSendAcross);
  SendMessageW(g_mainWindow, WM_APP + 4, 0, 0);
  CHECK(!g_inSendSame);
  // On its own thread SendNotifyMessageW is a plain send.
  g_inSendSame = TRUE;
  CHECK(SendNotifyMessageW(g_mainWindow, WM_APP + 4, 0, 0));
  CHECK(!g_inSendSame);
  // Only the owner's thread destroys a window.
  SetLastError(0);
  CHECK(!DestroyWindow(worker.window));
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  CHECK(IsWindow(worker.window));
  // WM_CLOSE sent across destroys it on its own thread, whose loop then ends.
  SendMessageW(worker.window, WM_CLOSE, 0, 0);
  CHECK(!IsWindow(worker.window));
  CHECK_EQ(WaitForSingleObject(thread, 10000), (DWORD)WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CHECK_EQ(code, (DWORD)5);
  CloseHandle(thread);
  CloseHandle(worker.ready);
  DestroyWindow(g_mainWindow);
  UnregisterClassW(kClass, nullptr);
}

namespace {
int g_timerCalls;
UINT_PTR g_timerId;
VOID CALLBACK TimerCallback(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) ++g_timerCalls;
  g_timerId = id;
}
}  // namespace

CONF_TEST(UserMessages, Timers) {
  Register();
  g_count = 0;
  HWND w = Popup();
  CHECK_EQ(SetTimer(w, 5, 10, nullptr), (UINT_PTR)5);
  MSG m;
  CHECK(GetMessageW(&m, nullptr, 0, 0));
  CHECK(m.hwnd == w && m.message == WM_TIMER && m.wParam == 5);
  DispatchMessageW(&m);
  CHECK_EQ(CountOf(WM_TIMER, w), 1);
  CHECK(KillTimer(w, 5));
  CHECK(!KillTimer(w, 5));
  // A thread timer gets its own id and calls its procedure through DispatchMessageW.
  g_timerCalls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, TimerCallback);
  CHECK(id != 0);
  CHECK(GetMessageW(&m, nullptr, 0, 0));
  CHECK(m.hwnd == nullptr && m.message == WM_TIMER && m.wParam == id);
  DispatchMessageW(&m);
  CHECK_EQ(g_timerCalls, 1);
  CHECK_EQ(g_timerId, id);
  CHECK(KillTimer(nullptr, id));
  // A destroyed window's timers go with it.
  SetTimer(w, 6, 10, nullptr);
  DestroyWindow(w);
  CHECK(!KillTimer(w, 6));
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, FocusFollowsSetFocus) {
  Register();
  g_count = 0;
  HWND top = Popup(WS_VISIBLE);
  HWND a = CreateWindowExW(0, kClass, TEXT("a"), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, (HMENU)1, nullptr, nullptr);
  HWND b = CreateWindowExW(0, kClass, TEXT("b"), WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, (HMENU)2, nullptr, nullptr);
  SetFocus(a);
  CHECK(GetFocus() == a);
  g_count = 0;
  CHECK(SetFocus(b) == a);
  CHECK(GetFocus() == b);
  CHECK_EQ(g_count, 2);
  CHECK(g_events[0].hwnd == a && g_events[0].msg == WM_KILLFOCUS && (HWND)g_events[0].wp == b);
  CHECK(g_events[1].hwnd == b && g_events[1].msg == WM_SETFOCUS && (HWND)g_events[1].wp == a);
  // A disabled window does not take the focus; disabling the focus window drops it.
  EnableWindow(a, FALSE);
  CHECK(SetFocus(a) == nullptr);
  CHECK(GetFocus() == b);
  CHECK_EQ(EnableWindow(a, TRUE), TRUE);  // it was disabled
  DestroyWindow(b);
  CHECK(GetFocus() != b);
  DestroyWindow(top);
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, Properties) {
  Register();
  HWND w = Popup();
  CHECK(SetPropW(w, TEXT("TolvProp"), (HANDLE)0x11));
  CHECK(GetPropW(w, TEXT("tolvprop")) == (HANDLE)0x11);  // names ignore case
  CHECK(SetPropW(w, TEXT("TolvProp"), (HANDLE)0x22));
  CHECK(GetPropW(w, TEXT("TolvProp")) == (HANDLE)0x22);
  CHECK(RemovePropW(w, TEXT("TolvProp")) == (HANDLE)0x22);
  CHECK(GetPropW(w, TEXT("TolvProp")) == nullptr);
  CHECK(RemovePropW(w, TEXT("TolvProp")) == nullptr);
  DestroyWindow(w);
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, PlacementAndMapping) {
  Register();
  HWND top = Popup();  // a popup without frame: its client area is its window
  HWND child = CreateWindowExW(0, kClass, TEXT("c"), WS_CHILD, 10, 20, 30, 40, top, (HMENU)3, nullptr, nullptr);
  RECT r;
  CHECK(GetWindowRect(top, &r));
  CHECK(r.left == 100 && r.top == 50 && r.right == 300 && r.bottom == 170);
  CHECK(GetWindowRect(child, &r));
  CHECK(r.left == 110 && r.top == 70 && r.right == 140 && r.bottom == 110);
  CHECK(GetClientRect(child, &r));
  CHECK(r.left == 0 && r.top == 0 && r.right == 30 && r.bottom == 40);
  CHECK(MoveWindow(child, 5, 6, 7, 8, FALSE));
  CHECK(GetWindowRect(child, &r));
  CHECK(r.left == 105 && r.top == 56 && r.right == 112 && r.bottom == 64);
  CHECK(SetWindowPos(child, nullptr, 1, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  CHECK(GetClientRect(child, &r));
  CHECK(r.right == 7 && r.bottom == 8);
  POINT p = {0, 0};
  CHECK(ClientToScreen(child, &p));
  CHECK(p.x == 101 && p.y == 52);
  CHECK(ScreenToClient(top, &p));
  CHECK(p.x == 1 && p.y == 2);
  POINT pts[2] = {{0, 0}, {3, 4}};
  MapWindowPoints(child, top, pts, 2);
  CHECK(pts[0].x == 1 && pts[0].y == 2 && pts[1].x == 4 && pts[1].y == 6);
  MapWindowPoints(top, nullptr, pts, 1);
  CHECK(pts[0].x == 101 && pts[0].y == 52);
  CHECK_EQ(MapWindowPoints((HWND)(ULONG_PTR)0x7ff0, top, pts, 1), 0);  // a window that is not there
  CHECK(pts[0].x == 101 && pts[0].y == 52);
  // Siblings in creation order.
  HWND second = CreateWindowExW(0, kClass, TEXT("d"), WS_CHILD, 0, 0, 1, 1, top, (HMENU)4, nullptr, nullptr);
  CHECK(GetWindow(second, GW_HWNDPREV) == child);
  CHECK(GetWindow(child, GW_HWNDPREV) == nullptr);
  CHECK(GetWindow(child, GW_HWNDNEXT) == second);
  CHECK(GetWindow(second, GW_HWNDNEXT) == nullptr);
  CHECK(FindWindowExW(top, nullptr, kClass, TEXT("d")) == second);
  CHECK(FindWindowExW(top, child, nullptr, nullptr) == second);
  CHECK(FindWindowExW((HWND)(ULONG_PTR)0x7ff0, nullptr, nullptr, nullptr) == nullptr);
  DestroyWindow(top);
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, VisibilityEnableAndRedraw) {
  Register();
  HWND top = Popup();
  HWND child = CreateWindowExW(0, kClass, TEXT("c"), WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  CHECK(!IsWindowVisible(child));  // its parent is hidden
  CHECK_EQ(ShowWindow(top, SW_SHOWNA), FALSE);
  CHECK(IsWindowVisible(child));
  CHECK_EQ(ShowWindow(top, SW_SHOWNA), TRUE);
  CHECK_EQ(EnableWindow(child, FALSE), FALSE);
  CHECK(!IsWindowEnabled(child));
  CHECK_EQ(EnableWindow(child, FALSE), TRUE);
  // WM_SETREDRAW FALSE hides the window from painting by clearing WS_VISIBLE.
  SendMessageW(child, WM_SETREDRAW, FALSE, 0);
  CHECK(!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE));
  SendMessageW(child, WM_SETREDRAW, TRUE, 0);
  CHECK(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(top, SW_HIDE);
  CHECK(!IsWindowVisible(child));
  DestroyWindow(top);
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, PaintingAfterInvalidation) {
  Register();
  HWND top = Popup(WS_VISIBLE);
  Pump();
  ValidateRect(top, nullptr);
  g_count = 0;
  UpdateWindow(top);
  CHECK_EQ(CountOf(WM_PAINT, top), 0);  // nothing to paint
  RECT part = {10, 10, 20, 20};
  CHECK(InvalidateRect(top, &part, TRUE));
  RECT update;
  CHECK(GetUpdateRect(top, &update, FALSE));
  CHECK(update.left == 10 && update.top == 10 && update.right == 20 && update.bottom == 20);
  UpdateWindow(top);
  CHECK_EQ(CountOf(WM_PAINT, top), 1);
  CHECK_EQ(CountOf(WM_ERASEBKGND, top), 1);  // BeginPaint erases what was invalidated with bErase
  CHECK(!GetUpdateRect(top, &update, FALSE));
  // An invalid window gets WM_PAINT from the queue when nothing else is there.
  InvalidateRect(top, nullptr, FALSE);
  PostMessageW(top, WM_APP, 0, 0);
  MSG m;
  CHECK(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  CHECK_EQ(m.message, (UINT)WM_APP);
  CHECK(PeekMessageW(&m, top, 0, 0, PM_REMOVE));
  CHECK_EQ(m.message, (UINT)WM_PAINT);
  DispatchMessageW(&m);
  CHECK(!PeekMessageW(&m, top, WM_PAINT, WM_PAINT, PM_REMOVE));
  InvalidateRect(top, nullptr, FALSE);
  CHECK(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));  // without a filter too
  CHECK(m.hwnd == top && m.message == WM_PAINT);
  DispatchMessageW(&m);
  CHECK(InvalidateRect(nullptr, nullptr, FALSE));  // every window
  Pump();
  // RedrawWindow can invalidate and paint at once.
  g_count = 0;
  CHECK(RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
  CHECK_EQ(CountOf(WM_PAINT, top), 1);
  DestroyWindow(top);
  UnregisterClassW(kClass, nullptr);
}

CONF_TEST(UserMessages, Rectangles) {
  RECT r = {10, 20, 30, 40};
  POINT inside = {10, 20}, right = {30, 25}, below = {15, 40};
  CHECK(PtInRect(&r, inside));
  CHECK(!PtInRect(&r, right));  // the right and bottom edges are outside
  CHECK(!PtInRect(&r, below));
  RECT other = {25, 35, 50, 60}, out;
  CHECK(IntersectRect(&out, &r, &other));
  CHECK(out.left == 25 && out.top == 35 && out.right == 30 && out.bottom == 40);
  RECT apart = {30, 40, 50, 60};  // touching edges do not intersect
  CHECK(!IntersectRect(&out, &r, &apart));
  CHECK(IsRectEmpty(&out));
  CHECK(UnionRect(&out, &r, &apart));
  CHECK(out.left == 10 && out.top == 20 && out.right == 50 && out.bottom == 60);
  RECT empty = {5, 5, 5, 9};
  CHECK(IsRectEmpty(&empty));
  CHECK(UnionRect(&out, &empty, &r));
  CHECK(EqualRect(&out, &r));
  OffsetRect(&out, -10, 5);
  InflateRect(&out, 1, 2);
  CHECK(out.left == -1 && out.top == 23 && out.right == 21 && out.bottom == 47);
}

CONF_TEST(UserMessages, WindowScrollBars) {
  Register();
  HWND w = CreateWindowExW(0, kClass, TEXT("s"), WS_POPUP | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
  SCROLLINFO si = {sizeof si, SIF_ALL, -1, -1, 99, -1, -1};
  CHECK(GetScrollInfo(w, SB_VERT, &si));
  CHECK(si.nMin == 0 && si.nMax == 100 && si.nPage == 0 && si.nPos == 0);
  SCROLLINFO none = {sizeof none, 0, 0, 0, 0, 0, 0};
  CHECK(!GetScrollInfo(w, SB_VERT, &none));  // nothing asked, nothing answered
  SCROLLINFO set = {sizeof set, SIF_RANGE | SIF_POS, 5, 50, 0, 70, 0};
  CHECK_EQ(SetScrollInfo(w, SB_VERT, &set, FALSE), 50);
  CHECK_EQ(SetScrollPos(w, SB_VERT, 20, FALSE), 50);
  int low = 0, high = 0;
  CHECK(GetScrollRange(w, SB_VERT, &low, &high));
  CHECK(low == 5 && high == 50);
  DestroyWindow(w);
  UnregisterClassW(kClass, nullptr);
}

namespace {
DWORD WINAPI MakeWindowAndLeave(LPVOID param) {
  *(HWND*)param = Popup();
  return 0;
}
}  // namespace

// A thread's windows end with the thread.
CONF_TEST(UserMessages, WindowsEndWithTheirThread) {
  Register();
  HWND left = nullptr;
  HANDLE thread = CreateThread(nullptr, 0, MakeWindowAndLeave, &left, 0, nullptr);
  CHECK_EQ(WaitForSingleObject(thread, 10000), (DWORD)WAIT_OBJECT_0);
  CloseHandle(thread);
  CHECK(left != nullptr);
  CHECK(!IsWindow(left));
  SetLastError(0);
  CHECK_EQ(SendMessageW(left, WM_APP, 0, 0), (LRESULT)0);
  CHECK_LASTERROR(ERROR_INVALID_WINDOW_HANDLE);
  CHECK(UnregisterClassW(kClass, nullptr));  // no window of the class is left
}

}  // namespace conf_user_messages
