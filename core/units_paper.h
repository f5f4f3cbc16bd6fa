// Length conversions, paper helpers and the input-tray table.
#pragma once
#include <windows.h>

// Tenths of a millimetre -> hundredths of an inch, and back, rounded half away
// from zero: sign(v) * ((|v| * 1000 / 254 + 5) / 10), sign(v) * ((|v| * 254 / 10 + 5) / 10).
int paper_Mm10ToInch100(int value);
int paper_Inch100ToMm10(int value);

// value (taken as 16-bit unsigned) / 100 and value % 100, or (value % 100) / 10
// when one digit is asked. 1, or 0 for a null output.
int paper_SplitHundredths(int oneDigit, int value, int* whole, int* fraction);

// The name of custom paper slot `slot`: resource string 16 ("Custom" when
// missing) without its trailing digits, followed by slot + 1. Answers 1.
int paper_GetCustomName(int slot, WCHAR* buffer, int capacity);
// The spooler form name of custom paper slot `slot`: the same text with its
// stem cut so that stem and number fit 31 characters (and the capacity).
int paper_GetCustomFormName(int slot, WCHAR* buffer, int capacity);

// The five items of a tray: its paper size, two further items, custom width and
// custom length. Indexes into the array filled by paper_GetTrayItemIds.
#define TRAY_ITEM_PAPER_SIZE 0
#define TRAY_ITEM_CUSTOM_WIDTH 3
#define TRAY_ITEM_CUSTOM_LENGTH 4
#define TRAY_ITEM_COUNT 5

// The FunctionIDs of an input bin (a DEVMODE default-source value): 1, or 0 when
// the bin has no row.
int paper_GetTrayItemIds(int bin, WORD ids[TRAY_ITEM_COUNT]);
// The custom width and length items of the tray whose paper-size item is given.
int paper_GetTrayCustomSizeIds(int paperSizeId, WORD* widthId, WORD* lengthId);
