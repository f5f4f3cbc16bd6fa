// Resources of modules: tables that tools/rc compiles into each module and
// registers at load time, read by FindResourceW, LoadResource and LoadStringW.
#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "../internal.h"
#include "modules.h"
#include "winsys/resources.h"

namespace winsys::internal {
namespace {

struct Table {
  const winsys_resource* entries;
  DWORD count;
};

struct ResourceState {
  std::shared_mutex lock;
  std::map<uintptr_t, std::vector<Table>> modules;
};
// Tables register from static constructors of other modules and take
// themselves back from their destructors, possibly after ours have run.
ResourceState& Resources() {
  static ResourceState* state = new ResourceState;
  return *state;
}

uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A resource type or name: an id, "#123" (also an id), or a name compared without case.
bool SameKey(const WCHAR* a, const WCHAR* b) {
  auto idOf = [](const WCHAR* k, uintptr_t* id) {
    if (IS_INTRESOURCE(k)) {
      *id = reinterpret_cast<uintptr_t>(k);
      return true;
    }
    if (k[0] != u'#' || !k[1]) return false;
    uintptr_t v = 0;
    for (const WCHAR* p = k + 1; *p; ++p) {
      if (*p < u'0' || *p > u'9' || v > 0xFFFF) return false;
      v = v * 10 + (*p - u'0');
    }
    *id = v;
    return v <= 0xFFFF;
  };
  uintptr_t ia = 0, ib = 0;
  bool na = idOf(a, &ia), nb = idOf(b, &ib);
  if (na || nb) return na && nb && ia == ib;
  return EqualNoCase(a, b);
}

// Languages tried for a request, as the loader searches: the language asked
// for, its primary language, neutral; a neutral request takes the first found.
int LanguageRank(WORD wanted, WORD have) {
  if (have == wanted) return 0;
  if (wanted == 0) return have == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) ? 1 : have == 0x0409 ? 2 : 3;
  if (PRIMARYLANGID(have) == PRIMARYLANGID(wanted)) return 1;
  if (PRIMARYLANGID(have) == LANG_NEUTRAL) return 2;
  return -1;
}

const winsys_resource* Find(uintptr_t base, const WCHAR* type, const WCHAR* name, WORD language, DWORD* error) {
  auto& r = Resources();
  std::shared_lock<std::shared_mutex> g(r.lock);
  auto it = r.modules.find(base);
  if (it == r.modules.end()) {
    *error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return nullptr;
  }
  const winsys_resource* best = nullptr;
  int bestRank = 1000;
  bool typeSeen = false, nameSeen = false;
  for (const Table& t : it->second) {
    for (DWORD i = 0; i < t.count; ++i) {
      const winsys_resource& e = t.entries[i];
      if (!SameKey(e.type, type)) continue;
      typeSeen = true;
      if (!SameKey(e.name, name)) continue;
      nameSeen = true;
      int rank = LanguageRank(language, e.language);
      if (rank >= 0 && rank < bestRank) {
        best = &e;
        bestRank = rank;
      }
    }
  }
  if (!best)
    *error = !typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                       : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_LANG_NOT_FOUND;
  return best;
}

// The entry an HRSRC stands for, when it belongs to the module's tables.
const winsys_resource* Validate(uintptr_t base, HRSRC handle) {
  auto* e = reinterpret_cast<const winsys_resource*>(handle);
  auto& r = Resources();
  std::shared_lock<std::shared_mutex> g(r.lock);
  auto it = r.modules.find(base);
  if (it == r.modules.end()) return nullptr;
  for (const Table& t : it->second)
    for (DWORD i = 0; i < t.count; ++i)
      if (&t.entries[i] == e) return e;
  return nullptr;
}

// String `id` of the module's string table: its characters in place and length.
bool FindString(HINSTANCE instance, UINT id, const unsigned char** chars, size_t* length) {
  HRSRC block = FindResourceExW(instance, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1), 0);
  if (!block) return false;
  const auto* e = reinterpret_cast<const winsys_resource*>(block);
  const auto* p = static_cast<const unsigned char*>(e->data);
  size_t size = e->size, pos = 0;
  for (UINT i = 0;; ++i) {
    if (size - pos < 2) return false;
    size_t n = ReadU16(p + pos);
    if (size - pos - 2 < 2 * n) return false;
    if (i == (id & 15)) {
      *chars = p + pos + 2;
      *length = n;
      return n > 0;
    }
    pos += 2 + 2 * n;
  }
}

}  // namespace

void RegisterBuiltinResources(const BuiltinModule* module, const winsys_resource* resources, DWORD count) {
  auto& r = Resources();
  std::unique_lock<std::shared_mutex> g(r.lock);
  r.modules[reinterpret_cast<uintptr_t>(module)].push_back({resources, count});
}

}  // namespace winsys::internal

using namespace winsys::internal;

extern "C" {

BOOL WINAPI winsys_RegisterResources(const void* anchor, const winsys_resource* resources, DWORD count) {
  uintptr_t base = ModuleBaseOfAddress(anchor);  // outside the lock: dladdr takes the dynamic linker's
  if (!base || !resources) return FALSE;
  auto& r = Resources();
  std::unique_lock<std::shared_mutex> g(r.lock);
  r.modules[base].push_back({resources, count});
  return TRUE;
}

void WINAPI winsys_UnregisterResources(const void* anchor, const winsys_resource* resources) {
  uintptr_t base = ModuleBaseOfAddress(anchor);
  ForgetSharedIcons(base, false);  // icons made from these resources are no longer the module's to share
  auto& r = Resources();
  std::unique_lock<std::shared_mutex> g(r.lock);
  auto it = r.modules.find(base);
  if (it == r.modules.end()) return;
  auto& v = it->second;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Table& t) { return t.entries == resources; }), v.end());
  if (v.empty()) r.modules.erase(it);
}

HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  if (!type || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD error = ERROR_RESOURCE_DATA_NOT_FOUND;
  const winsys_resource* e = Find(ModuleBaseOrExecutable(module), type, name, language, &error);
  if (!e) {
    SetLastError(error);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<winsys_resource*>(e));
}

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindResourceExW(module, type, name, 0);
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  const winsys_resource* e = Validate(ModuleBaseOrExecutable(module), resource);
  if (!e) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return const_cast<void*>(e->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  const winsys_resource* e = Validate(ModuleBaseOrExecutable(module), resource);
  if (!e) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return e->size;
}

BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const unsigned char* chars = nullptr;
  size_t length = 0;
  if (!FindString(instance, id, &chars, &length)) {
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  if (size == 0) {
    // The string itself, read-only and not terminated. Tables are little-endian
    // UTF-16 aligned to 4 bytes, which is what a WCHAR pointer reads here.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "string tables are read in place");
    *reinterpret_cast<const WCHAR**>(buffer) = reinterpret_cast<const WCHAR*>(chars);
    return static_cast<int>(length);
  }
  size_t n = std::min(length, static_cast<size_t>(size - 1));
  for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<WCHAR>(ReadU16(chars + 2 * i));
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // extern "C"
