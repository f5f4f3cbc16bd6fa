// The manage-favorites dialog (36) and the control tables of the save (35)
// and manage dialogs. Its list holds one row per favorite; moving, renaming
// and commenting change only the rows until OK stores them, while a deletion
// and an import are stored at once (the positions deleted are recorded, so
// the chosen favorite keeps its place whichever way the dialog ends).
#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/ddd_reader.h"
#include "core/display_units.h"
#include "core/favorites.h"
#include "core/keyed_list.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/favorite_tree.h"
#include "ui/pages/favorites_file.h"
#include "ui/pages/favorites_ui.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/file_probes.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/window_services.h"

namespace {

// Inserts at position i of the list; at the end the entry is appended.
int ListInsert(KeyedList* list, int i, uint64_t key, uint64_t subkey, void* data) {
  return i >= uiu_ListCount(list) ? uiu_ListAdd(list, key, subkey, data) : uiu_ListInsertAt(list, i, key, subkey, data);
}

enum : uint16_t { kSelected = 442, kExportName = 375 };
enum : int32_t {
  IDC_SELECTOR = 1013, IDC_OK = 1092, IDC_CANCEL = 1091, IDC_LIST = 1707, IDC_UP = 1710, IDC_DOWN = 1709,
  IDC_DELETE = 1708, IDC_NAME = 1705, IDC_NAME_LABEL = 1704, IDC_COMMENT = 1702, IDC_COMMENT_LABEL = 1703,
  IDC_IMPORT = 1715, IDC_EXPORT = 1716, IDC_TREE = 1759,
};
enum : int {
  IDS_LENGTH = 425, IDS_DELETE = 484, IDS_NAME_FIELD = 4712, IDS_COMMENT_FIELD = 4713,
  IDS_FAVORITES = 4714, IDS_IMPORT_FAILED = 4716, IDS_DUPLICATE = 4717, IDS_ADJUSTED_IMPORT = 4720,
  IDS_EXPORT_FAILED = 4724,
};
constexpr uint32_t kFeatureSkipValidation = 0xFFFF002E;  // -65490
constexpr int kNameChars = 32, kCommentChars = 255, kCommentBuffer = 257, kMessageChars = 1024, kWordChars = 128;
constexpr int kExportNameChars = 33;  // setting 375: 66 bytes
constexpr uint16_t kFolderItem = 36886;  // its driver-data default names the favorites files' folder
constexpr int kExportDataFolderKind = 2;
// Set on the dialog while a file taken by the import dialog was stored.
const WCHAR kImportedProperty[] = TEXT("TolvFavoriteImported");
// The path the export dialog chose, a GlobalAlloc copy hung on the dialog.
const WCHAR kExportPathProperty[] = TEXT("TolvFavoriteExportPath");

int KeepExportPath(MessageContext* context, const WCHAR* path, int, int) {
  if (!context || !path) return 0;
  const int n = lstrlenW(path) + 1;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n) * sizeof(WCHAR)));
  if (!copy) return 0;
  lstrcpynW(copy, path, n);
  if (HANDLE old = RemovePropW(context->window, kExportPathProperty)) GlobalFree(old);
  SetPropW(context->window, kExportPathProperty, copy);
  return 1;
}

FavoritesUiState* StateOf(HWND window) { return dlg_GetPageFavoritesUi(window); }

std::basic_string<WCHAR> Word(int id) {
  WCHAR text[kWordChars] = {};
  LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(id), text, kWordChars);
  return text;
}

int Show(HWND window, UINT type, const WCHAR* text) {
  return uiu_ShowSheetMessage(window, type, kNoResourceId, text);
}

template <class... Args>
int ShowFormatted(HWND window, UINT type, int id, Args... args) {
  WCHAR* text = nullptr;
  if (!uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(id), args...)) return -1;
  const int answer = Show(window, type, text);
  GlobalFree(text);
  return answer;
}

