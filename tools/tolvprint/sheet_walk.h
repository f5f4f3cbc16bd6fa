// A walk of the sheets (tolvprint --show-sheet preferences|device --walk
// STEPS --seed N): random steps a person can take, from every control of
// every dialog in reach, each looked at before the next:
//   - OK (the step, and Enter on the OK button) closes a dialog at once or
//     says why; Cancel closes it and leaves the window under it as it was;
//   - a value typed is kept as typed (in the field's own form), or refused
//     with a message and the last good value shown again;
//   - the controls whose choice is off are grey, the others usable
//     (sheet_rules.h); a password is never shown;
//   - no list holds a value the model's rules refuse with the settings as
//     they are (model_rules.h): a pair the other order of steps is refused;
//   - no message box lists nothing or names a change that did not happen;
//   - the sheet reached by steps looks as the sheet opened fresh on the
//     settings those steps left, at the same tab and dialog (the same-state
//     check), and OK of an unchanged sheet hands back its settings byte for
//     byte; Cancel changes nothing;
//   - a question of a Defaults button, declined, leaves every setting as it
//     was before the press; taken, changes the settings it names and those
//     the button puts back, and no other (the settings OK hands back).
//   - and the checks of walk_kinds.h: Tab, Enter on a button, a pick, the
//     boxes' captions and ranges, the favorites' presets and manage dialog,
//     two controls of one setting, and the stores a Cancel leaves.
// The walk is made of sheet openings (episodes) in worlds of their own (a
// fresh printer every few openings); a fault found is told with the steps of
// its world as a --steps script that shows it again.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/install/sample_install.h"
#include "tools/tolvprint/show_sheet.h"

