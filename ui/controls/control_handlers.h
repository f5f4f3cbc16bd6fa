// The generic handlers of the control types and the services the pages call
// to chain to them: list controls, number and text edits, up-downs,
// trackbars, scroll bars, length units, buttons, texts, icons, groups, the
// display states of control windows, the push-button actions and help.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"
#include "ui/controls/control_records.h"
#include "ui/sheet/page_framework.h"

struct OptionList;
struct SheetContext;

// The control kinds handed to the framework (control_kinds.cpp).
extern const ControlTypeRow ControlTypeTable[];
extern const ControlRecord CommonButtons[kCommonButtonCount];

// ---- list controls ----
int32_t ctl_ComboBoxHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra);
int32_t ctl_ListBoxHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra);
// index: 0 list box, 1 combo box.
int32_t ctl_ListControlHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const ListControlInfo* info, int index);
// Refills the control, adding its entries anew when `rebuild` is set (and
// emptying it first unless the list updates in place without `reset`). 1, 0 on failure.
int ctl_RebuildList(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index,
                    int rebuild, int reset);
// Evaluates every option of the control's current item. 1 when all were evaluated.
int ctl_EvaluateListConstraints(MessageContext* context, const ControlRecord* record);
// Builds a setting's cached option list anew, with one conflict record per new entry. 1, 0 on failure.
int ctl_ReloadValueList(HWND window, int32_t page, uint16_t functionId);
// The value icon of setting 296: 2425, 2379, 2380 or 2381, or 0.
int32_t ctl_IconForValue(int32_t controlId, const OptionEntry* entry, SettingsBuffer* settings, DeviceBuffer* device);
// The text up to its last carriage return (all of it without one), into `capacity` characters.
void ctl_TextBeforeLastCr(const WCHAR* text, WCHAR* out, int capacity);
// Entry `index` of a list box (index 0) or combo box (index 1), its length
// asked first and the text cut to `capacity` characters. The full length, or
// -1 when the entry cannot be read (out is then empty).
int ctl_ReadEntryText(HWND control, int index, int entry, WCHAR* out, int capacity);

// ---- number and text edits ----
int32_t ctl_NumberEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
// Answers of ctl_ReadNumberEdit.
enum : int { EDIT_READ_VALID = 0, EDIT_READ_INVALID = -2, EDIT_READ_FAILED = -1 };
// Reads the edit: a number into *value (display form), a text into *text (a
// new GlobalAlloc copy the caller frees). An invalid number yields the item's
// display maximum plus one.
int ctl_ReadNumberEdit(MessageContext* context, const ControlRecord* record, int32_t* value, WCHAR** text,
                       const NumberEditInfo* info, int checkChars);
int ctl_ShowNumberEdit(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info);
// The message of a typed number refused for its form rather than its value
// (full-width digits, a sign the field takes none of, grouped digits, a
// fraction in a count, more decimals than a length's field takes, the other
// decimal mark, blanks), with the setting's
// caption and its range as the page shows it: a new GlobalAlloc text, or null
// when the form names no cause (the range alone then does).
WCHAR* ctl_FormatNumberCause(HWND window, const NumberEditInfo* info, uint16_t functionId, const WCHAR* typed,
                             const WCHAR* caption, const WCHAR* range);
// The same for a length typed into a field of a dialog of its own, which
// takes no sign and at most `decimals` decimals (0 to 2) after `decimalMark`.
WCHAR* ctl_FormatLengthCause(const WCHAR* typed, WCHAR decimalMark, int decimals, const WCHAR* caption,
                             const WCHAR* range);
// The message of a text whose length lies outside min..max: message `id`
// (425, 445, 447, 737, 738, 743 formatted with the setting's caption and the
// range, any other shown as it stands, the unformatted string when formatting
// fails; ID_NONE shows nothing) in a warning box over `window`. 1 when shown.
int ctl_ShowLengthMessage(HWND window, int32_t id, const WCHAR* caption, int32_t min, int32_t max);
// Answers of ctl_ValidateAndApply.
// EDIT_HELD: a text whose characters the edit refuses at another moment (the
// page left, the focus lost, the validate message) was left in the edit,
// unapplied and without a message, for that moment's check to refuse.
enum : int { EDIT_ACCEPTED = 1, EDIT_REFUSED = 2, EDIT_DISABLED = 3, EDIT_HELD = 4, EDIT_FAILED = -1 };
int ctl_ValidateAndApply(MessageContext* context, UINT message, const ControlRecord* record,
                         const NumberEditInfo* info, int checkChars);
