// The modal loop and the UI scripts it runs when its queue is empty.
#include <deque>

#include "user_internal.h"
#include "winsys/sim.h"

namespace winsys::user {
namespace {

using sim::UiStep;
using Kind = sim::UiStep::Kind;

struct Script {
  std::mutex lock;
  std::deque<UiStep> steps;
  std::vector<std::string> failed;
  size_t unexpected = 0;
  sim::ModalLoopHook hook = nullptr;  // kept across Reset
};
Script& S() {
  static auto* s = new Script;
  return *s;
}
internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(S().lock);
  S().steps.clear();
  S().failed.clear();
  S().unexpected = 0;
});

void Fail(const std::string& why) {
  {
    std::lock_guard<std::mutex> g(S().lock);
    S().failed.push_back(why);
  }
  sim::ReportMisuse("UI script: " + why);
}

// The control with `id` in the window or in its pages (depth first, visible ones first).
HWND FindControl(HWND root, int id) {
  HWND hidden = nullptr;
  std::function<HWND(HWND)> walk = [&](HWND p) -> HWND {
    for (const auto& c : Children(p)) {
      if (IdOf(c->handle) == id) {
        if (IsWindowVisible(c->handle)) return c->handle;
        if (!hidden) hidden = c->handle;
      }
      if (HWND found = walk(c->handle)) return found;
    }
    return nullptr;
  };
  HWND h = walk(root);
  return h ? h : hidden;
}

