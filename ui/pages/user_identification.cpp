// The user identification tab of the device sheet and its details dialog.
// The identification mode (5163) picks the setting of each two-setting
// control; the type selector (1061) picks what the name field (1343) and the
// code field (1347) show. These per-user fields stay usable on a read-only
// sheet, within the rules below. The limits of the text fields are worked
// out per message on copies of their records: a table is shared by every
// open sheet.
#include "ui/pages/user_identification.h"

#include <prsht.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "core/dme_rules.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/page_records.h"
#include "ui/pages/user_paper_sizes.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/char_checks.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/window_services.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }
constexpr uint32_t PseudoTag(uint16_t id) { return pg_PseudoTag(id); }

enum : uint16_t {
  kModeItem = 5163,
  kUserNameItem = 36887,
  kIdentificationOn = 5203,
  kAskAtPrinting = 5186,
  kMergeItem = 5201,
};
enum : int32_t {
  kSelector = 1061,
  kNameField = 1343,
  kCodeField = 1347,
  kSecondText = 3531,
  kThirdText = 3532,
  kHiddenControl = 1064,
  kNameLabel = 1299,
  kCodeLabel = 1300,
};
constexpr uint32_t kFeatureOwnName = 0x1000000;
constexpr uint32_t kFeatureAccountScheme = 0x2000000;
constexpr uint32_t kFeatureProtectedCodes = 0x40000000;
constexpr uint32_t kFeatureNoLogin = 0xFFFF002C;       // -65492
constexpr uint32_t kFeatureNoDepartment = 0xFFFF003A;  // -65478
constexpr uint32_t kFeatureNoCode = 0xFFFF0042;        // -65470
// Selector values whose name text is kept nine bytes below the name's limit.
constexpr int kShortNameReserve = 9;
constexpr int kSelectorTextChars = 128;
constexpr int kNameReadChars = 33;
constexpr int kTextChars = 260;
enum : UINT { IDS_SHORTEN = 492, IDS_EMPTY_NAME = 5191 };
constexpr WCHAR kUnknownUser[] = TEXT("UnknownUser");

// ---- tables ----

const uint32_t kMode[] = {Tag(5163)};
const uint32_t kIdentification[] = {Tag(5203)};
const uint32_t kSelectorItems[] = {Tag(5127), Tag(5178)};
const uint32_t kNameItems[] = {PseudoTag(kUserNameItem), Tag(5121), Tag(5150), PseudoTag(ITEM_BLANK)};
const uint32_t kCodeItems[] = {Tag(5148), Tag(5152), Tag(5161), Tag(5160), PseudoTag(ITEM_BLANK)};
const uint32_t kJobLog[] = {Tag(5153)};
const uint32_t kLogLevel[] = {Tag(5202)};
const uint32_t kMerge[] = {Tag(5201)};
const uint32_t kPaperFromSettings[] = {Tag(5200)};
const uint32_t kAsk[] = {Tag(5186)};
const uint32_t kAccount[] = {Tag(5164), Tag(5165)};
const uint32_t kDepartment[] = {Tag(5166), Tag(5167)};
const uint32_t kLogin[] = {Tag(5179), Tag(5180)};
const uint32_t kPassword[] = {Tag(5181), Tag(5182)};
const uint32_t kKeep[] = {Tag(5168), Tag(5169)};
const uint32_t kHideName[] = {Tag(5170), Tag(5171)};
const uint32_t kHideDepartment[] = {Tag(5172), Tag(5173)};

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
// Character sets of the texts: names take printable ASCII, half-width kana,
// the blank and double-byte characters; codes printable ASCII and half-width
// kana without full-width digits.
const int kNameAllowed[] = {9235, 9220, 9221, ID_NONE};
const int kNameAllowedDouble[] = {9222, ID_NONE};
const int kCodeAllowed[] = {9235, 9220, ID_NONE};
const int kCodeForbiddenDouble[] = {9233, ID_NONE};
const TextCharSets kNameChars{kNameAllowed, kNameAllowedDouble, nullptr, nullptr, 425};
const TextCharSets kCodeChars{kCodeAllowed, nullptr, nullptr, kCodeForbiddenDouble, 738};
constexpr uint8_t kChecks = EDIT_CHECK_ON_LEAVE | EDIT_CHECK_ON_KILLFOCUS;
// Each text takes what is typed: one longer than its setting holds is
// refused with its length when left, not cut as typed.
const NumberEditInfo kNameText{EDIT_NOT_BLANK | EDIT_WHOLE_TEXT, 31, &kNameChars, nullptr, kChecks, nullptr};
const NumberEditInfo kCodeText{EDIT_EMPTY_OK | EDIT_WHOLE_TEXT, 12, &kCodeChars, nullptr, kChecks, nullptr};
const NumberEditInfo kDepartmentText{EDIT_EMPTY_OK | EDIT_WHOLE_TEXT, 32, &kNameChars, nullptr, kChecks, nullptr};
const NumberEditInfo kLoginText{EDIT_EMPTY_OK | EDIT_WHOLE_TEXT, 24, &kNameChars, nullptr, kChecks, nullptr};
const NumberEditInfo kPasswordText{EDIT_EMPTY_OK | EDIT_WHOLE_TEXT, 12, &kCodeChars, nullptr, kChecks, nullptr};
const EditControlInfo kNameEdit{&kNameText, nullptr};
const EditControlInfo kCodeEdit{&kCodeText, nullptr};
const EditControlInfo kDepartmentEdit{&kDepartmentText, nullptr};
const EditControlInfo kLoginEdit{&kLoginText, nullptr};
const EditControlInfo kPasswordEdit{&kPasswordText, nullptr};
const int32_t kAccountRadios[] = {3521, 3524};
const RadioGroupInfo kAccountGroup{2, kAccountRadios};
// The user's own fields stay usable on a read-only sheet, in the state their
// handlers give them.
const uint8_t kUsable = CTLOPT_READONLY_AS_HANDLED;
const uint8_t kUsableButton = CTLOPT_READONLY_USABLE;

