// The user-defined paper sizes dialog (page 24, template 514): twenty custom
// paper slots, each a spooler form of the printer with a width, a length and
// an optional user name, kept also in the device settings. Its text rules are
// public for their table tests.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/devmode_merge.h"  // kCustomSlotCount: the slots the device settings keep
#include "ui/sheet/page_framework.h"

// Characters of a slot's form-name and user-name buffers, terminator included.
constexpr int kSlotNameChars = 33;
// A form name holds at most this many characters.
constexpr int kFormNameMaxChars = 31;
// A user name holds at most 14 characters (30 bytes with its terminator).
constexpr int kUserNameChars = 14;

// One custom paper slot; the dialog keeps twenty in a list. The dialog-wide
// fields are used in the first slot only.
struct PaperSlotEntry {
  WCHAR* formName;         // kSlotNameChars
  uint16_t paperCode;      // 0: the driver data has no paper for this slot (read-only)
  uint16_t width;          // tenths of a millimetre
  uint16_t length;
  WCHAR* userName;         // kSlotNameChars, empty for none
  int32_t minWidth, minLength, maxWidth, maxLength;
  PaperSlotEntry* next;
  // ---- dialog-wide ----
  uint16_t lastWidthPos, lastLengthPos;
  uint16_t suppressCheck;  // a warning is on screen: the checks its focus change sets off are skipped
  uint16_t unit;           // 0 millimetres, 1 inches
  uint16_t unitChosen;     // the unit is one the person chose: the sheet keeps it at OK
  int32_t formsWritable;
  // The selected slot's user name as last shown or checked: what a refused
  // name gives way to.
  WCHAR checkedName[kSlotNameChars];
};

// Units of a length text.
enum : int { CPSZ_MM = 0, CPSZ_INCH = 1 };

// A typed length in display units (tenths of a millimetre or hundredths of an
// inch), or -1: digits, then optionally the separator and at most one
// (millimetres) or two (inches) digits. A value beyond 32 bits, or one with
// more decimals than that, is refused.
int cpsz_ParseLengthWith(const WCHAR* text, int unit, WCHAR separator);
// The same with the separator of the pages (resource string 9241).
int cpsz_ParseLength(const WCHAR* text, int unit);
// "210.0" or "8.27" of a display value into out (at least 24 characters).
void cpsz_FormatLengthWith(int value, int unit, WCHAR separator, WCHAR* out);
// A display limit of a stored one: inches converted and, with roundTen,
// rounded to the nearest multiple of 10.
int cpsz_DisplayLimit(int stored, int unit, int roundTen);
// The size column of a slot's list line (resource format 9254 or 9255 as
// `format`, filled with width and length texts) into out (capacity characters).
int cpsz_FormatSizeText(const WCHAR* format, int width, int length, const uint32_t unitFlags[2], WCHAR separator,
                        WCHAR* out, int capacity);

// The dialog's page procedure (page 24, kind 4).
INT_PTR CALLBACK cpsz_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's control table and descriptor.
extern const PageControlTable kUserSizesControls;
extern const PageDescriptor kUserSizesDialog;
