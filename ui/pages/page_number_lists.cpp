// The page-number list edit: the twenty page-number settings shown as one
// comma-separated list, a typed list parsed, refused with its message or
// stored, and the edit's check when the page is left. The edit keeps its own
// text record in the control-data map; the generic edit handler is not used.
#include "ui/pages/page_number_lists.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <vector>

#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr int kDefaultsButton = 1090;
constexpr int kMaximumDigits = 9;

const int kSingleSets[] = {9219, 9227, ID_NONE};
const int kDoubleSets[] = {9233, ID_NONE};
const TextCharSets kCharSets{kSingleSets, kDoubleSets, nullptr, nullptr, ID_NONE};

// The edit's record while its page is shown.
struct PageListText {
  int32_t busy;  // set while a refusal's message is up
};

UINT NotifyCodeOf(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 0;
  return reinterpret_cast<const NMHDR*>(lParam)->code;
}

PageListText* TextRecord(MessageContext* context, const ControlRecord* record) {
  return static_cast<PageListText*>(
      dlg_GetControlData(CTLDATA_EDITS, context->window, record->controlId, context->window));
}

void DropTextRecord(MessageContext* context, const ControlRecord* record) {
  PageListText* text = TextRecord(context, record);
  if (!text) return;
  dlg_RemoveControlData(CTLDATA_EDITS, context->window, record->controlId, context->window);
  GlobalFree(text);
}

int MessageOf(int result) {
  switch (result) {
    case PNL_BAD_CHARS:
    case PNL_BAD_NUMBER: return 4730;
    case PNL_REPEATED: return 4731;
    case PNL_TOO_MANY: return 4732;
  }
  return 0;
}

// The stored list written into the edit; `out` (when given) receives it.
void ShowStoredList(MessageContext* context, const ControlRecord* record, WCHAR* out) {
  WCHAR text[kPageListChars + 1] = {};
  const int count = record->tagCount < PNL_MAX_NUMBERS ? record->tagCount : PNL_MAX_NUMBERS;
  pnl_FormatStoredList(text, kPageListChars + 1, context->settings, context->device, record->tags, count);
  SetDlgItemTextW(context->window, record->controlId, text);
  if (out) lstrcpynW(out, text, kPageListChars + 1);
}

void ShowFirstItemState(MessageContext* context, const ControlRecord* record) {
  dlg_SetCurrentItemIndex(context->window, record, 0);
  int16_t state = 0;
  ctl_RefreshControlState(context->window, record, &state);
}

void QuickSort(uint16_t* list, int low, int high) {
  if (low >= high) return;
  const uint16_t pivot = list[low + (high - low) / 2];
  int i = low, j = high;
  while (i <= j) {
    while (list[i] < pivot) ++i;
    while (list[j] > pivot) --j;
    if (i <= j) {
      const uint16_t t = list[i];
      list[i] = list[j];
      list[j] = t;
      ++i;
      --j;
    }
  }
  QuickSort(list, low, j);
  QuickSort(list, i, high);
}

}  // namespace

const NumberEditInfo kPageListEditInfo{0x302, kPageListTypedChars, &kCharSets, nullptr, 0, nullptr};
const EditControlInfo kPageListEditExtra{&kPageListEditInfo, nullptr};
const uint32_t kPageListTags[PNL_MAX_NUMBERS] = {
    kTagBase | 1834, kTagBase | 1835, kTagBase | 1836, kTagBase | 1837, kTagBase | 1838,
    kTagBase | 1839, kTagBase | 1840, kTagBase | 1841, kTagBase | 1842, kTagBase | 1843,
    kTagBase | 1844, kTagBase | 1845, kTagBase | 1846, kTagBase | 1847, kTagBase | 1848,
    kTagBase | 1849, kTagBase | 1850, kTagBase | 1851, kTagBase | 1852, kTagBase | 1853,
};

void pnl_SortNumbers(uint16_t* list, int count) {
  if (list && count > 1) QuickSort(list, 0, count - 1);
}

int pnl_FormatList(WCHAR* text, int size, const uint16_t* list, int count) {
  if (!text || size < 1 || !list || count < 0) return 0;
  text[0] = 0;
  int at = 0;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    if (list[i] == 0) {
      if (any) break;  // the list ends at the first 0 after a number
      continue;
    }
    WCHAR number[8];
    const int n = wsprintfW(number, TEXT("%u"), static_cast<unsigned>(list[i]));
    const int need = n + (any ? 1 : 0);
    if (at + need >= size) {
      text[0] = 0;
      return 0;
    }
    if (any) text[at++] = u',';
    std::memcpy(text + at, number, static_cast<size_t>(n) * sizeof(WCHAR));
    at += n;
    text[at] = 0;
    any = true;
  }
  return 1;
}

