// Resolution of a DEVMODE's paper (size code, width, length, form name) to a
// spooler form or the custom size, and the paper step of the DEVMODE merge.
#include <winspool.h>

#include <cstring>
#include <memory>
#include <new>

#include "core/devmode_merge.h"
#include "core/paper_list.h"
#include "core/settings_blocks.h"
#include "core/text_convert.h"

namespace {

constexpr uint16_t kCustomSize = DMPAPER_USER;
constexpr uint16_t kCustomLimitsCode = 262;
constexpr uint32_t kPaperFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;  // 0x1000E
constexpr int kFormNameChars = 32;  // the dmFormName cell

enum Key { kSizeKey, kCodeKey, kNameKey };


bool Equal(const WCHAR* a, const WCHAR* b) { return a && b && !lstrcmpW(a, b); }

bool Near(int a, int b) { return (a > b ? a - b : b - a) <= 10; }

// Two sizes in 1/10 mm match within 10 in each dimension; a landscape size
// is compared crosswise with a portrait one.
bool SizesMatch(int w1, int l1, int w2, int l2) {
  const bool crossed = (w1 > l1 && w2 < l2) || (w1 < l1 && w2 > l2);
  if (crossed) return Near(w1, l2) && Near(l1, w2);
  return Near(w1, w2) && Near(l1, l2);
}

// A driver-data paper (an option of the paper size) whose paper is named so.
bool HasDddPaperNamed(SettingsModel* model, const WCHAR* name) {
  if (!name) return false;
  OptionMatch query{0, 0, 0, const_cast<WCHAR*>(name)};
  OptionMatch found{};
  int code = 0;
  const int hit = ddm_FindOption(model, 8, OPTION_MATCH_NAME, &query, &found, &code);
  ddm_FreeOptionMatch(&found);
  return hit != 0;
}

bool WithinCustomLimits(SettingsModel* model, int width, int length) {
  DddPoint min{}, max{};
  if (!ddm_GetPaperSizeLimits(model, kCustomLimitsCode, &min, &max)) return false;
  return width >= min.x && width <= max.x && length >= min.y && length <= max.y;
}

bool FormResult(const FORM_INFO_1W& form, DWORD index, PaperQuery* result) {
  result->value = static_cast<uint16_t>(index + 1);
  result->width = static_cast<uint16_t>(form.Size.cx / 100);
  result->length = static_cast<uint16_t>(form.Size.cy / 100);
  result->name = txt_DuplicateGlobal(form.pName);
  return true;
}

bool CustomResult(uint16_t width, uint16_t length, const WCHAR* name, PaperQuery* result) {
  result->value = kCustomSize;
  result->width = width;
  result->length = length;
  result->name = txt_DuplicateGlobal(name);
  return true;
}

// A query name that names one of the custom slots is kept away from the
// forms. Slot names are compared over their own length; a slot without a
// name names nothing (compared over no characters it would match any name).
bool IsCustomSlotName(DeviceBuffer* device, const WCHAR* name) {
  if (!device || !name) return false;
  for (int i = 0; i < kCustomSlotCount; ++i) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(static_cast<uint16_t>(5929 + i), nullptr, device, &type, &length, &cell)) continue;
    const WCHAR* slot = nullptr;
    std::memcpy(&slot, &cell, sizeof slot);
    if (!slot) continue;
    const int chars = txt_BoundedLength(slot, static_cast<int>(length / sizeof(WCHAR)));
    if (chars == 0) continue;
    int k = 0;
    while (k < chars && name[k] == slot[k]) ++k;
    if (k == chars) return true;
  }
  return false;
}

bool SearchBySize(SettingsModel* model, DeviceBuffer* device, const PaperForms& forms, const PaperQuery* query,
                  bool codeKey, bool nameKey, PaperQuery* result) {
  auto candidate = [&](DWORD i) {
    return SizesMatch(forms.items[i].Size.cx / 100, forms.items[i].Size.cy / 100, query->width, query->length);
  };
  if (codeKey) {
    for (DWORD i = 0; i < forms.count; ++i) {
      if (candidate(i) && i + 1 == query->value && HasDddPaperNamed(model, forms.items[i].pName))
        return FormResult(forms.items[i], i, result);
    }
  }
  if (nameKey && query->name && !IsCustomSlotName(device, query->name)) {
    for (DWORD i = 0; i < forms.count; ++i) {
      if (candidate(i) && Equal(forms.items[i].pName, query->name) && HasDddPaperNamed(model, query->name))
        return FormResult(forms.items[i], i, result);
    }
  }
  for (DWORD i = 0; i < forms.count; ++i) {
    if (candidate(i) && HasDddPaperNamed(model, forms.items[i].pName)) return FormResult(forms.items[i], i, result);
  }
  if (WithinCustomLimits(model, query->width, query->length))
    return CustomResult(query->width, query->length, query->name, result);
  return false;
}

