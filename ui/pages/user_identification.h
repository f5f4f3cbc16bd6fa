// The user identification tab of the device sheet (page 5, template 501; page
// 46, template 3580, with the details dialog 47, template 3520): the mode and
// type choose which setting each shared name and code field shows.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/controls/control_records.h"
#include "ui/sheet/page_framework.h"

struct SheetState;

extern const PageControlTable kUidPage5Controls;
extern const PageControlTable kUidPage46Controls;
extern const PageControlTable kUidDetailsControls;  // dialog 47

INT_PTR CALLBACK uid_DevicePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK uid_DevicePageExProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK uid_DetailsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One row of a field table: in `mode`, with the selector item showing
// `selectorValue`, the field shows `shown`.
struct UidFieldRow {
  uint8_t mode;
  uint16_t selectorItem;
  int32_t selectorValue;
  uint16_t shown;
};

// The item a name or code field shows for the selector's value in `mode`
// (ITEM_BLANK when no row applies, or for value 0 without feature
// 0x1000000), the codes replaced by their protected forms with feature
// 0x40000000 (*replaced set), and the condition that shows the field and its
// label. 1, or 0 for a missing argument.
int uid_ChooseFieldItem(const SheetState* state, int32_t selectorValue, int32_t mode, const UidFieldRow* table,
                        int rows, int32_t labelId, ShowCondition* condition, uint16_t* item, int* replaced);
// The logged-on user's name, "UnknownUser" when it fails the character
// check, cut to `maximumBytes` ANSI bytes without splitting a character, into
// `out` (`capacity` characters).
void uid_DefaultUserName(int maximumBytes, const TextCharSets* chars, uint32_t flags, WCHAR* out, int capacity);
// The shortening question for a text of `item` longer than `maximumBytes`:
// 3 when shortened (nothing left to do), 0 when the user declined and the
// selector's kept value was restored, 1 on failure.
int uid_AskShortenText(MessageContext* context, uint16_t item, int maximumBytes, const ControlRecord* selector);
