// The window table: classes, windows, their longs and text, parent and
// owner links, the active window, and synchronous messages.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

using winsys::internal::EqualNoCase;

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  bool system = false;
  int windows = 0;  // live windows of this class
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::u16string text;
  HWND parent = nullptr;  // children: the parent; top-level windows: the desktop
  HWND owner = nullptr;   // top-level windows only
  bool messageOnly = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;
  DWORD threadId = 0;
  bool destroying = false;
  uint64_t order = 0;  // creation order, newest first in searches
};

// Classes every process has. They answer through DefWindowProcW until the
// controls that need more give them their own procedures.
struct SystemClass {
  const char16_t* name;
  int wndExtra;
};
const SystemClass kSystemClasses[] = {
    {u"#32770", DLGWINDOWEXTRA}, {u"STATIC", 0},    {u"BUTTON", 0},    {u"EDIT", 0},
    {u"COMBOBOX", 0},            {u"LISTBOX", 0},   {u"SCROLLBAR", 0}, {u"Message", 0},
};

struct Table {
  std::recursive_mutex lock;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::map<uintptr_t, std::shared_ptr<Window>> windows;
  std::map<DWORD, HWND> active;  // per thread, as Windows keeps it
  uintptr_t nextHandle = 0x10020;
  ATOM nextAtom = 0xC000;
  uint64_t nextOrder = 1;
};

Table& T() {
  static auto* t = new Table;
  return *t;
}

const HWND kDesktop = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010));

std::shared_ptr<Window> Find(HWND h) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(h));
  return it == t.windows.end() ? nullptr : it->second;
}

std::shared_ptr<Window> FindOrFail(HWND h) {
  auto w = Find(h);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool ClassNameMatches(const WindowClass& c, LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return EqualNoCase(c.name, name);
}

// The class a window of `instance` gets for `name`: the instance's own
// class first, then any registered one, then the system classes.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name, HINSTANCE instance) {
  Table& t = T();
  std::shared_ptr<WindowClass> any;
  for (const auto& c : t.classes) {
    if (!ClassNameMatches(*c, name)) continue;
    if (c->instance == instance) return c;
    if (!any || any->system) any = c;
  }
  if (any) return any;
  if (IS_INTRESOURCE(name)) return nullptr;
  for (const auto& s : kSystemClasses) {
    if (!EqualNoCase(s.name, name)) continue;
    auto c = std::make_shared<WindowClass>();
    c->name = s.name;
    c->atom = t.nextAtom++;
    c->wndExtra = s.wndExtra;
    c->proc = DefWindowProcW;
    c->system = true;
    t.classes.push_back(c);
    return c;
  }
  return nullptr;
}

ATOM Register(const WNDCLASSEXW& wc) {
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName) || IS_INTRESOURCE(wc.lpszClassName) ||
      wc.cbWndExtra < 0 || wc.cbClsExtra < 0 || wc.cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  for (const auto& c : t.classes) {
    if (!c->system && c->instance == wc.hInstance && EqualNoCase(c->name, wc.lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = t.nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  t.classes.push_back(c);
  return c->atom;
}

LRESULT Call(const std::shared_ptr<Window>& w, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC proc;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    proc = w->proc;
  }
  return proc ? proc(w->handle, msg, wp, lp) : DefWindowProcW(w->handle, msg, wp, lp);
}

HWND TopLevelOf(HWND h) {
  for (;;) {
    auto w = Find(h);
    if (!w || !(w->style & WS_CHILD) || w->parent == kDesktop || !w->parent) return h;
    h = w->parent;
  }
}

void Forget(const std::shared_ptr<Window>& w) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  if (t.windows.erase(reinterpret_cast<uintptr_t>(w->handle))) --w->cls->windows;
  for (auto it = t.active.begin(); it != t.active.end();) {
    if (it->second == w->handle) it = t.active.erase(it);
    else ++it;
  }
}

// Windows whose parent (children) or owner (owned) is h, newest first.
std::vector<std::shared_ptr<Window>> Related(HWND h, bool owned) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::vector<std::shared_ptr<Window>> out;
  for (const auto& [key, w] : t.windows)
    if (!w->destroying && (owned ? w->owner == h : (w->parent == h && (w->style & WS_CHILD)))) out.push_back(w);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
  return out;
}

void Destroy(const std::shared_ptr<Window>& w) {
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    if (w->destroying) return;
    w->destroying = true;
  }
  for (const auto& o : Related(w->handle, true)) Destroy(o);  // owned windows go first
  Call(w, WM_DESTROY, 0, 0);
  for (const auto& c : Related(w->handle, false)) Destroy(c);
  Call(w, WM_NCDESTROY, 0, 0);
  Forget(w);
}