HWND List(MessageContext* context) { return GetDlgItem(context->window, IDC_LIST); }
int RowCount(MessageContext* context) { return static_cast<int>(SendMessageW(List(context), LB_GETCOUNT, 0, 0)); }
int Selected(MessageContext* context) { return static_cast<int>(SendMessageW(List(context), LB_GETCURSEL, 0, 0)); }
FavoriteRow* RowAt(MessageContext* context, int i) {
  const LRESULT data = SendMessageW(List(context), LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<FavoriteRow*>(data);
}

void FreeRow(FavoriteRow* row) {
  if (!row) return;
  if (row->comment) GlobalFree(row->comment);
  GlobalFree(row);
}

WCHAR* CopyText(const WCHAR* text) {
  const int n = lstrlenW(text ? text : TEXT("")) + 1;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n) * sizeof(WCHAR)));
  if (copy) lstrcpynW(copy, text ? text : TEXT(""), n);
  return copy;
}

int AddRow(MessageContext* context, int at, FavoriteRow* row) {
  const LRESULT i = SendMessageW(List(context), LB_INSERTSTRING, static_cast<WPARAM>(at),
                                 reinterpret_cast<LPARAM>(row->name));
  if (i < 0) return -1;
  SendMessageW(List(context), LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
  return static_cast<int>(i);
}

void FreeRows(MessageContext* context) {
  HWND list = List(context);
  if (!list) return;
  for (int i = RowCount(context) - 1; i >= 0; --i) {
    FreeRow(RowAt(context, i));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
}

void Enable(MessageContext* context, int id, bool on) { EnableWindow(GetDlgItem(context->window, id), on); }

void SetManageButtons(MessageContext* context, const FavoriteRow* row, int count, int selected, int slots) {
  if (!row || selected < 0) {
    SetDlgItemTextW(context->window, IDC_NAME, TEXT(""));
    SetDlgItemTextW(context->window, IDC_COMMENT, TEXT(""));
    for (int id : {IDC_NAME, IDC_NAME_LABEL, IDC_COMMENT, IDC_COMMENT_LABEL, IDC_UP, IDC_DOWN, IDC_DELETE, IDC_EXPORT})
      Enable(context, id, false);
    SendDlgItemMessageW(context->window, IDC_TREE, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  } else {
    const bool user = row->flag != kPresetFlag;
    for (int id : {IDC_NAME, IDC_NAME_LABEL, IDC_COMMENT, IDC_COMMENT_LABEL, IDC_DELETE, IDC_EXPORT})
      Enable(context, id, user);
    Enable(context, IDC_UP, selected > 0);
    Enable(context, IDC_DOWN, selected < count - 1);
  }
  Enable(context, IDC_IMPORT, count < slots);
}

// Shows the selected row: its settings tree, name, comment and buttons.
void ShowRow(MessageContext* context, FavoritesUiState* f) {
  const int selected = Selected(context);
  FavoriteRow* row = selected >= 0 ? RowAt(context, selected) : nullptr;
  SheetState* s = dlg_GetSheetState(context->window);
  if (row && s && f->detail) {
    // The export writes the shown favorite: its settings are loaded here
    // whether or not its tree can be built.
    fav_LoadEntry(s->printer, s->model, context->settings, context->device, static_cast<int>(row->number), f->detail,
                  nullptr, 0, nullptr, 0, nullptr, f->slots);
    fvt_ShowFavorite(context, context->window, s->model, nullptr, static_cast<int>(row->number), IDC_TREE, f->detail);
  }
  if (row) {
    SetDlgItemTextW(context->window, IDC_NAME, row->name);
    SetDlgItemTextW(context->window, IDC_COMMENT, row->comment ? row->comment : TEXT(""));
  }
  SetManageButtons(context, row, RowCount(context), selected, f->slots);
}

void Select(MessageContext* context, int i) { SendMessageW(List(context), LB_SETCURSEL, static_cast<WPARAM>(i), 0); }

// The name edit checked against the rules and the other rows. 1 valid (the
// row renamed), 0 refused: with `tell`, the message, the row's name put back
// and the edit focused; without, the focus on the comment.
int CheckRowName(MessageContext* context, bool tell) {
  const int selected = Selected(context);
  FavoriteRow* row = selected >= 0 ? RowAt(context, selected) : nullptr;
  HWND edit = GetDlgItem(context->window, IDC_NAME);
  if (!row || !edit || !IsWindowEnabled(edit)) return 1;
  WCHAR name[kNameChars + 2] = {};
  GetWindowTextW(edit, name, kNameChars + 2);
  const bool blank = uiu_BlankOnly(name);
  uiu_TrimBlanks(name);
  bool duplicate = false;
  for (int i = 0; i < RowCount(context) && !duplicate; ++i)
    duplicate = i != selected && RowAt(context, i) && favui_SameName(RowAt(context, i)->name, name);
  const bool valid = !duplicate && !blank && name[0] && uiu_AnsiByteLength(name) <= kNameChars &&
                     uiu_CheckTextChars(name, nullptr, nullptr, nullptr, nullptr, 0x102, 0) == 1;
  if (valid) {
    // The field shows the name as it is kept, without its end blanks.
    WCHAR shown[kNameChars + 2] = {};
    GetWindowTextW(edit, shown, kNameChars + 2);
    if (lstrcmpW(shown, name) != 0) SetWindowTextW(edit, name);
    if (lstrcmpW(row->name, name) != 0) {
      lstrcpynW(row->name, name, static_cast<int>(std::size(row->name)));
      SendMessageW(List(context), LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
      AddRow(context, selected, row);
      Select(context, selected);
    }
    return 1;
  }
  if (tell) {
    if (duplicate)
      ShowFormatted(context->window, MB_OK | MB_ICONWARNING, IDS_DUPLICATE, Word(IDS_NAME_FIELD).c_str(), name);
    else if (blank)
      uiu_ShowBlankOnly(context->window, Word(IDS_NAME_FIELD).c_str());
    else if (!name[0] || uiu_AnsiByteLength(name) > kNameChars ||
             !uiu_ShowRefusedChar(context->window, Word(IDS_NAME_FIELD).c_str(), name, nullptr, nullptr, nullptr,
                                  nullptr))
      ShowFormatted(context->window, MB_OK | MB_ICONWARNING, IDS_LENGTH, Word(IDS_NAME_FIELD).c_str(), 1, kNameChars,
                    kNameChars, kNameChars / 2);
    SetWindowTextW(edit, row->name);
    SetFocus(edit);
  } else {
    SetFocus(GetDlgItem(context->window, IDC_COMMENT));
  }
  return 0;
}

bool CancelHasFocus(MessageContext* context) { return GetFocus() == GetDlgItem(context->window, IDC_CANCEL); }

// The position the entry now at `i` of the state's list had when the dialog
// opened: the chosen position (setting 442) counts in that list, so each
// deletion is recorded there, not in the list already shortened.
int32_t PositionBeforeDialog(const FavoritesUiState* f, int32_t i) {
  std::vector<int32_t> earlier(f->deleted, f->deleted + f->deletedCount);
  std::sort(earlier.begin(), earlier.end());
  for (int32_t d : earlier)
    if (d <= i) ++i;
  return i;
}

std::vector<DWORD> ListNumbers(FavoritesUiState* f) {
  std::vector<DWORD> numbers;
  const int n = f->list ? uiu_ListCount(f->list) : 0;
  for (int i = 0; i < n; ++i) numbers.push_back(static_cast<FavoriteEntry*>(uiu_ListGetAt(f->list, i))->number);
  return numbers;
}

}  // namespace

// ---------------------------------------------------------------- button 1356 and the list

int32_t favui_ManageButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message != WM_COMMAND) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  FavoritesUiState* f = StateOf(context->window);
  if (!f) return 0;
  f->detail = static_cast<SettingsBuffer*>(GlobalAlloc(GPTR, sizeof(SettingsBuffer)));
  if (!f->detail) return 0;
  const LRESULT at = SendDlgItemMessageW(context->window, IDC_SELECTOR, CB_GETCURSEL, 0, 0);
  f->startRow = f->modified || at < 0 ? 0 : static_cast<int32_t>(at);
  SheetState* s = dlg_GetSheetState(context->window);
  if (uiu_HasDriverFeature(s, kFeatureSkipValidation)) dlg_SetSkipValidation(s, 1);
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  GlobalFree(f->detail);
  f->detail = nullptr;
  return result;
}

int32_t favui_ManageListHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  FavoritesUiState* f = StateOf(context->window);
  if (!f) return 0;
  if (message == WM_INITDIALOG) {
    const int n = f->list ? uiu_ListCount(f->list) : 0;
    for (int i = 0; i < n; ++i) {
      const auto* e = static_cast<FavoriteEntry*>(uiu_ListGetAt(f->list, i));
      auto* row = static_cast<FavoriteRow*>(GlobalAlloc(GPTR, sizeof(FavoriteRow)));
      if (!row) break;
      lstrcpynW(row->name, e->name, static_cast<int>(std::size(row->name)));
      row->comment = CopyText(e->comment);
      row->flag = e->flag;
      row->number = e->number;
      row->iconOption = e->iconOption;
      if (!row->comment || AddRow(context, RowCount(context), row) < 0) {
        FreeRow(row);
        break;
      }
    }
    Select(context, f->startRow);
    f->deletedCount = 0;
    return 0;
  }
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE) ||
      (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)) {
    ShowRow(context, f);
    return 0;
  }
  if (ctl::IsNotify(message, lParam, PSN_RESET)) {
    // The deletions are stored already: the chosen position follows its
    // favorite in the dialog's settings, which the page takes back.
    int32_t position = 0;
    ddm_GetIntValue(kSelected, context->settings, context->device, &position);
    const std::vector<DWORD> listNumbers = ListNumbers(f);
    const int32_t after = favui_SelectionAfterManage(position, listNumbers.data(),
                                                     static_cast<int32_t>(listNumbers.size()), f->deleted,
                                                     f->deletedCount, nullptr, 0);
    if (after != position)
      ddm_SetValueArgTyped(context->settings, context->device, kSelected, DDMTYPE_BYTE,
                           SettingArg::Number(static_cast<uint8_t>(after)));
    FreeRows(context);
    return 0;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item || item->itemID == static_cast<UINT>(-1)) return 1;
    const auto* row = reinterpret_cast<const FavoriteRow*>(item->itemData);
    if (row) favui_DrawFavoriteItem(context, item, 0, row->iconOption, row->name);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- the row's name and comment

