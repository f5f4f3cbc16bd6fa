// What the common controls share: their per-window data on the window core's
// control slot, WM_NOTIFY to the parent, and the registration of their classes.
#pragma once
#include <memory>

#include "../user/user_internal.h"
#include "commctrl.h"

namespace winsys::comctl {

// The control's data, made on first use; null when h is no window.
template <class T>
std::shared_ptr<T> ControlOf(HWND h) {
  auto w = user::Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(user::T().lock);
  auto d = std::dynamic_pointer_cast<T>(w->control);
  if (!d) {
    d = std::make_shared<T>();
    w->control = d;
  }
  return d;
}

// The window a control notifies: its parent (children) or owner.
HWND NotifyTarget(HWND control);
// Sends WM_NOTIFY with hdr (hwndFrom, idFrom and code filled in) to the
// control's parent; answers what the parent answered.
LRESULT Notify(HWND control, UINT code, NMHDR* hdr);

// Registers the classes of the ICC_* groups (again after a world reset).
void EnsureClasses(DWORD icc);

LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace winsys::comctl