// Button 1065 opens the user-defined paper sizes dialog with its own page
// procedure; 3581 the details.
const PageDescriptor kDetailsDialog{MAKEINTRESOURCEW(3520), uid_DetailsDialogProc, PAGE_NONE, ID_NONE, 0, nullptr, 0};
const ModalDialogAction kOpenPaperSizes{&kUserSizesDialog, 0, 0};
const ModalDialogAction kOpenDetails{&kDetailsDialog, 0, 0};
const ButtonAction kPaperSizesButton{ACTION_MODAL_DIALOG, &kOpenPaperSizes};
const ButtonAction kDetailsButton{ACTION_MODAL_DIALOG, &kOpenDetails};
const ButtonAction kDefaultsButton{ACTION_DEFAULTS, nullptr};
const ButtonAction kOkButton{ACTION_OK, nullptr};

int32_t ModeItemHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t NameFieldHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t CodeFieldHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t DefaultsHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t DetailsButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t MergeRulesCheckHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t DetailsPageHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t ChainHandler(MessageContext* c, UINT m, WPARAM w, LPARAM l, const ControlRecord* r, const void* e) {
  return ctl::ChainDefault(c, m, w, l, r, e);
}

#define PAGE_LEVEL {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}
#define COUNT(a) static_cast<int32_t>(std::size(a))

const ControlRecord kPage5Records[] = {
    PAGE_LEVEL,
    {3484, 1, kIdentification, CTL_CHECKBOX, nullptr, nullptr, 3484, 9278, nullptr},
    {3474, 1, kMode, CTL_COMBO, nullptr, &kValues, 3473, 9300, nullptr},
    {1061, COUNT(kSelectorItems), kSelectorItems, CTL_COMBO, ModeItemHandler, &kValues, 1298, 9060, &kUsable},
    {1343, COUNT(kNameItems), kNameItems, CTL_EDIT, NameFieldHandler, &kNameEdit, 1299, 9061, &kUsable},
    {1065, 0, nullptr, CTL_BUTTON, nullptr, &kPaperSizesButton, ID_NONE, ID_NONE, nullptr},
    {1347, COUNT(kCodeItems), kCodeItems, CTL_EDIT, CodeFieldHandler, &kCodeEdit, 1300, 9062, &kUsable},
    {1090, 0, nullptr, CTL_BUTTON, DefaultsHandler, &kDefaultsButton, ID_NONE, ID_NONE, &kUsableButton},
    {3470, 1, kJobLog, CTL_CHECKBOX, nullptr, nullptr, 3470, 9064, nullptr},
    {3483, 1, kLogLevel, CTL_COMBO, ChainHandler, &kValues, 3482, 9275, nullptr},
    {3480, 1, kMerge, CTL_CHECKBOX, MergeRulesCheckHandler, nullptr, 3480, 9276, nullptr},
    {3481, 1, kPaperFromSettings, CTL_CHECKBOX, nullptr, nullptr, 3481, 9277, nullptr},
};
const HelpPair kPage5Help[] = {
    {1298, 40070}, {1061, 40070}, {1299, 40080}, {1343, 40080}, {1300, 40090}, {1347, 40090}, {3470, 40110},
    {1064, 4030},  {1065, 4040},  {1090, 1190},  {3473, 42420}, {3474, 42420}, {3482, 42440}, {3483, 42440},
    {3480, 42450}, {3481, 42460}, {3484, 42470}, {0, 0},
};

