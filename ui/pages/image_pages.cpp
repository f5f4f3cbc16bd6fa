// The image pages: page 3 on its first template (colour mode, image type,
// colour matching with the control that follows the matching, toner save,
// gradation, the buttons of the colour sheet), the binding tab (14) and the
// watermark tab (29) of the image sheet, and the finishing dialog (20).
// Their handlers choose which setting a shared control shows, show or hide
// controls by a mode, pick icons and texts and dim the paper sizes the
// driver data does not allow; everything else is the generic controls'.
#include "ui/pages/image_pages.h"

#include <commctrl.h>
#include <prsht.h>

#include <iterator>

#include "core/ddd_reader.h"
#include "core/module_state.h"
#include "core/option_list.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/picture_controls.h"
#include "ui/controls/sample_image.h"
#include "ui/pages/colour_pages.h"
#include "ui/pages/custom_size_dialog.h"
#include "ui/pages/main_pages.h"
#include "ui/pages/page_icons.h"
#include "ui/pages/page_records.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/bitmap_static.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/window_services.h"

namespace {

constexpr uint16_t kColourMatching = 293, kMethod = 23, kIntent = 390, kJobType = 334, kBindingShift = 267,
                   kShiftBothSides = 1283;
constexpr uint16_t kPaperSize = 8, kOrientation = 7, kBinding = 328, kDirection = 437, kPlacement = 459;
constexpr uint16_t kPosition = 382, kLayout = 321;
constexpr int32_t kBookletLayout = 2;
constexpr int32_t kStoredJobType = 5;
constexpr uint32_t kFeatureOpensText = 0x20;
constexpr int kAllowedSizesEntry = 34;
constexpr int32_t kIllustrationStatic = 3620;

constexpr uint32_t T(uint16_t id) { return pg_Tag(id); }
constexpr uint32_t P(uint16_t id) { return pg_PseudoTag(id); }
template <size_t N>
constexpr uint16_t Count(const ControlRecord (&)[N]) {
  return static_cast<uint16_t>(N);
}

int32_t Chain(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
              const void* extra) {
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}
bool Read(MessageContext* context, uint16_t functionId, int32_t* value) {
  return context && ddm_GetIntValue(functionId, context->settings, context->device, value);
}
void ShowItem(MessageContext* context, const ControlRecord* record, uint16_t functionId) {
  int32_t index = 0;
  if (dlg_FindItemIndex(record, functionId, &index)) dlg_SetCurrentItemIndex(context->window, record, index);
}

// Shows and enables, or disables and hides, each listed control.
void ShowControls(HWND page, const int32_t* ids, int count, bool shown) {
  for (int i = 0; i < count; ++i) ctl_SetWindowState(GetDlgItem(page, ids[i]), shown ? DISP_SHOW : DISP_HIDE);
}

}  // namespace

// ---------------------------------------------------------------- page 3 (2231)

int32_t pg3_ModeValueHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  bool hidden = false;
  if (pg_IsShowMessage(message, lParam)) {
    int32_t matching = 0;
    if (!Read(context, kColourMatching, &matching)) return 1;
    hidden = matching != 2 && matching != 3;
    ShowItem(context, record, matching == 2 ? kIntent : matching == 3 ? kMethod : ITEM_BLANK);
  }
  const int32_t result = Chain(context, message, wParam, lParam, record, extra);
  if (hidden) ctl_SetComboState(ctl::ControlOf(context, record), DISP_HIDE);
  return result;
}

int32_t pg3_ModePictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (pg_IsShowMessage(message, lParam)) {
    int32_t matching = 0;
    if (!Read(context, kColourMatching, &matching)) return 1;
    ShowItem(context, record, matching == 2 ? kIntent : ITEM_BLANK);
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t pg3_DefaultsHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const int32_t result = Chain(context, message, wParam, lParam, record, extra);
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    int32_t jobType = 0;
    HWND button = ctl::ControlOf(context, record);
    ShowWindow(button, SW_SHOW);
    EnableWindow(button, Read(context, kJobType, &jobType) && jobType == kStoredJobType ? FALSE : TRUE);
  }
  return result;
}

