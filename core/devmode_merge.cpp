// Merging an application's DEVMODE into the driver's settings, and the
// consistency steps that follow it.
#include <cstring>
#include <memory>
#include <new>

#include "core/byte_access.h"
#include "core/devmode_merge.h"
#include "core/dme_rules.h"
#include "core/model_config.h"
#include "core/paper_list.h"
#include "core/trace_log.h"
#include "core/units_paper.h"

namespace {

constexpr uint16_t kPrivateOffset = 220;
constexpr uint16_t kPrivateBytes = 1356;  // the DEVMODE proper ends at 1576
constexpr uint16_t kShortestDevmode = 188;
constexpr uint16_t kLastShortSize = 211;  // sizes up to this lack the ICM and media fields
constexpr uint32_t kPaperFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
constexpr uint32_t kResolutionFields = DM_PRINTQUALITY | DM_YRESOLUTION;

// The public fields the merge takes over, in the order they are walked.
struct PublicField {
  uint32_t bit;
  uint16_t functionId;
};
constexpr PublicField kPublicFields[] = {
    {DM_ORIENTATION, 7}, {DM_SCALE, 11},   {DM_COPIES, 12},     {DM_DEFAULTSOURCE, 13}, {DM_DUPLEX, 16},
    {DM_TTOPTION, 17},   {DM_COLLATE, 18}, {DM_ICMINTENT, 23},  {DM_MEDIATYPE, 24},     {DM_DITHERTYPE, 25},
};


bool WriteNumber(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device, int32_t value) {
  return cfg_SetItemValue(id, value, settings, device) == 1;
}

bool ReadFields(SettingsBuffer* settings, uint32_t* fields) {
  int32_t v = 0;
  if (!ddm_GetIntValue(6, settings, nullptr, &v)) return false;
  *fields = static_cast<uint32_t>(v);
  return true;
}

bool WriteFields(SettingsBuffer* settings, uint32_t fields) {
  const DWORD v = fields;
  return ddm_StoreValue(6, settings, nullptr, 4, DDMTYPE_DWORD, &v) == 1;
}

// Sets or clears bits of the buffer's dmFields.
bool ChangeFields(SettingsBuffer* settings, uint32_t set, uint32_t clear) {
  uint32_t fields = 0;
  if (!ReadFields(settings, &fields)) return false;
  return WriteFields(settings, (fields & ~clear) | set);
}

// Copies one value from a buffer to another in its own type and length.
bool CopyValue(uint16_t id, SettingsBuffer* from, SettingsBuffer* to, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(id, from, device, &type, &length, &cell)) return false;
  return ddm_StoreValue(id, to, device, static_cast<int32_t>(length), type, &cell) == 1;
}

// Field check: the ICM, media and dither fields do not exist in a DEVMODE of
// 211 bytes or less; the others must pass their descriptors' check.
bool FieldPasses(SettingsModel* model, uint16_t id, SettingsBuffer* input, DeviceBuffer* device, uint16_t dmSize,
                 uint16_t mode) {
  if (id >= 22 && id <= 25 && dmSize <= kLastShortSize) return false;
  switch (id) {
    case 12: case 13: case 16: case 7: case 17: case 22: case 15: case 11: case 18: case 23:
      return ddm_ValidateValue(model, id, input, device, mode) != 0;
    default:
      return true;
  }
}

bool RulesInForce(SettingsModel* model, DeviceBuffer* device) {
  if (!model || !model->dme) return false;
  int32_t v = 0;
  return ddm_GetIntValue(5201, nullptr, device, &v) && v != 0;
}

// Mode 2 takes print quality and Y resolution as one value when the driver
// data offers it; mode 16 takes a positive dmPrintQuality as both.
bool SyncResolution(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device,
                    uint16_t mode) {
  int16_t rowMode = -1, rowMerge = -1;
  if (model && model->dme && dme_GetMode(model->dme, DME_ROW_RESOLUTION, &rowMode) == 1 &&
      dme_GetMerge(model->dme, DME_ROW_RESOLUTION, &rowMerge) == 1 && rowMode == 1 && rowMerge == 1)
    mode = DMX_RES_DPI;
  bool stored = false;
  if (mode == DMX_RES_DPI) {
    int32_t quality = 0;
    if (!ddm_GetIntValue(20, input, device, &quality)) return false;
    if (quality > 0) {
      if (!WriteNumber(20, output, device, quality) || !WriteNumber(21, output, device, quality)) return false;
      stored = true;
    }
  } else {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(14, input, device, &type, &length, &cell)) return false;
    if (ddm_IsValueAllowed(model, 14, &cell)) {
      if (ddm_StoreValue(14, output, device, static_cast<int32_t>(length), type, &cell) != 1) return false;
      stored = true;
    }
  }
  return !stored || ChangeFields(output, kResolutionFields, 0);
}

