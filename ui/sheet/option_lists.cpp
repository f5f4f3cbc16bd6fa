// Building, filling and freeing option lists, and their accessors.
#include "ui/sheet/option_lists.h"

#include <winsys/crt.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/stamp_store.h"
#include "core/text_convert.h"
#include "ui/sheet/option_captions.h"
#include "ui/sheet/option_icons.h"

namespace {

constexpr uint16_t kStampSetting = 298;

// The list kind of a driver-data item: its attribute byte names it; an item
// that names none offers its options as a list of choices.
uint16_t ItemListKind(const DddRecord* item, uint16_t optionCount) {
  const uint8_t attribute = static_cast<const DddItemRecord*>(item)->attribute;
  switch (attribute) {
    case OPT_KIND_ONOFF:
    case OPT_KIND_CHOICES:
    case OPT_KIND_SINGLE:
    case OPT_KIND_RANGE:
    case OPT_KIND_TEXT_LENGTH:
      return attribute;
    default:
      return optionCount ? OPT_KIND_CHOICES : OPT_KIND_NONE;
  }
}

bool HasFlag(const SpecialValueRecord* special, uint16_t flag) { return special && (special->flags & flag); }

// The request a setting's handler fills.
OptionEntryRequest MakeRequest(OptionList* list, HMODULE resources, const OptionListSources* sources,
                               const StampNameList* stampNames, int32_t index) {
  OptionEntryRequest r{};
  r.list = list;
  r.resources = resources;
  r.index = index;
  if (sources) {
    r.faceNames = sources->faceNames;
    r.faceCount = sources->faceCount;
  }
  r.stampNames = stampNames ? stampNames->names : nullptr;
  return r;
}

// One entry as the source gives it; the name and value point into the source.
struct EntrySource {
  const WCHAR* name = nullptr;
  const void* value = nullptr;
  uint32_t valueBytes = 0;  // bytes the value pointer may be read over (numbers)
  uint16_t type = 0;
  DddRecord* option = nullptr;   // released after the entry is filled
  DddRecord* picture = nullptr;  // its picture, when it has one
  ~EntrySource() {
    if (picture) ddd_FreeRecord(&picture);
    if (option) ddm_FreeOption(option);
  }
};

bool FromHandler(SettingsModel* model, uint16_t functionId, OptionEntryRequest* r, EntrySource* e) {
  if (ddm_GetOptionListEntry(model, functionId, SVR_LIST_ENTRY, r) != 1) return false;
  e->name = r->name;
  e->value = r->value;
  e->type = static_cast<uint16_t>(r->valueType);
  e->valueBytes = 8;  // handlers point at a cell of their own
  return true;
}

bool FromDriverData(SettingsModel* model, uint16_t functionId, int32_t index, EntrySource* e) {
  int code = 0;
  e->option = ddm_GetOption(model, functionId, static_cast<uint16_t>(index + 1), &code);
  if (!e->option || !ddm_GetOptionFields(model, e->option, &e->value, &e->name, &e->type, nullptr)) return false;
  const DddOptionRecord* o = static_cast<const DddOptionRecord*>(e->option);
  e->valueBytes = o->value.length;
  if (o->targetKind == 12) {
    uint16_t kind = 0;
    if (ddd_GetOptionTarget(1, model->main, model->linked, e->option, &kind, &e->picture) != DDD_OK || kind != 12)
      return false;
  }
  return true;
}

// Stores the entry's value into its cell by type; a string is copied.
bool StoreValue(OptionEntry* entry, const EntrySource& e) {
  if (e.type == DDMTYPE_STRING) {
    WCHAR* copy = nullptr;
    if (e.value) {
      copy = txt_DuplicateGlobal(static_cast<const WCHAR*>(e.value));
      if (!copy) return false;
    }
    std::memcpy(entry->value, &copy, sizeof copy);
    return true;
  }
  const uint32_t bytes = ddm_NumericTypeSize(e.type);
  if (!bytes) return false;
  if (!e.value) return true;  // an option without a value keeps a zero cell
  if (e.valueBytes < bytes) return false;  // the driver data's value is shorter than its type
  uint32_t v = 0;
  std::memcpy(&v, e.value, bytes);
  return ddm_StoreByType(entry->value, e.type, v) == 1;
}

bool FillOne(SettingsModel* model, uint16_t functionId, OptionList* list, int32_t i, HMODULE resources,
             const SpecialValueRecord* special, const OptionListSources* sources, const StampNameList* stampNames) {
  EntrySource e;
  OptionEntryRequest r = MakeRequest(list, resources, sources, stampNames, i);
  const bool got = HasFlag(special, SVR_LIST_ENTRY) ? FromHandler(model, functionId, &r, &e)
                                                    : FromDriverData(model, functionId, i, &e);
  if (!got) return false;
  // A text's list holds its shortest and longest length; its third entry,
  // the default text, gives only its name and leaves the list numeric.
  const bool defaultText = list->kind == OPT_KIND_TEXT_LENGTH && i == 2;
  // The entries of a list share their kind of value: the list frees string
  // values by its value type, so strings never mix with numbers.
  if (i > 0 && !defaultText && (e.type == DDMTYPE_STRING) != (list->valueType == DDMTYPE_STRING)) return false;
  OptionEntry* entry = &list->entries[i];
  if (e.name) {
    entry->name = txt_DuplicateGlobal(e.name);
    if (!entry->name) return false;
  }
  if (defaultText) return true;
  list->valueType = static_cast<int16_t>(e.type);
  if (!StoreValue(entry, e)) return false;
  if (e.picture) {
    const DddPictureRecord* p = static_cast<const DddPictureRecord*>(e.picture);
    if (!opt_IconFromDib(resources, p->dib, p->dib ? p->dibSize : 0, &entry->icon, &entry->palette)) return false;
  }
  return true;
}

}  // namespace

