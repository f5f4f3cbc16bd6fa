// The image pages on the production tolvui: the finishing dialog's direction
// texts and the watermark and margin icons as tables, and sessions a person
// goes through on the image sheet that the layout tab opens: margins for two
// papers typed in millimetres and in inches on a landscape page, stored per
// user or in the printer's table; the defaults with margins off; a store
// that fails; the watermark tab's placement controls; the finishing dialog.
#include <commctrl.h>
#include <prsht.h>

#include <set>
#include <string>
#include <vector>

#include "core/ddd_internal.h"
#include "core/ddd_reader.h"
#include "core/margin_store.h"
#include "core/user_store.h"
#include "common/sim_file.h"
#include "resource_bitmaps.h"
#include "sheet_core.h"
#include "tools/install/ddd_features.h"
#include "ui/pages/image_pages.h"
#include "ui/pages/margin_page.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace image_pages_test {

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

// ---------------------------------------------------------------- tables

// The reading text says the binding direction beside it, whatever the paper
// and the page turn: never the opposite of it.
TEST(ImagePageTables, TheReadingTextFollowsTheBindingDirection) {
  const struct {
    int32_t binding;
    int feature;
    int32_t id;
  } cases[] = {{1, 0, 441}, {2, 0, 442}, {1, 1, 748}, {2, 1, 749}, {0, 0, ID_NONE}, {3, 1, ID_NONE}};
  for (const auto& c : cases)
    EXPECT_EQ(pg20_DirectionTextId(c.binding, c.feature), c.id) << c.binding << " " << c.feature;
}

TEST(ImagePageTables, TheWatermarkIconsFollowThePositionAndThePageDirection) {
  const struct {
    int32_t value, count, direction, control;
    int answer;
    int32_t icon;
  } cases[] = {
      {3, 5, 3, 1645, 0, 1002}, {3, 5, 3, 1646, 0, 889}, {0, 5, 0, 1645, 0, 893}, {0, 5, 1, 1646, 0, 892},
      {1, 5, 2, 1645, 0, 1001}, {1, 5, 2, 1646, 0, 897}, {4, 5, 1, 1645, 0, 887}, {4, 5, 1, 1646, 0, 886},
      {2, 6, 0, 1646, 0, 894},  {4, 4, 0, 1645, 1, 0},   {5, 6, 0, 1645, 1, 0},   {-1, 6, 0, 1645, 1, 0},
      {2, 5, 0, 1647, 1, 0},
  };
  for (const auto& c : cases) {
    int32_t icon = 0;
    EXPECT_EQ(pg29_IconForValue(c.value, c.count, c.direction, c.control, &icon), c.answer) << c.value;
    if (c.answer == 0) {
      EXPECT_EQ(icon, c.icon) << c.value << " " << c.control;
    }
  }
}

TEST(ImagePageTables, TheMarginPicturesFollowTheOrientation) {
  const struct {
    int32_t control, orientation, count;
    int answer;
    int32_t icon;
  } cases[] = {
      {1661, 1, 2, 1, 876}, {1661, 2, 2, 1, 900}, {1662, 1, 2, 1, 882}, {1662, 2, 2, 1, 881},
      {1663, 1, 2, 1, 884}, {1663, 2, 2, 1, 883}, {1664, 1, 2, 1, 880}, {1664, 2, 2, 1, 879},
      {1661, 2, 1, 0, 0},   {1661, 1, 1, 1, 876}, {1661, 1, 3, 0, 0},   {1661, 3, 2, 0, 0},
      {1665, 1, 2, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t icon = 0;
    EXPECT_EQ(mpg_GetMarginIconId(c.control, c.orientation, c.count, &icon), c.answer) << c.control;
    if (c.answer) {
      EXPECT_EQ(icon, c.icon) << c.control << " " << c.orientation;
    }
  }
}

TEST(ImagePageTables, TheRangeWarningWritesItsLimitsWithTheirDecimals) {
  const struct {
    int32_t value;
    int decimals;
    const char16_t* text;
  } cases[] = {{0, 1, u"0.0"}, {46, 1, u"4.6"}, {500, 1, u"50.0"}, {197, 2, u"1.97"}, {5, 2, u"0.05"}, {100, 2, u"1.00"}};
  for (const auto& c : cases) {
    WCHAR text[24] = {};
    mpg_FormatLimit(c.value, c.decimals, u'.', text, 24);
    EXPECT_EQ(std::u16string(text), std::u16string(c.text)) << c.value;
  }
}

// ---------------------------------------------------------------- sessions

constexpr int kLayoutTab = 1, kImageSheetButton = 1354, kOrientationCombo = 1355;
constexpr int kMarginsTab = 2, kWatermarkTab = 1;
constexpr int kMarginsOn = 1658, kPaperList = 1361, kInches = 1690, kLeft = 1666, kRight = 1681, kTop = 1676,
              kBottom = 1686, kDefaultsButton = 1090;
constexpr uint16_t kLetter = 1, kA4 = 9;

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
std::u16string Text(HWND window, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(window, id, text, 256);
  return text;
}
winsys::sim::UiStep ToTab(int tab) {
  return ui::Check([tab](HWND sheet) { ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, tab, 0)); });
}
bool ReadOnly(HWND page, int id) { return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & ES_READONLY) != 0; }

