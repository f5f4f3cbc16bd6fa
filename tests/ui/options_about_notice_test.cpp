// Sessions on the document sheet's further-options tab (page 13) with its
// fonts dialog (4) and the About dialog (8), and on the notice wizard (pages
// 56 to 58, opened through a test record of the fixture build's first tab);
// and the text builders of the About and fonts dialogs.
#include <commctrl.h>
#include <prsht.h>

#include <memory>

#include "core/sheet_state.h"
#include "ui/pages/about_dialog.h"
#include "ui/pages/options_page.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/sheet_context.h"
#include "document_sheet.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace options_about_notice_test {

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
HWND Control(HWND sheet, int id) { return GetDlgItem(Page(sheet), id); }
std::u16string Text(HWND window) {
  WCHAR text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}
int32_t Working(HWND window, uint16_t id) {
  SheetContext* context = dlg_GetSheetContext(window);
  int32_t v = -1;
  if (context) ddm_GetIntValue(id, context->working.settings, context->working.device, &v);
  return v;
}

constexpr int kOptionsTab = 3;

winsys::sim::UiStep OptionsTab() {
  return ui::Check([](HWND sheet) { ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, kOptionsTab, 0)); });
}

struct OptionsPageTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
  }
  LONG Prompt(const std::vector<std::pair<uint16_t, int32_t>>& changes = {}) {
    return PromptDocumentSheet(name, changes);
  }
};

// A stored scaling outside its range is named with both bounds when the
// field is left, and the focus comes back to it.
TEST_F(OptionsPageTest, AStoredNumberOutsideItsRangeIsNamedWithItsBounds) {
  // Leaving the field warns; the focus comes back, so pressing Cancel leaves
  // it and warns once more: the message takes the mouse, and the sheet
  // stays. Escape closes it, the focus staying where it is.
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  ScriptUi({
      OptionsTab(),
      ui::Check([](HWND sheet) {
        EXPECT_TRUE(IsWindowEnabled(Control(sheet, 1010)));
        EXPECT_EQ(Text(Control(sheet, 1010)), u"999");
        SetFocus(Control(sheet, 1010));
        SetFocus(Control(sheet, 3292));
        const auto log = winsys::sim::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, u"Reported Scale must be within 25 - 400 %.");
        EXPECT_EQ(GetFocus(), Control(sheet, 1010));
      }),
      ui::Cancel(),
      ui::Check([](HWND sheet) {
        EXPECT_TRUE(IsWindowVisible(sheet));
        EXPECT_EQ(winsys::sim::MessageBoxCount(), 2u);
      }),
      ui::Key(VK_ESCAPE),
  });
  EXPECT_EQ(Prompt({{11, 999}, {1324, 1}}), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::MessageBoxCount(), 2u);
}

// With the header on and its text empty, the fonts button warns and keeps
// dialog 4 closed; with a text it opens the dialog, whose explanation joins
// three resource strings. A text of blanks is no header text: refused as such.
TEST_F(OptionsPageTest, TheFontsButtonWantsTheHeaderTextAndTheDialogJoinsItsExplanation) {
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  WCHAR expected[kFontTextChars] = {};
  HMODULE resources = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(pg4_JoinFontTexts(resources, expected, kFontTextChars));
  FreeLibrary(resources);
  ScriptUi({
      OptionsTab(),
      ui::Click(3292),
      ui::Click(3311),
      ui::Check([](HWND sheet) {
        const auto log = winsys::sim::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        const std::u16string end = u" is on, so Header Text must not be empty.";
        ASSERT_GE(log[0].text.size(), end.size());
        EXPECT_EQ(log[0].text.substr(log[0].text.size() - end.size()), end);
        EXPECT_EQ(log[0].flags, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(GetFocus(), Control(sheet, 3294));
      }),
      ui::Type(3294, u"   "),
      ui::Tab(),
      ui::Check([](HWND sheet) {
        const auto log = winsys::sim::MessageBoxLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].text, u"Header Text cannot be made of blanks only: type at least one letter, digit or sign.");
        EXPECT_EQ(Text(Control(sheet, 3294)), u"");
      }),
      ui::Type(3294, u"Internal"),
      ui::Click(3311),
      ui::Check([&](HWND dialog) {
        EXPECT_EQ(Text(GetDlgItem(dialog, 1315)), std::u16string(expected));
        EXPECT_NE(GetDlgItem(dialog, 1035), nullptr);
      }),
      ui::Cancel(),
      ui::Cancel(),
  });
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
}

