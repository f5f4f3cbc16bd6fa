// The paper margins tab of the image sheet (template 2440). The four edits
// show the margins of the paper chosen in the list: the user's own margins
// while user margins are on, else the printer's minimums (or zero), read
// only. Typed margins are kept per paper in the page's record and reach the
// per-user store or the printer's margin table only at apply; a store that
// fails keeps the sheet open with a message and the record as typed.
// Everything else (the check box, the list, the units, the range labels) is
// the generic controls'.
#include "ui/pages/margin_page.h"

#include <commctrl.h>
#include <prsht.h>

#include <iterator>

#include "core/conflict_messages.h"
#include "core/ddd_reader.h"
#include "core/display_units.h"
#include "core/item_engine.h"
#include "core/margin_store.h"
#include "core/module_state.h"
#include "core/option_list.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/sheet/number_text.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/pages/page_icons.h"
#include "ui/pages/page_records.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

enum : int {
  IDC_ON = 1658, IDC_PAPERS = 1361, IDC_MM = 1674, IDC_INCH = 1690, IDC_LEFT = 1666, IDC_RIGHT = 1681,
  IDC_TOP = 1676, IDC_BOTTOM = 1686, IDC_LEFT_SPIN = 1667, IDC_RIGHT_SPIN = 1682, IDC_TOP_SPIN = 1677,
  IDC_BOTTOM_SPIN = 1687, IDC_DEFAULTS = 1090,
};
enum : int { IDS_RANGE = 700, IDS_TOO_LARGE = 727, IDS_NOT_STORED = 733, IDS_SEPARATOR = 9241 };
constexpr uint16_t kOrientation = 7, kDocumentPaper = 8, kUserMarginsOn = 387, kShowZero = 383;
constexpr uint16_t kPerUser = 463, kShownPaper = 1824;
constexpr uint16_t kLeft = 1825, kRight = 1826, kTop = 1827, kBottom = 1828;
constexpr uint16_t kPaperRecordKind = 10;
constexpr int kMessageChars = 512;
const WCHAR kStateProperty[] = TEXT("TolvMarginPage");
// The up-down that steps an edit hangs on the edit's window while it steps.
const WCHAR kSteppingProperty[] = TEXT("TolvMarginStepping");
const WCHAR kRefusingProperty[] = TEXT("TolvMarginRefusing");
const int32_t kUnitLabels[] = {1668, 1678, 1683, 1688, 0};

bool IsNotify(UINT message, LPARAM lParam, int code) { return ctl::IsNotify(message, lParam, code); }

int32_t Chain(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
              const void* extra) {
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

// Page order: 0 left, 1 top, 2 right, 3 bottom.
int SideOf(uint16_t functionId) {
  switch (functionId) {
    case kLeft: return 0;
    case kTop: return 1;
    case kRight: return 2;
    case kBottom: return 3;
  }
  return -1;
}
int SpinOfEdit(int32_t edit) {
  switch (edit) {
    case IDC_LEFT: return IDC_LEFT_SPIN;
    case IDC_RIGHT: return IDC_RIGHT_SPIN;
    case IDC_TOP: return IDC_TOP_SPIN;
    case IDC_BOTTOM: return IDC_BOTTOM_SPIN;
  }
  return ID_NONE;
}
int EditOfSpin(int32_t spin) {
  for (int32_t edit : {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM})
    if (SpinOfEdit(edit) == spin) return edit;
  return ID_NONE;
}

uint16_t ItemOf(const ControlRecord* record) {
  return record && record->tagCount > 0 && record->tags ? TagFunctionId(record->tags[0]) : 0;
}

MarginPaper* FindPaper(MarginPaper* papers, int32_t count, int32_t code) {
  for (int32_t i = 0; papers && i < count; ++i)
    if (papers[i].paper == static_cast<uint16_t>(code)) return &papers[i];
  return nullptr;
}

void FreeState(MarginPageState* s) {
  if (!s) return;
  if (s->minimums) GlobalFree(s->minimums);
  if (s->users) GlobalFree(s->users);
  if (s->modelKey) GlobalFree(s->modelKey);
  GlobalFree(s);
}

void DropState(HWND page) { FreeState(static_cast<MarginPageState*>(RemovePropW(page, kStateProperty))); }

int Orientation(MessageContext* context) {
  return pg_SettingOr(context, kOrientation, MARGIN_PORTRAIT) == MARGIN_LANDSCAPE ? MARGIN_LANDSCAPE : MARGIN_PORTRAIT;
}

// The printer's minimum margins of every paper record, in page order for the orientation.
bool LoadPrinterMinimums(SettingsModel* model, int orientation, MarginPageState* s) {
  const uint16_t count = ddd_GetRecordCount(model->main, kPaperRecordKind);
  if (count == 0) return true;
  s->minimums = static_cast<MarginPaper*>(GlobalAlloc(GPTR, sizeof(MarginPaper) * count));
  if (!s->minimums) return false;
  for (uint32_t ordinal = 1; ordinal <= count; ++ordinal) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(1, model->main, model->linked, kPaperRecordKind, ordinal, &record) != DDD_OK ||
        !record)
      return false;
    const auto* paper = static_cast<const DddPaperRecord*>(record);
    int32_t stored[4] = {paper->margin2.y, paper->margin1.y, paper->margin1.x, paper->margin2.x};
    int32_t display[4] = {};
    const uint16_t code = paper->key;
    ddd_FreeRecord(&record);
    if (mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display) != 1) return false;
    MarginPaper& m = s->minimums[s->minimumCount++];
    m.paper = code;
    mpg_DisplayToPage(display, &m.margins);
  }
  return true;
}

