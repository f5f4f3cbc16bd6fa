// Paper captions with sizes.
#include "ui/sheet/option_captions.h"

#include <cstring>

#include "core/conflict_text.h"
#include "core/devmode_merge.h"
#include "core/settings_model.h"
#include "core/text_convert.h"
#include "core/units_paper.h"
#include "ui/sheet/option_lists.h"

namespace {

constexpr UINT kIdsJoiner = 2009;
constexpr int kCaptionRoom = 64;  // characters after the name for the joiner and the size
constexpr uint16_t kUserSize = 256;
constexpr uint16_t kTrayCustomSize = 275;
constexpr int kMaxSlotCaptions = 20;

// One length as the caption shows it: whole millimetres, with the tenth a
// size has beside them (8.5 in is 215.9 mm, not 215), or inches.
void LengthText(uint16_t mm10, const uint32_t unitFlags[2], WCHAR separator, WCHAR* out) {
  if (!unitFlags[0]) {
    const WCHAR sep[2] = {separator, 0};
    if (mm10 % 10)
      wsprintfW(out, TEXT("%u%s%u"), static_cast<UINT>(mm10 / 10), sep, static_cast<UINT>(mm10 % 10));
    else
      wsprintfW(out, TEXT("%u"), static_cast<UINT>(mm10 / 10));
    return;
  }
  int whole = 0, fraction = 0;
  const int oneDigit = unitFlags[1] ? 1 : 0;
  paper_SplitHundredths(oneDigit, paper_Mm10ToInch100(mm10), &whole, &fraction);
  const WCHAR sep[2] = {separator, 0};
  wsprintfW(out, oneDigit ? TEXT("%u%s%u") : TEXT("%u%s%02u"), static_cast<UINT>(whole), sep,
            static_cast<UINT>(fraction));
}

// Replaces an entry's name by the caption of (name, width, length).
bool Recaption(OptionEntry* entry, HMODULE resources, const WCHAR* name, int32_t width, int32_t length,
               const uint32_t unitFlags[2]) {
  const PaperCaptionSource paper{static_cast<uint16_t>(width), static_cast<uint16_t>(length), name};
  WCHAR* caption = opt_FormatPaperCaption(resources, &paper, unitFlags);
  if (!caption) return false;
  if (entry->name) GlobalFree(entry->name);
  entry->name = caption;
  return true;
}

// An entry's value read as unsigned by the list's value type.
bool EntryValue(const OptionList* list, const OptionEntry* e, uint32_t* v) {
  return list->valueType != DDMTYPE_STRING && ddm_ReadUIntByType(e->value, static_cast<uint16_t>(list->valueType), v);
}

}  // namespace

WCHAR* opt_FormatPaperCaption(HMODULE resources, const PaperCaptionSource* paper, const uint32_t unitFlags[2]) {
  if (!resources || !paper || !unitFlags) return nullptr;
  WCHAR joiner[kCaptionRoom] = {};
  if (LoadStringW(resources, kIdsJoiner, joiner, kCaptionRoom) <= 0) return nullptr;
  WCHAR separator[8] = {};
  if (LoadStringW(resources, IDS_DECIMAL_SEPARATOR, separator, 8) <= 0) {
    if (unitFlags[0]) return nullptr;
    separator[0] = TEXT('.');
  }
  WCHAR width[16], length[16];
  LengthText(paper->width, unitFlags, separator[0], width);
  LengthText(paper->length, unitFlags, separator[0], length);
  const WCHAR* args[2] = {width, length};
  WCHAR size[kCaptionRoom];
  if (!cst_FormatListLine(resources, unitFlags[0] ? IDS_LINE_CUSTOM_SIZE_INCH : IDS_LINE_CUSTOM_SIZE, args, 2, size,
                          kCaptionRoom))
    return nullptr;
  const WCHAR* name = paper->name ? paper->name : TEXT("");
  const int capacity = lstrlenW(name) + kCaptionRoom + 1;
  WCHAR* caption = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(capacity) * sizeof(WCHAR)));
  if (!caption) return nullptr;
  lstrcpynW(caption, name, capacity);
  txt_BoundedAppend(caption, capacity, joiner);
  txt_BoundedAppend(caption, capacity, size);
  return caption;
}

int opt_SetUserSizeCaption(OptionList* list, HMODULE resources, SettingsBuffer* settings, DeviceBuffer* device,
                           const uint32_t unitFlags[2]) {
  for (int i = 0; i < opt_GetCount(list); ++i) {
    OptionEntry* e = opt_GetEntry(list, i);
    uint32_t v = 0;
    if (!e || !EntryValue(list, e, &v) || v != kUserSize) continue;
    int32_t width = 0, length = 0;
    if (!ddm_GetIntValue(1863, settings, device, &width) || !ddm_GetIntValue(1864, settings, device, &length))
      return 0;
    WCHAR* name = txt_DuplicateGlobal(e->name ? e->name : TEXT(""));
    const bool ok = name && Recaption(e, resources, name, width, length, unitFlags);
    if (name) GlobalFree(name);
    return ok ? 1 : 0;
  }
  return 1;
}

int opt_SetCustomSlotCaptions(OptionList* list, HMODULE resources, SettingsBuffer* settings, DeviceBuffer* device,
                              const uint32_t unitFlags[2]) {
  int done = 0;
  for (int i = 0; i < opt_GetCount(list) && done < kMaxSlotCaptions; ++i) {
    OptionEntry* e = opt_GetEntry(list, i);
    if (!e || list->valueType == DDMTYPE_STRING) continue;
    CustomPaperSlot slot{};
    WCHAR displayName[kCustomSlotNameChars] = {};
    if (!dmx_ReadCustomPaperSlot(settings, device, e->value, static_cast<uint16_t>(list->valueType), &slot,
                                 displayName))
      continue;
    ++done;
    if (!Recaption(e, resources, slot.name[0] ? slot.name : displayName, slot.width, slot.length, unitFlags))
      return 0;
  }
  return 1;
}

int opt_SetTrayCustomCaption(OptionList* list, HMODULE resources, SettingsBuffer* settings, DeviceBuffer* device,
                             const uint32_t unitFlags[2]) {
  if (!list) return 0;
  for (int i = 0; i < opt_GetCount(list); ++i) {
    OptionEntry* e = opt_GetEntry(list, i);
    uint32_t v = 0;
    if (!e || !EntryValue(list, e, &v) || v != kTrayCustomSize) continue;
    WORD widthId = 0, lengthId = 0;
    if (!paper_GetTrayCustomSizeIds(list->functionId, &widthId, &lengthId)) return 1;
    int32_t width = 0, length = 0;
    if (!ddm_GetIntValue(widthId, settings, device, &width) || !ddm_GetIntValue(lengthId, settings, device, &length))
      return 0;
    return Recaption(e, resources, TEXT(""), width, length, unitFlags) ? 1 : 0;
  }
  return 1;
}