// The reported scale without its switch: the printer takes the driver data's
// default then (a sheet opened on what this one hands back holds it), so the
// grey field shows that default, the same before and after the round trip,
// while the number typed stays stored and comes back with the switch.
TEST_F(OptionsPageTest, TheGreyScaleShowsTheDefaultTheStoredNumberComesBackWithTheSwitch) {
  std::vector<std::pair<std::u16string, bool>> seen;
  std::vector<int32_t> stored;
  auto look = ui::Check([&](HWND sheet) {
    seen.push_back({Text(Control(sheet, 1010)), IsWindowEnabled(Control(sheet, 1010)) != FALSE});
    stored.push_back(Working(Page(sheet), 11));
  });
  auto chooseSwitch = ui::Check([](HWND sheet) {
    HWND list = Control(sheet, 3300);
    const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row) {
      WCHAR text[256] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
      if (std::u16string(text).rfind(u"Report Scale", 0) != 0) continue;
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SendMessageW(Page(sheet), WM_COMMAND, MAKEWPARAM(3300, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      return;
    }
    ADD_FAILURE() << "no Report Scale row";
  });
  ScriptUi({OptionsTab(), chooseSwitch, look, ui::Select(3303, u"Off"), look, ui::Select(3303, u"On"), look,
            ui::Select(3303, u"Off"), look, ui::Ok()});
  EXPECT_EQ(Prompt({{11, 400}, {1324, 1}}), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, bool>>{
                      {u"400", true}, {u"100", false}, {u"400", true}, {u"100", false}}));
  EXPECT_EQ(stored, (std::vector<int32_t>{400, 400, 400, 400}));
  // Opened on settings whose switch is off, the field shows that default too.
  seen.clear();
  stored.clear();
  ScriptUi({OptionsTab(), chooseSwitch, look, ui::Cancel()});
  EXPECT_EQ(Prompt({{11, 400}, {1324, 0}}), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, bool>>{{u"100", false}}));
}

// The header's text and its label are usable only while the header is on.
// The header's change takes the label's state along but leaves its text
// (a refresh that does not name a label's setting does not write it again).
TEST_F(OptionsPageTest, TheHeaderTextFollowsTheHeader) {
  std::vector<std::vector<bool>> seen;
  std::vector<std::u16string> labels;
  auto look = ui::Check([&](HWND sheet) {
    seen.push_back({IsWindowEnabled(Control(sheet, 3294)) != FALSE, IsWindowEnabled(Control(sheet, 3293)) != FALSE});
    labels.push_back(Text(Control(sheet, 3293)));
  });
  ScriptUi({OptionsTab(), look, ui::Check([](HWND sheet) { SetWindowTextW(Control(sheet, 3293), TEXT("Own text")); }),
            ui::Click(3292), look, ui::Click(3292), look, ui::Cancel()});
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(seen, (std::vector<std::vector<bool>>{{false, false}, {true, true}, {false, false}}));
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"Header Text:", u"Own text", u"Own text"}));
}

// The About button opens dialog 8: its title, texts and comment, the logo
// set into its control, the dialog sized to hold the logo with its close
// button moved by as much.
TEST_F(OptionsPageTest, TheAboutDialogShowsItsTextsTheCutCommentAndTheLogo) {
  const std::u16string config = printer.driverFolder + u"VMZ220BX.cfg";
  const std::u16string comment(1000, u'c');
  ASSERT_TRUE(WritePrivateProfileStringW(TEXT("R314m_for_Verdalyne_MZ220_b"), TEXT("COMMENT"), comment.c_str(),
                                         config.c_str()));
  ScriptUi({
      OptionsTab(),
      ui::Click(3312),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(GetDlgItem(dialog, 1761)), (u"Comment:\r\n" + std::u16string(1000, u'c')).substr(0, 392));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1761)));  // beside the logo
        EXPECT_FALSE(Text(GetDlgItem(dialog, 1219)).empty());
        const std::u16string text = Text(GetDlgItem(dialog, 1220));
        EXPECT_NE(text.find(u"\nVersion 2.6.20.1 (driver data "), std::u16string::npos) << std::string(text.begin(), text.end());
        EXPECT_NE(text.find(u"Office printer and PC-fax driver"), std::u16string::npos);
        EXPECT_NE(SendDlgItemMessageW(dialog, 1221, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        // The dialog holds the logo; the close button kept its place above
        // the bottom edge.
        RECT client{}, ok{}, margin{0, 0, 0, 7};
        GetClientRect(dialog, &client);
        GetWindowRect(GetDlgItem(dialog, 1092), &ok);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
        MapDialogRect(dialog, &margin);
        EXPECT_EQ(client.bottom - ok.bottom, margin.bottom);
        RECT logo{};
        GetWindowRect(GetDlgItem(dialog, 1221), &logo);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&logo), 2);
        EXPECT_GT(client.bottom, logo.bottom);
        EXPECT_GE(client.right, logo.right);
        EXPECT_GT(ok.top, logo.bottom);
      }),
      ui::Click(1092),
      ui::Cancel(),
  });
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
}