const ControlRecord kPage46Records[] = {
    PAGE_LEVEL,
    {3484, 1, kIdentification, CTL_CHECKBOX, nullptr, nullptr, 3484, 9278, nullptr},
    {3474, 1, kMode, CTL_COMBO, nullptr, &kValues, 3473, 9300, nullptr},
    {1065, 0, nullptr, CTL_BUTTON, nullptr, &kPaperSizesButton, ID_NONE, ID_NONE, nullptr},
    {1090, 0, nullptr, CTL_BUTTON, DefaultsHandler, &kDefaultsButton, ID_NONE, ID_NONE, &kUsableButton},
    {3470, 1, kJobLog, CTL_CHECKBOX, nullptr, nullptr, 3470, 9064, nullptr},
    {3483, 1, kLogLevel, CTL_COMBO, ChainHandler, &kValues, 3482, 9275, nullptr},
    {3480, 1, kMerge, CTL_CHECKBOX, MergeRulesCheckHandler, nullptr, 3480, 9276, nullptr},
    {3481, 1, kPaperFromSettings, CTL_CHECKBOX, nullptr, nullptr, 3481, 9277, nullptr},
    {3479, 1, kAsk, CTL_CHECKBOX, nullptr, nullptr, 3479, 9262, nullptr},
    {3581, 0, nullptr, CTL_BUTTON, DetailsButtonHandler, &kDetailsButton, ID_NONE, ID_NONE, &kUsable},
};
const HelpPair kPage46Help[] = {
    {1065, 4040},  {1064, 4030},  {1090, 1190},  {3470, 40110}, {3473, 42420}, {3474, 42420}, {3482, 42440},
    {3483, 42440}, {3480, 42450}, {3481, 42460}, {3484, 42470}, {3581, 42410}, {3479, 42430}, {0, 0},
};

const ControlRecord kDetailsRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, DetailsPageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {3521, COUNT(kAccount), kAccount, CTL_RADIO, ModeItemHandler, &kAccountGroup, ID_NONE, 9301, &kUsable},
    {3524, COUNT(kAccount), kAccount, CTL_RADIO, ModeItemHandler, &kAccountGroup, ID_NONE, 9306, &kUsable},
    {1061, COUNT(kSelectorItems), kSelectorItems, CTL_COMBO, ModeItemHandler, &kValues, 1298, 9302, &kUsable},
    {1343, COUNT(kNameItems), kNameItems, CTL_EDIT, NameFieldHandler, &kNameEdit, 1299, 9303, &kUsable},
    {1347, COUNT(kCodeItems), kCodeItems, CTL_EDIT, CodeFieldHandler, &kCodeEdit, 1300, 9304, &kUsable},
    {3523, COUNT(kDepartment), kDepartment, CTL_EDIT, ModeItemHandler, &kDepartmentEdit, 3522, 9305, &kUsable},
    {3531, COUNT(kLogin), kLogin, CTL_EDIT, ModeItemHandler, &kLoginEdit, 3529, 9252, &kUsable},
    {3532, COUNT(kPassword), kPassword, CTL_EDIT, ModeItemHandler, &kPasswordEdit, 3530, 9253, &kUsable},
    {3525, COUNT(kKeep), kKeep, CTL_CHECKBOX, ModeItemHandler, nullptr, 3525, 9307, &kUsable},
    {3526, COUNT(kHideName), kHideName, CTL_CHECKBOX, ModeItemHandler, nullptr, 3526, 9308, &kUsable},
    {3527, COUNT(kHideDepartment), kHideDepartment, CTL_CHECKBOX, ModeItemHandler, nullptr, 3527, 9309, &kUsable},
    {3534, 0, nullptr, CTL_BUTTON, nullptr, &kOkButton, ID_NONE, ID_NONE, &kUsable},
    {3533, 0, nullptr, CTL_BUTTON, nullptr, &kDefaultsButton, ID_NONE, ID_NONE, &kUsable},
};
const HelpPair kDetailsHelp[] = {
    {3521, 42510}, {1298, 40070}, {1061, 40070}, {1299, 40080}, {1343, 40080}, {1300, 40090},
    {1347, 40090}, {3522, 42530}, {3523, 42530}, {3529, 42580}, {3531, 42580}, {3530, 42590},
    {3532, 42590}, {3524, 42520}, {3525, 42540}, {3526, 42550}, {3527, 42560}, {3534, 1520},
    {3533, 1540},  {1091, 1530},  {1341, 7777},  {0, 0},
};

