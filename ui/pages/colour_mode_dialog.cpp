// The layout dialog that page 2's button 1352 opens (dialog 16, template
// 529): poster size and overlap, booklet opening, folding, creep and gutter.
// Its detail controls show only in the mode that needs them (item 321 = 2);
// the creep group names its sheet count in its caption and shows the creep
// method instead of the creep switch on drivers with feature -65491; the
// sets' range stands under their field, and the booklet's two page pictures
// have words that say what they show.
// Everything else is the generic controls'.
#include <prsht.h>

#include <iterator>

#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/icon_strip.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/picture_controls.h"
#include "ui/controls/sample_image.h"
#include "ui/pages/colour_pages.h"
#include "ui/pages/page_records.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/summary_label.h"

namespace {

constexpr uint32_t Tag(uint16_t id) { return pg_Tag(id); }

constexpr uint16_t kLayoutMode = 321, kCreep = 1328, kCreepMethod = 465, kCreepSheets = 4364, kSheetsPerSet = 323,
                   kFoldStyle = 446, kGutterOn = 1291, kPageOpening = 322;
constexpr int32_t kDetailedMode = 2, kSplitIntoSets = 2;
constexpr uint32_t kFeatureCreepMethod = static_cast<uint32_t>(-65491);
constexpr UINT kCreepCaption = 1814, kCreepCaptionOne = 1816, kCreepCaptionWhole = 1817;
// The words of the booklet's page pictures: the odd pages' four, then the
// even pages', each by the gutter (2) and the fold on the right (1).
constexpr UINT kPagesWords = 1818;
constexpr int32_t kEvenPagesWords = 1504;
constexpr int kCaptionChars = 256;

bool IsActivation(UINT message, LPARAM lParam) { return ctl::IsNotify(message, lParam, PSN_SETACTIVE); }
bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || IsActivation(message, lParam);
}

}  // namespace

const int32_t kLayoutModeControls[5] = {1498, 1504, 1531, 1508, 1503};
constexpr int32_t kSetsText = 1503;

namespace {

// The sets' value text is shown with the booklet's details (`mode` of item
// 321), usable as Sheets per Set is, and hidden without them.
void ShowSetsText(HWND page, int32_t mode) {
  int16_t sets = DISP_SHOW;
  int32_t detail = 0;
  if (mode != kDetailedMode)
    ctl_SetWindowState(GetDlgItem(page, kSetsText), DISP_HIDE);
  else if (dlg_GetItemDisplayState(page, kSheetsPerSet, &sets, &detail) && sets != DISP_SHOW)
    ctl_SetWindowState(GetDlgItem(page, kSetsText), sets);
}

// Shows and enables, or disables and hides, the mode's controls by item 321;
// a mode that cannot be read changes nothing.
void ShowByMode(HWND page, SettingsBuffer* settings, DeviceBuffer* device) {
  int32_t mode = 0;
  if (!ddm_GetIntValue(kLayoutMode, settings, device, &mode)) return;
  const int16_t state = mode == kDetailedMode ? DISP_SHOW : DISP_HIDE;
  for (int32_t id : kLayoutModeControls) ctl_SetWindowState(GetDlgItem(page, id), state);
  ShowSetsText(page, mode);
}

// The dialog's opening (its activation): the controls' own handling first
// (a value text shows itself by its setting), then the mode has the last word.
INT_PTR OnInitDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const INT_PTR result = pg_CallDefaultHandler(window, message, wParam, lParam, page, PAGE_KIND_DIALOG, call);
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (dlg_GetPageSettings(window, &settings, &device)) ShowByMode(window, settings, device);
  return result;
}
const HandlerOverride kOverrides[] = {{OnInitDialog, SLOT_INITDIALOG}};

}  // namespace

int32_t pg16_ShowByModeHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra) {
  (void)wParam, (void)record, (void)extra;
  if (!context) return 0;
  const bool due = IsActivation(message, lParam) ||
                   (message == UM_REFRESH_CONTROL && dlg_IsInRefreshList(context, kLayoutMode));
  if (due) ShowByMode(context->window, context->settings, context->device);
  return 0;
}

