// The window table: classes, windows, their longs and text, parent and
// owner links, the active window, and synchronous messages.
#include <algorithm>
#include <functional>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../gdi_client/raster.h"
#include "../sync/scheduler.h"
#include "user_internal.h"
#include "winsys/sim.h"

namespace winsys::user {

const HWND kDesktop = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010));

Table& T() {
  static auto* t = new Table;
  return *t;
}

}  // namespace winsys::user

namespace winsys::user {

bool OwnerEndedLocked(const Window& w) { return w.thread && w.thread->finished; }

void ForgetWindowsOfEndedThreads() {
  std::vector<std::shared_ptr<Window>> gone;
  {
    std::lock_guard<std::mutex> s(sync::Sched().lock);
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (auto it = t.windows.begin(); it != t.windows.end();) {
      if (OwnerEndedLocked(*it->second)) {
        it->second->surface.reset();
        gone.push_back(it->second);
        --it->second->cls->windows;
        it = t.windows.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& w : gone) {
    FocusWindowDestroyed(w->handle);
    ForgetWindowInQueues(w->handle);
  }
}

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

std::vector<std::shared_ptr<Window>> Children(HWND h) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::vector<std::shared_ptr<Window>> out;
  for (const auto& [key, w] : t.windows)
    if (!w->destroying && w->parent == h && (w->style & WS_CHILD)) out.push_back(w);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->zorder < b->zorder; });
  return out;
}

DWORD StyleOf(HWND h) {
  auto w = Find(h);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  return w->style;
}

int IdOf(HWND h) {
  auto w = Find(h);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  return static_cast<int>(w->id);
}

void NotifyParent(HWND control, int code) {
  auto w = Find(control);
  if (!w) return;
  HWND parent;
  int id;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    parent = (w->style & WS_CHILD) ? w->parent : w->owner;
    id = static_cast<int>(w->id);
  }
  if (parent && parent != kDesktop)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

RECT ClientRectOf(const Window& w) {
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

}  // namespace winsys::user

namespace {

using namespace winsys::user;
using winsys::internal::EqualNoCase;

// Classes every process has. They answer through DefWindowProcW until the
// controls that need more give them their own procedures.
struct SystemClass {
  const char16_t* name;
  int wndExtra;
  WNDPROC proc;
  UINT style;  // buttons, combo boxes and scroll bars repaint wholly when resized
};
constexpr UINT kRedraw = CS_HREDRAW | CS_VREDRAW;
const SystemClass kSystemClasses[] = {
    {u"#32770", DLGWINDOWEXTRA, DialogClassProc, 0}, {u"STATIC", 0, StaticProc, 0},
    {u"BUTTON", 0, ButtonProc, kRedraw},             {u"EDIT", 0, EditProc, 0},
    {u"COMBOBOX", 0, ComboBoxProc, kRedraw},         {u"LISTBOX", 0, ListBoxProc, 0},
    {u"ComboLBox", 0, ListBoxProc, 0},               {u"SCROLLBAR", 0, ScrollBarProc, kRedraw},
    {u"Message", 0, DefWindowProcW, 0},
};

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
    c->proc = s.proc;
    c->style = s.style;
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
  c->background = wc.hbrBackground;
  t.classes.push_back(c);
  return c->atom;
}

void Forget(const std::shared_ptr<Window>& w) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  if (t.windows.erase(reinterpret_cast<uintptr_t>(w->handle))) --w->cls->windows;
  w->surface.reset();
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
  if (w->style & WS_VISIBLE)
    SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  FocusWindowDestroyed(w->handle);
  Call(w, WM_DESTROY, 0, 0);
  for (const auto& c : Related(w->handle, false)) Destroy(c);
  Call(w, WM_NCDESTROY, 0, 0);
  Forget(w);
  ForgetWindowInQueues(w->handle);
}

