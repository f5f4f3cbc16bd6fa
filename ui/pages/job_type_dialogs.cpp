// The job type's details: button 3833 of the first tab opens the dialog of
// the current job type (22 identifier and password, 42 identifier, 44 number
// and number password, 43 hour and minute); the tab checks that the required
// details are there before the person leaves it. The edit rules change with
// the job type and the driver features, so each handler picks one of the
// static rules below, or a copy of one for a single call: a table is shared
// by every open sheet.
#include "ui/pages/job_type_dialogs.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <iterator>

#include "core/model_config.h"
#include "core/option_list.h"
#include "core/sheet_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/main_pages.h"
#include "ui/pages/page_records.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/setting_access.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }
constexpr uint32_t ButtonTag(uint16_t n) { return pg_PseudoTag(static_cast<uint16_t>(kFirstPseudoItem + n)); }

enum : uint16_t {
  kJobType = 334,
  kIdentifier = 5129,
  kPassword = 5130,
  kProtectedPassword = 5159,
  kNumber = 435,
  kNumberPassword = 436,
  kProtectedNumberPassword = 1858,
  kHour = 451,
  kMinute = 452,
  kBoxChoice = 335,
  kJobText = 1831,
};
enum : int32_t {
  IDC_IDENTIFIER = 1549, IDC_PASSWORD = 1550, IDC_TEXT = 1552, IDC_CHOICE = 1553, IDC_DESCRIPTION = 1555,
  IDC_NUMBER = 1557, IDC_NUMBER_PASSWORD = 1558, IDC_HOUR = 3371, IDC_HOUR_SPIN = 3372, IDC_MINUTE = 3374,
  IDC_MINUTE_SPIN = 3375, IDC_RESET = 1090, IDC_OK = 1092, IDC_DETAILS = 3833,
};
enum : int {
  IDS_SAMPLE_ITEM = 306, IDS_REQUIRED = 701, IDS_ITEM_FORMAT = 706, IDS_JOB_RESET = 711,
  IDS_REQUIRED_ITEM = 740, IDS_OUT_OF_RANGE = 446, IDS_NUMBER_MISSING = 4726, IDS_IDENTIFIER_MISSING = 4727,
  IDS_SAMPLE_IDENTIFIER_MISSING = 4728, IDS_TEXT_MISSING = 4723,
};
constexpr uint32_t kFeatureLongIdentifier = 2;
constexpr uint32_t kFeatureOpenOnChange = 0x10000000;
constexpr uint32_t kFeatureProtectedCodes = 0x40000000;
constexpr uint32_t kFeatureCheckOnLeave = 0xFFFF002E;  // -65490
constexpr int32_t kDefaultNumberMax = 500;
constexpr int kMessageChars = 512;
constexpr int kTextChars = 128;
// A window property of an edit or button while its message is on screen.
const WCHAR kMessageShown[] = TEXT("TolvJobTypeMessage");

// ---- edit rules ----

const int kNameSingle[] = {9235, 9220, 9221, ID_NONE};
const int kWideDouble[] = {9222, ID_NONE};
const int kNarrowDouble[] = {9233, ID_NONE};
const int kDigits[] = {9219, ID_NONE};
const TextCharSets kLongNames{kNameSingle, kWideDouble, nullptr, nullptr, 425};
const TextCharSets kShortNames{kNameSingle, kNarrowDouble, nullptr, nullptr, 445};
const TextCharSets kDigitCodes{kDigits, kNarrowDouble, nullptr, nullptr, ID_NONE};
constexpr uint8_t kChecks = EDIT_CHECK_ON_LEAVE | EDIT_CHECK_ON_KILLFOCUS | EDIT_CHECK_ON_VALIDATE;