int32_t pg16_GroupItemHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam)) {
    const bool method = uiu_HasDriverFeature(dlg_GetSheetState(context->window), kFeatureCreepMethod) != 0;
    int32_t index = 0;
    if (dlg_FindItemIndex(record, method ? kCreepMethod : kCreep, &index))
      dlg_SetCurrentItemIndex(context->window, record, index);
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

int32_t pg16_CaptionHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  // The creep is worked out for the sheets of one set, so the caption names
  // the set as Sheets per Set has it (one sheet by its own words); the
  // device's creep sheets only when the set cannot be read. A booklet not
  // split into sets is one set of all its sheets: the caption names no count.
  int32_t sheets = 0, style = kSplitIntoSets;
  if (IsStateMessage(message, lParam) &&
      (ddm_GetIntValue(kSheetsPerSet, context->settings, context->device, &sheets) ||
       ddm_GetIntValue(kCreepSheets, context->settings, context->device, &sheets))) {
    WCHAR format[kCaptionChars] = {};
    WCHAR caption[kCaptionChars] = {};
    ddm_GetIntValue(kFoldStyle, context->settings, context->device, &style);
    const UINT id = style != kSplitIntoSets ? kCreepCaptionWhole : sheets == 1 ? kCreepCaptionOne : kCreepCaption;
    if (LoadStringW(dlg_GetResourceModule(), id, format, kCaptionChars) > 0) {
      wsprintfW(caption, format, sheets, sheets * 4);
      SetDlgItemTextW(context->window, record->controlId, caption);
    }
  }
  return pg16_GroupItemHandler(context, message, wParam, lParam, record, extra);
}

int32_t pg16_SetsRangeHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  // The range Sheets per Set takes, under its field: "(1 - 20)".
  WCHAR range[kCaptionChars] = {};
  if (context && record && IsStateMessage(message, lParam) &&
      ctl_FormatItemRange(context, record, 0, range, kCaptionChars - 2)) {
    WCHAR text[kCaptionChars] = {};
    wsprintfW(text, TEXT("(%s)"), range);
    SetDlgItemTextW(context->window, record->controlId, text);
  }
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, extra);
  // Its own refresh shows the text by Sheets per Set alone, which a pick of
  // another setting refreshes: the booklet's mode has the last word here too.
  int32_t mode = 0;
  if (context && record && message == UM_REFRESH_CONTROL &&
      ddm_GetIntValue(kLayoutMode, context->settings, context->device, &mode))
    ShowSetsText(context->window, mode);
  return result;
}

int32_t pg16_PagesWordsHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra) {
  (void)wParam, (void)extra;
  if (!context || !record || !IsStateMessage(message, lParam)) return 0;
  // The pictures beside these words show a page of each side of a leaf: its
  // fold on the left for odd pages read from left to right, on the right
  // read from right to left (the even pages the other way), and the gutter
  // beside the fold when there is one. The words say the same.
  int32_t gutter = 0, opening = 0;
  if (!ddm_GetIntValue(kGutterOn, context->settings, context->device, &gutter) ||
      !ddm_GetIntValue(kPageOpening, context->settings, context->device, &opening))
    return 0;
  const bool even = record->controlId == kEvenPagesWords;
  const bool foldRight = (opening != 0) != even;
  const UINT id = kPagesWords + (even ? 4 : 0) + (gutter != 0 ? 2 : 0) + (foldRight ? 1 : 0);
  WCHAR words[kCaptionChars] = {};
  if (LoadStringW(dlg_GetResourceModule(), id, words, kCaptionChars) > 0)
    SetDlgItemTextW(context->window, record->controlId, words);
  return 0;
}

