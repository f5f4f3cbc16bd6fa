// The further-options tab of the document sheet (page 13, template 504) and
// its fonts dialog (page 4, template 869): a list of settings with a value
// combo, a header text that must not stay empty while the header is on, a
// range-checked number, and the buttons to the fonts dialog and the About
// dialog.
#include "ui/pages/options_page.h"

#include <prsht.h>

#include <iterator>

#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/about_dialog.h"
#include "ui/pages/page_records.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }
constexpr uint32_t PseudoTag(uint16_t id) { return pg_PseudoTag(id); }

enum : int32_t {
  kOptionList = 3300,
  kOptionValue = 3303,
  kOptionValueLabel = 3304,
  kHeaderCheck = 3292,
  kHeaderText = 3294,
  kNumberField = 1010,
  kNumberLabel = 3305,
  kNumberUnit = 1185,
  kHeaderOnlyControl = 3302,
  kTextOnlyControl = 3309,
  kFontText = 1315,
};
enum : uint16_t { kSkipSetting = 1324, kHiddenSetting = 1321, kTextSetting = 1854, kNumberItem = 11 };
enum : UINT {
  IDS_CAPTION = 265,
  IDS_NOT_AVAILABLE = 392,
  IDS_RANGE = 700,
  IDS_TEXT_MISSING = 739,
  IDS_TEXT_MISSING_END = 740,
  IDS_TEXT_MISSING_JOIN = 742,
  IDS_FONTS_FIRST = 9256,
  IDS_FONTS_SECOND = 9257,
  IDS_FONTS_THIRD = 9258,
};
constexpr int kHeaderTextChars = 128;
constexpr int kMessageChars = 512;

const uint32_t kPrintOptions[] = {Tag(1334)};
const uint32_t kPageOptions[] = {Tag(1320)};
const uint32_t kQuality[] = {Tag(458)};
const uint32_t kHeader[] = {Tag(5146)};
const uint32_t kHeaderTexts[] = {Tag(5147)};
const uint32_t kScaling[] = {Tag(456)};
#define T(id) Tag(id),
const uint32_t kListed[] = {
    T(457) T(1332) T(1324) T(1333) T(440) T(1321) T(1331) T(1336) T(1341) T(1350) T(1344) T(1357) T(1371)
    T(1854) T(1318) T(1307) T(1310) T(1316) T(455) T(454) T(1293) T(1294) T(1284) T(1302) T(330) T(1319)
    T(443) T(345) T(1325) T(386) T(1342) T(464) T(1343) T(1861) T(1348) T(1345) T(1862) T(1351) T(1355)
    T(471) PseudoTag(ITEM_BLANK)};
#undef T
const uint32_t kNumber[] = {Tag(kNumberItem)};
const uint32_t kAboutItem[] = {PseudoTag(36900)};

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const ListControlInfo kSettingsList{LIST_MODE_ITEMS, LIST_TEXT_CAPTION | LIST_TEXT_VALUE, 120, 0, nullptr, nullptr,
                                    nullptr, nullptr};
const int kTextAllowed[] = {9235, 9220, 9221, ID_NONE};
const int kTextAllowedDouble[] = {9222, ID_NONE};
const TextCharSets kTextChars{kTextAllowed, kTextAllowedDouble, nullptr, nullptr, 738};
// Taken as typed: a text longer than the header holds is refused by its
// length when the field is left, never cut to fit.
// A text of blanks is no header text.
const NumberEditInfo kHeaderTextInfo{EDIT_EMPTY_OK | EDIT_NOT_BLANK | EDIT_WHOLE_TEXT, kHeaderTextChars, &kTextChars,
                                     nullptr, EDIT_CHECK_ON_KILLFOCUS, nullptr};