struct ImageSheetSession : SamplePrinterTest {
  WString name;
  WCHAR* modelKey = nullptr;
  // A right-to-left user interface: the resource file placed before the
  // driver first loads it.
  virtual bool RightToLeft() const { return false; }
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    if (RightToLeft()) {
      ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvres.dll").c_str(), tolv_build::BuildPath(TOLV_RESOURCE_FILE_RTL_UI)));
    }
    LoadedUi ui(printer.driverFolder);
    ASSERT_TRUE(ui.Get<PFN_DrvPrinterEvent>("DrvPrinterEvent")(&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
    ASSERT_EQ(ddd_GetRegistryBasePath(model->main, 0, &modelKey), DDD_OK);
  }
  void TearDown() override {
    if (modelKey) GlobalFree(modelKey);
    SamplePrinterTest::TearDown();
  }

  // `access`: the rights of the application's printer handle (0 its defaults).
  LONG Prompt(std::vector<BYTE>* out, DWORD extraMode = 0, ACCESS_MASK access = 0) {
    HANDLE app = nullptr;
    PRINTER_DEFAULTSW rights{nullptr, nullptr, access};
    EXPECT_TRUE(OpenPrinterW(&name[0], &app, access ? &rights : nullptr));
    out->assign(kDevmodeSize + 16, 0xEE);
    const LONG answer = DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out->data()), nullptr,
                                            DM_IN_PROMPT | DM_OUT_BUFFER | extraMode);
    ClosePrinter(app);
    return answer;
  }
  // The script run on the document sheet: the sheet's answer, every step done.
  LONG Run(const std::vector<winsys::sim::UiStep>& steps, std::vector<BYTE>* out, DWORD extraMode = 0,
           ACCESS_MASK access = 0) {
    ScriptUi(steps);
    const LONG answer = Prompt(out, extraMode, access);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    return answer;
  }
  void ExpectCore(const std::vector<BYTE>& out, const std::vector<Change>& changes) {
    std::vector<WCHAR> file;
    const WCHAR* exchange = ExchangeFileOf(out, &file);
    CoreResult core = CoreSettings(printer.handle, model, changes, exchange);
    ExpectSameDevmode(out, core);
  }
  // The per-user record of a paper in its stored order (top, bottom, left, right), empty when none.
  std::vector<int32_t> UserMargins(uint16_t paper) {
    int32_t stored[4] = {};
    if (mrg_ReadUserMargin(printer.handle, model, modelKey, paper, stored) != 1) return {};
    return {stored[0], stored[1], stored[2], stored[3]};
  }
  std::vector<int32_t> TableMargins(uint16_t paper) {
    MarginTable* table = mrg_LoadTable(printer.handle);
    int32_t stored[4] = {};
    const bool found = table && mrg_FindInTable(table, paper, stored) == 1;
    if (table) mrg_FreeTable(table);
    if (!found) return {};
    return {stored[0], stored[1], stored[2], stored[3]};
  }
  bool HasUserMarginKey() {
    HKEY key = nullptr;
    if (!usr_OpenSubKey(printer.handle, model, TEXT("Paper Margin"), &key) || !key) return false;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return values > 0;
  }

  // Landscape on the layout tab, the image sheet on its margins tab, user
  // margins on; Letter (the document's paper) in millimetres, then A4 in
  // inches. The steps before the image sheet's OK.
  std::vector<winsys::sim::UiStep> TypeTwoPapers(std::vector<std::u16string>* shown) {
    return {
        ToTab(kLayoutTab),
        ui::Select(kOrientationCombo, 1),
        ui::Click(kImageSheetButton),
        ToTab(kMarginsTab),
        ui::Check([shown](HWND sheet) {
          HWND page = Page(sheet);
          ASSERT_NE(GetDlgItem(page, kMarginsOn), nullptr) << "template 2440";
          shown->push_back(Text(page, kLeft));
          EXPECT_TRUE(ReadOnly(page, kLeft)) << "margins off: the printer's minimum, read only";
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1667)));
        }),
        ui::Click(kMarginsOn),
        ui::Check([shown](HWND sheet) {
          HWND page = Page(sheet);
          shown->push_back(Text(page, kLeft));
          EXPECT_FALSE(ReadOnly(page, kLeft));
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1667)));
        }),
        ui::Type(kLeft, u"10.0"),
        ui::Type(kTop, u"12.5"),
        ui::Select(kPaperList, u"A4"),
        ui::Click(kInches),
        ui::Type(kRight, u"0.50"),
        ui::Click(kLeft),
        ui::Check([shown](HWND sheet) {
          HWND page = Page(sheet);
          shown->push_back(Text(page, kRight));
          shown->push_back(Text(page, kLeft));
        }),
        // The last margin is taken when the tab is left (OK), the focus still in it.
        ui::Type(kBottom, u"0.25"),
    };
  }
};

// The whole round on the image sheet, stored per user (the sheet is not in
// the system's preferences window, so the host is not checked).
TEST_F(ImageSheetSession, MarginsOfTwoPapersAreStoredPerUserInLandscape) {
  std::vector<std::u16string> shown;
  std::vector<winsys::sim::UiStep> steps = TypeTwoPapers(&shown);
  // Another tab and back, the focus never leaving the edit: the margin typed
  // last was taken (the tab shows the document's paper again).
  steps.push_back(ToTab(kWatermarkTab));
  steps.push_back(ToTab(kMarginsTab));
  steps.push_back(ui::Check([&shown](HWND sheet) { shown.push_back(Text(Page(sheet), kLeft)); }));
  steps.push_back(ui::Select(kPaperList, u"A4"));
  steps.push_back(ui::Click(kInches));
  steps.push_back(ui::Check([&shown](HWND sheet) { shown.push_back(Text(Page(sheet), kBottom)); }));
  steps.push_back(ui::Ok());
  steps.push_back(ui::Ok());
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out), IDOK);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  // The sample's Letter minimum is 4.2 mm on every side; a paper without stored margins starts from it.
  // Back on the tab, the margins are in the inches chosen there before.
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"4.2", u"4.2", u"0.50", u"0.17", u"0.39", u"0.25"}));
  // Landscape: the page's left is the paper's bottom, its top the paper's left.
  // Stored order: top, bottom, left, right.
  EXPECT_EQ(UserMargins(kLetter), (std::vector<int32_t>{42, 100, 125, 42}));
  EXPECT_EQ(UserMargins(kA4), (std::vector<int32_t>{127, 42, 42, 64}));
  EXPECT_TRUE(TableMargins(kLetter).empty());
  EXPECT_EQ(Short(out, 463), 1);
  ExpectCore(out, {{7, DDMTYPE_SHORT, 2},
                   {387, DDMTYPE_WORD, 1},
                   {1824, DDMTYPE_WORD, kA4},
                   {1825, DDMTYPE_LONG, 42},
                   {1826, DDMTYPE_LONG, 127},
                   {1827, DDMTYPE_LONG, 42},
                   {1828, DDMTYPE_LONG, 64},
                   {463, DDMTYPE_BYTE, 1}});
}

}  // namespace

