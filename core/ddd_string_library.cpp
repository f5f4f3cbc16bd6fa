// The string libraries of a DDD and the conversion of its ANSI texts.
#include <cstring>

#include "core/ddd_internal.h"

struct DddStringTable {
  uint32_t resourceStrings;  // 1 until loading the kind-1 library failed
  HMODULE library;           // the kind-1 library, loaded on first use
};

DddStringTable* ddd_NewStringTable() {
  DddStringTable* table = new (std::nothrow) DddStringTable();
  if (table) table->resourceStrings = 1;
  return table;
}

void ddd_FreeStringTable(DddStringTable* table) { delete table; }

WCHAR* ddd_AnsiToWide(const uint8_t* text, size_t n) {
  size_t len = 0;
  while (len < n && text[len]) ++len;
  WCHAR* s = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, (len + 1) * sizeof(WCHAR)));
  if (!s) return nullptr;
  for (size_t i = 0; i < len; ++i) s[i] = text[i];
  s[len] = 0;
  return s;
}

bool ddd_LoadLibraryString(const DddImage* main, uint16_t libraryKind, uint16_t id, WCHAR** out) {
  DddStringTable* table = main ? main->strings : nullptr;
  if (!table || !table->resourceStrings) return false;
  if (libraryKind == 1) table->resourceStrings = 0;
  return false;
}
