// The favorites of a document sheet: the selector of the first tab, the save
// and manage dialogs and the per-sheet state. The favorites store itself
// (entries, order, presets, margins) is the settings core's; this file is the
// person's side of it. Taking a favorite is whole or nothing: every step that
// can stop it runs on a copy, and the working settings change only at the end.
#include "ui/pages/favorites_ui.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/constraint_engine.h"
#include "core/ddd_reader.h"
#include "core/display_units.h"
#include "core/favorites.h"
#include "core/keyed_list.h"
#include "core/margin_store.h"
#include "core/paper_checks.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/user_store.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/owner_drawn.h"
#include "ui/pages/favorite_tree.h"
#include "ui/pages/favorites_file.h"
#include "ui/pages/stamp_settings.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/option_icons.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/setting_access.h"
#include "ui/sheet/sheet_context.h"

namespace {

// Inserts at position i of the list; at the end the entry is appended.
int ListInsert(KeyedList* list, int i, uint64_t key, uint64_t subkey, void* data) {
  return i >= uiu_ListCount(list) ? uiu_ListAdd(list, key, subkey, data) : uiu_ListInsertAt(list, i, key, subkey, data);
}

enum : uint16_t {
  kDeviceName = 1, kOrientation = 7, kDriverVersion = 258, kOwnMargins = 387, kSelected = 442, kMarginPlace = 463,
  kExportName = 375,
};
enum : int32_t {
  IDC_SELECTOR = 1013, IDC_SAVE_NAME = 1698, IDC_SAVE_COMMENT = 1700, IDC_OK = 1092, IDC_CANCEL = 1091,
  IDC_LIST = 1707, IDC_UP = 1710, IDC_DOWN = 1709, IDC_DELETE = 1708, IDC_NAME = 1705, IDC_NAME_LABEL = 1704,
  IDC_COMMENT = 1702, IDC_COMMENT_LABEL = 1703, IDC_IMPORT = 1715, IDC_EXPORT = 1716, IDC_TREE = 1759,
};
enum : int {
  IDS_LENGTH = 425, IDS_TOO_MANY = 482, IDS_DELETE = 484, IDS_NAME_FIELD = 4712,
  IDS_COMMENT_FIELD = 4713, IDS_FAVORITES = 4714, IDS_MODIFIED = 4715, IDS_IMPORT_FAILED = 4716,
  IDS_DUPLICATE = 4717, IDS_ADJUSTED_USER = 4718, IDS_ADJUSTED_PRESET = 4719, IDS_ADJUSTED_IMPORT = 4720,
  IDS_EXPORT_FAILED = 4724,
};
constexpr uint32_t kFeatureSkipValidation = 0xFFFF002E;  // -65490
constexpr int kNameChars = 32, kCommentChars = 255, kEntryNameChars = 36, kCommentBuffer = 257;
constexpr int kMessageChars = 1024, kWordChars = 128;
constexpr int kSettingsBytes = static_cast<int>(sizeof(SettingsBuffer));
constexpr uint16_t kMarginPaperEntry = 30;
constexpr int kDeviceNameChars = 33;
const WCHAR kFavoriteKey[] = TEXT("Favorite");
const WCHAR kExportForbidden[] = TEXT("\\/:,;*?\"<>|");

const int kNameSingle[] = {9235, 9220, 9221, ID_NONE};
const int kCommentSingle[] = {9231, 9235, 9220, 9221, ID_NONE};
const int kDouble[] = {9222, ID_NONE};

// ---- the sheet's pieces ----

FavoritesUiState* StateOf(HWND window) { return dlg_GetPageFavoritesUi(window); }

SettingsBuffer* NewSettings() {
  return static_cast<SettingsBuffer*>(GlobalAlloc(GPTR, sizeof(SettingsBuffer)));
}

int32_t SettingOr(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, int32_t fallback) {
  int32_t v = fallback;
  return ddm_GetIntValue(id, s, d, &v) ? v : fallback;
}

bool SetByte(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, int32_t v) {
  return ddm_SetValueArgTyped(s, d, id, DDMTYPE_BYTE, SettingArg::Number(static_cast<uint8_t>(v))) == ITEM_OK;
}

// The device name of the settings (empty when unreadable), copied unit by
// unit: a text in a settings buffer may lie at an odd offset.
std::basic_string<WCHAR> DeviceNameOf(SettingsBuffer* s, DeviceBuffer* d) {
  WCHAR name[kDeviceNameChars] = {};
  doc_ReadText(kDeviceName, s, d, name, kDeviceNameChars);
  return name;
}

bool SetText(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, const WCHAR* text) {
  return ddm_SetValue(id, s, d, DDMTYPE_STRING, 2 * (lstrlenW(text) + 1), &text) == ITEM_OK;
}

int PresetCount(SettingsModel* model) {
  uint16_t type = 0, count = 0;
  WCHAR* name = nullptr;
  DddRecord* item = nullptr;
  if (!ddm_GetItemInfo(model, kPresetFavoritesItem, &type, &count, &name, &item, nullptr)) return 0;
  if (name) GlobalFree(name);
  ddm_FreeItem(item);
  return count;
}

WCHAR* CopyText(const WCHAR* text) {
  const int n = lstrlenW(text ? text : TEXT("")) + 1;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n) * sizeof(WCHAR)));
  if (copy) lstrcpynW(copy, text ? text : TEXT(""), n);
  return copy;
}

void FreeEntry(FavoriteEntry* entry) {
  if (!entry) return;
  if (entry->comment) GlobalFree(entry->comment);
  GlobalFree(entry);
}

void ClearList(FavoritesUiState* f) {
  if (!f || !f->list) return;
  while (uiu_ListCount(f->list) > 0) {
    FreeEntry(static_cast<FavoriteEntry*>(uiu_ListGetAt(f->list, 0)));
    uiu_ListRemoveAt(f->list, 0);
  }
}