namespace tolv_show_sheet {

struct WalkOptions {
  bool device = false;   // the printer properties, else the printing preferences
  bool stapler = false;  // the printer with its stapler unit
  long steps = 1000;     // the steps to take, over all openings
  uint32_t seed = 1;
  std::string trace;     // a file that holds the steps of the world walked, as they are run ("" for none)
};

struct WalkFinding {
  std::string what;                  // the fault, as a person would tell it
  std::vector<std::string> script;   // the steps that show it again (a --steps file)
  std::vector<TabPicture> pictures;  // the pictures it is about, if any
  long step = 0;                     // the walk's step it was found at (0: a file's check)
};

struct WalkFigures {
  long steps = 0, openings = 0, worlds = 0, dialogs = 0, boxes = 0, oks = 0, refusals = 0, cancels = 0,
       sameState = 0, unchangedOks = 0, typed = 0, ruleChecks = 0,
       notCompared = 0;  // states the same-state check could not reach again (each noted)
};

// Makes a new world: a fresh simulated Windows with the sample printer
// (and its stapler unit when asked); false with `error` when it could not.
using WorldMaker = std::function<bool(tolv_install::SamplePrinter* printer, std::string* error)>;

// Walks the sheet. false with `error` when the sheet did not open at all;
// the faults found are in *findings.
// The printer of the last world stays in *printer.
bool Walk(const WalkOptions& options, const WorldMaker& newWorld, tolv_install::SamplePrinter* printer,
          std::vector<WalkFinding>* findings, WalkFigures* figures, std::string* error);

// The same-state check over a steps file: the steps run as written, and
// after each snap of a window (not of a message box) the sheet reached is
// compared with the sheet opened fresh on the settings it holds, at the
// same tab and dialog; the steps then go on from the fresh sheet.
// The pictures are those the snaps take (a state's: as reached by the
// steps), the notes and the count of the file's steps run (*stepsRun) as
// RunSteps gives them.
bool CheckSameStates(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
                     std::vector<TabPicture>* pictures, std::vector<StepNote>* notes,
                     std::vector<WalkFinding>* findings, WalkFigures* figures, std::string* error,
                     size_t* stepsRun);

// A steps file that holds a check step, replayed as written: each step is
// looked at by the walk's checks, a snap NAME-fresh compared with the snap
// NAME before it; the faults found are in *findings (as CheckSameStates).
bool ReplayChecked(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
                   std::vector<TabPicture>* pictures, std::vector<StepNote>* notes,
                   std::vector<WalkFinding>* findings, WalkFigures* figures, std::string* error, size_t* stepsRun);
// Whether the steps hold a check step.
bool Checked(const std::vector<SheetStep>& steps);

// The walk's checks of one step, on what a window showed before and after
// it: each answers "" for what is right, else the fault in a few words.
namespace walk_check {
// Whether a number field takes a leading sign, as its control record says
// (kUnknown: a field of no known record, for which its label's range tells:
// a range reaching below zero takes one).
enum class Sign { kUnknown, kTaken, kRefused };
// A value typed into the field labelled `label` and left: kept in the
// field's own form, or refused by a message naming the field (`messages`,
// the field's own) with `before`, its last good value, shown again; never
// cut, never taken outside the range its label names, never refused with a
// range it lies in; a length with more decimals than its label's range shows
// is refused, never taken rounded (nor a count's fraction). A sign is kept
// by a field that takes one (`sign`), and refused by name by one that takes
// none.
std::string TypedFault(const std::u16string& typed, const std::u16string& shown, const std::u16string& before,
                       const std::u16string& label, const std::vector<std::u16string>& messages,
                       Sign sign = Sign::kUnknown);
// Whether a message names the field labelled `label`: every word of the
// label's name that is more than a short one ("Department" and "Name" of
// "Department Name"). One word alone names others as well: "Enter a user
// name." refuses the user name, not a department or a user code typed
// before OK.
bool NamesField(const std::u16string& label, const std::u16string& text);
// A length shown `before` in `from` ("mm", "in"), held exactly as `exact`
// (NaN when not known), and shown `after` in `to` after a unit switch, in
// the field now labelled `label`: converted and rounded to the digits it
// shows, or the end of the range its label names when it lies beyond; a
// length at an end of the range its old label (`fromLabel`) names stands
// for that end of the new range. A length typed with more decimals than
// its old label shows is refused before the switch, never converted.
std::string UnitSwitch(const std::u16string& before, const std::string& from, double exact,
                       const std::u16string& after, const std::string& to, const std::u16string& label = u"",
                       const std::u16string& fromLabel = u"");
// An up-down's arrow up (+1) or down (-1) that took the field labelled
// `label` from `before` to `after`: by one of its last shown digit, less at
// the end of its range (or not at all: the up-down's own end).
std::string ArrowStep(const std::u16string& before, const std::u16string& after, const std::u16string& label,
                      int direction);
// The lines "Name: Value" of a box telling what changed automatically whose
// value the window showed by that name before the step as well.
std::vector<std::u16string> UnchangedNamed(const std::u16string& boxText,
                                           const std::map<std::u16string, std::u16string>& before);
// The lines "Name: Value" of a box telling what changed automatically that
// name a setting the question before it (answered Yes in the same step) did
// not name among those it would change: a question names every setting its
// change takes along.
std::vector<std::u16string> UnaskedChanges(const std::u16string& question, const std::u16string& notice);
// A drop-down list that shows nothing while it should show a choice: one of
// its choices not chosen, or, usable, none listed at all (a value no option
// holds is left out of the list, so it lists nothing). "" when it shows one.
std::string EmptyList(HWND list);
// A label shown with no words: a static that draws text (not a picture, a
// frame or an owner-drawn one), shown and empty, that is the text nearest
// above a shown field or picture or just before it, where the label naming
// it stands, names nothing. "" for any other control (a value text that may
// be empty, a file's name while there is none, stands elsewhere).
std::string EmptyLabel(HWND control);
// The cells (offset, size) of the settings a setting's name stands for.
using CellsNamed = std::function<std::vector<std::pair<size_t, size_t>>(const std::u16string& name)>;
// The lines "Name: Value" of such a box whose setting (each cell of that
// name) holds the same bytes in the settings `before` the step and `after` it.
std::vector<std::u16string> UnchangedSettings(const std::u16string& boxText, const std::vector<BYTE>& before,
                                              const std::vector<BYTE>& after, const CellsNamed& cells);
// The settings a page shows that the sheet works out from others rather than
// a person choosing them, in the settings `after` a step (the DEVMODE OK
// hands back): the scale while manual scaling is off holds the fit of the
// paper onto the output paper and its layout, so it follows any of them.
std::set<uint16_t> DerivedSettings(const std::vector<BYTE>& after);
// A question of a Defaults button ("Name: Value" lines), answered, against
// the settings OK hands back after the steps before the press (`before`) and
// after it (`after`): declined, every byte as before; taken, each setting it
// names changed, and every byte that changed lies in `pageCells` (the settings
// the button puts back itself, and those that follow them): a setting of
// another page is not changed, named in the question or not. `whose` names
// the settings of a byte. "" when right, else the fault in a few words.
std::string DefaultsAnswer(const std::u16string& boxText, bool declined, const std::vector<BYTE>& before,
                           const std::vector<BYTE>& after, const CellsNamed& cells,
                           const std::vector<std::pair<size_t, size_t>>& pageCells,
                           const std::function<std::string(size_t)>& whose);
}  // namespace walk_check

}  // namespace tolv_show_sheet
