// The summaries of the sheets against the controls they speak of: a summary
// names only values the controls show, by the same words, and names each
// value they show that it speaks of. A table gives each summary the
// controls it speaks of; the summary is compared with them where both are
// in sight: on the same window after every step, and when a dialog of those
// controls opens over the summary (it opens on the settings the summary was
// written from).
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "tools/tolvprint/sheet_rules.h"

namespace tolv_show_sheet {

namespace summary_check {

// What the controls a summary speaks of show, by control id: a list's or
// field's text, a check box "on" or "off", a group of radio buttons (by its
// first button's id) the text of the one that is on.
using ControlTexts = std::map<int, std::u16string>;

// The finishing summary of the first tab (its first line: collated or not,
// the staple without its last comma, the punch after the edge it punches;
// then the fold with its detail) against the finishing dialog's controls.
std::string FinishingFault(const std::u16string& summary, const ControlTexts& shown);
// The finishing summary's booklet line ("Booklet: " the pages' paper and
// orientation, then the sheet and its binding direction, either pair marked
// when it is the smaller) against the Binding dialog's booklet controls:
// there while Booklet is ticked, and only then.
std::string BookletFault(const std::u16string& summary, const ControlTexts& shown);
// The paper summary (its first line: the paper as its list names it, then
// the paper tray as its list names it, the tray's details in brackets)
// against the paper dialog's (or the tab's own) lists.
std::string PaperFault(const std::u16string& summary, const ControlTexts& shown);

}  // namespace summary_check

// Compares the summaries in sight in `place` with the controls they speak
// of (see above), one line each fault; `checked` counts the summaries
// compared. Called after each step: a window on top over more windows than
// at the call before came up with the step.
std::vector<std::string> SummaryFaults(const ControlPlace& place, long* checked);

}  // namespace tolv_show_sheet