// Each text takes what is typed, as typed: one longer than its setting holds
// is refused by its name and length when left, never cut to fit.
constexpr uint16_t kWhole = EDIT_WHOLE_TEXT;
const NumberEditInfo kIdentifierLong{0x302 | kWhole, 24, &kLongNames, nullptr, kChecks, nullptr};
const NumberEditInfo kIdentifierShort{0x302 | kWhole, 8, &kShortNames, nullptr, kChecks, nullptr};
// A document name of blanks names nothing the printer can show; it is
// refused as the other names are (an empty one leaves the document's own).
const NumberEditInfo kTextLong{0x202 | EDIT_NOT_BLANK | kWhole, 24, &kLongNames, nullptr, kChecks, nullptr};
const NumberEditInfo kTextShort{0x202 | EDIT_NOT_BLANK | kWhole, 12, &kShortNames, nullptr, kChecks, nullptr};
// The passwords are committed as they are typed. They are not lengths (0x0400):
// a length edit validates every keystroke in full, so a password with a
// minimum length could never be typed one character after the other.
const NumberEditInfo kPasswordDigits{0x202 | kWhole, 4, &kDigitCodes, nullptr, kChecks, nullptr};
const NumberEditInfo kPasswordProtected{0x2202 | kWhole, 12, nullptr, nullptr, kChecks, nullptr};
const NumberEditInfo kNumberPasswordProtected{0x2202 | kWhole, 20, nullptr, nullptr, kChecks, nullptr};
// "1000" is no box number cut to "100": it is refused by the number's range.
const NumberEditInfo kNumberRule{0x102 | kWhole, 3, nullptr, nullptr, kChecks, nullptr};
const NumberEditInfo kTimeRule{0x21, 2, nullptr, nullptr, kChecks, nullptr};

SheetState* StateOf(MessageContext* context) { return context ? dlg_GetSheetState(context->window) : nullptr; }
bool Has(MessageContext* context, uint32_t feature) {
  return uiu_HasDriverFeature(StateOf(context), feature) == 1;
}

int32_t JobTypeOf(MessageContext* context, int32_t fallback) {
  int32_t v = fallback;
  if (!context || !ddm_GetIntValue(kJobType, context->settings, context->device, &v)) return fallback;
  return v;
}

bool IsEditEmpty(MessageContext* context, int32_t id) {
  HWND edit = GetDlgItem(context->window, id);
  return edit && GetWindowTextLengthW(edit) == 0;
}

uint16_t PasswordItem(MessageContext* context) {
  return Has(context, kFeatureProtectedCodes) ? kProtectedPassword : kPassword;
}

// The first value of option 1 of a password item: above 0 when a password is required.
bool PasswordRequired(SettingsModel* model, uint16_t item) {
  if (!model) return false;
  DddRecord* option = ddm_GetOption(model, item, 1, nullptr);
  if (!option) return false;
  const void* value = nullptr;
  uint16_t type = 0;
  int32_t number = 0;
  const bool required = ddm_GetOptionFields(model, option, &value, nullptr, &type, nullptr) && value &&
                        ddm_ReadIntByType(value, type, &number) && number > 0;
  ddm_FreeOption(option);
  return required;
}

int Warn(HWND window, int textId, const WCHAR* text, UINT type = MB_OK) {
  return uiu_ShowSheetMessage(window, type | MB_ICONWARNING, text ? kNoResourceId : textId, text);
}

// `text` up to its first carriage return, into `out`.
void CutAtCr(const WCHAR* text, WCHAR* out, int capacity) {
  out[0] = 0;
  if (!text) return;
  int i = 0;
  for (; text[i] && text[i] != '\r' && i < capacity - 1; ++i) out[i] = text[i];
  out[i] = 0;
}

const WCHAR* AfterCr(const WCHAR* text) {
  if (!text) return nullptr;
  for (const WCHAR* p = text; *p; ++p)
    if (*p == '\r') return p + 1;
  return nullptr;
}

// Message 701: the job type's caption and value name, and a text made by
// format 706 from the missing item's caption and string `kindId`.
int ShowRequired(MessageContext* context, uint16_t jobType, const WCHAR* valueName, uint16_t missing, int kindId) {
  SheetContext* sheet = dlg_GetSheetContext(context->window);
  const WCHAR* jobCaption = nullptr;
  const WCHAR* missingCaption = nullptr;
  opt_GetItemCaption(sheet, jobType, &jobCaption);
  opt_GetItemCaption(sheet, missing, &missingCaption);
  WCHAR kind[kTextChars] = {};
  LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(kindId), kind, kTextChars);
  WCHAR* part = nullptr;
  if (!uiu_FormatResourceString(nullptr, &part, kMessageChars, IDS_ITEM_FORMAT,
                                missingCaption ? missingCaption : TEXT(""), kind))
    return 0;
  WCHAR* text = nullptr;
  const int made = uiu_FormatResourceString(nullptr, &text, kMessageChars, IDS_REQUIRED,
                                            jobCaption ? jobCaption : TEXT(""), valueName ? valueName : TEXT(""), part);
  GlobalFree(part);
  if (!made) return 0;
  Warn(context->window, ID_NONE, text);
  GlobalFree(text);
  return 1;
}