// ---- field tables ----

const UidFieldRow kNameRows[] = {
    {0, 5127, 0, kUserNameItem}, {1, 5178, 0, kUserNameItem}, {0, 5127, 7, 5121}, {1, 5178, 7, 5150}};
const UidFieldRow kCodeRows[] = {{0, 5127, 0, 5152}, {1, 5178, 0, 5148}, {0, 5127, 7, 5152}, {1, 5178, 7, 5148}};

struct ModeRow {
  uint8_t mode;
  int32_t controlId;
  uint16_t item;
};
const ModeRow kModeRows[] = {
    {0, 3521, 5164}, {1, 3521, 5165}, {0, 3524, 5164}, {1, 3524, 5165}, {0, 1061, 5127}, {1, 1061, 5178},
    {0, 3523, 5166}, {1, 3523, 5167}, {0, 3531, 5179}, {1, 3531, 5180}, {0, 3532, 5181}, {1, 3532, 5182},
    {0, 3525, 5168}, {1, 3525, 5169}, {0, 3526, 5170}, {1, 3526, 5171}, {0, 3527, 5172}, {1, 3527, 5173},
};

// ---- helpers ----

bool IsActivation(UINT message, LPARAM lParam) { return ctl::IsNotify(message, lParam, PSN_SETACTIVE); }
bool IsActivationOrRefresh(UINT message, LPARAM lParam) {
  return IsActivation(message, lParam) || message == UM_REFRESH_CONTROL;
}

int32_t ReadNumber(MessageContext* context, uint16_t id, int32_t fallback = 0) {
  int32_t v = 0;
  return ddm_GetIntValue(id, context->settings, context->device, &v) ? v : fallback;
}

SheetState* StateOf(MessageContext* context) { return dlg_GetSheetState(context->window); }
bool HasFeature(MessageContext* context, uint32_t feature) {
  return uiu_HasDriverFeature(StateOf(context), feature) != 0;
}

// The text of a string setting, copied (empty when it cannot be read).
std::vector<WCHAR> ItemText(MessageContext* context, uint16_t id) {
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* text = nullptr;
  std::vector<WCHAR> out;
  if (ddm_GetValue(id, context->settings, context->device, &type, &length, &text) == ITEM_OK &&
      type == DDMTYPE_STRING && text) {
    size_t n = 0;
    while (n < length / sizeof(WCHAR) && text[n]) ++n;
    out.assign(text, text + n);
  }
  out.push_back(0);
  return out;
}

int StoreText(MessageContext* context, uint16_t id, const WCHAR* text) {
  const int32_t bytes = static_cast<int32_t>((lstrlenW(text) + 1) * sizeof(WCHAR));
  return ddm_SetValue(id, context->settings, context->device, DDMTYPE_STRING, bytes, &text) == ITEM_OK;
}

int MakeCurrent(MessageContext* context, const ControlRecord* record, uint16_t id) {
  int32_t index = 0;
  return dlg_FindItemIndex(record, id, &index) && dlg_SetCurrentItemIndex(context->window, record, index);
}

void SetState(MessageContext* context, int32_t controlId, int16_t state) {
  ctl_SetWindowState(GetDlgItem(context->window, controlId), state);
}
void SetStateWithLabel(MessageContext* context, const ControlRecord* record, int16_t state) {
  SetState(context, record->controlId, state);
  if (record->labelId != ID_NONE) SetState(context, record->labelId, state);
}

// The selector on this page and its current value. 0 when it has none.
int SelectorValue(MessageContext* context, const ControlRecord** selector, int32_t* value) {
  *selector = dlg_FindControl(context->window, context->page, kSelector);
  const ItemValue* current = *selector ? dlg_GetCurrentItemValue(context->window, *selector) : nullptr;
  if (!current) return 0;
  *value = ctl::CellNumber(current->cell, current->type);
  return 1;
}

// The account choice of the mode: 5164 (mode 0) or 5165 (mode 1).
int GetAccountChoice(MessageContext* context, uint8_t* choice) {
  int32_t v = 0;
  const uint16_t id = ReadNumber(context, kModeItem) == 1 ? 5165 : 5164;
  if (!ddm_GetIntValue(id, context->settings, context->device, &v)) return 0;
  *choice = static_cast<uint8_t>(v);
  return 1;
}

