// The greying rules as the model and the pages' tables give them: the
// model's display rules that grey a setting whole while other settings hold
// given values, and the pages' control tables that say which controls show
// each setting (its list, its check box, its radio buttons, their label).
// After each step, the controls of a greyed setting on the window on top are
// grey, and usable where no rule holds, once every rule's settings are shown
// by usable controls (a setting no control shows leaves the rule unknown).
// A rule added to the model, or a control added to a table, is checked so
// without a word of the walk changed.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/tolvprint/sheet_rules.h"

struct DddImage;
struct PageControlTable;

namespace tolv_show_sheet {

namespace model_rules {

// A setting holding, or not holding, a value.
struct Condition {
  uint16_t setting = 0;
  bool equal = true;
  uint32_t value = 0;
};
// A setting greyed while any of the conditions holds.
struct GreyRule {
  uint16_t greyed = 0;
  std::vector<Condition> any;
  std::string text;  // the model's words for it
};
// The model's display rules (left out of a change's check and of the
// sheet-wide pass) that grey their setting whole: any value of it, or each
// of its values by a rule of its own; conditions one, or several linked by
// "or". Rules of other shapes are left to the sheet.
// A rule of that kind that greys some values of its setting only (those
// entries of its list, while a condition holds) goes to `entries` when given.
struct EntryRule {
  uint16_t setting = 0;
  uint32_t value = 0;
  std::vector<Condition> any;
  std::string text;
};
std::vector<GreyRule> Read(const DddImage* main, const DddImage* linked, std::vector<EntryRule>* entries = nullptr);

// The value a setting holds as a control shows it: a check box on (1) or
// off (0), the option of a radio button's place in its group, the option a
// list names; false when it cannot be told.
struct Option {
  uint32_t value;
  std::u16string name;  // as the model names it, up to its description
};
bool ValueShown(int16_t type, const std::vector<Option>& options, bool checked, int radioPlace,
                const std::u16string& text, uint32_t* value);

// The first entry of a list of `setting` (its entries' texts) that a rule
// of `rules` takes out while it holds: a condition of it holds by `shown`
// (the value a setting holds, false when not known); "" when none.
std::string ForbiddenEntry(const std::vector<EntryRule>& rules, uint16_t setting, const std::vector<Option>& options,
                           const std::vector<std::u16string>& entries,
                           const std::function<bool(uint16_t, uint32_t*)>& shown);

}  // namespace model_rules

// The lists of the window on top of `place` that offer an entry the model's
// rules take out in the state the usable controls show, one line each.
std::vector<std::string> ForbiddenEntryFaults(const ControlPlace& place, const std::u16string& dddPath, long* checked);

// The lists of the window on top of `place` whose setting holds a value the
// model's rules refuse with the other settings as they are, were it picked
// now (a warning, or a refusal that names nothing), one line each: the
// settings hold together what one order of steps is refused, reached by the
// other (the tray chosen first, then a custom size it cannot take).
// `checked` counts the lists looked at.
std::vector<std::string> HeldRefusalFaults(const ControlPlace& place, long* checked);

// The controls of `place`'s window on top that the model's rules grey and
// that do not stand as those rules say, one line each; `handRuled` are the
// controls the sheet's own named rules looked at (their words stand), and
// `checked` counts the rules that applied. `dddPath` is the printer's model.
std::vector<std::string> ModelRuleFaults(const ControlPlace& place, const std::u16string& dddPath,
                                         const std::vector<int>& handRuled, long* checked);

// The controls of the window on top of `place` that show one setting (by
// the pages' tables) and show two values of it, one line each; with the
// window under it too when it just came up (`opened`: it opened on what
// that one shows). `checked` counts the pairs compared.
std::vector<std::string> SameSettingFaults(const ControlPlace& place, const std::u16string& dddPath, bool opened,
                                           long* checked);

// The controls of the window on top of `place` that show a setting of
// `values` (setting, value) with another value, one line each.
std::vector<std::string> ValuesShownFaults(const ControlPlace& place, const std::u16string& dddPath,
                                           const std::vector<std::pair<uint16_t, uint32_t>>& values, long* checked);

// The windows a window shows its controls in (a dialog itself, a sheet its
// page on show), and the control table a page shows (null when none).
std::vector<HWND> PagesOf(HWND window);
const PageControlTable* TableOf(HWND page);
// Whether a number field (an edit control, or an editable list's field)
// takes a leading sign, by its control record: *known is false when the
// field has no record of a number field, which tells nothing of it.
bool FieldTakesSign(HWND field, bool* known);
// The name of the value a shown control of `page` tagged with `setting`
// alone shows (a list's text, the text of a radio button on, or with the
// model of `dddPath` the name of its option); "" when none does.
std::u16string ShownName(HWND page, uint16_t setting, const std::u16string& dddPath = u"");

// The model's name of the user-defined size (value 256) of the paper a list
// of `page` shows (the paper size or the output paper, by the page's control
// table), which a pick opens Custom Size for; "" for any other list.
std::u16string CustomSizeEntryName(HWND page, HWND list, const std::u16string& dddPath);

// The name of the default value of each setting a page shows that has
// options (by the model of `dddPath`).
const std::map<uint16_t, std::u16string>& DefaultNames(const std::u16string& dddPath);

// The settings the Defaults button of `window` (a dialog, or a sheet's page
// on show) puts back, by its page's control table: every setting its
// controls are tagged with but those the table keeps from the button.
std::set<uint16_t> DefaultsOfPage(HWND window);
// The settings some control of some page shows (the pages' control tables):
// a person chooses no other; those follow the ones chosen.
std::set<uint16_t> TaggedSettings();

}  // namespace tolv_show_sheet