int pnl_FormatStoredList(WCHAR* text, int size, SettingsBuffer* settings, DeviceBuffer* device, const uint32_t* tags,
                         int count) {
  if (!text || size < 1) return 0;
  text[0] = 0;
  if (!tags || count < 0 || count > PNL_MAX_NUMBERS) return 0;
  uint16_t list[PNL_MAX_NUMBERS] = {};
  for (int i = 0; i < count; ++i) {
    uint32_t value = 0;
    if (!ddm_GetUIntValue(TagFunctionId(tags[i]), settings, device, &value)) return 0;
    list[i] = static_cast<uint16_t>(value);
  }
  return pnl_FormatList(text, size, list, count);
}

int pnl_ParseList(MessageContext* context, const ControlRecord* record, const WCHAR* text,
                  const NumberEditInfo* info, uint16_t* list, int capacity) {
  if (!context || !record || !text || !info || !list || capacity < 1) return PNL_FAILED;
  std::memset(list, 0, sizeof(uint16_t) * static_cast<size_t>(capacity));
  if (!text[0]) return PNL_ACCEPTED;
  const TextCharSets* sets = info->chars;
  if (!uiu_CheckTextChars(text, sets ? sets->allowedSingle : nullptr, sets ? sets->allowedDouble : nullptr,
                          sets ? sets->forbiddenSingle : nullptr, sets ? sets->forbiddenDouble : nullptr,
                          info->flags, 0))
    return PNL_BAD_CHARS;
  const int room = capacity < PNL_MAX_NUMBERS ? capacity : PNL_MAX_NUMBERS;
  int stored = 0;
  bool anyToken = false;
  const WCHAR* p = text;
  while (*p) {
    const WCHAR* end = p;
    while (*end && *end != u',') ++end;
    const int length = static_cast<int>(end - p);
    if (length > 0) {
      anyToken = true;
      if (stored == room) return PNL_TOO_MANY;
      WCHAR token[kPageListChars + 1];
      lstrcpynW(token, p, (length < kPageListChars ? length : kPageListChars) + 1);
      char* narrow = nullptr;
      int bytes = 0;
      if (!uiu_WideToAnsiStrict(token, &narrow, &bytes)) return PNL_BAD_CHARS;
      int32_t number = 0;
      const bool parsed = bytes <= kMaximumDigits && uiu_ParseDecimal(narrow, &number);
      GlobalFree(narrow);
      // A token that passed the character check but is no page number ("1-3",
      // "1.5") is refused with the list's message, not dropped in silence.
      if (bytes > kMaximumDigits || !parsed) return PNL_BAD_NUMBER;
      int32_t minimum = 0, maximum = 0;
      if (!dlg_GetItemRange(context, record, &minimum, &maximum)) return PNL_FAILED;
      // 0 marks the end of a stored list: a typed 0 names no page, and one
      // inside a list would hide the pages after it from the list's text.
      if (number < minimum || number > maximum || number <= 0 || number > 0xFFFF) return PNL_BAD_NUMBER;
      list[stored++] = static_cast<uint16_t>(number);
    }
    p = *end ? end + 1 : end;
  }
  if (!anyToken || stored == 0) return PNL_BAD_CHARS;
  int mode = 0;
  if (!uiu_GetSpecialPagesMode(dlg_GetSheetState(context->window), &mode)) mode = 0;
  if (mode == 1) {
    uint16_t sorted[PNL_MAX_NUMBERS];
    std::memcpy(sorted, list, sizeof(uint16_t) * static_cast<size_t>(stored));
    pnl_SortNumbers(sorted, stored);
    for (int i = 1; i < stored; ++i)
      if (sorted[i] == sorted[i - 1]) return PNL_REPEATED;
  } else if (mode == 2) {
    pnl_SortNumbers(list, stored);
  }
  return PNL_ACCEPTED;
}

