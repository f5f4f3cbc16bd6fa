// Opening and closing a printer's settings model, and the questions it answers
// from the printer's driver description data.
#include <winspool.h>

#include <cstring>
#include <vector>

#include "core/dme_rules.h"
#include "core/driver_files.h"
#include "core/model_config.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/trace_log.h"
#include "core/system_info.h"
#include "core/text_convert.h"

namespace {

int MapCode(int ddd) { return ddd == DDD_ENOTFOUND ? 2 : ddd == DDD_ENOMEM ? 3 : 1; }

void FreeModel(SettingsModel* model) {
  if (!model) return;
  paper_FreeList(model);
  if (model->main || model->linked) ddd_CloseBoth(model->main, model->linked);
  delete model->main;
  delete model->linked;
  cfg_FreeOverrides(model->overrides);
  if (model->dme) dme_Free(model->dme);
  if (model->configPath) GlobalFree(model->configPath);
  delete model;
}


// The paper record (kind 10) of a paper code: the record the option of 8 with
// that value points to, else the paper record keyed by the code.
DddRecord* FindPaperRecord(SettingsModel* model, uint16_t code) {
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  const int16_t value = static_cast<int16_t>(code);
  if (ddd_GetItem(0, model->main, model->linked, 8, &value, &kind, &option) == DDD_OK && option) {
    DddRecord* target = nullptr;
    uint16_t targetKind = 0;
    const int rc = ddd_GetOptionTarget(0, model->main, model->linked, option, &targetKind, &target);
    ddd_FreeRecord(&option);
    if (rc == DDD_OK && target && targetKind == 10) return target;
    if (target) ddd_FreeRecord(&target);
  }
  DddRecord* paper = nullptr;
  if (ddd_ReadRecord(0, model->main, model->linked, 10, code, 0, &paper) == DDD_OK) return paper;
  return nullptr;
}

}  // namespace

SettingsModel* ddm_OpenFromDataFile(const WCHAR* dataFile) {
  if (!dataFile) return nullptr;
  SettingsModel* model = new (std::nothrow) SettingsModel{};
  if (!model) return nullptr;
  model->main = new (std::nothrow) DddImage{};
  model->linked = new (std::nothrow) DddImage{};
  if (!model->main || !model->linked || ddd_Open(dataFile, model->main, model->linked) != DDD_OK) {
    FreeModel(model);
    return nullptr;
  }
  // The configuration is read into containers: a model that runs out of
  // memory on the way is given back whole before the failure goes on.
  try {
    model->configPath = cfg_GetModelConfigPath(model);
    if (model->configPath) {
      int code = 0;
      WCHAR* name = ddm_GetModelName(model, &code);
      model->overrides = cfg_LoadOverrides(name, model->configPath);
      if (name) GlobalFree(name);
      model->dme = dme_Load(model->configPath, 1);
      trc_ReloadConfig();  // support staff may have switched the trace log on meanwhile
    }
  } catch (...) {
    FreeModel(model);
    throw;
  }
  return model;
}

SettingsModel* ddm_Open(HANDLE printer) {
  std::vector<BYTE> info;
  DRIVER_INFO_2W driver;
  if (!prv_GetDriverInfo2(printer, info, &driver)) return nullptr;
  if (!driver.pDataFile) return nullptr;
  return ddm_OpenFromDataFile(driver.pDataFile);
}

int ddm_Close(SettingsModel* model) {
  if (!model) return 0;
  paper_FreeList(model);
  int result = 1;
  if (ddd_CloseBoth(model->main, model->linked) == DDD_EBAD) result = 0;
  delete model->main;
  delete model->linked;
  model->main = model->linked = nullptr;
  cfg_FreeOverrides(model->overrides);
  if (model->dme) dme_Free(model->dme);
  if (model->configPath) GlobalFree(model->configPath);
  delete model;
  return result;
}

