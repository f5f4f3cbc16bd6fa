// The page descriptors and page entries of both sheets. Each page's control
// table holds the page-level record; the pages' own controls join their
// tables as the pages are built.
#include "ui/pages/sheet_pages.h"

#include <iterator>

#include "ui/pages/about_dialog.h"
#include "ui/pages/colour_pages.h"
#include "ui/pages/custom_size_dialog.h"
#include "ui/pages/favorites_ui.h"
#include "ui/pages/fax_page.h"
#include "ui/pages/job_type_dialogs.h"
#include "ui/pages/image_pages.h"
#include "ui/pages/main_pages.h"
#include "ui/pages/margin_page.h"
#include "ui/pages/notice_wizard.h"
#include "ui/pages/options_page.h"
#include "ui/pages/page_tables.h"
#include "ui/pages/user_identification.h"
#include "ui/pages/user_paper_sizes.h"

namespace {

#define TOLV_TEMPLATE(id) MAKEINTRESOURCEW(id)

// Dependents of the tabs: pages opened from a tab, which need only their
// control tables in the sheet's page table.
#define TOLV_DEPENDENT(n) const PageEntry kDependent##n = {n, &kPageOnlyTable##n, nullptr};
TOLV_DEPENDENT(23) TOLV_DEPENDENT(39)
#undef TOLV_DEPENDENT
// The main pages' dialogs, with control tables of their own.
const PageEntry kDependent10 = {10, &kPage10Controls, nullptr};
const PageEntry kDependent21 = {21, &kPage21Controls, nullptr};
// The favorites dialogs and the job type's details dialogs.
const PageEntry kDependent35 = {35, &kPage35Controls, nullptr};
const PageEntry kDependent36 = {36, &kPage36Controls, nullptr};
const PageEntry kDependent22 = {22, &kPage22Controls, nullptr};
const PageEntry kDependent42 = {42, &kPage42Controls, nullptr};
const PageEntry kDependent43 = {43, &kPage43Controls, nullptr};
const PageEntry kDependent44 = {44, &kPage44Controls, nullptr};
const PageEntry kDependent53 = {53, &kPage53Controls, nullptr};
const PageEntry kDependent40 = {40, &kPage40Controls, nullptr};
const PageEntry kDependent41 = {41, &kPage41Controls, nullptr};
const PageEntry kDependent54 = {54, &kPage54Controls, nullptr};
const PageEntry kDependent37 = {37, &kPage37Controls, nullptr};
const PageEntry kDependent48 = {48, &kPage48Controls, nullptr};
const PageEntry kDependent24 = {24, &kUserSizesControls, nullptr};
const PageEntry kDependent55 = {55, &kCustomSizeControls, nullptr};
const PageEntry kDependent4 = {4, &kFontsDialogControls, nullptr};
const PageEntry kDependent8 = {8, &kAboutDialogControls, nullptr};
const PageEntry kDependent47 = {47, &kUidDetailsControls, nullptr};
const PageEntry kDependent56 = {56, &kNoticePage1Controls, nullptr};
const PageEntry kDependent57 = {57, &kNoticePage2Controls, nullptr};
const PageEntry kDependent58 = {58, &kNoticePage3Controls, nullptr};
const PageEntry kDependent28 = {28, &kMarginPageControls, nullptr};
const PageEntry kDependent14 = {14, &kPage14Controls, nullptr};
const PageEntry kDependent20 = {20, &kPage20Controls, nullptr};
const PageEntry kDependent29 = {29, &kPage29Controls, nullptr};
// The colour sheet's pages and the layout dialog.
const PageEntry kDependent11 = {11, &kColourLevelsControls, nullptr};
const PageEntry kDependent26 = {26, &kColourBalanceControls, nullptr};
const PageEntry kDependent27 = {27, &kColourProfilesControls, nullptr};
const PageEntry kDependent16 = {16, &kLayoutDialogControls, nullptr};

#define D(n) &kDependent##n
const PageEntry* const kPage1Dependents[] = {D(20), D(35), D(36), D(53), D(40), D(21), D(37), D(48),
                                             D(10), D(41), D(22), D(42), D(44), D(43), D(55)};
const PageEntry* const kPage1StaplerDependents[] = {D(20), D(35), D(36), D(53), D(40), D(21), D(37), D(48),
                                                    D(10), D(41), D(22), D(42), D(44), D(43), D(54), D(55)};
const PageEntry* const kPage1NoticeDependents[] = {D(35), D(36), D(21), D(37), D(48), D(10), D(41), D(22),
                                                   D(42), D(44), D(43), D(55), D(56), D(57), D(58)};
const PageEntry* const kPage2Dependents[] = {D(16), D(14), D(29), D(28), D(39)};
const PageEntry* const kPage3Dependents[] = {D(11), D(26), D(27)};
const PageEntry* const kPage5Dependents[] = {D(23), D(24)};
const PageEntry* const kPage46Dependents[] = {D(47), D(23), D(24)};
const PageEntry* const kPage13Dependents[] = {D(4), D(8)};
#undef D

template <size_t N>
constexpr uint32_t Count(const PageEntry* const (&)[N]) {
  return static_cast<uint32_t>(N);
}

// Descriptors of the tabs (kind 1).
#define TOLV_MAIN_TAB(name, page, templateId, procedure, dependents) \
  const PageDescriptor name = {TOLV_TEMPLATE(templateId), procedure, page, ID_NONE, 0, dependents, Count(dependents)};
TOLV_MAIN_TAB(kTab1Descriptor, 1, 518, pg1_PageProc, kPage1Dependents)
TOLV_MAIN_TAB(kTab1StaplerDescriptor, 1, 3856, pg1_PageProc, kPage1StaplerDependents)
TOLV_MAIN_TAB(kTab1NoticeDescriptor, 1, 580, pg1_PageProc, kPage1NoticeDependents)
TOLV_MAIN_TAB(kTab2Descriptor, 2, 566, pg2_PageProc, kPage2Dependents)
#undef TOLV_MAIN_TAB
// Tabs with page procedures of their own.
#define TOLV_OWN_TAB(name, page, templateId, procedure, dependents, count) \
  const PageDescriptor name = {TOLV_TEMPLATE(templateId), procedure, page, ID_NONE, 0, dependents, count};
TOLV_OWN_TAB(kTab3Descriptor, 3, 2231, pg3_PageProc, kPage3Dependents, Count(kPage3Dependents))
TOLV_OWN_TAB(kTab3ColourDescriptor, 3, 2561, pg3_PageProc, nullptr, 0)
TOLV_OWN_TAB(kTab5Descriptor, 5, 501, uid_DevicePageProc, kPage5Dependents, Count(kPage5Dependents))
TOLV_OWN_TAB(kTab46Descriptor, 46, 3580, uid_DevicePageExProc, kPage46Dependents, Count(kPage46Dependents))
TOLV_OWN_TAB(kTab13Descriptor, 13, 504, pg13_PageProc, kPage13Dependents, Count(kPage13Dependents))
TOLV_OWN_TAB(kTab52Descriptor, 52, 517, fax_PageProc, nullptr, 0)
TOLV_OWN_TAB(kTab52ShortDescriptor, 52, 6011, fax_PageProc, nullptr, 0)
#undef TOLV_OWN_TAB


}  // namespace

