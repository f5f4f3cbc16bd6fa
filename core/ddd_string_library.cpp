// The string libraries of a DDD and the conversion of its ANSI texts.
#include <cstring>

#include "core/ddd_internal.h"
#include "core/module_state.h"

using namespace ddd_format;

struct DddStringTable {
  uint32_t resourceStrings;  // 1 until loading the kind-1 library failed
  HMODULE library;           // the kind-1 library, loaded on first use, kept until the main image closes
};

DddStringTable* ddd_NewStringTable() {
  DddStringTable* table = new (std::nothrow) DddStringTable();
  if (table) table->resourceStrings = 1;
  return table;
}

void ddd_FreeStringTable(DddStringTable* table) {
  if (!table) return;
  if (table->library) FreeLibrary(table->library);
  delete table;
}

WCHAR* ddd_AnsiToWide(const uint8_t* text, size_t n) {
  size_t len = 0;
  while (len < n && text[len]) ++len;
  int count = len ? MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(text), static_cast<int>(len), nullptr, 0)
                  : 0;
  if (count < 0) count = 0;
  WCHAR* s = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, (static_cast<size_t>(count) + 1) * sizeof(WCHAR)));
  if (!s) return nullptr;
  if (count) count = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(text), static_cast<int>(len), s, count);
  s[count > 0 ? count : 0] = 0;
  return s;
}

// Library n of header entry 35 (its file name, from the folder of this library).
static HMODULE LoadStringLibrary(const DddImage* main, int n) {
  WCHAR* name = nullptr;
  if (ddd_ReadEntryString(main, kEntryStringLibraries, n, &name) != DDD_OK) return nullptr;
  WCHAR path[MAX_PATH];
  HMODULE module = nullptr;
  if (mod_GetFolder(path, sizeof path)) {
    size_t folder = ddd_WideLen(path), length = ddd_WideLen(name);
    if (length && folder + length < MAX_PATH) {
      std::memcpy(path + folder, name, (length + 1) * sizeof(WCHAR));
      module = mod_LoadLibraryInContext(path, MOD_RESOURCE_LOAD_FLAGS);
    }
  }
  GlobalFree(name);
  return module;
}

bool ddd_LoadLibraryString(const DddImage* main, uint16_t libraryKind, uint16_t id, WCHAR** out) {
  DddStringTable* table = main ? main->strings : nullptr;
  if (!table || !table->resourceStrings) return false;
  HMODULE module = nullptr;
  if (libraryKind == 1) {
    if (!table->library) {
      table->library = LoadStringLibrary(main, 0);
      // A kind-1 library that cannot be loaded turns references into inline text for good.
      if (!table->library) {
        table->resourceStrings = 0;
        return false;
      }
    }
    module = table->library;
  } else {
    module = LoadStringLibrary(main, libraryKind - 1);
    if (!module) return false;
  }
  WCHAR buffer[512];
  int n = LoadStringW(module, id, buffer, 512);
  buffer[n > 0 && n < 512 ? n : 0] = 0;
  *out = ddd_DupWide(buffer);
  if (libraryKind != 1) FreeLibrary(module);
  return true;
}
