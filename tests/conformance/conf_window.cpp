// Window classes, windows, their longs, text, parents and messages.
#include "check.h"

namespace conf_window {

namespace {

const WCHAR* kClass = TEXT("TolvConfWindow");
// Classes of the program itself (a null instance stands for its own module).
HINSTANCE Instance() { return nullptr; }
const WCHAR* kOtherClass = TEXT("TolvConfOther");

struct Log {
  UINT messages[32];
  HWND windows[32];
  int count;
  LPVOID createParam;
};
Log g_log;

void Record(HWND h, UINT msg) {
  if (g_log.count < 32) {
    g_log.windows[g_log.count] = h;
    g_log.messages[g_log.count++] = msg;
  }
}

LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE || msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY || msg == WM_USER + 1)
    Record(h, msg);
  if (msg == WM_CREATE) g_log.createParam = ((CREATESTRUCTW*)lp)->lpCreateParams;
  if (msg == WM_USER + 1) return (LRESULT)(wp + lp);
  return DefWindowProcW(h, msg, wp, lp);
}

WNDPROC g_previous;
LRESULT CALLBACK SubclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 1) return 1000 + CallWindowProcW(g_previous, h, msg, wp, lp);
  return CallWindowProcW(g_previous, h, msg, wp, lp);
}

LRESULT CALLBACK RefuseCreate(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) return -1;
  return DefWindowProcW(h, msg, wp, lp);
}

ATOM RegisterTestClass(const WCHAR* name, WNDPROC proc, int extra) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hInstance = Instance();
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

HWND Make(const WCHAR* cls, const WCHAR* title, DWORD style, HWND parent, void* param = nullptr) {
  return CreateWindowExW(0, cls, title, style, 0, 0, 100, 100, parent, nullptr, Instance(), param);
}

}  // namespace

CONF_TEST(Window, ClassesAndCreation) {
  g_log = Log{};
  CHECK(RegisterTestClass(kClass, RecordingProc, 0) != 0);
  SetLastError(0);
  CHECK_EQ(RegisterTestClass(kClass, RecordingProc, 0), (ATOM)0);
  CHECK_LASTERROR(ERROR_CLASS_ALREADY_EXISTS);
  HWND w = Make(kClass, TEXT("Tolv window"), WS_OVERLAPPEDWINDOW, nullptr, (void*)0x55);
  CHECK(w != nullptr);
  CHECK(IsWindow(w));
  CHECK_EQ(g_log.count, 2);
  CHECK_EQ(g_log.messages[0], (UINT)WM_NCCREATE);
  CHECK_EQ(g_log.messages[1], (UINT)WM_CREATE);
  CHECK(g_log.createParam == (void*)0x55);
  WCHAR text[64];
  CHECK_EQ(GetWindowTextW(w, text, 64), 11);
  CHECK_WSTR(text, TEXT("Tolv window"));
  CHECK_EQ(GetWindowTextW(w, text, 5), 4);  // cut to fit, with its NUL
  CHECK_WSTR(text, TEXT("Tolv"));
  CHECK(SetWindowTextW(w, TEXT("Renamed")));
  CHECK_EQ(GetWindowTextLengthW(w), 7);
  CHECK_EQ(GetClassNameW(w, text, 64), 14);
  CHECK_WSTR(text, kClass);
  // A class with windows cannot go; an unknown class cannot make windows.
  SetLastError(0);
  CHECK_EQ(UnregisterClassW(kClass, Instance()), FALSE);
  CHECK(Make(TEXT("NoSuchTolvClass"), TEXT(""), 0, nullptr) == nullptr);
  CHECK(DestroyWindow(w));
  CHECK(!IsWindow(w));
  SetLastError(0);
  CHECK_EQ(DestroyWindow(w), FALSE);
  CHECK_LASTERROR_AS("window.destroy_stale_handle_error", ERROR_INVALID_WINDOW_HANDLE);
  CHECK(UnregisterClassW(kClass, Instance()));
}

CONF_TEST(Window, CreateRefusedByProcedure) {
  CHECK(RegisterTestClass(kOtherClass, RefuseCreate, 0) != 0);
  CHECK(Make(kOtherClass, TEXT("x"), WS_OVERLAPPED, nullptr) == nullptr);
  UnregisterClassW(kOtherClass, Instance());
}

