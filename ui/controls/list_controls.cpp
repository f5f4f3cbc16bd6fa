// Combo boxes and list boxes bound to settings: a list of one setting's
// values (mode 1) or of several settings with their values (mode 2), with
// state and check icons, refilled at activation and refresh, and picked
// values handed to the item change.
#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <new>

#include "core/constraint_engine.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/owner_drawn.h"
#include "ui/sheet/option_values.h"
#include "ui/sheet/resource_messages.h"

namespace {

using ctl::IsNotify;
using ctl::NotifyCode;

// The messages of one kind of list control: index 0 list box, 1 combo box.
struct ListMessages {
  UINT selectString, add, insert, remove, setData, getData, getText, getTextLen, getSel, setSel, reset;
  UINT selectionNotify, killFocusNotify;
  LRESULT error, errorSpace;
  DWORD sortStyle;
};
const ListMessages kMessages[2] = {
    {LB_SELECTSTRING, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETTEXT,
     LB_GETTEXTLEN, LB_GETCURSEL, LB_SETCURSEL, LB_RESETCONTENT, LBN_SELCHANGE, LBN_KILLFOCUS, LB_ERR, LB_ERRSPACE,
     LBS_SORT},
    {CB_SELECTSTRING, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_GETLBTEXT,
     CB_GETLBTEXTLEN, CB_GETCURSEL, CB_SETCURSEL, CB_RESETCONTENT, CBN_SELENDOK, CBN_KILLFOCUS, CB_ERR, CB_ERRSPACE,
     CBS_SORT},
};

enum : int32_t { kIconUnchecked = 252, kIconChecked = 253, kIconConflictWeak = 384, kIconConflict = 859 };
const int32_t kListIcons[] = {kIconConflict, kIconConflictWeak, kIconUnchecked, kIconChecked};
constexpr int kNoSelectableItemText = 391;
constexpr int kBlankValueText = 5157;
constexpr int kEntryChars = 256;
constexpr int kMinVisibleEntries = 7;
constexpr uint16_t kColorSetting = 300;
constexpr uint16_t kOwnColorSetting = 1855;
constexpr int32_t kOwnColorOption = 8;

bool Failed(const ListMessages& m, LRESULT r) { return r == m.error || r == m.errorSpace; }

bool HiddenOrDimmed(int16_t state) { return state == DISP_DIMOUT || state == DISP_HIDE; }

int16_t OptionState(HWND window, uint16_t id, int32_t i) {
  int16_t state = DISP_SHOW;
  return dlg_GetOptionDisplayState(window, id, i, &state) ? state : static_cast<int16_t>(DISP_SHOW);
}

int16_t ItemState(HWND window, uint16_t id) {
  int16_t state = DISP_HIDE;
  int32_t detail = 0;
  return dlg_GetItemDisplayState(window, id, &state, &detail) ? state : static_cast<int16_t>(DISP_HIDE);
}

bool IsEditableCombo(const ListControlInfo* info, int index) {
  return index == 1 && (info->flags & LIST_EDITABLE_COMBO) && info->edit;
}

LRESULT IconData(MessageContext* context, int32_t iconId) {
  return reinterpret_cast<LRESULT>(dlg_GetControlData(CTLDATA_ICONS, context->window, iconId, context->window));
}

// Item data of an option's entry: a state icon, a check icon or a colour;
// false when the entry gets none.
bool EntryData(MessageContext* context, const ListControlInfo* info, uint16_t id, const OptionList* list, int32_t i,
               LRESULT* data) {
  *data = 0;
  bool has = false;
  if (info->flags & LIST_STATE_ICONS) {
    const int16_t state = OptionState(context->window, id, i);
    int32_t icon = 0;
    if (state == 2 || (state >= 10 && state <= 13)) icon = kIconConflict;
    if (state == 3 || state == 5) icon = kIconConflictWeak;
    if (icon) *data = IconData(context, icon), has = true;
  }
  const void* value = ctl::OptionValue(list, i);
  if ((info->flags & LIST_CHECK_LIST) && value && list->valueType != DDMTYPE_STRING) {
    *data = IconData(context, ctl::CellNumber(value, static_cast<uint16_t>(list->valueType)) == 0 ? kIconUnchecked
                                                                                                 : kIconChecked);
    has = true;
  }
  if ((info->flags & LIST_COLOR_SWATCH) && value && list->valueType != DDMTYPE_STRING) {
    const int32_t key = ctl::CellNumber(value, static_cast<uint16_t>(list->valueType));
    COLORREF color = static_cast<COLORREF>(key);
    if (id == kColorSetting) {
      int32_t own = 0;
      if (key == kOwnColorOption)
        color = ddm_GetIntValue(kOwnColorSetting, context->settings, context->device, &own) ? own : 0;
      else if (!opt_GetPresetColor(key, &color, -1))
        color = 0;
    }
    *data = static_cast<LRESULT>(color);
    has = true;
  }
  return has || (info->flags & LIST_COLOR_SWATCH);
}

// The display text of an option: its name up to the last carriage return.
void OptionText(const OptionList* list, int32_t i, WCHAR* out) {
  out[0] = 0;
  if (list && list->entries && i >= 0 && i < list->count && list->entries[i].name)
    ctl_TextBeforeLastCr(list->entries[i].name, out, kEntryChars);
}

// Fills the values of the current item (mode 1), or only re-selects.
int FillValues(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index,
               bool rebuild) {
  const ListMessages& m = kMessages[index];
  HWND window = context->window;
  HWND control = GetDlgItem(window, record->controlId);
  const OptionList* list = opt_GetCurrentList(window, record);
  const ItemValue* item = dlg_GetCurrentItemValue(window, record);
  if (!control || !list || !item) return 0;
  const int32_t current = dlg_GetCurrentOptionIndex(window, record);
  // A value that is none of the options (-1) leaves an editable combo box
  // its typed text, and a list box its entries with none selected: left
  // empty, it would offer nothing to choose instead.
  if (current < 0 && !((IsEditableCombo(info, index) || index == 0) && current == -1)) return 0;
  const int16_t own = ItemState(window, item->functionId);
  WCHAR text[kEntryChars];
  WCHAR currentText[kEntryChars] = {};
  int32_t position = 0, noted = -1;
  bool narrowed = false;  // an option the rules take out of the list now
  for (int32_t i = 0; list->entries && i < list->count; ++i) {
    if (list->entries[i].name && HiddenOrDimmed(OptionState(window, item->functionId, i))) narrowed = true;
    if (!list->entries[i].name || HiddenOrDimmed(OptionState(window, item->functionId, i))) continue;
    OptionText(list, i, text);
    int32_t at = position;
    if (rebuild) {
      const LRESULT added = SendMessageW(control, m.add, 0, reinterpret_cast<LPARAM>(text));
      if (Failed(m, added)) return 0;
      at = static_cast<int32_t>(added);
      LRESULT data = 0;
      if (!HiddenOrDimmed(own) && EntryData(context, info, item->functionId, list, i, &data) &&
          Failed(m, SendMessageW(control, m.setData, static_cast<WPARAM>(at), data)))
        return 0;
    }
    if (i == current) noted = at, lstrcpynW(currentText, text, kEntryChars);
    ++position;
  }
  // A list the rules narrowed to the one entry it shows offers no choice:
  // it is grey (its label follows it) until they offer another again. A
  // combo box that takes a typed value still does something.
  if (narrowed && position == 1 && !IsEditableCombo(info, index)) EnableWindow(control, FALSE);
  if (index == 0 && HiddenOrDimmed(own)) {
    SendMessageW(control, m.setSel, static_cast<WPARAM>(-1), 0);
  } else if (noted >= 0) {
    if (GetWindowLongW(control, GWL_STYLE) & m.sortStyle)
      SendMessageW(control, m.selectString, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(currentText));
    else
      SendMessageW(control, m.setSel, static_cast<WPARAM>(noted), 0);
  }
  return 1;
}

// The entry text of an item in a mode-2 list.
void ItemEntryText(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int32_t n,
                   WCHAR* out) {
  HWND window = context->window;
  const OptionList* list = opt_GetControlItemList(window, record, n);
  const ItemValue* value = dlg_GetItemValue(context, record, n);
  WCHAR shown[kEntryChars] = {};
  if (value && ItemState(window, value->functionId) == DISP_DIMMED_SELECTABLE) {
    LoadStringW(dlg_GetResourceModule(), kBlankValueText, shown, kEntryChars);
  } else if (info->textFlags & LIST_TEXT_VALUE) {
    if (list && list->kind == OPT_KIND_TEXT_LENGTH && value && value->type == DDMTYPE_STRING) {
      const WCHAR* s = nullptr;
      std::memcpy(&s, value->cell, sizeof s);
      if (s) lstrcpynW(shown, s, kEntryChars);
    } else {
      OptionText(list, dlg_GetItemOptionIndex(window, record, n), shown);
    }
  }
  const WCHAR* caption = list && list->caption ? list->caption : TEXT("");
  if ((info->textFlags & LIST_TEXT_CAPTION) && (info->textFlags & LIST_TEXT_VALUE))
    wsprintfW(out, TEXT("%.120s\t%.120s"), caption, shown);
  else
    lstrcpynW(out, (info->textFlags & LIST_TEXT_CAPTION) ? caption : shown, kEntryChars);
}

// Whether item n of a mode-2 list has an entry.
bool ItemListed(MessageContext* context, const ControlRecord* record, int32_t n) {
  const OptionList* list = opt_GetControlItemList(context->window, record, n);
  const ItemValue* value = dlg_GetItemValue(context, record, n);
  return list && value && !HiddenOrDimmed(ItemState(context->window, value->functionId));
}

// Whether the entries of a list updated in place still stand for the items
// listed now: as many entries as listed items, and no item the change
// involved without its entry now (it may have had one before).
bool EntriesInStep(MessageContext* context, const ControlRecord* record, HWND control, int index,
                   const uint16_t* involved, uint16_t involvedCount) {
  int32_t listed = 0;
  for (int32_t n = 0; n < record->tagCount; ++n) {
    if (ItemListed(context, record, n)) {
      ++listed;
      continue;
    }
    const ItemValue* value = dlg_GetItemValue(context, record, n);
    if (!value) continue;
    if (dlg_IsInRefreshList(context, value->functionId)) return false;
    for (uint16_t k = 0; involved && k < involvedCount; ++k)
      if (involved[k] == value->functionId) return false;
  }
  const LRESULT entries = SendMessageW(control, index == 0 ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  return entries == listed;
}

// Fills the items of the record with their values (mode 2).
int FillItems(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index,
              bool reset) {
  const ListMessages& m = kMessages[index];
  HWND window = context->window;
  HWND control = GetDlgItem(window, record->controlId);
  if (!control) return 0;
  if (index == 0 && (info->textFlags & LIST_TEXT_CAPTION) && (info->textFlags & LIST_TEXT_VALUE)) {
    INT stop = info->tabStop;
    SendMessageW(control, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  }
  bool incremental = (info->flags & LIST_UPDATE_IN_PLACE) && !reset;
  const uint16_t* involved = nullptr;
  uint16_t involvedCount = 0;
  if (incremental) dlg_GetItemConflictIds(window, record, &involved, &involvedCount);
  if (incremental && !EntriesInStep(context, record, control, index, involved, involvedCount)) {
    // An item was hidden or shown: its entry cannot be updated in place.
    SendMessageW(control, m.reset, 0, 0);
    incremental = false;
  }
  const int32_t currentItem = dlg_GetCurrentItemIndex(window, record);
  const uint16_t currentId = dlg_GetCurrentItemId(window, record);
  WCHAR text[kEntryChars];
  int32_t position = 0, currentPosition = -1;
  for (int32_t n = 0; n < record->tagCount; ++n) {
    if (!ItemListed(context, record, n)) continue;
    const ItemValue* value = dlg_GetItemValue(context, record, n);
    if (incremental && n != currentItem) {
      bool changed = dlg_IsInRefreshList(context, value->functionId) != 0;
      for (uint16_t k = 0; !changed && involved && k < involvedCount; ++k) changed = involved[k] == value->functionId;
      if (!changed || value->functionId == currentId) {
        ++position;
        continue;
      }
    }
    ItemEntryText(context, record, info, n, text);
    LRESULT at = 0;
    if (incremental) {
      SendMessageW(control, m.remove, static_cast<WPARAM>(position), 0);
      at = SendMessageW(control, m.insert, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
    } else {
      at = SendMessageW(control, m.add, 0, reinterpret_cast<LPARAM>(text));
    }
    if (Failed(m, at)) return 0;
    if (n == currentItem) currentPosition = static_cast<int32_t>(at);
    if (value->type != DDMTYPE_STRING) {
      LRESULT data = 0;
      const OptionList* list = opt_GetControlItemList(window, record, n);
      if (EntryData(context, info, value->functionId, list, dlg_GetItemOptionIndex(window, record, n), &data) &&
          Failed(m, SendMessageW(control, m.setData, static_cast<WPARAM>(at), data)))
        return 0;
    }
    ++position;
  }
  if (position > 0) {
    if (currentPosition < 0 && currentItem >= 0) {
      // A kept entry: its place in the list.
      int32_t p = 0;
      for (int32_t n = 0; n < currentItem; ++n) p += ItemListed(context, record, n) ? 1 : 0;
      currentPosition = p;
    }
    if (currentPosition >= 0) SendMessageW(control, m.setSel, static_cast<WPARAM>(currentPosition), 0);
  } else {
    WCHAR none[kEntryChars] = {};
    LoadStringW(dlg_GetResourceModule(), kNoSelectableItemText, none, kEntryChars);
    if (Failed(m, SendMessageW(control, m.add, 0, reinterpret_cast<LPARAM>(none)))) return 0;
  }
  return 1;
}

void LoadIcons(MessageContext* context) {
  HMODULE resources = dlg_GetResourceModule();
  for (int32_t id : kListIcons) {
    if (dlg_GetControlData(CTLDATA_ICONS, context->window, id, context->window)) continue;
    HANDLE icon = LoadImageW(resources, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
    if (icon && dlg_AddControlData(CTLDATA_ICONS, context->window, id, context->window, icon) != 0)
      DestroyIcon(static_cast<HICON>(icon));
  }
}

void RemoveIcons(MessageContext* context) {
  for (int32_t id : kListIcons) {
    auto icon = static_cast<HICON>(dlg_GetControlData(CTLDATA_ICONS, context->window, id, context->window));
    if (!icon) continue;
    dlg_RemoveControlData(CTLDATA_ICONS, context->window, id, context->window);
    DestroyIcon(icon);
  }
}

bool IsXpOrLater() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return false;
  return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
}

// The text of an editable combo box's value, shown in its edit part and kept.
void ShowComboValue(MessageContext* context, const ControlRecord* record, const ListControlInfo* info) {
  ctl_ShowNumberEdit(context, record, info->edit);
  NumberEditScratch* scratch = ctl_MakeEditScratch(context, record);
  HWND control = ctl::ControlOf(context, record);
  if (!scratch || !control) return;
  const int length = GetWindowTextLengthW(control);
  auto* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)));
  if (!text) return;
  GetWindowTextW(control, text, length + 1);
  if (scratch->typed) GlobalFree(scratch->typed);
  scratch->typed = text;
}

// The option list position of a value that is on/off: the other value.
const void* ToggledValue(const OptionList* list, const ItemValue* item, uint8_t cell[8]) {
  std::memset(cell, 0, 8);
  if (!list || !item || item->type == DDMTYPE_STRING) return nullptr;
  const int32_t now = ctl::CellNumber(item->cell, item->type);
  if (!ddm_StoreByType(cell, item->type, now == 0 ? 1 : 0)) return nullptr;
  return cell;
}

// The item (mode 2) whose caption begins the entry text; -1 when none.
int32_t ItemOfEntry(MessageContext* context, const ControlRecord* record, const ListControlInfo* info,
                    const WCHAR* text, int32_t position) {
  if (info->textFlags & LIST_TEXT_CAPTION) {
    WCHAR caption[kEntryChars];
    lstrcpynW(caption, text, kEntryChars);
    for (WCHAR* c = caption; *c; ++c)
      if (*c == '\t') *c = 0;
    for (int32_t n = 0; n < record->tagCount; ++n) {
      if (!ItemListed(context, record, n)) continue;
      const WCHAR* name = opt_GetControlItemCaption(context->window, record, n);
      if (name && lstrcmpW(name, caption) == 0) return n;
    }
    return -1;
  }
  for (int32_t n = 0, p = 0; n < record->tagCount; ++n) {
    if (!ItemListed(context, record, n)) continue;
    if (p++ == position) return n;
  }
  return -1;
}

// Applies option `option` of the current item, or its toggled value in a
// check list. The item change's answer.
int ApplyOption(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int32_t option,
                bool toggle) {
  const OptionList* list = opt_GetCurrentList(context->window, record);
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!list || !item) return CHANGE_FAILED;
  uint8_t cell[8];
  const void* value = toggle && (info->flags & LIST_CHECK_LIST) ? ToggledValue(list, item, cell)
                                                                 : ctl::OptionValue(list, option);
  if (!value) return CHANGE_FAILED;
  return ctl::ApplyChange(context, record, item, static_cast<uint16_t>(list->valueType), value);
}