// The store the page's margins go to: per user unless the sheet is the
// system's printing preferences (host check), then the printer's table.
int StoreOfSheet(HWND page, const SheetState* state) {
  return host_ClassifyHostCaption(page, state->printerName, state->sheetFlags) != HOST_OTHER ? 1 : 0;
}

// The page's record: built whole or not at all.
MarginPageState* LoadPage(MessageContext* context) {
  SheetState* state = dlg_GetSheetState(context->window);
  if (!state || !state->model) return nullptr;
  SettingsModel* model = state->model;
  auto* s = static_cast<MarginPageState*>(GlobalAlloc(GPTR, sizeof(MarginPageState)));
  if (!s) return nullptr;
  const int orientation = Orientation(context);
  uint32_t unitFlags[2] = {};
  uiu_GetUnitFlags(state, unitFlags);
  HMODULE resources = dlg_GetResourceModule();
  OptionList* papers = opt_BuildList(state->printer, model, kShownPaper, resources, nullptr, context->settings,
                                     context->device, unitFlags);
  OptionList* range = opt_BuildList(state->printer, model, kLeft, resources, nullptr, context->settings,
                                    context->device, unitFlags);
  MarginTable* table = nullptr;
  bool built = papers && papers->count >= 0 && range && range->count >= 2 && LoadPrinterMinimums(model, orientation, s);
  if (built) {
    int32_t min = 0, max = 0;
    built = ddm_ReadIntByType(range->entries[0].value, static_cast<uint16_t>(range->valueType), &min) &&
            ddm_ReadIntByType(range->entries[1].value, static_cast<uint16_t>(range->valueType), &max);
    for (int i = 0; i < 4; ++i) {
      s->minimum.value[i] = static_cast<uint32_t>(min);
      s->maximum.value[i] = static_cast<uint32_t>(max);
    }
    int32_t display[4] = {};
    built = built && mrg_GetDefault(display, orientation) == 1 &&
            ddd_GetRegistryBasePath(model->main, 0, &s->modelKey) == DDD_OK && s->modelKey;
    if (built) mpg_DisplayToPage(display, &s->defaults);
  }
  // The margins shown are those of the store that apply writes: read from
  // the other one (setting 463 names the store of the last apply), they
  // would be written over the person's stored margins of every paper.
  const int perUser = StoreOfSheet(context->window, state);
  const bool zeroWhileOff = pg_SettingOr(context, kShowZero, 0) == 1;
  if (built) table = mrg_LoadTable(state->printer);
  if (built && papers->count > 0) {
    s->users = static_cast<MarginPaper*>(GlobalAlloc(GPTR, sizeof(MarginPaper) * papers->count));
    built = s->users != nullptr;
    for (int32_t i = 0; built && i < papers->count; ++i) {
      int32_t code = 0;
      int32_t display[4] = {};
      built = ddm_ReadIntByType(papers->entries[i].value, static_cast<uint16_t>(papers->valueType), &code);
      const uint32_t paper = static_cast<uint32_t>(code);
      const bool stored = built && ((perUser && mrg_GetUserMargin(state->printer, model, s->modelKey, paper, display,
                                                                  orientation) == 1) ||
                                    mrg_GetFromTable(state->printer, paper, display, table, orientation) == 1);
      s->users[i].paper = static_cast<uint16_t>(code);
      // A paper without margins of its own starts from those the page shows
      // while user margins are off: ticking them changes no margin unasked.
      const MarginPaper* shown = FindPaper(s->minimums, s->minimumCount, code);
      if (stored || (!zeroWhileOff && !shown && mrg_GetDefault(display, orientation) == 1))
        mpg_DisplayToPage(display, &s->users[i].margins);
      else if (shown && !zeroWhileOff)
        s->users[i].margins = shown->margins;
      s->userCount = i + 1;
    }
  }
  if (table) mrg_FreeTable(table);
  if (papers) opt_FreeList(papers);
  if (range) opt_FreeList(range);
  if (!built) {
    FreeState(s);
    return nullptr;
  }
  return s;
}

