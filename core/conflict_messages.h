// Conflict messages: what the property sheet tells the user when the
// constraint engine finds that a change conflicts with other settings, and
// what the sheet does next (apply the forced settings, stop the change, or
// offer a choice), decided from the outcome code and the item's conflict flags.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/conflict_text.h"
#include "core/constraint_engine.h"

// Answers of the reactions and decisions.
enum : int {
  CST_REACT_ERROR = 1,
  CST_REACT_STOP = 3,     // the change is not made
  CST_REACT_APPLY = 9,    // go on: apply the forced settings
  CST_REACT_NOTICE = 10,  // stop after a notice
  CST_REACT_CHOICE = 11,  // the page offers the choice it was handed
  CST_REACT_NO_CONFLICT = 12,
};

// The range message record that the value-range check fills for the page.
struct RangeMessage {
  WCHAR text[kValueTextSize];
  int32_t lower;
  int32_t upper;
  uint16_t type;
  uint32_t integerFlag;  // 1: no decimals
  uint32_t divisor;
  // Supplied by the page.
  uint32_t inputFlags;  // RANGE_INPUT_*
  uint32_t unitMode;    // 1: lengths are shown in inches
  int32_t decimals;
};
enum : uint32_t { RANGE_INPUT_CONVERT = 0x1, RANGE_INPUT_LENGTH = 0x2, RANGE_INPUT_FIXED = 0x4 };

// A follow-up change prepared by cst_CheckLinkedChange.
struct LinkedChange {
  uint16_t functionId;
  uint16_t type;
  uint32_t size;
  const void* value;  // static storage: never freed
};

// The text of an item (no value: its name) or of a value, into 128 units.
// Values follow ItemChange: numbers point to their cell, a string is the text
// itself. The range flag appends the size range of trays and outputs. 1/0.
int cst_GetValueText(int rangeFlag, HMODULE resources, ConstraintContext* context, WCHAR* text,
                     uint16_t functionId, const void* value, const uint32_t unitFlags[2]);

// The value-range message 700 as a warning: 0 shown, 1 when it has no text.
int cst_ShowConflictMessage(HWND window, ConstraintContext* context, int divisor, int integerMode,
                            uint16_t functionId, const WCHAR* itemText, uint16_t type, int32_t lower, int32_t upper,
                            const uint32_t unitFlags[2]);
// The value-range check: 3 without value, 9 inside the range, 11 with choice
// 2 (and the record filled) outside it, 1 for a FunctionID without range.
int cst_CheckValueRange(ConstraintContext* context, const ItemChange* change, RangeMessage* range, int* choice);
// The decision by the item's conflict flags: 3, 9, 11 (with *choice) or 1.
int cst_DecideByItemFlags(HANDLE printer, ConstraintContext* context, const ItemChange* change,
                          const ConflictSet* set, uint16_t flags, int* choice, RangeMessage* range);

// Message kinds: kind & 0xF picks 716, 715, 714 or 713; bit 0x2 leaves out
// the item name and value; bit 0x10 shows a warning, else a question. The
// changed settings are a zero-terminated list (or null). 0 OK, 1 declined or failed.
int cst_ShowMessageKind(int kind, HWND window, ConstraintContext* context, const ItemChange* change,
                        const WCHAR* itemText, const WCHAR* valueText, const uint16_t* changed);
// The same text into a new GlobalAlloc block (1024 units) instead of a box. 1/0.
int cst_BuildMessageKind(int kind, HMODULE resources, ConstraintContext* context, const ItemChange* change,
                         const WCHAR* itemText, const WCHAR* valueText, const uint16_t* changed,
                         const uint32_t unitFlags[2], WCHAR** text);

// The conflict message of a change as a warning of outcome 2 words it (701
// with a value, 724 without), whatever the set's outcome, into a new
// GlobalAlloc block (1024 units): for a caller without a page that refuses
// the change and names the settings in its way. 1/0.
int cst_BuildConflictMessage(HMODULE resources, ConstraintContext* context, const ItemChange* change,
                             const WCHAR* itemText, const WCHAR* valueText, const ConflictSet* set,
                             const uint32_t unitFlags[2], WCHAR** text);

// The page-fit warning: 9 go on (also after the warning), 3 when it cannot be
// built or shown, 1 when the test fails.
int cst_CheckPageFit(HWND window, ConstraintContext* context, const ItemChange* change);
// The page-fit step of a change a person makes on a sheet (the poster, its
// size or its papers with manual scaling on): a layout that fits goes on
// (9); one that fits at another scale of the scale's range asks to take the
// largest such scale (the poster filled) with the change: Yes goes on (9)
// with *scale set, No declines (3); one that fits at no scale is refused
// with a warning that names what stands against it (3). 1 on error.
int cst_AskPageFitScale(HWND window, ConstraintContext* context, const ItemChange* change, int32_t* scale);
// The page-fit message for the property sheet: 11 with a new text, 12 no conflict, 1 error.
int cst_GetPageFitMessage(ConstraintContext* context, const ItemChange* change, const uint32_t unitFlags[2],
                          WCHAR** text);

// Question 712 over the changed settings: 0 OK (also when nothing is listed), 8 declined, 1 error.
int cst_ShowChangedList(HWND window, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                        const uint16_t* changed, int count);
// The sheet pass's message: empty for an empty list, the bare list for id -3,
// else message `messageId` with the list. 1 with a new text, 0 on failure.
int cst_BuildSheetMessage(WCHAR** text, HMODULE resources, ConstraintContext* context, const uint16_t* changed,
                          int count, int messageId, const uint32_t unitFlags[2]);

// The reaction to an evaluated change: 9 apply the forced settings, 3 stop,
// 10 stop after a notice, 1 error. Extra lines (or null) are appended to the
// conflicting and forced lists; given item and value texts replace the
// item's name and value.
int cst_ReportConflict(HWND window, ConstraintContext* context, const ItemChange* change,
                       const WCHAR* extraConflicts, const WCHAR* extraForced, const WCHAR* itemText,
                       const WCHAR* valueText, const ConflictSet* set);
// The automatic-change notice 711 (forced settings of the fired rules whose
// outcome code is 9) as a warning; answers 4.
int cst_ShowAutoChangeNotice(HWND window, ConstraintContext* context, const ItemChange* change,
                             const ConflictSet* set);

// Follow-up changes of a change with conflict flag 0x20: the current and
// proposed states as list lines (new GlobalAlloc texts) and the changes (a new
// GlobalAlloc array). 0 prepared or none applies (nothing handed out then),
// 1 a FunctionID without follow-up rules or a read failure, 2 out of memory.
int cst_CheckLinkedChange(HANDLE printer, ConstraintContext* context, const ItemChange* change, WCHAR** current,
                          WCHAR** proposed, int* count, LinkedChange** changes);
