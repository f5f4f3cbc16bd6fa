// The source-profile tab of the nested colour sheet (page 27, template 507):
// two profile choices, each a combo box of fixed entries plus the chosen
// file's name, fed by a file dialog; every chosen or stored profile file is
// checked before it is used, and a stored one that fails is cleared when the
// page opens. A path is used whole or not at all: one longer than the
// stored form holds, or without an exact ANSI form (the form the renderer
// opens), is refused rather than cut, since a cut path names another file.
#include <prsht.h>

#include <iterator>
#include <string>

#include "core/icc_header.h"
#include "core/module_state.h"
#include "core/text_convert.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/colour_pages.h"
#include "ui/pages/page_records.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/sheet_context.h"

namespace {

using WString = std::basic_string<WCHAR>;

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }

constexpr uint16_t kUseProfile = 1303, kProfilePath = 1832;
constexpr uint16_t kModeOn = 1304, kModeDefault = 1305, kModePath = 1833;
constexpr int32_t kChoiceCombo = 1081, kModeCombo = 1082;
constexpr UINT kNoneText = 79, kPrinterDefaultText = 80;
constexpr UINT kCannotOpenMessage = 381, kNotUsableMessage = 388;
constexpr int kMessageChars = 257, kCaptionChars = 128, kEntryChars = 128;

bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || ctl::IsNotify(message, lParam, PSN_SETACTIVE);
}

// A path setting, read at most one character beyond the longest path, so a
// cell that holds no terminator is never read past and is seen as too long.
bool ReadPath(MessageContext* context, uint16_t id, WString* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(id, context->settings, context->device, &type, &length, cell) != ITEM_OK ||
      type != DDMTYPE_STRING)
    return false;
  const WCHAR* text = nullptr;
  std::memcpy(&text, cell, sizeof text);
  *out = text ? WString(text, static_cast<size_t>(txt_BoundedLength(text, kProfilePathChars + 1))) : WString();
  return true;
}

// A text stored with its own length and terminator.
bool StorePath(MessageContext* context, uint16_t id, const WCHAR* path) {
  return ddm_SetValue(id, context->settings, context->device, DDMTYPE_STRING,
                      static_cast<int32_t>((lstrlenW(path) + 1) * sizeof(WCHAR)), &path) == ITEM_OK;
}

bool StoreFlag(MessageContext* context, uint16_t id, int32_t value) {
  return ddm_SetValueArgTyped(context->settings, context->device, id, DDMTYPE_BOOL,
                              SettingArg::Number(value ? 1u : 0u)) == ITEM_OK;
}

void AddEntry(HWND combo, const WCHAR* text) {
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void AddStringEntry(HWND combo, UINT id) {
  WCHAR text[kEntryChars] = {};
  LoadStringW(dlg_GetResourceModule(), id, text, kEntryChars);
  AddEntry(combo, text);
}

int Entries(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }
int Selected(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
void Select(HWND combo, int entry) { SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0); }

// Entry `fileEntry` (the last) names the file of the path: replaced, added or removed.
void ShowFileEntry(HWND combo, int fileEntry, const WString& path) {
  const int selected = Selected(combo);
  if (Entries(combo) > fileEntry) SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(fileEntry), 0);
  if (!path.empty()) AddEntry(combo, uiu_FileNameOfPath(path.c_str()));
  // The entry a person just picked stays picked while its text is renewed.
  if (selected >= 0 && selected < Entries(combo)) Select(combo, selected);
}

// Makes the control's first setting current and applies its display state. false when it has none.
bool RefreshState(MessageContext* context, const ControlRecord* record) {
  dlg_SetCurrentItemIndex(context->window, record, 0);
  int16_t state = DISP_SHOW;
  return ctl_RefreshControlState(context->window, record, &state) != 0;
}

bool Handles(UINT message, WPARAM wParam, LPARAM lParam, int32_t comboId) {
  if (message == WM_INITDIALOG || IsStateMessage(message, lParam)) return true;
  return message == WM_COMMAND && LOWORD(wParam) == comboId && HIWORD(wParam) == CBN_SELCHANGE;
}

}  // namespace

// ---------------------------------------------------------------- the file check

int icc_ValidateProfileFile(HWND window, HMODULE resources, const WCHAR* path) {
  int check = ICC_HEADER_CANNOT_OPEN;
  if (path && lstrlenW(path) <= kProfilePathChars) {
    char* narrow = nullptr;
    int bytes = 0;
    const bool exact = uiu_WideToAnsiStrict(path, &narrow, &bytes) != 0;
    if (narrow) GlobalFree(narrow);
    if (exact && bytes <= kProfilePathChars) check = icc_CheckProfileHeader(path);
  }
  if (check == ICC_HEADER_OK) return 1;
  WCHAR text[kMessageChars] = {};
  if (check == ICC_HEADER_CANNOT_OPEN || check == ICC_HEADER_NULL_PATH) {
    LoadStringW(resources, kCannotOpenMessage, text, kMessageChars);
    txt_BoundedAppend(text, kMessageChars, TEXT("\n"));
    if (path) txt_BoundedAppend(text, kMessageChars, uiu_FileNameOfPath(path));
  } else {
    LoadStringW(resources, kNotUsableMessage, text, kMessageChars);
  }
  WCHAR caption[kCaptionChars] = {};
  mod_LoadSheetCaption(window, caption, kCaptionChars);
  mod_MessageBox(window, text, caption, MB_ICONWARNING);
  return 0;
}

