// Owner-drawn lines of the device-option lists and of the media combos of the
// device kinds. Texts are cut to their columns with an ellipsis; the settings
// and option lists are the page framework's.
#include "ui/controls/option_lines.h"

#include <cstring>

#include "core/ddd_reader.h"
#include "core/option_list.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/units_paper.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/owner_drawn.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/context_values.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/window_services.h"

namespace {

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

constexpr UINT IDS_ELLIPSIS = 477;
constexpr int kEllipsisChars = 7;
constexpr int kMeasureHeight = 9999;
constexpr UINT kIconInstalled = 1011, kIconNotInstalled = 1012;
constexpr int32_t kNoPaper = 273, kCustomSize = 275;
constexpr int kIconGap = 14;
constexpr uint16_t kMediaSetting = 453, kTrayMediaSetting = 388;
constexpr int32_t kMediaShown = 48;
constexpr int kMediaCombo = 1016, kTrayMediaCombo = 1210;
constexpr int kTextChars = 256;

bool ReadNumber(MessageContext* context, uint16_t id, int32_t* out) {
  ItemValue v{};
  if (!uiu_GetCurrentItemValue(context, id, &v)) return false;
  return ddm_ReadIntByType(v.cell, v.type, out) != 0;
}

const WCHAR* ValueName(MessageContext* context, uint16_t id) {
  const WCHAR* name = nullptr;
  SheetContext* sheet = context ? dlg_GetSheetContext(context->window) : nullptr;
  if (!sheet || !opt_GetValueName(sheet, id, &name) || !name) return TEXT("");
  return name;
}

void DrawCopy(HDC dc, int left, int top, int right, const WCHAR* text, int strip) {
  WCHAR* copy = nullptr;
  if (devopt_CopyDisplayText(dlg_GetResourceModule(), text, strip, &copy) && copy) {
    devopt_DrawFittedText(dc, dlg_GetResourceModule(), left, top, right, copy);
    GlobalFree(copy);
  }
}

// The media text of a setting: its custom name, else its value's name without the bracket part.
void DrawMediaText(MessageContext* context, HDC dc, uint16_t id, int top, int left, int right) {
  int hasText = 0;
  const WCHAR* custom = nullptr;
  if (!devopt_GetCustomMediaText(context, id, &hasText, &custom)) return;
  if (hasText && custom)
    DrawCopy(dc, left, top, right, custom, 0);
  else
    DrawCopy(dc, left, top, right, ValueName(context, id), 1);
}

// A zero-filled text of room + 1 characters holding the first `chars` of text.
WCHAR* Allocate(const WCHAR* text, int chars, int room) {
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (static_cast<size_t>(room) + 1) * sizeof(WCHAR)));
  if (out && chars > 0) std::memcpy(out, text, static_cast<size_t>(chars) * sizeof(WCHAR));
  return out;
}

}  // namespace

void devopt_FitText(const WCHAR* text, int kept, const WCHAR* ellipsis, WCHAR* out) {
  if (!out) return;
  out[0] = 0;
  if (!text) return;
  int length = 0;
  while (length < kFittedTextChars && text[length]) ++length;
  if (kept >= length) {
    std::memcpy(out, text, static_cast<size_t>(length) * sizeof(WCHAR));
    out[length] = 0;
    return;
  }
  if (kept < 0) kept = 0;
  // A character is never split: a cut before a low surrogate drops its pair.
  if (kept > 0 && IsHighSurrogate(text[kept - 1])) --kept;
  std::memcpy(out, text, static_cast<size_t>(kept) * sizeof(WCHAR));
  lstrcpynW(out + kept, ellipsis ? ellipsis : TEXT("..."), kEllipsisChars + 1);
}

