// The control tables of page 1 (the first tab of the document sheet), one per
// template variant: 518 for most finishers, 3856 for finisher kind 2 (the
// layout summary and a finishing dialog in place of the finishing controls),
// 580 for finisher kind 3 (paper, source and options on the tab). Rows follow
// the order of the page's description; the records the variants share are
// written once and listed in each table.
#include <iterator>

#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/custom_size_dialog.h"
#include "ui/pages/favorites_ui.h"
#include "ui/pages/job_type_dialogs.h"
#include "ui/pages/main_pages.h"
#include "ui/pages/page_tables.h"
#include "ui/pages/sheet_pages.h"
#include "ui/pages/status_button.h"
#include "ui/pages/status_pictures.h"

namespace {

constexpr uint32_t kBothPasses = TAG_PASS_ACTIVATE | TAG_PASS_REFRESH;
constexpr uint32_t Tag(uint16_t id) { return kTagBase | kBothPasses | id; }
constexpr uint32_t ButtonTag(int n) { return Tag(static_cast<uint16_t>(kFirstPseudoItem + n)); }
constexpr uint16_t kTabHelpId = 9999;

const uint32_t kJobType[] = {Tag(334)};
const uint32_t kDuplex[] = {Tag(16)};
const uint32_t kColourMode[] = {Tag(270)};
const uint32_t kCopies[] = {Tag(12)};
const uint32_t kStaple[] = {Tag(320)};
const uint32_t kCollate[] = {Tag(18)};
const uint32_t kPunch[] = {Tag(341)};
const uint32_t kSetting445[] = {Tag(445)};
const uint32_t kSetting444[] = {Tag(444)};
const uint32_t kSetting331[] = {Tag(331)};
const uint32_t kSetting1349[] = {Tag(1349)};
const uint32_t kPaperSize[] = {Tag(8)};
const uint32_t kPaperSource[] = {Tag(265)};
const uint32_t kSetting388[] = {Tag(388)};
const uint32_t kSetting438[] = {Tag(438)};
const uint32_t kSetting453[] = {Tag(453)};
const uint32_t kFavoritesRefresh[] = {Tag(1326), Tag(1327)};
const uint32_t kFavoritesRefreshNotice[] = {Tag(1326), Tag(1327), Tag(266)};
const uint32_t kButton4[] = {ButtonTag(4)};
const uint32_t kButton10[] = {ButtonTag(10)};
const uint32_t kButton18[] = {ButtonTag(18)};
const uint32_t kButton32[] = {ButtonTag(32)};
const uint32_t kButton33[] = {ButtonTag(33)};
const uint32_t kButton40[] = {ButtonTag(40)};
const uint32_t kButton53[] = {ButtonTag(53)};

const uint8_t kUsable = CTLOPT_READONLY_USABLE;

const ListControlInfo kValues{LIST_MODE_OPTIONS, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const NumberFormat kWhole{0, 0};
// The copies edit holds as many digits as the item's largest count; the
// handler hands the generic edit a copy with that limit.
const NumberEditInfo kCopiesNumber{EDIT_NUMERIC, 5, nullptr, &kWhole, EDIT_CHECK_ON_LEAVE, nullptr};
const EditControlInfo kCopiesEdit{&kCopiesNumber, nullptr};
const UpDownInfo kSpin{0};
const int32_t kRadios445[] = {1763, 1769, 1764};
const RadioGroupInfo kGroup445{3, kRadios445};

// Pictures.
const PictureDescriptor kJobTypePicture{ill_JobTypePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kFavoritesPicture{nullptr, 5350, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kDuplexPicture{ill_DuplexPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kColourPicture{ill_ColorModePicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kStaplePicture{ill_StaplePositionPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kPunchPicture{ill_PunchPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kSetting438Picture{ill_DuplexUnitPicture, 0, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kWizardPicture{nullptr, 5661, nullptr, 0, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kLogoPicture{pg_LoadLogoPicture, 0, pg_LogoPictureProc, 3852, 1, PIC_BACK_PAGE, 0};
const PictureDescriptor kPrinterPicture{ill_ComposeDevicePicture, 0, pg_StatusPictureProc, 1187, 1, PIC_BACK_PAGE,
                                        1};
const PictureDescriptor kLinkPicture{nullptr, 5651, pg_BidiPictureProc, 3856, 1, PIC_BACK_PAGE, 0};

// Push-button actions.
const ModalDialogAction kOpenPaperDialog{&kPage53Descriptor, 0, 0};
const ModalDialogAction kOpenSaveFavorite{&kPage35Descriptor, 0, 0};
const ModalDialogAction kOpenManageFavorites{&kPage36Descriptor, 0, 0};
const ModalDialogAction kOpenFinishing{&kPage20Descriptor, 1, static_cast<uint32_t>(kFirstPseudoItem + 4)};
const ModalDialogAction kOpenFinishingDialog{&kPage54Descriptor, 0, 0};
const ModalDialogAction kOpenCustomSize{&kCustomSizeDialog, 0, 0};
const ModalDialogAction kOpenOptions{&kPage10Descriptor, 0, 0};
const PageDescriptor* const kNoticePages[] = {&kPage56Descriptor};
const NestedSheetAction kOpenNotice{kNoticePages, 1, ID_NONE, 0, static_cast<uint16_t>(kFirstPseudoItem + 53),
                                    ID_NONE, 0};
const ButtonAction kPaperDialogButton{ACTION_MODAL_DIALOG, &kOpenPaperDialog};
const ButtonAction kSaveFavoriteButton{ACTION_MODAL_DIALOG, &kOpenSaveFavorite};
const ButtonAction kManageFavoritesButton{ACTION_MODAL_DIALOG, &kOpenManageFavorites};
const ButtonAction kFinishingButton{ACTION_MODAL_DIALOG, &kOpenFinishing};
const ButtonAction kFinishingDialogButton{ACTION_MODAL_DIALOG, &kOpenFinishingDialog};
const ButtonAction kCustomSizeButton{ACTION_MODAL_DIALOG, &kOpenCustomSize};
const ButtonAction kOptionsButton{ACTION_MODAL_DIALOG, &kOpenOptions};
const ButtonAction kNoticeButton{ACTION_NESTED_SHEET, &kOpenNotice};

#define PAGE_RECORD {ID_NONE, 0, nullptr, CTL_NONE, dlg_ReturnZero, nullptr, ID_NONE, ID_NONE, nullptr}
#define JOB_TYPE                                                                               \
  {1699, 1, kJobType, CTL_COMBO, nullptr, &kValues, 1698, 9123, nullptr},                      \
  {3836, 1, kJobType, CTL_PICTURE, nullptr, &kJobTypePicture, ID_NONE, ID_NONE, nullptr},      \
  {3833, 1, kButton32, CTL_BUTTON, jt_DetailsButtonHandler, kJobTypeDetailsChoices, 3833, 9109, nullptr}
#define PAPER_DIALOG \
  {3855, 0, nullptr, CTL_BUTTON, pg_SkipValidationButtonHandler, &kPaperDialogButton, ID_NONE, ID_NONE, nullptr}
#define SPECIAL_PAGES_TEXT \
  {3854, 0, nullptr, CTL_NONE, pg_SpecialPagesTextHandler, nullptr, ID_NONE, ID_NONE, nullptr}
#define FAVORITES                                                                                      \
  {1013, 0, nullptr, CTL_COMBO, favui_SelectorHandler, nullptr, ID_NONE, ID_NONE, nullptr},            \
  {3837, 0, nullptr, CTL_PICTURE, nullptr, &kFavoritesPicture, ID_NONE, ID_NONE, nullptr},             \
  {1355, 0, nullptr, CTL_BUTTON, favui_SaveButtonHandler, &kSaveFavoriteButton, ID_NONE, ID_NONE, nullptr}, \
  {1356, 0, nullptr, CTL_BUTTON, favui_ManageButtonHandler, &kManageFavoritesButton, ID_NONE, ID_NONE, nullptr}
#define OUTPUT                                                                                 \
  {1012, 1, kDuplex, CTL_COMBO, nullptr, &kValues, 1179, 9118, nullptr},                       \
  {3838, 1, kDuplex, CTL_PICTURE, nullptr, &kDuplexPicture, ID_NONE, ID_NONE, nullptr},        \
  {1615, 1, kColourMode, CTL_COMBO, nullptr, &kValues, 1616, 9121, nullptr},                   \
  {3849, 1, kColourMode, CTL_PICTURE, nullptr, &kColourPicture, ID_NONE, ID_NONE, nullptr},    \
  {1011, 1, kCopies, CTL_EDIT, pg_CopiesEditHandler, &kCopiesEdit, 1327, ID_NONE, nullptr},    \
  {1029, 1, kCopies, CTL_UPDOWN, nullptr, &kSpin, ID_NONE, ID_NONE, nullptr}
#define COLLATE {1031, 1, kCollate, CTL_CHECKBOX, nullptr, nullptr, 1031, 9103, nullptr}
#define PAPER_AND_SOURCE                                                        \
  {1214, 1, kSetting444, CTL_COMBO, nullptr, &kValues, 1191, 9101, nullptr},    \
  {1015, 1, kSetting331, CTL_COMBO, nullptr, &kValues, 1181, 9102, nullptr}
#define STATUS                                                                                             \
  {3831, 1, kButton33, CTL_BUTTON, ctl_StatusButtonHandler, nullptr, ID_NONE, ID_NONE, &kUsable},        \
  {3852, 0, nullptr, CTL_PICTURE, pg_LogoPictureHandler, &kLogoPicture, ID_NONE, ID_NONE, &kUsable},       \
  {1187, 0, nullptr, CTL_PICTURE, nullptr, &kPrinterPicture, ID_NONE, ID_NONE, &kUsable},                  \
  {3856, 0, nullptr, CTL_PICTURE, pg_BidiPictureHandler, &kLinkPicture, ID_NONE, ID_NONE, &kUsable}

const ControlRecord kPage1Records[] = {
    PAGE_RECORD,
    JOB_TYPE,
    PAPER_DIALOG,
    SPECIAL_PAGES_TEXT,
    FAVORITES,
    OUTPUT,
    {1018, 1, kStaple, CTL_COMBO, nullptr, &kValues, 2830, 9204, nullptr},
    {3850, 1, kStaple, CTL_PICTURE, nullptr, &kStaplePicture, ID_NONE, ID_NONE, nullptr},
    COLLATE,
    {1019, 1, kPunch, CTL_COMBO, nullptr, &kValues, 2831, 9105, nullptr},
    {3851, 1, kPunch, CTL_PICTURE, nullptr, &kPunchPicture, ID_NONE, ID_NONE, nullptr},
    {1763, 1, kSetting445, CTL_RADIO, nullptr, &kGroup445, ID_NONE, ID_NONE, nullptr},
    {1769, 1, kSetting445, CTL_RADIO, nullptr, &kGroup445, ID_NONE, ID_NONE, nullptr},
    {1764, 1, kSetting445, CTL_RADIO, nullptr, &kGroup445, ID_NONE, ID_NONE, nullptr},
    {1003, 1, kButton4, CTL_BUTTON, pg_FinishingDialogButtonHandler, &kFinishingButton, 1003, 9106, nullptr},
    PAPER_AND_SOURCE,
    STATUS,
    {1013, 2, kFavoritesRefresh, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
};

const ControlRecord kPage1StaplerRecords[] = {
    PAGE_RECORD,
    JOB_TYPE,
    PAPER_DIALOG,
    SPECIAL_PAGES_TEXT,
    FAVORITES,
    OUTPUT,
    PAPER_AND_SOURCE,
    {3858, 0, nullptr, CTL_NONE, pg_LayoutSummaryHandler, nullptr, ID_NONE, ID_NONE, nullptr},
    {3859, 0, nullptr, CTL_BUTTON, pg_FinishingButtonHandler, &kFinishingDialogButton, ID_NONE, ID_NONE, nullptr},
    STATUS,
    {1013, 2, kFavoritesRefresh, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
};

const ControlRecord kPage1NoticeRecords[] = {
    PAGE_RECORD,
    JOB_TYPE,
    SPECIAL_PAGES_TEXT,
    FAVORITES,
    OUTPUT,
    COLLATE,
    {1032, 1, kSetting1349, CTL_CHECKBOX, nullptr, nullptr, 1032, 9212, nullptr},
    {1006, 1, kPaperSize, CTL_COMBO, pg_PaperComboHandler, &kValues, 1174, 9113, nullptr},
    {1816, 1, kButton40, CTL_BUTTON, nullptr, &kCustomSizeButton, ID_NONE, ID_NONE, nullptr},
    {1016, 1, kPaperSource, CTL_COMBO, pg_PaperSourceHandler, &kValues, 1182, 9096, nullptr},
    {3464, 1, kSetting388, CTL_COMBO, nullptr, &kValues, 3463, 9008, nullptr},
    {3462, 1, kSetting438, CTL_COMBO, nullptr, &kValues, 3461, 9083, nullptr},
    {3465, 1, kSetting438, CTL_PICTURE, nullptr, &kSetting438Picture, ID_NONE, ID_NONE, nullptr},
    {1004, 1, kButton10, CTL_BUTTON, pg_SpecialPagesButtonHandler, kSpecialPagesChoices, 1004, 9099, nullptr},
    {1001, 1, kButton18, CTL_BUTTON, pg_SkipValidationButtonHandler, &kOptionsButton, 1001, 9100, nullptr},
    {3492, 1, kSetting453, CTL_COMBO, nullptr, &kValues, 3491, 9141, nullptr},
    {6021, 1, kButton53, CTL_BUTTON, nullptr, &kNoticeButton, 6022, ID_NONE, nullptr},
    {6022, 0, nullptr, CTL_PICTURE, nullptr, &kWizardPicture, ID_NONE, ID_NONE, nullptr},
    STATUS,
    {1013, 3, kFavoritesRefreshNotice, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
};

#undef PAGE_RECORD
#undef JOB_TYPE
#undef PAPER_DIALOG
#undef SPECIAL_PAGES_TEXT
#undef FAVORITES
#undef OUTPUT
#undef COLLATE
#undef PAPER_AND_SOURCE
#undef STATUS

// Read-only sheets keep the job type's label and the summary dimmed.
const int32_t kReadOnlyIds[] = {1698, 3854, ID_NONE};

template <size_t N>
constexpr uint16_t Count(const ControlRecord (&)[N]) {
  return static_cast<uint16_t>(N);
}

}  // namespace

const PageControlTable kPage1Controls = {kPage1Records, Count(kPage1Records), kTabHelpId, nullptr, kReadOnlyIds, 0};
const PageControlTable kPage1StaplerControls = {kPage1StaplerRecords, Count(kPage1StaplerRecords), kTabHelpId,
                                                nullptr, kReadOnlyIds, 0};
const PageControlTable kPage1NoticeControls = {kPage1NoticeRecords, Count(kPage1NoticeRecords), kTabHelpId, nullptr,
                                               kReadOnlyIds, 0};