// A property's key: its name, or "#<atom>" for an atom.
std::u16string PropKey(LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return name;
  std::string n(1, '#');
  n += std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return std::u16string(n.begin(), n.end());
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
    w->style = style & ~WS_VISIBLE;  // shown once created, as Windows does
    w->exStyle = exStyle;
    w->instance = instance;
    w->proc = cls->proc;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->threadId = GetCurrentThreadId();
    w->thread = winsys::sync::SelfShared();
    w->order = t.nextOrder++;
    w->zorder = static_cast<int64_t>(w->order);
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    w->rect = RECT{x, y, x + cx, y + cy};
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
  RECT client = ClientRectOf(*w);
  Call(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  Call(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
  if (!Find(w->handle)) return nullptr;
  if (style & WS_VISIBLE) {
    ShowWindow(w->handle, SW_SHOW);
    if (!(style & WS_CHILD) && !w->messageOnly) SetActiveWindow(w->handle);
  }
  return w->handle;
}

BOOL WINAPI DestroyWindow(HWND h) {
  if (h == kDesktop) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);  // only the owner's thread destroys a window
    return FALSE;
  }
  Destroy(w);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND h) {
  ForgetWindowsOfEndedThreads();
  return h == kDesktop || Find(h) != nullptr;
}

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
  // The window about to be active may realise its palette first.
  if (w) Call(w, WM_QUERYNEWPALETTE, 0, 0);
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

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) { return FindWindowExW(nullptr, nullptr, className, windowName); }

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

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  if (!GetClassInfoExW(instance, name, &ex)) return FALSE;
  *out = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor,
                   ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND h, int index) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  switch (index) {
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(w->cls->proc);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(w->cls->instance);
    case GCL_STYLE: return w->cls->style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(w->cls->wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(w->cls->clsExtra);
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

BOOL WINAPI IsChild(HWND parent, HWND h) {
  for (auto w = Find(h); w;) {
    HWND p;
    {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      if (!(w->style & WS_CHILD)) return FALSE;
      p = w->parent;
    }
    if (p == parent) return TRUE;
    w = Find(p);
  }
  return FALSE;
}

HWND WINAPI GetAncestor(HWND h, UINT flags) {
  auto w = FindOrFail(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : kDesktop;
    case GA_ROOT: return TopLevelOf(h);
    case GA_ROOTOWNER: {
      HWND root = TopLevelOf(h);
      for (auto r = Find(root); r && r->owner; r = Find(r->owner)) root = r->owner;
      return root;
    }
  }
  return nullptr;
}

HWND WINAPI GetWindow(HWND h, UINT cmd) {
  auto w = FindOrFail(h);
  if (!w) return nullptr;
  if (cmd == GW_OWNER) {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    return (w->style & WS_CHILD) ? nullptr : w->owner;
  }
  if (cmd == GW_CHILD) {
    auto kids = Children(h);
    return kids.empty() ? nullptr : kids.front()->handle;
  }
  // Siblings top first (children: as SetWindowPos left them, else in creation
  // order, a dialog's tab order).
  std::vector<std::shared_ptr<Window>> siblings;
  if (w->style & WS_CHILD) {
    siblings = Children(w->parent);
  } else {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (const auto& [key, o] : t.windows)
      if (!(o->style & WS_CHILD) && !o->messageOnly && !o->destroying) siblings.push_back(o);
    std::sort(siblings.begin(), siblings.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  }
  auto it = std::find(siblings.begin(), siblings.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: return it == siblings.end() || it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return it == siblings.end() || it == siblings.begin() ? nullptr : (*(it - 1))->handle;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND WINAPI GetTopWindow(HWND h) { return GetWindow(h ? h : kDesktop, GW_CHILD); }
HWND WINAPI GetNextWindow(HWND h, UINT cmd) { return GetWindow(h, cmd); }

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  // Every descendant, depth first, each child before its own children.
  std::vector<HWND> all;
  std::function<void(HWND)> walk = [&](HWND p) {
    for (const auto& c : Children(p)) {
      all.push_back(c->handle);
      walk(c->handle);
    }
  };
  if (!parent || parent == kDesktop) {
    EnumWindows(proc, lp);
    return TRUE;
  }
  walk(parent);
  for (HWND c : all)
    if (IsWindow(c) && !proc(c, lp)) break;
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  std::vector<std::shared_ptr<Window>> tops;
  {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (const auto& [key, o] : t.windows)
      if (!(o->style & WS_CHILD) && !o->messageOnly && !o->destroying) tops.push_back(o);
  }
  std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
  for (const auto& w : tops)
    if (IsWindow(w->handle) && !proc(w->handle, lp)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD tid, WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  std::vector<std::shared_ptr<Window>> tops;
  {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (const auto& [key, o] : t.windows)
      if (!(o->style & WS_CHILD) && !o->messageOnly && !o->destroying && o->threadId == tid) tops.push_back(o);
  }
  std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
  if (tops.empty()) return FALSE;
  for (const auto& w : tops)
    if (IsWindow(w->handle) && !proc(w->handle, lp)) return FALSE;
  return TRUE;
}

HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName) {
  if (!parent || parent == kDesktop) {
    // Top-level windows, the newest first (the top of the Z order), from the one after `after`.
    std::vector<std::shared_ptr<Window>> tops;
    {
      Table& t = T();
      std::lock_guard<std::recursive_mutex> g(t.lock);
      for (const auto& [key, w] : t.windows)
        if (!(w->style & WS_CHILD) && !w->messageOnly && !w->destroying) tops.push_back(w);
    }
    std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
    bool started = after == nullptr;
    for (const auto& w : tops) {
      if (!started) {
        started = w->handle == after;
        continue;
      }
      std::lock_guard<std::recursive_mutex> g(T().lock);
      if (className && !ClassNameMatches(*w->cls, className)) continue;
      if (windowName && !EqualNoCase(w->text, windowName)) continue;
      return w->handle;
    }
    return nullptr;
  }
  if (!FindOrFail(parent)) return nullptr;
  bool started = after == nullptr;
  for (const auto& c : Children(parent)) {
    if (!started) {
      started = c->handle == after;
      continue;
    }
    std::lock_guard<std::recursive_mutex> g(T().lock);
    if (className && !ClassNameMatches(*c->cls, className)) continue;
    if (windowName && !EqualNoCase(c->text, windowName)) continue;
    return c->handle;
  }
  return nullptr;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }
BOOL WINAPI SetForegroundWindow(HWND h) {
  if (!FindOrFail(h)) return FALSE;
  SetActiveWindow(h);
  return TRUE;
}

BOOL WINAPI SetPropW(HWND h, LPCWSTR name, HANDLE data) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string key = PropKey(name);
  std::lock_guard<std::recursive_mutex> g(T().lock);
  for (auto& [k, v] : w->props)
    if (EqualNoCase(k, key)) {
      v = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE WINAPI GetPropW(HWND h, LPCWSTR name) {
  auto w = Find(h);
  if (!w || !name) return nullptr;
  std::u16string key = PropKey(name);
  std::lock_guard<std::recursive_mutex> g(T().lock);
  for (auto& [k, v] : w->props)
    if (EqualNoCase(k, key)) return v;
  return nullptr;
}

HANDLE WINAPI RemovePropW(HWND h, LPCWSTR name) {
  auto w = FindOrFail(h);
  if (!w || !name) return nullptr;
  std::u16string key = PropKey(name);
  std::lock_guard<std::recursive_mutex> g(T().lock);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (EqualNoCase(it->first, key)) {
      HANDLE v = it->second;
      w->props.erase(it);
      return v;
    }
  return nullptr;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex lock;
  static std::vector<std::u16string>* names = new std::vector<std::u16string>;
  std::lock_guard<std::mutex> g(lock);
  for (size_t i = 0; i < names->size(); ++i)
    if (EqualNoCase((*names)[i], name)) return static_cast<UINT>(0xC000 + i);
  names->push_back(name);
  return static_cast<UINT>(0xC000 + names->size() - 1);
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
    case WM_SETREDRAW: {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      // Redrawing off hides the window from painting: WS_VISIBLE goes, quietly.
      w->redraw = wp != 0;
      if (wp) w->style |= WS_VISIBLE;
      else w->style &= ~WS_VISIBLE;
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // The class brush (a handle, or a system colour index + 1) fills the client area.
      HBRUSH background;
      {
        std::lock_guard<std::recursive_mutex> g(T().lock);
        background = w->cls->background;
      }
      if (!background) return 0;
      RECT client;
      if (wp && GetClientRect(h, &client)) FillRect(reinterpret_cast<HDC>(wp), &client, background);
      return 1;
    }
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    {
      bool onTab;
      {
        std::lock_guard<std::recursive_mutex> g(T().lock);
        onTab = w->onTab;
      }
      return reinterpret_cast<LRESULT>(DefaultControlColor(reinterpret_cast<HDC>(wp), msg, onTab));
    }
    case WM_SETFONT: {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      w->font = reinterpret_cast<HFONT>(wp);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      return reinterpret_cast<LRESULT>(w->font);
    }
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_NOTIFYFORMAT: return 2;   // NFR_UNICODE
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) SetFocus(h);
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_CLOSE) SendMessageW(h, WM_CLOSE, 0, 0);
      return 0;
    case kKeyF1: {
      // F1: the window asks for help on itself; children pass it up to their parents.
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      info.iCtrlId = static_cast<int>(w->id);
      info.hItemHandle = h;
      SendMessageW(h, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: {
      HWND parent = (w->style & WS_CHILD) ? w->parent : nullptr;
      if (parent && parent != kDesktop) return SendMessageW(parent, msg, wp, lp);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
      if (pos && !(pos->flags & SWP_NOSIZE))
        SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(pos->cx, pos->cy));
      if (pos && !(pos->flags & SWP_NOMOVE)) SendMessageW(h, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      return 0;
    }
  }
  return 0;
}

}  // extern "C"

namespace {
// Live windows, for the leak check.
std::vector<std::string> LiveWindowLines() {
  ForgetWindowsOfEndedThreads();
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

namespace winsys::gdi {

bool WithWindowSurface(HWND root, const std::function<void(std::shared_ptr<WindowSurface>&)>& with) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  const auto it = t.windows.find(reinterpret_cast<uintptr_t>(root));
  if (it == t.windows.end() || it->second->destroying) return false;
  with(it->second->surface);
  return true;
}

}  // namespace winsys::gdi

namespace winsys::sim {

size_t WindowSurfaceBytes() {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  size_t bytes = 0;
  for (const auto& [value, w] : t.windows)
    if (w->surface && w->surface->pixels) bytes += w->surface->pixels->bits.size();
  return bytes;
}

size_t LiveWindows() {
  winsys::user::ForgetWindowsOfEndedThreads();
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  return t.windows.size();
}

}  // namespace winsys::sim