int devopt_DrawFittedText(HDC dc, HMODULE resources, int left, int top, int right, const WCHAR* text) {
  if (!dc || !text) return 1;
  WCHAR ellipsis[kEllipsisChars + 1] = {};
  if (!resources || LoadStringW(resources, IDS_ELLIPSIS, ellipsis, kEllipsisChars + 1) <= 0)
    lstrcpyW(ellipsis, TEXT("..."));
  int length = 0;
  while (length < kFittedTextChars && text[length]) ++length;
  WCHAR working[kFittedTextChars + kEllipsisChars + 2] = {};
  int kept = length;
  devopt_FitText(text, kept, ellipsis, working);
  while (working[0]) {
    RECT measure{left, top, right, top + kMeasureHeight};
    DrawTextW(dc, working, -1, &measure, DT_CALCRECT | DT_NOPREFIX);
    if (measure.right <= right || kept == 0) break;
    --kept;
    if (kept > 0 && IsHighSurrogate(text[kept - 1])) --kept;
    devopt_FitText(text, kept, ellipsis, working);
  }
  RECT place{left, top, right, top + kMeasureHeight};
  DrawTextW(dc, working, -1, &place, DT_NOPREFIX);
  return 1;
}

int devopt_CopyDisplayText(HMODULE, const WCHAR* text, int strip, WCHAR** copy) {
  if (!copy) return 0;
  *copy = nullptr;
  if (!text) return 0;
  WCHAR* out = Allocate(text, lstrlenW(text), lstrlenW(text));
  if (!out) return 0;
  if (strip) uiu_StripBracketSuffix(out, 2);
  *copy = out;
  return 1;
}

int devopt_JoinDisplayText(HMODULE, const WCHAR* optionText, const WCHAR* stateText, int bracketed, WCHAR** text) {
  if (!text) return 0;
  *text = nullptr;
  if (!optionText) return 0;
  const int optionLength = lstrlenW(optionText);
  const int stateLength = stateText ? lstrlenW(stateText) : 0;
  WCHAR* out = Allocate(optionText, optionLength, optionLength + stateLength + 1);
  if (!out) return 0;
  out[optionLength] = 0;
  if (bracketed) {
    int length = 0;
    // Without a "(" ... ")" pair the text stays whole.
    if (!uiu_ExtractParenthesized(out, optionLength + 1, &length, optionText, '(', ')'))
      lstrcpyW(out, optionText);
  } else {
    uiu_StripBracketSuffix(out, 0);
  }
  int n = lstrlenW(out);
  if (n == 0 || out[n - 1] != ' ') out[n++] = ' ';
  if (stateText) std::memcpy(out + n, stateText, static_cast<size_t>(stateLength) * sizeof(WCHAR));
  out[n + stateLength] = 0;
  *text = out;
  return 1;
}

int devopt_GetCustomMediaSetting(int32_t value, uint16_t* setting) {
  if (!setting || value < 13 || value > 17) return 0;
  *setting = static_cast<uint16_t>(6401 + (value - 13));
  return 1;
}

int devopt_GetCustomMediaText(MessageContext* context, uint16_t functionId, int* hasText, const WCHAR** text) {
  if (!hasText || !text) return 0;
  *hasText = 0;
  *text = nullptr;
  int32_t value = 0;
  if (!ReadNumber(context, functionId, &value)) return 0;
  uint16_t setting = 0;
  if (!devopt_GetCustomMediaSetting(value, &setting)) return 1;
  ItemValue name{};
  if (!uiu_GetCurrentItemValue(context, setting, &name) || name.type != DDMTYPE_STRING) return 0;
  const WCHAR* s = nullptr;
  std::memcpy(&s, name.cell, sizeof s);
  *text = s;
  *hasText = s && s[0] ? 1 : 0;
  return 1;
}

int devopt_GetTrayItems(int bin, uint16_t* first, uint16_t* second, uint16_t* third) {
  WORD ids[TRAY_ITEM_COUNT] = {};
  if (!first || !second || !third || !paper_GetTrayItemIds(bin, ids)) return 0;
  *first = ids[0], *second = ids[1], *third = ids[2];
  return 1;
}

