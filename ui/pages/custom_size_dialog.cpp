// The custom-size dialog: the width and length of the user-defined paper size
// of the document settings, each edit checked against the other and against
// the paper margins before the generic number edit stores it. The flag that
// keeps a warning from being followed by a second one hangs on the dialog's
// window, so dialogs of other sheets never suppress each other's checks.
#include "ui/pages/custom_size_dialog.h"

#include "core/constraint_engine.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/units_paper.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/conflict_handling.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"

namespace {

enum : int {
  IDC_WIDTH = 3791, IDC_LENGTH = 3792, IDC_WIDTH_SPIN = 3793, IDC_LENGTH_SPIN = 3794, IDC_WIDTH_RANGE = 3795,
  IDC_LENGTH_RANGE = 3796, IDC_WIDTH_UNIT = 3797, IDC_LENGTH_UNIT = 3798, IDC_MM = 3804, IDC_INCH = 3805,
  IDC_OK = 1092,
};
enum : int { IDS_LENGTH_BELOW_WIDTH = 377, IDS_WIDTH_ABOVE_LENGTH = 379, IDS_MARGINS = 728 };
constexpr uint16_t kIdWidth = 1863, kIdLength = 1864, kIdPaper = 8, kIdOutputPaper = 262;
constexpr uint16_t kUserDefinedSize = 256;
const WCHAR kWarningProperty[] = TEXT("TolvCustomSizeWarning");
// Set on the page's top window while its output paper's button has the
// dialog open (a dialog's owner is that window, never the page itself).
const WCHAR kOutputSizeProperty[] = TEXT("TolvCustomOutputSize");

// The paper the size is for: the output paper when the output paper's button
// opened the dialog, else the document's paper.
uint16_t SizedPaper(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  return top && GetPropW(top, kOutputSizeProperty) ? kIdOutputPaper : kIdPaper;
}

constexpr uint32_t kBoth = TAG_PASS_ACTIVATE | TAG_PASS_REFRESH;
const uint32_t kWidthTag[] = {kTagBase | kBoth | kIdWidth};
const uint32_t kLengthTag[] = {kTagBase | kBoth | kIdLength};

// A warning of the check, with the dialog's flag set while it is on screen.
void Warn(HWND dialog, int textId) {
  SetPropW(dialog, kWarningProperty, reinterpret_cast<HANDLE>(1));
  uiu_ShowSheetMessage(dialog, MB_ICONWARNING, textId, nullptr);
  RemovePropW(dialog, kWarningProperty);
}

int32_t ReadEdit(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info, int32_t* value) {
  WCHAR* text = nullptr;
  const int read = ctl_ReadNumberEdit(context, record, value, &text, info, 0);
  if (text) GlobalFree(text);
  return read;
}

// The custom size taken by the paper the dialog sizes, evaluated as the
// paper's list evaluates its Custom option (with the option's own rules: a
// booklet asks to be left for a custom output paper) before anything is
// set, so that a No leaves every setting as it was. The dialog closes only
// when nothing stops it. 1 go on.
int CheckPaperConflict(MessageContext* context) {
  SheetState* state = dlg_GetSheetState(context->window);
  if (!state) return 0;
  const uint16_t sized = SizedPaper(context->window);
  ItemValue paper{};
  uint16_t type = 0;
  uint32_t length = 0;
  if (ddm_GetValue(sized, context->settings, context->device, &type, &length, paper.cell) != 0 ||
      !ddm_StoreByType(paper.cell, type, kUserDefinedSize))
    return 0;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return 0;
  int goOn = 1;
  if (cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, context->settings, context->device, nullptr,
                         sized, type, paper.cell, set, nullptr, 2) != CST_EBAD) {
    uint16_t* changed = nullptr;
    const int answer = cfl_HandleChange(context->window, state->printer, 0, state->model, context->settings,
                                        context->device, sized, type, paper.cell, &changed, set);
    if (changed) GlobalFree(changed);
    // Nothing to ask and nothing to change lets the dialog close as an accepted change does.
    goOn = answer == CFL_APPLIED || answer == CFL_NO_QUESTION ? 1 : 0;
  }
  cst_FreeConflictSet(set);
  return goOn;
}

// A size set and confirmed here is the paper used: opened from its own
// button while a form is chosen, the dialog's OK makes the custom size the
// paper (its width and length alone would be stored for nothing), or the
// output paper when that paper's button opened it. False when the paper
// cannot be read or set.
bool UseCustomSize(MessageContext* context) {
  const uint16_t sized = SizedPaper(context->window);
  uint8_t cell[8] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  if (ddm_GetValue(sized, context->settings, context->device, &type, &length, cell) != 0) return false;
  int32_t code = 0;
  if (!ddm_ReadIntByType(cell, type, &code)) return false;
  if ((code & 0xFFFF) == kUserDefinedSize) return true;
  return ddm_SetValueArgTyped(context->settings, context->device, sized, type,
                              SettingArg::Number(kUserDefinedSize)) == 0;
}

int32_t OkHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
                  const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const ControlRecord* records = nullptr;
    int32_t count = 0;
    dlg_GetPageRecords(context->window, context->page, &records, &count);
    if (dlg_SendToControls(context, UM_VALIDATE_CONTROL, 0, 0, records, count, 0) != 0) return 1;
    if (!CheckPaperConflict(context) || !UseCustomSize(context)) return 1;
  }
  return ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
}

const NumberFormat kOneDecimal{1, 1};
// Six characters: the longest length of the range, "1200.0" mm, whole (a
// length typed in inches and shown in millimetres is not cut down).
const NumberEditInfo kSizeEdit{EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_LENGTH, 6, nullptr, &kOneDecimal,
                               EDIT_CHECK_ON_KILLFOCUS | EDIT_CHECK_ON_VALIDATE, usz_CheckSizeEdit};