int pg27_OnProfileChosen(MessageContext* context, const WCHAR* path, int nameOffset, int extensionOffset) {
  (void)nameOffset, (void)extensionOffset;
  if (!context || !icc_ValidateProfileFile(context->window, dlg_GetResourceModule(), path)) return 0;
  if (!StoreFlag(context, kUseProfile, 1) || !StorePath(context, kProfilePath, path)) return 0;
  const uint16_t changed[] = {kUseProfile, kProfilePath};
  ctl_AddChangedItems(context, changed, 2);
  dlg_SetRefreshFlag(context, 1);
  return 1;
}

int pg27_OnModeProfileChosen(MessageContext* context, const WCHAR* path, int nameOffset, int extensionOffset) {
  (void)nameOffset, (void)extensionOffset;
  if (!context || !icc_ValidateProfileFile(context->window, dlg_GetResourceModule(), path)) return 0;
  if (!StoreFlag(context, kModeOn, 1) || !StoreFlag(context, kModeDefault, 0) ||
      !StorePath(context, kModePath, path))
    return 0;
  const uint16_t changed[] = {kModeOn, kModeDefault, kModePath};
  ctl_AddChangedItems(context, changed, 3);
  dlg_SetRefreshFlag(context, 1);
  return 1;
}

// ---------------------------------------------------------------- the combos

int32_t pg27_ProfileChoiceHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record || !Handles(message, wParam, lParam, kChoiceCombo)) return 0;
  HWND combo = GetDlgItem(context->window, record->controlId);
  const bool opening = message == WM_INITDIALOG;
  if (opening) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddStringEntry(combo, kNoneText);
    Select(combo, 0);
  }
  int32_t use = 0;
  WString path;
  if (!ddm_GetIntValue(kUseProfile, context->settings, context->device, &use) ||
      !ReadPath(context, kProfilePath, &path))
    return 1;
  ShowFileEntry(combo, 1, path);
  if (opening && !path.empty()) {
    if (!icc_ValidateProfileFile(context->window, dlg_GetResourceModule(), path.c_str())) {
      StorePath(context, kProfilePath, TEXT(""));
      StoreFlag(context, kUseProfile, 0);
      use = 0;
      ShowFileEntry(combo, 1, WString());
      Select(combo, 0);
    } else if (use) {
      Select(combo, 1);
    }
  }
  if (IsStateMessage(message, lParam) && use == 1) Select(combo, 1);
  const int chosen = Selected(combo) == 1 ? 1 : 0;
  StoreFlag(context, kUseProfile, chosen);
  Select(combo, chosen);
  if (IsStateMessage(message, lParam) && !RefreshState(context, record)) return 1;
  return 0;
}

int32_t pg27_ProfileModeHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record || !Handles(message, wParam, lParam, kModeCombo)) return 0;
  HWND combo = GetDlgItem(context->window, record->controlId);
  const bool opening = message == WM_INITDIALOG;
  int32_t on = 0, byDefault = 0;
  WString path;
  if (!ddm_GetIntValue(kModeOn, context->settings, context->device, &on) ||
      !ddm_GetIntValue(kModeDefault, context->settings, context->device, &byDefault) ||
      !ReadPath(context, kModePath, &path))
    return 1;
  if (opening) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddStringEntry(combo, kPrinterDefaultText);
    AddStringEntry(combo, kNoneText);
    Select(combo, on || byDefault ? 0 : 1);
  }
  ShowFileEntry(combo, 2, path);
  const bool fileChosen = on == 1 && byDefault == 0;
  if (opening && !path.empty()) {
    if (!icc_ValidateProfileFile(context->window, dlg_GetResourceModule(), path.c_str())) {
      StorePath(context, kModePath, TEXT(""));
      StoreFlag(context, kModeOn, 1);
      StoreFlag(context, kModeDefault, 1);
      ShowFileEntry(combo, 2, WString());
      Select(combo, 0);
    } else if (fileChosen) {
      Select(combo, 2);
    }
  }
  if (IsStateMessage(message, lParam) && fileChosen && Entries(combo) > 2) Select(combo, 2);
  const int chosen = Selected(combo);
  const int entry = chosen == 0 || chosen == 1 ? chosen : 2;
  StoreFlag(context, kModeOn, entry == 1 ? 0 : 1);
  StoreFlag(context, kModeDefault, entry == 0 ? 1 : 0);
  if (entry < Entries(combo)) Select(combo, entry);
  if (IsStateMessage(message, lParam) && !RefreshState(context, record)) return 1;
  return 0;
}