void ApplyAccountChoice(MessageContext* context, uint16_t item) {
  if (item != 5165) return;
  const bool on = ReadNumber(context, 5165) != 0;
  static const int32_t kFields[] = {1061, 1343, 1347, 3523, 3531};
  static const int32_t kOptions[] = {3525, 3526, 3527};
  for (int32_t id : kFields) SetState(context, id, on ? DISP_DIMOUT : DISP_SHOW);
  if (on) SetState(context, kThirdText, DISP_DIMOUT);
  for (int32_t id : kOptions) SetState(context, id, on ? DISP_SHOW : DISP_DIMOUT);
}

// An empty login text (5179 or 5180) empties its password and dims it with
// its label. The password's setting takes the dimmed state too, so that its
// own field and its label, shown after the login text, keep it.
void SyncSecondField(MessageContext* context, uint16_t item) {
  WCHAR first[2] = {};
  GetDlgItemTextW(context->window, kSecondText, first, 2);
  const ControlRecord* third = dlg_FindControl(context->window, context->page, kThirdText);
  if (first[0]) {
    // A login text frees the password as far as its own rules let it: its
    // state is evaluated again (it may still be the dimmed one of an empty
    // text a moment ago).
    int16_t state = DISP_SHOW;
    int32_t detail = 0;
    if (third && dlg_EvaluatePage(context, third, 1, PASS_REFRESH, nullptr) &&
        dlg_GetCurrentItemState(context->window, third, &state, &detail))
      SetStateWithLabel(context, third, state);
    return;
  }
  const uint16_t second = item == 5179 ? 5181 : 5182;
  std::vector<WCHAR> stored = ItemText(context, second);
  if (third && stored[0] && MakeCurrent(context, third, second)) {
    const ItemValue* value = dlg_GetCurrentItemValue(context->window, third);
    if (value) ctl::ApplyChange(context, third, value, DDMTYPE_STRING, TEXT(""));
  }
  dlg_SetItemDisplayState(context->window, second, DISP_DIMOUT);
  if (third) SetStateWithLabel(context, third, DISP_DIMOUT);
}

// The password's usability as the login text stands while it is typed: an
// empty text dims it, a text frees it as far as its own rules let it. Its
// setting is left alone; the text is committed when it is left.
void FollowLoginText(MessageContext* context) {
  WCHAR first[2] = {};
  GetDlgItemTextW(context->window, kSecondText, first, 2);
  const ControlRecord* third = dlg_FindControl(context->window, context->page, kThirdText);
  if (!third) return;
  // A text frees the password as far as its own rules let it: its state is
  // evaluated again (it may be the dimmed one of an empty text a moment ago).
  int16_t state = DISP_DIMOUT;
  int32_t detail = 0;
  if (first[0] && !(dlg_EvaluatePage(context, third, 1, PASS_REFRESH, nullptr) &&
                    dlg_GetCurrentItemState(context->window, third, &state, &detail)))
    return;
  SetStateWithLabel(context, third, state);
}

// What a name or code field shows on this message.
struct FieldChoice {
  bool found = false;  // the selector has a value
  const ControlRecord* selector = nullptr;
  int32_t selectorValue = 0;
  int32_t mode = 0;
  uint16_t item = ITEM_BLANK;
  int replaced = 0;
  ShowCondition condition{};
};

FieldChoice ChooseField(MessageContext* context, const ControlRecord* record, const UidFieldRow* rows, int count) {
  FieldChoice c;
  c.mode = ReadNumber(context, kModeItem);
  c.found = SelectorValue(context, &c.selector, &c.selectorValue) != 0;
  if (c.found)
    uid_ChooseFieldItem(StateOf(context), c.selectorValue, c.mode, rows, count, record->labelId, &c.condition,
                        &c.item, &c.replaced);
  return c;
}

void HideField(MessageContext* context, const ControlRecord* record) {
  dlg_SetItemDisplayState(context->window, dlg_GetCurrentItemId(context->window, record), DISP_HIDE);
  SetStateWithLabel(context, record, DISP_HIDE);
}

bool ConditionHolds(MessageContext* context, const FieldChoice& c, const ControlRecord* record) {
  int holds = 0;
  return ctl_TestItemCondition(context, context->window, record, &c.condition, &holds) && holds;
}

// ---- handlers ----