std::u16string ClassOf(HWND h) {
  WCHAR name[64];
  int n = GetClassNameW(h, name, 64);
  std::u16string s(name, name + n);
  for (auto& c : s) c = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

// A key stroke through the loop's dialog manager, as the loop itself would route it.
// With `alt` the key goes down with Alt held: a system key, whose character
// the dialog manager takes as a mnemonic.
void Press(HWND window, UINT vk, bool alt = false) {
  HWND target = GetFocus();
  if (!target || (target != window && !IsChild(window, target))) target = window;
  MSG m{};
  m.hwnd = target;
  m.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  m.wParam = vk;
  m.lParam = alt ? static_cast<LPARAM>(0x20000001) : 1;  // bit 29: Alt is down
  m.time = GetTickCount();
  if (!IsDialogMessageW(window, &m)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  MSG up = m;
  up.message = alt ? WM_SYSKEYUP : WM_KEYUP;
  up.lParam = static_cast<LPARAM>(alt ? 0xE0000001u : 0xC0000001u);
  if (IsWindow(up.hwnd) && !IsDialogMessageW(window, &up)) DispatchMessageW(&up);
}

void TypeInto(HWND edit, const std::u16string& text) {
  for (char16_t c : text) {
    if (!IsWindow(edit)) return;
    SendMessageW(edit, WM_CHAR, c, 1);
  }
}

int ItemIndex(HWND h, bool combo, const UiStep& step) {
  if (step.index >= 0 || step.text.empty()) return step.index;
  return static_cast<int>(
      SendMessageW(h, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(step.text.c_str())));
}

HWND ButtonOrNull(HWND window, int id) {
  HWND b = FindControl(window, id);
  return b && IsWindowVisible(b) ? b : nullptr;
}

// A person's click on a button: pressed, it takes the focus (a field's
// check on losing it runs), and released, it is clicked. A message box that
// comes up while it is pressed takes the mouse: the person lets go over the
// box, and the button is not clicked.
void PersonClick(HWND b) {
  const size_t boxes = sim::MessageBoxCount();
  SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  if (!IsWindow(b)) return;
  if (sim::MessageBoxCount() != boxes) {
    if (GetCapture() == b) ReleaseCapture();
    return;
  }
  SendMessageW(b, WM_LBUTTONUP, 0, 0);
}

void ClickButton(HWND window, int id, UINT fallbackKey) {
  if (HWND b = ButtonOrNull(window, id)) {
    if (!IsWindowEnabled(b)) {
      Fail("button " + std::to_string(id) + " is disabled");
      return;
    }
    PersonClick(b);
    return;
  }
  if (fallbackKey) Press(window, fallbackKey);
  else Fail("no button " + std::to_string(id));
}

void Run(HWND window, UiStep& step) {
  HWND c = nullptr;
  switch (step.kind) {
    case Kind::Click: case Kind::DoubleClick: case Kind::Type: case Kind::Select: case Kind::Scroll:
      if (step.kind == Kind::Scroll && step.bar != SB_CTL) {
        c = step.control ? FindControl(window, step.control) : window;
      } else {
        c = FindControl(window, step.control);
      }
      if (!c) {
        Fail("no control " + std::to_string(step.control));
        return;
      }
      if (!IsWindowEnabled(c) || !IsWindowVisible(c)) {
        Fail("control " + std::to_string(step.control) + " is disabled or hidden");
        return;
      }
      break;
    default:
      break;
  }
  std::u16string cls = c ? ClassOf(c) : std::u16string();
  bool combo = cls == u"COMBOBOX";
  bool list = cls == u"LISTBOX";
  // A property sheet's tabs and a tree's visible items are picked like list items.
  bool tab = cls == u"SYSTABCONTROL32" || cls == u"SYSTREEVIEW32";
  switch (step.kind) {
    case Kind::Click:
      if (list || combo || tab) {
        if (step.index < 0) {
          FocusFromClick(c);
          return;
        }
        step.kind = Kind::Select;
        Run(window, step);
        return;
      }
      if (cls == u"BUTTON") {
        PersonClick(c);
      } else {
        SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(c, WM_LBUTTONUP, 0, 0);
      }
      return;
    case Kind::DoubleClick:
      if (list) {
        if (step.index >= 0) SendMessageW(c, kUiPickItem, static_cast<WPARAM>(step.index), 0);
        SendMessageW(c, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
      } else {
        SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(c, WM_LBUTTONUP, 0, 0);
        SendMessageW(c, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
        SendMessageW(c, WM_LBUTTONUP, 0, 0);
      }
      return;
    case Kind::Type: {
      HWND edit = c;
      if (combo) {
        edit = FindWindowExW(c, nullptr, u"Edit", nullptr);
        if (!edit) {
          Fail("combo box " + std::to_string(step.control) + " has no edit");
          return;
        }
      }
      FocusFromClick(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      TypeInto(edit, step.text);
      return;
    }
    case Kind::Select: {
      if (!list && !combo && !tab) {
        Fail("control " + std::to_string(step.control) + " is no list");
        return;
      }
      int index = ItemIndex(c, combo, step);
      const UINT kItemCount = cls == u"SYSTREEVIEW32" ? 0x1105 : 0x1304;  // TVM_GETCOUNT, TCM_GETITEMCOUNT
      int count = static_cast<int>(SendMessageW(c, tab ? kItemCount : combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
      if (index < 0 || index >= count) {
        Fail("no item " + std::to_string(index) + " in control " + std::to_string(step.control));
        return;
      }
      FocusFromClick(c);
      // The controls pick an item as a mouse click does (private message of the list code).
      SendMessageW(c, kUiPickItem, static_cast<WPARAM>(index), 0);
      return;
    }
    case Kind::Key:
      SetKeyDown(VK_MENU, step.alt);
      Press(window, step.key, step.alt);
      SetKeyDown(VK_MENU, false);
      return;
    case Kind::Scroll: {
      HWND target = c;
      HWND parent = GetParent(c);
      bool vertical;
      if (step.bar == SB_CTL) {
        vertical = (StyleOf(c) & (cls == u"MSCTLS_TRACKBAR32" ? 0x0002 /* TBS_VERT */ : SBS_VERT)) != 0;
      } else {
        vertical = step.bar == SB_VERT;
        parent = c;
        target = nullptr;
      }
      UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
      if (step.code == SB_THUMBTRACK || step.code == SB_THUMBPOSITION)
        SendMessageW(target ? target : c, kUiTrackPos, static_cast<WPARAM>(step.position), 0);
      SendMessageW(parent, msg, MAKEWPARAM(step.code, step.position), reinterpret_cast<LPARAM>(target));
      SendMessageW(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(target));
      return;
    }
    case Kind::Tab:
      SetKeyDown(VK_SHIFT, step.back);
      Press(window, VK_TAB);
      SetKeyDown(VK_SHIFT, false);
      return;
    case Kind::Ok: {
      // A person's click on OK: the dialog's IDOK, else its default push
      // button (whatever its id); the click moves the focus to the button
      // first, so a field's check on losing the focus runs before it.
      int id = IDOK;
      if (!ButtonOrNull(window, IDOK)) {
        const LRESULT def = SendMessageW(window, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID && ButtonOrNull(window, LOWORD(def))) id = LOWORD(def);
      }
      ClickButton(window, id, VK_RETURN);
      return;
    }
    case Kind::Cancel:
      ClickButton(window, IDCANCEL, VK_ESCAPE);
      return;
    case Kind::Apply:
      ClickButton(window, 12321, 0);
      return;
    case Kind::Help:
      ClickButton(window, IDHELP, VK_F1);
      return;
    case Kind::Check:
      if (step.check) step.check(window);
      return;
    case Kind::Wait: {
      uint64_t until = WaitDeadlineAfter(step.milliseconds);
      while (!ClockReached(until) && IsWindow(window)) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
          if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
          }
          if (!IsDialogMessageW(window, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
          }
        }
        if (!ClockReached(until)) WaitForMessagesUntil(until);
      }
      return;
    }
  }
}

}  // namespace

bool RunUiStep(HWND window) {
  UiStep step;
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (S().steps.empty()) return false;
    step = S().steps.front();
    S().steps.pop_front();
  }
  Run(window, step);
  return true;
}

void RunModalLoop(const ModalLoop& loop) {
  bool cancelled = false;
  while (!loop.finished()) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop sees it too
        if (loop.cancel) loop.cancel();
        return;
      }
      if (!IsWindow(loop.window) || !IsDialogMessageW(loop.window, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      continue;
    }
    if (!IsWindow(loop.window)) return;
    if (RunUiStep(loop.window)) continue;
    if (cancelled) return;  // the cancel did not end the loop: leave it anyway
    cancelled = true;
    sim::ModalLoopCall call;
    call.window = loop.window;
    WCHAR title[256];
    int n = GetWindowTextW(loop.window, title, 256);
    call.title.assign(title, title + n);
    sim::ModalLoopHook hook;
    {
      std::lock_guard<std::mutex> g(S().lock);
      ++S().unexpected;
      hook = S().hook;
    }
    if (hook) hook(call);
    if (loop.cancel) loop.cancel();
  }
}

}  // namespace winsys::user

namespace winsys::sim {

using user::S;

namespace ui {
namespace {
UiStep Make(UiStep::Kind kind, int control = 0) {
  UiStep s;
  s.kind = kind;
  s.control = control;
  return s;
}
}  // namespace

UiStep Click(int control) { return Make(UiStep::Kind::Click, control); }
UiStep ClickItem(int control, int index) {
  UiStep s = Make(UiStep::Kind::Click, control);
  s.index = index;
  return s;
}
UiStep DoubleClick(int control, int index) {
  UiStep s = Make(UiStep::Kind::DoubleClick, control);
  s.index = index;
  return s;
}
UiStep Type(int control, const std::u16string& text) {
  UiStep s = Make(UiStep::Kind::Type, control);
  s.text = text;
  return s;
}
UiStep Select(int control, int index) {
  UiStep s = Make(UiStep::Kind::Select, control);
  s.index = index;
  return s;
}
UiStep Select(int control, const std::u16string& text) {
  UiStep s = Make(UiStep::Kind::Select, control);
  s.text = text;
  return s;
}
UiStep Key(UINT virtualKey) {
  UiStep s = Make(UiStep::Kind::Key);
  s.key = virtualKey;
  return s;
}
UiStep AltKey(UINT virtualKey) {
  UiStep s = Key(virtualKey);
  s.alt = true;
  return s;
}
UiStep Scroll(int control, int code, int position) {
  UiStep s = Make(UiStep::Kind::Scroll, control);
  s.code = code;
  s.position = position;
  return s;
}
UiStep Tab(bool back) {
  UiStep s = Make(UiStep::Kind::Tab);
  s.back = back;
  return s;
}
UiStep Ok() { return Make(UiStep::Kind::Ok); }
UiStep Cancel() { return Make(UiStep::Kind::Cancel); }
UiStep Apply() { return Make(UiStep::Kind::Apply); }
UiStep Help() { return Make(UiStep::Kind::Help); }
UiStep Check(std::function<void(HWND window)> check) {
  UiStep s = Make(UiStep::Kind::Check);
  s.check = std::move(check);
  return s;
}
UiStep Wait(DWORD milliseconds) {
  UiStep s = Make(UiStep::Kind::Wait);
  s.milliseconds = milliseconds;
  return s;
}
}  // namespace ui

void ScriptUi(const std::vector<UiStep>& steps) {
  std::lock_guard<std::mutex> g(S().lock);
  S().steps.insert(S().steps.end(), steps.begin(), steps.end());
}

size_t PendingUiSteps() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().steps.size();
}

std::vector<std::string> FailedUiSteps() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().failed;
}

size_t UnexpectedModalLoops() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().unexpected;
}

ModalLoopHook SetUnexpectedModalLoopHook(ModalLoopHook hook) {
  std::lock_guard<std::mutex> g(S().lock);
  ModalLoopHook old = S().hook;
  S().hook = hook;
  return old;
}

}  // namespace winsys::sim