const EditControlInfo kSizeExtra{&kSizeEdit, nullptr};
const UpDownInfo kSpin{1};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const UnitRadioInfo kUnits{IDC_MM, IDC_INCH, IDC_INCH};
const ButtonAction kOk{ACTION_OK, nullptr};

const ControlRecord kRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {IDC_WIDTH, 1, kWidthTag, CTL_EDIT, nullptr, &kSizeExtra, ID_NONE, ID_NONE, nullptr},
    {IDC_WIDTH_SPIN, 1, kWidthTag, CTL_UPDOWN, nullptr, &kSpin, ID_NONE, ID_NONE, nullptr},
    {IDC_WIDTH_RANGE, 1, kWidthTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9310, nullptr},
    {IDC_WIDTH_UNIT, 1, kWidthTag, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {IDC_LENGTH, 1, kLengthTag, CTL_EDIT, nullptr, &kSizeExtra, ID_NONE, ID_NONE, nullptr},
    {IDC_LENGTH_SPIN, 1, kLengthTag, CTL_UPDOWN, nullptr, &kSpin, ID_NONE, ID_NONE, nullptr},
    {IDC_LENGTH_RANGE, 1, kLengthTag, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9311, nullptr},
    {IDC_LENGTH_UNIT, 1, kLengthTag, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {IDC_MM, 0, nullptr, CTL_RADIO, ctl_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
    {IDC_INCH, 0, nullptr, CTL_RADIO, ctl_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
    {IDC_OK, 0, nullptr, CTL_BUTTON, OkHandler, &kOk, ID_NONE, ID_NONE, nullptr},
};

}  // namespace

int32_t usz_CheckSizeEdit(MessageContext* context, UINT message, const ControlRecord* record,
                          const NumberEditInfo* info, void* value, uint32_t) {
  if (!context || !record || !value) return -1;
  HWND dialog = context->window;
  if (GetPropW(dialog, kWarningProperty)) return EDIT_CALLBACK_REFUSE;
  const ItemValue* item = dlg_GetCurrentItemValue(dialog, record);
  SheetState* state = dlg_GetSheetState(dialog);
  if (!item || !state) return -1;
  int32_t own = 0;
  const int readOwn = ReadEdit(context, record, info, &own);
  if (readOwn == EDIT_READ_FAILED) return -1;
  int32_t stored = 0;
  if (!ddm_ReadIntByType(value, item->type, &stored)) return -1;
  // The value arrives as the generic edit read it: an unchanged inch text
  // already stands for the current size.
  const bool inches = state->unit == 1;
  if (message == UM_VALIDATE_CONTROL && GetFocus() != GetDlgItem(dialog, record->controlId))
    return EDIT_CALLBACK_ACCEPT;
  const bool width = record->controlId == IDC_WIDTH;
  const ControlRecord* partner = dlg_FindControl(dialog, context->page, width ? IDC_LENGTH : IDC_WIDTH);
  if (!partner) return -1;
  int32_t other = 0;
  const int readOther = ReadEdit(context, partner, info, &other);
  if (readOther == EDIT_READ_FAILED) return -1;
  if (readOwn == EDIT_READ_INVALID || readOther == EDIT_READ_INVALID) return EDIT_CALLBACK_ACCEPT;
  const int32_t shown = inches ? paper_Mm10ToInch100(stored) : stored;
  const int32_t widthShown = width ? shown : other;
  const int32_t lengthShown = width ? other : shown;
  if (lengthShown < widthShown) {
    Warn(dialog, width ? IDS_WIDTH_ABOVE_LENGTH : IDS_LENGTH_BELOW_WIDTH);
    return EDIT_CALLBACK_REFUSE;
  }
  // Hundredths of an inch do not hold every tenth of a millimetre: a size
  // typed in inches as the other one shows (5.85 in, where the width is
  // 148.7 mm and the length would be 148.6) is that size, so that the length
  // is never stored below the width both show alike.
  const ItemValue* partnerItem = dlg_GetCurrentItemValue(dialog, partner);
  int32_t partnerStored = 0;
  if (inches && lengthShown == widthShown && partnerItem &&
      ddm_ReadIntByType(partnerItem->cell, partnerItem->type, &partnerStored)) {
    if (paper_Mm10ToInch100(partnerStored) == other && (width ? stored > partnerStored : stored < partnerStored)) {
      stored = partnerStored;
      if (!ddm_StoreByType(value, item->type, static_cast<uint32_t>(stored))) return -1;
    }
  }
  if (psz_CheckMarginValue(context, nullptr, kUserDefinedSize, width ? 0 : 1, static_cast<uint32_t>(stored), 1) == 1)
    return EDIT_CALLBACK_ACCEPT;
  Warn(dialog, IDS_MARGINS);
  return EDIT_CALLBACK_REFUSE;
}

int32_t usz_OutputSizeButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                    const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  HWND top = message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED ? GetAncestor(context->window, GA_ROOT) : nullptr;
  if (top) SetPropW(top, kOutputSizeProperty, reinterpret_cast<HANDLE>(1));
  // The button's own action: the combo's pick runs it under the combo's context.
  const int32_t answer = ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
  if (top) RemovePropW(top, kOutputSizeProperty);
  return answer;
}

INT_PTR CALLBACK usz_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 55, PAGE_KIND_DIALOG, nullptr, 0);
}

const PageControlTable kCustomSizeControls = {kRecords, static_cast<uint16_t>(sizeof kRecords / sizeof kRecords[0]),
                                              9999, nullptr, nullptr, 0};
const PageDescriptor kCustomSizeDialog = {MAKEINTRESOURCEW(3790), usz_PageProc, 55, ID_NONE, 0, nullptr, 0};