FavoriteEntry* EntryAt(FavoritesUiState* f, int i) {
  return f && f->list && i >= 0 ? static_cast<FavoriteEntry*>(uiu_ListGetAt(f->list, i)) : nullptr;
}
int EntryCount(FavoritesUiState* f) { return f && f->list ? uiu_ListCount(f->list) : 0; }

// The order array of the store: `slots` numbers, the used part ended by the first 0.
std::vector<uint16_t> LoadOrder(SheetState* s, int slots, bool* present = nullptr) {
  std::vector<uint16_t> order(static_cast<size_t>(slots > 0 ? slots : 0), 0);
  const bool read = slots > 0 && fav_LoadOrder(s->printer, s->model, order.data(), slots);
  if (present) *present = read;
  if (!read) std::fill(order.begin(), order.end(), 0);
  return order;
}
int UsedCount(const std::vector<uint16_t>& order) {
  int n = 0;
  while (n < static_cast<int>(order.size()) && order[static_cast<size_t>(n)]) ++n;
  return n;
}

int Show(HWND window, UINT type, const WCHAR* text) {
  return uiu_ShowSheetMessage(window, type, kNoResourceId, text);
}

std::basic_string<WCHAR> Word(int id) {
  WCHAR text[kWordChars] = {};
  LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(id), text, kWordChars);
  return text;
}

// Message 425 for a field: (field, min, max, max, max / 2).
void LengthMessage(HWND window, int field, int min, int max) {
  WCHAR* text = nullptr;
  if (!uiu_FormatResourceString(nullptr, &text, kMessageChars, IDS_LENGTH, Word(field).c_str(), min, max, max,
                                max / 2))
    return;
  Show(window, MB_OK | MB_ICONWARNING, text);
  GlobalFree(text);
}

void DuplicateMessage(HWND window, int field, const WCHAR* name) {
  WCHAR* text = nullptr;
  if (!uiu_FormatResourceString(nullptr, &text, kMessageChars, IDS_DUPLICATE, Word(field).c_str(), name)) return;
  Show(window, MB_OK | MB_ICONWARNING, text);
  GlobalFree(text);
}

// A refused name or comment whose length fits is refused for a character,
// which the warning names; any other refusal gets the length message with
// the lengths the field takes.
void RefusalMessage(HWND window, int field, int min, int max, const WCHAR* text, const int* single) {
  const int bytes = uiu_AnsiByteLength(text);
  if (bytes < min || bytes > max ||
      !uiu_ShowRefusedChar(window, Word(field).c_str(), text, single, kDouble, nullptr, nullptr))
    LengthMessage(window, field, min, max);
}

bool NameCharsValid(const WCHAR* name, uint32_t flags, bool withSets) {
  return uiu_CheckTextChars(name, withSets ? kNameSingle : nullptr, withSets ? kDouble : nullptr, nullptr, nullptr,
                            flags, 0) == 1;
}
bool CommentValid(const WCHAR* comment) {
  return uiu_CheckTextChars(comment, kCommentSingle, kDouble, nullptr, nullptr, 0x202, 0) == 1 &&
         uiu_AnsiByteLength(comment) <= kCommentChars;
}

void SetTooltip(FavoritesUiState* f, HWND page) {
  if (!f || !f->tooltip) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = page;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(page, IDC_SELECTOR));
  tool.lpszText = f->comment;
  SendMessageW(f->tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TakeComment(FavoritesUiState* f, HWND page, const WCHAR* comment) {
  lstrcpynW(f->comment, comment ? comment : TEXT(""), kCommentBuffer);
  SetTooltip(f, page);
}

// ---- the list ----

void InstallPresetsAndVersion(SheetState* s, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* order,
                              int slots) {
  fav_InstallPresets(s->printer, s->model, DeviceNameOf(settings, device).c_str(), order, slots);
  const uint16_t version = static_cast<uint16_t>(SettingOr(settings, device, kDriverVersion, 0));
  usr_WriteValue(s->printer, s->model, &version, sizeof version, REG_BINARY, kFavoriteKey, TEXT("DriverVersion"));
}

// The option of item 36888 whose name is the preset's (its icon), else the last.
uint16_t PresetOption(SettingsModel* model, const WCHAR* name, int count) {
  for (int i = 1; i < count; ++i) {
    DddRecord* option = ddm_GetOption(model, kPresetFavoritesItem, static_cast<uint16_t>(i), nullptr);
    const WCHAR* text = nullptr;
    WCHAR first[kEntryNameChars] = {};
    if (option && ddm_GetOptionFields(model, option, nullptr, &text, nullptr, nullptr))
      ctl_TextBeforeLastCr(text, first, kEntryNameChars);
    ddm_FreeOption(option);
    if (first[0] && lstrcmpW(first, name) == 0) return static_cast<uint16_t>(i);
  }
  return static_cast<uint16_t>(count);
}

// Drops presets the driver data no longer lists; the chosen position follows
// its favorite. The new order has no gaps.
void DropStalePresets(SheetState* s, SettingsBuffer* settings, DeviceBuffer* device, std::vector<uint16_t>* order,
                      int slots) {
  const int count = PresetCount(s->model);
  int position = SettingOr(settings, device, kSelected, 0);
  bool lost = false, changed = false;
  std::vector<uint16_t> kept;
  const int used = UsedCount(*order);
  for (int i = 0; i < used; ++i) {
    const uint16_t n = (*order)[static_cast<size_t>(i)];
    WCHAR name[kEntryNameChars] = {};
    DWORD flag = 1;
    if (!fav_LoadEntry(s->printer, s->model, settings, device, n, nullptr, name, kEntryNameChars, nullptr, 0, &flag,
                       slots)) {
      continue;
    }
    if (flag == kPresetFlag && PresetOption(s->model, name, count) == count) {
      if (i == position) lost = true;
      else if (i < position) --position, changed = true;
      continue;
    }
    kept.push_back(n);
  }
  if (lost) {
    position = 0;
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i] == 1) position = static_cast<int>(i);
  }
  std::fill(order->begin(), order->end(), 0);
  std::copy(kept.begin(), kept.end(), order->begin());
  if (lost || changed) {
    SetByte(settings, device, kSelected, position);
    const uint8_t byte = static_cast<uint8_t>(position);
    usr_WriteValue(s->printer, s->model, &byte, 1, REG_BINARY, kFavoriteKey, TEXT("SelPosition"));
  }
}