namespace {

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const PictureDescriptor kModePicture{ill_ColorModePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kTypePicture{ill_ColorTypePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kMatchPicture{ill_ColorMatchPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kIntentPicture{ill_ImageTypePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kDitherPicture{ill_DitherPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const ButtonAction kDefaults{ACTION_DEFAULTS, nullptr};

const uint32_t kMode[] = {T(270)};
const uint32_t kType[] = {T(271)};
const uint32_t kMatching[] = {T(kColourMatching)};
const uint32_t kFollowing[] = {P(ITEM_BLANK), T(kMethod), T(kIntent)};
const uint32_t kFollowingPicture[] = {P(ITEM_BLANK), T(kIntent)};
const uint32_t kTonerSave[] = {T(1289)};
const uint32_t kGradation[] = {T(291)};

const ControlRecord kPage3Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1079, 1, kMode, CTL_COMBO, nullptr, &kValues, 1075, 9048, nullptr},
    {1080, 1, kType, CTL_COMBO, nullptr, &kValues, 1077, 9049, nullptr},
    {1093, 1, kMatching, CTL_COMBO, nullptr, &kValues, 1082, 9050, nullptr},
    {2232, 1, kMode, CTL_PICTURE, nullptr, &kModePicture, ID_NONE, ID_NONE, nullptr},
    {2233, 1, kType, CTL_PICTURE, nullptr, &kTypePicture, ID_NONE, ID_NONE, nullptr},
    {2234, 1, kMatching, CTL_PICTURE, nullptr, &kMatchPicture, ID_NONE, ID_NONE, nullptr},
    {1224, 3, kFollowing, CTL_COMBO, pg3_ModeValueHandler, &kValues, 1084, 9051, nullptr},
    {2235, 2, kFollowingPicture, CTL_PICTURE, pg3_ModePictureHandler, &kIntentPicture, ID_NONE, ID_NONE, nullptr},
    {1353, 1, kTonerSave, CTL_CHECKBOX, nullptr, nullptr, 1353, 9052, nullptr},
    {1225, 1, kGradation, CTL_COMBO, nullptr, &kValues, 1170, 9053, nullptr},
    {2236, 1, kGradation, CTL_PICTURE, nullptr, &kDitherPicture, ID_NONE, ID_NONE, nullptr},
    {1087, 0, nullptr, CTL_BUTTON, nullptr, &kColourSheetButtons[0], ID_NONE, ID_NONE, nullptr},
    {1091, 0, nullptr, CTL_BUTTON, nullptr, &kColourSheetButtons[1], ID_NONE, ID_NONE, nullptr},
    {1088, 0, nullptr, CTL_BUTTON, nullptr, &kColourSheetButtons[2], ID_NONE, ID_NONE, nullptr},
    {1090, 0, nullptr, CTL_BUTTON, pg3_DefaultsHandler, &kDefaults, ID_NONE, ID_NONE, nullptr},
};

}  // namespace

const PageControlTable kPage3Controls = {kPage3Records, Count(kPage3Records), 9999, nullptr, nullptr, 0};

INT_PTR CALLBACK pg3_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 3, PAGE_KIND_SHEET_TAB, nullptr, 0);
}

// ---------------------------------------------------------------- page 14 (2590)

int32_t pg14_SampleVisibilityHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                     const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  pic_SamplePageHandler(context, message, wParam, lParam, record, extra);
  // The back page's picture shows only while the back is shifted: a binding
  // shift with both sides shifted (without, the back page stays as it is).
  if (pg_IsShowMessage(message, lParam)) {
    int32_t shift = 0, bothSides = 0;
    if (Read(context, kBindingShift, &shift) && Read(context, kShiftBothSides, &bothSides))
      ctl_SetWindowState(ctl::ControlOf(context, record), shift != 0 && bothSides != 0 ? DISP_SHOW : DISP_HIDE);
  }
  return 0;
}