void ShowUnitLabels(MessageContext* context) {
  const SheetState* state = dlg_GetSheetState(context->window);
  ctl_SetUnitTexts(context->window, state ? static_cast<int>(state->unit) : 0, kUnitLabels);
}

const NumberEditInfo* EditInfoOf(const ControlRecord* record) { return ctl_GetEditInfo(record); }

void WriteSide(MessageContext* context, uint16_t functionId, uint32_t value) {
  ddm_SetValueArgTyped(context->settings, context->device, functionId, DDMTYPE_LONG, SettingArg::Number(value));
}

// The record the edits show for the current paper: the user's margins or
// the printer's minimums. Null when the list holds no such paper.
MarginPaper* CurrentPaper(MessageContext* context, MarginPageState* s, bool user) {
  const int32_t code = pg_SettingOr(context, kShownPaper, -1);
  return user ? FindPaper(s->users, s->userCount, code) : FindPaper(s->minimums, s->minimumCount, code);
}

// Shows the side of the current paper and sets the edit's read-only state.
void ShowSide(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
              const void* extra) {
  const uint16_t functionId = ItemOf(record);
  const int side = SideOf(functionId);
  MarginPageState* s = mpg_GetPageState(context->window);
  if (side < 0) return;
  // A paper the list lacks takes no margins of its own: with user margins
  // on it shows, read only, what the page shows for it while they are off.
  const MarginPaper* user = s && pg_SettingOr(context, kUserMarginsOn, 0) == 1 ? CurrentPaper(context, s, true) : nullptr;
  const bool readOnly = user == nullptr;
  if (!s) {
    // Without a record the edits show the defaults and take nothing.
    WriteSide(context, functionId, kDefaultMargin);
  } else if (user) {
    WriteSide(context, functionId, user->margins.value[side]);
  } else if (pg_SettingOr(context, kShowZero, 0) == 1) {
    WriteSide(context, functionId, 0);
  } else {
    const MarginPaper* paper = CurrentPaper(context, s, false);
    WriteSide(context, functionId, paper ? paper->margins.value[side] : s->defaults.value[side]);
  }
  dlg_ReloadControlValues(context, record);
  if (const ControlRecord* spin = dlg_FindControl(context->window, context->page, SpinOfEdit(record->controlId)))
    dlg_ReloadControlValues(context, spin);
  ctl_DiscardSavedText(context, record);
  if (IsNotify(message, lParam, PSN_SETACTIVE))
    Chain(context, message, wParam, lParam, record, extra);
  else
    ctl_ShowNumberEdit(context, record, EditInfoOf(record));
  HWND edit = ctl::ControlOf(context, record);
  EnableWindow(edit, TRUE);
  SendMessageW(edit, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

// The range message of a refused margin; a text that would be a number but
// for its form (blanks "12 4", the decimal mark "1,97", a sign "+5", digits
// "３") is told so, as every number field tells it, or its range alone would
// refuse a value that lies inside it.
void WarnOutOfRange(MessageContext* context, const MarginPageState* s, const NumberEditInfo* info,
                    uint16_t functionId, const WCHAR* typed) {
  const SheetState* state = dlg_GetSheetState(context->window);
  const int unit = state ? static_cast<int>(state->unit) : 0;
  int32_t min = static_cast<int32_t>(s->minimum.value[0]), max = static_cast<int32_t>(s->maximum.value[0]);
  if (unit == 1) {
    min = uiu_ToDisplayLength(min, functionId);
    max = uiu_ToDisplayLength(max, functionId);
  }
  int decimals = 1;
  uiu_GetItemDecimals(functionId, unit, &decimals);
  WCHAR separator[4] = {};
  LoadStringW(dlg_GetResourceModule(), IDS_SEPARATOR, separator, 4);
  WCHAR minText[24], maxText[32], name[128] = {};
  mpg_FormatLimit(min, decimals, separator[0], minText, 24);
  mpg_FormatLimit(max, decimals, separator[0], maxText, 24);
  uiu_AppendUnitName(dlg_GetResourceModule(), unit, maxText, 32);
  uint32_t unitFlags[2] = {};
  uiu_GetUnitFlags(state, unitFlags);
  ConstraintContext constraint{context->model, context->settings, context->device};
  cst_GetValueText(0, dlg_GetResourceModule(), &constraint, name, functionId, nullptr, unitFlags);
  WCHAR range[64] = {};
  lstrcpynW(range, minText, 24);
  lstrcatW(range, TEXT(" - "));
  lstrcatW(range, maxText);
  WCHAR* text = ctl_FormatNumberCause(context->window, info, functionId, typed, name, range);
  if (!text) uiu_FormatResourceString(nullptr, &text, kMessageChars, IDS_RANGE, name, minText, maxText);
  if (!text) return;
  uiu_ShowSheetMessage(context->window, MB_ICONWARNING, ID_NONE, text);
  GlobalFree(text);
}

// A typed margin into the current paper's record: 1 taken, 0 refused (the
// message shown, the edit back on the setting's value, the focus in it).
int CommitMarginEdit(MessageContext* context, const ControlRecord* record) {
  HWND edit = ctl::ControlOf(context, record);
  if (!edit || !IsWindowEnabled(edit)) return 1;
  MarginPageState* s = mpg_GetPageState(context->window);
  const NumberEditInfo* info = EditInfoOf(record);
  const uint16_t functionId = ItemOf(record);
  const int side = SideOf(functionId);
  MarginPaper* paper = s ? CurrentPaper(context, s, true) : nullptr;
  if (!paper) {
    // A paper without a record shows the defaults read only: nothing typed is taken.
    ctl_ShowNumberEdit(context, record, info);
    return 1;
  }
  int answer = 0;
  WCHAR typedText[64] = {};
  GetWindowTextW(edit, typedText, 64);
  if (info && side >= 0) {
    int32_t typed = 0, value = 0;
    WCHAR* text = nullptr;
    const int read = ctl_ReadNumberEdit(context, record, &typed, &text, info, 0);
    if (text) GlobalFree(text);
    if (read != EDIT_READ_FAILED) {
      if (!ctl_ConvertLengthValue(context->window, LENGTH_TO_STORED, functionId, DDMTYPE_LONG, typed, &value, info))
        value = typed;
      // An inch text left as shown keeps the paper's margin exactly.
      if (read == EDIT_READ_VALID)
        value = ctl_KeepInchValue(context->window, functionId, DDMTYPE_LONG, typed, value,
                                  static_cast<int32_t>(paper->margins.value[side]),
                                  static_cast<int32_t>(s->minimum.value[side]),
                                  static_cast<int32_t>(s->maximum.value[side]), info);
      if (read == EDIT_READ_INVALID || value < static_cast<int32_t>(s->minimum.value[side]) ||
          value > static_cast<int32_t>(s->maximum.value[side])) {
        answer = -2;
      } else if (psz_CheckMarginValue(context, &paper->margins, paper->paper, side, static_cast<uint32_t>(value), 0) ==
                 -1) {
        answer = -1;
      } else {
        paper->margins.value[side] = static_cast<uint32_t>(value);
        WriteSide(context, functionId, paper->margins.value[side]);
        int32_t back = value;
        if (ddm_GetIntValue(functionId, context->settings, context->device, &back))
          paper->margins.value[side] = static_cast<uint32_t>(back);
        dlg_ReloadControlValues(context, record);
        dlg_SetRefreshFlag(context, 1);
        return 1;
      }
    }
  }
  ctl_ShowNumberEdit(context, record, info);
  // While a refusal is on screen, the focus moving back is no new commit.
  SetPropW(context->window, kRefusingProperty, reinterpret_cast<HANDLE>(1));
  if (answer == -1) uiu_ShowSheetMessage(context->window, MB_ICONWARNING, IDS_TOO_LARGE, nullptr);
  if (answer == -2) WarnOutOfRange(context, s, info, functionId, typedText);
  SetFocus(edit);
  RemovePropW(context->window, kRefusingProperty);
  return 0;
}

// A failing store ends the apply: the sheet stays open with the message.
INT_PTR RefuseApply(HWND page) {
  uiu_ShowSheetMessage(page, MB_ICONWARNING, IDS_NOT_STORED, nullptr);
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
  return TRUE;
}

INT_PTR ApplyMargins(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t number, PageCall* call) {
  MarginPageState* s = mpg_GetPageState(page);
  SheetState* state = dlg_GetSheetState(page);
  MessageContext* context = call ? call->context : nullptr;
  if (!s || !state || !context) return dlg_OnApply(page, message, wParam, lParam, number, call);
  const int perUser = StoreOfSheet(page, state);
  const int orientation = Orientation(context);
  if (s->reset && mrg_ResetMargins(state->printer, state->model, perUser, s->modelKey) != 1) return RefuseApply(page);
  if (pg_SettingOr(context, kUserMarginsOn, 0) == 1) {
    if (perUser) {
      for (int32_t i = 0; i < s->userCount; ++i) {
        int32_t display[4];
        mpg_PageToDisplay(&s->users[i].margins, display);
        if (mrg_WriteUserMargin(state->printer, state->model, s->modelKey, s->users[i].paper, display, orientation) !=
            1)
          return RefuseApply(page);
      }
    } else {
      MarginTable* table = mrg_LoadTable(state->printer);
      bool stored = table != nullptr;
      for (int32_t i = 0; stored && i < s->userCount; ++i) {
        int32_t display[4];
        mpg_PageToDisplay(&s->users[i].margins, display);
        stored = mrg_SetInTable(state->printer, s->users[i].paper, display, table, orientation) == 1;
      }
      stored = stored && mrg_SaveTable(state->printer, table) == 1;
      if (table) mrg_FreeTable(table);
      if (!stored) return RefuseApply(page);
    }
    ddm_SetValueArgTyped(context->settings, context->device, kPerUser, DDMTYPE_BYTE, SettingArg::Number(perUser));
  }
  // Everything is stored: a second apply starts from what the stores hold.
  s->reset = 0;
  return dlg_OnApply(page, message, wParam, lParam, number, call);
}

INT_PTR OnDestroy(HWND page, UINT, WPARAM, LPARAM, int32_t, PageCall*) {
  DropState(page);
  return 0;
}

const HandlerOverride kOverrides[] = {{ApplyMargins, SLOT_APPLY}, {OnDestroy, SLOT_DESTROY}};

// Icons of the margin pictures: index 0 portrait, 1 landscape.
struct MarginIcons {
  int32_t control, portrait, landscape;
};
const MarginIcons kMarginIcons[] = {{1661, 876, 900}, {1662, 882, 881}, {1663, 884, 883}, {1664, 880, 879}};

int MarginIconCallback(MessageContext* context, uint16_t, int32_t controlId, int* iconId) {
  int32_t orientation = 0;
  if (!context || !ddm_GetIntValue(kOrientation, context->settings, context->device, &orientation)) return 3;
  int32_t count = 0;
  if (const OptionList* list = opt_GetCachedList(dlg_GetSheetContext(context->window), kOrientation))
    count = list->count;
  int32_t icon = 0;
  if (!mpg_GetMarginIconId(controlId, orientation, count, &icon)) return 1;
  *iconId = icon;
  return 0;
}

// ---- the table ----

const uint32_t kOnTag[] = {pg_Tag(kUserMarginsOn)};
const uint32_t kPaperTag[] = {pg_Tag(kShownPaper)};
const uint32_t kLeftTag[] = {pg_Tag(kLeft)};
const uint32_t kRightTag[] = {pg_Tag(kRight)};
const uint32_t kTopTag[] = {pg_Tag(kTop)};
const uint32_t kBottomTag[] = {pg_Tag(kBottom)};

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const NumberFormat kOneDecimal{1, 0};
const NumberEditInfo kMarginNumber{EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_LENGTH, 4, nullptr,
                                   &kOneDecimal, 0, nullptr};
const EditControlInfo kMarginEdit{&kMarginNumber, nullptr};
const UpDownInfo kSpin{0};
const UnitRadioInfo kUnits{IDC_MM, IDC_INCH, IDC_INCH};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const ButtonAction kDefaults{ACTION_DEFAULTS, nullptr};

const ControlRecord kRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, mpg_PageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_ON, 1, kOnTag, CTL_CHECKBOX, nullptr, nullptr, IDC_ON, 9038, nullptr},
    {IDC_PAPERS, 1, kPaperTag, CTL_LISTBOX, mpg_PaperListHandler, &kValues, ID_NONE, 9039, nullptr},
    {IDC_MM, 0, nullptr, CTL_RADIO, mpg_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
    {IDC_INCH, 0, nullptr, CTL_RADIO, mpg_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
    {IDC_LEFT, 1, kLeftTag, CTL_EDIT, mpg_MarginEditHandler, &kMarginEdit, ID_NONE, ID_NONE, nullptr},
    {IDC_RIGHT, 1, kRightTag, CTL_EDIT, mpg_MarginEditHandler, &kMarginEdit, ID_NONE, ID_NONE, nullptr},
    {IDC_TOP, 1, kTopTag, CTL_EDIT, mpg_MarginEditHandler, &kMarginEdit, ID_NONE, ID_NONE, nullptr},
    {IDC_BOTTOM, 1, kBottomTag, CTL_EDIT, mpg_MarginEditHandler, &kMarginEdit, ID_NONE, ID_NONE, nullptr},
    {IDC_LEFT_SPIN, 1, kLeftTag, CTL_UPDOWN, mpg_SpinHandler, &kSpin, ID_NONE, ID_NONE, nullptr},
    {IDC_RIGHT_SPIN, 1, kRightTag, CTL_UPDOWN, mpg_SpinHandler, &kSpin, ID_NONE, ID_NONE, nullptr},
    {IDC_TOP_SPIN, 1, kTopTag, CTL_UPDOWN, mpg_SpinHandler, &kSpin, ID_NONE, ID_NONE, nullptr},
    {IDC_BOTTOM_SPIN, 1, kBottomTag, CTL_UPDOWN, mpg_SpinHandler, &kSpin, ID_NONE, ID_NONE, nullptr},
    {1661, 0, nullptr, CTL_NONE, mpg_PictureHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1662, 0, nullptr, CTL_NONE, mpg_PictureHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1663, 0, nullptr, CTL_NONE, mpg_PictureHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1664, 0, nullptr, CTL_NONE, mpg_PictureHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1665, 1, kLeftTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9040, nullptr},
    {1680, 1, kRightTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9041, nullptr},
    {1675, 1, kTopTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9042, nullptr},
    {1685, 1, kBottomTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9043, nullptr},
    {IDC_DEFAULTS, 0, nullptr, CTL_BUTTON, mpg_ResetHandler, &kDefaults, ID_NONE, ID_NONE, nullptr},
};

}  // namespace

const PageControlTable kMarginPageControls = {kRecords, static_cast<uint16_t>(std::size(kRecords)), 8040, nullptr,
                                              nullptr, 0};

INT_PTR CALLBACK mpg_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 28, PAGE_KIND_NESTED_TAB, kOverrides,
                              static_cast<int>(std::size(kOverrides)));
}