void BuildList(SheetState* s, FavoritesUiState* f, SettingsBuffer* settings, DeviceBuffer* device,
               const std::vector<uint16_t>& order) {
  uint8_t position = 0;
  DWORD size = 1;
  if (usr_ReadValue(s->printer, s->model, &position, &size, nullptr, kFavoriteKey, TEXT("SelPosition")) == 0 &&
      size == 1)
    SetByte(settings, device, kSelected, position);
  ClearList(f);
  const int count = PresetCount(s->model);
  for (int i = 0; i < UsedCount(order) && i < f->slots; ++i) {
    auto* entry = static_cast<FavoriteEntry*>(GlobalAlloc(GPTR, sizeof(FavoriteEntry)));
    WCHAR comment[kCommentBuffer] = {};
    if (!entry) return;
    entry->number = order[static_cast<size_t>(i)];
    if (!fav_LoadEntry(s->printer, s->model, settings, device, static_cast<int>(entry->number), nullptr, entry->name,
                       kEntryNameChars, comment, kCommentBuffer, &entry->flag, f->slots) ||
        !(entry->comment = CopyText(comment)) ||
        !ListInsert(f->list, EntryCount(f), entry->number, 0, entry)) {
      FreeEntry(entry);
      continue;
    }
    entry->iconOption = entry->flag == kPresetFlag ? PresetOption(s->model, entry->name, count)
                                                   : static_cast<uint16_t>(count);
  }
}

void InitSelector(MessageContext* context, FavoritesUiState* f) {
  SheetState* s = dlg_GetSheetState(context->window);
  if (!s || !f) return;
  f->modified = 0;
  f->slots = PresetCount(s->model) + kFavoriteSlotExtra;
  bool present = false;
  std::vector<uint16_t> order = LoadOrder(s, f->slots, &present);
  if (!present) {
    SetByte(context->settings, context->device, kSelected, 0);
    InstallPresetsAndVersion(s, context->settings, context->device, order.data(), f->slots);
  } else {
    uint16_t stored = 0;
    DWORD size = sizeof stored;
    if (usr_ReadValue(s->printer, s->model, &stored, &size, nullptr, kFavoriteKey, TEXT("DriverVersion")) != 0 ||
        size != sizeof stored)
      stored = 0;
    const int version = SettingOr(context->settings, context->device, kDriverVersion, 0);
    if (stored < version) {
      DropStalePresets(s, context->settings, context->device, &order, f->slots);
      InstallPresetsAndVersion(s, context->settings, context->device, order.data(), f->slots);
    }
  }
  order = LoadOrder(s, f->slots);
  BuildList(s, f, context->settings, context->device, order);
  f->openedPosition = SettingOr(context->settings, context->device, kSelected, 0);
  f->openedNumber = f->openedPosition < EntryCount(f) ? EntryAt(f, f->openedPosition)->number : 0;
}

int FirstWithNumber(FavoritesUiState* f, DWORD number) {
  for (int i = 0; i < EntryCount(f); ++i)
    if (EntryAt(f, i)->number == number) return i;
  return -1;
}

bool SelectFirstFavorite(MessageContext* context, FavoritesUiState* f) {
  const int at = FirstWithNumber(f, 1);
  if (at < 0) return false;
  SetByte(context->settings, context->device, kSelected, at);
  SendDlgItemMessageW(context->window, IDC_SELECTOR, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  f->modified = 0;
  TakeComment(f, context->window, EntryAt(f, at)->comment);
  return true;
}

void FillSelector(MessageContext* context, FavoritesUiState* f, bool otherControl, bool afterDefaults) {
  SheetState* s = dlg_GetSheetState(context->window);
  HWND combo = GetDlgItem(context->window, IDC_SELECTOR);
  if (!s || !combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  if (otherControl) f->modified = 1;
  if (afterDefaults && !SelectFirstFavorite(context, f)) return;
  int position = SettingOr(context->settings, context->device, kSelected, 0);
  if (position >= EntryCount(f)) {
    if (!SelectFirstFavorite(context, f)) return;
    position = SettingOr(context->settings, context->device, kSelected, 0);
  }
  FavoriteEntry* chosen = EntryAt(f, position);
  if (!chosen) return;
  if (f->modified == 0) {
    SettingsBuffer* loaded = NewSettings();
    if (!loaded) return;
    const int read = fav_LoadEntry(s->printer, s->model, context->settings, context->device,
                                   static_cast<int>(chosen->number), loaded, nullptr, 0, nullptr, 0, nullptr,
                                   f->slots);
    if (read) {
      // The device name is this printer's in the working settings, whatever the favorite kept.
      SetText(loaded, context->device, kDeviceName, DeviceNameOf(context->settings, context->device).c_str());
      if (!favmap_CompareSettings(loaded, context->settings, context->device)) f->modified = 1;
    }
    GlobalFree(loaded);
    if (!read) return;
  }
  // Each entry is known by its favorite's number, never by the list's own
  // entry: the dialogs over the page free and rebuild that list.
  for (int i = 0; i < EntryCount(f); ++i) {
    FavoriteEntry* e = EntryAt(f, i);
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e->name));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(e->number));
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  TakeComment(f, context->window, chosen->comment);
}

