// The job-start prompt dialog: an ordinary dialog procedure over the
// working copy of the job's settings, not a page of the framework. It checks
// and stores each text itself with the text-edit rules and keeps only the
// chosen group's texts.
#include "ui/pages/job_prompt_dialog.h"

#include <htmlhelp.h>

#include <cstring>
#include <vector>

#include "core/ddd_reader.h"
#include "core/scrambler.h"
#include "core/settings_model.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/help.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/setting_access.h"
#include "ui/sheet/driver_help.h"

namespace {

constexpr uint16_t kGroupChoice = 5183;
constexpr int kWarningCaption = 265;
constexpr int kCancelledMessage = 5192;
constexpr DWORD kHelpTopic = 42730;
// Driver features: no group choice; no code field; no account field.
constexpr uint32_t kFeatureNoGroupChoice = DddFeatureBit(44);  // -65492
constexpr uint32_t kFeatureNoCode = DddFeatureBit(66);         // -65470
constexpr uint32_t kFeatureNoAccount = DddFeatureBit(58);      // -65478
// Room for a stored text read back: the longest cell (66 bytes) and more.
constexpr int kStoredChars = 80;

const int kNameSingle[] = {9235, 9220, 9221, ID_NONE};
const int kNameDouble[] = {9222, ID_NONE};
const int kCodeSingle[] = {9235, 9220, ID_NONE};
const int kDigitsSingle[] = {9219, ID_NONE};
const int kDigitsDouble[] = {9233, ID_NONE};

const TextCharSets kNameChars{kNameSingle, kNameDouble, nullptr, nullptr, 425};
const TextCharSets kCodeChars{kCodeSingle, kDigitsDouble, nullptr, nullptr, 738};
const TextCharSets kPasswordChars{kDigitsSingle, kDigitsDouble, nullptr, nullptr, 743};

const NumberEditInfo kNameField{0x0302, 32, &kNameChars, nullptr, 0, nullptr};
const NumberEditInfo kCodeField{0x2202, 12, &kCodeChars, nullptr, 0, nullptr};
const NumberEditInfo kAccountField{0x0202, 32, &kCodeChars, nullptr, 0, nullptr};
const NumberEditInfo kLoginField{0x0302, 24, &kNameChars, nullptr, 0, nullptr};
const NumberEditInfo kPasswordField{0x2602, 12, &kPasswordChars, nullptr, 0, nullptr};

struct Field {
  int control;
  uint16_t item;
  const NumberEditInfo* info;
};
// In the order OK checks and stores them.
const Field kFields[] = {
    {IDC_JSP_NAME, 5174, &kNameField},    {IDC_JSP_CODE, 5175, &kCodeField},
    {IDC_JSP_ACCOUNT, 5176, &kAccountField}, {IDC_JSP_LOGIN, 5184, &kLoginField},
    {IDC_JSP_PASSWORD, 5185, &kPasswordField},
};
// The order in which the fields are shown (the name and login last but one,
// so that their change notices find the others filled).
const int kShowOrder[] = {IDC_JSP_CODE, IDC_JSP_PASSWORD, IDC_JSP_NAME, IDC_JSP_LOGIN, IDC_JSP_ACCOUNT};

const Field* FieldOf(int control) {
  for (const Field& f : kFields)
    if (f.control == control) return &f;
  return nullptr;
}

JobPromptParams* ParamsOf(HWND window) {
  return reinterpret_cast<JobPromptParams*>(GetWindowLongPtrW(window, DWLP_USER));
}

int32_t Setting(JobPromptParams* params, uint16_t item) { return doc_Setting(item, params->settings, params->device); }

bool HasFeature(JobPromptParams* params, uint32_t feature) {
  return params->model && ddd_HasFeature(params->model->main, feature) != 0;
}

void Enable(HWND window, int control, bool on) { EnableWindow(GetDlgItem(window, control), on ? TRUE : FALSE); }
void Show(HWND window, int control, bool on) { ShowWindow(GetDlgItem(window, control), on ? SW_SHOW : SW_HIDE); }

// A number of a driver-data option's value, read no further than the value's bytes.
bool OptionNumber(JobPromptParams* params, uint16_t item, uint16_t ordinal, int32_t* out) {
  int code = 0;
  DddRecord* option = ddm_GetOption(params->model, item, ordinal, &code);
  if (!option) return false;
  const void* value = nullptr;
  uint16_t type = 0;
  const uint32_t size = ddm_GetOptionFields(params->model, option, &value, nullptr, &type, nullptr)
                            ? ddm_NumericTypeSize(type)
                            : 0;
  const bool read = size && value && static_cast<const DddOptionRecord*>(option)->value.length >= size &&
                    ddm_ReadIntByType(value, type, out);
  ddm_FreeOption(option);
  return read;
}

// The bounds a field's text is held to: the item's range, and never more
// bytes than the field itself takes (its stored cell is sized for that).
void Bounds(JobPromptParams* params, uint16_t item, const NumberEditInfo* info, int32_t* minimum, int32_t* maximum) {
  if (!jsp_GetLengthRange(params, item, maximum, minimum)) *minimum = 0, *maximum = info->maxLength;
  if (*maximum > info->maxLength) *maximum = info->maxLength;
}

// A refused text whose length fits is refused for a character: the warning
// names it (guarded as the range message is). True when it was shown.
bool RefusedForACharacter(HWND window, JobPromptParams* params, uint16_t item, const NumberEditInfo* info,
                          const WCHAR* text, int length, int32_t minimum, int32_t maximum) {
  const int bytes = uiu_AnsiByteLength(text);
  const bool lengthFits = length <= info->maxLength && ((bytes == 0 && (info->flags & EDIT_EMPTY_OK)) ||
                                                        (bytes >= minimum && bytes <= maximum));
  if (!lengthFits || !info->chars || (params->state & JSP_STATE_MESSAGE)) return false;
  WCHAR* name = nullptr;
  DddRecord* record = nullptr;
  uint16_t type = 0, options = 0;
  int code = 0;
  ddm_GetItemInfo(params->model, item, &type, &options, &name, &record, &code);
  params->state |= JSP_STATE_MESSAGE;
  int shown = 0;
  if (info != &kPasswordField) {
    shown = uiu_ShowRefusedChar(window, name, text, info->chars->allowedSingle, info->chars->allowedDouble,
                                info->chars->forbiddenSingle, info->chars->forbiddenDouble);
  } else if (uiu_FindRefusedChar(text, info->chars->allowedSingle, info->chars->allowedDouble,
                                 info->chars->forbiddenSingle, info->chars->forbiddenDouble, nullptr) >= 0) {
    // A password's characters are never shown, not even the one refused.
    uiu_ShowRefusedHiddenChar(window, name);
    shown = 1;
  }
  params->state &= ~JSP_STATE_MESSAGE;
  ddm_FreeItem(record);
  if (name) GlobalFree(name);
  return shown != 0;
}

bool StoreText(JobPromptParams* params, uint16_t item, const WCHAR* text) {
  const int bytes = (lstrlenW(text) + 1) * static_cast<int>(sizeof(WCHAR));
  return ddm_SetValue(item, params->settings, params->device, DDMTYPE_STRING, bytes, &text) == ITEM_OK;
}

void ShowAllTexts(HWND window, JobPromptParams* params) {
  for (int control : kShowOrder) jsp_ShowText(window, params, control, FieldOf(control)->info);
}

// Ends the dialog; a field that loses the focus on the way out is not checked any more.
void Close(HWND window, JobPromptParams* params, INT_PTR result) {
  params->state |= JSP_STATE_CLOSING;
  EndDialog(window, result);
}

void OnOk(HWND window, JobPromptParams* params) {
  for (const Field& f : kFields)
    if (!jsp_CheckAndStore(window, f.control, params, f.info, f.item)) return;
  jsp_ResetTexts(params, Setting(params, kGroupChoice) == 1 ? JSP_GROUP0 : JSP_GROUP1);
  Close(window, params, 1);
}

void OnCancel(HWND window, JobPromptParams* params) {
  params->state |= JSP_STATE_CLOSING;
  uiu_ShowMessage(window, kWarningCaption, nullptr, MB_ICONWARNING, kCancelledMessage, nullptr);
  Close(window, params, 0);
}

INT_PTR OnInit(HWND window, JobPromptParams* params) {
  SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(params));
  if (!params) return 1;
  if (Setting(params, params->mode0 ? 5168 : 5169) == 0) jsp_ResetTexts(params, JSP_BOTH);
  for (int control : {IDC_JSP_ACCOUNT, IDC_JSP_NAME, IDC_JSP_LOGIN}) jsp_SetMaskChar(window, params, control);
  jsp_ShowGroupChoice(window, params);
  ShowAllTexts(window, params);
  jsp_ShowGroup(window, params);
  return 1;
}

