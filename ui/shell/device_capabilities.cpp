// DrvDeviceCapabilities: the capability table and its handlers.
#include "ui/shell/device_capabilities.h"

#include <winddiui.h>
#include <winspool.h>

#include <cstring>
#include <new>

#include "core/byte_access.h"
#include "core/constraint_engine.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/message_format.h"
#include "core/module_state.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "ui/shell/export_frame.h"

namespace {

constexpr DWORD kError = static_cast<DWORD>(-1);
constexpr uint16_t kUserDefinedSize = 256;
constexpr uint16_t kNoForm = 0xFFFF;
constexpr uint16_t kCustomLimitsCode = 262;
constexpr UINT IDS_CUSTOM_PAPER_NAME = 5174;
constexpr int kBinNameChars = 24;

struct CapCall {
  HANDLE printer;
  WORD index;
  void* output;
  uint16_t flags;
  SettingsBuffer* settings;
  DeviceBuffer* device;
  SettingsModel* model;

  bool Has(uint16_t needed) const { return (flags & needed) == needed; }
  uint32_t Setting(uint16_t id, uint32_t otherwise = 0) const {
    uint32_t v = 0;
    return ddm_GetUIntValue(id, settings, device, &v) ? v : otherwise;
  }
};

typedef DWORD (*CapHandler)(const CapCall& call);

// Writes element i of an output array of T (nothing without an output).
template <class T>
void Put(void* output, size_t i, const T& value) {
  if (output) std::memcpy(static_cast<BYTE*>(output) + i * sizeof(T), &value, sizeof(T));
}
void PutName(void* output, size_t i, const WCHAR* name, int slotChars) {
  if (!output) return;
  WCHAR* slot = static_cast<WCHAR*>(output) + i * static_cast<size_t>(slotChars);
  std::memset(slot, 0, static_cast<size_t>(slotChars) * sizeof(WCHAR));
  lstrcpynW(slot, name ? name : TEXT(""), slotChars);
}

// An option's display name without the second part after a line break.
void DisplayName(const WCHAR* name, WCHAR* out, int chars) {
  int n = 0;
  for (; name && name[n] && name[n] != '\r' && name[n] != '\n' && n < chars - 1; ++n) out[n] = name[n];
  out[n] = 0;
}

// {value, display name} of every option of a setting.
struct OptionEntry {
  int32_t value;
  WCHAR name[kCapPaperNameChars];
  DddRecord* target;  // owned; only when asked
};
struct OptionList {
  std::vector<OptionEntry> entries;
  ~OptionList() {
    for (OptionEntry& e : entries)
      if (e.target) ddd_FreeRecord(&e.target);
  }
};
bool ReadOptions(SettingsModel* model, uint16_t functionId, bool withTarget, OptionList* out) {
  for (uint16_t i = 1;; ++i) {
    int code = 0;
    DddRecord* option = ddm_GetOption(model, functionId, i, &code);
    if (!option) return code != 3;  // past the last option, or an item without options
    const void* value = nullptr;
    const WCHAR* name = nullptr;
    uint16_t type = 0;
    OptionEntry e{};
    const bool ok = ddm_GetOptionFields(model, option, &value, &name, &type, withTarget ? &e.target : nullptr) &&
                    ddm_ReadIntByType(value, type, &e.value);
    DisplayName(name, e.name, kCapPaperNameChars);
    ddm_FreeOption(option);
    if (!ok) {
      if (e.target) ddd_FreeRecord(&e.target);
      continue;
    }
    out->entries.push_back(e);
  }
}

// The custom entry's size from the settings when the DEVMODE asks for the
// user-defined size within the custom paper's limits.
bool SettingsCustomSize(const CapCall& c, int32_t* width, int32_t* length) {
  int32_t size = 0, w = 0, l = 0;
  DddPoint min{}, max{};
  if (!ddm_GetIntValue(8, c.settings, c.device, &size) || size != kUserDefinedSize ||
      !ddm_GetIntValue(10, c.settings, c.device, &w) || !ddm_GetIntValue(9, c.settings, c.device, &l) ||
      !ddm_GetPaperSizeLimits(c.model, kCustomLimitsCode, &min, &max))
    return false;
  if (w < min.x || w > max.x || l < min.y || l > max.y) return false;
  *width = w;
  *length = l;
  return true;
}

// Papers from the model's paper list (the spooler forms are part of it).
DWORD PapersFromList(const CapCall& c, bool withUserSize) {
  const int count = paper_ListCount(c.model, withUserSize ? PAPER_COUNT_ALL : PAPER_COUNT_NO_CUSTOM);
  if (count <= 0) return kError;
  if (!c.output) return static_cast<DWORD>(count);
  const int kind = c.index == DC_PAPERS ? PAPER_ARRAY_FORMS : c.index == DC_PAPERSIZE ? PAPER_ARRAY_SIZES
                                                                                       : PAPER_ARRAY_NAMES;
  void* array = nullptr;
  DWORD bytes = 0;
  int32_t customIndex = -1;
  const int elements = paper_ListToArray(c.model, kind, &array, &bytes, withUserSize ? 1 : 0, &customIndex);
  if (elements <= 0 || !array) {
    if (array) GlobalFree(array);
    return kError;
  }
  const size_t n = static_cast<size_t>(elements < count ? elements : count);
  if (kind == PAPER_ARRAY_FORMS) {
    std::memcpy(c.output, array, n * sizeof(WORD));
    if (customIndex >= 0 && static_cast<size_t>(customIndex) < n) Put<WORD>(c.output, customIndex, kUserDefinedSize);
  } else if (kind == PAPER_ARRAY_SIZES) {
    std::memcpy(c.output, array, n * sizeof(POINT));
    POINT custom{};
    if (customIndex >= 0 && static_cast<size_t>(customIndex) < n && SettingsCustomSize(c, &custom.x, &custom.y))
      Put(c.output, customIndex, custom);
  } else {
    std::memcpy(c.output, array, n * kPaperNameChars * sizeof(WCHAR));
  }
  GlobalFree(array);
  return static_cast<DWORD>(count);
}

DWORD PapersFromRecords(const CapCall& c, bool withUserSize) {
  std::vector<CapPaperRecord> papers;
  if (!cap_BuildPaperRecords(c.printer, c.model, c.settings, c.device, withUserSize, &papers) || papers.empty())
    return kError;
  for (size_t i = 0; i < papers.size() && c.output; ++i) {
    const CapPaperRecord& p = papers[i];
    if (c.index == DC_PAPERS) {
      Put<WORD>(c.output, i, p.code);
    } else if (c.index == DC_PAPERSIZE) {
      POINT size{p.width, p.length};
      if (p.code == kUserDefinedSize) SettingsCustomSize(c, &size.x, &size.y);
      Put(c.output, i, size);
    } else {
      PutName(c.output, i, p.name, kCapPaperNameChars);
    }
  }
  return static_cast<DWORD>(papers.size());
}

DWORD Papers(const CapCall& c) {
  if (!c.Has(CAP_MODEL | CAP_SETTINGS | CAP_DEVICE)) return kError;
  const bool withUserSize = ddm_ReadSwitch5200(c.settings, c.device) != 0;
  if (paper_BuildList(c.printer, c.model, c.device) != PAPER_OK) return kError;
  const DWORD answer = paper_HasList(c.model) ? PapersFromList(c, withUserSize) : PapersFromRecords(c, withUserSize);
  paper_FreeList(c.model);
  return answer;
}

DWORD Bins(const CapCall& c) {
  if (!c.Has(CAP_MODEL | CAP_SETTINGS | CAP_DEVICE)) return kError;
  OptionList sources, trays;
  if (!ReadOptions(c.model, 13, false, &sources) || !ReadOptions(c.model, 265, false, &trays)) return kError;
  size_t count = 0;
  for (const OptionEntry& source : sources.entries) {
    bool marked = false;
    for (const OptionEntry& tray : trays.entries) marked = marked || tray.value == source.value;
    // Ask the constraint engine what choosing this source would do now.
    ConflictSet* set = cst_NewConflictSet();
    if (!set) return kError;
    const int16_t asShort = static_cast<int16_t>(source.value);
    const uint16_t asWord = static_cast<uint16_t>(source.value);
    const uint16_t status =
        marked ? cst_EvaluateChange(0, c.printer, c.model, c.settings, c.device, nullptr, 265, DDMTYPE_WORD, &asWord,
                                    set, nullptr, 0)
               : cst_EvaluateChange(0, c.printer, c.model, c.settings, c.device, nullptr, 13, DDMTYPE_SHORT,
                                    &asShort, set, nullptr, 0);
    const int16_t outcome = set->outcome;
    cst_FreeConflictSet(set);
    if (status != CST_OK) return kError;
    if (outcome == 1 || outcome == 6) continue;
    if (c.index == DC_BINS)
      Put<WORD>(c.output, count, asWord);
    else
      PutName(c.output, count, source.name, kBinNameChars);
    ++count;
  }
  return static_cast<DWORD>(count);
}

DWORD Resolutions(const CapCall& c) {
  if (!c.Has(CAP_MODEL)) return kError;
  OptionList options;
  if (!ReadOptions(c.model, 14, false, &options) || options.entries.empty()) return kError;
  for (size_t i = 0; i < options.entries.size(); ++i) {
    const uint32_t v = static_cast<uint32_t>(options.entries[i].value);
    const LONG pair[2] = {static_cast<LONG>(v & 0xFFFF), static_cast<LONG>(v >> 16)};
    if (c.output) std::memcpy(static_cast<BYTE*>(c.output) + i * sizeof pair, pair, sizeof pair);
  }
  return static_cast<DWORD>(options.entries.size());
}

DWORD Extent(const CapCall& c) {
  if (!c.Has(CAP_MODEL | CAP_SETTINGS | CAP_DEVICE)) return kError;
  std::vector<CapPaperRecord> papers;
  if (!cap_BuildPaperRecords(c.printer, c.model, c.settings, c.device, false, &papers) || papers.empty())
    return kError;
  const bool largest = c.index == DC_MAXEXTENT;
  int32_t w = papers[0].width, l = papers[0].length;
  for (const CapPaperRecord& p : papers) {
    w = largest ? (p.width > w ? p.width : w) : (p.width < w ? p.width : w);
    l = largest ? (p.length > l ? p.length : l) : (p.length < l ? p.length : l);
  }
  return (static_cast<DWORD>(l & 0xFFFF) << 16) | static_cast<DWORD>(w & 0xFFFF);
}

DWORD MediaReady(const CapCall& c) {
  if (!c.Has(CAP_MODEL)) return kError;
  OptionList options;
  if (!ReadOptions(c.model, 8, false, &options)) return kError;
  for (size_t i = 0; i < options.entries.size(); ++i)
    PutName(c.output, i, options.entries[i].name, kCapPaperNameChars);
  return static_cast<DWORD>(options.entries.size());
}

DWORD Fields(const CapCall& c) {
  if (c.Has(CAP_SETTINGS)) return c.Setting(6);
  if (!c.Has(CAP_MODEL)) return 0x1FF13;
  uint32_t mask = 0;
  return ddm_GetSupportedDmFields(c.model, &mask, 2) ? mask : kError;
}

DWORD ColorDevice(const CapCall& c) {
  if (!c.Has(CAP_MODEL)) return kError;
  uint8_t colour = 0;
  if (ddd_ReadEntryElement(c.model->main, 5, 1, 0, &colour) != DDD_OK) return kError;
  return colour == 1 ? 0 : colour == 2 || colour == 18 ? 1 : kError;
}

DWORD FileDependencies(const CapCall& c) {
  if (c.output) static_cast<WCHAR*>(c.output)[0] = 0;
  return 0;
}

DWORD Version(const CapCall& c) { return c.Has(CAP_SETTINGS) ? c.Setting(2) : 1280; }
DWORD DriverVersion(const CapCall& c) { return c.Has(CAP_SETTINGS) ? c.Setting(258) : kDevmodeMark; }
DWORD Size(const CapCall& c) { return c.Has(CAP_SETTINGS) ? c.Setting(4) : sizeof(DEVMODEW); }
DWORD Extra(const CapCall& c) {
  return c.Has(CAP_SETTINGS) ? c.Setting(5) : static_cast<DWORD>(kDevmodeSize - sizeof(DEVMODEW));
}
DWORD Copies(const CapCall& c) { return c.Has(CAP_MODEL) ? static_cast<DWORD>(ddm_GetMaxCopies(c.model)) : 999; }
DWORD Duplex(const CapCall& c) {
  if (!c.Has(CAP_SETTINGS | CAP_DEVICE)) return kError;
  return c.Setting(4103) ? 1 : 0;
}
DWORD TrueType(const CapCall&) { return DCTT_DOWNLOAD | DCTT_SUBDEV; }
DWORD Orientation(const CapCall&) { return 90; }
DWORD PrintRate(const CapCall& c) {
  return c.Has(CAP_MODEL) ? ddd_GetEntryValue(c.model->main, 16, 2, 0) : kError;
}
DWORD PrintRateUnit(const CapCall&) { return PRINTRATEUNIT_PPM; }
DWORD Staple(const CapCall& c) {
  if (!c.Has(CAP_MODEL | CAP_DEVICE)) return kError;
  return c.Setting(4101) == 1 && c.Setting(5134) == 1 ? 1 : 0;
}
DWORD Collate(const CapCall&) { return sys_IsOsAtLeast51() ? 1 : kError; }

struct CapRow {
  WORD index;
  CapHandler handler;
};
// Searched in order; an index that is not listed answers -1.
const CapRow kCapabilities[] = {
    {DC_PAPERNAMES, Papers},       {DC_PAPERSIZE, Papers},
    {DC_PAPERS, Papers},           {DC_BINS, Bins},
    {DC_BINNAMES, Bins},           {DC_ENUMRESOLUTIONS, Resolutions},
    {DC_TRUETYPE, TrueType},       {DC_VERSION, Version},
    {DC_DRIVER, DriverVersion},    {DC_SIZE, Size},
    {DC_EXTRA, Extra},             {DC_FIELDS, Fields},
    {DC_COPIES, Copies},           {DC_DUPLEX, Duplex},
    {DC_ORIENTATION, Orientation}, {DC_FILEDEPENDENCIES, FileDependencies},
    {DC_MINEXTENT, Extent},        {DC_MAXEXTENT, Extent},
    {DC_COLORDEVICE, ColorDevice}, {DC_MEDIAREADY, MediaReady},
    {DC_PRINTRATE, PrintRate},     {DC_PRINTRATEPPM, PrintRate},
    {DC_PRINTRATEUNIT, PrintRateUnit}, {DC_STAPLE, Staple},
    {DC_COLLATE, Collate},         {0, nullptr},
};

// A caller's DEVMODE paper fields (size, length, width) copied into the
// settings, read only as far as the DEVMODE's own dmSize reaches.
void CopyPaperFields(const DEVMODEW* devmode, SettingsBuffer* settings, DeviceBuffer* device) {
  const ByteSpan head(devmode, offsetof(DEVMODEW, dmSize) + sizeof(WORD));
  uint16_t size = 0;
  if (!head.U16(offsetof(DEVMODEW, dmSize), size) || size < offsetof(DEVMODEW, dmPaperWidth) + sizeof(short)) return;
  const ByteSpan fields(devmode, size);
  const struct {
    uint16_t id;
    size_t offset;
  } kFields[] = {{10, offsetof(DEVMODEW, dmPaperWidth)},
                 {9, offsetof(DEVMODEW, dmPaperLength)},
                 {8, offsetof(DEVMODEW, dmPaperSize)}};
  for (const auto& f : kFields) {
    int16_t v = 0;
    if (fields.I16(f.offset, v)) ddm_SetValue(f.id, settings, device, DDMTYPE_SHORT, sizeof v, &v);
  }
}

DWORD DeviceCapabilities(HANDLE printer, WORD index, void* output, const DEVMODEW* devmode) {
  SettingsModel* model = ddm_Open(printer);
  uint16_t flags = model ? CAP_MODEL : 0;
  SettingsBuffer* settings = static_cast<SettingsBuffer*>(prv_AllocSettingsBuffer(0));
  DeviceBuffer* device = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  if (model && settings && device) {
    DWORD size = kDevmodeSize;
    int produced = 0;
    void* info = dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(settings), &size, &produced);
    if (info) GlobalFree(info);
    const bool loaded = prv_LoadDeviceBuffer(printer, device, model) != 0;
    if (info && produced && loaded &&
        (!devmode || dmx_MergeDevmode(model, settings, devmode, device, printer, DMX_RES_DPI)))
      flags |= CAP_SETTINGS | CAP_DEVICE;
  }
  if (devmode && settings && device) CopyPaperFields(devmode, settings, device);
  DWORD answer = cap_Dispatch(printer, index, output, flags, settings, device, model);
  if (settings) GlobalFree(settings);
  if (device) GlobalFree(device);
  if (model) ddm_Close(model);
  return answer;
}

}  // namespace

