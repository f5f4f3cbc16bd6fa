// Loading, binding and releasing the settings data-access library.
#include "render/device/dm_link.h"

#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/value_link.h"

namespace {

constexpr DWORD kFolderLimit = 520;   // characters, the trailing '\' included
constexpr int kNameLimit = 260;

// Guarded by LOCK_DMA_LIBRARY.
struct DmLink {
  uint16_t references;
  HMODULE library;
};
DmLink g_link = {0, nullptr};

// The folder of a module, up to and including its last '\'; 0 when it does
// not fit kFolderLimit characters.
int ModuleFolder(HINSTANCE instance, WCHAR* folder) {
  WCHAR path[kFolderLimit + kNameLimit + 2];
  const DWORD n = GetModuleFileNameW(instance, path, kFolderLimit + kNameLimit + 1);
  if (n == 0 || n > kFolderLimit + kNameLimit) return 0;
  int cut = -1;
  for (DWORD i = 0; i < n; ++i)
    if (path[i] == TEXT('\\')) cut = static_cast<int>(i);
  if (cut < 0 || cut + 1 > static_cast<int>(kFolderLimit)) return 0;
  for (int i = 0; i <= cut; ++i) folder[i] = path[i];
  folder[cut + 1] = 0;
  return cut + 1;
}

// Loads and binds the library; the loaded module, or null with nothing kept.
HMODULE LoadAndBind(HINSTANCE instance) {
  WCHAR path[kFolderLimit + kNameLimit + 1];
  const int folderLength = ModuleFolder(instance, path);
  if (!folderLength) return nullptr;
  WCHAR name[kNameLimit + 1];
  const int nameLength = LoadStringW(instance, IDS_DMA_LIBRARY_NAME, name, kNameLimit + 1);
  if (nameLength <= 0 || nameLength > kNameLimit) return nullptr;
  for (int i = 0; i <= nameLength; ++i) path[folderLength + i] = name[i];
  HMODULE library = mod_LoadLibraryInContext(path, 0);
  if (!library) return nullptr;
  const auto get = reinterpret_cast<DmaGetValueFn>(reinterpret_cast<void*>(GetProcAddress(library, "dma_GetValue")));
  const auto set = reinterpret_cast<DmaSetValueFn>(reinterpret_cast<void*>(GetProcAddress(library, "dma_SetValue")));
  if (!get || !set) {
    FreeLibrary(library);
    return nullptr;
  }
  ddm_BindValueAccess(get, set);
  return library;
}

}  // namespace

BOOL dmb_Load(HINSTANCE instance) {
  ModuleLock lock(LOCK_DMA_LIBRARY);
  if (g_link.references == 0xFFFF) return FALSE;
  if (g_link.references > 0) {
    ++g_link.references;
    return TRUE;
  }
  if (!instance) return FALSE;
  HMODULE library = LoadAndBind(instance);
  if (!library) return FALSE;
  g_link.library = library;
  g_link.references = 1;
  return TRUE;
}

void dmb_Release() {
  ModuleLock lock(LOCK_DMA_LIBRARY);
  if (g_link.references == 0) return;
  if (--g_link.references == 0 && g_link.library) {
    ddm_BindValueAccess(nullptr, nullptr);
    FreeLibrary(g_link.library);
    g_link.library = nullptr;
  }
}

uint16_t dmb_References() {
  ModuleLock lock(LOCK_DMA_LIBRARY);
  return g_link.references;
}