// The name of the current job type's option (its first line).
void JobTypeName(MessageContext* context, WCHAR* out, int capacity) {
  const WCHAR* name = nullptr;
  opt_GetValueName(dlg_GetSheetContext(context->window), kJobType, &name);
  CutAtCr(name, out, capacity);
}

bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || ctl::IsNotify(message, lParam, PSN_SETACTIVE);
}

int32_t ChainWith(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
                  const NumberEditInfo* rule) {
  const EditControlInfo extra{rule, nullptr};
  return ctl_NumberEditHandler(context, message, wParam, lParam, record, &extra);
}

// The edit's own limit: none for a text taken whole (its check refuses one
// too long by name when the field is left).
void LimitText(MessageContext* context, const ControlRecord* record, const NumberEditInfo* rule) {
  const bool whole = (rule->flags & EDIT_WHOLE_TEXT) != 0;
  if (HWND edit = ctl::ControlOf(context, record))
    SendMessageW(edit, EM_LIMITTEXT, whole ? 0 : static_cast<WPARAM>(rule->maxLength), 0);
}

// Sets a setting to the empty text.
void ClearText(MessageContext* context, uint16_t functionId) {
  const WCHAR* empty = TEXT("");
  ddm_SetValue(functionId, context->settings, context->device, DDMTYPE_STRING, 2, &empty);
}

// A message shown once per control: the flag hangs on the control's window.
bool BeginMessage(HWND control) {
  if (!control || GetPropW(control, kMessageShown)) return false;
  SetPropW(control, kMessageShown, reinterpret_cast<HANDLE>(1));
  return true;
}
void EndMessage(HWND control) {
  if (control) RemovePropW(control, kMessageShown);
}

// The number's maximum: the decimal number after the carriage return in the
// name of the second entry of setting 435's option list, else 500.
int32_t NumberMaximum(MessageContext* context) {
  const OptionList* list = opt_GetCachedList(dlg_GetSheetContext(context->window), kNumber);
  if (!list || !list->entries || list->count < 2) return kDefaultNumberMax;
  const WCHAR* digits = AfterCr(list->entries[1].name);
  if (!digits || !*digits) return kDefaultNumberMax;
  int64_t v = 0;
  for (const WCHAR* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9') return kDefaultNumberMax;
    v = v * 10 + (*p - '0');
    if (v > 0x7FFFFFFF) return kDefaultNumberMax;
  }
  return static_cast<int32_t>(v);
}

// The number edit's text: empty passes; digits between 1 and the maximum pass.
bool NumberAcceptable(MessageContext* context, HWND edit, int32_t* max) {
  WCHAR text[16] = {};
  const int length = GetWindowTextW(edit, text, 16);
  *max = NumberMaximum(context);
  if (length == 0) return true;
  int64_t v = 0;
  bool valid = length <= 10;
  for (int i = 0; valid && i < length; ++i) {
    valid = text[i] >= '0' && text[i] <= '9';
    v = v * 10 + (text[i] - '0');
  }
  return valid && v >= 1 && v <= *max;
}