namespace {

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const NumberFormat kWhole{0, 0};
const NumberFormat kOneDecimal{1, 1};
const NumberEditInfo kCountNumber{EDIT_NUMERIC | EDIT_NO_SIGN, 2, nullptr, &kWhole, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kCountEdit{&kCountNumber, nullptr};
const NumberEditInfo kWidthNumber{EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_LENGTH, 5, nullptr,
                                  &kOneDecimal, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kWidthEdit{&kWidthNumber, nullptr};
const UpDownInfo kSpin{0};
const UpDownInfo kLengthSpin{1};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const UnitRadioInfo kUnits{1752, 1753, 1753};
const PictureDescriptor kPrinterPicture{ill_ComposeDevicePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 1};

const uint32_t kPosterSize[] = {Tag(296)};
const uint32_t kOverlap[] = {Tag(1285)};
const uint32_t kMode[] = {Tag(kLayoutMode)};
const uint32_t kOpening[] = {Tag(322)};
const uint32_t kFolding[] = {Tag(446)};
const uint32_t kCreepOn[] = {Tag(kCreep)};
const uint32_t kMethod[] = {Tag(kCreepMethod)};
const uint32_t kCreepGroup[] = {Tag(kCreep), Tag(kCreepMethod)};
const uint32_t kSheets[] = {Tag(323)};
const uint32_t kGutter[] = {Tag(1291)};
const uint32_t kGutterWidth[] = {Tag(324)};
const uint32_t kCover[] = {Tag(1292)};
const uint32_t kUnitsItem[] = {pg_PseudoTag(36890)};
const uint32_t kBinding[] = {Tag(437)};
const uint32_t kBookletType[] = {Tag(294)};
const uint32_t kCoverKind[] = {Tag(1330)};
const int32_t kModeRadios[] = {1513, 1514, 1515};
const RadioGroupInfo kModeGroup{3, kModeRadios};
const int32_t kOpeningRadios[] = {1496, 1497};
const RadioGroupInfo kOpeningGroup{2, kOpeningRadios};
const int32_t kFoldingRadios[] = {1507, 1517, 1518};
const RadioGroupInfo kFoldingGroup{3, kFoldingRadios};

#define RADIO(id, tags, group) {id, 1, tags, CTL_RADIO, nullptr, &group, ID_NONE, ID_NONE, nullptr}
#define GROUP(id, count, tags, handler) {id, count, tags, CTL_GROUP, handler, nullptr, ID_NONE, ID_NONE, nullptr}
// The page-level record comes last: the controls' own refresh shows a value
// text by its setting (1503), and the mode must have the last word.
const ControlRecord kPage16Records[] = {
    {1476, 1, kPosterSize, CTL_COMBO, nullptr, &kValues, 1475, 9126, nullptr},
    {1477, 1, kOverlap, CTL_CHECKBOX, nullptr, nullptr, 1477, 9127, nullptr},
    RADIO(1513, kMode, kModeGroup), RADIO(1514, kMode, kModeGroup), RADIO(1515, kMode, kModeGroup),
    RADIO(1496, kOpening, kOpeningGroup), RADIO(1497, kOpening, kOpeningGroup),
    GROUP(1520, 1, kFolding, nullptr),
    RADIO(1507, kFolding, kFoldingGroup), RADIO(1517, kFolding, kFoldingGroup), RADIO(1518, kFolding, kFoldingGroup),
    GROUP(2980, 1, kCreepOn, nullptr),
    GROUP(2989, 1, kMethod, nullptr),
    {1521, 1, kCreepOn, CTL_CHECKBOX, nullptr, nullptr, 1521, 9128, nullptr},
    GROUP(1777, 2, kCreepGroup, pg16_CaptionHandler),
    GROUP(1765, 2, kCreepGroup, pg16_GroupItemHandler),
    {1501, 1, kSheets, CTL_EDIT, nullptr, &kCountEdit, 1500, 9129, nullptr},
    {1502, 1, kSheets, CTL_UPDOWN, nullptr, &kSpin, ID_NONE, ID_NONE, nullptr},
    {1503, 1, kSheets, CTL_VALUE_TEXT, pg16_SetsRangeHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {1505, 1, kGutter, CTL_CHECKBOX, nullptr, nullptr, 1505, 9130, nullptr},
    {1533, 1, kGutterWidth, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {1506, 1, kCover, CTL_CHECKBOX, nullptr, nullptr, 1506, 9131, nullptr},
    {1511, 1, kGutterWidth, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9132, nullptr},
    {1509, 1, kGutterWidth, CTL_EDIT, nullptr, &kWidthEdit, ID_NONE, ID_NONE, nullptr},
    {1510, 1, kGutterWidth, CTL_UPDOWN, nullptr, &kLengthSpin, ID_NONE, ID_NONE, nullptr},
    {1534, 0, nullptr, CTL_PICTURE, pic_PrinterPictureHandler, &kPrinterPicture, ID_NONE, ID_NONE, nullptr},
    {1531, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1508, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1498, 0, nullptr, CTL_NONE, pg16_PagesWordsHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1504, 0, nullptr, CTL_NONE, pg16_PagesWordsHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    GROUP(1751, 1, kUnitsItem, nullptr),
    {1752, 0, nullptr, CTL_RADIO, ctl_UnitRadioHandler, &kUnits, ID_NONE, 9207, nullptr},
    {1753, 0, nullptr, CTL_RADIO, ctl_UnitRadioHandler, &kUnits, ID_NONE, 9208, nullptr},
    {2982, 1, kBinding, CTL_COMBO, nullptr, &kValues, 2981, 9133, nullptr},
    {2984, 1, kBookletType, CTL_COMBO, nullptr, &kValues, 2983, 9134, nullptr},
    {2986, 1, kCoverKind, CTL_COMBO, nullptr, &kValues, 2985, 9135, nullptr},
    {3838, 0, nullptr, CTL_NONE, sum_SummaryLabelHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {2987, 1, kMethod, CTL_COMBO, nullptr, &kValues, 2988, 9274, nullptr},
    GROUP(1519, 1, kPosterSize, nullptr),
    GROUP(1520, 1, kOpening, nullptr),
    {ID_NONE, 0, nullptr, CTL_NONE, pg16_ShowByModeHandler, nullptr, ID_NONE, ID_NONE, nullptr},
};
#undef RADIO
#undef GROUP
const int32_t kPage16ReadOnly[] = {1519, ID_NONE};

}  // namespace

const PageControlTable kLayoutDialogControls = {kPage16Records, static_cast<uint16_t>(std::size(kPage16Records)), 1730,
                                                nullptr, kPage16ReadOnly, 0};

INT_PTR CALLBACK pg16_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 16, PAGE_KIND_DIALOG, kOverrides,
                              static_cast<int>(std::size(kOverrides)));
}