MarginPageState* mpg_GetPageState(HWND page) {
  return page ? static_cast<MarginPageState*>(GetPropW(page, kStateProperty)) : nullptr;
}

void mpg_DisplayToPage(const int32_t d[4], MarginValues* page) {
  page->value[0] = static_cast<uint32_t>(d[3]);
  page->value[1] = static_cast<uint32_t>(d[0]);
  page->value[2] = static_cast<uint32_t>(d[2]);
  page->value[3] = static_cast<uint32_t>(d[1]);
}

void mpg_PageToDisplay(const MarginValues* page, int32_t d[4]) {
  d[3] = static_cast<int32_t>(page->value[0]);
  d[0] = static_cast<int32_t>(page->value[1]);
  d[2] = static_cast<int32_t>(page->value[2]);
  d[1] = static_cast<int32_t>(page->value[3]);
}

int mpg_GetMarginIconId(int32_t controlId, int32_t orientation, int32_t optionCount, int32_t* icon) {
  if (!icon || optionCount > 2) return 0;
  int index = -1;
  if (orientation == 1 && optionCount >= 1) index = 0;
  if (orientation == 2 && optionCount >= 2) index = 1;
  if (index < 0) return 0;
  for (const MarginIcons& m : kMarginIcons)
    if (m.control == controlId) {
      *icon = index == 0 ? m.portrait : m.landscape;
      return 1;
    }
  return 0;
}