bool SearchByCodeOrName(SettingsModel* model, DeviceBuffer* device, const PaperForms& forms, const PaperQuery* query,
                        Key key, PaperQuery* result) {
  DWORD found = forms.count;
  for (DWORD i = 0; i < forms.count && found == forms.count; ++i) {
    if (key == kCodeKey ? i + 1 == query->value : Equal(forms.items[i].pName, query->name)) found = i;
  }
  if (found == forms.count) return false;
  const FORM_INFO_1W& form = forms.items[found];
  if (paper_IsFormListEnabled(model, device) || (form.Flags & FORM_BUILTIN) || HasDddPaperNamed(model, form.pName))
    return FormResult(form, found, result);
  // A form of the size of a driver paper stands in under that paper's name.
  OptionMatch bySize{0, static_cast<uint16_t>(form.Size.cx / 100), static_cast<uint16_t>(form.Size.cy / 100),
                     nullptr};
  OptionMatch paper{};
  int code = 0;
  if (ddm_FindOption(model, 8, OPTION_MATCH_SIZE, &bySize, &paper, &code)) {
    for (DWORD i = 0; i < forms.count; ++i) {
      if (!Equal(forms.items[i].pName, paper.name)) continue;
      ddm_FreeOptionMatch(&paper);
      return FormResult(forms.items[i], i, result);
    }
  }
  ddm_FreeOptionMatch(&paper);
  const int width = form.Size.cx / 100, length = form.Size.cy / 100;
  if (WithinCustomLimits(model, width, length))
    return CustomResult(static_cast<uint16_t>(width), static_cast<uint16_t>(length), form.pName, result);
  return false;
}


// The prefer-code flag of a buffer of the driver's own: 1353, else 1331.
int PreferCodeOf(SettingsBuffer* settings, DeviceBuffer* device) {
  int32_t v = 0;
  if (ddm_GetIntValue(1353, settings, device, &v) && v) return 1;
  return ddm_GetIntValue(1331, settings, device, &v) ? v : 0;
}

bool StoreShort(uint16_t id, SettingsBuffer* settings, int32_t value) {
  const int16_t v = static_cast<int16_t>(value);
  return ddm_StoreValue(id, settings, nullptr, 2, DDMTYPE_SHORT, &v) == 1;
}

bool StoreName(SettingsBuffer* settings, const WCHAR* name) {
  return ddm_StoreValue(19, settings, nullptr, -1, DDMTYPE_STRING, &name) == 1;
}

// dmFormName of a buffer, taken within its cell: a DEVMODE need not terminate it.
bool ReadFormName(SettingsBuffer* settings, DeviceBuffer* device, WCHAR (&name)[kFormNameChars + 1]) {
  name[0] = 0;
  uint16_t type = 0;
  uint32_t bytes = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(19, settings, device, &type, &bytes, &cell)) return false;
  const WCHAR* stored = nullptr;
  std::memcpy(&stored, &cell, sizeof stored);
  if (stored) {
    const int chars = txt_BoundedLength(stored, kFormNameChars - 1);
    std::memcpy(name, stored, static_cast<size_t>(chars) * sizeof(WCHAR));
    name[chars] = 0;
  }
  return true;
}

// The paper of the printer's own DEVMODE, stored into the buffer.
int TakePrinterPaper(HANDLE printer, SettingsBuffer* settings) {
  PRINTER_INFO_2W* info = static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(printer, 2));
  if (!info) return 0;
  int ok = 0;
  if (info->pDevMode) {
    std::unique_ptr<SettingsBuffer> copy(new (std::nothrow) SettingsBuffer);
    if (copy && dmx_ReadDevmode(info->pDevMode, copy.get())) {
      int32_t size = 0, length = 0, width = 0;
      WCHAR name[kFormNameChars + 1];
      ok = ddm_GetIntValue(8, copy.get(), nullptr, &size) && ddm_GetIntValue(9, copy.get(), nullptr, &length) &&
           ddm_GetIntValue(10, copy.get(), nullptr, &width) && ReadFormName(copy.get(), nullptr, name) &&
           StoreShort(8, settings, size) && StoreShort(9, settings, length) && StoreShort(10, settings, width) &&
           StoreName(settings, name);
    }
  }
  GlobalFree(info);
  return ok;
}

}  // namespace