// Anything else shows message 446 once and puts the stored value back.
bool CheckNumber(MessageContext* context, const ControlRecord* record) {
  HWND edit = ctl::ControlOf(context, record);
  if (!edit) return false;
  int32_t max = 0;
  if (NumberAcceptable(context, edit, &max)) return true;
  if (BeginMessage(edit)) {
    const OptionList* list = opt_GetCachedList(dlg_GetSheetContext(context->window), kNumber);
    WCHAR* message = nullptr;
    if (uiu_FormatResourceString(nullptr, &message, kMessageChars, IDS_OUT_OF_RANGE,
                                 list && list->caption ? list->caption : TEXT(""), 1, static_cast<int>(max))) {
      Warn(context->window, ID_NONE, message);
      GlobalFree(message);
    }
    EndMessage(edit);
  }
  ctl_ShowNumberEdit(context, record, &kNumberRule);
  SetFocus(edit);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- rules and checks

const NumberEditInfo* jt_EditRule(int32_t controlId, uint16_t functionId, int32_t jobType, int feature2,
                                  int protectedCodes) {
  switch (controlId) {
    case IDC_IDENTIFIER: return feature2 ? &kIdentifierLong : &kIdentifierShort;
    case IDC_TEXT: return jobType == 3 || feature2 ? &kTextLong : &kTextShort;
    case IDC_PASSWORD:
      if (functionId == 0) functionId = protectedCodes ? kProtectedPassword : kPassword;
      return functionId == kProtectedPassword ? &kPasswordProtected : &kPasswordDigits;
    case IDC_NUMBER_PASSWORD:
      if (functionId == 0) functionId = protectedCodes ? kProtectedNumberPassword : kNumberPassword;
      return functionId == kProtectedNumberPassword ? &kNumberPasswordProtected : &kPasswordDigits;
    case IDC_NUMBER: return &kNumberRule;
    case IDC_HOUR:
    case IDC_MINUTE: return &kTimeRule;
    default: return nullptr;
  }
}

int jt_IsEmptyText(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device) {
  WCHAR first[2] = {};
  return doc_ReadText(functionId, settings, device, first, 2) && !first[0] ? 1 : 0;
}

int jt_NeedsDetailsAtActivation(MessageContext* context) {
  if (!context) return 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(kIdentifier, context->settings, context->device, &type, &length, cell) != ITEM_OK) return 0;
  if (!jt_IsEmptyText(kIdentifier, context->settings, context->device)) return 0;
  const int32_t jobType = JobTypeOf(context, 0);
  if (jobType != 1 && jobType != 2) return 0;
  uint16_t flags = 0;
  return context->model && cfg_GetOverrideFlags(kJobType, context->model->overrides, &flags) &&
                 (flags & OVR_ENFORCED)
             ? 1
             : 0;
}

int jt_MsgRequired(MessageContext* context, uint16_t jobType, uint16_t missing) {
  if (!context) return 0;
  const WCHAR* full = nullptr;
  opt_GetValueName(dlg_GetSheetContext(context->window), jobType, &full);
  WCHAR name[kTextChars] = {};
  CutAtCr(full, name, kTextChars);
  return ShowRequired(context, jobType, name, missing, IDS_REQUIRED_ITEM);
}

int jt_MsgItemRequired(MessageContext* context, uint16_t missing) {
  if (!context) return 0;
  WCHAR name[kTextChars] = {};
  JobTypeName(context, name, kTextChars);
  return ShowRequired(context, kJobType, name, missing, IDS_SAMPLE_ITEM);
}

int jt_CheckDetails(MessageContext* context) {
  if (!context) return 0;
  SettingsBuffer* s = context->settings;
  DeviceBuffer* d = context->device;
  switch (JobTypeOf(context, 0)) {
    case 1: {
      if (jt_IsEmptyText(kIdentifier, s, d)) return Warn(context->window, IDS_IDENTIFIER_MISSING, nullptr), 1;
      const uint16_t password = PasswordItem(context);
      if (PasswordRequired(context->model, password) && jt_IsEmptyText(password, s, d)) {
        jt_MsgRequired(context, kJobType, password);
        return 1;
      }
      return 0;
    }
    case 2:
      if (jt_IsEmptyText(kIdentifier, s, d)) return Warn(context->window, IDS_SAMPLE_IDENTIFIER_MISSING, nullptr), 1;
      return 0;
    case 3:
      if (jt_IsEmptyText(kNumber, s, d)) return Warn(context->window, IDS_NUMBER_MISSING, nullptr), 1;
      return 0;
    default: return 0;
  }
}

int jt_ResetJobType(MessageContext* context) {
  if (!context || !context->model) return 0;
  if (cfg_IsItemEnforced(kJobType, context->model->overrides)) return 0;
  SheetContext* sheet = dlg_GetSheetContext(context->window);
  const WCHAR* caption = nullptr;
  opt_GetItemCaption(sheet, kJobType, &caption);
  WCHAR normal[kTextChars] = {};
  if (const OptionList* list = opt_GetCachedList(sheet, kJobType))
    for (int32_t i = 0; list->entries && i < list->count; ++i)
      if (ctl::CellNumber(list->entries[i].value, static_cast<uint16_t>(list->valueType)) == 0)
        CutAtCr(list->entries[i].name, normal, kTextChars);
  WCHAR* part = nullptr;
  if (uiu_FormatResourceString(nullptr, &part, kMessageChars, IDS_ITEM_FORMAT, caption ? caption : TEXT(""), normal)) {
    WCHAR* text = nullptr;
    if (uiu_FormatResourceString(nullptr, &text, kMessageChars, IDS_JOB_RESET, part)) {
      Warn(context->window, ID_NONE, text);
      GlobalFree(text);
    }
    GlobalFree(part);
  }
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(kJobType, context->settings, context->device, &type, &length, cell) != ITEM_OK) return 0;
  std::memset(cell, 0, sizeof cell);
  return ddm_SetValue(kJobType, context->settings, context->device, type, static_cast<int32_t>(length), cell) ==
                 ITEM_OK
             ? 1
             : 0;
}

