// Fuzz target: the model configuration file beside the driver, read through
// winsys's INI reader: the overrides of the printer's model found and
// applied to the sample printer's defaults and device settings, its comment,
// its DME section's rules applied to those settings, the same bytes as the
// trace log's "tolv.cfg" (flags and extra item ids, dumped when they ask for
// it), and the file's sections and keys as the profile calls list them (into
// buffers of every size the first input byte picks). The rest of the input
// is the file.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/sim_file.h"
#include "core/dme_rules.h"
#include "core/model_config.h"
#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/trace_log.h"
#include "tests/fuzz/devmode_world.h"

namespace {

const WCHAR kConfig[] = TEXT("C:\\fuzz.cfg");
const WCHAR* const kModels[] = {TEXT("R314m for Verdalyne MZ220 b"), TEXT("AB-12 X/Y"), TEXT("")};

// A list of strings a profile call filled: it ends inside the buffer.
void RequireListEnds(const std::vector<WCHAR>& buffer, DWORD got) {
  if (got >= buffer.size() || buffer[got] != 0) __builtin_trap();
}

// The rules of section "DME,1" (or "DME,2"), as an application's DEVMODE
// meets them: the value maps applied to the defaults, the fields computed.
void ApplyDmeRules(DevmodeWorld& w, uint8_t pick) {
  DmeRules* rules = dme_Load(kConfig, 1 + (pick >> 7));
  if (!rules) return;
  for (int r = 0; r < kDmeRowCount; ++r)
    if (rules->rows[r].mappingCount && !rules->rows[r].mappings) __builtin_trap();
  auto settings = std::make_unique<SettingsBuffer>(*w.defaults);
  dme_ApplyValueMaps(rules, settings.get());
  uint32_t fields = 0;
  dme_ComputeDmFields(rules, 0xFFFFFFFFu, pick & 1, &fields);
  for (int32_t v : {0, 1, 7, 14, 260, -1}) {
    int32_t mapped = 0;
    dme_MapValue(&rules->rows[DME_ROW_BIN], v, &mapped);
    dme_MapValue(&rules->rows[DME_ROW_MEDIA], v, &mapped);
  }
  dme_Free(rules);
}

// The file as the trace log's configuration beside the library; a dump it
// asks for goes to the log, which is deleted again so no run grows it.
void TraceWithConfig(DevmodeWorld& w, const uint8_t* bytes, size_t size) {
  WCHAR path[MAX_PATH + 16];
  if (!mod_GetFolder(path, MAX_PATH * sizeof(WCHAR))) __builtin_trap();
  lstrcatW(path, TEXT("tolv.cfg"));
  if (!sim_file::Write(path, bytes, size)) __builtin_trap();
  trc_ReloadConfig();
  if (trc_IsEnabled()) {
    auto settings = std::make_unique<SettingsBuffer>(*w.defaults);
    auto device = std::make_unique<DeviceBuffer>(*w.device);
    trc_DumpItems(trc_GetFlags() & TRC_CATEGORY_MASK, TEXT("fuzz"), settings.get(), device.get());
  }
  trc_Shutdown();
  DeleteFileW(TEXT("c:\\DEBUG_LOG\\WIN2000\\DDI_PRNUI_TRACE_LOG.txt"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SharedDevmodeWorld();
  // The library in the driver's folder, where the trace log's configuration lies beside it.
  for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
  CreateDirectoryW(TEXT("C:\\Drivers"), nullptr);
  CreateDirectoryW(TEXT("C:\\Drivers\\x64"), nullptr);
  winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\x64\\tolvui.dll"));
  mod_SetModuleHandle(GetModuleHandleW(nullptr));
  mod_ForgetFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  DevmodeWorld& w = SharedDevmodeWorld();
  const DWORD room = 1 + data[0] % 64;
  // The trace log's copy first: the profile reader keeps the last file it
  // parsed, so every read of the model's copy after it finds it parsed.
  TraceWithConfig(w, data + 1, size - 1);
  if (!sim_file::Write(kConfig, data + 1, size - 1)) __builtin_trap();

  const WCHAR* model = kModels[data[0] % 3];
  if (OverrideTable* table = cfg_LoadOverrides(model, kConfig)) {
    if (table->itemCount > 30) __builtin_trap();
    auto settings = std::make_unique<SettingsBuffer>(*w.defaults);
    auto device = std::make_unique<DeviceBuffer>(*w.device);
    cfg_ApplyOverrides(table, settings.get(), device.get(), 0);
    cfg_ApplyOverrides(table, settings.get(), device.get(), 1);
    for (uint16_t i = 0; i < table->itemCount; ++i) {
      const uint16_t id = table->items[i].functionId;
      int32_t cell = 0;
      uint16_t flags = 0;
      cfg_GetOverrideValue(id, table, &cell, 2);
      cfg_GetOverrideFlags(id, table, &flags);
      cfg_IsItemEnforced(id, table);
    }
    cfg_FreeOverrides(table);
  }
  if (WCHAR* comment = cfg_ReadComment(model, kConfig)) GlobalFree(comment);
  ApplyDmeRules(w, data[0]);

  // The profile calls themselves, into a small buffer and a large one.
  for (DWORD chars : {room, DWORD{4096}}) {
    std::vector<WCHAR> names(chars + 2, 0x5555);
    DWORD got = GetPrivateProfileSectionNamesW(names.data(), chars, kConfig);
    RequireListEnds(names, got);
    std::vector<WCHAR> keys(chars + 2, 0x5555);
    got = GetPrivateProfileStringW(names[0] ? names.data() : TEXT("default"), nullptr, TEXT(""), keys.data(), chars,
                                   kConfig);
    RequireListEnds(keys, got);
    std::vector<WCHAR> section(chars + 2, 0x5555);
    got = GetPrivateProfileSectionW(names[0] ? names.data() : TEXT("default"), section.data(), chars, kConfig);
    RequireListEnds(section, got);
    std::vector<WCHAR> value(chars + 2, 0x5555);
    got = GetPrivateProfileStringW(TEXT("default"), TEXT("COMMENT"), TEXT("none"), value.data(), chars, kConfig);
    RequireListEnds(value, got);
    GetPrivateProfileIntW(TEXT("default"), TEXT("Level"), 7, kConfig);
  }
  return 0;
}