const EditControlInfo kHeaderTextEdit{&kHeaderTextInfo, nullptr};
const NumberFormat kWhole{0, 0};
const NumberEditInfo kNumberInfo{EDIT_NUMERIC, 5, nullptr, &kWhole, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kNumberEdit{&kNumberInfo, nullptr};
const UpDownInfo kNumberSpin{0};

const PageDescriptor kFontsDialog{MAKEINTRESOURCEW(869), pg4_PageProc, 4, ID_NONE, 0, nullptr, 0};
const ModalDialogAction kOpenFonts{&kFontsDialog, 0, 0};
const ModalDialogAction kOpenAbout{&kAboutDialogDescriptor, 0, 0};
const ButtonAction kFontsButton{ACTION_MODAL_DIALOG, &kOpenFonts};
const ButtonAction kAboutButton{ACTION_MODAL_DIALOG, &kOpenAbout};
const ButtonAction kDefaultsButton{ACTION_DEFAULTS, nullptr};
const uint8_t kUsable = CTLOPT_READONLY_USABLE;

int32_t OptionListHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t OptionValueHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t TextFieldHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t NumberFieldHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t FontButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t AboutButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

#define COUNT(a) static_cast<int32_t>(std::size(a))
const ControlRecord kPage13Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {3290, 1, kPrintOptions, CTL_CHECKBOX, nullptr, nullptr, 3290, 9024, nullptr},
    {1044, 1, kPageOptions, CTL_CHECKBOX, nullptr, nullptr, 1044, 9025, nullptr},
    {3295, 1, kQuality, CTL_COMBO, nullptr, &kValues, 3291, 9026, nullptr},
    {3292, 1, kHeader, CTL_CHECKBOX, nullptr, nullptr, 3292, 9027, nullptr},
    {3294, 1, kHeaderTexts, CTL_EDIT, TextFieldHandler, &kHeaderTextEdit, 3293, 9028, nullptr},
    {3297, 1, kScaling, CTL_COMBO, nullptr, &kValues, 3296, 9029, nullptr},
    {3300, COUNT(kListed), kListed, CTL_LISTBOX, OptionListHandler, &kSettingsList, ID_NONE, ID_NONE, &kUsable},
    {3303, COUNT(kListed), kListed, CTL_COMBO, OptionValueHandler, &kValues, 3304, 9020, nullptr},
    {3310, COUNT(kListed), kListed, CTL_FILENAME_TEXT, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1010, 1, kNumber, CTL_EDIT, NumberFieldHandler, &kNumberEdit, ID_NONE, ID_NONE, nullptr},
    {1760, 1, kNumber, CTL_UPDOWN, nullptr, &kNumberSpin, ID_NONE, ID_NONE, nullptr},
    {3311, 0, nullptr, CTL_BUTTON, FontButtonHandler, &kFontsButton, ID_NONE, ID_NONE, &kUsable},
    {3312, 1, kAboutItem, CTL_BUTTON, AboutButtonHandler, &kAboutButton, ID_NONE, ID_NONE, &kUsable},
    // Defaults sets every setting of the page to its default, as the button
    // says: the check boxes, the header and its text, the lists, every
    // setting of the list of settings and the scaling number.
    {1090, 0, nullptr, CTL_BUTTON, nullptr, &kDefaultsButton, ID_NONE, ID_NONE, nullptr},
};
const HelpPair kPage13Help[] = {
    {3290, 98010}, {1044, 98020}, {3291, 98050}, {3295, 98050}, {3292, 98030}, {3293, 98040}, {3294, 98040},
    {3296, 98060}, {3297, 98060}, {3298, 98070}, {3299, 98080}, {3300, 98080}, {3301, 98090}, {3303, 98090},
    {3304, 98090}, {3305, 98100}, {1010, 98100}, {1760, 98100}, {1185, 98100}, {3302, 98110}, {3308, 98120},
    {3311, 98130}, {3312, 98140}, {1090, 1190},  {0, 0},
};

const uint32_t kTrueType[] = {Tag(292)};
const uint32_t kDownload[] = {Tag(1335)};
const uint32_t kFontA[] = {Tag(384)};
const uint32_t kFontB[] = {Tag(385)};
const int32_t kTrueTypeRadios[] = {1035, 1036, 1037};
const RadioGroupInfo kTrueTypeGroup{3, kTrueTypeRadios};
const ControlRecord kPage4Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1035, 1, kTrueType, CTL_RADIO, nullptr, &kTrueTypeGroup, ID_NONE, ID_NONE, nullptr},
    {1036, 1, kTrueType, CTL_RADIO, nullptr, &kTrueTypeGroup, ID_NONE, ID_NONE, nullptr},
    {1037, 1, kTrueType, CTL_RADIO, nullptr, &kTrueTypeGroup, ID_NONE, ID_NONE, nullptr},
    {3140, 1, kDownload, CTL_CHECKBOX, nullptr, nullptr, 3140, 9273, nullptr},
    {871, 1, kFontA, CTL_COMBO, nullptr, &kValues, 870, 9044, nullptr},
    {1390, 1, kFontB, CTL_COMBO, nullptr, &kValues, 872, 9034, nullptr},
};
const int32_t kPage4ReadOnly[] = {1314, 1068, 1315, 1069, 1071, 1073, 869, ID_NONE};