INT_PTR OnCommand(HWND window, JobPromptParams* params, WPARAM wParam) {
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
    case IDC_JSP_OK:
      OnOk(window, params);
      return 1;
    case IDCANCEL:
    case IDC_JSP_CANCEL:
      OnCancel(window, params);
      return 1;
    case IDC_JSP_HELP:
      jsp_ShowHelp(window, HELP_CONTEXT, kHelpTopic, params->printer, 0);
      return 1;
    case IDC_JSP_GROUP0:
    case IDC_JSP_GROUP1:
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      doc_SetSetting(kGroupChoice, params->settings, params->device, id == IDC_JSP_GROUP1 ? 1 : 0);
      ShowAllTexts(window, params);
      jsp_ShowGroup(window, params);
      return 1;
    default:
      break;
  }
  const Field* field = FieldOf(id);
  if (!field) return 0;
  jsp_OnFieldCommand(window, id, params, wParam, field->info, field->item);
  if (id == IDC_JSP_NAME || id == IDC_JSP_LOGIN) jsp_UpdateOkButton(window, params, id, field->info);
  return 1;
}

}  // namespace

INT_PTR CALLBACK jsp_DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInit(window, reinterpret_cast<JobPromptParams*>(lParam));
  JobPromptParams* params = ParamsOf(window);
  if (!params) return 0;
  if (message == WM_COMMAND) return OnCommand(window, params, wParam);
  return 0;
}

