// The control tables of page 2 (the second tab: orientation, output paper and
// scaling) and of the dialogs the main pages open: installable options (10),
// special pages (21), paper (53) and finishing (54). Their page-specific
// handlers are those of the main pages.
#include <iterator>

#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/icon_strip.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/custom_size_dialog.h"
#include "ui/pages/main_pages.h"
#include "ui/pages/page_number_lists.h"
#include "ui/pages/page_records.h"
#include "ui/pages/page_tables.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/summary_label.h"

namespace {

constexpr uint32_t kBothPasses = TAG_PASS_ACTIVATE | TAG_PASS_REFRESH;
constexpr uint32_t Tag(uint16_t id) { return kTagBase | kBothPasses | id; }
constexpr uint32_t ButtonTag(int n) { return Tag(static_cast<uint16_t>(kFirstPseudoItem + n)); }
constexpr uint16_t Pseudo(int n) { return static_cast<uint16_t>(kFirstPseudoItem + n); }

template <size_t N>
constexpr uint16_t Count(const ControlRecord (&)[N]) {
  return static_cast<uint16_t>(N);
}

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const NumberFormat kWhole{0, 0};

const ModalDialogAction kOpenSpecialPages{&kPage21Descriptor, 0, 0};
const ModalDialogAction kOpenSpecialPagesList{&kPage37Descriptor, 0, 0};
const ModalDialogAction kOpenSpecialPagesSheets{&kPage48Descriptor, 0, 0};
const ButtonAction kSpecialPagesModes[] = {{ACTION_MODAL_DIALOG, &kOpenSpecialPages},
                                           {ACTION_MODAL_DIALOG, &kOpenSpecialPagesList},
                                           {ACTION_MODAL_DIALOG, &kOpenSpecialPagesSheets}};
const uint32_t kButton10[] = {ButtonTag(10)};

}  // namespace

const ControlRecord kSpecialPagesChoices[3] = {
    {1004, 1, kButton10, CTL_BUTTON, nullptr, &kSpecialPagesModes[0], 1004, 9099, nullptr},
    {1004, 1, kButton10, CTL_BUTTON, nullptr, &kSpecialPagesModes[1], 1004, 9099, nullptr},
    {1004, 1, kButton10, CTL_BUTTON, nullptr, &kSpecialPagesModes[2], 1004, 9099, nullptr},
};

// ---------------------------------------------------------------- page 2 (566)