void jt_ShowTime(MessageContext* context) {
  if (!context) return;
  const struct {
    int32_t control;
    uint16_t item;
  } fields[] = {{IDC_HOUR, kHour}, {IDC_MINUTE, kMinute}};
  for (const auto& f : fields) {
    int32_t v = 0;
    if (!GetDlgItem(context->window, f.control) || !ddm_GetIntValue(f.item, context->settings, context->device, &v))
      continue;
    WCHAR text[16] = {};
    wsprintfW(text, v >= 0 && v < 10 ? TEXT("0%d") : TEXT("%d"), v);
    SetDlgItemTextW(context->window, f.control, text);
  }
}

// ---------------------------------------------------------------- button 3833

int32_t jt_DetailsButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const auto* choices = static_cast<const ControlRecord*>(extra);
  SheetState* state = StateOf(context);
  const auto post = [&] {
    PostMessageW(context->window, WM_COMMAND, MAKEWPARAM(record->controlId, BN_CLICKED), 0);
  };
  int32_t jobType = -1;
  const bool known = ddm_GetIntValue(kJobType, context->settings, context->device, &jobType) && jobType >= 0 &&
                     jobType < static_cast<int32_t>(std::size(kJobTypeDetailsChoices));
  if (message == WM_COMMAND) {
    pg_SkipValidationOnCommand(state);
    if (!known || !choices) return 0;
  }
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE) && jt_NeedsDetailsAtActivation(context)) post();
  if (message == UM_REFRESH_CONTROL && Has(context, kFeatureOpenOnChange) && dlg_IsInRefreshList(context, kJobType))
    post();
  if (ctl::IsNotify(message, lParam, PSN_KILLACTIVE) && Has(context, kFeatureCheckOnLeave)) {
    if (dlg_GetSkipValidation(state)) {
      dlg_SetSkipValidation(state, 0);
    } else if (jt_CheckDetails(context)) {
      post();
      return 1;
    }
  }
  const ControlRecord* chosen = known && choices ? &choices[jobType] : record;
  return ctl::ChainDefault(context, message, wParam, lParam, chosen, chosen->extra);
}

// ---------------------------------------------------------------- edits

int32_t jt_IdentifierEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  const NumberEditInfo* rule =
      jt_EditRule(IDC_IDENTIFIER, kIdentifier, JobTypeOf(context, 0), Has(context, kFeatureLongIdentifier), 0);
  const uint16_t password = PasswordItem(context);
  const bool required = PasswordRequired(context->model, password);
  const bool checkHere = !Has(context, kFeatureCheckOnLeave);
  const auto missing = [&] {
    return IsEditEmpty(context, IDC_IDENTIFIER) || (required && IsEditEmpty(context, IDC_PASSWORD));
  };
  if (IsStateMessage(message, lParam)) {
    LimitText(context, record, rule);
    const int32_t result = ChainWith(context, message, wParam, lParam, record, rule);
    if (IsEditEmpty(context, IDC_IDENTIFIER)) ClearText(context, password);
    return result;
  }
  if (message == UM_VALIDATE_CONTROL && checkHere && missing()) {
    jt_MsgItemRequired(context, IsEditEmpty(context, IDC_IDENTIFIER) ? static_cast<uint16_t>(kIdentifier) : password);
    return 1;
  }
  if (ctl::IsNotify(message, lParam, PSN_RESET) && checkHere && missing()) jt_ResetJobType(context);
  return ChainWith(context, message, wParam, lParam, record, rule);
}

namespace {

// The password and text edits: the bound item chosen by the features, the
// text limit set from the rule, then the generic edit with the rule.
int32_t RuledEdit(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  const bool protectedCodes = Has(context, kFeatureProtectedCodes);
  if (IsStateMessage(message, lParam) && record->tagCount > 1)
    dlg_SetCurrentItemIndex(context->window, record, protectedCodes ? 1 : 0);
  const NumberEditInfo* rule = jt_EditRule(record->controlId, dlg_GetCurrentItemId(context->window, record),
                                           JobTypeOf(context, 0), Has(context, kFeatureLongIdentifier),
                                           protectedCodes);
  if (!rule) return 0;
  if (IsStateMessage(message, lParam)) LimitText(context, record, rule);
  return ChainWith(context, message, wParam, lParam, record, rule);
}

}  // namespace

