// The custom-size dialog: sessions of a person at the dialog.
#include "ui/pages/custom_size_dialog.h"

#include <gtest/gtest.h>

#include "core/units_paper.h"
#include "sheet_dialog_host.h"
#include "tools/buildtree/build_tree.h"

namespace {

}  // namespace

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

// Sessions of the dialog on a model whose driver data gives the user-defined
// size its ranges (width 90.0-297.0 mm, length 148.0-1200.0 mm).
struct CustomSizeDialogTest : SheetDialogHost {
  static constexpr int kWidth = 3791, kLength = 3792, kMm = 3804, kInch = 3805, kOk = 1092;
  void SetUp() override {
    SheetDialogHost::SetUp();
    UseModelFile(tolv_build::BuildPathU(TOLV_CUSTOM20_MODEL_DDD));
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, id, text, 32);
    return text;
  }
  void Open() { OpenHost(&kCustomSizeDialog, 55, &kCustomSizeControls, SHEET_USER_DEFAULT); }
};

TEST_F(CustomSizeDialogTest, TypedSizesInMillimetresAndInchesAreStoredOnOk) {
  Open();
  EXPECT_EQ(Working(1863), 2100);
  EXPECT_EQ(Working(1864), 2970);
  ScriptUi({
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kWidth), u"210.0");
        EXPECT_EQ(Text(dialog, kLength), u"297.0");
      }),
      ui::Type(kWidth, u"150.5"),
      ui::Type(kLength, u"200"),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(Working(1863), 1505);
  EXPECT_EQ(Working(1864), 2000);

  // 5 in x 7.5 in are 127.0 mm x 190.5 mm.
  ScriptUi({
      ui::Click(kInch),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kWidth), u"5.93");
        EXPECT_EQ(Text(dialog, kLength), u"7.87");
      }),
      ui::Type(kWidth, u"5"),
      ui::Type(kLength, u"7.5"),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(Working(1863), 1270);
  EXPECT_EQ(Working(1864), 1905);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
}

TEST_F(CustomSizeDialogTest, ARefusedSizeWarnsAndKeepsTheDialogOpenAndCancelChangesNothing) {
  Open();
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  winsys::sim::ScriptMessageBoxes({IDOK});
  ScriptUi({
      ui::Type(kWidth, u"250"),
      ui::Type(kLength, u"200"),
      ui::Ok(),  // Enter in the length: below the width, it is refused and the dialog stays
      ui::Check([](HWND dialog) {
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(Text(dialog, kLength), u"297.0") << "the edit shows the setting again";
      }),
      ui::Cancel(),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), boxes + 1);
  EXPECT_EQ(log.back().text, u"The length must not be less than the width.");
  EXPECT_EQ(Working(1863), 2100) << "Cancel keeps the stored width";
  EXPECT_EQ(Working(1864), 2970);
}

// Two sizes that both refuse what they hold (a length below the width, then
// a width past its range): the one refused takes the focus back from the
// other, whose own check waits until the focus leaves it again. Handing the
// focus back and forth for ever overflowed the stack (found by a walk).
TEST_F(CustomSizeDialogTest, TwoRefusingSizesDoNotTakeTheFocusFromEachOtherForEver) {
  Open();
  winsys::sim::ScriptMessageBoxes(std::vector<int>(16, IDOK));
  ScriptUi({
      ui::Type(kLength, u"147.9"),
      ui::Type(kWidth, u"-1"),
      ui::Type(kLength, u"148.0"),
      ui::Type(kWidth, u"2970.0"),
      ui::Tab(),
      ui::Check([](HWND dialog) { EXPECT_TRUE(IsWindowVisible(dialog)); }),
      ui::Cancel(),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(Working(1863), 2100) << "nothing refused is stored";
}

// Two dialogs at once (two sheets): while one dialog's warning is on screen,
// the other's check still runs and warns.
HWND gOtherDialog = nullptr;
int gBoxesSeen = 0;
void WhileTheFirstWarningShows(const winsys::sim::MessageBoxCall&) {
  if (gBoxesSeen++ || !gOtherDialog) return;
  winsys::sim::ScriptMessageBoxes({IDOK});
  // The other dialog's length, typed and left.
  HWND length = GetDlgItem(gOtherDialog, CustomSizeDialogTest::kLength);
  SetWindowTextW(length, TEXT("180"));
  SendMessageW(gOtherDialog, WM_COMMAND, MAKEWPARAM(CustomSizeDialogTest::kLength, EN_KILLFOCUS),
               reinterpret_cast<LPARAM>(length));
}

TEST_F(CustomSizeDialogTest, TheCheckOfOneDialogIsNotSuppressedByAnotherDialogsWarning) {
  Open();
  SheetContext* otherSheet = nullptr;
  auto previous = winsys::sim::SetUnexpectedMessageBoxHook(&WhileTheFirstWarningShows);
  gBoxesSeen = 0;
  ScriptUi({
      ui::Check([&](HWND dialog) {
        otherSheet = dlg_CreateSheetContext(page, sheet->state, &sheet->working, nullptr);
        ASSERT_NE(otherSheet, nullptr);
        gOtherDialog = CreateDialogParamW(dlg_GetResourceModule(), MAKEINTRESOURCEW(3790), dialog, usz_PageProc,
                                          reinterpret_cast<LPARAM>(otherSheet));
        ASSERT_NE(gOtherDialog, nullptr);
      }),
      ui::Type(kWidth, u"250"),
      ui::Type(kLength, u"200"),
      ui::Ok(),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(gOtherDialog, kLength), u"297.0") << "the other dialog's length was refused";
        DestroyWindow(gOtherDialog);
        gOtherDialog = nullptr;
      }),
      ui::Cancel(),
  });
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  Press();
  winsys::sim::SetUnexpectedMessageBoxHook(previous);
  dlg_FreeSheetContext(&otherSheet);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), boxes + 2) << "each dialog warns";
  EXPECT_EQ(log[boxes].text, u"The length must not be less than the width.");
  EXPECT_EQ(log[boxes + 1].text, u"The length must not be less than the width.") << "the other dialog: 180 < 210";
}

}  // namespace