// The paper margins a favorite keeps, bound for where the sheet keeps
// margins: per user, unless the sheet is the system's printing-preferences
// window (the host check), then the printer's table. They are read whole
// before the take asks anything and written only once nothing can stop it,
// so the check before the question sees the margins stored before the take.
struct TakenMargins {
  bool any = false;
  int perUser = 0;
  int orientation = MARGIN_PORTRAIT;
  WCHAR* modelKey = nullptr;
  MarginTable* table = nullptr;  // the printer's table with the favorite's margins set in it
  struct Paper {
    uint32_t id;
    int32_t display[4];
  };
  std::vector<Paper> papers;
  TakenMargins() = default;
  TakenMargins(const TakenMargins&) = delete;
  TakenMargins& operator=(const TakenMargins&) = delete;
  ~TakenMargins() {
    if (table) mrg_FreeTable(table);
    if (modelKey) GlobalFree(modelKey);
  }
};

// Reads the favorite's margins into `out`. 1 read (or none kept), 0 on any failure.
int ReadTakenMargins(MessageContext* context, SheetState* s, SettingsBuffer* candidate, int number,
                     TakenMargins* out) {
  if (fav_LoadMarginCount(s->printer, s->model, number) == 0) return 1;
  out->any = true;
  out->orientation = SettingOr(candidate, context->device, kOrientation, 1);
  if (ddd_ReadEntryString(s->model->main, kMarginPaperEntry, 0, &out->modelKey) != 0 || !out->modelKey) return 0;
  HKEY key = nullptr;
  if (!fav_OpenMarginKey(s->printer, s->model, &key, number)) return 0;
  out->perUser = host_ClassifyHostCaption(context->window, s->printerName, s->sheetFlags) != HOST_OTHER ? 1 : 0;
  if (!out->perUser) out->table = mrg_LoadTable(s->printer);
  bool ok = out->perUser || out->table;
  TakenMargins::Paper paper{};
  WCHAR name[257] = {};
  for (DWORD i = 0; ok && fav_EnumMarginValue(key, i, out->orientation, name, paper.display); ++i) {
    // Values whose names are not paper ids ("Num") are not margins.
    paper.id = 0;
    bool digits = name[0] != 0;
    for (const WCHAR* p = name; digits && *p; ++p) {
      digits = *p >= '0' && *p <= '9' && paper.id <= 0xFFFFFFFFu / 10;
      paper.id = paper.id * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (!digits) continue;
    if (out->table)
      ok = mrg_SetInTable(s->printer, paper.id, paper.display, out->table, out->orientation) == 1;
    else
      out->papers.push_back(paper);
  }
  RegCloseKey(key);
  return ok ? 1 : 0;
}

// Writes what ReadTakenMargins read. 1 stored, 0 on a failure.
int WriteTakenMargins(SheetState* s, const TakenMargins& margins) {
  if (margins.table) return mrg_SaveTable(s->printer, margins.table) == 1 ? 1 : 0;
  for (const TakenMargins::Paper& paper : margins.papers)
    if (mrg_WriteUserMargin(s->printer, s->model, margins.modelKey, paper.id, paper.display, margins.orientation) != 1)
      return 0;
  return 1;
}

// Takes the favorite at the combo's selection into the working settings.
// Everything that can stop the take (reading the favorite and its margins,
// the check and its question) runs before anything is stored.
// The refresh names the selector as its cause, so every edit shows the taken
// value; an edit left showing what was typed before would store it again
// when the page is left.
void ApplySelected(MessageContext* context, FavoritesUiState* f, const ControlRecord* selector) {
  SheetState* s = dlg_GetSheetState(context->window);
  HWND combo = GetDlgItem(context->window, IDC_SELECTOR);
  if (!s || !combo) return;
  const int before = f->modified;
  const int oldPosition = SettingOr(context->settings, context->device, kSelected, 0);
  const auto stop = [&] {
    f->modified = before;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(oldPosition), 0);
  };
  const LRESULT position = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  FavoriteEntry* entry = EntryAt(f, static_cast<int>(position));
  if (position < 0 || !entry) return;
  SettingsBuffer* candidate = NewSettings();
  if (!candidate) return stop();
  SettingsBuffer* again = nullptr;  // the favorite stored again, as the person asked
  int modified = 0, storeAgain = 0;
  WCHAR comment[kCommentBuffer] = {};
  const int number = static_cast<int>(entry->number);
  TakenMargins margins;
  bool ok = fav_LoadEntry(s->printer, s->model, context->settings, context->device, number, candidate, nullptr, 0,
                          comment, kCommentBuffer, nullptr, f->slots) &&
            SetText(candidate, context->device, kDeviceName,
                    DeviceNameOf(context->settings, context->device).c_str());
  if (ok) {
    // The candidate keeps pointers into itself only through the value cells read
    // from it, so it may be moved whole into the working settings at the end.
    ok = ReadTakenMargins(context, s, candidate, number, &margins) == 1;
    if (ok && margins.any) ok = SetByte(candidate, context->device, kMarginPlace, margins.perUser);
  }
  if (ok)
    ok = favui_CheckAdjusted(context, candidate, entry->name, entry->flag == kPresetFlag, number, 0, &modified,
                             &storeAgain) == 1;
  if (ok && storeAgain) {
    again = NewSettings();
    ok = again != nullptr;
    if (ok) std::memcpy(again, candidate, sizeof(SettingsBuffer));
  }
  if (ok) ok = SetByte(candidate, context->device, kSelected, static_cast<int32_t>(position));
  if (ok && margins.any) ok = WriteTakenMargins(s, margins) == 1;
  if (ok && again) ok = fav_SaveEntry(s->printer, s->model, number, again, nullptr, nullptr, nullptr) != 0;
  if (again) GlobalFree(again);
  if (!ok) {
    GlobalFree(candidate);
    return stop();
  }
  std::memcpy(context->settings, candidate, sizeof(SettingsBuffer));
  GlobalFree(candidate);
  f->modified = modified;
  stpui_SyncDocumentStamp(context->window);
  TakeComment(f, context->window, comment);
  dlg_QueueRefresh(context, 1, nullptr, selector);
  dlg_RefreshPage(context, nullptr);
  dlg_QueueRefresh(context, 0, nullptr, nullptr);
}

