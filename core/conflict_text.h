// Texts of the conflict messages: resource strings with their placeholders
// filled, list lines, and the number formats of values and limits.
//
// The strings come from the outside resource file, so a text is never trusted
// as a format: only the placeholders that take strings are filled, with the
// arguments each message names (an extra placeholder stays empty), and every
// result is cut to its buffer.
#pragma once
#include <windows.h>

#include <cstdint>

// Room of a finished message, of a value text and of one list line.
constexpr int kMessageTextSize = 1024;
constexpr int kValueTextSize = 128;
constexpr int kListLineSize = 256;

// Resource string ids of the messages.
enum : UINT {
  IDS_RANGE_TEXT_SIZES = 300,
  IDS_RANGE_TEXT_FONTS = 301,
  IDS_NO_STAMP = 302,
  IDS_NAME_SUFFIX_UNIT = 305,
  IDS_UNIT_MM = 460,
  IDS_UNIT_INCH = 461,
  IDS_NO_TEXT = 306,
  IDS_MSG_OUT_OF_RANGE = 700,
  IDS_MSG_OUT_OF_RANGE_SIGNED = 702,
  IDS_MSG_CONFLICT_VALUE = 701,
  IDS_LINE_CUSTOM_SIZE = 703,
  IDS_LINE_RANGE = 704,
  IDS_MSG_FORCED_VALUE = 705,
  IDS_LINE_SETTING = 706,
  IDS_MSG_NOT_AVAILABLE = 708,
  IDS_MSG_FORCED_LAYOUT = 709,
  IDS_MSG_BLOCKED = 710,
  IDS_MSG_AUTO_CHANGE = 711,
  IDS_MSG_CONFIRM_CHANGES = 712,
  IDS_MSG_KIND_3 = 713,
  IDS_MSG_KIND_2 = 714,
  IDS_MSG_KIND_1 = 715,
  IDS_MSG_KIND_0 = 716,
  IDS_MSG_CONFLICT = 724,
  IDS_MSG_FORCED = 725,
  IDS_MSG_JOB_LANGUAGE = 2000,
  IDS_LOCK_STATE = 2001,
  IDS_LOCK_ON = 2002,
  IDS_LOCK_OFF = 2003,
  IDS_NAME_286 = 2004,
  IDS_MSG_NOT_AVAILABLE_2 = 4733,
  IDS_DECIMAL_SEPARATOR = 9241,
  IDS_LINE_CUSTOM_SIZE_INCH = 9247,
};

// Loads string `id` of `resources` into `size` characters (1024 when 0 or
// less) and fills its numbered placeholders ("%1s" ...) with `args`. 1 with
// *text a new GlobalAlloc block the caller frees; 0 when the string is
// missing, asks for a number, or memory is short (nothing handed out).
int cst_LoadFormattedText(HMODULE resources, WCHAR** text, int size, UINT id, const WCHAR* const* args,
                          int argCount);

// One list line: string `id` (706, 703, 704, 9247) with its "%s" filled in
// order from `args` ("%%" gives "%"; any other '%' sequence is kept as it
// stands; a "%s" beyond the arguments stays empty), cut to `capacity`
// characters. 1, or 0 when the string is missing or the arguments are bad.
int cst_FormatListLine(HMODULE resources, UINT id, const WCHAR* const* args, int argCount, WCHAR* out,
                       int capacity);

// Decimal format of a value of `type` (value points to its cell; for a string
// to the string pointer). Divisor 1 prints the number; otherwise, in integer
// mode, the quotient cut toward zero; else the magnitude's whole part, the
// decimal separator (first character of string 9241, '.' when missing), and
// the fraction with as many digits as the divisor has zeros, with a minus sign
// in front of a negative value. 1, or 0 for a bad type, divisor or argument.
int cst_FormatNumber(HMODULE resources, WCHAR* out, int capacity, uint16_t type, const void* value, int divisor,
                     int integerMode);
// The same with '.' and the fraction without leading zeros (divisor 1 or 10).
int cst_FormatPlainNumber(WCHAR* out, int capacity, uint16_t type, const void* value, int divisor, int integerMode);

// Shows a message box with caption string 265 through mod_MessageBox. The box's
// answer, or -1 when the caption is missing (nothing shown).
int cst_MessageBox(HWND window, const WCHAR* text, UINT style);
