// Texts of the conflict messages.
#include "core/conflict_text.h"

#include <cstring>
#include <string>

#include "core/item_engine.h"
#include "core/message_format.h"
#include "core/module_state.h"
#include "core/settings_model.h"

namespace {

using WString = std::basic_string<WCHAR>;

// The positional formatter takes one argument per placeholder among the first
// pieces of its format; a format cannot hold more placeholders than pieces.
constexpr int kMaxPlaceholders = 19;

bool IsPlaceholderLetter(WCHAR c) { return c == 's' || c == 'S' || c == 'd' || c == 'D'; }

// True when every placeholder of the format takes a string, read the way the
// positional formatter reads it.
bool TakesOnlyStrings(const WCHAR* format) {
  for (const WCHAR* p = format; *p;) {
    if (p[0] == '%' && p[1] == '%') {
      p += 2;
      continue;
    }
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && IsPlaceholderLetter(p[2])) {
      if (p[2] == 'd' || p[2] == 'D') return false;
      p += 3;
      continue;
    }
    if (p[0] == '%' && IsPlaceholderLetter(p[1])) {
      if (p[1] == 'd' || p[1] == 'D') return false;
      p += 2;
      continue;
    }
    ++p;
  }
  return true;
}

void CopyBounded(WCHAR* out, int capacity, const WString& text) {
  const size_t n = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

WString Decimal(uint64_t magnitude) {
  WCHAR digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<WCHAR>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  WString s;
  while (n) s += digits[--n];
  return s;
}

// The value of a numeric cell, signed or unsigned as its type prints.
bool ReadNumber(uint16_t type, const void* value, int64_t* number, bool* isUnsigned) {
  int32_t v = 0;
  if (!ddm_ReadIntByType(value, type, &v)) return false;
  switch (type) {
    case DDMTYPE_SHORT:
    case DDMTYPE_INT:
    case DDMTYPE_LONG:
      *number = v;
      *isUnsigned = false;
      return true;
    case DDMTYPE_BOOL:
    case DDMTYPE_WORD:
    case DDMTYPE_BYTE:
    case DDMTYPE_DWORD:
      *number = static_cast<uint32_t>(v);
      *isUnsigned = true;
      return true;
    default:
      return false;
  }
}

// Digits of the fraction: the zeros of the divisor (a power of ten).
int FractionDigits(int divisor) {
  int digits = 0;
  for (int d = divisor; d >= 10; d /= 10) ++digits;
  return digits;
}

bool FormatValue(WCHAR separator, bool padFraction, WCHAR* out, int capacity, uint16_t type, const void* value,
                 int divisor, int integerMode) {
  if (!out || capacity <= 0 || !value || divisor <= 0) return false;
  if (type == DDMTYPE_STRING) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, value, sizeof text);
    CopyBounded(out, capacity, text ? WString(text) : WString());
    return true;
  }
  int64_t number = 0;
  bool isUnsigned = false;
  if (!ReadNumber(type, value, &number, &isUnsigned)) return false;
  const bool negative = number < 0;
  const uint64_t magnitude = negative ? static_cast<uint64_t>(-number) : static_cast<uint64_t>(number);
  WString text;
  if (divisor == 1) {
    text = Decimal(magnitude);
    if (negative) text.insert(text.begin(), '-');
  } else if (integerMode) {
    const uint64_t quotient = magnitude / static_cast<uint64_t>(divisor);
    text = Decimal(quotient);
    if (negative && quotient) text.insert(text.begin(), '-');
  } else {
    text = Decimal(magnitude / static_cast<uint64_t>(divisor));
    text += separator;
    WString fraction = Decimal(magnitude % static_cast<uint64_t>(divisor));
    if (padFraction)
      for (int i = static_cast<int>(fraction.size()); i < FractionDigits(divisor); ++i) text += '0';
    text += fraction;
    if (negative) text.insert(text.begin(), '-');
  }
  (void)isUnsigned;
  CopyBounded(out, capacity, text);
  return true;
}

}  // namespace

int cst_LoadFormattedText(HMODULE resources, WCHAR** text, int size, UINT id, const WCHAR* const* args,
                          int argCount) {
  if (!text || argCount < 0 || argCount > kMaxPlaceholders || (argCount && !args)) return 0;
  *text = nullptr;
  if (size <= 0) size = kMessageTextSize;
  WString format(static_cast<size_t>(size) + 1, 0);
  if (LoadStringW(resources, id, &format[0], size) <= 0) return 0;
  if (!TakesOnlyStrings(format.c_str())) return 0;

  // Every placeholder the format may hold gets a string: the named arguments
  // first, empty texts after them.
  const WCHAR* a[kMaxPlaceholders];
  for (int i = 0; i < kMaxPlaceholders; ++i) a[i] = i < argCount && args[i] ? args[i] : TEXT("");
  WCHAR* result = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size) * sizeof(WCHAR)));
  if (!result) return 0;
  mod_FormatPositional(result, size, format.c_str(), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                       a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18]);
  *text = result;
  return 1;
}

int cst_FormatListLine(HMODULE resources, UINT id, const WCHAR* const* args, int argCount, WCHAR* out,
                       int capacity) {
  if (!out || capacity <= 0 || argCount < 0 || (argCount && !args)) return 0;
  out[0] = 0;
  WCHAR format[kListLineSize + 1];
  if (LoadStringW(resources, id, format, kListLineSize) <= 0) return 0;
  WString line;
  int next = 0;
  for (const WCHAR* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      line += '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      if (next < argCount && args[next]) line += args[next];
      ++next;
      ++p;
    } else {
      line += *p;
    }
  }
  CopyBounded(out, capacity, line);
  return 1;
}

int cst_FormatNumber(HMODULE resources, WCHAR* out, int capacity, uint16_t type, const void* value, int divisor,
                     int integerMode) {
  WCHAR separator[8] = {};
  if (divisor != 1 && !integerMode) {
    if (LoadStringW(resources, IDS_DECIMAL_SEPARATOR, separator, 8) <= 0) separator[0] = '.';
  }
  return FormatValue(separator[0], true, out, capacity, type, value, divisor, integerMode) ? 1 : 0;
}

int cst_FormatPlainNumber(WCHAR* out, int capacity, uint16_t type, const void* value, int divisor, int integerMode) {
  return FormatValue('.', false, out, capacity, type, value, divisor, integerMode) ? 1 : 0;
}

int cst_MessageBox(HWND window, const WCHAR* text, UINT style) {
  WCHAR caption[128];
  if (!text || !mod_LoadSheetCaption(window, caption, 128)) return -1;
  return mod_MessageBox(window, text, caption, style);
}