bool IsLongPtrIndexValid(const Window& w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w.extra.size();
}

LONG_PTR GetLong(HWND h, int index, size_t size) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (index >= 0) {
    if (!IsLongPtrIndexValid(*w, index, size)) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    if (size == sizeof(LONG)) {
      LONG v;
      memcpy(&v, &w->extra[static_cast<size_t>(index)], sizeof v);
      return v;
    }
    LONG_PTR v;
    memcpy(&v, &w->extra[static_cast<size_t>(index)], sizeof v);
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetLong(HWND h, int index, LONG_PTR value, size_t size) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  LONG_PTR old = 0;
  if (index >= 0) {
    if (!IsLongPtrIndexValid(*w, index, size)) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    unsigned char* at = &w->extra[static_cast<size_t>(index)];
    if (size == sizeof(LONG)) {
      LONG o, v = static_cast<LONG>(value);
      memcpy(&o, at, sizeof o);
      memcpy(at, &v, sizeof v);
      return o;
    }
    memcpy(&old, at, sizeof old);
    memcpy(at, &value, sizeof value);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) break;
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      if (w->style & WS_CHILD) break;  // children change parents with SetParent
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// The pointer-sized fields have no 32-bit form on 64-bit Windows.
bool IsPointerIndex(int index) {
  return sizeof(void*) == 8 && (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT);
}

winsys::internal::ResetHook g_reset([] {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.windows.clear();
  t.classes.clear();
  t.active.clear();
});

}  // namespace

extern "C" {

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return Register(ex);
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*wc);
}

BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  if (!name) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  for (auto it = t.classes.begin(); it != t.classes.end(); ++it) {
    auto& c = *it;
    if (c->system || c->instance != instance || !ClassNameMatches(*c, name)) continue;
    if (c->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    t.classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSEXW out) {
  if (!name || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto c = FindClassLocked(name, instance);
  if (!c || (!c->system && c->instance != instance)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  UINT size = out->cbSize;
  *out = WNDCLASSEXW{};
  out->cbSize = size;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->clsExtra;
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->system ? nullptr : c->instance;
  out->lpszClassName = name;
  return TRUE;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                            int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto w = std::make_shared<Window>();
  {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto cls = FindClassLocked(className, instance);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (parent == HWND_MESSAGE) {
      w->messageOnly = true;
      parent = nullptr;
    } else if (parent && parent != kDesktop && !t.windows.count(reinterpret_cast<uintptr_t>(parent))) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parent && !w->messageOnly) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);  // a child window needs a parent
      return nullptr;
    }
    w->handle = reinterpret_cast<HWND>(t.nextHandle);
    t.nextHandle += 2;
    w->cls = cls;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->proc = cls->proc;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->threadId = GetCurrentThreadId();
    w->order = t.nextOrder++;
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
      w->parent = kDesktop;
      // The owner of a top-level window is the top-level window of what was given.
      w->owner = parent && parent != kDesktop ? TopLevelOf(parent) : nullptr;
    }
    t.windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
    ++cls->windows;
  }
  std::u16string clsName = w->cls->name;
  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = (style & WS_CHILD) ? parent : w->owner;
  cs.cy = cy;
  cs.cx = cx;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = IS_INTRESOURCE(className) ? clsName.c_str() : className;
  cs.dwExStyle = exStyle;
  if (!Call(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || Call(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(w->handle)) Destroy(w);
    return nullptr;
  }
  if (!Find(w->handle)) return nullptr;  // destroyed while being created
  if ((style & WS_VISIBLE) && !(style & WS_CHILD) && !w->messageOnly) SetActiveWindow(w->handle);
  return w->handle;
}

BOOL WINAPI DestroyWindow(HWND h) {
  if (h == kDesktop) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  Destroy(w);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND h) { return h == kDesktop || Find(h) != nullptr; }

