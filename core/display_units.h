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

// Appends " " and the name of the length unit (0 millimetres, 1 inches) to
// text, within capacity characters; 1, or 0 when the name is missing or
// there is no room (text unchanged).
int uiu_AppendUnitName(HMODULE resources, int unit, WCHAR* text, int capacity);

// The unit a number setting is shown in, named after its upper limit in a
// range message or label ("25 - 400 %"): a length in the page's unit (inch
// non-zero for inches), a scale in percent, a font size in points, an angle in
// degrees. Counts, levels and times of day have none. Appends a blank and the
// unit's name to text: 1 when appended, 0 for a setting without a unit, a
// missing resource or a name that does not fit.
int uiu_AppendItemUnit(HMODULE resources, uint16_t functionId, int inch, WCHAR* text, int capacity);