namespace {

// The shifts are kept in tenths of a millimetre and shown in whole
// millimetres (or tenths of an inch): the display conversion divides by ten.
const NumberFormat kShiftFormat{0, 1};
const NumberEditInfo kShiftNumber{EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_LENGTH, 5, nullptr,
                                  &kShiftFormat, EDIT_CHECK_ON_KILLFOCUS | EDIT_CHECK_ON_VALIDATE, nullptr};
const EditControlInfo kShiftEdit{&kShiftNumber, nullptr};
const UpDownInfo kSpin{0};
const UpDownInfo kShiftSpin{1};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const UnitRadioInfo kShiftUnits{1757, 1758, 1758};

const uint32_t kShift[] = {T(kBindingShift)};
const uint32_t kBothSides[] = {T(1283)};
const uint32_t kFront[] = {T(268)};
const uint32_t kBack[] = {T(269)};
const uint32_t kUnitGroup[] = {P(36889)};
#define TT(id) T(id),
// The settings the page's illustration follows.
const uint32_t kIllustrated[] = {
    TT(8) TT(262) TT(294) TT(7) TT(18) TT(16) TT(270) TT(1313) TT(295) TT(264) TT(321) TT(296) TT(1285) TT(297)
    TT(322) TT(446) TT(320) TT(341) TT(342) TT(343) TT(327) TT(328) TT(437) TT(441) TT(4363) TT(445) TT(1328)
    TT(332) TT(458) TT(339) TT(1330) TT(448) TT(449) TT(450) TT(404) TT(1340) TT(405) TT(406) TT(1296) TT(1297)
    TT(1298) TT(1299) TT(1300) TT(1301)};
#undef TT

const ControlRecord kPage14Records[] = {
    {ID_NONE, static_cast<int32_t>(std::size(kIllustrated)), kIllustrated, CTL_NONE, nullptr, nullptr, ID_NONE,
     ID_NONE, nullptr},
    {1006, 1, kShift, CTL_COMBO, nullptr, &kValues, 1200, 9261, nullptr},
    {1201, 1, kBothSides, CTL_CHECKBOX, nullptr, nullptr, 1201, 9072, nullptr},
    {1204, 1, kFront, CTL_EDIT, nullptr, &kShiftEdit, ID_NONE, ID_NONE, nullptr},
    {1010, 1, kBack, CTL_EDIT, nullptr, &kShiftEdit, ID_NONE, ID_NONE, nullptr},
    {1029, 1, kFront, CTL_UPDOWN, nullptr, &kShiftSpin, ID_NONE, ID_NONE, nullptr},
    {1206, 1, kBack, CTL_UPDOWN, nullptr, &kShiftSpin, ID_NONE, ID_NONE, nullptr},
    {1208, 1, kFront, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {1209, 1, kBack, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {1199, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1205, 0, nullptr, CTL_PICTURE, pg14_SampleVisibilityHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1202, 1, kFront, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9073, nullptr},
    {1203, 1, kBack, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9074, nullptr},
    {1756, 1, kUnitGroup, CTL_GROUP, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1757, 1, kUnitGroup, CTL_RADIO, ctl_UnitRadioHandler, &kShiftUnits, ID_NONE, 9205, nullptr},
    {1758, 1, kUnitGroup, CTL_RADIO, ctl_UnitRadioHandler, &kShiftUnits, ID_NONE, 9206, nullptr},
};
const int32_t kPage14ReadOnly[] = {1200, ID_NONE};

}  // namespace

const PageControlTable kPage14Controls = {kPage14Records, Count(kPage14Records), 1630, nullptr, kPage14ReadOnly, 0};

namespace {

// The nested pages mirror their sheet's tabs for a right-to-left language.
INT_PTR MirrorOnInit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  if (mod_IsRtlUiLanguage()) uiu_MirrorTabControls(window);
  return pg_CallDefaultHandler(window, message, wParam, lParam, page, PAGE_KIND_NESTED_TAB, call);
}
const HandlerOverride kNestedOverrides[] = {{MirrorOnInit, SLOT_INITDIALOG}};

}  // namespace

INT_PTR CALLBACK pg14_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 14, PAGE_KIND_NESTED_TAB, kNestedOverrides,
                              static_cast<int>(std::size(kNestedOverrides)));
}

// ---------------------------------------------------------------- page 3 (2561)