int ddm_GetDddDefault(SettingsModel* model, uint16_t functionId, uint64_t* value, uint16_t* type, int* code) {
  if (code) *code = 1;
  if (!model || !value || !type) return 0;
  DddValue v{};
  uint16_t t = 0;
  const int rc = ddd_GetDefaultValue(model->main, model->linked, functionId, &v, &t);
  if (rc != DDD_OK) {
    if (code) *code = MapCode(rc);
    ddd_FreeValue(&v);
    return 0;
  }
  *value = 0;
  *type = t;
  if (t == DDMTYPE_STRING) {
    WCHAR* copy = txt_DuplicateGlobal(static_cast<const WCHAR*>(v.data) ? static_cast<const WCHAR*>(v.data) : TEXT(""));
    ddd_FreeValue(&v);
    if (!copy) {
      if (code) *code = 3;
      return 0;
    }
    std::memcpy(value, &copy, sizeof copy);
  } else {
    uint32_t cell = 0;
    if (v.data) std::memcpy(&cell, v.data, v.length < 4 ? v.length : 4);
    *value = cell;
    ddd_FreeValue(&v);
  }
  if (code) *code = 0;
  return 1;
}

void ddm_FreeDddValue(uint64_t value, uint16_t type) {
  if (type != DDMTYPE_STRING) return;
  void* block = nullptr;
  std::memcpy(&block, &value, sizeof block);
  if (block) GlobalFree(block);
}

int ddm_IsValueAllowed(SettingsModel* model, uint16_t functionId, const void* value) {
  if (!model || !value) return 0;
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  if (ddd_GetItem(0, model->main, model->linked, functionId, value, &kind, &option) != DDD_OK || !option) return 0;
  const bool isOption = kind == 13 || kind == 14;
  ddd_FreeRecord(&option);
  return isOption ? 1 : 0;
}

WCHAR* ddm_GetModelName(SettingsModel* model, int* code) {
  if (code) *code = 1;
  if (!model) return nullptr;
  DddHeader* header = nullptr;
  const int rc = ddd_ReadHeader(model->main, &header);
  if (rc != DDD_OK || !header) {
    if (code) *code = MapCode(rc);
    return nullptr;
  }
  WCHAR* name = txt_DuplicateGlobal(header->modelName ? header->modelName : TEXT(""));
  DddRecord* record = header;
  ddd_FreeRecord(&record);
  if (code) *code = name ? 0 : 3;
  return name;
}

WCHAR* ddm_GetItemDisplayName(SettingsModel* model, uint16_t functionId, int* code) {
  if (code) *code = 1;
  if (!model) return nullptr;
  WCHAR* name = nullptr;
  const int rc = ddd_GetItemName(model->main, model->linked, functionId, nullptr, &name);
  if (rc != DDD_OK) {
    if (code) *code = MapCode(rc);
    return nullptr;
  }
  if (code) *code = 0;
  return name;
}

int ddm_GetColorClass(SettingsModel* model) {
  if (!model) return 1;
  uint8_t b = 0;
  if (ddd_ReadEntryElement(model->main, 5, 1, 0, &b) != DDD_OK) return 1;
  return b == 0 ? 0xFFFF : b == 2 ? 2 : 1;
}

int ddm_GetIcmFlag(SettingsModel* model) {
  if (!model) return -1;
  uint8_t b = 0;
  if (ddd_ReadEntryElement(model->main, 7, 1, 0, &b) != DDD_OK) return -1;
  return b;
}

int ddm_GetMaxCopies(SettingsModel* model) {
  if (!model) return 0;
  return static_cast<int>(static_cast<uint16_t>(ddd_GetEntryValue(model->main, 4, 2, 0)));
}

int ddm_GetSupportedDmFields(SettingsModel* model, uint32_t* mask, uint32_t platformMask) {
  struct Row {
    uint32_t bit;
    uint16_t functionId;
    uint8_t masks[4];
  };
  static constexpr Row kRows[16] = {
      {DM_ORIENTATION, 7, {3, 3, 3, 3}},   {DM_PAPERSIZE, 8, {3, 3, 3, 3}},     {DM_SCALE, 11, {3, 3, 3, 3}},
      {DM_COPIES, 12, {3, 3, 3, 3}},       {DM_DEFAULTSOURCE, 13, {3, 3, 3, 3}}, {DM_PRINTQUALITY, 20, {3, 3, 3, 3}},
      {DM_COLOR, 15, {3, 3, 3, 3}},        {DM_DUPLEX, 16, {3, 3, 3, 3}},       {DM_YRESOLUTION, 21, {3, 3, 3, 3}},
      {DM_TTOPTION, 17, {3, 3, 3, 3}},     {DM_COLLATE, 18, {3, 3, 3, 3}},      {DM_FORMNAME, 19, {0, 0, 3, 3}},
      {DM_ICMMETHOD, 22, {7, 7, 7, 7}},    {DM_ICMINTENT, 23, {7, 7, 7, 7}},    {DM_MEDIATYPE, 24, {7, 7, 7, 7}},
      {DM_DITHERTYPE, 25, {7, 7, 7, 7}},
  };
  if (!mask) return 0;
  *mask = 0;
  DWORD platform = 0;
  sys_GetOsKind(&platform);
  int column;
  switch (platform) {
    case OS_KIND_9X_40: column = 0; break;
    case OS_KIND_9X_LATER: column = 1; break;
    case OS_KIND_NT_4: column = 2; break;
    case OS_KIND_NT_5_UP: column = 3; break;
    default: return 0;
  }
  DWORD icmVersion = 0;
  const int icmFlag = ddm_GetIcmFlag(model);
  const bool icm = sys_GetIcmVersion(&icmVersion) == 1 && icmFlag != 0 && icmFlag != -1;
  for (const Row& r : kRows) {
    const uint32_t m = r.masks[column];
    if (!(m & platformMask)) continue;
    if ((m & 0x4) && !icm) continue;
    *mask |= r.bit;
  }
  return 1;
}