int32_t ModeItemHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const bool shown = IsActivationOrRefresh(message, lParam);
  uint16_t chosen = 0;
  const int32_t mode = ReadNumber(context, kModeItem);
  if (shown) {
    for (const ModeRow& row : kModeRows)
      if (row.controlId == record->controlId && row.mode == mode) chosen = row.item;
    if (chosen) MakeCurrent(context, record, chosen);
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (chosen && !context->canChange) {
    if (HasFeature(context, kFeatureAccountScheme))
      ApplyAccountChoice(context, chosen);
    else if (mode == 0)
      SetStateWithLabel(context, record, DISP_DIMOUT);
  }
  const uint16_t current = dlg_GetCurrentItemId(context->window, record);
  const bool login = current == 5179 || current == 5180;
  const bool left = message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS;
  if ((shown || left) && login) SyncSecondField(context, current);
  // While the login text is typed, its password follows it at once, so Tab
  // from the login text reaches the password it has just freed.
  if (login && message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) FollowLoginText(context);
  return result;
}

int32_t NameFieldHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  if (!context || !record || !extra) return 0;
  const auto* base = static_cast<const EditControlInfo*>(extra);
  NumberEditInfo info = *base->edit;
  const EditControlInfo edit{&info, base->pageData};
  const bool activation = IsActivation(message, lParam);
  const bool shown = activation || message == UM_REFRESH_CONTROL;
  HWND field = ctl::ControlOf(context, record);
  SheetState* state = StateOf(context);

  FieldChoice c = ChooseField(context, record, kNameRows, static_cast<int>(std::size(kNameRows)));
  // The field's limit: the shown setting's longest text; for the type values
  // 4 and 6 the name of the mode, nine bytes short. Worked out from the
  // setting's range on every message, so it is never lowered twice.
  const uint16_t ranged = (c.selectorValue == 4 || c.selectorValue == 6) ? (c.mode == 1 ? 5150 : 5121) : c.item;
  if (c.found && ranged != ITEM_BLANK && ranged != kUserNameItem) {
    const uint16_t keep = dlg_GetCurrentItemId(context->window, record);
    int32_t min = 0, max = 0;
    if (MakeCurrent(context, record, ranged) && dlg_GetItemRange(context, record, &min, &max)) info.maxLength = max;
    if (keep) MakeCurrent(context, record, keep);
  }
  if (c.found && ranged != c.item) info.maxLength = info.maxLength > kShortNameReserve ? info.maxLength - kShortNameReserve : 0;

  if (shown) {
    if (!c.found) {
      HideField(context, record);
      return 0;
    }
    // The shortening question comes with a showing of the page or a new type,
    // once: declined, the type it puts back (perhaps the same) is not asked about again.
    const bool newType = activation || dlg_GetSavedValue(state) != static_cast<uint16_t>(c.selectorValue);
    if (activation) dlg_SetSavedValue(state, static_cast<uint16_t>(c.selectorValue));
    if (ranged != c.item && newType) {
      std::vector<WCHAR> text = ItemText(context, ranged);
      if (uiu_AnsiByteLength(text.data()) > info.maxLength) {
        const int answer = uid_AskShortenText(context, ranged, info.maxLength, c.selector);
        if (answer != 3) return answer;
      }
    }
    dlg_SetSavedValue(state, static_cast<uint16_t>(c.selectorValue));
    MakeCurrent(context, record, c.item);
    ctl_ShowByCondition(context, context->window, record, &c.condition);
  }
  if (message == UM_VALIDATE_CONTROL && HasFeature(context, kFeatureAccountScheme)) {
    uint8_t choice = 1;
    WCHAR text[kNameReadChars + 1] = {};
    if (GetAccountChoice(context, &choice) && choice == 0 && IsWindowEnabled(field)) {
      GetWindowTextW(field, text, kNameReadChars + 1);
      if (!text[0]) {
        uiu_ShowSheetMessage(context->window, MB_ICONWARNING, IDS_EMPTY_NAME, nullptr);
        // The refused OK leaves the person in the field it asks for, not in
        // the one they were typing in.
        uiu_FocusControl(field);
        return 1;
      }
    }
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, &edit);
  if (shown) {
    if (c.item == kUserNameItem) {
      WCHAR name[kTextChars] = {};
      uid_DefaultUserName(info.maxLength, info.chars, info.flags, name, kTextChars);
      SetWindowTextW(field, name);
    }
    uint8_t choice = 0;
    GetAccountChoice(context, &choice);
    if (c.item != ITEM_BLANK) {
      if (choice != 1 && ReadNumber(context, kIdentificationOn) != 0) {
        EnableWindow(field, TRUE);
        SendMessageW(field, EM_SETREADONLY, c.item == kUserNameItem ? TRUE : FALSE, 0);
      } else {
        EnableWindow(field, FALSE);
      }
    }
    if (!context->canChange && c.mode == 0 && ConditionHolds(context, c, record))
      SetStateWithLabel(context, record, DISP_DIMOUT);
  }
  return result;
}