// An entry of the selector is drawn from the favorite of its number as the
// list holds it now: one a dialog over the page deleted is drawn no more,
// until the page fills the box again.
void DrawSelectorItem(MessageContext* context, FavoritesUiState* f, const DRAWITEMSTRUCT* item) {
  if (!item || item->itemID == static_cast<UINT>(-1) || item->itemData == static_cast<ULONG_PTR>(CB_ERR)) return;
  const int at = FirstWithNumber(f, static_cast<DWORD>(item->itemData));
  if (at < 0) return;
  const FavoriteEntry* entry = EntryAt(f, at);
  WCHAR text[kEntryNameChars + kWordChars] = {};
  favui_SelectorText(Word(IDS_MODIFIED).c_str(), entry->name, f->modified, (item->itemState & ODS_COMBOBOXEDIT) != 0,
                     text, static_cast<int>(std::size(text)));
  favui_DrawFavoriteItem(context, item, 1, entry->iconOption, text);
}

// The icon of option `option` of item 36888: its picture, a packed icon DIB.
// Null when the option has none or it cannot be read.
HICON OptionIcon(SettingsModel* model, uint16_t option) {
  if (!model || !option) return nullptr;
  DddRecord* record = ddm_GetOption(model, kPresetFavoritesItem, option, nullptr);
  DddRecord* picture = nullptr;
  uint16_t kind = 0;
  HICON icon = nullptr;
  HPALETTE palette = nullptr;
  // The option's fields name the picture; it is read whole, with its bits.
  if (record && ddm_GetOptionFields(model, record, nullptr, nullptr, nullptr, nullptr) &&
      ddd_GetOptionTarget(1, model->main, model->linked, record, &kind, &picture) == DDD_OK && kind == 12 &&
      picture) {
    const auto* p = static_cast<const DddPictureRecord*>(picture);
    opt_IconFromDib(dlg_GetResourceModule(), p->dib, p->dib ? p->dibSize : 0, &icon, &palette);
  }
  if (palette) DeleteObject(palette);
  if (picture) ddd_FreeRecord(&picture);
  ddm_FreeOption(record);
  return icon;
}

}  // namespace

// ---------------------------------------------------------------- state

void favui_DrawFavoriteItem(MessageContext* context, const DRAWITEMSTRUCT* item, int index, uint16_t iconOption,
                            const WCHAR* text) {
  if (!context || !item) return;
  SheetState* s = dlg_GetSheetState(context->window);
  HICON icon = s ? OptionIcon(s->model, iconOption) : nullptr;
  // The icon column is kept when there is no icon, so every name starts alike.
  const ListControlInfo info{LIST_MODE_OPTIONS, 0, 0, LIST_STATE_ICONS, nullptr, nullptr, nullptr, nullptr};
  ctl_DrawIconTextItem(context, nullptr, &info, item, index, nullptr, text ? text : TEXT(""),
                       reinterpret_cast<ULONG_PTR>(icon));
  if (icon) DestroyIcon(icon);
}

int favui_ValidateControls(MessageContext* context) {
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  dlg_GetPageRecords(context->window, context->page, &records, &count);
  return dlg_SendToControls(context, UM_VALIDATE_CONTROL, 0, 0, records, count, 0) == 0 ? 1 : 0;
}

int favui_CheckAdjusted(MessageContext* context, SettingsBuffer* candidate, const WCHAR* name, int preset, int number,
                        int messageId, int* modified, int* storeAgain) {
  SheetState* s = context ? dlg_GetSheetState(context->window) : nullptr;
  if (!s || !candidate || !modified) return 0;
  uint32_t units[2] = {};
  uiu_GetUnitFlags(s, units);
  // A favorite is stored as the sheet held it, before its OK named a custom
  // size in the DEVMODE's size fields; without them the paper check takes
  // paper 256 for a form number and puts the default paper in its place.
  if (!dlg_SyncCustomPaperFields(candidate, context->device)) return 0;
  MessagePair* pair = nullptr;
  if (!psz_CheckSettingsOnApply(dlg_GetResourceModule(), s->printer, s->model, candidate, s->sheetFlags,
                                context->device, 0, 0, CHECK_SHEET_PASS, 1, ID_NONE, units, context->window, &pair))
    return 0;
  if (!pair) return 1;
  int status = 0;
  const WCHAR* first = psz_GetMessageText(pair, 0, &status);
  int goOn = 1;
  if (first) {
    const std::basic_string<WCHAR> word = Word(IDS_FAVORITES);
    WCHAR* text = nullptr;
    const int id = messageId ? messageId : preset ? IDS_ADJUSTED_PRESET : IDS_ADJUSTED_USER;
    if (!name) name = TEXT("");
    if (uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(id), word.c_str(), name, first,
                                 name)) {
      if (id == IDS_ADJUSTED_USER) {
        const int answer = Show(context->window, MB_YESNO | MB_ICONQUESTION, text);
        if (answer == IDYES && storeAgain)
          *storeAgain = 1;
        else if (answer == IDYES)
          goOn = fav_SaveEntry(s->printer, s->model, number, candidate, nullptr, nullptr, nullptr) ? 1 : 0;
        else if (answer == IDNO)
          *modified = 1;
        else
          goOn = 0;
      } else {
        const int answer = Show(context->window, MB_OK | MB_ICONWARNING, text);
        if (answer == IDOK) {
          *modified = 1;
          // The imported favorite keeps the adjusted settings.
          if (id == IDS_ADJUSTED_IMPORT)
            goOn = fav_SaveEntry(s->printer, s->model, number, candidate, nullptr, nullptr, nullptr) ? 1 : 0;
        } else {
          goOn = 0;
        }
      }
      GlobalFree(text);
    }
  }
  psz_FreeMessagePair(&pair);
  return goOn;
}


