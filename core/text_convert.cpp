// Text helpers that need no code page.
#include "core/text_convert.h"

#include <cstdint>
#include <cstring>

int txt_BoundedLength(const WCHAR* text, int maximum) {
  if (!text || maximum <= 0) return 0;
  int n = 0;
  while (n < maximum && text[n]) ++n;
  return n;
}

WCHAR* txt_DuplicateGlobal(const WCHAR* text) {
  if (!text) return nullptr;
  size_t n = 0;
  while (text[n]) ++n;
  WCHAR* copy = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, (n + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, text, n * sizeof(WCHAR));
  copy[n] = 0;
  return copy;
}

int txt_BoundedLengthA(const char* text, int maximum) {
  if (!text || maximum <= 0) return 0;
  int n = 0;
  while (n < maximum && text[n]) ++n;
  return n;
}

int txt_ParseNumber(const WCHAR* text, DWORD* value) {
  if (!text || !value) return 0;
  uint64_t v = 0;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const WCHAR* p = text + 2;
    if (!*p) return 0;
    for (; *p; ++p) {
      int digit;
      if (*p >= '0' && *p <= '9') digit = *p - '0';
      else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
      else return 0;
      v = v * 16 + static_cast<uint64_t>(digit);
      if (v > 0xFFFFFFFFu) return 0;
    }
  } else {
    if (!*text) return 0;
    for (const WCHAR* p = text; *p; ++p) {
      if (*p < '0' || *p > '9') return 0;
      v = v * 10 + static_cast<uint64_t>(*p - '0');
      if (v > 0xFFFFFFFFu) return 0;
    }
  }
  *value = static_cast<DWORD>(v);
  return 1;
}

int uiu_ParseDecimal(const char* text, int32_t* value) {
  if (!text || !value) return 0;
  const bool negative = text[0] == '-';
  const char* digits = (text[0] == '-' || text[0] == '+') ? text + 1 : text;
  const size_t n = std::strlen(digits);
  if (n < 1 || n > 10) return 0;
  for (size_t i = 0; i < n; ++i)
    if (digits[i] < '0' || digits[i] > '9') return 0;
  if (n == 10) {
    // Ten digits: compared as text with the largest and, for a negative
    // value, the lowest signed 32-bit value; what does not fit is refused
    // rather than wrapped ("4294967295" is not -1).
    if (std::strcmp(digits, negative ? "2147483648" : "2147483647") > 0) return 0;
  }
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = sum * 10 + static_cast<uint32_t>(digits[i] - '0');
  *value = static_cast<int32_t>(negative ? 0u - sum : sum);
  return 1;
}