int pnl_StoreList(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info) {
  if (!context || !record || !info) return PNL_STORE_FAILED;
  HWND edit = GetDlgItem(context->window, record->controlId);
  if (!edit) return PNL_STORE_FAILED;
  if (!IsWindowEnabled(edit)) return PNL_DISABLED;
  // The whole text, however long: read only up to a limit, a list typed
  // past it would be taken cut without a word.
  std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, 0);
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  uint16_t list[PNL_MAX_NUMBERS];
  const int result = pnl_ParseList(context, record, text.data(), info, list, PNL_MAX_NUMBERS);
  if (result != PNL_ACCEPTED) {
    const int message = MessageOf(result);
    if (!message) return PNL_STORE_FAILED;
    PageListText* record_text = TextRecord(context, record);
    if (record_text && record_text->busy) return PNL_REFUSED;
    if (record_text) record_text->busy = 1;
    uiu_ShowSheetMessage(context->window, MB_ICONWARNING | MB_OK, message, nullptr);
    ShowStoredList(context, record, nullptr);
    SetFocus(edit);
    if (record_text) record_text->busy = 0;
    return PNL_REFUSED;
  }
  const int count = record->tagCount < PNL_MAX_NUMBERS ? record->tagCount : PNL_MAX_NUMBERS;
  for (int i = 0; i < count; ++i) {
    uint16_t value = list[i];
    if (ddm_SetValue(TagFunctionId(record->tags[i]), context->settings, context->device, DDMTYPE_WORD, 2, &value) !=
        ITEM_OK)
      break;
  }
  return PNL_STORED;
}

int pnl_Validate(MessageContext* context, UINT message, const ControlRecord* record, const NumberEditInfo* info,
                 int check) {
  (void)message, (void)check;
  if (!context || !record) return 0;
  if (context->buttonAction == ACTION_CANCEL) return 0;
  if (pnl_StoreList(context, record, info) == PNL_REFUSED) return 1;
  HWND edit = GetDlgItem(context->window, record->controlId);
  if (edit && IsWindowEnabled(edit) && GetWindowTextLengthW(edit) == 0) {
    uiu_ShowSheetMessage(context->window, MB_ICONWARNING | MB_OK, 4730, nullptr);
    SetFocus(edit);
    return 1;
  }
  return 0;
}

int32_t pnl_ListEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  const auto* edit = static_cast<const EditControlInfo*>(extra);
  const NumberEditInfo* info = edit ? edit->edit : nullptr;
  if (!context || !record || !info) return 0;
  switch (message) {
    case WM_INITDIALOG:
      // What is typed is taken as typed: a list the field cannot hold is
      // refused with its message when the field is left, never cut to fit.
      SendDlgItemMessageW(context->window, record->controlId, EM_LIMITTEXT, 0, 0);
      return 0;
    case WM_NOTIFY: {
      const UINT code = NotifyCodeOf(message, lParam);
      if (code == static_cast<UINT>(PSN_SETACTIVE)) {
        ShowStoredList(context, record, nullptr);
        if (!TextRecord(context, record)) {
          auto* text = static_cast<PageListText*>(GlobalAlloc(GPTR, sizeof(PageListText)));
          if (text && dlg_AddControlData(CTLDATA_EDITS, context->window, record->controlId, context->window, text) != 0)
            GlobalFree(text);
        }
        ShowFirstItemState(context, record);
        return 0;
      }
      if (code == static_cast<UINT>(PSN_KILLACTIVE)) {
        const int refused = pnl_Validate(context, message, record, info, 1);
        if (!refused) DropTextRecord(context, record);
        return refused;
      }
      if (code == static_cast<UINT>(PSN_RESET) || code == static_cast<UINT>(PSN_APPLY))
        DropTextRecord(context, record);
      return 0;
    }
    case UM_REFRESH_CONTROL:
      // Only after the defaults were restored: otherwise the text being typed stays.
      if (GetFocus() == GetDlgItem(context->window, kDefaultsButton)) ShowStoredList(context, record, nullptr);
      ShowFirstItemState(context, record);
      return 0;
    case UM_VALIDATE_CONTROL:
      return pnl_Validate(context, message, record, info, 1);
    case WM_DESTROY:
      DropTextRecord(context, record);
      return 0;
    case WM_COMMAND: {
      if (LOWORD(wParam) != static_cast<WORD>(record->controlId)) return 0;
      if (HIWORD(wParam) == EN_KILLFOCUS) {
        if (!TextRecord(context, record)) return 0;
        return pnl_StoreList(context, record, info) == PNL_STORE_FAILED ? 1 : 0;
      }
      return 0;
    }
  }
  return 0;
}