// A rule that narrows a list after another control's change (2 pages a sheet
// are not offered once the 2-sided printing turns on the short edge) would
// leave the list showing nothing while its setting keeps the value no longer
// offered: the value becomes the nearest option the list still offers, and
// the person is told what changed. True when the list's value was changed.
// The change it makes refreshes the lists again: they wait until it is done,
// a flag of the sheet's own (sheets on other threads narrow their own lists).
bool TakeNearestOffered(MessageContext* context, const ControlRecord* record, const ListControlInfo* info) {
  HWND window = context->window;
  SheetState* sheet = dlg_GetSheetState(window);
  if (!sheet || sheet->listNarrowing || info->mode != LIST_MODE_OPTIONS || (info->flags & LIST_CHECK_LIST) ||
      !context->canChange)
    return false;
  const OptionList* list = opt_GetCurrentList(window, record);
  const ItemValue* item = dlg_GetCurrentItemValue(window, record);
  if (!list || !item || !list->entries || HiddenOrDimmed(ItemState(window, item->functionId))) return false;
  const int32_t current = dlg_GetCurrentOptionIndex(window, record);
  if (current < 0 || current >= list->count || !HiddenOrDimmed(OptionState(window, item->functionId, current)))
    return false;
  // A refresh looks at the current option only: the others are looked at
  // again as the change left them, or the nearest may be one the same rule
  // no longer offers (manual scaling drops every number above 1 at once).
  ctl_EvaluateListConstraints(context, record);
  int32_t nearest = -1;
  for (int32_t d = 1; nearest < 0 && d < list->count; ++d)
    for (int32_t i : {current - d, current + d})
      if (nearest < 0 && i >= 0 && i < list->count && list->entries[i].name &&
          !HiddenOrDimmed(OptionState(window, item->functionId, i)))
        nearest = i;
  if (nearest < 0) return false;
  sheet->listNarrowing = 1;
  const int answer = ApplyOption(context, record, info, nearest, false);
  sheet->listNarrowing = 0;
  if (answer != CHANGE_ACCEPTED) return false;
  // The list shows the value taken at once, whatever refresh follows.
  dlg_ReloadControlValues(context, record);
  dlg_SyncItemSelection(context, record, 1);
  WCHAR option[kEntryChars] = {}, line[2 * kEntryChars + 4] = {};
  OptionText(list, nearest, option);
  const WCHAR* caption = opt_GetCaption(list);
  wsprintfW(line, TEXT("%s: %s"), caption ? caption : TEXT(""), option);
  // Within a change the line waits for the others it narrows; on its own
  // (the page shown on settings narrowed before) it is told at once.
  if (!context->narrowed || !dlg_AddNarrowedLine(context->narrowed, line)) dlg_TellChangedAutomatically(window, line);
  return true;
}