namespace {

// Margins of 10.0 and 4.2 mm shown in inches (0.39 and 0.17) and their edits
// clicked through: the tab is left with the millimetres as typed.
TEST_F(ImageSheetSession, MarginsShownInInchesKeepTheirMillimetres) {
  std::vector<std::u16string> shown;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(kLayoutTab), ui::Click(kImageSheetButton), ToTab(kMarginsTab), ui::Click(kMarginsOn),
                 ui::Type(kLeft, u"10.0"), ui::Type(kTop, u"4.2"), ui::Click(kInches), ui::Click(kLeft),
                 ui::Click(kTop), ui::Click(kLeft),
                 ui::Check([&shown](HWND sheet) {
                   shown.push_back(Text(Page(sheet), kLeft));
                   shown.push_back(Text(Page(sheet), kTop));
                 }),
                 ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"0.39", u"0.17"}));
  // Stored order: top, bottom, left, right.
  EXPECT_EQ(UserMargins(kLetter), (std::vector<int32_t>{42, 42, 100, 42}));
  ExpectCore(out, {{387, DDMTYPE_WORD, 1},
                   {1825, DDMTYPE_LONG, 100},
                   {1826, DDMTYPE_LONG, 42},
                   {1827, DDMTYPE_LONG, 42},
                   {1828, DDMTYPE_LONG, 42},
                   {463, DDMTYPE_BYTE, 1}});
}

// Ticking User Margins changes no margin shown: a paper without margins of
// its own starts from those the page showed (the printer's 4.2 mm, or 0 on
// every side while setting 383 asks for that; they became 4.6 mm), and OK
// stores what was shown.
TEST_F(ImageSheetSession, TickingUserMarginsChangesNoMarginShown) {
  const struct {
    int zero;
    const char16_t* shown;
    int32_t stored;
  } cases[] = {{0, u"4.2", 42}, {1, u"0.0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zero);
    ASSERT_EQ(mrg_ResetMargins(printer.handle, model, 1, modelKey), 1);  // no margins stored by the case before
    std::vector<std::u16string> shown;
    auto look = ui::Check([&shown](HWND sheet) {
      for (int id : {kLeft, kTop, kRight, kBottom}) shown.push_back(Text(Page(sheet), id));
    });
    ScriptUi({ToTab(kLayoutTab), ui::Click(kImageSheetButton), ToTab(kMarginsTab), look, ui::Click(kMarginsOn), look,
              ui::Ok(), ui::Ok()});
    HANDLE app = nullptr;
    ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
    std::vector<BYTE> in(kDevmodeSize + 16), out(kDevmodeSize + 16);
    ASSERT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(in.data()), nullptr, DM_OUT_BUFFER),
              IDOK);
    ASSERT_EQ(ddm_SetValueArgTyped(reinterpret_cast<SettingsBuffer*>(in.data()), nullptr, 383, DDMTYPE_BYTE,
                                   SettingArg::Number(c.zero)),
              ITEM_OK);
    ASSERT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()),
                                  reinterpret_cast<PDEVMODEW>(in.data()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDOK);
    ClosePrinter(app);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_EQ(shown, std::vector<std::u16string>(8, c.shown));
    EXPECT_EQ(UserMargins(kLetter), std::vector<int32_t>(4, c.stored));
  }
}

// A store that fails keeps the image sheet open with its message and the
// margins as typed; once the store works again, OK stores them.
TEST_F(ImageSheetSession, AFailingStoreKeepsTheSheetOpenWithTheTypedMargins) {
  std::vector<std::u16string> shown, kept;
  std::vector<winsys::sim::UiStep> steps = TypeTwoPapers(&shown);
  steps.push_back(ui::Check([](HWND) { winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, winsys::sim::kAlways); }));
  steps.push_back(ui::Ok());
  steps.push_back(ui::Check([&kept](HWND sheet) {
    WCHAR title[64] = {};
    GetWindowTextW(sheet, title, 64);
    kept.push_back(title);
    HWND page = Page(sheet);
    kept.push_back(Text(page, kRight));
    kept.push_back(Text(page, kBottom));
    winsys::sim::FailCall("registry.write", 0, 0);
  }));
  steps.push_back(ui::Ok());
  steps.push_back(ui::Ok());
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out), IDOK);
  EXPECT_EQ(kept, (std::vector<std::u16string>{u"Image Settings", u"0.50", u"0.25"}));
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"The paper margins could not be saved. Check that you may change the printer's settings, then try again.");
  EXPECT_EQ(UserMargins(kLetter), (std::vector<int32_t>{42, 100, 125, 42}));
  EXPECT_EQ(UserMargins(kA4), (std::vector<int32_t>{127, 42, 42, 64}));
  EXPECT_EQ(Short(out, 463), 1);
}