int32_t jt_PasswordEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  return RuledEdit(context, message, wParam, lParam, record);
}

int32_t jt_NumberPasswordEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                     const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  return RuledEdit(context, message, wParam, lParam, record);
}

int32_t jt_TextEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  return RuledEdit(context, message, wParam, lParam, record);
}

int32_t jt_NumberEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  const bool checkOnLeave = Has(context, kFeatureCheckOnLeave);
  const bool validating =
      message == UM_VALIDATE_CONTROL || (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS);
  // The edit commits as it is typed: a number out of range is held back, so
  // it never reaches the settings before the check refuses it.
  int32_t max = 0;
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE &&
      !NumberAcceptable(context, ctl::ControlOf(context, record), &max))
    return 0;
  if (validating) {
    if (!CheckNumber(context, record)) return 1;
    if (checkOnLeave) {
      // The empty text is valid here: the tab asks for the number as it is left.
      NumberEditInfo copy = kNumberRule;
      copy.flags |= EDIT_EMPTY_OK;
      return ChainWith(context, message, wParam, lParam, record, &copy);
    }
  }
  if (ctl::IsNotify(message, lParam, PSN_RESET) && !checkOnLeave && IsEditEmpty(context, IDC_NUMBER))
    jt_ResetJobType(context);
  return ChainWith(context, message, wParam, lParam, record, &kNumberRule);
}

int32_t jt_TimeEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void*) {
  if (!context || !record) return 0;
  const int32_t result = ChainWith(context, message, wParam, lParam, record, &kTimeRule);
  if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) {
    SendMessageW(ctl::ControlOf(context, record), EM_SETSEL, 0, 2);
  } else if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    const NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
    if (!scratch || !scratch->busy) jt_ShowTime(context);
  } else if (IsStateMessage(message, lParam)) {
    jt_ShowTime(context);
  }
  return result;
}

namespace {

// The whole number the up-down's field shows before the step; false when
// it shows none.
bool ShownTime(MessageContext* context, const ControlRecord* record, int32_t* value) {
  HWND spin = GetDlgItem(context->window, record->controlId);
  HWND field = spin ? reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)) : nullptr;
  WCHAR text[8] = {};
  const int n = field ? GetWindowTextW(field, text, 8) : 0;
  if (n <= 0 || n > 2) return false;
  int32_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
  }
  *value = v;
  return true;
}

}  // namespace

int32_t jt_TimeSpinHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION) {
    int32_t min = 0, max = 0, shown = 0;
    const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
    if (item && dlg_GetItemRange(context, record, &min, &max) &&
        (ShownTime(context, record, &shown) || ddm_ReadIntByType(item->cell, item->type, &shown))) {
      int32_t position = static_cast<int16_t>(HIWORD(wParam));
      // The time wraps around: a step past either end of what the field
      // shows lands on the other (a number typed and not yet taken counts,
      // so 1 steps down to 0, not round to the end).
      if (position == min && shown == min)
        position = max;
      else if (position == max && shown == max)
        position = min;
      wParam = MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position));
    }
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (message == WM_VSCROLL) jt_ShowTime(context);
  return result;
}

// ---------------------------------------------------------------- buttons

int32_t jt_ResetButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  static const uint16_t kIdentification[] = {kIdentifier, kPassword, kProtectedPassword, 0};
  static const uint16_t kIdentifierOnly[] = {kIdentifier, 0};
  constexpr int32_t kIdentificationPage = 22;
  if (!context || !record) return 0;
  if (message != WM_COMMAND) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  return ctl_ResetItemsHandler(context, message, wParam, lParam, record, extra,
                               context->page == kIdentificationPage ? kIdentification : kIdentifierOnly);
}