// After a refused change a mode-2 list shows its former current item again.
void Refused(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index,
             int32_t previousItem) {
  if (info->mode == LIST_MODE_ITEMS && previousItem >= 0) dlg_SetCurrentItemIndex(context->window, record, previousItem);
  ctl_RebuildList(context, record, info, index, 1, 1);
}

int32_t OnSelection(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index) {
  HWND control = ctl::ControlOf(context, record);
  if (!control) return 0;
  const ListMessages& m = kMessages[index];
  const LRESULT selected = SendMessageW(control, m.getSel, 0, 0);
  if (selected < 0) return 0;
  WCHAR text[kEntryChars];
  if (ctl_ReadEntryText(control, index, static_cast<int>(selected), text, kEntryChars) < 0) return 0;
  const int32_t previous = dlg_GetCurrentItemIndex(context->window, record);
  int answer = CHANGE_SAME;
  if (info->mode == LIST_MODE_ITEMS) {
    const int32_t n = ItemOfEntry(context, record, info, text, static_cast<int32_t>(selected));
    if (n < 0) return 0;
    dlg_SetCurrentItemIndex(context->window, record, n);
    if (!(info->flags & LIST_CHECK_LIST)) {
      dlg_QueueRefresh(context, 1, nullptr, record);
      return 0;
    }
    answer = ApplyOption(context, record, info, -1, true);
  } else {
    const int32_t option = ctl_OptionOfEntry(context, record, text, static_cast<int32_t>(selected));
    if (option < 0) return 0;
    answer = ApplyOption(context, record, info, option, true);
  }
  if (answer == CHANGE_REFUSED) Refused(context, record, info, index, previous);
  return 0;
}