int32_t favui_RowNameHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  // The name takes what is typed, as typed: one longer than a name holds is
  // refused by its length when the field is left, never cut to fit.
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    SendDlgItemMessageW(context->window, IDC_NAME, EM_LIMITTEXT, 0, 0);
  } else if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && !CancelHasFocus(context)) {
    CheckRowName(context, true);
  } else if (message == UM_VALIDATE_CONTROL && !CancelHasFocus(context)) {
    return CheckRowName(context, false) ? 0 : 1;
  }
  return 0;
}

int32_t favui_RowCommentHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  HWND edit = GetDlgItem(context->window, IDC_COMMENT);
  // The comment as the name: taken as typed, or refused by its length.
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    return 0;
  }
  const int selected = Selected(context);
  FavoriteRow* row = selected >= 0 ? RowAt(context, selected) : nullptr;
  if (((message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) || message == UM_VALIDATE_CONTROL) &&
             !CancelHasFocus(context) && row && IsWindowEnabled(edit)) {
    // OK confirmed with Enter leaves the focus in the edit: the text is
    // taken as the controls are validated, or OK is refused.
    WCHAR comment[kCommentBuffer + 1] = {};
    GetWindowTextW(edit, comment, kCommentBuffer + 1);
    static const int kSingle[] = {9231, 9235, 9220, 9221, ID_NONE};
    static const int kDouble[] = {9222, ID_NONE};
    if (uiu_CheckTextChars(comment, kSingle, kDouble, nullptr, nullptr, 0x202, 0) == 1 &&
        uiu_AnsiByteLength(comment) <= kCommentChars) {
      if (WCHAR* copy = CopyText(comment)) {
        if (row->comment) GlobalFree(row->comment);
        row->comment = copy;
      }
    } else {
      // A comment of a fitting length is refused for a character, which the
      // warning names.
      if (uiu_AnsiByteLength(comment) > kCommentChars ||
          !uiu_ShowRefusedChar(context->window, Word(IDS_COMMENT_FIELD).c_str(), comment, kSingle, kDouble, nullptr,
                               nullptr))
        ShowFormatted(context->window, MB_OK | MB_ICONWARNING, IDS_LENGTH, Word(IDS_COMMENT_FIELD).c_str(), 0,
                      kCommentChars, kCommentChars, kCommentChars / 2);
      SetWindowTextW(edit, row->comment ? row->comment : TEXT(""));
      SetFocus(edit);
      return message == UM_VALIDATE_CONTROL ? 1 : 0;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- move, delete

namespace {

void MoveRow(MessageContext* context, int step) {
  const int selected = Selected(context);
  const int count = RowCount(context);
  const int to = selected + step;
  FavoriteRow* row = selected >= 0 ? RowAt(context, selected) : nullptr;
  if (!row || to < 0 || to >= count) return;
  SendMessageW(List(context), LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
  AddRow(context, to, row);
  Select(context, to);
  const bool top = to == 0, bottom = to == count - 1;
  Enable(context, IDC_UP, !top);
  Enable(context, IDC_DOWN, !bottom);
  // The button that greys hands the focus to the other, which then shows
  // as the default: Enter presses it, not OK.
  if (top) uiu_FocusControl(GetDlgItem(context->window, IDC_DOWN));
  if (bottom) uiu_FocusControl(GetDlgItem(context->window, IDC_UP));
}

}  // namespace

int32_t favui_UpHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM, const ControlRecord* record,
                        const void*) {
  if (!context || !record || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  if (CheckRowName(context, true)) MoveRow(context, -1);
  return 0;
}

int32_t favui_DownHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM, const ControlRecord* record,
                          const void*) {
  if (!context || !record || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  if (CheckRowName(context, true)) MoveRow(context, +1);
  return 0;
}

int32_t favui_DeleteHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM, const ControlRecord* record,
                            const void*) {
  if (!context || !record || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  FavoritesUiState* f = StateOf(context->window);
  SheetState* s = dlg_GetSheetState(context->window);
  if (!f || !s || !CheckRowName(context, true)) return 0;
  const int selected = Selected(context);
  FavoriteRow* row = selected >= 0 ? RowAt(context, selected) : nullptr;
  if (!row) return 0;
  if (row->flag == kPresetFlag) {
    Enable(context, IDC_DELETE, false);
    return 0;
  }
  if (ShowFormatted(context->window, MB_YESNO | MB_ICONQUESTION, IDS_DELETE, Word(IDS_FAVORITES).c_str()) != IDYES)
    return 0;
  std::vector<uint16_t> order(static_cast<size_t>(f->slots), 0);
  if (!fav_LoadOrder(s->printer, s->model, order.data(), f->slots)) return 0;
  size_t used = 0;
  while (used < order.size() && order[used]) ++used;
  for (size_t i = 0; i < used; ++i)
    if (order[i] == row->number) {
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
      order.push_back(0);
      break;
    }
  const int n = uiu_ListCount(f->list);
  for (int i = 0; i < n; ++i) {
    auto* e = static_cast<FavoriteEntry*>(uiu_ListGetAt(f->list, i));
    if (e->number != row->number) continue;
    if (e->comment) GlobalFree(e->comment);
    GlobalFree(e);
    uiu_ListRemoveAt(f->list, i);
    // Positions past the record's room are not kept; the selection then falls
    // back to favorite 1 when it no longer names an entry.
    if (f->deletedCount < kFavoriteDeletedSlots) f->deleted[f->deletedCount++] = PositionBeforeDialog(f, i);
    break;
  }
  fav_SaveOrder(s->printer, s->model, order.data(), f->slots);
  SendMessageW(List(context), LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
  FreeRow(row);
  int first = 0;
  for (int i = 0; i < RowCount(context); ++i)
    if (RowAt(context, i) && RowAt(context, i)->number == 1) {
      first = i;
      break;
    }
  Select(context, first);
  SetFocus(List(context));
  ShowRow(context, f);
  return 0;
}

// ---------------------------------------------------------------- import and export

int favui_OnImportFile(MessageContext* context, const WCHAR* path, int, int) {
  if (!context || !path) return 0;
  FavoritesUiState* f = StateOf(context->window);
  SheetState* s = dlg_GetSheetState(context->window);
  if (!f || !s) return 0;
  std::vector<uint16_t> numbers;
  for (int i = 0; i < RowCount(context); ++i)
    if (RowAt(context, i)) numbers.push_back(static_cast<uint16_t>(RowAt(context, i)->number));
  auto* imported = static_cast<SettingsBuffer*>(GlobalAlloc(GPTR, sizeof(SettingsBuffer)));
  if (!imported) return 0;
  WCHAR name[kNameChars + 1] = {}, comment[kCommentBuffer] = {};
  int number = 0;
  if (!favfile_Import(s->printer, s->model, context->settings, context->device, numbers.data(),
                      static_cast<int>(numbers.size()), f->slots, path, imported, name, comment, &number)) {
    GlobalFree(imported);
    ShowFormatted(context->window, MB_OK | MB_ICONWARNING, IDS_IMPORT_FAILED, path);
    return 0;
  }
  // Checked as at Apply; the person may keep the adjusted settings.
  int modified = 0;
  favui_CheckAdjusted(context, imported, name, 0, number, IDS_ADJUSTED_IMPORT, &modified, nullptr);
  GlobalFree(imported);
  auto* row = static_cast<FavoriteRow*>(GlobalAlloc(GPTR, sizeof(FavoriteRow)));
  if (!row) return 0;
  lstrcpynW(row->name, name, static_cast<int>(std::size(row->name)));
  row->comment = CopyText(comment);
  row->flag = 1;
  row->number = static_cast<DWORD>(number);
  row->iconOption = static_cast<uint16_t>(f->slots - kFavoriteSlotExtra);
  if (!row->comment || AddRow(context, RowCount(context), row) < 0) {
    FreeRow(row);
    return 0;
  }
  SetPropW(context->window, kImportedProperty, reinterpret_cast<HANDLE>(1));
  return 1;
}

int32_t favui_ImportButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message != WM_COMMAND) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  FavoritesUiState* f = StateOf(context->window);
  if (!f || !CheckRowName(context, true)) return 0;
  RemovePropW(context->window, kImportedProperty);
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (!RemovePropW(context->window, kImportedProperty)) {
    SetManageButtons(context, Selected(context) >= 0 ? RowAt(context, Selected(context)) : nullptr,
                     RowCount(context), Selected(context), f->slots);
    return result;
  }
  const int last = RowCount(context) - 1;
  const FavoriteRow* added = RowAt(context, last);
  bool duplicate = false;
  for (int i = 0; added && i < last && !duplicate; ++i)
    duplicate = RowAt(context, i) && favui_SameName(RowAt(context, i)->name, added->name);
  Select(context, last);
  ShowRow(context, f);
  if (duplicate) {
    ShowFormatted(context->window, MB_OK | MB_ICONWARNING, IDS_DUPLICATE, Word(IDS_NAME_FIELD).c_str(), added->name);
    SetFocus(GetDlgItem(context->window, IDC_NAME));
  }
  return result;
}

int favui_CreateExportFolder(SettingsModel* model) {
  if (!model) return 0;
  WCHAR folder[MAX_PATH] = {};
  if (ddd_IsProductKind3Or4(model->main)) {
    if (!mod_GetCommonDataFolder(kExportDataFolderKind, folder, MAX_PATH)) return 0;
  } else {
    uint64_t value = 0;
    uint16_t type = 0;
    int code = 0;
    if (!ddm_GetDddDefault(model, kFolderItem, &value, &type, &code)) return 0;
    const WCHAR* text = nullptr;
    if (type == DDMTYPE_STRING) std::memcpy(&text, &value, sizeof text);
    const int expanded = text && ctl_ExpandPathTemplate(text, folder, MAX_PATH);
    ddm_FreeDddValue(value, type);
    if (!expanded) return 0;
  }
  if (!folder[0]) return 0;
  if (!uiu_IsDirectory(folder)) uiu_CreateDirectoryPath(folder);
  return uiu_IsDirectory(folder);
}

int32_t favui_ExportButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message != WM_COMMAND) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  FavoritesUiState* f = StateOf(context->window);
  SheetState* s = dlg_GetSheetState(context->window);
  const auto* action = static_cast<const ButtonAction*>(extra);
  if (!f || !s || !action || !CheckRowName(context, true)) return 0;
  const int selected = Selected(context);
  const FavoriteRow* row = selected >= 0 ? RowAt(context, selected) : nullptr;
  if (!row || !f->detail) return 0;
  WCHAR proposed[kExportNameChars] = {};
  favui_ExportFileName(row->name, proposed, kExportNameChars);
  const WCHAR* text = proposed;
  if (ddm_SetValue(kExportName, context->settings, context->device, DDMTYPE_STRING, 2 * (lstrlenW(proposed) + 1),
                   &text) != ITEM_OK)
    return 0;
  // The dialog proposes the folder; a folder that cannot be made leaves it to start elsewhere.
  favui_CreateExportFolder(s->model);
  const int chosen = ctl_RunFileDialog(context->window, context, record, action);
  auto* path = static_cast<WCHAR*>(RemovePropW(context->window, kExportPathProperty));
  if (chosen == FILE_CHOSEN && path && path[0]) {
    WCHAR name[kNameChars + 1] = {}, comment[kCommentBuffer] = {};
    GetDlgItemTextW(context->window, IDC_NAME, name, kNameChars + 1);
    GetDlgItemTextW(context->window, IDC_COMMENT, comment, kCommentBuffer);
    if (!favfile_Export(s->printer, s->model, context->settings, context->device, static_cast<int>(row->number),
                        f->detail, name, comment, path))
      Show(context->window, MB_OK | MB_ICONWARNING, Word(IDS_EXPORT_FAILED).c_str());
  }
  if (path) GlobalFree(path);
  const WCHAR* empty = TEXT("");
  ddm_SetValue(kExportName, context->settings, context->device, DDMTYPE_STRING, 2, &empty);
  return 0;
}

