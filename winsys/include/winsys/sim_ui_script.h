// UI scripts: what a person at the screen does while a modal loop runs
// (DialogBoxParamW, property sheets, the common host). When a modal loop's
// queue is empty it runs the next step against its window; a modal loop with
// no step left ends with Cancel, counts as unexpected and goes to the
// unexpected-loop hook (the test main fails the running test from it).
// Scripts sit beside the scripted message boxes: a step never answers a box.
// Implemented in winsys/src/user.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../windows.h"

namespace winsys::sim {

struct UiStep {
  enum class Kind {
    Click,        // focus the control and click it (buttons: pressed and released as a person does, not clicked when a
                  // message box comes up as the press moves the focus; list and combo boxes: the item `index`)
    DoubleClick,  // list box item `index`: select it, then LBN_DBLCLK; buttons: BN_DOUBLECLICKED when BS_NOTIFY
    Type,         // focus an edit (or a combo box's edit), select all and type `text` key by key
    Select,       // combo or list box: pick item `index`, or the item whose text is `text`, as a user does
    Key,          // a key pressed on the focused control (`key` is a virtual key), through the dialog manager
    Scroll,       // a scroll bar control (or a window's bar with `bar` SB_HORZ/SB_VERT): `code` SB_*, `position`
    Tab,          // Tab (Shift+Tab when `back`) in the dialog
    Ok,           // a click on OK: IDOK (a property sheet's OK), else the default push button; Enter without either
    Cancel,       // Escape
    Apply,        // the Apply button of a property sheet (12321)
    Help,         // the Help button (IDHELP 9, or a property sheet's Help)
    Check,        // call `check` with the modal window; the test's own assertions run there
    Wait,         // let `milliseconds` pass on the winsys clock while the loop pumps (timers fire)
  };
  Kind kind = Kind::Check;
  int control = 0;
  int index = -1;
  std::u16string text;
  UINT key = 0;
  int code = 0;
  int position = 0;
  int bar = SB_CTL;
  bool back = false;
  bool alt = false;  // Key: pressed with Alt held (Alt+letter: the control that underlines it)
  DWORD milliseconds = 0;
  std::function<void(HWND window)> check;
};

namespace ui {
WINSYS_API UiStep Click(int control);
WINSYS_API UiStep ClickItem(int control, int index);
WINSYS_API UiStep DoubleClick(int control, int index = -1);
WINSYS_API UiStep Type(int control, const std::u16string& text);
WINSYS_API UiStep Select(int control, int index);
WINSYS_API UiStep Select(int control, const std::u16string& text);
WINSYS_API UiStep Key(UINT virtualKey);
WINSYS_API UiStep AltKey(UINT virtualKey);
WINSYS_API UiStep Scroll(int control, int code, int position = 0);
WINSYS_API UiStep Tab(bool back = false);
WINSYS_API UiStep Ok();
WINSYS_API UiStep Cancel();
WINSYS_API UiStep Apply();
WINSYS_API UiStep Help();
WINSYS_API UiStep Check(std::function<void(HWND window)> check);
WINSYS_API UiStep Wait(DWORD milliseconds);
}  // namespace ui

// Appends steps to the script (shared by every thread's modal loops, used in order).
WINSYS_API void ScriptUi(const std::vector<UiStep>& steps);
WINSYS_API size_t PendingUiSteps();
// Steps that could not be done (no such control, a disabled control, an
// item out of range), with the reason; each also goes to the misuse hook.
WINSYS_API std::vector<std::string> FailedUiSteps();

struct ModalLoopCall {
  HWND window = nullptr;
  std::u16string title;
};
WINSYS_API size_t UnexpectedModalLoops();
using ModalLoopHook = void (*)(const ModalLoopCall& call);
// Installs the hook and answers the one it replaces; it survives Reset.
WINSYS_API ModalLoopHook SetUnexpectedModalLoopHook(ModalLoopHook hook);

}  // namespace winsys::sim
