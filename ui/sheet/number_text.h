// Numbers as the pages show and read them: fixed-point texts with the
// decimal separator of the resource file, range texts with their unit,
// decimal parsing, the decimals of length settings, and the four-margin
// record of the margin pages.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/display_units.h"  // uiu_AppendUnitName
#include "core/text_convert.h"   // uiu_ParseDecimal

// Flags of uiu_FormatFixedPoint.
enum : uint32_t { FIXED_POINT = 0x40, FIXED_TRIM_ZERO_FRACTION = 0x100 };

// A new GlobalAlloc text of `value` with `decimals` (0 to 9) decimals: the
// minus sign for a negative signed value, the whole part, the separator (first
// character of resource string 9241) and the zero-padded fraction. With 0
// decimals, or with FIXED_TRIM_ZERO_FRACTION and a zero fraction, the whole
// part alone. FIXED_POINT is required. 1, or 0 with nothing handed out.
int uiu_FormatFixedPoint(WCHAR** text, int decimals, int isSigned, uint32_t flags, int32_t value);
// uiu_FormatFixedPoint when decimals > 0, else the value as `valueType`
// prints it (opt_FormatValue) in a new 24-character block. 1 or 0.
int uiu_FormatItemValue(WCHAR** text, int decimals, int isSigned, uint16_t valueType, int32_t value);
// "minimum, maximum, unit" through the format of resource string 730; the unit
// is resource string 460 (millimetres) or 461 (unit 1, inch), and none for a
// negative unit (a number that is no length). 1, or 0 when a string is
// missing; `out` holds `capacity` characters.
int uiu_FormatRangeText(HMODULE resources, int32_t minimum, int32_t maximum, int decimals, int unit, WCHAR* out,
                        int capacity);

// Decimals of a length setting in the unit (1 inch, else millimetres): 1 or 2
// for the paper and margin lengths, 0 or 1 for the shifts 268, 269 and 324.
// 1, or 0 for a setting that is not a length.
int uiu_GetItemDecimals(uint16_t functionId, int unit, int* decimals);
// Hundredths of an inch as tenths of a millimetre.
int uiu_ToStoredLength(int inch100);
// Whether a text that is no number would be one without its blanks ("12 4",
// " 59"): a sign first, digits and at most one decimal mark `mark`.
bool uiu_NumberWithBlanks(const WCHAR* text, WCHAR mark);
// Whether a text would be a number but for its decimal mark: a sign first,
// digits and the other mark than `mark` (a comma for a point) once.
bool uiu_NumberWithOtherMark(const WCHAR* text, WCHAR mark);

// Four margins (or limits) of a paper in the order the margin code uses.
struct MarginValues {
  uint32_t value[4];
};
// Index 0 to 3 one value, 4 all four. 1, or 0 for another index or a null argument.
int uiu_SetMarginPart(MarginValues* record, int index, const uint32_t values[4]);
int uiu_GetMarginPart(const MarginValues* record, int index, uint32_t values[4]);