void mpg_FormatLimit(int32_t value, int decimals, WCHAR separator, WCHAR* out, int capacity) {
  if (!out || capacity <= 0) return;
  int32_t divisor = 1;
  for (int i = 0; i < decimals; ++i) divisor *= 10;
  WCHAR text[32];
  if (decimals == 1)
    wsprintfW(text, TEXT("%d%c%d"), value / divisor, separator, value % divisor);
  else
    wsprintfW(text, TEXT("%d%c%02d"), value / divisor, separator, value % divisor);
  lstrcpynW(out, text, capacity);
}

int32_t mpg_PageHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord*,
                        const void*) {
  if (!context) return 0;
  if (message == WM_INITDIALOG) {
    DropState(context->window);
    MarginPageState* s = LoadPage(context);
    if (s && !SetPropW(context->window, kStateProperty, s)) {
      FreeState(s);
      s = nullptr;
    }
    ShowUnitLabels(context);
    return s ? 0 : 1;
  }
  if (IsNotify(message, lParam, PSN_SETACTIVE)) ShowUnitLabels(context);
  // The record outlives an apply (another page may refuse it and keep the
  // sheet open); Cancel and the window's end free it.
  if (IsNotify(message, lParam, PSN_RESET)) DropState(context->window);
  return 0;
}