bool IsActivationOrRefresh(UINT message, LPARAM lParam) {
  return ctl::IsNotify(message, lParam, PSN_SETACTIVE) || message == UM_REFRESH_CONTROL;
}

HWND Control(MessageContext* context, int32_t id) { return GetDlgItem(context->window, id); }

// The setting list 3300 shows. 1 with it, 0 when it shows none.
int CurrentListItem(MessageContext* context, uint16_t* id) {
  const ControlRecord* list = dlg_FindControl(context->window, context->page, kOptionList);
  if (!list) return 0;
  *id = dlg_GetCurrentItemId(context->window, list);
  return *id != 0;
}

// Without its switch the number is not the printer's: the sheet's OK hands
// back the printer's scale it began from, which a sheet opened again holds
// too. A grey field shows that scale whatever number is stored, so it shows
// the same before and after the round trip; it never reaches the settings
// (a disabled field is not read back), and the stored number is shown again
// as soon as the field is enabled.
void ShowNumberWithoutSwitch(MessageContext* context) {
  HWND field = Control(context, kNumberField);
  const SheetState* state = dlg_GetSheetState(context->window);
  int32_t on = 1;
  if (!field || !state || state->defaultScale <= 0 || IsWindowEnabled(field) ||
      !ddm_GetIntValue(kSkipSetting, context->settings, context->device, &on) || on != 0)
    return;
  WCHAR* text = nullptr;
  if (uiu_FormatItemValue(&text, 0, 0, DDMTYPE_SHORT, state->defaultScale) && text) {
    SetWindowTextW(field, text);
    GlobalFree(text);
  }
}

void ApplyListChoice(MessageContext* context) {
  uint16_t id = 0;
  if (!CurrentListItem(context, &id)) return;
  int16_t state = DISP_HIDE;
  if (id == kSkipSetting) {
    int32_t skip = 0;
    ddm_GetIntValue(kSkipSetting, context->settings, context->device, &skip);
    state = (skip == 0 || !context->canChange) ? DISP_DIMOUT : DISP_SHOW;
  }
  dlg_SetItemDisplayState(context->window, kNumberItem, state);
  ctl_SetWindowState(Control(context, kNumberLabel), state);
  ctl_SetWindowState(Control(context, kNumberUnit), state);
  ctl_SetEditState(context->window, kNumberField, state);
  ctl_SetWindowState(Control(context, 1760), state);
  ShowWindow(Control(context, kHeaderOnlyControl), id == kHiddenSetting ? SW_SHOW : SW_HIDE);
  ShowWindow(Control(context, kTextOnlyControl), id == kTextSetting ? SW_HIDE : SW_SHOW);
}

// 0 when the header text field is enabled and empty.
int TextMissing(MessageContext* context) {
  HWND field = Control(context, kHeaderText);
  WCHAR text[kHeaderTextChars + 1] = {};
  if (!field || !IsWindowEnabled(field)) return 1;
  GetWindowTextW(field, text, kHeaderTextChars + 1);
  return text[0] ? 1 : 0;
}

// A setting's caption from the driver data, as its labels show it.
void Caption(MessageContext* context, uint16_t id, WCHAR* out) {
  out[0] = 0;
  uiu_ComposeItemLabel(context->window, out, id, ID_NONE, ID_NONE, nullptr);
}