DWORD cap_Dispatch(HANDLE printer, WORD index, void* output, uint16_t flags, SettingsBuffer* settings,
                   DeviceBuffer* device, SettingsModel* model) {
  const CapCall call{printer, index, output, flags, settings, device, model};
  for (const CapRow* row = kCapabilities; row->handler; ++row)
    if (row->index == index) return row->handler(call);
  return kError;
}

int cap_BuildPaperRecords(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                          bool withUserSize, std::vector<CapPaperRecord>* out) {
  out->clear();
  OptionList options;
  if (!ReadOptions(model, 8, true, &options)) return 0;
  PaperForms forms(printer);
  WCHAR format[kCapPaperNameChars + 1] = {};
  const bool haveFormat = LoadStringW(mod_GetResDll(), IDS_CUSTOM_PAPER_NAME, format, kCapPaperNameChars + 1) > 0;
  for (const OptionEntry& option : options.entries) {
    const uint16_t code = static_cast<uint16_t>(option.value);
    if (code == kUserDefinedSize && !withUserSize) continue;
    const WCHAR* recordName = option.target ? ddd_GetName(option.target) : nullptr;
    CapPaperRecord p{};
    // The spooler form named like the driver data's paper record.
    DWORD form = 0;
    for (DWORD f = 0; f < forms.count && !form && recordName; ++f)
      if (forms.items[f].pName && !lstrcmpW(forms.items[f].pName, recordName)) form = f + 1;
    if (ddm_IsCustomPaperCode(code)) {
      CustomPaperSlot slot{};
      const int16_t value = static_cast<int16_t>(code);
      if (!dmx_ReadCustomPaperSlot(settings, device, &value, DDMTYPE_SHORT, &slot, nullptr)) return 0;
      if (form) {
        p.code = static_cast<uint16_t>(form);
        p.width = forms.items[form - 1].Size.cx / 100;
        p.length = forms.items[form - 1].Size.cy / 100;
      } else {
        // Without a form the slot's own custom size stands.
        p.code = kNoForm;
        p.width = slot.width;
        p.length = slot.length;
      }
      if (haveFormat)
        mod_FormatPositional(p.name, kCapPaperNameChars, format, slot.name, p.width / 10, p.length / 10);
      else
        lstrcpynW(p.name, slot.name, kCapPaperNameChars);
    } else {
      // The user-defined size takes the driver data's default extents when it has them.
      DddPoint size{}, max{};
      int error = 0;
      const bool defaultExtents = code == kUserDefinedSize && ddm_GetDefaultSizeRange(model, 8, &size, &max, &error);
      if (!defaultExtents && option.target) ddd_GetPaperMinSize(option.target, &size);
      p.width = size.x;
      p.length = size.y;
      lstrcpynW(p.name, option.name, kCapPaperNameChars);
      p.code = code == kUserDefinedSize || paper_IsBuiltinForm(printer, code) ? code : static_cast<uint16_t>(form);
    }
    out->push_back(p);
  }
  return 1;
}