HWND WINAPI GetParent(HWND h) {
  auto w = FindOrFail(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND WINAPI SetParent(HWND child, HWND newParent) {
  auto w = FindOrFail(child);
  if (!w) return nullptr;
  if (!newParent) newParent = kDesktop;
  if (newParent != kDesktop) {
    // A window cannot become its own descendant.
    for (HWND p = newParent; p && p != kDesktop;) {
      if (p == child) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      auto pw = Find(p);
      if (!pw) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      p = (pw->style & WS_CHILD) ? pw->parent : nullptr;
    }
  }
  std::lock_guard<std::recursive_mutex> g(T().lock);
  HWND old = w->parent ? w->parent : kDesktop;
  w->parent = newParent;
  return old;
}

HWND WINAPI GetDesktopWindow(void) { return kDesktop; }

HWND WINAPI GetActiveWindow(void) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.active.find(GetCurrentThreadId());
  return it == t.active.end() ? nullptr : it->second;
}

HWND WINAPI SetActiveWindow(HWND h) {
  std::shared_ptr<Window> w;
  if (h) {
    w = FindOrFail(h);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) {
      h = TopLevelOf(h);
      w = Find(h);
    }
  }
  HWND old;
  {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.active.find(GetCurrentThreadId());
    old = it == t.active.end() ? nullptr : it->second;
    if (old == h) return old;
    if (h) t.active[GetCurrentThreadId()] = h;
    else t.active.erase(GetCurrentThreadId());
  }
  if (auto o = Find(old)) Call(o, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
  if (w) Call(w, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND h, int index) { return GetLong(h, index, sizeof(LONG_PTR)); }
LONG_PTR WINAPI SetWindowLongPtrW(HWND h, int index, LONG_PTR value) { return SetLong(h, index, value, sizeof(LONG_PTR)); }

LONG WINAPI GetWindowLongW(HWND h, int index) {
  if (IsPointerIndex(index)) {
    if (FindOrFail(h)) SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(GetLong(h, index, sizeof(LONG)));
}

LONG WINAPI SetWindowLongW(HWND h, int index, LONG value) {
  if (IsPointerIndex(index)) {
    if (FindOrFail(h)) SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(SetLong(h, index, value, sizeof(LONG)));
}

int WINAPI GetWindowTextW(HWND h, LPWSTR buffer, int max) {
  if (buffer && max > 0) buffer[0] = 0;
  auto w = FindOrFail(h);
  if (!w || !buffer || max <= 0) return 0;
  return static_cast<int>(Call(w, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND h) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  return static_cast<int>(Call(w, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextW(HWND h, LPCWSTR text) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  return Call(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::shared_ptr<Window> best;
  for (const auto& [key, w] : t.windows) {
    if ((w->style & WS_CHILD) || w->messageOnly || w->destroying) continue;
    if (className && !ClassNameMatches(*w->cls, className)) continue;
    if (windowName && !EqualNoCase(w->text, windowName)) continue;
    if (!best || w->order > best->order) best = w;
  }
  return best ? best->handle : nullptr;
}

int WINAPI GetClassNameW(HWND h, LPWSTR buffer, int max) {
  auto w = FindOrFail(h);
  if (!w || !buffer || max <= 0) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  size_t n = std::min(w->cls->name.size(), static_cast<size_t>(max - 1));
  w->cls->name.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

DWORD WINAPI GetWindowThreadProcessId(HWND h, LPDWORD processId) {
  if (h == kDesktop) {
    if (processId) *processId = GetCurrentProcessId();
    return GetCurrentThreadId();
  }
  auto w = FindOrFail(h);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

LRESULT WINAPI SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  return Call(w, msg, wp, lp);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  return proc(h, msg, wp, lp);
}

LRESULT WINAPI DefWindowProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = Find(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::recursive_mutex> g(T().lock);
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lp);
      std::lock_guard<std::recursive_mutex> g(T().lock);
      w->text = text ? std::u16string(text) : std::u16string();
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lp);
      if (!buffer || wp == 0) return 0;
      std::lock_guard<std::recursive_mutex> g(T().lock);
      size_t n = std::min(w->text.size(), static_cast<size_t>(wp) - 1);
      w->text.copy(buffer, n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
  }
  return 0;
}

}  // extern "C"

namespace {
// Live windows, for the leak check.
std::vector<std::string> LiveWindowLines() {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::vector<std::string> lines;
  for (const auto& [value, w] : t.windows)
    lines.push_back("window " + winsys::internal::HexOf(w->handle) + " of class \"" +
                    winsys::internal::ToUtf8(w->cls ? w->cls->name : u"") + "\" \"" + winsys::internal::ToUtf8(w->text) +
                    "\" (thread " + std::to_string(w->threadId) + ")");
  return lines;
}
winsys::sim::LeakReporterRegistration leakReporter("window", &LiveWindowLines);
}  // namespace

namespace winsys::sim {

size_t LiveWindows() {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  return t.windows.size();
}

}  // namespace winsys::sim