// Double-click: the entry's item takes its next selectable option, after one
// pass over the options at most (the current value may be none of them).
int32_t OnDoubleClick(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index) {
  if (!(info->flags & LIST_DOUBLE_CLICK_CYCLES) || info->mode != LIST_MODE_ITEMS) return 0;
  HWND control = ctl::ControlOf(context, record);
  const ListMessages& m = kMessages[index];
  const LRESULT selected = control ? SendMessageW(control, m.getSel, 0, 0) : -1;
  if (selected < 0) return 0;
  WCHAR text[kEntryChars];
  if (ctl_ReadEntryText(control, index, static_cast<int>(selected), text, kEntryChars) < 0) return 0;
  const int32_t n = ItemOfEntry(context, record, info, text, static_cast<int32_t>(selected));
  const ItemValue* item = n >= 0 ? dlg_GetItemValue(context, record, n) : nullptr;
  const OptionList* list = n >= 0 ? opt_GetControlItemList(context->window, record, n) : nullptr;
  if (!item || !list || list->count <= 0 || !list->entries || item->type == DDMTYPE_STRING) return 0;
  const int16_t state = ItemState(context->window, item->functionId);
  if (state == DISP_READONLY || state == DISP_DIMMED_SELECTABLE) return 0;
  const int32_t current = dlg_GetItemOptionIndex(context->window, record, n);
  int32_t next = -1;
  for (int32_t step = 1; step <= list->count; ++step) {
    const int32_t i = ((current < 0 ? -1 : current) + step) % list->count;
    if (i == current) break;
    if (!list->entries[i].name || HiddenOrDimmed(OptionState(context->window, item->functionId, i))) continue;
    next = i;
    break;
  }
  if (next < 0) return 0;
  const int answer =
      ctl::ApplyChange(context, record, item, static_cast<uint16_t>(list->valueType), ctl::OptionValue(list, next));
  if (answer == CHANGE_REFUSED) ctl_RebuildList(context, record, info, index, 1, 1);
  return 0;
}