// Two About dialogs of two sheets: closing one leaves the other's fonts alive.
TEST_F(OptionsPageTest, ClosingOneAboutDialogLeavesTheOthersFontsAlive) {
  HFONT first = nullptr, second = nullptr;
  auto fontOf = [](HWND dialog) {
    return reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, 1219, WM_GETFONT, 0, 0));
  };
  ScriptUi({
      OptionsTab(),
      ui::Click(3312),
      ui::Check([&](HWND dialog) {
        first = fontOf(dialog);
        ASSERT_NE(first, nullptr);
        // The second sheet, with its own About dialog, over the first.
        EXPECT_EQ(PromptDocumentSheet(name), IDCANCEL);
      }),
      OptionsTab(),
      ui::Click(3312),
      ui::Check([&](HWND dialog) {
        second = fontOf(dialog);
        EXPECT_NE(second, first);
      }),
      ui::Click(1092),
      ui::Cancel(),
      ui::Check([&](HWND dialog) {
        LOGFONTW font{};
        EXPECT_EQ(fontOf(dialog), first);
        EXPECT_TRUE(GetObjectW(first, sizeof font, &font));  // still a live font
        EXPECT_FALSE(GetObjectW(second, sizeof font, &font));  // the closed dialog's is gone
      }),
      ui::Click(1092),
      ui::Cancel(),
  });
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
}

// The fonts dialog's explanation takes a part only when the whole still fits.
TEST_F(OptionsPageTest, TheFontsExplanationTakesAPartOnlyWhenItFits) {
  HMODULE resources = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(resources, nullptr);
  WCHAR part[3][kFontTextChars] = {};
  for (int i = 0; i < 3; ++i) ASSERT_GT(LoadStringW(resources, 9256 + i, part[i], kFontTextChars), 0);
  const std::u16string all = std::u16string(part[0]) + part[1] + part[2];
  const int firstTwo = lstrlenW(part[0]) + lstrlenW(part[1]);
  struct Case {
    int capacity;
    std::u16string text;
  } cases[] = {
      {kFontTextChars, all},
      {static_cast<int>(all.size()) + 1, all},
      {static_cast<int>(all.size()), std::u16string(part[0]) + part[1]},  // the third no longer fits
      {firstTwo, std::u16string(part[0]) + part[2]},
      {1, u""},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> out(static_cast<size_t>(c.capacity) + 1, u'#');
    EXPECT_EQ(pg4_JoinFontTexts(resources, out.data(), c.capacity), 1) << c.capacity;
    EXPECT_EQ(std::u16string(out.data()), c.text) << c.capacity;
  }
  WCHAR none[1] = {u'#'};
  EXPECT_EQ(pg4_JoinFontTexts(resources, none, 0), 0);
  EXPECT_EQ(pg4_JoinFontTexts(resources, nullptr, 5), 0);
  FreeLibrary(resources);
}

TEST(AboutTexts, TheVersionTextAndTheJoinedComment) {
  struct Version {
    uint32_t header;
    uint16_t host;
    std::u16string text;
  } versions[] = {
      {0x020A019C, HOST_OTHER, u"2.6.20.1 34210204 1033 0 02062001."},
      {0x020A019C, HOST_NOT_CHECKED, u"2.6.20.1 34210204 1033 1 02062001"},
      {0x02060123, HOST_PRINTUI, u"2.6.20.1 291 1033 4 02062001"},  // 2 and 6: the low 16 bits
  };
  for (const Version& v : versions)
    EXPECT_EQ(about_FormatVersion(TEXT("%d.%d.%d.%d %d %s %d %s"), v.header, TEXT("1033"), v.host), v.text);
  EXPECT_EQ(about_FormatVersion(nullptr, 1, TEXT("x"), 0), u"");
  const std::u16string longComment(1000, u'x');
  EXPECT_EQ(about_JoinComment(TEXT("Comment:"), TEXT("sample")), u"Comment:\r\nsample");
  EXPECT_EQ(about_JoinComment(nullptr, TEXT("sample")), u"sample");
  EXPECT_EQ(about_JoinComment(TEXT("Comment:"), nullptr), u"Comment:\r\n");
  EXPECT_EQ(about_JoinComment(nullptr, nullptr), u"");
  EXPECT_EQ(about_JoinComment(TEXT("Comment:"), longComment.c_str()).size(), static_cast<size_t>(kAboutCommentChars));
  EXPECT_EQ(about_JoinComment(nullptr, longComment.substr(0, 392).c_str()).size(), 392u);
  EXPECT_EQ(about_JoinComment(nullptr, longComment.substr(0, 391).c_str()).size(), 391u);
}

// ---- the notice wizard ----