// The edit's committed and typed texts, kept while its page is active.
struct NumberEditScratch {
  WCHAR* committed;
  WCHAR* typed;
  int32_t busy;   // set while the partner up-down applies a step
  int32_t guard;  // set while the range message is shown
};
NumberEditScratch* ctl_GetEditScratch(MessageContext* context, const ControlRecord* record);
// The scratch record, made when the edit (or editable combo box) has none.
NumberEditScratch* ctl_MakeEditScratch(MessageContext* context, const ControlRecord* record);
void ctl_DiscardSavedText(MessageContext* context, const ControlRecord* record);
void ctl_FreeTextPair(NumberEditScratch* scratch);
// The number edit record of a control: its NumberEditInfo (edits and editable combo boxes).
const NumberEditInfo* ctl_GetEditInfo(const ControlRecord* record);
// An editable combo box's text checked and applied. 1 when refused.
int ctl_ValidateComboText(MessageContext* context, UINT message, const ControlRecord* record,
                          const NumberEditInfo* info);

// ---- up-downs, trackbars, scroll bars ----
int32_t ctl_SpinHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra);
int32_t ctl_TrackbarHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra);
int32_t ctl_ScrollBarHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra);
// The value an up-down step gives: `position` is the control's new position,
// `stored` the stored value and `typed` the partner edit's value when
// `typedValid`, all in display form; the result is clamped to min..max.
// 1 with *out, 0 when the step changes nothing.
int ctl_ComputeSpinValue(int32_t position, int32_t stored, int typedValid, int32_t typed, int32_t min, int32_t max,
                         int32_t* out);
// A copy of a value cell of type 2 (signed 16-bit) holding `number`. 1, 0 for other types.
int ctl_CopyIntValue(const ItemValue* cell, int32_t number, ItemValue* copy);

// ---- length units ----
enum : int { LENGTH_TO_STORED = 1, LENGTH_TO_DISPLAY = 2 };
// Converts a length between tenths of a millimetre and hundredths of an inch
// when the page shows inches (otherwise the value is kept). 1 when the item
// is a length item (*out written), 0 otherwise.
int ctl_ConvertLengthValue(HWND window, int direction, uint16_t functionId, uint16_t valueType, int32_t value,
                           int32_t* out, const NumberEditInfo* info);
// The control's current value in display form: the display conversion when
// `convert` is set, then the page's unit for a length item. 1, 0 without a value.
int ctl_GetDisplayValue(HWND window, const ControlRecord* record, int32_t convert, int32_t* value);
// A stored value (or limit) in display form: the display conversion when
// `convert` is set, then the page's unit for a length (only for an edit with
// EDIT_LENGTH when `info` is given); and back. 1, 0 when the conversion refuses.
int ctl_ToDisplay(HWND window, uint16_t functionId, uint16_t valueType, int32_t convert, int32_t stored,
                  int32_t* display, const NumberEditInfo* info);
int ctl_ToStored(HWND window, uint16_t functionId, uint16_t valueType, int32_t convert, int32_t display,
                 int32_t* stored, const NumberEditInfo* info);
// A typed length read back into its stored form (`value`, from `typed` in
// display form): hundredths of an inch do not round-trip through tenths of a
// millimetre, so while the page shows inches a text that still shows the
// current value keeps that value exactly, and a typed value within the inch
// forms of the range's limits [min, max] stays within the range. Other
// values, and everything in millimetres, are left as they are.
int32_t ctl_KeepInchValue(HWND window, uint16_t functionId, uint16_t valueType, int32_t typed, int32_t value,
                          int32_t current, int32_t min, int32_t max, const NumberEditInfo* info);
// The range of a setting as a text of `capacity` characters (limits, unit).
int ctl_FormatValueRange(HWND window, uint16_t functionId, int32_t min, int32_t max, int unit, int* decimals,
                         WCHAR* text, int capacity);
