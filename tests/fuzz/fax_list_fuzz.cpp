// Fuzz target: a stored fax send list from outside (printer data, exchange
// files, escapes) through the list copies and the attribute lines of each
// destination, in both line kinds, plain and quoted, with and without decoding.
#include <cstdint>
#include <cstring>

#include "core/fax_attributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  BYTE header[1442];
  if (!fax_GetListHeader(data, static_cast<uint32_t>(size), header)) return 0;
  const uint16_t count = static_cast<uint16_t>(header[16] | (header[17] << 8));
  FaxOptions options{};
  options.prefixA[0] = '0';
  options.prefixB[0] = '9';
  options.flagN = 1;
  for (uint32_t i = 0; i <= count && i < 64; ++i) {
    FaxDestination entry;
    if (!fax_GetListEntry(data, static_cast<uint32_t>(size), static_cast<uint16_t>(i), &entry)) {
      if (i < count) __builtin_trap();  // a whole list hands out every entry it counts
      break;
    }
    for (int variant = 0; variant < 8; ++variant) {
      char line[512];
      std::memset(line, 0x55, sizeof line);
      int32_t length = 0;
      const int kind = variant & 1 ? FAX_LINE_FAEN : FAX_LINE_FANU;
      if (!fax_WriteAttribute(kind, &entry, &options, sizeof line, (variant >> 1) & 1, (variant >> 2) & 1, line,
                              &length))
        continue;
      // One line: it ends in CR LF and a zero inside the buffer, and no stored
      // byte can end it early or start an escape sequence.
      if (length < 8 || length > 511 || line[length] != 0 || line[length - 2] != '\r' || line[length - 1] != '\n')
        __builtin_trap();
      for (int32_t k = 0; k < length - 2; ++k)
        if (line[k] == '\r' || line[k] == '\n' || line[k] == 0x1B || line[k] == 0) __builtin_trap();
    }
  }
  return 0;
}