namespace {

// The form a custom size is the size of (the sheet's OK hands the custom
// size back as that form), or -1 when none is.
int32_t FormOfCustomSize(MessageContext* context) {
  SheetState* state = dlg_GetSheetState(context->window);
  int16_t width = 0, length = 0;
  if (!state || !state->model || !ddm_GetCustomPaperSize(context->settings, context->device, &width, &length))
    return -1;
  PaperQuery query{};
  query.width = static_cast<uint16_t>(width);
  query.length = static_cast<uint16_t>(length);
  PaperQuery form{};
  const int found = paper_ResolvePaper(state->model, context->settings, context->device, state->printer, &query, &form,
                                       DM_PAPERLENGTH | DM_PAPERWIDTH, 0);
  const int32_t code = found == 1 && form.value != DMPAPER_USER ? form.value : -1;
  ddm_FreeOptionMatch(&form);
  return code;
}

}  // namespace

int32_t mpg_PaperListHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsNotify(message, lParam, PSN_SETACTIVE)) {
    // A custom size of a form's size is that form: the sheet's OK hands it
    // back as the form, and the list shows it, as it does opened on it again.
    int32_t paper = pg_SettingOr(context, kDocumentPaper, -1);
    if (paper == DMPAPER_USER) {
      const int32_t form = FormOfCustomSize(context);
      if (form >= 0) paper = form;
    }
    if (paper >= 0 && ddm_SetValueArgTyped(context->settings, context->device, kShownPaper, DDMTYPE_WORD,
                                           SettingArg::Number(static_cast<uint32_t>(paper))) == ITEM_OK) {
      dlg_ReloadControlValues(context, record);
      dlg_SyncItemSelection(context, record, 1);
    }
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t mpg_UnitRadioHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  const int32_t result = ctl_UnitRadioHandler(context, message, wParam, lParam, record, extra);
  if (context && (message == WM_COMMAND || message == UM_REFRESH_CONTROL)) ShowUnitLabels(context);
  return result;
}