// The range of the record's item `index` as the page shows it: its limits in
// display form and, for a length, the page's unit ("90.0 - 297.0 mm",
// "0 - 23"). 1 with the text, 0 when the item has no range.
int ctl_FormatItemRange(MessageContext* context, const ControlRecord* record, int index, WCHAR* text, int capacity);
// Resource string 460 (millimetres) or 461 (inches) on every control of the zero-terminated list.
int ctl_SetUnitTexts(HWND window, int unit, const int32_t* ids);
int32_t ctl_UnitRadioHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra);
int32_t ctl_RangeLabelHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
int32_t ctl_UnitTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra);

// ---- display states ----
// 1, 0 for a null window.
int ctl_SetWindowState(HWND window, int16_t state);
int ctl_SetComboState(HWND window, int16_t state);
int ctl_SetEditState(HWND page, int32_t controlId, int16_t state);
// The state of the control's current item applied by the control's type. 1, 0 without a state.
int ctl_RefreshControlState(HWND page, const ControlRecord* record, int16_t* state);
int ctl_TestItemCondition(MessageContext* context, HWND page, const ControlRecord* record,
                          const ShowCondition* condition, int* holds);
int ctl_ShowByCondition(MessageContext* context, HWND page, const ControlRecord* record,
                        const ShowCondition* condition);
// Appends FunctionIDs to the context's refresh list. 1, 0 without memory.
int ctl_AddChangedItems(MessageContext* context, const uint16_t* functionIds, int32_t count);
// A page handler for a button that resets the listed settings (zero-terminated).
int32_t ctl_ResetItemsHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra, const uint16_t* functionIds);

// ---- buttons, texts, icons, groups ----
int32_t ctl_RadioHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra);
int32_t ctl_PushButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
int32_t ctl_CheckBoxHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra);
int32_t ctl_ValueTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra);
int32_t ctl_ScrollingTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra);
int32_t ctl_FileNameTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra);
int32_t ctl_IconHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra);
int32_t ctl_GroupHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra);
// The display state of a pseudo item (button or group): the constraint
// engine's outcome for its current FunctionID; outcomes other than 0 and 6
// become 1 when the user may not change settings. 1 with *state, 0 without an item.
int ctl_PseudoItemState(MessageContext* context, const ControlRecord* record, int16_t* state);

// ---- push-button actions ----
int32_t ctl_RunButtonAction(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const ButtonAction* action);
int32_t ctl_OkAction(HWND dialog, MessageContext* context, const ControlRecord* record, const ButtonAction* action);
int32_t ctl_CancelAction(HWND dialog, MessageContext* context, const ControlRecord* record,
                         const ButtonAction* action);
int ctl_DefaultsAction(MessageContext* context, const ControlRecord* record);
// Of the collected FunctionIDs, those the page did not reset and those it
// reset whose value now differs from `afterReset`; written back into `ids`.
// The new count.
int32_t ctl_FilterDefaultsList(MessageContext* context, const ControlRecord* records, int32_t count, uint16_t* ids,
                               int32_t idCount, SettingsBuffer* afterReset, DeviceBuffer* afterResetDevice);
int ctl_OpenPageDialog(HWND page, MessageContext* context, const ControlRecord* record, const ButtonAction* action);
// Answers of ctl_RunFileDialog.
enum : int { FILE_CHOSEN = 1, FILE_CANCELLED = 2, FILE_FAILED = -1 };
int ctl_RunFileDialog(HWND page, MessageContext* context, const ControlRecord* record, const ButtonAction* action);
// Expands "%SYSTEM%", "%ICM%" and "%DRIVER%" after the text before the first
// '%' (a text without '%' stays); the template ends at the name. 1, 0 for
// an empty or other name or when `capacity` characters do not hold it.
int ctl_ExpandPathTemplate(const WCHAR* text, WCHAR* out, int capacity);
// Checks and stores a chosen file. 0 stored, 1 refused (a message was shown
// when the action names one), -1 failure.
int ctl_AcceptFileChoice(MessageContext* context, const FileDialogAction* action, const WCHAR* path, int nameOffset,
                         int extensionOffset);
int ctl_FileDialogMessage(HWND window, const FileDialogAction* action, int32_t messageId, const WCHAR* path);
int ctl_ShellOpen(MessageContext* context, const ShellOpenAction* action);
int32_t ctl_ButtonPageHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
int32_t dlg_ReturnZero(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                       const ControlRecord* record, const void* extra);