// The colour rule of the DME rules: 270 follows the input's dmColor.
bool ApplyColorRule(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device) {
  int16_t merge = 0;
  if (dme_GetMode(model->dme, DME_ROW_COLOR, &merge) != 1 || merge == 0) return true;
  int32_t color = 0;
  if (!ddm_GetIntValue(15, input, device, &color)) return false;
  const int32_t value = color != DMCOLOR_COLOR ? 1 : merge == 2 ? 0 : 2;
  return WriteNumber(270, output, device, value);
}

// The media rule of the DME rules: 388 and 453 take the merged dmMediaType.
bool ApplyMediaRule(SettingsModel* model, SettingsBuffer* output, DeviceBuffer* device) {
  int16_t merge = 0;
  if (dme_GetMerge(model->dme, DME_ROW_MEDIA, &merge) != 1 || merge == 0) return true;
  int32_t media = 0;
  if (!ddm_GetIntValue(24, output, device, &media)) return false;
  const int32_t low = media & 0xFFFF;
  return WriteNumber(388, output, device, low) && WriteNumber(453, output, device, low);
}

bool RunConsistency(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device,
                    HANDLE printer, uint16_t mode, int rules, uint32_t m) {
  if ((m & kPaperFields) && !dmx_SyncPaper(model, output, input, device, printer, m)) return false;
  if ((m & kResolutionFields) && !SyncResolution(model, output, input, device, mode)) return false;
  if (!dmx_SyncTrueTypeOption(output, device, 0)) return false;
  if (rules && !ApplyColorRule(model, output, input, device)) return false;
  if (!dmx_SyncColor(output, device)) return false;
  if (!dmx_SyncScaleField(output, device)) return false;
  if (!dmx_ReapplyDependent(output, device, DMBIN_FORMSOURCE, 13, 265)) return false;
  if (!dmx_SyncIcmMethod(output, device)) return false;
  if (rules && (m & DM_MEDIATYPE) && !ApplyMediaRule(model, output, device)) return false;
  return true;
}

// The merge over the input's copy.
int MergeCopy(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device,
              HANDLE printer, uint16_t mode, int rules) {
  int32_t dmSize = 0;
  if (ddm_GetIntValue(4, input, device, &dmSize) && dmSize >= kShortestDevmode) {
    const bool own = dmx_IsOwnDevmode(model, input, device) != 0;
    if (own) std::memcpy(output->bytes + kPrivateOffset, input->bytes + kPrivateOffset, kPrivateBytes);
    uint32_t inFields = 0, outFields = 0;
    if (!ReadFields(input, &inFields) || !ReadFields(output, &outFields)) return 0;
    if (rules) {
      int32_t collate = 0;
      if (!ddm_GetIntValue(18, input, device, &collate)) return 0;
      // With no rules to map through, the rules switch fails the merge.
      if (dme_ComputeDmFields(model ? model->dme : nullptr, inFields, collate, &inFields) != 1) return 0;
    }
    uint32_t supported = 0;
    ddm_GetSupportedDmFields(model, &supported, 2);
    int32_t scaleOn = 1;
    if (own && ddm_GetIntValue(1324, input, device, &scaleOn) && scaleOn == 0) supported &= ~static_cast<uint32_t>(DM_SCALE);
    for (const PublicField& f : kPublicFields) {
      if (!(inFields & f.bit) || !(supported & f.bit)) continue;
      if (!FieldPasses(model, f.functionId, input, device, static_cast<uint16_t>(dmSize), mode)) continue;
      if (!CopyValue(f.functionId, input, output, device)) return 0;
      outFields |= f.bit;
    }
    if (!WriteFields(output, outFields)) return 0;
    if (!RunConsistency(model, output, input, device, printer, mode, rules, supported & inFields)) return 0;
  }
  // A model without a configuration file has no enforced values: nothing to apply.
  if (!model || !model->overrides) return 1;
  return cfg_ApplyOverrides(model->overrides, output, device, 1);
}