// A new sitting (463 = 0: the last margins went to the printer's table)
// whose margins go per user: the page shows the person's stored A4
// margins, and setting Letter's keeps them.
TEST_F(ImageSheetSession, ANewSittingKeepsTheStoredMarginsOfPapersNotEdited) {
  const int32_t a4[4] = {80, 70, 60, 50};  // display order: top, bottom, right, left
  ASSERT_EQ(mrg_WriteUserMargin(printer.handle, model, modelKey, kA4, a4, MARGIN_PORTRAIT), 1);
  std::u16string a4Left;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(kLayoutTab), ui::Click(kImageSheetButton), ToTab(kMarginsTab), ui::Click(kMarginsOn),
                 ui::Type(kLeft, u"10.0"), ui::Select(kPaperList, u"A4"),
                 ui::Check([&a4Left](HWND sheet) { a4Left = Text(Page(sheet), kLeft); }), ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(a4Left, u"5.0");
  // Stored order: top, bottom, left, right.
  EXPECT_EQ(UserMargins(kA4), (std::vector<int32_t>{80, 70, 50, 60}));
  EXPECT_EQ(UserMargins(kLetter), (std::vector<int32_t>{42, 42, 100, 42}));
  ExpectCore(out, {{387, DDMTYPE_WORD, 1},
                   {1824, DDMTYPE_WORD, kA4},
                   {1825, DDMTYPE_LONG, 50},
                   {1826, DDMTYPE_LONG, 60},
                   {1827, DDMTYPE_LONG, 80},
                   {1828, DDMTYPE_LONG, 70},
                   {463, DDMTYPE_BYTE, 1}});
}

// Printing preferences whose handle may not change the printer: the
// printer's table cannot be written, the sheet stays open with the message.
TEST_F(ImageSheetSession, ATableThePrinterRefusesKeepsTheSheetOpen) {
  std::vector<std::u16string> shown;
  std::u16string kept;
  std::vector<winsys::sim::UiStep> steps = TypeTwoPapers(&shown);
  steps.push_back(ui::Ok());
  steps.push_back(ui::Check([&kept](HWND sheet) { kept = Text(Page(sheet), kRight); }));
  steps.push_back(ui::Cancel());
  steps.push_back(ui::Cancel());
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out, DM_USER_DEFAULT), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  EXPECT_EQ(kept, u"0.50");
  EXPECT_TRUE(TableMargins(kLetter).empty());
  EXPECT_FALSE(HasUserMarginKey());
}

// The defaults button with user margins off: the user's stored margins go,
// none are written.
TEST_F(ImageSheetSession, DefaultsWithMarginsOffDeleteTheStoredMargins) {
  const int32_t display[4] = {80, 80, 80, 80};
  ASSERT_EQ(mrg_WriteUserMargin(printer.handle, model, modelKey, kLetter, display, MARGIN_PORTRAIT), 1);
  ASSERT_TRUE(HasUserMarginKey());
  ScriptUi({
      ToTab(kLayoutTab),
      ui::Click(kImageSheetButton),
      ToTab(kMarginsTab),
      ui::Click(kMarginsOn),
      ui::Click(kDefaultsButton),
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_EQ(SendDlgItemMessageW(page, kMarginsOn, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_TRUE(ReadOnly(page, kLeft));
        // With user margins off a step changes nothing.
        const std::u16string before = Text(page, kLeft);
        SendMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90), reinterpret_cast<LPARAM>(GetDlgItem(page, 1667)));
        EXPECT_EQ(Text(page, kLeft), before);
      }),
      ui::Ok(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_FALSE(HasUserMarginKey());
  EXPECT_TRUE(UserMargins(kLetter).empty());
  EXPECT_EQ(Short(out, 387), 0);
}

// A Defaults button puts back its own page's settings and nothing of
// another page's, and asks nothing about them: the fine gradation chosen on
// the colour tab (which the defaults' own check takes for a conflict with
// standard image quality) stays through the margins' Defaults, which resets
// the margins typed, and through the Options tab's Defaults.
TEST_F(ImageSheetSession, ADefaultsLeavesTheColourTabsGradation) {
  const struct {
    const char* page;
    std::vector<winsys::sim::UiStep> steps;  // after the gradation, up to the Defaults
    const char16_t* left;                    // the left margin shown after it, or nullptr
  } cases[] = {
      {"margins",
       {ToTab(kLayoutTab), ui::Click(kImageSheetButton), ToTab(kMarginsTab), ui::Click(kMarginsOn),
        ui::Type(kLeft, u"10.0")},
       u"4.2"},
      {"options", {ToTab(3), ui::Click(3290)}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    ASSERT_EQ(mrg_ResetMargins(printer.handle, model, 1, modelKey), 1);
    const size_t logged = winsys::sim::MessageBoxCount();
    std::u16string left;
    std::vector<winsys::sim::UiStep> steps = {ToTab(2), ui::Select(1225, 1)};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    steps.push_back(ui::Click(kDefaultsButton));
    steps.push_back(ui::Check([&left](HWND sheet) { left = Text(Page(sheet), kLeft); }));
    if (c.left) steps.push_back(ui::Ok());
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(winsys::sim::MessageBoxCount(), logged) << "a Defaults asks nothing of another page's setting";
    if (c.left) {
      EXPECT_EQ(left, c.left);
    }
    EXPECT_TRUE(UserMargins(kLetter).empty());
    ExpectCore(out, {{291, DDMTYPE_WORD, 3}});
  }
}

// Cancel after typed margins stores nothing.
TEST_F(ImageSheetSession, CancelStoresNoMargins) {
  std::vector<std::u16string> shown;
  std::vector<winsys::sim::UiStep> steps = TypeTwoPapers(&shown);
  steps.push_back(ui::Cancel());
  steps.push_back(ui::Ok());
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out), IDOK);
  EXPECT_FALSE(HasUserMarginKey());
  EXPECT_EQ(Short(out, 387), 0);
  ExpectCore(out, {{7, DDMTYPE_SHORT, 2}});
}