struct NoticeWizardTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvui.dll").c_str(), tolv_build::BuildPath(TOLVUI_FIXTURE)));
  }
  LONG Prompt() { return PromptDocumentSheet(name); }
};

constexpr int kBack = 0x3023, kNext = 0x3024;

TEST_F(NoticeWizardTest, TheStepGoesOneTwoThreeTwoThreeAndZeroAndTheDrawingObjectsComeBack) {
  std::vector<int32_t> steps;
  SheetState* state = nullptr;
  auto step = [&](int button) {
    return ui::Check([&, button](HWND wizard) {
      if (button >= 0) SendMessageW(wizard, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
      HWND page = Page(wizard);
      steps.push_back(Working(page, 1887));
      state = dlg_GetSheetState(page);
    });
  };
  auto visit = [&]() {
    return ui::Check([&](HWND wizard) {
      HWND page = Page(wizard);
      ASSERT_NE(state, nullptr);
      ASSERT_NE(state->noticeFont, nullptr);
      ASSERT_NE(state->noticeBrush, nullptr);
      LOGFONTW font{};
      HFONT bold = reinterpret_cast<HFONT>(SendDlgItemMessageW(page, 4910, WM_GETFONT, 0, 0));
      // Headlines draw on the banner (the null brush), body texts on the
      // shared window brush; other statics are the dialog's.
      HDC dc = GetDC(page);
      auto colour = [&](int id) {
        return SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
      };
      EXPECT_EQ(colour(4910), reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
      EXPECT_EQ(colour(4916), reinterpret_cast<LRESULT>(state->noticeBrush));
      EXPECT_EQ(colour(4925), reinterpret_cast<LRESULT>(state->noticeBrush));
      EXPECT_NE(colour(4917), reinterpret_cast<LRESULT>(state->noticeBrush));
      EXPECT_NE(colour(4917), reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
      ReleaseDC(page, dc);
      // The short headline sits centred in the banner's height (24 pixels).
      RECT banner{}, headline{};
      GetWindowRect(GetDlgItem(page, 4913), &banner);
      GetWindowRect(GetDlgItem(page, 4910), &headline);
      EXPECT_GT(headline.top, banner.top);
      EXPECT_LT(headline.bottom - headline.top, 24);
      EXPECT_EQ(headline.left, banner.left + 3);
      EXPECT_EQ(bold, state->noticeFont);
      EXPECT_TRUE(GetObjectW(bold, sizeof font, &font));
      EXPECT_EQ(font.lfWeight, FW_BOLD);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wizard, kBack)));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(wizard, kNext)));
    });
  };
  ScriptUi({
      ui::Click(1356), step(-1), visit(), step(PSBTN_NEXT), step(PSBTN_NEXT),
      ui::Check([](HWND wizard) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(wizard, kBack))); }),
      step(PSBTN_BACK), step(PSBTN_NEXT),
      ui::Check([&](HWND wizard) { SendMessageW(wizard, PSM_PRESSBUTTON, PSBTN_FINISH, 0); }),
      ui::Check([&](HWND sheet) {
        steps.push_back(Working(Page(sheet), 1887));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->noticeFont, nullptr);  // the last notice page took them away
        EXPECT_EQ(state->noticeBrush, nullptr);
        EXPECT_EQ(state->noticePages, 0);
      }),
      ui::Click(1356), visit(), ui::Cancel(),
      ui::Check([&](HWND) { EXPECT_EQ(state->noticeFont, nullptr); }),
      ui::Cancel(),
  });
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 2, 3, 0}));
}

}  // namespace

namespace {

// Every string and bitmap the identification, fax, options, About and notice
// pages load is in the resource file.
struct PageResources : SamplePrinterTest {};

TEST_F(PageResources, TheStringsAndBannersOfThesePagesAreInTheResourceFile) {
  HMODULE resources = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(resources, nullptr);
  const UINT strings[] = {265,  392,  490,  491,  492,  494,  700,  739,  740,  742,  1790, 1815, 4910, 4911,
                          4912, 4916, 4925, 4940, 4941, 4942, 4946, 4952, 4970, 4971, 4972, 4976, 4983, 5146,
                          5182, 5183, 5185, 5186, 5191, 5329, 5330, 9256, 9257, 9258, 9368, 9374, 9379};
  for (UINT id : strings) {
    WCHAR text[8] = {};
    EXPECT_GT(LoadStringW(resources, id, text, 8), 0) << id;
  }
  for (int id : {5654, 5655, 5656}) {
    HBITMAP bitmap = LoadBitmapW(resources, MAKEINTRESOURCEW(id));
    EXPECT_NE(bitmap, nullptr) << id;
    if (bitmap) DeleteObject(bitmap);
  }
  FreeLibrary(resources);
}

}  // namespace

}  // namespace options_about_notice_test