int favui_CreateState(SheetState* state) {
  if (!state) return 0;
  auto* f = static_cast<FavoritesUiState*>(GlobalAlloc(GPTR, sizeof(FavoritesUiState)));
  if (!f) return 0;
  f->list = uiu_ListCreate();
  if (!f->list) {
    GlobalFree(f);
    return 0;
  }
  dlg_SetFavoritesUi(state, f);
  return 1;
}

void favui_FreeState(SheetState* state) {
  FavoritesUiState* f = dlg_GetFavoritesUi(state);
  if (!f) return;
  ClearList(f);
  uiu_ListDestroy(&f->list);
  if (f->detail) GlobalFree(f->detail);
  GlobalFree(f);
  dlg_SetFavoritesUi(state, nullptr);
}

int favui_SaveAndRelease(SheetState* state, SettingsBuffer* settings, DeviceBuffer* device, int applied) {
  if (!state) return 0;
  int ok = 1;
  if (applied && settings && device && state->model) {
    ConstraintContext paper{state->model, settings, device};
    cst_ValidatePaperForm(state->printer, &paper);
    ok = fav_SaveEntry(state->printer, state->model, 2, settings, nullptr, nullptr, nullptr);
    if (ok) {
      if (SettingOr(settings, device, kOwnMargins, 0) == 1)
        ok = fav_SaveMargins(state->printer, state->model, SettingOr(settings, device, kMarginPlace, 0), 2,
                             SettingOr(settings, device, kOrientation, 1));
      else
        ok = fav_DeleteMargins(state->printer, state->model, 2);
    }
  } else if (FavoritesUiState* f = dlg_GetFavoritesUi(state); f && f->openedNumber && state->model) {
    // The settings handed back are the ones the sheet was given: their
    // position names whatever favorite sits there now. A deleted favorite
    // gives way to favorite 1, as within the manage dialog's Cancel.
    int at = FirstWithNumber(f, f->openedNumber);
    if (at < 0) at = FirstWithNumber(f, 1);
    if (at >= 0 && at != f->openedPosition) {
      const uint8_t byte = static_cast<uint8_t>(at);
      usr_WriteValue(state->printer, state->model, &byte, 1, REG_BINARY, kFavoriteKey, TEXT("SelPosition"));
    }
  }
  favui_FreeState(state);
  return ok;
}

void favui_SelectorText(const WCHAR* prefix, const WCHAR* name, int modified, int editField, WCHAR* out,
                        int capacity) {
  if (!out || capacity < 1) return;
  out[0] = 0;
  if (modified && editField && prefix) lstrcpynW(out, prefix, capacity);
  uiu_AppendBounded(out, name ? name : TEXT(""), capacity);
  int cut = 0;
  uiu_TruncateAnsi(kNameChars, out, &cut);
}

int32_t favui_SelectionAfterManage(int32_t position, const DWORD* listNumbers, int32_t listCount,
                                   const int32_t* deleted, int32_t deletedCount, const DWORD* rowNumbers,
                                   int32_t rowCount) {
  bool wasDeleted = false;
  int32_t below = 0;
  for (int32_t i = 0; i < deletedCount; ++i) {
    if (deleted[i] == position) wasDeleted = true;
    if (deleted[i] < position) ++below;
  }
  // After the deletions the state's list lost the deleted entries, each
  // recorded by its position in the list as the dialog opened.
  const DWORD* numbers = rowNumbers ? rowNumbers : listNumbers;
  const int32_t count = rowNumbers ? rowCount : listCount;
  if (wasDeleted) {
    for (int32_t i = 0; i < count; ++i)
      if (numbers[i] == 1) return i;
    return position;
  }
  if (!rowNumbers) return position - below;
  const int32_t at = position - below;
  if (at < 0 || at >= listCount) return position;
  for (int32_t i = 0; i < rowCount; ++i)
    if (rowNumbers[i] == listNumbers[at]) return i;
  return position;
}

void favui_ExportFileName(const WCHAR* name, WCHAR* out, int capacity) {
  if (!out || capacity < 1) return;
  lstrcpynW(out, name ? name : TEXT(""), capacity);
  if (!uiu_RemoveChars(out, kExportForbidden)) {
    // A name without an ANSI form loses the characters one by one.
    int w = 0;
    for (int r = 0; out[r]; ++r) {
      bool forbidden = false;
      for (const WCHAR* p = kExportForbidden; *p && !forbidden; ++p) forbidden = out[r] == *p;
      if (!forbidden) out[w++] = out[r];
    }
    out[w] = 0;
  }
}

// ---------------------------------------------------------------- the selector of the first tab

int32_t favui_SelectorHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  FavoritesUiState* f = StateOf(context->window);
  if (!f) return 0;
  switch (message) {
    case WM_INITDIALOG:
      InitSelector(context, f);
      return 0;
    case WM_DRAWITEM:
      DrawSelectorItem(context, f, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 1;
    case UM_REFRESH_CONTROL: {
      const ControlRecord* from = dlg_GetCurrentControl(context);
      const bool defaults = context->buttonAction == ACTION_DEFAULTS && context->actionResult == 1;
      FillSelector(context, f, from && from->controlId != IDC_SELECTOR, defaults);
      return 0;
    }
    case WM_COMMAND:
      switch (HIWORD(wParam)) {
        case CBN_DROPDOWN:
          f->dropdownOpen = 1, f->dropdownCancelled = 0, f->ignoreNextChange = 0;
          break;
        case CBN_SELENDCANCEL: f->dropdownCancelled = 1; break;
        // A choice confirmed (an arrow or a letter on the closed box, Enter
        // in the dropped list) is never the entry a cancelled list puts
        // back: where Escape puts nothing back, no change follows it to be
        // ignored, and the next choice must not be.
        case CBN_SELENDOK: f->ignoreNextChange = 0; break;
        case CBN_CLOSEUP:
          if (f->dropdownOpen && f->dropdownCancelled) f->ignoreNextChange = 1;
          f->dropdownOpen = 0, f->dropdownCancelled = 0;
          break;
        case CBN_SELCHANGE:
          if (!f->ignoreNextChange) ApplySelected(context, f, record);
          f->ignoreNextChange = 0;
          break;
        default: break;
      }
      return 0;
    default: break;
  }
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    SheetState* s = dlg_GetSheetState(context->window);
    if (!f->tooltip && s) {
      f->tooltip = dlg_GetTooltipWindow(s, TOOLTIP_TABS);
      if (f->tooltip) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = context->window;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(context->window, IDC_SELECTOR));
        tool.lpszText = f->comment;
        SendMessageW(f->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      }
    }
    f->dropdownOpen = f->dropdownCancelled = f->ignoreNextChange = 0;
    const bool defaults = context->buttonAction == ACTION_DEFAULTS && context->actionResult == 1;
    FillSelector(context, f, false, defaults);
  }
  return 0;
}