int ddm_GetPaperMinSize(SettingsModel* model, uint16_t paperCode, DddPoint* size) {
  if (!model || !size) return 0;
  DddRecord* paper = FindPaperRecord(model, paperCode);
  if (!paper) return 0;
  const int rc = ddd_GetPaperMinSize(paper, size);
  ddd_FreeRecord(&paper);
  return rc == DDD_OK ? 1 : 0;
}

DddRecord* ddm_GetPaperRecord(SettingsModel* model, uint16_t paperCode) {
  return model ? FindPaperRecord(model, paperCode) : nullptr;
}

WCHAR* ddm_GetPaperName(SettingsModel* model, uint16_t paperCode) {
  if (!model) return nullptr;
  DddRecord* paper = FindPaperRecord(model, paperCode);
  if (!paper) return nullptr;
  WCHAR* name = txt_DuplicateGlobal(ddd_GetName(paper));
  ddd_FreeRecord(&paper);
  return name;
}

// ---- custom papers ----

int ddm_IsCustomPaperCode(uint16_t code) { return (code >= 262 && code <= 266) || (code >= 287 && code <= 301); }
int ddm_IsCustomOrUserPaper(uint16_t code) { return code == 256 || ddm_IsCustomPaperCode(code); }
uint16_t ddm_CustomPaperCodeToSlot(uint16_t code) {
  if (code >= 262 && code <= 266) return static_cast<uint16_t>(code - 262);
  if (code >= 287 && code <= 301) return static_cast<uint16_t>(code - 287 + 5);
  return 0xFFFF;
}
uint16_t ddm_CustomSlotToPaperCode(uint16_t slot) {
  if (slot <= 4) return static_cast<uint16_t>(262 + slot);
  if (slot >= 5 && slot <= 19) return static_cast<uint16_t>(287 + slot - 5);
  return 0xFFFF;
}
int ddm_IsCustomSlotSizeId(uint16_t functionId) { return functionId >= 5889 && functionId <= 5928; }

int ddm_GetCustomPaperSize(SettingsBuffer* settings, DeviceBuffer* device, int16_t* width, int16_t* length) {
  if (!width || !length) return 0;
  uint16_t type = 0;
  uint32_t len = 0;
  uint64_t w = 0, l = 0;
  if (ddm_GetValue(1863, settings, device, &type, &len, &w) || ddm_GetValue(1864, settings, device, &type, &len, &l))
    return 0;
  *width = static_cast<int16_t>(w);
  *length = static_cast<int16_t>(l);
  return 1;
}

int ddm_SyncCustomPaperSize(int direction, SettingsBuffer* settings, DeviceBuffer* device) {
  struct Copy {
    uint16_t from, to;
  };
  Copy copies[2];
  if (direction == 0) {
    copies[0] = {1864, 9};
    copies[1] = {1863, 10};
  } else if (direction == 1) {
    copies[0] = {9, 1864};
    copies[1] = {10, 1863};
  } else {
    return 0;
  }
  for (const Copy& c : copies) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(c.from, settings, device, &type, &length, &cell)) return 0;
    if (ddm_SetValue(c.to, settings, device, type, static_cast<int32_t>(length), &cell)) return 0;
  }
  return 1;
}

uint32_t ddm_ReadSwitch5200(SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(5200, settings, device, &type, &length, &cell)) return 0;
  return static_cast<uint32_t>(cell);
}