void DumpInput(const WCHAR* title, const WCHAR* fieldsTitle, const WCHAR* privateTitle,
               const WCHAR* privateTitleCont, SettingsBuffer* buffer) {
  // The buffer is a full settings buffer: the public dump never reads past it.
  const DEVMODEW* devmode = reinterpret_cast<const DEVMODEW*>(buffer->bytes);
  trc_DumpPublicDevmode(title, devmode);
  trc_DumpDmFields(fieldsTitle, devmode);
  trc_DumpPrivateItem(privateTitle, buffer, 270);
  trc_DumpPrivateItem(privateTitleCont, buffer, 388);
  trc_DumpPrivateItem(privateTitleCont, buffer, 453);
}

}  // namespace

size_t dmx_ReadDevmode(const DEVMODEW* devmode, SettingsBuffer* out) {
  return dmx_ReadDevmodeWithin(devmode, ~static_cast<size_t>(0), out);
}

size_t dmx_ReadDevmodeWithin(const DEVMODEW* devmode, size_t limit, SettingsBuffer* out) {
  if (!out) return 0;
  std::memset(out->bytes, 0, sizeof out->bytes);
  if (!devmode) return 0;
  // dmSize and dmDriverExtra end the public header at byte 72.
  const ByteSpan header(devmode, limit < 72 ? limit : 72);
  uint16_t dmSize = 0, dmDriverExtra = 0;
  header.U16(68, dmSize);
  header.U16(70, dmDriverExtra);
  size_t size = static_cast<size_t>(dmSize) + dmDriverExtra;
  if (size > limit) size = limit;
  if (size > sizeof out->bytes) size = sizeof out->bytes;
  std::memcpy(out->bytes, devmode, size);
  return size;
}

int dmx_IsOwnDevmode(SettingsModel* model, SettingsBuffer* devmode, DeviceBuffer* device) {
  if (!devmode) return 0;
  static constexpr uint16_t kIds[] = {2, 4, 5, 258, 259};
  for (uint16_t id : kIds) {
    if (!ddm_ValidateValue(model, id, devmode, device, SVR_VALIDATE)) return 0;
  }
  return 1;
}

int dmx_MergeDevmodeCore(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input, DeviceBuffer* device,
                         HANDLE printer, uint16_t resolutionMode, int rules) {
  if (!output || !device) return 0;
  if (!input) return 1;
  std::unique_ptr<SettingsBuffer> copy(new (std::nothrow) SettingsBuffer);
  if (!copy) return 0;
  dmx_ReadDevmode(input, copy.get());
  return MergeCopy(model, output, copy.get(), device, printer, resolutionMode, rules);
}

int dmx_MergeDevmode(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input, DeviceBuffer* device,
                     HANDLE printer, uint16_t resolutionMode) {
  return dmx_MergeDevmodeCore(model, output, input, device, printer, resolutionMode, 0);
}

int dmx_MergeDevmodeWithRules(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input,
                              DeviceBuffer* device, HANDLE printer, uint16_t resolutionMode) {
  if (!output || !device) return 0;
  if (!input) return 1;
  std::unique_ptr<SettingsBuffer> copy(new (std::nothrow) SettingsBuffer);
  if (!copy) return 0;
  dmx_ReadDevmode(input, copy.get());
  DumpInput(TEXT("\r\nInput DEVMODE(Public)"), TEXT("\r\nInput DEVMODE(dmFields)"), TEXT("\r\nInput DEVMODE(Private)"),
            TEXT("Input DEVMODE(Private)"), copy.get());
  const int rules = RulesInForce(model, device) ? 1 : 0;
  // The value maps work on the copy: the caller's DEVMODE is never written.
  if (rules && dme_ApplyValueMaps(model->dme, copy.get()) != 1) return 0;
  const int rc = MergeCopy(model, output, copy.get(), device, printer, resolutionMode, rules);
  DumpInput(TEXT("\r\nOutput DEVMODE(Public)"), TEXT("\r\nOutput DEVMODE(dmFields)"),
            TEXT("\r\nOutput DEVMODE(Private)"), TEXT("Output DEVMODE(Private)"), output);
  return rc;
}