OptionList* opt_CreateList(HANDLE printer, SettingsModel* model, uint16_t functionId, HMODULE resources,
                           const OptionListSources* sources, const SpecialValueRecord** special,
                           StampNameList* stampNames) {
  if (special) *special = nullptr;
  if (stampNames) *stampNames = StampNameList{};
  const FunctionDescriptor* descriptor = ddm_FindDescriptor(functionId);
  if (!model || !descriptor) return nullptr;
  StampNameList stamps{};
  if (functionId == kStampSetting) {
    DWORD count = 0, size = 0;
    stp_ListNames(printer, nullptr, &count, &size, model);
    if (size == 0) return nullptr;
    stamps.names = static_cast<WCHAR*>(GlobalAlloc(GPTR, size));
    if (!stamps.names || stp_ListNames(printer, stamps.names, &count, &size, model) != STP_OK) {
      if (stamps.names) GlobalFree(stamps.names);
      return nullptr;
    }
    stamps.count = static_cast<int16_t>(count);
  }
  OptionList* list = static_cast<OptionList*>(GlobalAlloc(GPTR, sizeof(OptionList)));
  bool ok = list != nullptr;
  if (ok && HasFlag(descriptor->special, SVR_LIST_HEADER)) {
    OptionEntryRequest r = MakeRequest(list, resources, sources, &stamps, 0);
    ok = descriptor->special->handler && ddm_GetOptionListEntry(model, functionId, SVR_LIST_HEADER, &r) == 1;
  } else if (ok) {
    uint16_t type = 0, count = 0;
    WCHAR* caption = nullptr;
    DddRecord* item = nullptr;
    int code = 0;
    ok = ddm_GetItemInfo(model, functionId, &type, &count, &caption, &item, &code) == 1;
    if (ok) {
      list->kind = ItemListKind(item, count);
      list->count = count;
      list->caption = caption;
    }
    if (item) ddm_FreeItem(item);
  }
  if (!ok) {
    opt_FreeList(list);
    if (stamps.names) GlobalFree(stamps.names);
    return nullptr;
  }
  list->functionId = functionId;
  if (special) *special = descriptor->special;
  if (stampNames)
    *stampNames = stamps;
  else if (stamps.names)
    GlobalFree(stamps.names);
  return list;
}