// ---------------------------------------------------------------- OK and Cancel

int32_t favui_ManageOkHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message != WM_COMMAND) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  FavoritesUiState* f = StateOf(context->window);
  SheetState* s = dlg_GetSheetState(context->window);
  if (!f || !s) return 1;
  if (!favui_ValidateControls(context)) return 1;
  std::vector<FavoriteRow*> rows;
  std::vector<DWORD> rowNumbers;
  for (int i = 0; i < RowCount(context); ++i)
    if (FavoriteRow* row = RowAt(context, i)) rows.push_back(row), rowNumbers.push_back(row->number);
  const std::vector<DWORD> listNumbers = ListNumbers(f);
  int32_t position = 0;
  ddm_GetIntValue(kSelected, context->settings, context->device, &position);
  position = favui_SelectionAfterManage(position, listNumbers.data(), static_cast<int32_t>(listNumbers.size()),
                                        f->deleted, f->deletedCount, rowNumbers.data(),
                                        static_cast<int32_t>(rowNumbers.size()));
  ddm_SetValueArgTyped(context->settings, context->device, kSelected, DDMTYPE_BYTE,
                       SettingArg::Number(static_cast<uint8_t>(position)));
  std::vector<uint16_t> order(static_cast<size_t>(f->slots), 0);
  for (size_t i = 0; i < rows.size() && i < order.size(); ++i) {
    fav_SaveEntry(s->printer, s->model, static_cast<int>(rows[i]->number), nullptr, rows[i]->name,
                  rows[i]->comment ? rows[i]->comment : TEXT(""), nullptr);
    order[i] = static_cast<uint16_t>(rows[i]->number);
  }
  fav_SaveOrder(s->printer, s->model, order.data(), f->slots);
  // The state's list is rebuilt from the rows; their comments move over.
  while (uiu_ListCount(f->list) > 0) {
    auto* e = static_cast<FavoriteEntry*>(uiu_ListGetAt(f->list, 0));
    if (e->comment) GlobalFree(e->comment);
    GlobalFree(e);
    uiu_ListRemoveAt(f->list, 0);
  }
  for (FavoriteRow* row : rows) {
    auto* e = static_cast<FavoriteEntry*>(GlobalAlloc(GPTR, sizeof(FavoriteEntry)));
    if (!e) break;
    lstrcpynW(e->name, row->name, static_cast<int>(std::size(e->name)));
    e->comment = row->comment;
    row->comment = nullptr;
    e->flag = row->flag;
    e->number = row->number;
    e->iconOption = row->iconOption;
    if (!ListInsert(f->list, uiu_ListCount(f->list), e->number, 0, e)) {
      if (e->comment) GlobalFree(e->comment);
      GlobalFree(e);
      break;
    }
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  FreeRows(context);
  return result;
}