// ---- consistency steps ----

int dmx_SyncTrueTypeOption(SettingsBuffer* settings, DeviceBuffer* device, int direction) {
  if (direction == 0) {
    int32_t tt = 0, font = 0;
    if (!ddm_GetIntValue(17, settings, device, &tt) || !ddm_GetIntValue(292, settings, device, &font)) return 0;
    const int32_t value = tt == DMTT_BITMAP ? 1 : font != 0 ? 2 : 0;
    return WriteNumber(292, settings, device, value) ? 1 : 0;
  }
  int32_t font = 0;
  if (!ddm_GetIntValue(292, settings, device, &font)) return 0;
  return WriteNumber(17, settings, device, font == 1 ? DMTT_BITMAP : DMTT_SUBDEV) ? 1 : 0;
}

int dmx_SyncColor(SettingsBuffer* settings, DeviceBuffer* device) {
  int32_t monoOnly = 0, color = 0, profile = 0;
  if (!ddm_GetIntValue(5202, settings, device, &monoOnly) || !ddm_GetIntValue(270, settings, device, &color)) return 0;
  if (monoOnly == 1 && color != 1) {
    if (!WriteNumber(270, settings, device, 1)) return 0;
    color = 1;
  }
  if (!ddm_GetIntValue(345, settings, device, &profile)) return 0;
  const int32_t dmColor = color == 1 && profile == 1 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  return WriteNumber(15, settings, device, dmColor) && ChangeFields(settings, DM_COLOR, 0) ? 1 : 0;
}

int dmx_SyncScaleField(SettingsBuffer* settings, DeviceBuffer* device) {
  int32_t on = 0;
  if (!ddm_GetIntValue(1324, settings, device, &on)) return 0;
  return (on == 1 ? ChangeFields(settings, DM_SCALE, 0) : ChangeFields(settings, 0, DM_SCALE)) ? 1 : 0;
}

int dmx_SyncPaperSizeFields(SettingsBuffer* settings, DeviceBuffer* device) {
  int32_t on = 0;
  if (!ddm_GetIntValue(1331, settings, device, &on)) return 0;
  const uint32_t bits = DM_PAPERLENGTH | DM_PAPERWIDTH;
  return (on == 1 ? ChangeFields(settings, bits, 0) : ChangeFields(settings, 0, bits)) ? 1 : 0;
}

int dmx_SyncLayout(SettingsBuffer* settings, DeviceBuffer* device) {
  struct Group {
    uint16_t ids[3];
    uint32_t bit;
  };
  static constexpr Group kSplit[] = {{{275, 279, 283}, 1}, {{276, 280, 284}, 2}, {{277, 281, 285}, 4}};
  static constexpr Group kSingle[] = {{{274, 278, 282}, 7}};
  int32_t split = 0;
  if (!ddm_GetIntValue(1314, settings, device, &split)) return 0;
  const Group* groups = split == 1 ? kSplit : kSingle;
  const int count = split == 1 ? 3 : 1;
  uint32_t layout = 0;
  for (int g = 0; g < count; ++g) {
    for (uint16_t id : groups[g].ids) {
      int32_t v = 0;
      if (!ddm_GetIntValue(id, settings, device, &v)) return 0;
      if (v) layout |= groups[g].bit;
    }
  }
  const DWORD value = layout;
  return ddm_StoreValue(273, settings, device, 4, DDMTYPE_DWORD, &value);
}

int dmx_SyncIcmMethod(SettingsBuffer* settings, DeviceBuffer* device) {
  int32_t method = 0;
  if (!ddm_GetIntValue(293, settings, device, &method)) return 0;
  return WriteNumber(22, settings, device, method == 3 ? 2 : 1) && ChangeFields(settings, DM_ICMMETHOD, 0) ? 1 : 0;
}

int dmx_ReapplyDependent(SettingsBuffer* settings, DeviceBuffer* device, uint32_t unlessValue, uint16_t checkId,
                         uint16_t reapplyId) {
  int32_t mode = 0, check = 0;
  if (!ddm_GetIntValue(457, settings, device, &mode)) return 0;
  if (mode == 0 || mode == 2) return 1;
  if (!ddm_GetIntValue(checkId, settings, device, &check)) return 0;
  if (static_cast<uint32_t>(check) == unlessValue) return 1;
  return CopyValue(reapplyId, settings, settings, device) ? 1 : 0;
}