int32_t CodeFieldHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  if (!context || !record || !extra) return 0;
  const auto* base = static_cast<const EditControlInfo*>(extra);
  NumberEditInfo info = *base->edit;
  const EditControlInfo edit{&info, base->pageData};
  const bool activation = IsActivation(message, lParam);
  const bool shown = activation || message == UM_REFRESH_CONTROL;
  FieldChoice c = ChooseField(context, record, kCodeRows, static_cast<int>(std::size(kCodeRows)));
  // The protected codes are stored scrambled: this call's copy says so.
  if (c.replaced) info.flags |= EDIT_PROTECTED;
  if (shown) {
    if (!c.found) {
      HideField(context, record);
      return 0;
    }
    if (activation) dlg_SetSavedValue(StateOf(context), static_cast<uint16_t>(c.selectorValue));
    MakeCurrent(context, record, c.item);
    ctl_ShowByCondition(context, context->window, record, &c.condition);
    // A changed type starts its code afresh.
    const uint16_t selectorItem = dlg_GetCurrentItemId(context->window, c.selector);
    const ItemValue* value = dlg_GetCurrentItemValue(context->window, record);
    if (message == UM_REFRESH_CONTROL && c.item != ITEM_BLANK && value && dlg_IsInRefreshList(context, selectorItem) &&
        ctl::ApplyChange(context, record, value, DDMTYPE_STRING, TEXT("")) == CHANGE_FAILED)
      return 1;
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, &edit);
  if (shown && !context->canChange) {
    int16_t state = DISP_SHOW;
    int32_t detail = 0;
    dlg_GetCurrentItemState(context->window, record, &state, &detail);
    if (state == DISP_HIDE)
      SetStateWithLabel(context, record, DISP_HIDE);
    else if (ConditionHolds(context, c, record) && c.item != 5148 && c.item != 5161)
      SetStateWithLabel(context, record, DISP_DIMOUT);
  }
  return result;
}

int32_t DefaultsHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (context->canChange) return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (message != WM_COMMAND) return 0;
  // Without the right to change settings only the user's own texts go back.
  static const uint16_t kOwn[] = {5178, 5150, 5148, 5161};
  SheetState* state = StateOf(context);
  for (uint16_t id : kOwn)
    if (!state || ddm_ApplyDefault(state->model, context->settings, id, context->device) != 1) return 1;
  dlg_QueueRefresh(context, 1, nullptr, record);
  SetFocus(ctl::ControlOf(context, record));
  return 0;
}

int32_t DetailsButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (IsActivationOrRefresh(message, lParam)) {
    const bool on = ReadNumber(context, kIdentificationOn) != 0 &&
                    !(dlg_HasUserInfoComponent(StateOf(context)) && ReadNumber(context, kAskAtPrinting) != 0);
    EnableWindow(ctl::ControlOf(context, record), on ? TRUE : FALSE);
  }
  return result;
}

int32_t MergeRulesCheckHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsActivationOrRefresh(message, lParam)) {
    SettingsModel* model = context->model ? context->model : dlg_GetPageSettingsModel(context->window);
    const bool present = model && dme_IsSectionPresent(model->dme);
    dlg_SetItemDisplayState(context->window, kMergeItem, present ? DISP_SHOW : DISP_HIDE);
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

int32_t DetailsPageHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord*,
                           const void*) {
  if (!context) return 0;
  if (IsActivation(message, lParam) && !context->canChange && ReadNumber(context, kModeItem) == 0) {
    static const int32_t kAll[] = {1061, 1343, 1347, 3523, 3531, 3532, 3525, 3526, 3527, 3521, 3524, 3533, 3534};
    for (int32_t id : kAll) SetState(context, id, DISP_DIMOUT);
  }
  if (IsActivationOrRefresh(message, lParam)) {
    if (HasFeature(context, kFeatureNoLogin)) {
      SetState(context, 3528, DISP_HIDE);
      for (uint16_t id : {5179, 5180, 5181, 5182}) dlg_SetItemDisplayState(context->window, id, DISP_HIDE);
      SetState(context, kSecondText, DISP_HIDE);
      SetState(context, kThirdText, DISP_HIDE);
    }
    if (HasFeature(context, kFeatureNoDepartment)) SetState(context, 3523, DISP_HIDE);
    if (HasFeature(context, kFeatureNoCode)) SetState(context, kCodeField, DISP_HIDE);
  }
  return 0;
}

}  // namespace

const PageControlTable kUidPage5Controls = {kPage5Records, static_cast<uint16_t>(std::size(kPage5Records)), 9999,
                                            kPage5Help, nullptr, 0};
