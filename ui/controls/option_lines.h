// Owner-drawn lines of the device-option lists and of the media combos of the
// device kinds: an option's name, its installed state (an icon) and a value,
// each text fitted into its column with an ellipsis.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

struct OptionEntry;

// One line of an options list: the settings it shows.
struct OptionLine {
  uint16_t optionId;  // whose value names the option
  uint16_t stateId;   // its installed state
  uint16_t valueId;   // the value shown in the second column
};

// A fitted copy holds at most this many characters of the text.
constexpr int kFittedTextChars = 255;

// Draws the text in {left, top, right, top + 9999}, cut character by character
// and ended with the ellipsis (string 477 of `resources`, "..." when missing)
// while it is wider than the column. 1.
int devopt_DrawFittedText(HDC dc, HMODULE resources, int left, int top, int right, const WCHAR* text);
// The working text of devopt_DrawFittedText: the text, or its copy cut to
// `kept` characters (never leaving a lone high surrogate) followed by the
// ellipsis. out holds kFittedTextChars + 8 characters.
void devopt_FitText(const WCHAR* text, int kept, const WCHAR* ellipsis, WCHAR* out);
// An allocated copy of the text (GlobalAlloc), with `strip` without its last
// "(...)" part. 1 / 0.
int devopt_CopyDisplayText(HMODULE resources, const WCHAR* text, int strip, WCHAR** copy);
// The option text cut to its bracket part (bracketed: the text between its
// first "(" and last ")", kept whole when there is no such pair) or without
// its bracket suffixes, a blank, then the state text. An allocated text. 1 / 0.
int devopt_JoinDisplayText(HMODULE resources, const WCHAR* optionText, const WCHAR* stateText, int bracketed,
                           WCHAR** text);
// The setting holding the name of custom medium `value` (13-17 -> 6401-6405). 1 found.
int devopt_GetCustomMediaSetting(int32_t value, uint16_t* setting);
// The custom medium name of the setting's current value: 1 with *hasText
// (text points into the working settings), 0 when a value cannot be read.
int devopt_GetCustomMediaText(MessageContext* context, uint16_t functionId, int* hasText, const WCHAR** text);
// The first three settings of an input bin's tray row (paper size, direction, media type). 1 / 0.
int devopt_GetTrayItems(int bin, uint16_t* first, uint16_t* second, uint16_t* third);
// One options-list line: the icon of the installed state at iconX, the option
// and state texts from iconX + 14 (scaled) to middleX, the value to rightX. 1 / 0.
int devopt_DrawOptionItem(MessageContext* context, const OptionLine* line, const DRAWITEMSTRUCT* item, int top,
                          int iconX, int middleX, int rightX);
// The media text of a list entry of the device kinds 3 and 4 (setting 453
// for entries of kind 7, 388 for kinds 4 and 260), fitted from left to right. 1.
int devopt_DrawValueItem(MessageContext* context, const ControlRecord* record, const OptionEntry* entry,
                         const DRAWITEMSTRUCT* item, int top, int left, int right);
// WM_DRAWITEM of combos 1016 and 1210 for the device kinds 3 and 4: the
// entry drawn as the generic list does, then its media text from its text's
// column; for other kinds the generic list handler alone. Chains to it for
// every other message: a page table names it as the combos' handler.
int32_t devopt_MediaComboHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra);

// The owner-draw callback of the device-option lists: the line's text fitted
// into the first column, then its value by devopt_DrawOptionItem or
// devopt_DrawValueItem. 1 drawn, 0 not.
int lst_DrawOptionItem(MessageContext* context, const ControlRecord* record, const DRAWITEMSTRUCT* item);
// The generic owner-draw handler with lst_DrawOptionItem as its callback:
// WM_DRAWITEM draws the line; every other message goes to the generic handler.
int32_t lst_OptionItemHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