void ShowTextMissing(MessageContext* context) {
  WCHAR header[kLabelChars] = {}, text[kLabelChars] = {};
  Caption(context, 5146, header);
  Caption(context, 5147, text);
  WCHAR join[128] = {}, end[128] = {};
  LoadStringW(dlg_GetResourceModule(), IDS_TEXT_MISSING_JOIN, join, 128);
  LoadStringW(dlg_GetResourceModule(), IDS_TEXT_MISSING_END, end, 128);
  WCHAR* message = nullptr;
  if (!uiu_FormatResourceString(nullptr, &message, kMessageChars, IDS_TEXT_MISSING, header, join, text, end)) return;
  uiu_ShowSheetMessage(context->window, MB_ICONWARNING, -3, message);
  GlobalFree(message);
}

// 0 when the typed number equals the stored one (with *value), 1 otherwise.
int ReadNumberField(MessageContext* context, const ControlRecord* record, int32_t* value) {
  WCHAR text[16] = {};
  GetWindowTextW(Control(context, record->controlId), text, kNumberInfo.maxLength + 1);
  char ansi[16] = {};
  for (int i = 0; text[i] && i < 15; ++i) ansi[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  int32_t typed = 0, stored = 0;
  if (!uiu_ParseDecimal(ansi, &typed) ||
      !ddm_GetIntValue(kNumberItem, context->settings, context->device, &stored))
    return 1;
  *value = typed;
  return typed == stored ? 0 : 1;
}

bool StoredOutOfRange(MessageContext* context, const ControlRecord* record, int32_t* min, int32_t* max) {
  int32_t value = 0;
  return ReadNumberField(context, record, &value) == 0 && dlg_GetItemRange(context, record, min, max) &&
         (value < *min || value > *max);
}

int32_t OptionListHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                          const ControlRecord* record, const void* extra) {
  if (!context) return 0;
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && !context->canChange) return 0;
  const bool shown = IsActivationOrRefresh(message, lParam);
  if (shown) dlg_SetItemDisplayState(context->window, kHiddenSetting, DISP_HIDE);
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (shown || (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)) ApplyListChoice(context);
  return result;
}

int32_t OptionValueHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const bool shown = IsActivationOrRefresh(message, lParam);
  uint16_t id = 0;
  bool current = false;
  if (shown && CurrentListItem(context, &id)) {
    const uint16_t item = id == kTextSetting ? ITEM_BLANK : id;
    int32_t index = 0;
    current = dlg_FindItemIndex(record, item, &index) && dlg_SetCurrentItemIndex(context->window, record, index);
    id = item;
    const ShowCondition condition{kOptionList, static_cast<int16_t>(item), CONDITION_ITEM, 0, kOptionValueLabel};
    ctl_ShowByCondition(context, context->window, record, &condition);
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (shown) {
    HWND combo = Control(context, record->controlId);
    HWND label = Control(context, kOptionValueLabel);
    if (!current) {
      SendMessageW(combo, CB_RESETCONTENT, 0, 0);
      WCHAR text[128] = {};
      LoadStringW(dlg_GetResourceModule(), IDS_NOT_AVAILABLE, text, 128);
      SetWindowTextW(label, text);
      ctl_SetWindowState(combo, DISP_DIMOUT);
      ctl_SetWindowState(label, DISP_DIMOUT);
    } else if (!context->canChange && id != ITEM_BLANK) {
      ctl_SetWindowState(combo, DISP_DIMOUT);
      ctl_SetWindowState(label, DISP_DIMOUT);
    }
  }
  return result;
}

int32_t TextFieldHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  // The text is required only while the header that prints it is on.
  if (ctl::IsNotify(message, lParam, PSN_KILLACTIVE) && IsWindowEnabled(Control(context, kHeaderText)) &&
      IsDlgButtonChecked(context->window, kHeaderCheck) == BST_CHECKED) {
    SheetState* state = dlg_GetSheetState(context->window);
    if (dlg_GetSkipValidation(state)) {
      dlg_SetSkipValidation(state, 0);
    } else if (!TextMissing(context)) {
      ShowTextMissing(context);
      ctl_DiscardSavedText(context, record);
      SetFocus(Control(context, kHeaderText));
      return 1;
    }
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (IsActivationOrRefresh(message, lParam) && !context->canChange) ctl_RefreshControlState(context->window, record, nullptr);
  return result;
}

