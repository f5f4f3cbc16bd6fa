// Keyboard focus, mouse capture and the key state, per thread.
#include <array>

#include "user_internal.h"

namespace winsys::user {
namespace {

struct KeyState {
  std::mutex lock;
  std::map<DWORD, std::array<bool, 256>> down;
};
KeyState& Keys() {
  static auto* k = new KeyState;
  return *k;
}

internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(Keys().lock);
  Keys().down.clear();
});

}  // namespace

void FocusWindowDestroyed(HWND h) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  for (auto* m : {&t.focus, &t.capture}) {
    for (auto it = m->begin(); it != m->end();) {
      if (it->second == h || IsChild(h, it->second)) it = m->erase(it);
      else ++it;
    }
  }
}

void SetKeyDown(int vk, bool down) {
  std::lock_guard<std::mutex> g(Keys().lock);
  auto& keys = Keys().down[GetCurrentThreadId()];
  keys[static_cast<size_t>(vk & 0xFF)] = down;
}

}  // namespace winsys::user

using namespace winsys::user;

extern "C" {

HWND WINAPI GetFocus(void) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.focus.find(GetCurrentThreadId());
  return it == t.focus.end() ? nullptr : it->second;
}

HWND WINAPI SetFocus(HWND h) {
  DWORD tid = GetCurrentThreadId();
  if (h) {
    auto w = FindOrFail(h);
    if (!w) return nullptr;
    if (w->threadId != tid) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // A window inside a disabled or hidden ancestor... Windows refuses only
    // disabled top-level chains; a disabled window itself cannot take focus.
    for (HWND p = h; p && p != kDesktop;) {
      DWORD style = StyleOf(p);
      if (style & WS_DISABLED) return nullptr;
      if (!(style & WS_CHILD)) break;
      p = GetParent(p);
    }
  }
  HWND old = GetFocus();
  if (old == h) return old;
  if (h) {
    HWND top = TopLevelOf(h);
    if (GetActiveWindow() != top) {
      SetActiveWindow(top);
      if (GetFocus() == h) return old;  // activation gave it the focus already
      old = GetFocus();
    }
  }
  {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    if (h) t.focus[tid] = h;
    else t.focus.erase(tid);
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (h && IsWindow(h) && GetFocus() == h) SendMessageW(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND WINAPI SetCapture(HWND h) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.capture.find(GetCurrentThreadId());
  HWND old = it == t.capture.end() ? nullptr : it->second;
  if (h) t.capture[GetCurrentThreadId()] = h;
  return old;
}

HWND WINAPI GetCapture(void) {
  Table& t = T();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.capture.find(GetCurrentThreadId());
  return it == t.capture.end() ? nullptr : it->second;
}

BOOL WINAPI ReleaseCapture(void) {
  HWND old;
  {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.capture.find(GetCurrentThreadId());
    if (it == t.capture.end()) return TRUE;
    old = it->second;
    t.capture.erase(it);
  }
  if (IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

SHORT WINAPI GetKeyState(int vk) {
  std::lock_guard<std::mutex> g(Keys().lock);
  auto it = Keys().down.find(GetCurrentThreadId());
  if (it == Keys().down.end()) return 0;
  return it->second[static_cast<size_t>(vk & 0xFF)] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT WINAPI GetAsyncKeyState(int vk) { return GetKeyState(vk); }

BOOL WINAPI GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = POINT{0, 0};
  return TRUE;
}
BOOL WINAPI SetCursorPos(int, int) { return TRUE; }
HCURSOR WINAPI SetCursor(HCURSOR) { return nullptr; }
HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name) {
  // System cursors have fixed handles; a headless screen shows none of them.
  return IS_INTRESOURCE(name) ? reinterpret_cast<HCURSOR>(0x10000 + reinterpret_cast<ULONG_PTR>(name)) : nullptr;
}
BOOL WINAPI MessageBeep(UINT) { return TRUE; }

}  // extern "C"