namespace {

const NumberFormat kLevelFormat{0, 0};
const NumberEditInfo kLevelNumber{EDIT_NUMERIC | EDIT_SIGNED, 4, nullptr, &kLevelFormat, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kLevelEdit{&kLevelNumber, nullptr};
const TrackbarInfo kSlider{10, 20, 0};  // a page of 10, a tick every 20 over -100 to 100
const PictureDescriptor kTypePicture2{ill_ColorTypePicture2, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kSample5138{nullptr, 5138, adj_BitmapSampleProc, 0, 0, 0, 0};
const PictureDescriptor kSample5140{nullptr, 5140, adj_BitmapSampleProc, 0, 0, 0, 0};
const int32_t kRangeRadios[] = {1311, 1317};
const RadioGroupInfo kRangeGroup{2, kRangeRadios};

const uint32_t kRanges[] = {T(1314)};
const uint32_t kRange[] = {T(272)};
const uint32_t kBrightness[] = {T(275), T(276), T(277), T(274)};
const uint32_t kContrast[] = {T(283), T(284), T(285), T(282)};

#define LEVEL(id, tags, type, extra, label, name) {id, 4, tags, type, adj_GroupItemHandler, extra, label, name, nullptr}
const ControlRecord kPage3ColourRecords[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1080, 1, kType, CTL_COMBO, nullptr, &kValues, 1077, 9049, nullptr},
    {2233, 1, kType, CTL_PICTURE, nullptr, &kTypePicture2, ID_NONE, ID_NONE, nullptr},
    {1311, 1, kRanges, CTL_RADIO, nullptr, &kRangeGroup, ID_NONE, ID_NONE, nullptr},
    {1317, 1, kRanges, CTL_RADIO, nullptr, &kRangeGroup, ID_NONE, ID_NONE, nullptr},
    {1098, 1, kRange, CTL_LISTBOX, nullptr, &kValues, 3560, 9055, nullptr},
    LEVEL(1094, kBrightness, CTL_EDIT, &kLevelEdit, 1173, 9056),
    LEVEL(1103, kContrast, CTL_EDIT, &kLevelEdit, 1107, 9057),
    LEVEL(3563, kBrightness, CTL_UPDOWN, &kSpin, ID_NONE, ID_NONE),
    LEVEL(3562, kContrast, CTL_UPDOWN, &kSpin, ID_NONE, ID_NONE),
    LEVEL(1097, kBrightness, CTL_TRACKBAR, &kSlider, ID_NONE, ID_NONE),
    LEVEL(1104, kContrast, CTL_TRACKBAR, &kSlider, ID_NONE, ID_NONE),
    LEVEL(1147, kBrightness, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1146, kBrightness, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1151, kContrast, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    LEVEL(1150, kContrast, CTL_VALUE_TEXT, &kStateOnly, ID_NONE, ID_NONE),
    {1100, 0, nullptr, CTL_PICTURE, nullptr, &kSample5138, ID_NONE, ID_NONE, nullptr},
    {1110, 0, nullptr, CTL_PICTURE, nullptr, &kSample5140, ID_NONE, ID_NONE, nullptr},
    {1282, 0, nullptr, CTL_PICTURE, pic_SamplePageHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1090, 0, nullptr, CTL_BUTTON, nullptr, &kDefaults, ID_NONE, ID_NONE, nullptr},
};
#undef LEVEL
const int32_t kPage3ColourReadOnly[] = {3561, ID_NONE};

}  // namespace

const PageControlTable kPage3ColourControls = {kPage3ColourRecords, Count(kPage3ColourRecords), 9999, nullptr,
                                               kPage3ColourReadOnly, 0};

// ---------------------------------------------------------------- dialog 20 (532)

int32_t pg20_DirectionTextId(int32_t binding, int feature) {
  // The text says the direction the dialog shows beside it, for every paper
  // and page turn: the booklet is read as its pages open.
  if (binding == 1) return feature ? 748 : 441;
  if (binding == 2) return feature ? 749 : 442;
  return ID_NONE;
}

int32_t pg20_PaperSizeHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN) return 0;
  if (pg_CustomSizeOnPick(context, message, wParam, record)) return 0;
  // The custom size's entry names its size: a size set in the dialog it
  // opened shows at the dialog's return.
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE))
    pg_RebuildOptionList(context, dlg_GetCurrentItemId(context->window, record));
  if (pg_IsShowMessage(message, lParam) && context->model) {
    uint16_t count = 0;
    void* allowed = nullptr;
    const OptionList* list = opt_GetCurrentList(context->window, record);
    if (list && list->entries &&
        ddd_ReadEntryArray(context->model->main, kAllowedSizesEntry, 2, &count, &allowed) == DDD_OK && allowed) {
      const auto* sizes = static_cast<const uint16_t*>(allowed);
      const auto type = static_cast<uint16_t>(list->valueType);
      for (int32_t i = 0; i < list->count; ++i) {
        bool found = false;
        for (uint16_t k = 0; k < count && !found; ++k) {
          uint8_t cell[8] = {};
          ddm_StoreByType(cell, type, sizes[k]);
          found = ddm_CompareValues(type, list->entries[i].value, cell, 0) == 0;
        }
        if (!found) dlg_SetOptionDisplayState(context->window, list->functionId, i, DISP_DIMOUT);
      }
    }
    if (allowed) GlobalFree(allowed);
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t pg20_DirectionTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (!pg_IsShowMessage(message, lParam)) return Chain(context, message, wParam, lParam, record, extra);
  int32_t binding = 0;
  int32_t id = ID_NONE;
  if (Read(context, kBinding, &binding))
    id = pg20_DirectionTextId(binding, uiu_HasDriverFeature(dlg_GetSheetState(context->window), kFeatureOpensText));
  if (id == ID_NONE) return 0;
  ValueTextInfo copy{VALUE_TEXT_STRING, static_cast<uint64_t>(id)};
  const int32_t result = Chain(context, message, wParam, lParam, record, &copy);
  // It reads the booklet's direction: grey with the direction's list while
  // the layout is no booklet.
  int32_t layout = 0;
  if (Read(context, kLayout, &layout))
    EnableWindow(GetDlgItem(context->window, record->controlId), layout == kBookletLayout ? TRUE : FALSE);
  return result;
}