int32_t jt_NumberDialogOkHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND && JobTypeOf(context, 0) == 3) {
    HWND text = GetDlgItem(context->window, IDC_TEXT);
    if (text && IsWindowEnabled(text) && GetWindowTextLengthW(text) == 0) {
      HWND button = ctl::ControlOf(context, record);
      if (BeginMessage(button)) {
        Warn(context->window, IDS_TEXT_MISSING, nullptr);
        EndMessage(button);
      }
      if (const ControlRecord* edit = dlg_FindControl(context->window, context->page, IDC_TEXT))
        ctl_ShowNumberEdit(context, edit, jt_EditRule(IDC_TEXT, kJobText, 3, 0, 0));
      SetFocus(text);
      return 1;
    }
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

// ---------------------------------------------------------------- dialogs

namespace {

INT_PTR OnInitDetailsDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const INT_PTR result = dlg_OnInitModalDialog(window, message, wParam, lParam, page, call);
  const WCHAR* name = nullptr;
  opt_GetValueName(dlg_GetSheetContext(window), kJobType, &name);
  const WCHAR* description = AfterCr(name);
  SetDlgItemTextW(window, IDC_DESCRIPTION, description ? description : TEXT(""));
  return result;
}

const HandlerOverride kDetailsOverrides[] = {{OnInitDetailsDialog, SLOT_INITDIALOG}};

template <int Page>
INT_PTR RunDetailsDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, Page, PAGE_KIND_DIALOG, kDetailsOverrides,
                              static_cast<int>(std::size(kDetailsOverrides)));
}

}  // namespace

INT_PTR CALLBACK jt_DialogProc22(HWND w, UINT m, WPARAM wp, LPARAM lp) { return RunDetailsDialog<22>(w, m, wp, lp); }
INT_PTR CALLBACK jt_DialogProc42(HWND w, UINT m, WPARAM wp, LPARAM lp) { return RunDetailsDialog<42>(w, m, wp, lp); }
INT_PTR CALLBACK jt_DialogProc43(HWND w, UINT m, WPARAM wp, LPARAM lp) { return RunDetailsDialog<43>(w, m, wp, lp); }
INT_PTR CALLBACK jt_DialogProc44(HWND w, UINT m, WPARAM wp, LPARAM lp) { return RunDetailsDialog<44>(w, m, wp, lp); }

// ---------------------------------------------------------------- tables