// ---------------------------------------------------------------- save dialog (35)

int32_t favui_SaveButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND) {
    FavoritesUiState* f = StateOf(context->window);
    if (!f) return 0;
    const int at = SettingOr(context->settings, context->device, kSelected, 0);
    const FavoriteEntry* chosen = EntryAt(f, at);
    // A user favorite is saved again under its name and comment; a preset's
    // settings become a new favorite, with a name and comment of its own.
    const bool own = chosen && chosen->flag != kPresetFlag;
    lstrcpynW(f->proposedName, own ? chosen->name : TEXT(""), kNameChars + 1);
    lstrcpynW(f->comment, own && chosen->comment ? chosen->comment : TEXT(""), kCommentBuffer);
    lstrcpynW(f->offeredComment, f->comment, kCommentBuffer);
    SheetState* s = dlg_GetSheetState(context->window);
    if (uiu_HasDriverFeature(s, kFeatureSkipValidation)) dlg_SetSkipValidation(s, 1);
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

namespace {

bool IsPresetEntryName(FavoritesUiState* f, const WCHAR* name) {
  for (int i = 0; i < EntryCount(f); ++i)
    if (EntryAt(f, i)->flag == kPresetFlag && favui_SameName(EntryAt(f, i)->name, name)) return true;
  return false;
}

// The name typed or picked changed: a comment the person did not type
// follows it, the comment of the favorite of that name (saved over, it keeps
// its comment), else none (a new favorite starts without one).
void OfferComment(HWND dialog, FavoritesUiState* f, const WCHAR* name) {
  HWND edit = GetDlgItem(dialog, IDC_SAVE_COMMENT);
  WCHAR shown[kCommentBuffer + 1] = {};
  GetWindowTextW(edit, shown, kCommentBuffer + 1);
  if (lstrcmpW(shown, f->offeredComment) != 0) return;
  const WCHAR* offer = TEXT("");
  for (int i = 0; i < EntryCount(f); ++i) {
    const FavoriteEntry* e = EntryAt(f, i);
    if (e->flag != kPresetFlag && favui_SameName(e->name, name)) offer = e->comment ? e->comment : TEXT("");
  }
  if (lstrcmpW(offer, shown) == 0) return;
  lstrcpynW(f->offeredComment, offer, kCommentBuffer);
  lstrcpynW(f->comment, offer, kCommentBuffer);
  SetWindowTextW(edit, offer);
}

}  // namespace

int32_t favui_SaveNameHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  FavoritesUiState* f = StateOf(context->window);
  HWND combo = GetDlgItem(context->window, IDC_SAVE_NAME);
  if (!f || !combo) return 0;
  if (message == WM_INITDIALOG) {
    for (int i = 0; i < EntryCount(f); ++i)
      if (EntryAt(f, i)->flag != kPresetFlag)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EntryAt(f, i)->name));
    SetWindowTextW(combo, f->proposedName);
    return 0;
  }
  // The name and comment take what is typed, as typed: one longer than its
  // field holds is refused by its length when left, never cut to fit.
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    SendMessageW(combo, CB_LIMITTEXT, 0, 0);
    return 0;
  }
  if (ctl::IsNotify(message, lParam, PSN_KILLACTIVE) && context->buttonAction == ACTION_CANCEL) {
    SetFocus(GetDlgItem(context->window, IDC_CANCEL));
    return 0;
  }
  if (message == WM_COMMAND && (HIWORD(wParam) == CBN_EDITCHANGE || HIWORD(wParam) == CBN_SELCHANGE)) {
    WCHAR name[kNameChars + 2] = {};
    const LRESULT picked = HIWORD(wParam) == CBN_SELCHANGE ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    // A pick reports before the field shows it: the name is the entry's.
    if (picked == CB_ERR || SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(picked), 0) > kNameChars + 1)
      GetWindowTextW(combo, name, kNameChars + 2);
    else
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(picked), reinterpret_cast<LPARAM>(name));
    OfferComment(context->window, f, name);
    return 0;
  }
  const bool killFocus = message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS;
  if (!killFocus && message != UM_VALIDATE_CONTROL) return 0;
  if (killFocus && GetFocus() == GetDlgItem(context->window, IDC_CANCEL)) return 0;
  WCHAR name[kNameChars + 2] = {};
  GetWindowTextW(combo, name, kNameChars + 2);
  const bool preset = IsPresetEntryName(f, name);
  const bool blank = uiu_BlankOnly(name);
  const bool valid = !preset && !blank && uiu_AnsiByteLength(name) <= kNameChars && NameCharsValid(name, 0x202, true);
  if (valid) {
    lstrcpynW(f->proposedName, name, kNameChars + 1);
    uiu_TrimBlanks(f->proposedName);
    return 0;
  }
  if (killFocus) {
    if (preset) {
      uiu_TrimBlanks(name);  // the name as it is taken
      DuplicateMessage(context->window, IDS_NAME_FIELD, name);
    } else if (blank) {
      uiu_ShowBlankOnly(context->window, Word(IDS_NAME_FIELD).c_str());
    } else {
      RefusalMessage(context->window, IDS_NAME_FIELD, 1, kNameChars, name, kNameSingle);
    }
    SetWindowTextW(combo, f->proposedName);
    SetFocus(combo);
    return 0;
  }
  SetFocus(GetDlgItem(context->window, IDC_SAVE_COMMENT));
  return 1;
}