int opt_FillEntries(SettingsModel* model, uint16_t functionId, OptionList* list, HMODULE resources,
                    const SpecialValueRecord* special, const OptionListSources* sources,
                    const StampNameList* stampNames, SettingsBuffer* settings, DeviceBuffer* device,
                    const uint32_t unitFlags[2]) {
  if (!model || !list || list->count <= 0 || list->entries) return 0;
  list->entries = static_cast<OptionEntry*>(GlobalAlloc(GPTR, sizeof(OptionEntry) * static_cast<size_t>(list->count)));
  if (!list->entries) return 0;
  for (int32_t i = 0; i < list->count; ++i)
    if (!FillOne(model, functionId, list, i, resources, special, sources, stampNames)) return 0;

  const bool paperSize = functionId == 8 || functionId == 1883;
  if (paperSize && paper_HasList(model)) return 1;  // the paper list names its papers
  int ok = 1;
  if (paperSize || functionId == 1824 || functionId == 262) ok = opt_SetUserSizeCaption(list, resources, settings, device, unitFlags);
  if (paperSize || functionId == 1824 || functionId == 262 || (functionId >= 6145 && functionId <= 6159) ||
      (functionId >= 6220 && functionId <= 6234)) {
    const int slots = opt_SetCustomSlotCaptions(list, resources, settings, device, unitFlags);
    const int tray = opt_SetTrayCustomCaption(list, resources, settings, device, unitFlags);
    ok = ok && slots && tray;
  }
  return ok;
}

OptionList* opt_BuildList(HANDLE printer, SettingsModel* model, uint16_t functionId, HMODULE resources,
                          const OptionListSources* sources, SettingsBuffer* settings, DeviceBuffer* device,
                          const uint32_t unitFlags[2]) {
  const SpecialValueRecord* special = nullptr;
  StampNameList stamps{};
  OptionList* list = opt_CreateList(printer, model, functionId, resources, sources, &special, &stamps);
  if (!list) return nullptr;
  const int filled =
      opt_FillEntries(model, functionId, list, resources, special, sources, &stamps, settings, device, unitFlags);
  if (stamps.names) GlobalFree(stamps.names);
  if (!filled) {
    opt_FreeList(list);
    return nullptr;
  }
  return list;
}

int opt_FreeList(OptionList* list) {
  if (!list) return 0;
  if (list->caption) GlobalFree(list->caption);
  for (int32_t i = 0; list->entries && i < list->count; ++i) {
    OptionEntry& e = list->entries[i];
    if (e.name) GlobalFree(e.name);
    if (e.icon) DestroyIcon(e.icon);
    if (e.palette) DeleteObject(e.palette);
    if (list->valueType == DDMTYPE_STRING && list->kind != OPT_KIND_TEXT_LENGTH) {
      WCHAR* text = nullptr;
      std::memcpy(&text, e.value, sizeof text);
      if (text) GlobalFree(text);
    }
  }
  if (list->entries) GlobalFree(list->entries);
  GlobalFree(list);
  return 1;
}

int opt_GetListKind(const OptionList* list) { return list ? list->kind : 0; }

int opt_SetListKind(OptionList* list, uint16_t kind) {
  if (!list) return 0;
  list->kind = kind;
  return 1;
}

int opt_GetCount(const OptionList* list) { return list ? list->count : -1; }

OptionEntry* opt_GetEntry(const OptionList* list, int i) {
  if (!list || !list->entries || i < 0 || i >= list->count) return nullptr;
  return &list->entries[i];
}

OptionEntry* opt_GetEntryAt(const OptionList* list, int i) { return opt_GetEntry(list, i); }

const WCHAR* opt_GetEntryName(const OptionList* list, int i) {
  const OptionEntry* e = opt_GetEntry(list, i);
  return e ? e->name : nullptr;
}

uint64_t opt_GetEntryValue(const OptionList* list, int i) {
  const OptionEntry* e = opt_GetEntry(list, i);
  uint64_t v = 0;
  if (e) std::memcpy(&v, e->value, sizeof v);
  return v;
}

HPALETTE opt_GetEntryPalette(const OptionList* list, int i) {
  const OptionEntry* e = opt_GetEntry(list, i);
  return e ? e->palette : nullptr;
}

OptionEntry* opt_FindEntryByName(const OptionList* list, const WCHAR* text) {
  if (!text) return nullptr;
  const int n = lstrlenW(text);
  for (int i = 0; i < opt_GetCount(list); ++i) {
    OptionEntry* e = opt_GetEntry(list, i);
    if (e && e->name && wcsncmp(e->name, text, static_cast<size_t>(n)) == 0) return e;
  }
  return nullptr;
}

int opt_GetColorClass(SettingsModel* model) { return ddm_GetColorClass(model); }
