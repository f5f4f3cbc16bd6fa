// How numeric settings are shown on the pages: the unit flags of a page and
// the conversions between the stored and the displayed form of a value.
#pragma once
#include <windows.h>

#include <cstdint>

struct SheetState;

// Indexes of the two unit flags.
enum : int { UNIT_FLAG_INCH = 0, UNIT_FLAG_ONE_DECIMAL = 1 };

// [0] 1 when feature bit 34 is set and the user's measurement system is U.S.
// (lengths shown in hundredths of an inch); [1] 1 when feature bit 35 is set
// (inch values with one decimal instead of two). 1, or 0 for a null argument
// or when the measurement system of the sheet could not be read.
int uiu_GetUnitFlags(const SheetState* state, uint32_t flags[2]);

// Directions of uiu_ConvertItemValue.
enum : int { UNIT_TO_STORED = 1, UNIT_TO_DISPLAY = 2 };
// Converts a value between its stored and displayed form. Items 392-403 and
// 1856 are read and written as 32-bit values, all others as signed 16-bit.
// 1 when converted; 0 for an item that needs no conversion (the caller keeps
// the value as it is), a null pointer or an unknown direction; -1 when a
// display step of items 392-403 gives a stored value beyond 32 bits (the
// value is refused; out is left alone).
int uiu_ConvertItemValue(int direction, uint16_t functionId, uint16_t valueType, const void* value, void* out);

// A length in tenths of a millimetre as hundredths of an inch; clamped to
// -19..19 for items 268, 269 and 324.
int uiu_ToDisplayLength(int mm10, uint16_t functionId);