// Descriptors of nested-sheet pages (kind 3) and dialogs (kind 4). The
// procedure dispatches as its page even where the descriptor names none.
#define TOLV_PAGE(name, page, kind, templateId, number, titleId)                                              \
  const PageDescriptor name = {TOLV_TEMPLATE(templateId), dlg_DefaultPageProc<page, kind>, number, ID_NONE, \
                               titleId, nullptr, 0};
TOLV_PAGE(kPage39Descriptor, 39, PAGE_KIND_NESTED_TAB, 3430, 39, 0)
TOLV_PAGE(kPage10Descriptor, 10, PAGE_KIND_DIALOG, 509, 10, 0)
TOLV_PAGE(kPage21Descriptor, 21, PAGE_KIND_DIALOG, 534, 21, 0)
TOLV_PAGE(kPage23Descriptor, 23, PAGE_KIND_DIALOG, 513, PAGE_NONE, 0)
TOLV_PAGE(kPage23SecondDescriptor, 23, PAGE_KIND_DIALOG, 513, PAGE_NONE, 0)
TOLV_PAGE(kPage37Descriptor, 37, PAGE_KIND_DIALOG, 867, 37, 0)
TOLV_PAGE(kPage40Descriptor, 40, PAGE_KIND_DIALOG, 3460, 40, 0)
TOLV_PAGE(kPage41Descriptor, 41, PAGE_KIND_DIALOG, 3490, 41, 0)
TOLV_PAGE(kPage48Descriptor, 48, PAGE_KIND_DIALOG, 3670, 48, 0)
TOLV_PAGE(kPage53Descriptor, 53, PAGE_KIND_DIALOG, 3731, 53, 0)
TOLV_PAGE(kPage54Descriptor, 54, PAGE_KIND_DIALOG, 3771, 54, 0)
#undef TOLV_PAGE
// Pages and dialogs with procedures of their own.
const PageDescriptor kPage11Descriptor = {TOLV_TEMPLATE(506), pg11_PageProc, 11, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage26Descriptor = {TOLV_TEMPLATE(512), pg26_PageProc, PAGE_NONE, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage27Descriptor = {TOLV_TEMPLATE(507), pg27_PageProc, PAGE_NONE, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage16Descriptor = {TOLV_TEMPLATE(529), pg16_PageProc, 16, ID_NONE, 0x901B, nullptr, 0};
const PageDescriptor kPage56Descriptor = {TOLV_TEMPLATE(3942), ntc_Page1Proc, 56, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage57Descriptor = {TOLV_TEMPLATE(3943), ntc_Page2Proc, 57, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage58Descriptor = {TOLV_TEMPLATE(3970), ntc_Page3Proc, 58, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage22Descriptor = {TOLV_TEMPLATE(533), jt_DialogProc22, 22, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage42Descriptor = {TOLV_TEMPLATE(3340), jt_DialogProc42, 42, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage43Descriptor = {TOLV_TEMPLATE(3377), jt_DialogProc43, 43, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage44Descriptor = {TOLV_TEMPLATE(3400), jt_DialogProc44, 44, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage35Descriptor = {TOLV_TEMPLATE(929), favui_SaveDialogProc, 35, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage36Descriptor = {TOLV_TEMPLATE(930), favui_ManageDialogProc, 36, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage14Descriptor = {TOLV_TEMPLATE(2590), pg14_PageProc, 14, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage20Descriptor = {TOLV_TEMPLATE(532), pg20_PageProc, 20, ID_NONE, 0x9004, nullptr, 0};
const PageDescriptor kPage29Descriptor = {TOLV_TEMPLATE(2770), pg29_PageProc, 29, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage28Descriptor = {TOLV_TEMPLATE(2440), mpg_PageProc, 28, ID_NONE, 0, nullptr, 0};
const PageDescriptor kPage47Descriptor = {TOLV_TEMPLATE(3520), uid_DetailsDialogProc, PAGE_NONE, ID_NONE, 0, nullptr, 0};

const PageEntry kTabPage1 = {1, &kPage1Controls, &kTab1Descriptor};
const PageEntry kTabPage1Stapler = {1, &kPage1StaplerControls, &kTab1StaplerDescriptor};
const PageEntry kTabPage1Notice = {1, &kPage1NoticeControls, &kTab1NoticeDescriptor};
const PageEntry kTabPage2 = {2, &kPage2Controls, &kTab2Descriptor};
const PageEntry kTabPage3 = {3, &kPage3Controls, &kTab3Descriptor};
const PageEntry kTabPage3Colour = {3, &kPage3ColourControls, &kTab3ColourDescriptor};
const PageEntry kTabPage5 = {5, &kUidPage5Controls, &kTab5Descriptor};
const PageEntry kTabPage46 = {46, &kUidPage46Controls, &kTab46Descriptor};
const PageEntry kTabPage13 = {13, &kOptionsPageControls, &kTab13Descriptor};
const PageEntry kTabPage52 = {52, &kFaxPageControls, &kTab52Descriptor};
const PageEntry kTabPage52Short = {52, &kFaxPageShortControls, &kTab52ShortDescriptor};

const PageDescriptor* const kAllPageDescriptors[] = {
    &kTab1Descriptor,    &kTab1StaplerDescriptor, &kTab1NoticeDescriptor, &kTab2Descriptor,
    &kTab3Descriptor,    &kTab3ColourDescriptor,  &kTab5Descriptor,       &kTab46Descriptor,
    &kTab13Descriptor,   &kTab52Descriptor,       &kTab52ShortDescriptor, &kPage11Descriptor,
    &kPage14Descriptor,  &kPage26Descriptor,      &kPage27Descriptor,     &kPage28Descriptor,
    &kPage29Descriptor,  &kPage39Descriptor,      &kPage56Descriptor,     &kPage57Descriptor,
    &kPage58Descriptor,  &kFontsDialogDescriptor, &kAboutDialogDescriptor,      &kPage10Descriptor,
    &kPage16Descriptor,  &kPage20Descriptor,      &kPage21Descriptor,     &kPage22Descriptor,
    &kPage23Descriptor,  &kPage23SecondDescriptor, &kUserSizesDialog,
    &kPage35Descriptor,  &kPage36Descriptor,      &kPage37Descriptor,     &kPage40Descriptor,
    &kPage41Descriptor,  &kPage42Descriptor,      &kPage43Descriptor,     &kPage44Descriptor,
    &kPage47Descriptor,  &kPage48Descriptor,      &kPage53Descriptor,     &kPage54Descriptor,
    &kCustomSizeDialog,
};
const int kAllPageDescriptorCount = static_cast<int>(std::size(kAllPageDescriptors));

const PageEntry* const kAllPageEntries[] = {
    &kTabPage1,    &kTabPage1Stapler, &kTabPage1Notice, &kTabPage2,   &kTabPage3,    &kTabPage3Colour,
    &kTabPage5,    &kTabPage46,       &kTabPage13,      &kTabPage52,  &kTabPage52Short,
    &kDependent4,  &kDependent8,      &kDependent10,    &kDependent11, &kDependent14, &kDependent16,
    &kDependent20, &kDependent21,     &kDependent22,    &kDependent23, &kDependent24, &kDependent26,
    &kDependent27, &kDependent28,     &kDependent29,    &kDependent35, &kDependent36, &kDependent37,
    &kDependent39, &kDependent40,     &kDependent41,    &kDependent42, &kDependent43, &kDependent44,
    &kDependent47, &kDependent48,     &kDependent53,    &kDependent54, &kDependent55, &kDependent56,
    &kDependent57, &kDependent58,
};
const int kAllPageEntryCount = static_cast<int>(std::size(kAllPageEntries));

const PageDescriptor* const kNoticeWizardDescriptors[3] = {&kPage56Descriptor, &kPage57Descriptor, &kPage58Descriptor};