int dsp_PublishDriverValues(HANDLE printer, DeviceBuffer* device) {
  auto setting = [device](uint16_t id, uint32_t* v) { return ddm_GetUIntValue(id, nullptr, device, v) != 0; };
  uint32_t duplex = 0, finisher = 0, staple = 0, stapleAlt = 0, stapleMode = 0;
  setting(4103, &duplex);
  BYTE value = duplex ? 1 : 0;
  const bool duplexWritten = SetPrinterDataExW(printer, TEXT("DsDriver"), TEXT("printDuplexSupported"), REG_BINARY,
                                               &value, 1) == ERROR_SUCCESS;
  if (!setting(4359, &finisher)) return 0;
  setting(4101, &staple);
  setting(4116, &stapleAlt);
  setting(5134, &stapleMode);
  value = (staple || stapleAlt || finisher) && stapleMode == 1 ? 1 : 0;
  const bool stapleWritten = SetPrinterDataExW(printer, TEXT("DsDriver"), TEXT("printStaplingSupported"), REG_BINARY,
                                               &value, 1) == ERROR_SUCCESS;
  return duplexWritten && stapleWritten ? 1 : 0;
}

// The spooler's and applications' capability queries. Never fails as such:
// an index it does not answer, or one it cannot answer for this printer, is -1.
TOLV_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                               PDEVMODEW pDevMode) {
  (void)pDeviceName;
  ExportFrame frame(TEXT("DrvDeviceCapabilities"));
  DWORD answer = kError;
  try {
    answer = DeviceCapabilities(hPrinter, iDevCap, pvOutput, pDevMode);
  } catch (const std::bad_alloc&) {
    answer = kError;
  }
  return frame.Leave(TEXT("DrvDeviceCapabilities RetValue = 0x%08lX"), answer);
}