CONF_TEST(Window, LongsAndExtraBytes) {
  CHECK(RegisterTestClass(kClass, RecordingProc, 2 * (int)sizeof(LONG_PTR)) != 0);
  HWND w = Make(kClass, TEXT("longs"), WS_OVERLAPPED, nullptr);
  CHECK(GetWindowLongPtrW(w, GWLP_USERDATA) == 0);
  CHECK(SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)0x1234) == 0);
  CHECK(SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)0x5678) == 0x1234);
  CHECK(GetWindowLongPtrW(w, GWLP_USERDATA) == 0x5678);
  SetWindowLongPtrW(w, GWLP_HINSTANCE, (LONG_PTR)0x400000);
  CHECK(GetWindowLongPtrW(w, GWLP_HINSTANCE) == 0x400000);
  CHECK(GetWindowLongPtrW(w, GWLP_WNDPROC) == (LONG_PTR)RecordingProc);
  // Extra bytes: zeroed, addressed by byte offset, bounded by cbWndExtra.
  CHECK(GetWindowLongPtrW(w, sizeof(LONG_PTR)) == 0);
  CHECK(SetWindowLongPtrW(w, 0, (LONG_PTR)-2) == 0);
  CHECK(SetWindowLongPtrW(w, sizeof(LONG_PTR), 77) == 0);
  CHECK(GetWindowLongPtrW(w, 0) == (LONG_PTR)-2);
  CHECK_EQ(GetWindowLongW(w, sizeof(LONG_PTR)), 77L);
  SetLastError(0);
  CHECK(GetWindowLongPtrW(w, sizeof(LONG_PTR) + 1) == 0);
  CHECK_LASTERROR(ERROR_INVALID_INDEX);
  SetLastError(0);
  CHECK(SetWindowLongPtrW(w, 2 * sizeof(LONG_PTR), 1) == 0);
  CHECK_LASTERROR(ERROR_INVALID_INDEX);
  // Styles.
  CHECK_EQ((DWORD)GetWindowLongW(w, GWL_STYLE) & WS_CHILD, (DWORD)0);
  SetWindowLongW(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  CHECK_EQ((DWORD)GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, (DWORD)WS_EX_TOOLWINDOW);
  SetLastError(0);
  CHECK(GetWindowLongPtrW((HWND)(ULONG_PTR)0x7ff0, GWLP_USERDATA) == 0);
  CHECK_LASTERROR(ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(w);
  UnregisterClassW(kClass, Instance());
}

CONF_TEST(Window, SubclassingAndMessages) {
  CHECK(RegisterTestClass(kClass, RecordingProc, 0) != 0);
  HWND w = Make(kClass, TEXT("sub"), WS_OVERLAPPED, nullptr);
  CHECK_EQ(SendMessageW(w, WM_USER + 1, 3, 4), (LRESULT)7);
  g_previous = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
  CHECK(g_previous == RecordingProc);
  CHECK_EQ(SendMessageW(w, WM_USER + 1, 3, 4), (LRESULT)1007);
  WCHAR text[16];
  CHECK_EQ(SendMessageW(w, WM_GETTEXT, 16, (LPARAM)text), (LRESULT)3);
  CHECK_WSTR(text, TEXT("sub"));
  CHECK(SendMessageW(w, WM_SETTEXT, 0, (LPARAM)TEXT("by message")));
  CHECK_EQ(GetWindowTextLengthW(w), 10);
  DestroyWindow(w);
  UnregisterClassW(kClass, Instance());
}

CONF_TEST(Window, ParentsOwnersAndDestruction) {
  g_log = Log{};
  CHECK(RegisterTestClass(kClass, RecordingProc, 0) != 0);
  HWND top = Make(kClass, TEXT("top"), WS_OVERLAPPEDWINDOW, nullptr);
  HWND child = Make(kClass, TEXT("child"), WS_CHILD, top);
  HWND grandchild = Make(kClass, TEXT("grandchild"), WS_CHILD, child);
  HWND popup = Make(kClass, TEXT("popup"), WS_POPUP, child);  // owned by the top-level window
  HWND owned = Make(kClass, TEXT("owned"), WS_OVERLAPPED, top);
  CHECK(GetParent(child) == top);
  CHECK(GetParent(grandchild) == child);
  CHECK(GetParent(popup) == top);
  CHECK(GetParent(owned) == nullptr);  // an overlapped window's owner is not its parent
  CHECK((HWND)GetWindowLongPtrW(owned, GWLP_HWNDPARENT) == top);
  CHECK(GetParent(top) == nullptr);
  CHECK(IsWindow(GetDesktopWindow()));
  // SetParent answers the old parent.
  HWND other = Make(kClass, TEXT("other"), WS_OVERLAPPED, nullptr);
  CHECK(SetParent(grandchild, other) == child);
  CHECK(GetParent(grandchild) == other);
  CHECK(SetParent(grandchild, child) == other);
  g_log = Log{};
  CHECK(DestroyWindow(top));
  CHECK(!IsWindow(child) && !IsWindow(grandchild) && !IsWindow(popup) && !IsWindow(owned));
  // The window itself gets WM_DESTROY before its children, WM_NCDESTROY after them.
  int destroyTop = -1, destroyChild = -1, ncTop = -1, ncChild = -1;
  for (int i = 0; i < g_log.count; ++i) {
    if (g_log.windows[i] == top && g_log.messages[i] == WM_DESTROY) destroyTop = i;
    if (g_log.windows[i] == child && g_log.messages[i] == WM_DESTROY) destroyChild = i;
    if (g_log.windows[i] == top && g_log.messages[i] == WM_NCDESTROY) ncTop = i;
    if (g_log.windows[i] == child && g_log.messages[i] == WM_NCDESTROY) ncChild = i;
  }
  CHECK(destroyTop >= 0 && destroyChild > destroyTop);
  CHECK(ncChild >= 0 && ncTop > ncChild);
  DestroyWindow(other);
  UnregisterClassW(kClass, Instance());
}

CONF_TEST(Window, FindWindowByClassAndTitle) {
  CHECK(RegisterTestClass(kClass, RecordingProc, 0) != 0);
  CHECK(RegisterTestClass(kOtherClass, RecordingProc, 0) != 0);
  HWND a = Make(kClass, TEXT("Tolv Setup One"), WS_OVERLAPPED, nullptr);
  HWND b = Make(kOtherClass, TEXT("Tolv Setup Two"), WS_OVERLAPPED, nullptr);
  HWND c = Make(kClass, TEXT("Tolv Child"), WS_CHILD, a);
  CHECK(FindWindowW(kOtherClass, nullptr) == b);
  CHECK(FindWindowW(nullptr, TEXT("Tolv Setup One")) == a);
  CHECK(FindWindowW(kClass, TEXT("Tolv Setup Two")) == nullptr);
  CHECK(FindWindowW(nullptr, TEXT("Tolv Child")) == nullptr);  // top-level windows only
  CHECK(FindWindowW(kClass, TEXT("Tolv Setup One")) == a);
  // FindWindowExW goes on from a top-level window to the ones below it.
  HWND d = Make(kClass, TEXT("Tolv Setup Three"), WS_OVERLAPPED, nullptr);
  CHECK(FindWindowExW(nullptr, nullptr, kClass, nullptr) == d);
  CHECK(FindWindowExW(nullptr, d, kClass, nullptr) == a);
  CHECK(FindWindowExW(nullptr, a, kClass, nullptr) == nullptr);
  DestroyWindow(d);
  DestroyWindow(a);
  CHECK(!IsWindow(c));
  CHECK(FindWindowW(nullptr, TEXT("Tolv Setup One")) == nullptr);
  DestroyWindow(b);
  UnregisterClassW(kClass, Instance());
  UnregisterClassW(kOtherClass, Instance());
}

CONF_TEST(Window, DialogClassKeepsUserLong) {
  HWND w = CreateWindowExW(0, TEXT("#32770"), TEXT("dialog"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           Instance(), nullptr);
  CHECK(w != nullptr);
  CHECK(SetWindowLongPtrW(w, DWLP_USER, (LONG_PTR)0xABC) == 0);
  CHECK(GetWindowLongPtrW(w, DWLP_USER) == 0xABC);
  DestroyWindow(w);
}

CONF_TEST(Window, ActiveWindow) {
  CHECK(RegisterTestClass(kClass, RecordingProc, 0) != 0);
  HWND a = Make(kClass, TEXT("a"), WS_OVERLAPPED | WS_VISIBLE, nullptr);
  HWND b = Make(kClass, TEXT("b"), WS_OVERLAPPED | WS_VISIBLE, nullptr);
  SetActiveWindow(a);
  CHECK(GetActiveWindow() == a);
  CHECK(SetActiveWindow(b) == a);
  CHECK(GetActiveWindow() == b);
  DestroyWindow(a);
  DestroyWindow(b);
  UnregisterClassW(kClass, Instance());
}

}  // namespace conf_window