// The image sheet stores its margins at its own OK; a Cancel of the sheet
// it was opened from puts both stores back as they were (the margins stayed
// stored). Letter had margins of its own before, per user and in the table.
TEST_F(ImageSheetSession, ACancelOfTheSheetPutsBackTheMarginsItsImageSheetStored) {
  const int32_t before[4] = {80, 81, 82, 83};
  const struct {
    const char* name;
    DWORD mode;
    ACCESS_MASK access;
  } cases[] = {{"per user", 0, 0}, {"the printer's table", DM_USER_DEFAULT, PRINTER_ALL_ACCESS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(mrg_WriteUserMargin(printer.handle, model, modelKey, kLetter, before, MARGIN_PORTRAIT), 1);
    MarginTable* table = mrg_LoadTable(printer.handle);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(mrg_SetInTable(printer.handle, kLetter, before, table, MARGIN_PORTRAIT), 1);
    ASSERT_EQ(mrg_SaveTable(printer.handle, table), 1);
    mrg_FreeTable(table);
    const std::vector<int32_t> user = UserMargins(kLetter), printers = TableMargins(kLetter);
    std::vector<std::u16string> shown;
    std::vector<int32_t> storedAtItsOk;
    std::vector<winsys::sim::UiStep> steps = TypeTwoPapers(&shown);
    steps.push_back(ui::Ok());
    steps.push_back(ui::Check([&](HWND) { storedAtItsOk = c.mode ? TableMargins(kA4) : UserMargins(kA4); }));
    steps.push_back(ui::Cancel());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out, c.mode, c.access), IDCANCEL);
    EXPECT_EQ(storedAtItsOk, (std::vector<int32_t>{127, 42, 42, 64}));
    EXPECT_EQ(UserMargins(kLetter), user);
    EXPECT_EQ(TableMargins(kLetter), printers);
    EXPECT_TRUE(UserMargins(kA4).empty());
    EXPECT_TRUE(TableMargins(kA4).empty());
  }
}

// The printing preferences of the system's own window (sheet flag for the
// host test, a caption no pattern names) with a handle that may change the
// printer: the printer's margin table.
TEST_F(ImageSheetSession, AnUnknownHostStoresTheMarginsInThePrintersTable) {
  std::vector<std::u16string> shown;
  std::vector<winsys::sim::UiStep> steps = TypeTwoPapers(&shown);
  steps.push_back(ui::Ok());
  steps.push_back(ui::Ok());
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out, DM_USER_DEFAULT, PRINTER_ALL_ACCESS), IDOK);
  EXPECT_FALSE(HasUserMarginKey());
  EXPECT_EQ(TableMargins(kLetter), (std::vector<int32_t>{42, 100, 125, 42}));
  EXPECT_EQ(TableMargins(kA4), (std::vector<int32_t>{127, 42, 42, 64}));
  EXPECT_EQ(Short(out, 463), 0);
}

}  // namespace

namespace {

// Margins for any paper the document prints on (A3, Ledger, a custom size
// no form has), not only Letter and A4: the list chooses the document's
// paper, User Margins makes its edits writable, a margin typed is stored for
// that paper, and the next sitting shows it writable again.
TEST_F(ImageSheetSession, EveryPaperOfTheDocumentTakesItsOwnMargins) {
  const std::vector<winsys::sim::UiStep> a3{ui::Click(3855), ui::Select(1006, u"A3"), ui::Ok()};
  const std::vector<winsys::sim::UiStep> ledger{ui::Click(3855), ui::Select(1006, u"Ledger"), ui::Ok()};
  const std::vector<winsys::sim::UiStep> custom{ui::Click(3855), ui::Click(1816), ui::Type(3791, u"150"),
                                                ui::Type(3792, u"200"), ui::Ok(), ui::Ok()};
  const struct {
    const std::vector<winsys::sim::UiStep>* paper;
    uint16_t code;
    const char16_t* entry;
  } cases[] = {{&a3, 8, u"A3"}, {&ledger, 17, u"Ledger"}, {&custom, 256, u"Custom 150 x 200 mm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(mrg_ResetMargins(printer.handle, model, 1, modelKey), 1);
    std::vector<std::u16string> chosen;
    std::vector<bool> writable;
    auto look = ui::Check([&](HWND sheet) {
      HWND page = Page(sheet);
      HWND list = GetDlgItem(page, kPaperList);
      const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
      WCHAR text[64] = {};
      if (at != LB_ERR) SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
      chosen.push_back(text);
      chosen.push_back(Text(page, kLeft));
      writable.push_back(!ReadOnly(page, kLeft) && IsWindowEnabled(GetDlgItem(page, 1667)));
    });
    const std::vector<winsys::sim::UiStep> open{ToTab(kLayoutTab), ui::Click(kImageSheetButton), ToTab(kMarginsTab)};
    std::vector<winsys::sim::UiStep> steps = *c.paper;
    steps.insert(steps.end(), open.begin(), open.end());
    steps.insert(steps.end(), {ui::Click(kMarginsOn), ui::Type(kLeft, u"20.0"), ui::Tab(), look, ui::Ok(), ui::Ok()});
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    // The next sitting, on the settings handed back.
    steps = open;
    steps.insert(steps.end(), {look, ui::Cancel(), ui::Cancel()});
    ScriptUi(steps);
    HANDLE app = nullptr;
    ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
    std::vector<BYTE> again(kDevmodeSize + 16);
    EXPECT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(again.data()),
                                  reinterpret_cast<PDEVMODEW>(out.data()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDCANCEL);
    ClosePrinter(app);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
    EXPECT_EQ(chosen, (std::vector<std::u16string>{c.entry, u"20.0", c.entry, u"20.0"}));
    EXPECT_EQ(writable, (std::vector<bool>{true, true}));
    // Stored order: top, bottom, left, right; the left typed, the others the printer's minimum.
    const std::vector<int32_t> stored = UserMargins(c.code);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2], 200);
    EXPECT_EQ(Short(out, 387), 1);
  }
}