int32_t mpg_MarginEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (pg_IsShowMessage(message, lParam)) {
    ShowSide(context, message, wParam, lParam, record, extra);
    return 0;
  }
  const bool leaving = message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS;
  const bool validating = message == UM_VALIDATE_CONTROL || IsNotify(message, lParam, PSN_KILLACTIVE);
  if (leaving || validating) {
    HWND edit = ctl::ControlOf(context, record);
    if (leaving && edit && GetPropW(edit, kSteppingProperty)) return 0;
    if (GetPropW(context->window, kRefusingProperty)) return 0;
    if (pg_SettingOr(context, kUserMarginsOn, 0) != 1) return 0;
    if (!mpg_GetPageState(context->window)) return 1;
    const int32_t committed = CommitMarginEdit(context, record);
    if (IsNotify(message, lParam, PSN_KILLACTIVE)) ctl_DiscardSavedText(context, record);
    return committed ? 0 : 1;
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t mpg_SpinHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  HWND spin = ctl::ControlOf(context, record);
  if (pg_IsShowMessage(message, lParam)) {
    const int32_t result = Chain(context, message, wParam, lParam, record, extra);
    // The arrows step only margins the page can take, as the edit beside them.
    MarginPageState* s = mpg_GetPageState(context->window);
    const bool takes = s && pg_SettingOr(context, kUserMarginsOn, 0) == 1 && CurrentPaper(context, s, true);
    EnableWindow(spin, takes ? TRUE : FALSE);
    return result;
  }
  if (message != WM_VSCROLL) return Chain(context, message, wParam, lParam, record, extra);
  if (pg_SettingOr(context, kUserMarginsOn, 0) != 1) return 0;
  MarginPageState* s = mpg_GetPageState(context->window);
  MarginPaper* paper = s ? CurrentPaper(context, s, true) : nullptr;
  const uint16_t functionId = ItemOf(record);
  const int side = SideOf(functionId);
  if (!paper || side < 0) return 1;
  HWND edit = GetDlgItem(context->window, EditOfSpin(record->controlId));
  // The arrows take no focus: a margin typed into another side's edit is
  // taken (or refused by name) before the step's refresh shows every side
  // again, which would drop it without a word.
  HWND focus = GetFocus();
  const int32_t typedEdit = focus && focus != edit && GetParent(focus) == context->window ? GetDlgCtrlID(focus) : 0;
  int32_t shown = 0, min = 0, max = 0, next = 0;
  ctl_GetDisplayValue(context->window, record, 0, &shown);
  if (SpinOfEdit(typedEdit) != ID_NONE)
    if (const ControlRecord* typed = dlg_FindControl(context->window, context->page, typedEdit))
      if (!CommitMarginEdit(context, typed)) {
        SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<short>(shown), 0));
        return 0;
      }
  if (edit) SetPropW(edit, kSteppingProperty, reinterpret_cast<HANDLE>(1));
  // The step's value, checked against the paper before the generic step takes it.
  const int32_t position = static_cast<int16_t>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)));
  dlg_GetItemRange(context, record, &min, &max);
  int32_t displayMin = min, displayMax = max;
  ctl_ConvertLengthValue(context->window, LENGTH_TO_DISPLAY, functionId, DDMTYPE_LONG, min, &displayMin, nullptr);
  ctl_ConvertLengthValue(context->window, LENGTH_TO_DISPLAY, functionId, DDMTYPE_LONG, max, &displayMax, nullptr);
  int fits = 1;
  if (ctl_ComputeSpinValue(position, shown, 0, 0, displayMin, displayMax, &next)) {
    int32_t stored = next;
    ctl_ConvertLengthValue(context->window, LENGTH_TO_STORED, functionId, DDMTYPE_LONG, next, &stored, nullptr);
    fits = psz_CheckMarginValue(context, &paper->margins, paper->paper, side, static_cast<uint32_t>(stored), 0);
  }
  if (fits == 1) {
    Chain(context, message, wParam, lParam, record, extra);
  } else {
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<short>(shown), 0));
    if (fits == -1) uiu_ShowSheetMessage(context->window, MB_ICONWARNING, IDS_TOO_LARGE, nullptr);
  }
  if (edit) RemovePropW(edit, kSteppingProperty);
  int32_t taken = 0;
  if (ddm_GetIntValue(functionId, context->settings, context->device, &taken))
    paper->margins.value[side] = static_cast<uint32_t>(taken);
  return 0;
}

int32_t mpg_PictureHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord* record,
                           const void*) {
  pg_ShowIcon(context, message, lParam, record, MarginIconCallback);
  return 0;
}

int32_t mpg_ResetHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  const bool clicked = context && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED;
  const int32_t result = Chain(context, message, wParam, lParam, record, extra);
  // Only defaults taken reset the margins: a question declined (or a reset
  // that failed) leaves every paper's margins as they were.
  if (clicked && dlg_GetActionResult(context) == 1)
    if (MarginPageState* s = mpg_GetPageState(context->window)) {
      s->reset = 1;
      for (int32_t i = 0; i < s->userCount; ++i)
        for (uint32_t& v : s->users[i].margins.value) v = kDefaultMargin;
    }
  return result;
}
