// More of the walk's checks after each step (see sheet_walk.h): the keys a
// person presses (Tab, Enter on a button), a pick from a list, the words of a
// message box, the buttons of the favorites' manage dialog, and the stores a
// Cancel must leave as they were. Each answers "" for what is right, else the
// fault in a few words.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SettingsModel;

namespace tolv_show_sheet {

// The model's preset favorites, by the names the favorites list shows, each
// with the numeric values its preset record sets (setting, value).
using PresetValues = std::map<std::u16string, std::vector<std::pair<uint16_t, uint32_t>>>;
PresetValues PresetFavorites(SettingsModel* model);
// The name of the model's first preset favorite, which the store numbers 1
// when it installs the presets on first use: the favorite the sheet chooses
// when the one chosen is gone. "" when the model has no preset.
std::u16string FirstPresetFavorite(SettingsModel* model);

namespace walk_check {

// The text of the entry `index` of a list (a drop-down list or a list box);
// "" when it has none there.
std::u16string EntryText(HWND list, LRESULT index);
// A pick of entry `index` from a list that came with no message box and
// opened no window: the list shows the entry picked (`picked`, its text
// before the pick), or that row chosen.
std::string PickFault(HWND list, LRESULT index, const std::u16string& picked);
// A pick of a paper list's user-defined size (its entry `picked`, the list
// showing `before`; `customName` the model's name of that size) opens Custom
// Size, where the size is set and judged (`opened`: a window came up over
// the list's; a message box alone is not it); another entry, or the size
// already shown, need not.
std::string CustomPickFault(const std::u16string& picked, const std::u16string& before,
                            const std::u16string& customName, bool opened);

// The usable tab stops of a window in the order Tab visits them (into its
// pages), as a person sees them: shown, usable, marked as a tab stop.
std::vector<HWND> TabStops(HWND window);
// Tab pressed on `from` in `window` moved the focus to `focus`: the next
// usable tab stop after it (round to the first), or, for a group of radio
// buttons it reaches, the group's checked button.
std::string TabFault(HWND window, HWND from, HWND focus);

// The letter a control's text underlines ("&Printer's own fonts": P), in
// upper case; 0 for none.
char16_t Underlined(const std::u16string& text);
// A control's text as it was set, its '&' marks kept.
std::u16string MarkedText(HWND h);
// The control Alt+`letter` acts on in `window` (shown and usable, into its
// pages): the one whose text underlines it, or for a label the next usable
// tab stop after it; null when none, or when two share the letter.
HWND AcceleratorTarget(HWND window, char16_t letter);
// Alt and the letter of `acting` was pressed: a check box is toggled (it
// showed `wasChecked`), a radio button is on, and a control a label names
// has the focus (a combo box's field stands for it). A push button's press
// is PressFault's.
std::string AcceleratorFault(HWND acting, bool wasChecked, HWND focus);

// A push button (its text `buttonText`) pressed by a click, or by Alt and
// its letter as a click does: OK, Cancel or Close closed its window
// (`closed`), a button "Name..." opened a window (`opened`: a dialog over its
// own, a file dialog, a page the shell shows); a message box says why not.
std::string PressFault(const std::u16string& buttonText, bool closed, bool opened, bool boxes);

// Enter pressed on a focused push button that shows as the default (its
// text before the step): the button is pressed, not the window's default,
// so one that is neither OK nor Cancel (nor Close) does not close its
// window without a word.
std::string EnterOnButtonFault(const std::u16string& buttonText, bool closed, bool opened, bool boxes);
// The focus after a step: a push button that has it shows as the default.
// Enter presses the focused push button only when it shows as the default,
// else the window's default (DM_GETDEFID), so a button focused past the
// dialog manager (SetFocus) would have Enter press another button than the
// one a person sees focused.
std::string FocusedButtonFault(HWND focus);

// The summary label's last part by the sheet's working settings, from one
// table: the layout text while a row of it holds (Pages per Sheet other
// than 1, the Booklet layout), otherwise the scale (", 100%"). `value`
// reads a setting of the working settings; one not read leaves the summary
// unjudged.
std::string SummaryTailFault(const std::u16string& summary, const std::function<bool(uint16_t, int32_t*)>& value);

// A message box that refuses what was typed into the field labelled `label`
// (`limit` characters at most, 0 when not known): its caption is its
// sheet's title (CaptionFault), and a range it gives ("1 - 255") is the one
// the field takes: its label's, or, for a text, up to the field's limit.
std::string MessageFault(const std::u16string& caption, const std::u16string& text, const std::u16string& sheetTitle,
                         const std::u16string& printerName, const std::u16string& label, size_t limit);
// A message box's caption is its sheet's title `sheetTitle`, or the words
// of it after the printer's name (every box of a sheet).
std::string CaptionFault(const std::u16string& caption, const std::u16string& sheetTitle,
                         const std::u16string& printerName);

// The favorites' manage dialog `manage` (its list of favorites, 1707): Move
// Up is usable but on the first row, Move Down but on the last; Delete, the
// name and the comment only for a favorite of the person's (not one of
// `presets`, the model's preset favorites).
std::string ManageButtonsFault(HWND manage, const PresetValues& presets);

// After a Defaults button of a page took effect, each setting of its page
// shown (setting -> the name of the value shown, "" when no usable control
// shows it) shows its default (`defaults`: setting -> the model's default
// value's name); the first that does not, else "".
std::string DefaultsShownFault(const std::map<uint16_t, std::u16string>& shown,
                               const std::map<uint16_t, std::u16string>& defaults);

// A favorite of the person's (`name`), saved and then taken again after
// another favorite, comes back as it was saved: no message (`told`, the
// texts of the boxes its take brought), and its settings as saved
// (`same`: the settings core's comparison of favorites, which leaves out
// what a take sets itself: the place in the box, the DEVMODE's own fields).
std::string FavoriteTakenBackFault(const std::u16string& name, const std::vector<std::u16string>& told, bool same);

// Settings that chose the favorite at place `from` of the favorites box as
// it listed then (`then`), opened where the box lists `now`: when that
// favorite is listed no more (deleted), the sheet falls back on `first`, the
// favorite the store numbers 1. Whether place `to` of `now` is that fallback.
bool FallsBackOnFirstFavorite(const std::vector<std::u16string>& then, const std::vector<std::u16string>& now,
                              const std::u16string& first, size_t from, size_t to);

// The values of a registry saved to a file (winsys' text form), by their
// key path and name: what a store holds.
std::map<std::string, std::string> StoredValues(const std::string& fileText);
// The first value that differs between two registries' values (its path
// and how), leaving out the paths `kept` holds a part of; "" when none.
std::string StoreDifference(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after, const std::vector<std::string>& kept);

}  // namespace walk_check

}  // namespace tolv_show_sheet