// The watermark tab: the offset controls come with the custom placement,
// and both icons follow the position.
TEST_F(ImageSheetSession, TheWatermarkTabShowsItsOffsetsForACustomPlacement) {
  std::vector<bool> shown;
  std::vector<HANDLE> icons;
  auto look = [&](HWND sheet) {
    HWND page = Page(sheet);
    shown.push_back(IsWindowVisible(GetDlgItem(page, 2782)) != 0);
    icons.push_back(reinterpret_cast<HANDLE>(SendDlgItemMessageW(page, 1645, STM_GETICON, 0, 0)));
  };
  ScriptUi({
      ToTab(kLayoutTab),
      ui::Click(kImageSheetButton),
      ToTab(kWatermarkTab),
      ui::Check(look),
      ui::Click(2786),
      ui::Select(1648, u"Bottom Left"),
      ui::Check(look),
      ui::Ok(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_NE(icons[0], nullptr);
  EXPECT_NE(icons[1], nullptr);
  EXPECT_NE(icons[0], icons[1]);
  ExpectCore(out, {{459, DDMTYPE_BYTE, 1}, {382, DDMTYPE_WORD, 3}});
}

// The finishing dialog of the first tab: its reading text says the binding
// direction beside it whatever the page turn, and the direction is the
// booklet's page opening the job prints with (for a booklet: without one
// both are grey); every size entry 34 names is in its paper list, the custom
// size among them.
TEST_F(ImageSheetSession, TheFinishingDialogReadsAsItsBindingDirection) {
  std::vector<std::u16string> texts;
  std::vector<std::u16string> papers;
  auto look = [&](HWND dialog) { texts.push_back(Text(dialog, 1524)); };
  winsys::sim::ScriptMessageBoxes({IDYES});
  ScriptUi({
      ui::Click(1003),
      ui::Click(1531),
      ui::Check([&](HWND dialog) {
        look(dialog);
        HWND combo = GetDlgItem(dialog, 1529);
        const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          WCHAR text[64] = {};
          SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          papers.push_back(text);
        }
      }),
      // Opening the list offers the same papers.
      ui::Check([](HWND dialog) {
        HWND combo = GetDlgItem(dialog, 1529);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1529, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo));
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 9);
      }),
      ui::Select(1009, u"Right to Left"),
      ui::Check(look),
      ui::Select(1779, u"Upright Pages"),
      ui::Check(look),
      ui::Select(1009, u"Left to Right"),
      ui::Check(look),
      ui::Click(1092),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"The pages are read from left to right.",
                                                u"The pages are read from right to left.",
                                                u"The pages are read from right to left.",
                                                u"The pages are read from left to right."}));
  ASSERT_EQ(papers.size(), 9u);
  EXPECT_EQ(std::vector<std::u16string>(papers.begin(), papers.end() - 1),
            (std::vector<std::u16string>{u"Letter", u"Legal", u"Executive", u"A3", u"A4", u"A5", u"B5 (JIS)",
                                         u"Ledger"}));
  EXPECT_EQ(papers.back().rfind(u"Custom", 0), 0u) << "the custom size, with its size";
  ExpectCore(out, {{343, DDMTYPE_WORD, 1}, {321, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 3}, {328, DDMTYPE_WORD, 2},
                   {322, DDMTYPE_WORD, 1}, {437, DDMTYPE_BYTE, 2}, {328, DDMTYPE_WORD, 1}, {322, DDMTYPE_WORD, 0}});
}

// A driver with feature 0x20 names the direction by the way the pages open.
TEST_F(ImageSheetSession, TheFinishingDialogOfADriverWithFeature0x20) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0x20, 0));
  std::u16string text;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(1003), ui::Check([&](HWND dialog) { text = Text(dialog, 1524); }), ui::Click(1092),
                 ui::Cancel()},
                &out),
            IDCANCEL);
  EXPECT_EQ(text, u"The booklet opens like a book bound on the left.");
  features.Use(0, 0);
}