int32_t pg20_PictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  // The illustration is drawn for printers of product kind 3 or 4 only: on
  // any other the picture and a static over it would be an empty box, so
  // neither is shown.
  if (!ill_HasFinishingPicture(context->window)) {
    const int32_t result = Chain(context, message, wParam, lParam, record, extra);
    ctl_SetWindowState(GetDlgItem(context->window, record->controlId), DISP_HIDE);
    return result;
  }
  if (message == WM_INITDIALOG) uiu_CreateBitmapStatic(context->window, kIllustrationStatic, record->controlId, nullptr, 0);
  return Chain(context, message, wParam, lParam, record, extra);
}

namespace {

const PictureDescriptor kFinishingPicture{ill_FinishingPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const ValueTextInfo kOptionText{VALUE_TEXT_OPTION, 0};
const ValueTextInfo kStringText{VALUE_TEXT_STRING, 0};
const int32_t kBindingIds[] = {1780, 1782, 1781};
const RadioGroupInfo kBindingRadios{3, kBindingIds};

const uint32_t kBooklet[] = {T(343)};
const uint32_t kPaper[] = {T(kPaperSize)};
const uint32_t kOrientationTag[] = {T(kOrientation)};
const uint32_t kUnit[] = {T(327)};
const uint32_t kBindingTag[] = {T(kBinding)};
const uint32_t kDirectionTag[] = {T(kDirection)};
const uint32_t kCover[] = {T(342)};
const uint32_t kEdge[] = {T(445)};
const uint32_t kFold[] = {T(1329)};
const uint32_t kCustomSizeTag[] = {T(static_cast<uint16_t>(kFirstPseudoItem + 40))};
const ModalDialogAction kOpenCustomSize{&kCustomSizeDialog, 0, 0};
const ButtonAction kCustomSizeButton{ACTION_MODAL_DIALOG, &kOpenCustomSize};

const ControlRecord kPage20Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {1531, 1, kBooklet, CTL_CHECKBOX, nullptr, nullptr, 1531, 9075, nullptr},
    {1529, 1, kPaper, CTL_COMBO, pg20_PaperSizeHandler, &kValues, 1528, 9076, nullptr},
    {1816, 1, kCustomSizeTag, CTL_BUTTON, nullptr, &kCustomSizeButton, ID_NONE, ID_NONE, nullptr},
    {1007, 1, kOrientationTag, CTL_COMBO, nullptr, &kValues, 1175, 9077, nullptr},
    {1530, 1, kUnit, CTL_VALUE_TEXT, nullptr, &kOptionText, 1176, ID_NONE, nullptr},
    {1009, 1, kBindingTag, CTL_COMBO, nullptr, &kValues, 1177, 9078, nullptr},
    {1524, 0, nullptr, CTL_VALUE_TEXT, pg20_DirectionTextHandler, &kStringText, ID_NONE, ID_NONE, nullptr},
    {1527, 0, nullptr, CTL_PICTURE, pg20_PictureHandler, &kFinishingPicture, ID_NONE, ID_NONE, nullptr},
    {1779, 1, kDirectionTag, CTL_COMBO, nullptr, &kValues, 1778, 9079, nullptr},
    {1532, 1, kCover, CTL_COMBO, nullptr, &kValues, 1178, 9080, nullptr},
    {1780, 1, kEdge, CTL_RADIO, nullptr, &kBindingRadios, ID_NONE, ID_NONE, nullptr},
    {1782, 1, kEdge, CTL_RADIO, nullptr, &kBindingRadios, ID_NONE, ID_NONE, nullptr},
    {1781, 1, kEdge, CTL_RADIO, nullptr, &kBindingRadios, ID_NONE, ID_NONE, nullptr},
    {1533, 1, kFold, CTL_CHECKBOX, nullptr, nullptr, 1533, 9081, nullptr},
};
const int32_t kPage20ReadOnly[] = {1522, 1523, ID_NONE};

}  // namespace