int32_t OnCommand(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index,
                  WPARAM wParam) {
  const UINT code = HIWORD(wParam);
  const ListMessages& m = kMessages[index];
  if (code == LBN_DBLCLK) return OnDoubleClick(context, record, info, index);  // CBN_DBLCLK is the same code
  if (code == m.selectionNotify) return OnSelection(context, record, info, index);
  if (code == m.killFocusNotify) {
    // What was typed is taken (or refused, keeping the focus) before the
    // refill writes the stored value back into the edit part.
    if (IsEditableCombo(info, index)) {
      NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
      if (scratch && scratch->busy) return 0;
      if (ctl_ValidateAndApply(context, WM_COMMAND, record, info->edit,
                               info->edit->validation & EDIT_CHECK_ON_KILLFOCUS) == EDIT_REFUSED)
        return 0;
    }
    ctl_RebuildList(context, record, info, index, 0, 0);
    return 0;
  }
  if (index == 1 && code == CBN_SELENDCANCEL && !IsEditableCombo(info, index)) {
    // A dropped list closed without a choice (Escape, or the focus gone)
    // still shows the entry its arrows reached, which was never taken: the
    // list shows the value it holds again.
    ctl_RebuildList(context, record, info, index, 0, 0);
    return 0;
  }
  if (index == 1 && code == CBN_DROPDOWN) {
    ctl_EvaluateListConstraints(context, record);
    ctl_RebuildList(context, record, info, index, 1, 1);
    return OnSelection(context, record, info, index);
  }
  return 0;
}