int dmx_SyncDefaultSource(SettingsBuffer* settings, DeviceBuffer* device) {
  return dmx_ReapplyDependent(settings, device, 0x102, 265, 13);
}

int dmx_SyncFormName(SettingsModel* model, HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(8, settings, device, &type, &length, &cell)) return 0;
  int32_t size = 0;
  if (!ddm_ReadIntByType(&cell, type, &size)) return 0;
  if (size == DMPAPER_USER) {
    uint32_t fields = 0;
    if (!ReadFields(settings, &fields)) return 0;
    return dmx_SyncPaper(model, nullptr, settings, device, printer, fields);
  }
  WCHAR slotName[kCustomSlotNameChars] = {};
  WCHAR* dddName = nullptr;
  const WCHAR* name = nullptr;
  uint16_t widthId = 0, lengthId = 0, nameId = 0;
  if (dmx_FindCustomPaperSlot(&cell, type, &widthId, &lengthId, &nameId, slotName)) {
    name = slotName;
  } else if (paper_HasList(model)) {
    const int16_t id = static_cast<int16_t>(size);
    if (paper_ListFind(model, PAPER_KEY_ID, &id, PAPER_RET_NAME, &name) != PAPER_OK) return 0;
  } else if (paper_IsBuiltinForm(printer, size)) {
    // A spooler form keeps its own name.
    return dmx_SyncPaper(model, nullptr, settings, device, printer, DM_PAPERSIZE);
  } else {
    const int16_t value = static_cast<int16_t>(size);
    if (!model || ddd_GetItemName(model->main, model->linked, 8, &value, &dddName) != DDD_OK) return 0;
    name = dddName;
  }
  const int stored = ddm_StoreValue(19, settings, device, -1, DDMTYPE_STRING, &name);
  if (dddName) GlobalFree(dddName);
  if (stored != 1) return 0;
  return dmx_SyncPaper(model, nullptr, settings, device, printer, DM_FORMNAME);
}

// ---- custom paper slots ----

int dmx_FindCustomPaperSlot(const void* value, uint16_t type, uint16_t* widthId, uint16_t* lengthId,
                            uint16_t* nameId, WCHAR* displayName) {
  int32_t code = 0;
  if (!value || !ddm_ReadIntByType(value, type, &code)) return 0;
  for (uint16_t slot = 0; slot < kCustomSlotCount; ++slot) {
    if (ddm_CustomSlotToPaperCode(slot) != code) continue;
    if (widthId) *widthId = static_cast<uint16_t>(5889 + slot);
    if (lengthId) *lengthId = static_cast<uint16_t>(5909 + slot);
    if (nameId) *nameId = static_cast<uint16_t>(5929 + slot);
    if (displayName) paper_GetCustomName(slot, displayName, kCustomSlotNameChars);
    return 1;
  }
  return 0;
}

int dmx_ReadCustomPaperSlot(SettingsBuffer* settings, DeviceBuffer* device, const void* value, uint16_t type,
                            CustomPaperSlot* slot, WCHAR* displayName) {
  uint16_t widthId = 0, lengthId = 0, nameId = 0;
  if (!slot || !dmx_FindCustomPaperSlot(value, type, &widthId, &lengthId, &nameId, displayName)) return 0;
  int32_t code = 0, width = 0, length = 0;
  ddm_ReadIntByType(value, type, &code);
  uint16_t nameType = 0;
  uint32_t nameBytes = 0;
  uint64_t cell = 0;
  if (!ddm_GetIntValue(widthId, settings, device, &width) || !ddm_GetIntValue(lengthId, settings, device, &length) ||
      ddm_GetValue(nameId, settings, device, &nameType, &nameBytes, &cell))
    return 0;
  slot->paperCode = static_cast<uint16_t>(code);
  slot->width = static_cast<uint16_t>(width);
  slot->length = static_cast<uint16_t>(length);
  const WCHAR* name = nullptr;
  std::memcpy(&name, &cell, sizeof name);
  lstrcpynW(slot->name, name ? name : TEXT(""), kCustomSlotNameChars);
  return 1;
}