int jsp_ResetTexts(JobPromptParams* params, int which) {
  static const uint16_t kGroup0[] = {5174, 5175, 5176};
  static const uint16_t kGroup1[] = {5184, 5185};
  int all = 1;
  if (which == JSP_GROUP0 || which == JSP_BOTH)
    for (uint16_t item : kGroup0)
      if (ddm_ApplyDefault(params->model, params->settings, item, params->device) != 1) all = 0;
  if (which == JSP_GROUP1 || which == JSP_BOTH)
    for (uint16_t item : kGroup1)
      if (ddm_ApplyDefault(params->model, params->settings, item, params->device) != 1) all = 0;
  return all;
}

void jsp_SetMaskChar(HWND window, JobPromptParams* params, int control) {
  const uint16_t mask = control == IDC_JSP_ACCOUNT ? (params->mode0 ? 5172 : 5173) : (params->mode0 ? 5170 : 5171);
  SendMessageW(GetDlgItem(window, control), EM_SETPASSWORDCHAR, Setting(params, mask) != 0 ? '*' : 0, 0);
}

void jsp_ShowGroupChoice(HWND window, JobPromptParams* params) {
  if (params->fax) {
    doc_SetSetting(kGroupChoice, params->settings, params->device, 0);
    CheckRadioButton(window, IDC_JSP_GROUP0, IDC_JSP_GROUP1, IDC_JSP_GROUP0);
    Enable(window, IDC_JSP_GROUP0, false);
    Enable(window, IDC_JSP_GROUP1, false);
  } else {
    CheckRadioButton(window, IDC_JSP_GROUP0, IDC_JSP_GROUP1,
                     Setting(params, kGroupChoice) == 1 ? IDC_JSP_GROUP1 : IDC_JSP_GROUP0);
  }
  if (HasFeature(params, kFeatureNoGroupChoice)) {
    for (int control : {IDC_JSP_GROUP0, IDC_JSP_GROUP1}) {
      Enable(window, control, false);
      Show(window, control, false);
    }
    Show(window, IDC_JSP_GROUP_BOX, false);
  }
}