// Keys of a list box: space applies (toggles in a check list), the others
// move the selection; every key from space to down arrow is answered -2.
int32_t OnKey(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, WPARAM wParam) {
  const UINT key = LOWORD(wParam);
  if (key < VK_SPACE || key > VK_DOWN) return -1;
  HWND control = ctl::ControlOf(context, record);
  if (!control) return -2;
  const int32_t count = static_cast<int32_t>(SendMessageW(control, LB_GETCOUNT, 0, 0));
  const int32_t selected = static_cast<int32_t>(SendMessageW(control, LB_GETCURSEL, 0, 0));
  int32_t target = selected;
  switch (key) {
    case VK_PRIOR: case VK_HOME: target = 0; break;
    case VK_NEXT: case VK_END: target = count - 1; break;
    case VK_LEFT: case VK_UP: target = selected - 1; break;
    case VK_RIGHT: case VK_DOWN: target = selected + 1; break;
  }
  if (target < 0 || target >= count) return -2;
  WCHAR text[kEntryChars];
  if (ctl_ReadEntryText(control, 0, target, text, kEntryChars) < 0) return -2;
  const int32_t previous = dlg_GetCurrentItemIndex(context->window, record);
  int answer = CHANGE_SAME;
  if (info->mode == LIST_MODE_ITEMS) {
    const int32_t n = ItemOfEntry(context, record, info, text, target);
    if (n < 0) return -2;
    dlg_SetCurrentItemIndex(context->window, record, n);
    if (key != VK_SPACE) {
      dlg_QueueRefresh(context, 1, nullptr, record);
      answer = CHANGE_ACCEPTED;
    } else {
      answer = ApplyOption(context, record, info, dlg_GetCurrentOptionIndex(context->window, record), true);
    }
  } else {
    const int32_t option = ctl_OptionOfEntry(context, record, text, target);
    if (option < 0) return -2;
    answer = ApplyOption(context, record, info, option, key == VK_SPACE);
  }
  if (answer == CHANGE_REFUSED || answer == CHANGE_FAILED)
    Refused(context, record, info, 0, previous);
  else
    SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
  return -2;
}

}  // namespace