int32_t favui_CancelHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  // The position is corrected when the dialog is reset (the list's PSN_RESET,
  // through favui_SelectionAfterManage), which Escape reaches too.
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

// ---------------------------------------------------------------- tables

namespace {

const ButtonAction kOk{ACTION_OK, nullptr};
const ButtonAction kCancel{ACTION_CANCEL, nullptr};
constexpr int16_t kStartFolderItem = static_cast<int16_t>(kFolderItem);
const FileDialogAction kImportFile{4707, 4708, 1, 0, 0, 0, ID_NONE, 0, 0, ID_NONE, kStartFolderItem, 4709, -1, 4711,
                                   favui_OnImportFile, 0, 0, 0, 0, nullptr, nullptr};
// The chosen path is kept by the callback: setting 375 proposes the name but
// holds only 32 characters, too few for a path.
const FileDialogAction kExportFile{4707, 4708, 1, 0, 0, 0, ID_NONE, 0, kExportName, ID_NONE, kStartFolderItem, 4710,
                                   OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, 4711, KeepExportPath,
                                   0, 0, 0, 0, nullptr, nullptr};
const ButtonAction kImport{ACTION_OPEN_FILE, &kImportFile};
const ButtonAction kExport{ACTION_SAVE_FILE, &kExportFile};

#define PAGE_RECORD {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}
const ControlRecord kRecords35[] = {
    PAGE_RECORD,
    {1698, 0, nullptr, CTL_NONE, favui_SaveNameHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1700, 0, nullptr, CTL_NONE, favui_SaveCommentHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_OK, 0, nullptr, CTL_BUTTON, favui_SaveOkHandler, &kOk, ID_NONE, ID_NONE, nullptr},
};
const ControlRecord kRecords36[] = {
    PAGE_RECORD,
    {IDC_LIST, 0, nullptr, CTL_NONE, favui_ManageListHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_UP, 0, nullptr, CTL_NONE, favui_UpHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_DOWN, 0, nullptr, CTL_NONE, favui_DownHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_DELETE, 0, nullptr, CTL_NONE, favui_DeleteHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_NAME, 0, nullptr, CTL_NONE, favui_RowNameHandler, nullptr, IDC_NAME_LABEL, ID_NONE, nullptr},
    {IDC_COMMENT, 0, nullptr, CTL_NONE, favui_RowCommentHandler, nullptr, IDC_COMMENT_LABEL, ID_NONE, nullptr},
    {IDC_IMPORT, 0, nullptr, CTL_BUTTON, favui_ImportButtonHandler, &kImport, ID_NONE, ID_NONE, nullptr},
    {IDC_EXPORT, 0, nullptr, CTL_BUTTON, favui_ExportButtonHandler, &kExport, ID_NONE, ID_NONE, nullptr},
    {IDC_OK, 0, nullptr, CTL_BUTTON, favui_ManageOkHandler, &kOk, ID_NONE, ID_NONE, nullptr},
    {IDC_CANCEL, 0, nullptr, CTL_BUTTON, favui_CancelHandler, &kCancel, ID_NONE, ID_NONE, nullptr},
};
#undef PAGE_RECORD

}  // namespace

const PageControlTable kPage35Controls = {kRecords35, static_cast<uint16_t>(std::size(kRecords35)), 90100, nullptr,
                                          nullptr, 0};
const PageControlTable kPage36Controls = {kRecords36, static_cast<uint16_t>(std::size(kRecords36)), 90110, nullptr,
                                          nullptr, 0};