void jsp_ShowText(HWND window, JobPromptParams* params, int control, const NumberEditInfo* info) {
  HWND edit = GetDlgItem(window, control);
  const Field* field = FieldOf(control);
  if (!edit || !field || !info) return;
  // What is typed is taken as typed: the check refuses a text longer than
  // the field holds by its name and length, never cut to fit.
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  WCHAR stored[kStoredChars] = {};
  doc_ReadText(field->item, params->settings, params->device, stored, kStoredChars);
  if (!(info->flags & EDIT_PROTECTED) || !stored[0]) {
    SetWindowTextW(edit, stored);
    return;
  }
  WCHAR* plain = nullptr;
  if (!scr_ConvertString(2, stored, &plain)) {
    SetWindowTextW(edit, TEXT(""));
    return;
  }
  SetWindowTextW(edit, plain);
  GlobalFree(plain);
}

void jsp_ShowGroup(HWND window, JobPromptParams* params) {
  const bool group0 = Setting(params, kGroupChoice) == 0;
  const bool code = !HasFeature(params, kFeatureNoCode), account = !HasFeature(params, kFeatureNoAccount);
  const struct {
    int control;
    bool shown;
  } group0Controls[] = {{IDC_JSP_NAME_LABEL, group0},           {IDC_JSP_NAME, group0},    {IDC_JSP_CODE_LABEL, group0 && code},
                        {IDC_JSP_CODE, group0 && code}, {IDC_JSP_ACCOUNT_LABEL, group0 && account}, {IDC_JSP_ACCOUNT, group0 && account}};
  for (const auto& c : group0Controls) {
    Show(window, c.control, c.shown);
    if (c.shown) Enable(window, c.control, true);
  }
  for (int control : {IDC_JSP_LOGIN_LABEL, IDC_JSP_LOGIN}) {
    Show(window, control, !group0);
    if (!group0) Enable(window, control, true);
  }
  for (int control : {IDC_JSP_PASSWORD_LABEL, IDC_JSP_PASSWORD}) Show(window, control, !group0);
}

int jsp_GetLengthRange(JobPromptParams* params, uint16_t item, int32_t* maximum, int32_t* minimum) {
  if (!params || !params->model || !maximum || !minimum) return 0;
  int32_t low = 0, high = 0;
  if (!OptionNumber(params, item, 1, &low) || !OptionNumber(params, item, 2, &high)) return 0;
  *minimum = low;
  *maximum = high;
  return 1;
}

void jsp_UpdateOkButton(HWND window, JobPromptParams* params, int control, const NumberEditInfo* info) {
  (void)info;
  const bool filled = GetWindowTextLengthW(GetDlgItem(window, control)) > 0;
  const int32_t group = Setting(params, kGroupChoice);
  if (control == IDC_JSP_NAME && group == 0) Enable(window, IDC_JSP_OK, filled);
  if (control != IDC_JSP_LOGIN) return;
  if (group == 1) Enable(window, IDC_JSP_OK, filled);
  for (int dependent : {IDC_JSP_PASSWORD_LABEL, IDC_JSP_PASSWORD}) Enable(window, dependent, group == 1 && filled);
}