const PageControlTable kPage20Controls = {kPage20Records, Count(kPage20Records), 1990, nullptr, kPage20ReadOnly, 0};

INT_PTR CALLBACK pg20_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 20, PAGE_KIND_DIALOG, nullptr, 0);
}

// ---------------------------------------------------------------- page 29 (2770)

namespace {

// Icons by position (0-4): control 1645's pair, then control 1646's.
struct WatermarkIcons {
  int32_t first, firstTurned, second, secondTurned;
};
const WatermarkIcons kWatermarkIcons[5] = {
    {893, 1003, 891, 892}, {875, 1001, 897, 898}, {896, 1004, 894, 895}, {890, 1002, 888, 889}, {887, 1005, 885, 886},
};
const int32_t kPlacementControls[] = {2781, 2782, 2785, 2784, 2771, 2772};
constexpr int32_t kNoOptionList = 6;

int WatermarkIconCallback(MessageContext* context, uint16_t, int32_t controlId, int* iconId) {
  int32_t direction = 0, position = 0;
  if (!Read(context, kDirection, &direction) || !Read(context, kPosition, &position)) return 3;
  const OptionList* list = opt_GetCachedList(dlg_GetSheetContext(context->window), kPosition);
  int32_t icon = 0;
  if (pg29_IconForValue(position, list ? list->count : kNoOptionList, direction, controlId, &icon) != 0) return 1;
  *iconId = icon;
  return 0;
}

}  // namespace

int pg29_IconForValue(int32_t value, int32_t optionCount, int32_t direction, int32_t controlId, int32_t* icon) {
  if (!icon || value < 0 || value > 4 || value >= optionCount) return 1;
  const WatermarkIcons& row = kWatermarkIcons[value];
  if (controlId == 1645) {
    *icon = direction == 2 || direction == 3 ? row.firstTurned : row.first;
    return 0;
  }
  if (controlId == 1646) {
    *icon = direction == 1 || direction == 3 ? row.secondTurned : row.second;
    return 0;
  }
  return 1;
}