namespace {

const uint32_t kOrientation[] = {Tag(7)};
const uint32_t kPagesPerSheet[] = {Tag(295)};
const uint32_t kSetting264[] = {Tag(264)};
const uint32_t kSetting1337[] = {Tag(1337)};
const uint32_t kOutputPaper[] = {Tag(262)};
const uint32_t kManualScaling[] = {Tag(1281)};
const uint32_t kScale[] = {Tag(263)};
const uint32_t kButton16[] = {ButtonTag(16)};
const uint32_t kButton27[] = {ButtonTag(27)};
const uint32_t kOutputSizeTag[] = {ButtonTag(40)};
const ModalDialogAction kOpenOutputSize{&kCustomSizeDialog, 0, 0};
const ButtonAction kOutputSizeButton{ACTION_MODAL_DIALOG, &kOpenOutputSize};

const PictureDescriptor kLayoutPicture{ill_FinishingPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const NumberEditInfo kScaleNumber{EDIT_NUMERIC, 3, nullptr, &kWhole, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kScaleEdit{&kScaleNumber, nullptr};
const ValueTextInfo kStateOnly{VALUE_TEXT_STATE_ONLY, 0};
const ModalDialogAction kOpenPagesPerSheet{&kPage16Descriptor, 0, Pseudo(27)};
// The image sheet: binding, watermark, margins and poster.
const PageDescriptor* const kImageSheetPages[] = {&kPage14Descriptor, &kPage29Descriptor, &kPage28Descriptor,
                                                  &kPage39Descriptor};
const NestedSheetAction kOpenPoster{kImageSheetPages, 4, ID_NONE, 0, Pseudo(16), ID_NONE, Pseudo(16)};
const ButtonAction kPagesPerSheetButton{ACTION_MODAL_DIALOG, &kOpenPagesPerSheet};
const ButtonAction kPosterButton{ACTION_NESTED_SHEET, &kOpenPoster};

const ControlRecord kPage2Records[] = {
    {1186, 0, nullptr, CTL_PICTURE, ill_FinishingPictureHandler, &kLayoutPicture, ID_NONE, ID_NONE, nullptr},
    {1355, 1, kOrientation, CTL_COMBO, nullptr, &kValues, 1178, 9117, nullptr},
    {1351, 1, kPagesPerSheet, CTL_COMBO, nullptr, &kValues, 1350, 9115, nullptr},
    {1107, 1, kSetting264, CTL_COMBO, pg_ListConstraintComboHandler, &kValues, 1176, 9116, nullptr},
    {3834, 1, kSetting1337, CTL_CHECKBOX, nullptr, nullptr, 3834, 9282, nullptr},
    {1352, 1, kButton27, CTL_BUTTON, nullptr, &kPagesPerSheetButton, 1352, 9120, nullptr},
    {1008, 1, kOutputPaper, CTL_COMBO, pg_PaperComboHandler, &kValues, 1175, 9114, nullptr},
    {1816, 1, kOutputSizeTag, CTL_BUTTON, usz_OutputSizeButtonHandler, &kOutputSizeButton, ID_NONE, ID_NONE, nullptr},
    {1184, 1, kManualScaling, CTL_CHECKBOX, nullptr, nullptr, 1184, 9110, nullptr},
    {1010, 1, kScale, CTL_EDIT, pg_ScaleEditHandler, &kScaleEdit, ID_NONE, ID_NONE, nullptr},
    {1177, 1, kScale, CTL_VALUE_TEXT, nullptr, &kStateOnly, 1177, 9111, nullptr},
    {1185, 1, kScale, CTL_VALUE_TEXT, nullptr, &kStateOnly, ID_NONE, ID_NONE, nullptr},
    {1354, 1, kButton16, CTL_BUTTON, nullptr, &kPosterButton, 1354, 9108, nullptr},
};

}  // namespace

const PageControlTable kPage2Controls = {kPage2Records, Count(kPage2Records), 9999, nullptr, nullptr, 0};

// ---------------------------------------------------------------- dialog 10 (509)

namespace {

const uint32_t kSetting1313[] = {Tag(1313)};
const uint32_t kSetting441[] = {Tag(441)};
const uint32_t kSetting389[] = {Tag(389)};
const uint32_t kSetting388[] = {Tag(388)};
const uint32_t kSetting332[] = {Tag(332)};
const uint32_t kSetting333[] = {Tag(333)};
const PictureDescriptor kPrinterPicture{ill_ComposeDevicePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 1};
const VisibilityInfo kGenericVisibility{nullptr, nullptr};

const ControlRecord kPage10Records[] = {
    {1211, 1, kSetting1313, CTL_CHECKBOX, nullptr, nullptr, 1211, 9084, nullptr},
    {1213, 1, kSetting441, CTL_COMBO, nullptr, &kValues, 1214, 9085, nullptr},
    {1210, 1, kSetting389, CTL_COMBO, nullptr, &kValues, 1209, 9086, nullptr},
    {2711, 1, kSetting388, CTL_COMBO, nullptr, &kValues, 2710, 9087, nullptr},
    {1212, 0, nullptr, CTL_PICTURE, pic_PrinterPictureHandler, &kPrinterPicture, ID_NONE, ID_NONE, nullptr},
    {1619, 1, kSetting1313, CTL_FILENAME_TEXT, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
    {3838, 0, nullptr, CTL_NONE, sum_SummaryLabelHandler, nullptr, ID_NONE, ID_NONE, nullptr},
};

// ---------------------------------------------------------------- dialog 21 (534)

constexpr uint16_t kInterposer = 4110;
constexpr int32_t kInsertTrayNote = 1574;
constexpr UINT kNoInterposerText = 9470;

// The insert tray is the interposer's: without it the list is grey, and the
// note under it says why (it stayed grey without a word). With the
// interposer the note is hidden.
int32_t InsertTrayNoteHandler(MessageContext* context, UINT message, WPARAM, LPARAM lParam,
                              const ControlRecord* record, const void*) {
  if (!context || !record || !pg_IsShowMessage(message, lParam)) return 0;
  HWND note = GetDlgItem(context->window, record->controlId);
  const bool missing = pg_SettingOr(context, kInterposer, 1) == 0;
  WCHAR text[256] = {};
  if (missing && LoadStringW(dlg_GetResourceModule(), kNoInterposerText, text, 256) > 0) SetWindowTextW(note, text);
  ctl_SetWindowState(note, missing ? DISP_SHOW : DISP_HIDE);
  return 0;
}

const ControlRecord kPage21Records[] = {
    {1558, 1, kSetting332, CTL_COMBO, nullptr, &kValues, 1557, 9006, nullptr},
    {1560, 1, kSetting333, CTL_COMBO, nullptr, &kValues, 1559, 9007, nullptr},
    {kInsertTrayNote, 0, nullptr, CTL_NONE, InsertTrayNoteHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {1562, 1, kSetting388, CTL_COMBO, nullptr, &kValues, 1561, 9082, nullptr},
    {1556, 0, nullptr, CTL_PICTURE, pic_PrinterPictureHandler, &kPrinterPicture, ID_NONE, ID_NONE, nullptr},
    {1572, 1, kSetting332, CTL_FILENAME_TEXT, ill_VisibilityHandler, &kGenericVisibility, ID_NONE, ID_NONE, nullptr},
    {3838, 0, nullptr, CTL_NONE, sum_SummaryLabelHandler, nullptr, ID_NONE, ID_NONE, nullptr},
};

// ---------------------------------------------------------------- dialog 53 (3731)

const uint32_t kPaperSize[] = {Tag(8)};
const uint32_t kPaperSource[] = {Tag(265)};
const uint32_t kButton34[] = {ButtonTag(34)};
const uint32_t kButton35[] = {ButtonTag(35)};
const uint32_t kButton18[] = {ButtonTag(18)};
const uint32_t kButton40[] = {ButtonTag(40)};
const ModalDialogAction kOpenOutput{&kPage40Descriptor, 0, 0};
const ModalDialogAction kOpenOptionsList{&kPage41Descriptor, 0, 0};
const ModalDialogAction kOpenOptions{&kPage10Descriptor, 0, 0};
const ModalDialogAction kOpenCustomSize{&kCustomSizeDialog, 0, 0};
const ButtonAction kOutputButton{ACTION_MODAL_DIALOG, &kOpenOutput};
const ButtonAction kOptionsListButton{ACTION_MODAL_DIALOG, &kOpenOptionsList};
const ButtonAction kOptionsButton{ACTION_MODAL_DIALOG, &kOpenOptions};
const ButtonAction kCustomSizeButton{ACTION_MODAL_DIALOG, &kOpenCustomSize};

const ControlRecord kPage53Records[] = {
    {1006, 1, kPaperSize, CTL_COMBO, pg_PaperComboHandler, &kValues, 1174, 9113, nullptr},
    {1016, 1, kPaperSource, CTL_COMBO, pg_PaperSourceHandler, &kValues, 1182, 9096, nullptr},
    {2832, 1, kButton34, CTL_BUTTON, pg_SourceButtonHandler, &kOutputButton, 2832, 9097, nullptr},
    {1008, 1, kButton35, CTL_BUTTON, pg_SourceButtonHandler, &kOptionsListButton, 1008, 9098, nullptr},
    {1004, 1, kButton10, CTL_BUTTON, pg_SpecialPagesButtonHandler, kSpecialPagesChoices, 1004, 9099, nullptr},
    {1001, 1, kButton18, CTL_BUTTON, pg_SkipValidationButtonHandler, &kOptionsButton, 1001, 9100, nullptr},
    {1816, 1, kButton40, CTL_BUTTON, nullptr, &kCustomSizeButton, ID_NONE, ID_NONE, nullptr},
};

// ---------------------------------------------------------------- dialogs 40 (3460) and 41 (3490)

// The source buttons set the paper source and open these: the bypass tray's
// paper, media type and feed direction (with its picture), and the media
// type automatic tray selection looks for. On both the paper combo opens the
// custom size as on the paper dialog: the combo finds the button that opens it
// on its own page, so each of them has one.
const uint32_t kBypassMedia[] = {Tag(388)};
const uint32_t kFeedDirection[] = {Tag(438)};
const uint32_t kAutoMedia[] = {Tag(453)};
const PictureDescriptor kFeedPicture{ill_DuplexUnitPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};

const ControlRecord kPage40Records[] = {
    {1006, 1, kPaperSize, CTL_COMBO, pg_PaperComboHandler, &kValues, 1174, 9113, nullptr},
    {1816, 1, kButton40, CTL_BUTTON, nullptr, &kCustomSizeButton, ID_NONE, ID_NONE, nullptr},
    {3464, 1, kBypassMedia, CTL_COMBO, nullptr, &kValues, 3463, 9008, nullptr},
    {3462, 1, kFeedDirection, CTL_COMBO, nullptr, &kValues, 3461, 9083, nullptr},
    {3465, 1, kFeedDirection, CTL_PICTURE, nullptr, &kFeedPicture, ID_NONE, ID_NONE, nullptr},
};

const ControlRecord kPage41Records[] = {
    {1006, 1, kPaperSize, CTL_COMBO, pg_PaperComboHandler, &kValues, 1174, 9113, nullptr},
    {1816, 1, kButton40, CTL_BUTTON, nullptr, &kCustomSizeButton, ID_NONE, ID_NONE, nullptr},
    {3492, 1, kAutoMedia, CTL_COMBO, nullptr, &kValues, 3491, 9141, nullptr},
};

// ---------------------------------------------------------------- dialog 54 (3771)

const uint32_t kStaple[] = {Tag(320)};
const uint32_t kPunch[] = {Tag(341)};
const uint32_t kSetting448[] = {Tag(448)};
const uint32_t kCollate[] = {Tag(18)};
const uint32_t kSetting445[] = {Tag(445)};
const uint32_t kSetting449[] = {Tag(449)};
const uint32_t kSetting450[] = {Tag(450)};
const uint32_t kButton4[] = {ButtonTag(4)};
const PictureDescriptor kStaplePicture{ill_StaplePositionPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kPunchPicture{ill_PunchPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kSetting448Picture{ill_Setting448Picture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const int32_t kRadios445[] = {1763, 1769, 1764};
const int32_t kRadios449[] = {1765, 1766};
const int32_t kRadios450[] = {1767, 1768};
const RadioGroupInfo kGroup445{3, kRadios445};
const RadioGroupInfo kGroup449{2, kRadios449};
const RadioGroupInfo kGroup450{2, kRadios450};
const ModalDialogAction kOpenFinishing{&kPage20Descriptor, 1, Pseudo(4)};
const ButtonAction kFinishingButton{ACTION_MODAL_DIALOG, &kOpenFinishing};

const ControlRecord kPage54Records[] = {
    {1018, 1, kStaple, CTL_COMBO, nullptr, &kValues, 2830, 9104, nullptr},
    {1019, 1, kPunch, CTL_COMBO, nullptr, &kValues, 2831, 9105, nullptr},
    {1020, 1, kSetting448, CTL_COMBO, nullptr, &kValues, 1189, 9045, nullptr},
    {3850, 1, kStaple, CTL_PICTURE, nullptr, &kStaplePicture, ID_NONE, ID_NONE, nullptr},
    {3851, 1, kPunch, CTL_PICTURE, nullptr, &kPunchPicture, ID_NONE, ID_NONE, nullptr},
    {3772, 1, kSetting448, CTL_PICTURE, nullptr, &kSetting448Picture, ID_NONE, ID_NONE, nullptr},
    {1031, 1, kCollate, CTL_CHECKBOX, nullptr, nullptr, 1031, 9103, nullptr},
    {1763, 1, kSetting445, CTL_RADIO, nullptr, &kGroup445, ID_NONE, ID_NONE, nullptr},
    {1769, 1, kSetting445, CTL_RADIO, nullptr, &kGroup445, ID_NONE, ID_NONE, nullptr},
    {1764, 1, kSetting445, CTL_RADIO, nullptr, &kGroup445, ID_NONE, ID_NONE, nullptr},
    {1765, 1, kSetting449, CTL_RADIO, nullptr, &kGroup449, ID_NONE, ID_NONE, nullptr},
    {1766, 1, kSetting449, CTL_RADIO, nullptr, &kGroup449, ID_NONE, ID_NONE, nullptr},
    {1767, 1, kSetting450, CTL_RADIO, nullptr, &kGroup450, ID_NONE, ID_NONE, nullptr},
    {1768, 1, kSetting450, CTL_RADIO, nullptr, &kGroup450, ID_NONE, ID_NONE, nullptr},
    {1003, 1, kButton4, CTL_BUTTON, pg_FinishingDialogButtonHandler, &kFinishingButton, 1003, 9106, nullptr},
};

}  // namespace

// ---------------------------------------------------------------- dialogs 37 (867) and 48 (3670)

namespace {

// The special pages typed as one list of page numbers.
const ControlRecord kPageListRecords[] = {
    {1632, PNL_MAX_NUMBERS, kPageListTags, CTL_EDIT, pnl_ListEditHandler, &kPageListEditExtra, 1631, 9015, nullptr},
};

}  // namespace

const PageControlTable kPage37Controls = {kPageListRecords, Count(kPageListRecords), 0, nullptr, nullptr, 0};
const PageControlTable kPage48Controls = {kPageListRecords, Count(kPageListRecords), 0, nullptr, nullptr, 0};

const PageControlTable kPage10Controls = {kPage10Records, Count(kPage10Records), 1550, nullptr, nullptr, 0};
const PageControlTable kPage21Controls = {kPage21Records, Count(kPage21Records), 91030, nullptr, nullptr, 0};
const PageControlTable kPage53Controls = {kPage53Records, Count(kPage53Records), 43100, nullptr, nullptr, 0};
const PageControlTable kPage40Controls = {kPage40Records, Count(kPage40Records), 43100, nullptr, nullptr, 0};
const PageControlTable kPage41Controls = {kPage41Records, Count(kPage41Records), 43100, nullptr, nullptr, 0};
const PageControlTable kPage54Controls = {kPage54Records, Count(kPage54Records), 43200, nullptr, nullptr, 0};
