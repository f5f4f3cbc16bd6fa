// What a person expects of the sheets' controls whatever they did before:
// each control whose choice is off is grey, each other one usable; a field
// that holds a password never shows it. Checked by the walk of the sheets on
// the window on top after every step.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tolv_show_sheet {

// Where a control is looked for: the window on top first, then the windows
// under it (a dialog's choice may stand on the tab that opened it).
struct ControlPlace {
  std::vector<HWND> windows;  // the window on top first
  HWND Find(int id, bool onTopOnly = false) const;
};

// Every rule the controls of `place`'s window on top break, one line each
// (the controls named by id); `checked` counts the rules that applied.
std::vector<std::string> BrokenRules(const ControlPlace& place, long* checked);

// The controls the named rules above look at on `place` now (their scope on
// top, their conditions on usable controls): the rules the model and the
// pages' tables give (model_rules.h) leave these to them.
std::vector<int> NamedRuleControls(const ControlPlace& place);

// The text a control shows: an edit's or static's text, a combo box's
// chosen entry, a list's selected row.
std::u16string ShownText(HWND control);

// The label a field is named by: the text of the static just above it or
// just before it on its row (its accelerator marks left out); "" for none.
std::u16string LabelOf(HWND field);

}  // namespace tolv_show_sheet