// The option (mode 1) shown by an entry: the one at the entry's position is
// tried first, then the first whose text matches.
int32_t ctl_OptionOfEntry(MessageContext* context, const ControlRecord* record, const WCHAR* text, int32_t position) {
  const OptionList* list = opt_GetCurrentList(context->window, record);
  const uint16_t id = dlg_GetCurrentItemId(context->window, record);
  if (!list || !list->entries) return -1;
  WCHAR name[kEntryChars];
  for (int32_t i = 0, p = 0; i < list->count; ++i) {
    if (!list->entries[i].name || HiddenOrDimmed(OptionState(context->window, id, i))) continue;
    if (p++ != position) continue;
    OptionText(list, i, name);
    if (lstrcmpW(name, text) == 0) return i;
    break;
  }
  for (int32_t i = 0; i < list->count; ++i) {
    OptionText(list, i, name);
    if (list->entries[i].name && lstrcmpW(name, text) == 0) return i;
  }
  return -1;
}

void ctl_TextBeforeLastCr(const WCHAR* text, WCHAR* out, int capacity) {
  if (!out || capacity < 1) return;
  out[0] = 0;
  if (!text) return;
  int end = lstrlenW(text);
  for (int i = end - 1; i >= 0; --i)
    if (text[i] == '\r') {
      end = i;
      break;
    }
  const int n = end < capacity - 1 ? end : capacity - 1;
  for (int i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

int ctl_ReadEntryText(HWND control, int index, int entry, WCHAR* out, int capacity) {
  if (!out || capacity < 1) return -1;
  out[0] = 0;
  if (!control || index < 0 || index > 1) return -1;
  const ListMessages& m = kMessages[index];
  const LRESULT length = SendMessageW(control, m.getTextLen, static_cast<WPARAM>(entry), 0);
  if (Failed(m, length) || length < 0) return -1;
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[static_cast<size_t>(length) + 1]);
  if (!text) return -1;
  text[0] = 0;
  const LRESULT read = SendMessageW(control, m.getText, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text.get()));
  if (Failed(m, read) || read < 0 || read > length) return -1;
  text[read] = 0;
  lstrcpynW(out, text.get(), capacity);
  return static_cast<int>(read);
}

int32_t ctl_IconForValue(int32_t controlId, const OptionEntry* entry, SettingsBuffer* settings, DeviceBuffer* device) {
  (void)controlId, (void)settings, (void)device;
  if (!entry) return 0;
  uint16_t value = 0;
  std::memcpy(&value, entry->value, sizeof value);
  switch (value) {
    case 258: return 2425;
    case 514: return 2379;
    case 771: return 2380;
    case 1028: return 2381;
  }
  return 0;
}

int ctl_EvaluateListConstraints(MessageContext* context, const ControlRecord* record) {
  if (!context || !record) return 0;
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  const OptionList* list = opt_GetCurrentList(context->window, record);
  if (!item || !list) return 0;
  return dlg_EvaluateItemOptions(context->window, context->settings, context->device, record, item->functionId,
                                 item->type, list, dlg_GetCurrentItemIndex(context->window, record), PASS_ACTIVATE,
                                 nullptr);
}

int ctl_ReloadValueList(HWND window, int32_t page, uint16_t functionId) {
  (void)page;
  SheetContext* sheet = dlg_GetSheetContext(window);
  ItemStatus* status = dlg_GetItemStatus(window, functionId);
  if (!sheet || !sheet->state || !status || !opt_GetCachedList(sheet, functionId)) return 0;
  opt_ReleaseList(window, functionId);
  for (int32_t i = 0; status->options && i < status->optionCount; ++i) cst_FreeConflictSet(status->options[i]);
  if (status->options) GlobalFree(status->options);
  status->options = nullptr;
  status->optionCount = 0;
  OptionList* list = nullptr;
  if (opt_AcquireList(window, dlg_GetResourceModule(), sheet->state->model, functionId, nullptr, &list) != 0 ||
      !list)
    return 0;
  const int32_t count = list->count > 0 ? list->count : 0;
  bool ok = true;
  if (count) {
    status->options = static_cast<ConflictSet**>(GlobalAlloc(GPTR, sizeof(ConflictSet*) * count));
    ok = status->options != nullptr;
    for (int32_t i = 0; ok && i < count; ++i) {
      status->options[i] = cst_NewConflictSet();
      ok = status->options[i] != nullptr;
      status->optionCount = i + 1;
    }
  }
  if (!ok) opt_ReleaseList(window, functionId);
  return ok ? 1 : 0;
}