const PageControlTable kUidPage46Controls = {kPage46Records, static_cast<uint16_t>(std::size(kPage46Records)), 9999,
                                             kPage46Help, nullptr, 0};
const PageControlTable kUidDetailsControls = {kDetailsRecords, static_cast<uint16_t>(std::size(kDetailsRecords)),
                                              42570, kDetailsHelp, nullptr, 0};

int uid_ChooseFieldItem(const SheetState* state, int32_t selectorValue, int32_t mode, const UidFieldRow* table,
                        int rows, int32_t labelId, ShowCondition* condition, uint16_t* item, int* replaced) {
  if (!table || !condition || !item || !replaced) return 0;
  *item = ITEM_BLANK;
  *replaced = 0;
  uint16_t selectorItem = 0;
  for (int i = 0; i < rows; ++i)
    if (table[i].mode == mode && table[i].selectorValue == selectorValue) {
      *item = table[i].shown;
      selectorItem = table[i].selectorItem;
      break;
    }
  if (selectorValue == 0 && !uiu_HasDriverFeature(state, kFeatureOwnName)) *item = ITEM_BLANK;
  if ((*item == 5148 || *item == 5152) && uiu_HasDriverFeature(state, kFeatureProtectedCodes)) {
    *item = *item == 5148 ? 5161 : 5160;
    *replaced = 1;
  }
  if (*item == ITEM_BLANK) selectorItem = 0;
  *condition = ShowCondition{kSelector, static_cast<int16_t>(selectorItem), CONDITION_ITEM_AND_VALUE, selectorValue,
                             labelId};
  return 1;
}

void uid_DefaultUserName(int maximumBytes, const TextCharSets* chars, uint32_t flags, WCHAR* out, int capacity) {
  if (!out || capacity < 1) return;
  WCHAR name[kTextChars] = {};
  sys_GetUserName(name, kTextChars);
  const bool usable =
      !chars || uiu_CheckTextChars(name, chars->allowedSingle, chars->allowedDouble, chars->forbiddenSingle,
                                   chars->forbiddenDouble, flags, 0);
  if (!usable) lstrcpynW(name, kUnknownUser, kTextChars);
  int cut = 0;
  uiu_TruncateAnsi(maximumBytes, name, &cut);
  lstrcpynW(out, name, capacity);
}

int uid_AskShortenText(MessageContext* context, uint16_t item, int maximumBytes, const ControlRecord* selector) {
  if (!context || !selector) return 1;
  WCHAR type[kSelectorTextChars + 1] = {};
  GetDlgItemTextW(context->window, selector->controlId, type, kSelectorTextChars + 1);
  WCHAR* text = nullptr;
  if (!uiu_FormatResourceString(nullptr, &text, kTextChars, IDS_SHORTEN, type)) return 1;
  const int answer = uiu_ShowSheetMessage(context->window, MB_YESNO | MB_ICONQUESTION, -3, text);
  GlobalFree(text);
  if (answer == IDYES) {
    std::vector<WCHAR> stored = ItemText(context, item);
    int cut = 0;
    if (!uiu_TruncateAnsi(maximumBytes, stored.data(), &cut)) return 1;
    return StoreText(context, item, stored.data()) ? 3 : 1;
  }
  if (answer != IDNO) return 1;
  // Declined: the type goes back to the value it had when the page showed.
  SheetState* state = StateOf(context);
  const uint16_t saved = dlg_GetSavedValue(state);
  const uint16_t selectorItem = dlg_GetCurrentItemId(context->window, selector);
  if (ddm_SetValue(selectorItem, context->settings, context->device, DDMTYPE_WORD, 2, &saved) != ITEM_OK) return 1;
  dlg_RefreshPage(context, context->refreshList);
  dlg_SetSavedValue(state, saved);
  return 0;
}

namespace {

INT_PTR DevicePage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page) {
  // Control 1064 belongs to no setting and is never shown.
  if (message == WM_INITDIALOG) {
    HWND hidden = GetDlgItem(window, kHiddenControl);
    if (hidden) SetWindowLongPtrW(hidden, GWL_STYLE, GetWindowLongPtrW(hidden, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
  }
  return dlg_RunPageProcedure(window, message, wParam, lParam, page, PAGE_KIND_SHEET_TAB, nullptr, 0);
}

}  // namespace

INT_PTR CALLBACK uid_DevicePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DevicePage(window, message, wParam, lParam, 5);
}

INT_PTR CALLBACK uid_DevicePageExProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DevicePage(window, message, wParam, lParam, 46);
}

INT_PTR CALLBACK uid_DetailsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 47, PAGE_KIND_DIALOG, nullptr, 0);
}
