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