int ctl_RebuildList(MessageContext* context, const ControlRecord* record, const ListControlInfo* info, int index,
                    int rebuild, int reset) {
  if (!context || !record || !info || index < 0 || index > 1) return 0;
  HWND control = ctl::ControlOf(context, record);
  if (!control) return 0;
  const ListMessages& m = kMessages[index];
  if (!rebuild && (info->mode == LIST_MODE_ITEMS || (info->flags & LIST_STATE_ICONS))) rebuild = 1;
  SendMessageW(control, WM_SETREDRAW, FALSE, 0);
  LRESULT top = 0;
  if (rebuild) {
    if (index == 0) top = SendMessageW(control, LB_GETTOPINDEX, 0, 0);
    if (!(info->flags & LIST_UPDATE_IN_PLACE) || reset) SendMessageW(control, m.reset, 0, 0);
  }
  int result = 1;
  if (info->flags & LIST_FILL_CALLBACK) {
    result = info->fill ? info->fill(context, record, info, index) : 0;
  } else if (info->mode == LIST_MODE_OPTIONS) {
    if (!opt_GetCurrentList(context->window, record)) {
      EnableWindow(control, FALSE);
    } else {
      int16_t state = DISP_SHOW;
      if (context->canChange) ctl_RefreshControlState(context->window, record, &state);
      result = FillValues(context, record, info, index, rebuild != 0);
    }
  } else {
    result = FillItems(context, record, info, index, reset != 0);
    if (index == 0 && rebuild) SendMessageW(control, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  }
  if (IsEditableCombo(info, index)) ShowComboValue(context, record, info);
  SendMessageW(control, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(control, nullptr, TRUE);
  return result;
}

int32_t ctl_ListControlHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const ListControlInfo* info, int index) {
  if (!context || !record || !info || index < 0 || index > 1) return 0;
  int32_t result = 0;
  switch (message) {
    case WM_DRAWITEM:
      if ((info->flags & LIST_DRAW_CALLBACK) && info->draw)
        return info->draw(context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), record, info, index);
      return ctl_DrawListEntry(context, record, info, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), index);
    case WM_VKEYTOITEM:
      return index == 0 ? OnKey(context, record, info, wParam) : -2;
    case WM_NOTIFY: {
      const UINT code = ctl::NotifyCode(message, lParam);
      if (code == static_cast<UINT>(PSN_SETACTIVE)) {
        LoadIcons(context);
        if (wParam != ctl::kReactivation) {
          TakeNearestOffered(context, record, info);
          ctl_RebuildList(context, record, info, index, 1, 1);
        }
      } else if (code == static_cast<UINT>(PSN_KILLACTIVE) || code == static_cast<UINT>(PSN_RESET) ||
                 code == static_cast<UINT>(PSN_APPLY)) {
        // Cancel shows no range message: neither a reset nor a Cancel button validates.
        if (code == static_cast<UINT>(PSN_KILLACTIVE) && IsEditableCombo(info, index) &&
            context->buttonAction != ACTION_CANCEL)
          result = ctl_ValidateComboText(context, message, record, info->edit);
        RemoveIcons(context);
        if (IsEditableCombo(info, index)) ctl_DiscardSavedText(context, record);
      }
      break;
    }
    case WM_INITDIALOG:
      break;
    case WM_COMMAND:
      return OnCommand(context, record, info, index, wParam);
    case UM_REFRESH_CONTROL: {
      const ControlRecord* from = dlg_GetCurrentControl(context);
      if (!from) return 0;
      // A combo box looks at its options again too when another control's
      // change may have narrowed them: a closed list offers nothing it would
      // refuse (an arrow key picks from it without dropping it down).
      if (index == 0 || from != record) ctl_EvaluateListConstraints(context, record);
      if (from != record) TakeNearestOffered(context, record, info);
      const bool other = from != record && !(index == 0 && (info->flags & LIST_KEEP_ON_OTHER_REFRESH));
      ctl_RebuildList(context, record, info, index, other ? 1 : 0, 0);
      return 1;
    }
    case UM_NARROW_LISTS:
      // The page is not shown: its options are looked at as the change left them.
      ctl_EvaluateListConstraints(context, record);
      TakeNearestOffered(context, record, info);
      return 0;
    case UM_VALIDATE_CONTROL:
      return IsEditableCombo(info, index) && ctl_ValidateComboText(context, message, record, info->edit) ? 1 : 0;
    case UM_RESET_CONTROL:
      return ctl_RebuildList(context, record, info, index, 0, 0);
    default:
      return 0;
  }
  if (index == 1 && IsXpOrLater()) {
    HWND control = ctl::ControlOf(context, record);
    if (control) SendMessageW(control, CB_SETMINVISIBLE, kMinVisibleEntries, 0);
  }
  return result;
}

int32_t ctl_ComboBoxHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  return ctl_ListControlHandler(context, message, wParam, lParam, record, static_cast<const ListControlInfo*>(extra),
                                1);
}

int32_t ctl_ListBoxHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra) {
  return ctl_ListControlHandler(context, message, wParam, lParam, record, static_cast<const ListControlInfo*>(extra),
                                0);
}