int32_t pg27_ProfileLabelHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra) {
  (void)wParam, (void)extra;
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam) && !RefreshState(context, record)) return 1;
  return 0;
}

int32_t pg27_DefaultsHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  // Only defaults taken choose the first entries: a question declined leaves
  // both choices, and what they store, as they were.
  if (message == WM_COMMAND && dlg_GetActionResult(context) == 1) {
    Select(GetDlgItem(context->window, kChoiceCombo), 0);
    Select(GetDlgItem(context->window, kModeCombo), 0);
  }
  return result;
}

// ---------------------------------------------------------------- the table

namespace {

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const uint32_t kIntent[] = {Tag(286)};
const uint32_t kMonitor[] = {Tag(287)};
const uint32_t kPrinter[] = {Tag(288)};
const uint32_t kUse[] = {Tag(kUseProfile)};
const uint32_t kMode[] = {Tag(kModeOn)};
const uint32_t kChoice[] = {Tag(kUseProfile), Tag(kProfilePath)};
const uint32_t kModeChoice[] = {Tag(kModeOn), Tag(kModeDefault), Tag(kModePath)};
const int32_t kIntentRadios[] = {1190, 1191, 1192};
const RadioGroupInfo kIntentGroup{3, kIntentRadios};

// Texts 467 and 468 (filter), 380 (title), 470 (default extension), 386
// (length message) and 469 (the folder the dialog opens in); the profile
// callbacks store what they accept.
#define PROFILE_DIALOG(name, callback)                                                                              \
  const FileDialogAction name{467, 468, 1, 0, 0, 0, 386, 0, 0, 469, 0, 380, -1, 470, callback, 0, 0, 0, 0, nullptr, \
                              nullptr};
PROFILE_DIALOG(kChooseProfile, pg27_OnProfileChosen)
PROFILE_DIALOG(kChooseModeProfile, pg27_OnModeProfileChosen)
#undef PROFILE_DIALOG
const ButtonAction kChooseProfileButton{ACTION_OPEN_FILE, &kChooseProfile};
const ButtonAction kChooseModeProfileButton{ACTION_OPEN_FILE, &kChooseModeProfile};
const ButtonAction kDefaults{ACTION_DEFAULTS, nullptr};

const ControlRecord kPage27Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1190, 1, kIntent, CTL_RADIO, nullptr, &kIntentGroup, ID_NONE, ID_NONE, nullptr},
    {1191, 1, kIntent, CTL_RADIO, nullptr, &kIntentGroup, ID_NONE, ID_NONE, nullptr},
    {1192, 1, kIntent, CTL_RADIO, nullptr, &kIntentGroup, ID_NONE, ID_NONE, nullptr},
    {1196, 1, kMonitor, CTL_COMBO, nullptr, &kValues, ID_NONE, ID_NONE, nullptr},
    {1195, 1, kPrinter, CTL_COMBO, nullptr, &kValues, ID_NONE, ID_NONE, nullptr},
    {1000, 1, kUse, CTL_BUTTON, nullptr, &kChooseProfileButton, ID_NONE, ID_NONE, nullptr},
    {1001, 1, kMode, CTL_BUTTON, nullptr, &kChooseModeProfileButton, ID_NONE, ID_NONE, nullptr},
    {kChoiceCombo, 2, kChoice, CTL_COMBO, pg27_ProfileChoiceHandler, &kValues, ID_NONE, ID_NONE, nullptr},
    {kModeCombo, 3, kModeChoice, CTL_COMBO, pg27_ProfileModeHandler, &kValues, ID_NONE, ID_NONE, nullptr},
    {1193, 1, kMonitor, CTL_VALUE_TEXT, nullptr, &kStateOnly, 1193, 9136, nullptr},
    {1194, 1, kPrinter, CTL_VALUE_TEXT, nullptr, &kStateOnly, 1194, 9137, nullptr},
    // Each names its choice's setting, as the labels of the other choices do.
    {1076, 1, kUse, CTL_VALUE_TEXT, pg27_ProfileLabelHandler, &kStateOnly, 1076, ID_NONE, nullptr},
    {1078, 1, kMode, CTL_VALUE_TEXT, pg27_ProfileLabelHandler, &kStateOnly, 1078, ID_NONE, nullptr},
    {1090, 0, nullptr, CTL_BUTTON, pg27_DefaultsHandler, &kDefaults, ID_NONE, ID_NONE, nullptr},
};
const HelpPair kPage27Help[] = {{1190, 2700}, {1191, 2710}, {1192, 2720}, {1193, 2730}, {1196, 2730},
                                {1194, 2740}, {1195, 2740}, {1076, 2750}, {1081, 2750}, {1000, 2760},
                                {1001, 2760}, {1078, 2770}, {1082, 2770}, {1090, 1190}, {0, 0}};

}  // namespace

const PageControlTable kColourProfilesControls = {kPage27Records, static_cast<uint16_t>(std::size(kPage27Records)),
                                                  8888, kPage27Help, nullptr, 0};