int jsp_CheckAndStore(HWND window, int control, JobPromptParams* params, const NumberEditInfo* info, uint16_t item) {
  HWND edit = GetDlgItem(window, control);
  if (!edit || !info) return 0;
  int32_t minimum = 0, maximum = 0;
  Bounds(params, item, info, &minimum, &maximum);
  // One character more than the field takes is read, so a longer text is seen and refused.
  std::vector<WCHAR> text(static_cast<size_t>(info->maxLength) + 2, 0);
  const int length = GetWindowTextW(edit, text.data(), info->maxLength + 2);
  char* narrow = nullptr;
  int bytes = 0;
  bool accepted = length <= info->maxLength && uiu_WideToAnsiStrict(text.data(), &narrow, &bytes);
  if (narrow) GlobalFree(narrow);
  if (accepted)
    accepted = uiu_CheckTextChars(text.data(), info->chars->allowedSingle, info->chars->allowedDouble,
                                  info->chars->forbiddenSingle, info->chars->forbiddenDouble, info->flags, 0) != 0;
  if (accepted && !(bytes == 0 && (info->flags & EDIT_EMPTY_OK))) accepted = bytes >= minimum && bytes <= maximum;
  int stored = 0;
  if (accepted) {
    WCHAR* encoded = nullptr;
    if ((info->flags & EDIT_PROTECTED) && text[0]) {
      if (scr_ConvertString(1, text.data(), &encoded)) stored = StoreText(params, item, encoded) ? 1 : 0;
      if (encoded) GlobalFree(encoded);
    } else {
      stored = StoreText(params, item, text.data()) ? 1 : 0;
    }
  } else if (RefusedForACharacter(window, params, item, info, text.data(), length, minimum, maximum) ||
             jsp_ShowRangeMessage(window, params, item, info)) {
    SetFocus(edit);
    jsp_ShowText(window, params, control, info);
  }
  return stored;
}

int jsp_ShowRangeMessage(HWND window, JobPromptParams* params, uint16_t item, const NumberEditInfo* info) {
  if (!params || !info || !info->chars || (params->state & JSP_STATE_MESSAGE)) return 0;
  params->state |= JSP_STATE_MESSAGE;
  int32_t minimum = 0, maximum = 0;
  Bounds(params, item, info, &minimum, &maximum);
  uint16_t type = 0, options = 0;
  WCHAR* name = nullptr;
  DddRecord* record = nullptr;
  int code = 0;
  ddm_GetItemInfo(params->model, item, &type, &options, &name, &record, &code);
  const int shown = ctl_ShowLengthMessage(window, info->chars->lengthMessage, name, minimum, maximum);
  ddm_FreeItem(record);
  if (name) GlobalFree(name);
  params->state &= ~JSP_STATE_MESSAGE;
  return shown;
}

void jsp_OnFieldCommand(HWND window, int control, JobPromptParams* params, WPARAM wParam, const NumberEditInfo* info,
                        uint16_t item) {
  switch (HIWORD(wParam)) {
    case EN_KILLFOCUS:
      if (!(params->state & JSP_STATE_CLOSING)) jsp_CheckAndStore(window, control, params, info, item);
      return;
    default:
      return;
  }
}

void jsp_ShowHelp(HWND window, UINT command, DWORD topic, HANDLE printer, ULONG_PTR data) {
  WCHAR* file = dlg_GetDriverHelpFile(printer);
  if (!file) return;
  const ULONG_PTR context = command == HELP_CONTEXT || command == HH_HELP_CONTEXT ? topic : data;
  switch (dlg_HelpFileKind(file)) {
    case HELP_FILE_HTML:
      dlg_HtmlHelp(window, file, HH_HELP_CONTEXT, context);
      break;
    case HELP_FILE_WINHELP:
      WinHelpW(window, file, command, context);
      break;
    default:
      break;
  }
  GlobalFree(file);
}