namespace {

const uint32_t kButton32[] = {ButtonTag(32)};
const uint32_t kIdentifierTag[] = {Tag(kIdentifier)};
const uint32_t kPasswordTags[] = {Tag(kPassword), Tag(kProtectedPassword)};
const uint32_t kNumberTag[] = {Tag(kNumber)};
const uint32_t kNumberPasswordTags[] = {Tag(kNumberPassword), Tag(kProtectedNumberPassword)};
const uint32_t kChoiceTag[] = {Tag(kBoxChoice)};
const uint32_t kTextTag[] = {Tag(kJobText)};
const uint32_t kHourTag[] = {Tag(kHour)};
const uint32_t kMinuteTag[] = {Tag(kMinute)};

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
// The handlers choose the rule; the record's own is the one shown before they run.
const EditControlInfo kIdentifierEdit{&kIdentifierLong, nullptr};
const EditControlInfo kPasswordEdit{&kPasswordDigits, nullptr};
const EditControlInfo kTextEdit{&kTextLong, nullptr};
const EditControlInfo kNumberEdit{&kNumberRule, nullptr};
const EditControlInfo kTimeEdit{&kTimeRule, nullptr};
const UpDownInfo kSpin{0};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const ButtonAction kOk{ACTION_OK, nullptr};
const ButtonAction kNoAction{ACTION_NONE, nullptr};

const ModalDialogAction kOpen22{&kPage22Descriptor, 0, 0};
const ModalDialogAction kOpen42{&kPage42Descriptor, 0, 0};
const ModalDialogAction kOpen44{&kPage44Descriptor, 0, 0};
const ModalDialogAction kOpen43{&kPage43Descriptor, 0, 0};
const ButtonAction kOpenIdentification{ACTION_MODAL_DIALOG, &kOpen22};
const ButtonAction kOpenIdentifier{ACTION_MODAL_DIALOG, &kOpen42};
const ButtonAction kOpenNumber{ACTION_MODAL_DIALOG, &kOpen44};
const ButtonAction kOpenTime{ACTION_MODAL_DIALOG, &kOpen43};

#define PAGE_RECORD {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}
#define CHOICE_AND_TEXT                                                                                  \
  {IDC_CHOICE, 1, kChoiceTag, CTL_COMBO, nullptr, &kValues, 1547, 9210, nullptr},                        \
  {IDC_TEXT, 1, kTextTag, CTL_EDIT, jt_TextEditHandler, &kTextEdit, 1548, 9211, nullptr}
#define IDENTIFIER \
  {IDC_IDENTIFIER, 1, kIdentifierTag, CTL_EDIT, jt_IdentifierEditHandler, &kIdentifierEdit, 1545, 9209, nullptr}

const ControlRecord kRecords22[] = {
    PAGE_RECORD,
    IDENTIFIER,
    {IDC_PASSWORD, 2, kPasswordTags, CTL_EDIT, jt_PasswordEditHandler, &kPasswordEdit, 1546, 9142, nullptr},
    CHOICE_AND_TEXT,
    {IDC_RESET, 0, nullptr, CTL_BUTTON, jt_ResetButtonHandler, &kNoAction, ID_NONE, ID_NONE, nullptr},
};
const ControlRecord kRecords42[] = {
    PAGE_RECORD,
    IDENTIFIER,
    CHOICE_AND_TEXT,
    {IDC_RESET, 0, nullptr, CTL_BUTTON, jt_ResetButtonHandler, &kNoAction, ID_NONE, ID_NONE, nullptr},
};
const ControlRecord kRecords44[] = {
    PAGE_RECORD,
    {IDC_NUMBER, 1, kNumberTag, CTL_EDIT, jt_NumberEditHandler, &kNumberEdit, 1551, 9070, nullptr},
    {IDC_NUMBER_PASSWORD, 2, kNumberPasswordTags, CTL_EDIT, jt_NumberPasswordEditHandler, &kPasswordEdit, 1556, 9071,
     nullptr},
    CHOICE_AND_TEXT,
    {IDC_OK, 0, nullptr, CTL_BUTTON, jt_NumberDialogOkHandler, &kOk, ID_NONE, ID_NONE, nullptr},
};
const ControlRecord kRecords43[] = {
    PAGE_RECORD,
    // The labels name the time's ranges ("Print Hour (0 - 23):"), so a
    // refused hour or minute is never a surprise.
    {IDC_HOUR, 1, kHourTag, CTL_EDIT, jt_TimeEditHandler, &kTimeEdit, ID_NONE, ID_NONE, nullptr},
    {3370, 1, kHourTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9022, nullptr},
    {IDC_HOUR_SPIN, 1, kHourTag, CTL_UPDOWN, jt_TimeSpinHandler, &kSpin, ID_NONE, ID_NONE, nullptr},
    {IDC_MINUTE, 1, kMinuteTag, CTL_EDIT, jt_TimeEditHandler, &kTimeEdit, ID_NONE, ID_NONE, nullptr},
    {3373, 1, kMinuteTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9023, nullptr},
    {IDC_MINUTE_SPIN, 1, kMinuteTag, CTL_UPDOWN, jt_TimeSpinHandler, &kSpin, ID_NONE, ID_NONE, nullptr},
    CHOICE_AND_TEXT,
};
#undef PAGE_RECORD
#undef CHOICE_AND_TEXT
#undef IDENTIFIER

template <size_t N>
constexpr uint16_t Count(const ControlRecord (&)[N]) {
  return static_cast<uint16_t>(N);
}

}  // namespace

const ControlRecord kJobTypeDetailsChoices[5] = {
    {IDC_DETAILS, 1, kButton32, CTL_BUTTON, nullptr, &kNoAction, IDC_DETAILS, 9109, nullptr},
    {IDC_DETAILS, 1, kButton32, CTL_BUTTON, nullptr, &kOpenIdentification, IDC_DETAILS, 9109, nullptr},
    {IDC_DETAILS, 1, kButton32, CTL_BUTTON, nullptr, &kOpenIdentifier, IDC_DETAILS, 9109, nullptr},
    {IDC_DETAILS, 1, kButton32, CTL_BUTTON, nullptr, &kOpenNumber, IDC_DETAILS, 9109, nullptr},
    {IDC_DETAILS, 1, kButton32, CTL_BUTTON, nullptr, &kOpenTime, IDC_DETAILS, 9109, nullptr},
};

const PageControlTable kPage22Controls = {kRecords22, Count(kRecords22), 90080, nullptr, nullptr, 0};
const PageControlTable kPage42Controls = {kRecords42, Count(kRecords42), 90150, nullptr, nullptr, 0};
const PageControlTable kPage43Controls = {kRecords43, Count(kRecords43), 90160, nullptr, nullptr, 0};
const PageControlTable kPage44Controls = {kRecords44, Count(kRecords44), 90170, nullptr, nullptr, 0};