int devopt_DrawOptionItem(MessageContext* context, const OptionLine* line, const DRAWITEMSTRUCT* item, int top,
                          int iconX, int middleX, int rightX) {
  if (!context || !line || !item) return 0;
  int32_t option = 0;
  if (!ReadNumber(context, line->optionId, &option)) return 0;
  HMODULE resources = dlg_GetResourceModule();
  if (option != kNoPaper) {
    int32_t state = 0;
    if (ReadNumber(context, line->stateId, &state))
      if (HICON icon = LoadIconW(resources, MAKEINTRESOURCEW(state == 1 ? kIconInstalled : kIconNotInstalled)))
        ctl_DrawIconRtl(item->hDC, iconX, item->rcItem.top, icon);
  }
  const WCHAR* optionText = ValueName(context, line->optionId);
  const WCHAR* stateText = option != kNoPaper ? ValueName(context, line->stateId) : TEXT("");
  WCHAR* first = nullptr;
  if (devopt_JoinDisplayText(resources, optionText, stateText, option == kCustomSize, &first) && first) {
    devopt_DrawFittedText(item->hDC, resources, iconX + uiu_ScaleForDpi(item->hDC, kIconGap, 0), top, middleX, first);
    GlobalFree(first);
  }
  DrawMediaText(context, item->hDC, line->valueId, top, middleX, rightX);
  return 1;
}

int devopt_DrawValueItem(MessageContext* context, const ControlRecord* record, const OptionEntry*,
                         const DRAWITEMSTRUCT* item, int top, int left, int right) {
  SheetState* state = context ? dlg_GetSheetState(context->window) : nullptr;
  if (!state || !state->model || !record || !item || !ddd_IsProductKind3Or4(state->model->main)) return 1;
  const OptionList* list = opt_GetCurrentList(context->window, record);
  const int kind = list ? opt_GetListKind(list) : 0;
  uint16_t setting = 0;
  if (kind == 7 && record->controlId != kTrayMediaCombo) {
    int32_t media = 0;
    if (record->controlId == kMediaCombo && (!ReadNumber(context, kMediaSetting, &media) || media != kMediaShown))
      return 1;
    setting = kMediaSetting;
  } else if (kind == 4 || kind == 260) {
    setting = kTrayMediaSetting;
  } else {
    return 1;
  }
  DrawMediaText(context, item->hDC, setting, top, left, right);
  return 1;
}

int32_t devopt_MediaComboHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra) {
  const int32_t result = ctl_ComboBoxHandler(context, message, wParam, lParam, record, extra);
  if (message != WM_DRAWITEM || !lParam || !context || !record) return result;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item->itemID == static_cast<UINT>(-1) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return result;
  // The media text takes the right half of the line.
  const int middle = (item->rcItem.left + item->rcItem.right) / 2;
  devopt_DrawValueItem(context, record, nullptr, item, item->rcItem.top, middle, item->rcItem.right);
  return result;
}

int lst_DrawOptionItem(MessageContext* context, const ControlRecord* record, const DRAWITEMSTRUCT* item) {
  if (!context || !record || !item || item->itemID == static_cast<UINT>(-1)) return 0;
  const bool combo = item->CtlType == ODT_COMBOBOX;
  const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
  const LRESULT length = SendMessageW(item->hwndItem, lengthMessage, item->itemID, 0);
  if (length < 0 || length >= kTextChars) return 0;
  WCHAR text[kTextChars] = {};
  if (SendMessageW(item->hwndItem, textMessage, item->itemID, reinterpret_cast<LPARAM>(text)) < 0) return 0;
  RECT columns{78, 1, 135, 1};
  MapDialogRect(context->window, &columns);
  RECT client{};
  GetClientRect(item->hwndItem, &client);
  const int top = item->rcItem.top;
  DrawCopy(item->hDC, item->rcItem.left, top, columns.left, text, 1);
  const OptionList* list = opt_GetCurrentList(context->window, record);
  const OptionEntry* entry = list ? opt_FindEntryByName(list, text) : nullptr;
  if (!entry) return 1;
  int32_t value = 0;
  ddm_ReadIntByType(entry->value, static_cast<uint16_t>(list->valueType), &value);
  WORD width = 0, length2 = 0;
  if (value > 0 && value <= 0xFFFF && paper_GetTrayCustomSizeIds(value, &width, &length2)) {
    const OptionLine line{static_cast<uint16_t>(value), width, length2};
    return devopt_DrawOptionItem(context, &line, item, top, columns.left, columns.right, client.right);
  }
  return devopt_DrawValueItem(context, record, entry, item, top, columns.left, client.right);
}

int32_t lst_OptionItemHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (message == WM_DRAWITEM && lParam)
    return lst_DrawOptionItem(context, record, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}
