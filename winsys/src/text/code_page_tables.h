// Conversion tables of the code pages winsys knows. Private to winsys/src/text.
#pragma once
#include <cstdint>

#include "windows.h"

namespace winsys::text {

constexpr uint16_t kNoMapping = 0xFFFF;

// A single- or double-byte code page. toWide maps single bytes (kNoMapping
// for lead bytes and holes); pairWide maps lead * 256 + trail; fromWide maps a
// UTF-16 unit to a byte (< 0x100) or a lead/trail pair (>= 0x100).
struct CodePageTable {
  UINT id;
  UINT maxCharSize;
  BYTE defaultChar;         // the default character in the code page
  WCHAR unicodeDefault;     // what an unmapped byte sequence becomes
  BYTE leadRanges[4];       // up to two inclusive ranges, zero-terminated
  const char16_t* name;     // CPINFOEX CodePageName
  uint16_t toWide[256];
  const uint16_t* pairWide;  // 65536 entries, or null for single-byte pages
  const uint16_t* fromWide;  // 65536 entries
};

// The table of a concrete code page, or null when winsys does not know it
// (932 also needs the host's CP932 converter).
const CodePageTable* FindCodePage(UINT codePage);
// The 932 table, built once through iconv; null when the host lacks CP932.
const CodePageTable* CodePage932();

inline bool IsLeadByte(const CodePageTable& t, BYTE b) {
  for (int i = 0; i < 4 && t.leadRanges[i]; i += 2)
    if (b >= t.leadRanges[i] && b <= t.leadRanges[i + 1]) return true;
  return false;
}

}  // namespace winsys::text