int32_t NumberFieldHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  int32_t min = 0, max = 0;
  if (ctl::IsNotify(message, lParam, PSN_KILLACTIVE) && GetFocus() == Control(context, kNumberField) &&
      StoredOutOfRange(context, record, &min, &max)) {
    SetFocus(Control(context, kNumberUnit));
    return 1;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    NumberEditScratch* scratch = ctl_GetEditScratch(context, record);
    const bool pending = scratch && scratch->typed;
    if (!pending && StoredOutOfRange(context, record, &min, &max)) {
      WCHAR caption[kLabelChars] = {};
      Caption(context, kNumberItem, caption);
      WCHAR low[16] = {}, high[32] = {};
      wsprintfW(low, TEXT("%ld"), static_cast<long>(min));
      wsprintfW(high, TEXT("%ld"), static_cast<long>(max));
      uiu_AppendItemUnit(dlg_GetResourceModule(), kNumberItem, 0, high, 32);
      WCHAR format[256] = {}, text[kMessageChars] = {};
      if (LoadStringW(dlg_GetResourceModule(), IDS_RANGE, format, 256) > 0) {
        wsprintfW(text, format, caption, low, high);
        uiu_ShowSheetMessage(context->window, MB_ICONWARNING, -3, text);
      }
      SetFocus(Control(context, kNumberField));
      return 1;
    }
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  if (IsActivationOrRefresh(message, lParam)) {
    if (!context->canChange) ctl_RefreshControlState(context->window, record, nullptr);
    ShowNumberWithoutSwitch(context);
  }
  return result;
}

int32_t FontButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                          const ControlRecord* record, const void* extra) {
  if (!context) return 0;
  if (message == WM_COMMAND && IsDlgButtonChecked(context->window, kHeaderCheck) == BST_CHECKED &&
      !TextMissing(context)) {
    ShowTextMissing(context);
    SetFocus(Control(context, kHeaderText));
    return 1;
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

int32_t AboutButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                           const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  // Leaving the page for the About dialog is no reason to check its texts.
  if (message == WM_COMMAND && GetFocus() == Control(context, record->controlId))
    dlg_SetSkipValidation(dlg_GetSheetState(context->window), 1);
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

INT_PTR OnFontsInit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  return pg4_OnInitDialog(window, message, wParam, lParam, page, call);
}

}  // namespace

const PageControlTable kOptionsPageControls = {kPage13Records, static_cast<uint16_t>(std::size(kPage13Records)), 9999,
                                               kPage13Help, nullptr, 0};
const PageControlTable kFontsDialogControls = {kPage4Records, static_cast<uint16_t>(std::size(kPage4Records)), 3080,
                                               nullptr, kPage4ReadOnly, 0};
const PageDescriptor kFontsDialogDescriptor = kFontsDialog;

int pg4_JoinFontTexts(HMODULE resources, WCHAR* out, int capacity) {
  if (!out || capacity < 1) return 0;
  out[0] = 0;
  struct Part {
    UINT id;
    int chars;
  };
  static const Part kParts[] = {{IDS_FONTS_FIRST, kFontTextChars - 1}, {IDS_FONTS_SECOND, 255}, {IDS_FONTS_THIRD, 255}};
  int length = 0;
  for (const Part& part : kParts) {
    WCHAR text[kFontTextChars] = {};
    const int n = LoadStringW(resources, part.id, text, part.chars + 1);
    // A part joins only when the whole still fits the text's 770 characters.
    if (n <= 0 || length + n >= kFontTextChars || length + n >= capacity) continue;
    lstrcpyW(out + length, text);
    length += n;
  }
  return 1;
}

INT_PTR pg4_OnInitDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const INT_PTR result = pg_CallDefaultHandler(window, message, wParam, lParam, page, PAGE_KIND_DIALOG, call);
  WCHAR text[kFontTextChars] = {};
  pg4_JoinFontTexts(dlg_GetResourceModule(), text, kFontTextChars);
  SetDlgItemTextW(window, kFontText, text);
  return result;
}

INT_PTR CALLBACK pg13_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 13, PAGE_KIND_SHEET_TAB, nullptr, 0);
}

INT_PTR CALLBACK pg4_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static const HandlerOverride kOverrides[] = {{OnFontsInit, SLOT_INITDIALOG}};
  return dlg_RunPageProcedure(window, message, wParam, lParam, 4, PAGE_KIND_DIALOG, kOverrides,
                              static_cast<int>(std::size(kOverrides)));
}
