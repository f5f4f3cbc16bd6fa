// A person's steps at a property sheet, read from a file (tolvprint
// --show-sheet KIND --steps FILE): one step a line, run on the sheet through
// the simulated screen as that person's input.
//
//   tab N           shows the Nth tab (from 0) of the sheet on top
//   click ID        clicks the control ID of the window on top
//   select ID N     picks entry N (from 0) of the combo or list box ID
//   type ID TEXT    types TEXT (UTF-8; nothing empties it) into the edit ID
//   key VK          presses the key VK (a virtual-key code, decimal or 0x..)
//   alt L           Alt and the letter or digit L (the control whose text
//                   underlines it); alt VK: Alt and the key VK (a code of
//                   two or more characters: alt 0x28 is Alt+Down)
//   scroll ID N     drags the thumb of the trackbar or scroll bar ID to N
//   ok, cancel      OK or Cancel of the window on top
//   answer N        answers every message box that comes up from then on
//                   with the button N (1 OK, 2 Cancel, 3 Abort, 4 Retry,
//                   5 Ignore, 6 Yes, 7 No, 10 Try Again, 11 Continue);
//                   before it, a box is answered with its default button
//   answer default  each box from then on with its default button again
//   snap NAME       writes NAME.svg: the message box the step before brought
//                   up (the first snap after it), or else the window on top
//   open            the sheet, closed by the steps before, opens again (the
//                   preferences on the settings its last OK handed back)
//   install stapler (first only) the printer gets its stapler unit first
//   code page N     (before the first step for the screen) the system's ANSI
//                   code page: 1252 (the default) or 932
//   focus ID [FROM TO]  gives the control ID of the window on top the focus
//                   without a click, in a field with FROM to TO selected
//                   (the same-state check's step: the focus back where
//                   the steps left it in the sheet it opened fresh)
//   check           the walk's checks look at every step from here on (a
//                   fault they find is told, and the run ends with 1); a
//                   snap named NAME-fresh is compared with the snap NAME
//                   before it, as the same-state check compares them (a
//                   walk's fault is written so, to show it when replayed)
//   check unchanged (after check) the sheet's opening here changes nothing:
//                   its OK hands back the settings it was given
//
// Blank lines and lines starting with # are skipped, and a UTF-8 byte-order
// mark before the first line. Ids are the controls' ids of the templates.
#pragma once
#include <string>
#include <vector>

namespace tolv_show_sheet {

struct SheetStep {
  enum class Kind {
    kInstallStapler, kCodePage, kTab, kClick, kSelect, kType, kKey, kScroll, kOk, kCancel, kAnswer, kSnap, kOpen, kCheck,
    kFocus
  };
  Kind kind = Kind::kOk;
  int line = 0;         // in the file, from 1
  std::string source;   // the step as written, for messages (StepShown)
  std::string written;  // the step as the file holds it (a walk's steps file repeats it)
  int id = 0;           // the tab, control, key, answer or code page; 1 for check unchanged
  int index = 0;        // the entry a selection picks, the position a scroll drags to; 1 for a key with Alt;
                        // where a focus step's selection starts (-1: none)
  int to = -1;          // where a focus step's selection ends
  std::u16string text;  // what is typed
  std::string name;     // the picture's name
  bool own = false;     // a step the same-state check took under a file's line, not the file's own
};

// Whether a step sets up the printer or the system before the sheet opens
// (install stapler, code page), which a run does before the first step.
inline bool IsSetupStep(SheetStep::Kind kind) {
  return kind == SheetStep::Kind::kInstallStapler || kind == SheetStep::Kind::kCodePage;
}

// The largest steps file read: a step a line, a few thousand lines at most.
constexpr size_t kMaxStepsFile = 4u << 20;

// The text of the steps file `path`: only a file (or a link to one) of at
// most kMaxStepsFile bytes is read; a FIFO, a device, a folder or a larger
// file is never read. false with `error` saying why.
bool ReadStepsFile(const std::string& path, std::string* content, std::string* error);

// A line of the file as messages quote it: on one line, control characters
// as escapes, cut to 80 characters ("..." and its length after it).
std::string StepShown(const std::string& line);

// The steps of a file's text; false with `error` naming the first bad
// line ("line N (LINE): ...").
bool ParseSteps(const std::string& content, std::vector<SheetStep>* steps, std::string* error);
// One step as a line of a steps file would give it (its line number 0).
// false for a bad step.
bool ParseStep(const std::string& line, SheetStep* step);

// What happened at one step that a person would want to know: a step that
// could not be done (a grey or hidden control, no such entry ...), a message
// box that came up and how it was answered.
struct StepNote {
  int line = 0;
  std::string source;
  std::string note;
};

}  // namespace tolv_show_sheet