int32_t favui_SaveCommentHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  FavoritesUiState* f = StateOf(context->window);
  HWND edit = GetDlgItem(context->window, IDC_SAVE_COMMENT);
  if (!f || !edit) return 0;
  if (message == WM_INITDIALOG) {
    SetWindowTextW(edit, f->comment);
  } else if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  } else if (((message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) || message == UM_VALIDATE_CONTROL) &&
             GetFocus() != GetDlgItem(context->window, IDC_CANCEL)) {
    // OK confirmed with Enter leaves the focus in the edit: the text is
    // taken as the controls are validated, or OK is refused.
    WCHAR comment[kCommentBuffer + 1] = {};
    GetWindowTextW(edit, comment, kCommentBuffer + 1);
    if (CommentValid(comment)) {
      lstrcpynW(f->comment, comment, kCommentBuffer);
    } else {
      RefusalMessage(context->window, IDS_COMMENT_FIELD, 0, kCommentChars, comment, kCommentSingle);
      SetWindowTextW(edit, f->comment);
      SetFocus(edit);
      return message == UM_VALIDATE_CONTROL ? 1 : 0;
    }
  }
  return 0;
}

namespace {

// Stores the working settings as a new favorite first in the order. 1, 0 on failure.
int SaveNew(MessageContext* context, SheetState* s, FavoritesUiState* f, std::vector<uint16_t>* order) {
  const int number = fav_FindFreeNumber(order->data(), f->slots);
  if (number < 1) return 0;
  for (size_t i = order->size() - 1; i > 0; --i) (*order)[i] = (*order)[i - 1];
  (*order)[0] = static_cast<uint16_t>(number);
  const DWORD flag = 1;
  if (!fav_SaveOrder(s->printer, s->model, order->data(), f->slots) ||
      !fav_SaveEntry(s->printer, s->model, number, context->settings, f->proposedName, f->comment, &flag))
    return 0;
  if (SettingOr(context->settings, context->device, kOwnMargins, 0) == 1)
    fav_SaveMargins(s->printer, s->model, SettingOr(context->settings, context->device, kMarginPlace, 0), number,
                    SettingOr(context->settings, context->device, kOrientation, 1));
  else
    fav_DeleteMargins(s->printer, s->model, number);
  auto* entry = static_cast<FavoriteEntry*>(GlobalAlloc(GPTR, sizeof(FavoriteEntry)));
  if (!entry) return 0;
  lstrcpynW(entry->name, f->proposedName, kEntryNameChars);
  entry->comment = CopyText(f->comment);
  entry->flag = 1;
  entry->number = static_cast<DWORD>(number);
  entry->iconOption = static_cast<uint16_t>(PresetCount(s->model));
  if (!entry->comment || !ListInsert(f->list, 0, entry->number, 0, entry)) {
    FreeEntry(entry);
    return 0;
  }
  f->modified = 0;
  return SetByte(context->settings, context->device, kSelected, 0) ? 1 : 0;
}

}  // namespace

int32_t favui_SaveOkHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message != WM_COMMAND) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  FavoritesUiState* f = StateOf(context->window);
  SheetState* s = dlg_GetSheetState(context->window);
  if (!f || !s) return 1;
  if (!favui_ValidateControls(context)) return 1;
  if (!f->proposedName[0] || !NameCharsValid(f->proposedName, 0x102, false)) {
    LengthMessage(context->window, IDS_NAME_FIELD, 1, kNameChars);
    SetFocus(GetDlgItem(context->window, IDC_SAVE_NAME));
    return 1;
  }
  std::vector<uint16_t> order = LoadOrder(s, f->slots);
  // A favorite of the same name: a preset stops the save, a user favorite is replaced.
  for (int i = 0; i < EntryCount(f); ++i) {
    FavoriteEntry* e = EntryAt(f, i);
    if (!favui_SameName(e->name, f->proposedName)) continue;
    if (e->flag == kPresetFlag) return 0;
    const auto it = std::find(order.begin(), order.end(), static_cast<uint16_t>(e->number));
    if (it != order.end()) {
      order.erase(it);
      order.push_back(0);
    }
    FreeEntry(e);
    uiu_ListRemoveAt(f->list, i);
    break;
  }
  if (EntryCount(f) >= f->slots) {
    WCHAR* text = nullptr;
    if (uiu_FormatResourceString(nullptr, &text, kMessageChars, IDS_TOO_MANY, Word(IDS_FAVORITES).c_str(),
                                 f->slots)) {
      Show(context->window, MB_OK | MB_ICONWARNING, text);
      GlobalFree(text);
    }
    SetFocus(GetDlgItem(context->window, IDC_SAVE_NAME));
    return 1;
  }
  if (!SaveNew(context, s, f, &order)) return 1;
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

INT_PTR CALLBACK favui_SaveDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 35, PAGE_KIND_DIALOG, nullptr, 0);
}
INT_PTR CALLBACK favui_ManageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 36, PAGE_KIND_DIALOG, nullptr, 0);
}

bool favui_SameName(const WCHAR* a, const WCHAR* b) {
  WCHAR left[kEntryNameChars + 1] = {}, right[kEntryNameChars + 1] = {};
  lstrcpynW(left, a ? a : TEXT(""), kEntryNameChars + 1);
  lstrcpynW(right, b ? b : TEXT(""), kEntryNameChars + 1);
  return uiu_SameName(left, right);
}