// The colour tab (template 2231): the control after colour matching shows
// the setting the matching calls for, or hides.
TEST_F(ImageSheetSession, TheColourTabFollowsTheColourMatching) {
  std::vector<std::u16string> shown;
  std::vector<bool> visible;
  auto look = [&](HWND sheet) {
    HWND page = Page(sheet);
    HWND combo = GetDlgItem(page, 1224);
    visible.push_back(IsWindowVisible(combo) != 0);
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR text[64] = {};
    if (at >= 0) SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    shown.push_back(text);
  };
  ScriptUi({
      ToTab(2),
      ui::Check([](HWND sheet) { ASSERT_NE(GetDlgItem(Page(sheet), 1079), nullptr) << "template 2231"; }),
      ui::Check(look),
      ui::Select(1093, u"Saturation"),
      ui::Check(look),
      ui::Select(1093, u"Perceptual"),
      ui::Check(look),
      ui::Select(1224, u"Presentation"),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(visible, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(shown[1], u"Standard");
  EXPECT_EQ(shown[2], u"Photo");
  ExpectCore(out, {{293, DDMTYPE_WORD, 3}, {293, DDMTYPE_WORD, 2}, {390, DDMTYPE_WORD, 1}});
}

}  // namespace

namespace {

// Under a right-to-left user interface the image sheet's tabs are mirrored
// when its binding tab opens.
struct RightToLeftImageSheet : ImageSheetSession {
  bool RightToLeft() const override { return true; }
};

bool TabsMirrored(HWND sheet) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  return (GetWindowLongW(tabs, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

TEST_F(RightToLeftImageSheet, TheImageSheetsTabsAreMirrored) {
  bool mirrored = false;
  ScriptUi({
      ToTab(kLayoutTab),
      ui::Click(kImageSheetButton),
      ui::Check([&mirrored](HWND sheet) { mirrored = TabsMirrored(sheet); }),
      ui::Cancel(),
      ui::Cancel(),
  });
  std::vector<BYTE> out;
  EXPECT_EQ(Prompt(&out), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(mirrored);
}

}  // namespace

namespace {

// The installed sample DDD with its colour class (header entry 5) changed:
// class 1 makes the device colour kind 2, which shows the colour tab's
// second template (2561).
bool UseColourClass(const std::u16string& path, uint8_t colourClass) {
  std::vector<BYTE> bytes = FileBytes(path.c_str());
  DddImage image{};
  if (bytes.empty() || ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &image, nullptr, 2) != DDD_OK) return false;
  const int64_t at = image.index->entryStart[5];
  ddd_Close(&image);
  if (at < 0 || static_cast<size_t>(at) >= bytes.size()) return false;
  bytes[static_cast<size_t>(at)] = colourClass;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  CloseHandle(file);
  return ok;
}

// The colour at the middle of the left and of the right third of a sample
// control, as the window manager paints it.
std::pair<COLORREF, COLORREF> SampleEnds(HWND page, int id) {
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HWND sample = GetDlgItem(page, id);
  RECT r{};
  GetClientRect(sample, &r);
  HDC dc = GetDC(sample);
  const int y = (r.top + r.bottom) / 2;
  const auto ends = std::make_pair(GetPixel(dc, r.left + (r.right - r.left) / 6, y),
                                   GetPixel(dc, r.right - 1 - (r.right - r.left) / 6, y));
  ReleaseDC(sample, dc);
  return ends;
}

struct ColourTabVariant : ImageSheetSession, testing::WithParamInterface<bool> {
  bool RightToLeft() const override { return GetParam(); }
};

// The colour tab of a device of the other colour kind (template 2561) shows
// its level samples, mirrored under a right-to-left user interface; the
// levels follow the colour range setting.
TEST_P(ColourTabVariant, TheSecondTemplateShowsItsSamplesMirroredRightToLeft) {
  const bool rtl = GetParam();
  ASSERT_TRUE(UseColourClass(printer.dddPath, 1));
  ddm_Close(model);
  model = ddm_Open(printer.handle);
  ASSERT_NE(model, nullptr);
  // The samples' own left edges: the dark ends of their grey ramps.
  const std::u16string resources = printer.driverFolder + u"tolvres.dll";
  const COLORREF id5138 = resource_bitmaps::FilePixel(resources.c_str(), 5138, 0, 8);
  const COLORREF id5140 = resource_bitmaps::FilePixel(resources.c_str(), 5140, 0, 8);
  std::pair<COLORREF, COLORREF> first, third;
  ScriptUi({
      ToTab(2),
      ui::Check([&](HWND sheet) {
        HWND page = Page(sheet);
        ASSERT_NE(GetDlgItem(page, 1311), nullptr) << "template 2561";
        EXPECT_EQ(GetDlgItem(page, 1079), nullptr);
        first = SampleEnds(page, 1100);
        third = SampleEnds(page, 1110);
      }),
      ui::Click(1317),
      ui::Select(1098, 1),
      ui::Type(1094, u"5"),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(rtl ? first.second : first.first, id5138);
  EXPECT_NE(rtl ? first.first : first.second, id5138);
  EXPECT_EQ(rtl ? third.second : third.first, id5140);
  ExpectCore(out, {{1314, DDMTYPE_BOOL, 1}, {272, DDMTYPE_WORD, 1}, {276, DDMTYPE_SHORT, 5}});
}
INSTANTIATE_TEST_SUITE_P(Languages, ColourTabVariant, testing::Bool());

}  // namespace

namespace {

// A profile file the colour sheet takes: an RGB monitor profile's header.
void WriteGoodProfile(const WCHAR* path) {
  std::vector<BYTE> bytes(132, 0);
  auto put = [&](size_t at, const char* code) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(code[i]);
  };
  put(12, "mntr");
  put(16, "RGB ");
  put(20, "XYZ ");
  put(36, "acsp");
  CreateDirectoryW(TEXT("C:\\Profiles"), nullptr);
  ASSERT_TRUE(sim_file::Write(path, bytes.data(), bytes.size()));
}

// The binding tab's shifts and "Shift Both Sides" (with their range
// labels) are usable only while a binding shift is chosen, and the back
// shift only while both sides are shifted; choosing them and going back to
// "Off" leaves the DEVMODE the core's.
TEST_F(ImageSheetSession, TheShiftsFollowTheBindingShift) {
  const std::vector<int> shifts{1201, 1204, 1029, 1202, 1010, 1206, 1203};
  std::vector<std::vector<bool>> seen;
  auto look = ui::Check([&](HWND sheet) {
    std::vector<bool> usable;
    for (int id : shifts) usable.push_back(IsWindowEnabled(GetDlgItem(Page(sheet), id)) != FALSE);
    seen.push_back(usable);
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(kLayoutTab), ui::Click(kImageSheetButton), look, ui::Select(1006, u"Left"), look,
                 ui::Click(1201), look, ui::Click(1201), look, ui::Select(1006, u"Off"), look, ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  const std::vector<bool> grey(shifts.size(), false), usable(shifts.size(), true),
      front{true, true, true, true, false, false, false};
  EXPECT_EQ(seen, (std::vector<std::vector<bool>>{grey, front, usable, front, grey}));
  ExpectCore(out, {{267, DDMTYPE_WORD, 1}, {1283, DDMTYPE_BOOL, 1}, {1283, DDMTYPE_BOOL, 0}, {267, DDMTYPE_WORD, 0}});
}

// A shift is kept in tenths of a millimetre and shown in millimetres or
// inches: 5 mm typed and stepped down is 4 mm, 40 in the settings, shown as
// 0.2 in; 0.5 in typed is 12.7 mm, kept as such while it shows as 13 mm.
TEST_F(ImageSheetSession, AShiftTypedIsKeptInTenthsOfAMillimetre) {
  std::vector<std::u16string> shown;
  auto look = [&](int id) { return ui::Check([&shown, id](HWND sheet) { shown.push_back(Text(Page(sheet), id)); }); };
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(kLayoutTab), ui::Click(kImageSheetButton), ui::Select(1006, u"Left"), ui::Click(1201),
                 ui::Type(1204, u"5"), ui::Tab(), ui::Click(1204), ui::Key(VK_DOWN), look(1204), ui::Click(1758),
                 look(1204), ui::Type(1010, u"0.5"), ui::Tab(), ui::Click(1757), look(1010), ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"4", u"0.2", u"13"}));
  ExpectCore(out, {{267, DDMTYPE_WORD, 1}, {1283, DDMTYPE_BOOL, 1}, {268, DDMTYPE_WORD, 40}, {269, DDMTYPE_WORD, 127}});
}

// The colour and image settings of one sitting: the colour sheet from the
// colour tab (one set of levels for all colours, the balance on with the
// magenta channel, a second profile from a file), the layout dialog of the
// layout tab with the
// booklet, and the image sheet (binding shift, a custom watermark placement,
// margins of two papers in millimetres and inches on a landscape page), then
// OK applies. What the sheet hands back is the core's, byte for byte, with
// the profile's path in the exchange file and the margins in the user's store.
TEST_F(ImageSheetSession, TheColourAndImageSettingsOfOneSitting) {
  const WCHAR profile[] = TEXT("C:\\Profiles\\good.icc");
  WriteGoodProfile(profile);
  winsys::sim::ScriptFileDialogs({{false, profile}});
  winsys::sim::ScriptMessageBoxes({IDYES});  // the booklet prints on both sides
  std::vector<std::u16string> shown;
  std::vector<winsys::sim::UiStep> steps = {
      ToTab(2),
      ui::Select(1093, u"Perceptual"),  // the driver's matching, which the profiles need
      ui::Click(1087),
      ui::Check([](HWND sheet) { ASSERT_NE(GetDlgItem(Page(sheet), 1098), nullptr) << "template 506"; }),
      ui::Click(1317),
      ui::Click(1311),
      ToTab(1),
      ui::Click(1227),
      ui::Select(1228, u"Magenta"),
      ToTab(2),
      ui::Click(1192),  // the ICC profile correction, whose profiles follow
      ui::Click(1001),
      ui::Ok(),
      ToTab(kLayoutTab),
      ui::Click(1352),
      ui::Click(1515),
      ui::Click(1092),
  };
  std::vector<winsys::sim::UiStep> margins = TypeTwoPapers(&shown);
  // The image sheet: its binding tab first, the watermark tab, then the margins.
  margins.insert(margins.begin() + 3, {ui::Select(1006, u"Left"), ToTab(kWatermarkTab), ui::Click(2786)});
  steps.insert(steps.end(), margins.begin(), margins.end());
  steps.push_back(ui::Ok());
  steps.push_back(ui::Ok());
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out), IDOK);
  EXPECT_EQ(winsys::sim::PendingFileDialogs(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(UserMargins(kLetter), (std::vector<int32_t>{42, 100, 125, 42}));
  EXPECT_EQ(UserMargins(kA4), (std::vector<int32_t>{127, 42, 42, 64}));
  EXPECT_EQ(Short(out, 463), 1);
  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  CoreResult core = CoreSettings(printer.handle, model,
                                 {{293, DDMTYPE_WORD, 2}, {1314, DDMTYPE_BOOL, 1}, {1314, DDMTYPE_BOOL, 0},
                                  {1315, DDMTYPE_BOOL, 1}, {391, DDMTYPE_WORD, 2},
                                  {286, DDMTYPE_WORD, 2}, {1304, DDMTYPE_BOOL, 1}, {1305, DDMTYPE_BOOL, 0},
                                  {16, DDMTYPE_SHORT, 3}, {321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1},
                                  {7, DDMTYPE_SHORT, 2}, {267, DDMTYPE_WORD, 1},
                                  {459, DDMTYPE_BYTE, 1}, {387, DDMTYPE_WORD, 1}, {1824, DDMTYPE_WORD, kA4},
                                  {1825, DDMTYPE_LONG, 42}, {1826, DDMTYPE_LONG, 127}, {1827, DDMTYPE_LONG, 42},
                                  {1828, DDMTYPE_LONG, 64}, {463, DDMTYPE_BYTE, 1}},
                                 exchange, {{1833, profile}});
  ExpectSameDevmode(out, core);
  EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer.handle, model, core));
}

}  // namespace

}  // namespace image_pages_test