int32_t pg29_ShowByModeHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord*,
                               const void*) {
  if (!context) return 0;
  const bool activated = ctl::IsNotify(message, lParam, PSN_SETACTIVE);
  if (!activated && !(message == UM_REFRESH_CONTROL && dlg_IsInRefreshList(context, kPlacement))) return 0;
  int32_t placement = 0;
  if (!Read(context, kPlacement, &placement)) return 0;
  ShowControls(context->window, kPlacementControls, static_cast<int>(std::size(kPlacementControls)), placement == 1);
  return 0;
}

int32_t pg29_IconHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord* record,
                         const void*) {
  pg_ShowIcon(context, message, lParam, record, WatermarkIconCallback);
  return 0;
}

namespace {

const ValueTextInfo kPositionText{VALUE_TEXT_STRING, 5053};
const ValueTextInfo kOffsetText{VALUE_TEXT_STRING, 5054};
const NumberFormat kOffsetFormat{1, 0};
const NumberEditInfo kOffsetNumber{EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_LENGTH, 5, nullptr,
                                   &kOffsetFormat, EDIT_CHECK_ON_KILLFOCUS | EDIT_CHECK_ON_VALIDATE, nullptr};
const EditControlInfo kOffsetEdit{&kOffsetNumber, nullptr};
const int32_t kPlacementIds[] = {2787, 2786};
const RadioGroupInfo kPlacementRadios{2, kPlacementIds};
const UnitRadioInfo kOffsetUnits{2782, 2785, 2785};

const uint32_t kPositionTag[] = {T(kPosition)};
const uint32_t kPlacementTag[] = {T(kPlacement)};
const uint32_t kHorizontal[] = {T(460)};
const uint32_t kVertical[] = {T(461)};

const ControlRecord kPage29Records[] = {
    {ID_NONE, 0, nullptr, CTL_NONE, pg29_ShowByModeHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1648, 1, kPositionTag, CTL_COMBO, nullptr, &kValues, 1647, 9138, nullptr},
    {1645, 0, nullptr, CTL_NONE, pg29_IconHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1646, 0, nullptr, CTL_NONE, pg29_IconHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1651, 0, nullptr, CTL_VALUE_TEXT, nullptr, &kPositionText, ID_NONE, ID_NONE, nullptr},
    {1653, 0, nullptr, CTL_VALUE_TEXT, nullptr, &kOffsetText, ID_NONE, ID_NONE, nullptr},
    {2787, 1, kPlacementTag, CTL_RADIO, nullptr, &kPlacementRadios, ID_NONE, ID_NONE, nullptr},
    {2786, 1, kPlacementTag, CTL_RADIO, nullptr, &kPlacementRadios, ID_NONE, ID_NONE, nullptr},
    {2782, 0, nullptr, CTL_GROUP, ctl_UnitRadioHandler, &kOffsetUnits, ID_NONE, ID_NONE, nullptr},
    {2785, 0, nullptr, CTL_GROUP, ctl_UnitRadioHandler, &kOffsetUnits, ID_NONE, ID_NONE, nullptr},
    {2773, 1, kHorizontal, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9139, nullptr},
    {2777, 1, kVertical, CTL_VALUE_TEXT, ctl_RangeLabelHandler, &kStateOnly, ID_NONE, 9140, nullptr},
    {2774, 1, kHorizontal, CTL_EDIT, nullptr, &kOffsetEdit, ID_NONE, ID_NONE, nullptr},
    {2778, 1, kVertical, CTL_EDIT, nullptr, &kOffsetEdit, ID_NONE, ID_NONE, nullptr},
    {2775, 1, kHorizontal, CTL_UPDOWN, nullptr, &kSpin, ID_NONE, ID_NONE, nullptr},
    {2779, 1, kVertical, CTL_UPDOWN, nullptr, &kSpin, ID_NONE, ID_NONE, nullptr},
    {2776, 1, kHorizontal, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {2780, 1, kVertical, CTL_VALUE_TEXT, ctl_UnitTextHandler, &kStateOnly, ID_NONE, ID_NONE, nullptr},
};

}  // namespace

const PageControlTable kPage29Controls = {kPage29Records, Count(kPage29Records), 8040, nullptr, nullptr, 0};

INT_PTR CALLBACK pg29_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 29, PAGE_KIND_NESTED_TAB, nullptr, 0);
}
