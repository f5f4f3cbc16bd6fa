// Stored strings of the DDD: inverted inline text or a reference to a string
// of one of the string libraries that header entry 35 names.
#include <cstring>

#include "core/ddd_internal.h"
#include "core/text_convert.h"

using namespace ddd_format;

size_t ddd_WideLen(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

WCHAR* ddd_DupWide(const WCHAR* s) { return txt_DuplicateGlobal(s ? s : TEXT("")); }

int ddd_ReadStoredString(DddCursor& c, uint32_t n, const DddImage* image, bool allowRefs, WCHAR** out) {
  *out = nullptr;
  const uint8_t* field = nullptr;
  if (!c.Bytes(n, field)) return DDD_EBAD;
  if (n == 0) return DDD_OK;
  const DddImage* main = ddd_MainOf(image);
  if (allowRefs && field[n - 1] == 0x00 && n >= kRefMinLength) {
    const uint8_t* tail = field + n - kRefTail;
    uint16_t kind = static_cast<uint16_t>(tail[0] | (tail[1] << 8));
    uint16_t id = static_cast<uint16_t>(tail[2] | (tail[3] << 8));
    if (kind && id) {
      WCHAR* s = nullptr;
      if (ddd_LoadLibraryString(main, kind, id, &s)) {
        if (!s) return DDD_ENOMEM;
        *out = s;
        return DDD_OK;
      }
    }
  }
  // Inline text: every byte inverted, up to the first zero byte.
  uint8_t small[256];
  uint8_t* text = n <= sizeof small ? small : new (std::nothrow) uint8_t[n];
  if (!text) return DDD_ENOMEM;
  for (uint32_t i = 0; i < n; ++i) text[i] = static_cast<uint8_t>(~field[i]);
  WCHAR* s = ddd_AnsiToWide(text, n);
  if (text != small) delete[] text;
  if (!s) return DDD_ENOMEM;
  *out = s;
  return DDD_OK;
}