int paper_ResolvePaper(SettingsModel* model, SettingsBuffer* devmode, DeviceBuffer* device, HANDLE printer,
                       const PaperQuery* query, PaperQuery* result, uint32_t dmFields, int preferCode) {
  if (!model || !query || !result) return 0;
  *result = PaperQuery{};
  if (!(dmFields & kPaperFields)) return 0;
  bool code = (dmFields & DM_PAPERSIZE) != 0;
  bool name = (dmFields & DM_FORMNAME) != 0;
  bool size = (dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) && query->width && query->length;
  const bool custom = code && query->value == kCustomSize;
  const bool customAllowed = custom && ddm_ReadSwitch5200(devmode, device) != 0;
  if (custom) {
    if (!customAllowed) {
      code = name = false;
      size = query->width && query->length;
    } else if ((dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH)) {
      return CustomResult(query->width, query->length, query->name, result) ? 1 : 0;
    } else {
      name = size = false;
    }
  }
  static constexpr Key kSizeFirst[] = {kSizeKey, kCodeKey, kNameKey};
  static constexpr Key kCodeFirst[] = {kCodeKey, kNameKey, kSizeKey};
  const Key* order = preferCode && !custom ? kCodeFirst : kSizeFirst;
  PaperForms forms(printer);
  for (int i = 0; i < 3; ++i) {
    const Key key = order[i];
    if (key == kSizeKey) {
      if (size) return SearchBySize(model, device, forms, query, code, name, result) ? 1 : 0;
      continue;
    }
    if ((key == kCodeKey && !code) || (key == kNameKey && (!name || !query->name))) continue;
    if (SearchByCodeOrName(model, device, forms, query, key, result)) return 1;
    if (key == kCodeKey && customAllowed) return CustomResult(query->width, query->length, query->name, result);
  }
  return 0;
}

int dmx_SyncPaper(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device,
                  HANDLE printer, uint32_t dmFields) {
  if (!input) return 0;
  int32_t length = 0, width = 0, size = 0;
  WCHAR name[kFormNameChars + 1];
  if (!ddm_GetIntValue(9, input, device, &length) || !ddm_GetIntValue(10, input, device, &width) ||
      !ddm_GetIntValue(8, input, device, &size) || !ReadFormName(input, device, name))
    return 0;

  int preferCode = 0;
  if (dmx_IsOwnDevmode(model, input, device)) {
    preferCode = PreferCodeOf(input, device);
  } else if (output && dmx_IsOwnDevmode(model, output, device)) {
    preferCode = PreferCodeOf(output, device);
  }

  PaperQuery query{static_cast<uint16_t>(size), static_cast<uint16_t>(width), static_cast<uint16_t>(length),
                   name};
  PaperQuery result{};
  if (!paper_ResolvePaper(model, input, device, printer, &query, &result, dmFields, preferCode)) {
    ddm_FreeOptionMatch(&result);
    return output ? 1 : TakePrinterPaper(printer, input);
  }
  SettingsBuffer* target = output ? output : input;
  int32_t fields = 0;
  bool ok = StoreShort(9, target, result.length) && StoreShort(10, target, result.width) &&
            StoreShort(8, target, result.value) && (!result.name || StoreName(target, result.name)) &&
            ddm_GetIntValue(6, target, device, &fields);
  ddm_FreeOptionMatch(&result);
  if (!ok) return 0;
  uint32_t f = static_cast<uint32_t>(fields) | (dmFields & (DM_FORMNAME | DM_PAPERSIZE));
  if (preferCode) f |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (result.value == kCustomSize) {
    f &= ~static_cast<uint32_t>(DM_FORMNAME);
    f |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  }
  const DWORD value = f;
  return ddm_StoreValue(6, target, nullptr, 4, DDMTYPE_DWORD, &value);
}
