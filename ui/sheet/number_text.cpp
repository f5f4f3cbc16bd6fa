// Number texts of the pages.
#include "ui/sheet/number_text.h"

#include <cstring>
#include <string>

#include "core/item_engine.h"
#include "core/message_format.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/units_paper.h"
#include "ui/sheet/option_values.h"

namespace {

constexpr UINT kIdsRangeFormat = 730;
// A range from a negative number reads "-3 to 3": "-3 - 3" reads as a sum.
constexpr UINT kIdsSignedRangeFormat = 731;
constexpr UINT kIdsMillimetres = 460;
constexpr UINT kIdsInches = 461;
constexpr UINT kIdsDecimalSeparator = 9241;
constexpr int kItemValueChars = 24;

int Digits(uint32_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

int uiu_FormatFixedPoint(WCHAR** text, int decimals, int isSigned, uint32_t flags, int32_t value) {
  if (!text) return 0;
  *text = nullptr;
  if (!(flags & FIXED_POINT) || decimals < 0 || decimals > 9) return 0;
  const bool negative = isSigned && value < 0;
  const uint32_t magnitude =
      negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  uint32_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const uint32_t whole = magnitude / scale, fraction = magnitude % scale;
  // The block: sign, whole digits, the separator and the decimals, terminator.
  const int size = (negative ? 1 : 0) + Digits(whole) + 1 + decimals + 1;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size) * sizeof(WCHAR)));
  if (!out) return 0;
  const WCHAR* sign = negative ? TEXT("-") : TEXT("");
  if (decimals == 0 || ((flags & FIXED_TRIM_ZERO_FRACTION) && fraction == 0)) {
    wsprintfW(out, TEXT("%s%lu"), sign, static_cast<ULONG>(whole));
  } else {
    WCHAR separator[2] = {TEXT('.'), 0};
    WCHAR loaded[8] = {};
    HMODULE resources = mod_GetResDll();
    if (resources && LoadStringW(resources, kIdsDecimalSeparator, loaded, 8) > 0) separator[0] = loaded[0];
    WCHAR zeros[10] = {};
    for (int i = 0, n = decimals - Digits(fraction); i < n; ++i) zeros[i] = TEXT('0');
    wsprintfW(out, TEXT("%s%lu%s%s%lu"), sign, static_cast<ULONG>(whole), separator, zeros,
              static_cast<ULONG>(fraction));
  }
  *text = out;
  return 1;
}

int uiu_FormatItemValue(WCHAR** text, int decimals, int isSigned, uint16_t valueType, int32_t value) {
  if (!text) return 0;
  *text = nullptr;
  if (decimals > 0) return uiu_FormatFixedPoint(text, decimals, isSigned, FIXED_POINT, value);
  // A number: a string or record type has nothing to print it from.
  uint8_t cell[8] = {};
  if (valueType == DDMTYPE_STRING || valueType == DDMTYPE_LOGFONT ||
      !ddm_StoreByType(cell, valueType, static_cast<uint64_t>(static_cast<int64_t>(value))))
    return 0;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, kItemValueChars * sizeof(WCHAR)));
  if (!out) return 0;
  if (!opt_FormatValue(valueType, cell, out, kItemValueChars)) {
    GlobalFree(out);
    return 0;
  }
  *text = out;
  return 1;
}

int uiu_FormatRangeText(HMODULE resources, int32_t minimum, int32_t maximum, int decimals, int unit, WCHAR* out,
                        int capacity) {
  if (!resources || !out || capacity < 1) return 0;
  out[0] = 0;
  WCHAR format[256] = {}, unitText[64] = {};
  if (LoadStringW(resources, minimum < 0 ? kIdsSignedRangeFormat : kIdsRangeFormat, format, 256) <= 0 ||
      (unit >= 0 && LoadStringW(resources, unit == 1 ? kIdsInches : kIdsMillimetres, unitText, 64) <= 0))
    return 0;
  const uint16_t type = DDMTYPE_LONG;
  WCHAR* low = nullptr;
  WCHAR* high = nullptr;
  int ok = uiu_FormatItemValue(&low, decimals, 1, type, minimum) &&
           uiu_FormatItemValue(&high, decimals, 1, type, maximum);
  if (ok) mod_FormatPositional(out, capacity, format, low, high, unitText);
  // Without a unit the blank before it goes too.
  for (int n = lstrlenW(out); unit < 0 && n > 0 && out[n - 1] == TEXT(' '); --n) out[n - 1] = 0;
  if (low) GlobalFree(low);
  if (high) GlobalFree(high);
  return ok;
}

int uiu_GetItemDecimals(uint16_t functionId, int unit, int* decimals) {
  if (!decimals) return 0;
  const bool inch = unit == 1;
  if (functionId == 460 || functionId == 461 || (functionId >= 1825 && functionId <= 1828) || functionId == 1863 ||
      functionId == 1864 || ddm_IsCustomSlotSizeId(functionId)) {
    *decimals = inch ? 2 : 1;
    return 1;
  }
  if (functionId == 268 || functionId == 269 || functionId == 324) {
    *decimals = inch ? 1 : 0;
    return 1;
  }
  return 0;
}

int uiu_ToStoredLength(int inch100) { return paper_Inch100ToMm10(inch100); }

bool uiu_NumberWithBlanks(const WCHAR* text, WCHAR mark) {
  if (!text) return false;
  std::u16string number;
  for (const WCHAR* c = text; *c; ++c)
    if (*c != ' ') number += *c;
  if (number.size() == static_cast<size_t>(lstrlenW(text))) return false;
  int digits = 0, marks = 0;
  for (size_t i = !number.empty() && number[0] == '-' ? 1 : 0; i < number.size(); ++i) {
    if (number[i] >= '0' && number[i] <= '9') ++digits;
    else if (number[i] != mark || ++marks > 1) return false;
  }
  return digits > 0;
}

bool uiu_NumberWithOtherMark(const WCHAR* text, WCHAR mark) {
  if (!text) return false;
  const WCHAR other = mark == '.' ? WCHAR(',') : WCHAR('.');
  int marks = 0, digits = 0;
  for (const WCHAR* c = text + (text[0] == '-' ? 1 : 0); *c; ++c) {
    if (*c == other) ++marks;
    else if (*c >= '0' && *c <= '9') ++digits;
    else return false;
  }
  return marks == 1 && digits > 0;
}

int uiu_SetMarginPart(MarginValues* record, int index, const uint32_t values[4]) {
  if (!record || !values || index < 0 || index > 4) return 0;
  if (index == 4)
    std::memcpy(record->value, values, sizeof record->value);
  else
    record->value[index] = values[index];
  return 1;
}

int uiu_GetMarginPart(const MarginValues* record, int index, uint32_t values[4]) {
  if (!record || !values || index < 0 || index > 4) return 0;
  if (index == 4)
    std::memcpy(values, record->value, sizeof record->value);
  else
    values[index] = record->value[index];
  return 1;
}
