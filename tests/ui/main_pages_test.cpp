// The first two tabs of the printing preferences and their dialogs, on the
// production tolvui: the tables' shape and the resources they name, the size
// rules of the copies edit and the logo, and sessions a person goes through
// on each variant of the first tab (finisher kinds 1, 2 and 3), with what the
// sheet hands back compared byte for byte with the settings core's.
#include <cstring>
#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/settings_blocks.h"
#include "sheet_core.h"
#include "tools/install/ddd_features.h"
#include "ui/controls/control_records.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/main_pages.h"
#include "ui/pages/page_tables.h"
#include "ui_fixture.h"

// Its own names, apart from the other sources of its unity batch.
namespace main_pages_test {

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

// ---------------------------------------------------------------- tables

TEST(MainPageTables, EachVariantHoldsItsRecords) {
  struct Case {
    const PageControlTable* table;
    uint16_t count;
    uint32_t help;
  } cases[] = {{&kPage1Controls, 32, 9999},  {&kPage1StaplerControls, 25, 9999}, {&kPage1NoticeControls, 33, 9999},
               {&kPage2Controls, 13, 9999},  {&kPage10Controls, 7, 1550},       {&kPage21Controls, 7, 91030},
               {&kPage53Controls, 7, 43100}, {&kPage54Controls, 15, 43200}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->count, c.count);
    EXPECT_EQ(c.table->helpId, c.help);
  }
}

// Every string and bitmap the tables and the handlers load.
void CollectIds(const PageControlTable& table, std::set<int>* strings, std::set<int>* bitmaps) {
  for (int i = 0; i < table.count; ++i) {
    const ControlRecord& r = table.records[i];
    if (r.labelStringId != ID_NONE) strings->insert(r.labelStringId);
    if (r.type == CTL_PICTURE && r.extra) {
      const auto* picture = static_cast<const PictureDescriptor*>(r.extra);
      if (picture->bitmapId) bitmaps->insert(picture->bitmapId);
    }
  }
}

struct MainPageResources : SamplePrinterTest {};

TEST_F(MainPageResources, EveryStringAndBitmapTheTablesLoadIsInTheResourceFile) {
  std::set<int> strings = {5189, 5190, 265}, bitmaps;
  for (const PageControlTable* t : {&kPage1Controls, &kPage1StaplerControls, &kPage1NoticeControls, &kPage2Controls,
                                    &kPage10Controls, &kPage21Controls, &kPage53Controls, &kPage54Controls})
    CollectIds(*t, &strings, &bitmaps);
  for (const ControlRecord& r : kSpecialPagesChoices) strings.insert(r.labelStringId);
  EXPECT_EQ(bitmaps, (std::set<int>{5350, 5651, 5661}));
  HMODULE res = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  for (int id : strings) {
    WCHAR text[256] = {};
    EXPECT_GT(LoadStringW(res, static_cast<UINT>(id), text, 256), 0) << "string " << id;
  }
  for (int id : bitmaps) EXPECT_NE(FindResourceW(res, MAKEINTRESOURCEW(id), RT_BITMAP), nullptr) << "bitmap " << id;
  FreeLibrary(res);
}

TEST(MainPageTables, TheCopiesEditHoldsTheDigitsOfTheLargestCount) {
  const struct {
    int32_t max;
    int digits;
  } cases[] = {{1, 1}, {9, 1}, {10, 2}, {99, 2}, {999, 3}, {1000, 4}, {2147483647, 10}};
  for (const auto& c : cases) EXPECT_EQ(pg_DigitCount(c.max), c.digits) << c.max;
}

TEST(MainPageTables, TheLogoStaysWithinThePage) {
  const RECT client{0, 0, 300, 200};
  const struct {
    uint16_t w, h;
    int ew, eh;
  } cases[] = {{120, 40, 120, 40}, {299, 199, 299, 199}, {300, 200, 300, 200}, {301, 201, 300, 200},
               {65535, 65535, 300, 200}, {0, 0, 300, 200}};
  for (const auto& c : cases) {
    int w = -1, h = -1;
    ASSERT_EQ(pg_ClampLogoSize(c.w, c.h, &client, &w, &h), 1);
    EXPECT_EQ(w, c.ew) << c.w;
    EXPECT_EQ(h, c.eh) << c.h;
  }
  const RECT pixel{0, 0, 1, 1};
  int w1 = 0, h1 = 0;
  ASSERT_EQ(pg_ClampLogoSize(120, 40, &pixel, &w1, &h1), 1);
  EXPECT_EQ(w1, 1);
  EXPECT_EQ(h1, 1);
  const RECT empty{10, 10, 10, 50};
  int w = 0, h = 0;
  EXPECT_EQ(pg_ClampLogoSize(5, 5, &empty, &w, &h), 0);
}

// ---------------------------------------------------------------- sessions

struct MainPagesSession : InitializedPrinterTest {

  // The installed finisher (device setting 4359) decides the first tab's variant.
  void InstallFinisher(uint8_t finisher) { InstallFinisherOf(printer.handle, &model, finisher); }


  LONG Prompt(std::vector<BYTE>* out) { return PromptSheet(&name, out); }

  // The sheet handed back what the core makes of the same changes.
  void ExpectCore(const std::vector<BYTE>& out, const std::vector<Change>& changes) {
    std::vector<WCHAR> file;
    const WCHAR* exchange = ExchangeFileOf(out, &file);
    CoreResult core = CoreSettings(printer.handle, model, changes, exchange);
    ExpectSameDevmode(out, core);
    EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer.handle, model, core));
  }
};

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
std::u16string Text(HWND window, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(window, id, text, 256);
  return text;
}
winsys::sim::UiStep ToTab(int tab) {
  return ui::Check([tab](HWND sheet) { ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, tab, 0)); });
}

// Template 518: job type, typed copies, staple 9 (the finishing dialog opens
// by itself and is answered), then page 2's manual scaling on and off.
TEST_F(MainPagesSession, TheFirstVariantWithStapleAndScaling) {
  InstallFinisher(1);
  int finishingOpened = 0;
  std::u16string scaleOn, scaleOff;
  ScriptUi({
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_NE(GetDlgItem(page, 1018), nullptr) << "template 518";
        EXPECT_EQ(GetDlgItem(page, 3858), nullptr);
        EXPECT_EQ(ComboText(page, 1699), u"Normal Print");
        EXPECT_EQ(Text(page, 1698), u"&Job Type:");
        EXPECT_EQ(Text(page, 1327), u"Copies:") << "named by the driver data's copies item";
      }),
      ui::Select(1699, u"Delayed Print"),
      ui::Type(1011, u"3"),
      ui::Select(1018, u"Saddle Stitch"),
      ui::Check([&](HWND dialog) {
        ++finishingOpened;
        EXPECT_NE(GetDlgItem(dialog, 1531), nullptr) << "the finishing dialog (template 532)";
      }),
      ui::Click(1092),
      ToTab(1),
      ui::Select(1008, u"A4"),  // Letter onto A4: the fit is below 100 %
      ui::Click(1184),
      ui::Check([&](HWND sheet) { scaleOn = Text(Page(sheet), 1010); }),
      ui::Click(1184),
      ui::Check([&](HWND sheet) { scaleOff = Text(Page(sheet), 1010); }),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(finishingOpened, 1);
  EXPECT_EQ(scaleOn, u"100");
  const int fit = std::stoi(std::string(scaleOff.begin(), scaleOff.end()));
  EXPECT_GT(fit, 90);
  EXPECT_LT(fit, 100);
  EXPECT_EQ(Short(out, 334), 4);
  EXPECT_EQ(Short(out, 12), 3);
  EXPECT_EQ(Short(out, 320), 9);
  EXPECT_EQ(Short(out, 1281), 0);
  ExpectCore(out, {{334, DDMTYPE_WORD, 4},
                   {12, DDMTYPE_SHORT, 3},
                   {320, DDMTYPE_WORD, 9},
                   {262, DDMTYPE_WORD, 9},
                   {1281, DDMTYPE_BOOL, 1},
                   {263, DDMTYPE_WORD, 100},
                   {1281, DDMTYPE_BOOL, 0},
                   {263, DDMTYPE_WORD, fit}});
}

}  // namespace

namespace {

// Template 3856 (finisher kind 2): the layout summary and the finishing
// dialog (54) in place of the finishing controls, and the paper dialog (53).
TEST_F(MainPagesSession, TheStaplerVariantOpensThePaperAndFinishingDialogs) {
  InstallFinisher(3);
  int finishingOpened = 0;
  std::u16string dialog54Title, dialog53Title;
  ScriptUi({
      ui::Check([](HWND sheet) {
        HWND page = Page(sheet);
        EXPECT_NE(GetDlgItem(page, 3858), nullptr) << "template 3856";
        EXPECT_EQ(GetDlgItem(page, 1018), nullptr);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 3859)));
      }),
      ui::Type(1011, u"2"),
      ui::Click(3859),
      ui::Check([&](HWND dialog) {
        WCHAR title[64] = {};
        GetWindowTextW(dialog, title, 64);
        dialog54Title = title;
        EXPECT_EQ(ComboText(dialog, 1018), u"Off");
      }),
      ui::Select(1018, u"Saddle Stitch"),
      ui::Check([&](HWND dialog) {
        ++finishingOpened;
        EXPECT_NE(GetDlgItem(dialog, 1531), nullptr) << "the finishing dialog (template 532)";
      }),
      ui::Click(1092),
      ui::Click(1092),
      ui::Click(3855),
      ui::Check([&](HWND dialog) {
        WCHAR title[64] = {};
        GetWindowTextW(dialog, title, 64);
        dialog53Title = title;
        EXPECT_EQ(ComboText(dialog, 1006), u"Letter");
        EXPECT_EQ(Text(dialog, 1174), u"Paper Si&ze:");
      }),
      ui::Select(1006, u"A5"),
      ui::Click(1092),
      ui::Check([](HWND sheet) { EXPECT_EQ(GetDlgItemInt(Page(sheet), 1011, nullptr, FALSE), 2u); }),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(finishingOpened, 1);
  EXPECT_EQ(dialog54Title, u"Finishing");
  EXPECT_EQ(dialog53Title, u"Paper");
  EXPECT_EQ(Short(out, 12), 2);
  EXPECT_EQ(Short(out, 320), 9);
  EXPECT_EQ(Short(out, 8), 11);
  ExpectCore(out, {{12, DDMTYPE_SHORT, 2}, {320, DDMTYPE_WORD, 9}, {8, DDMTYPE_SHORT, 11}});
}

// Two pages a sheet take staple and punch off: the person is told which
// settings changed, named with their new values, and told nothing when both
// were off already (no message that lists nothing). The page order, with
// its label, is usable only with more than one page a sheet.
TEST_F(MainPagesSession, TheAutomaticChangesAreNamedOnlyWhenSomethingChanged) {
  InstallFinisher(1);
  struct Case {
    const char* staple;  // "" leaves it off
    std::u16string told;
  } cases[] = {{"", u""}, {"1 Staple, Top Left", u"The following settings were changed automatically:\r\n\r\nStaple: Off\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("staple: ") + c.staple);
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    std::vector<winsys::sim::UiStep> steps;
    if (c.staple[0]) steps.push_back(ui::Select(1018, std::u16string(c.staple, c.staple + std::strlen(c.staple))));
    std::vector<bool> order;
    auto look = ui::Check([&](HWND sheet) {
      for (int id : {1107, 1176}) order.push_back(IsWindowEnabled(GetDlgItem(Page(sheet), id)) != FALSE);
    });
    steps.push_back(ToTab(1));
    steps.push_back(look);
    steps.push_back(ui::Select(1351, u"2"));
    steps.push_back(look);
    steps.push_back(ui::Ok());
    if (!c.told.empty()) winsys::sim::ScriptMessageBoxes({IDOK});
    ScriptUi(steps);
    std::vector<BYTE> out;
    ASSERT_EQ(Prompt(&out), IDOK);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    const std::vector<winsys::sim::MessageBoxCall> log = winsys::sim::MessageBoxLog();
    EXPECT_EQ(order, (std::vector<bool>{false, false, true, true}));
    ASSERT_EQ(log.size() - boxes, c.told.empty() ? 0u : 1u);
    if (!c.told.empty()) {
      EXPECT_EQ(log.back().text, c.told);
    }
    std::vector<Change> changes;
    if (c.staple[0]) changes.push_back({320, DDMTYPE_WORD, 1});
    changes.push_back({295, DDMTYPE_WORD, 2});
    changes.push_back({320, DDMTYPE_WORD, 0});
    changes.push_back({341, DDMTYPE_WORD, 0});
    ExpectCore(out, changes);
  }
}

// The collate box shows the setting as it will print, on the first tab and
// in the finishing dialog: the sample printer collates by default. Cleared
// by a click, the job prints uncollated.
TEST_F(MainPagesSession, TheCollateBoxShowsTheSettingsValue) {
  struct Case {
    uint8_t finisher;
    int opener;  // the button that opens the dialog holding the box; 0: the first tab holds it
  } cases[] = {{1, 0}, {3, 3859}};
  for (const Case& c : cases) {
    InstallFinisher(c.finisher);
    std::vector<winsys::sim::UiStep> steps = {ui::Type(1011, u"2")};
    if (c.opener) steps.push_back(ui::Click(c.opener));
    steps.push_back(ui::Check([](HWND window) {
      HWND page = GetDlgItem(window, 1031) ? window : Page(window);
      EXPECT_EQ(IsDlgButtonChecked(page, 1031), BST_CHECKED);
    }));
    steps.push_back(ui::Click(1031));
    steps.push_back(ui::Check([](HWND window) {
      HWND page = GetDlgItem(window, 1031) ? window : Page(window);
      EXPECT_EQ(IsDlgButtonChecked(page, 1031), BST_UNCHECKED);
    }));
    if (c.opener) steps.push_back(ui::Click(1092));
    steps.push_back(ui::Ok());
    ScriptUi(steps);
    std::vector<BYTE> out;
    ASSERT_EQ(Prompt(&out), IDOK) << int(c.finisher);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_EQ(Short(out, 18), 0) << int(c.finisher);
    ExpectCore(out, {{12, DDMTYPE_SHORT, 2}, {18, DDMTYPE_SHORT, 0}});
  }
}

// Template 580 (finisher kind 3): the custom paper opens its dialog once,
// after the change; the special-pages button opens the dialog of the mode
// (21 without the special-pages features, 48 in mode 2) and the options
// button dialog 10, each with the printer picture.
TEST_F(MainPagesSession, TheNoticeVariantOpensItsDialogsByTheMode) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 1u << 15));  // feature bit 47: finisher kind 3
  std::vector<std::u16string> opened;
  auto title = [&](HWND dialog) {
    WCHAR text[64] = {};
    GetWindowTextW(dialog, text, 64);
    opened.push_back(text);
  };
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_NE(GetDlgItem(Page(sheet), 1006), nullptr) << "template 580";
        EXPECT_EQ(ComboText(Page(sheet), 1006), u"Letter");
      }),
      ui::Select(1006, 8),  // the custom size, named with its measures
      ui::Check(title),
      ui::Click(1092),
      // Another paper opens nothing; the custom size's own measures are its dialog's.
      ui::Select(1006, u"A4"),
      ui::Click(1004),
      ui::Check([&](HWND dialog) {
        title(dialog);
        EXPECT_NE(GetDlgItem(dialog, 1556), nullptr);
        EXPECT_EQ(ComboText(dialog, 1558), u"Off");
      }),
      ui::Click(1092),
      ui::Click(1001),
      ui::Check([&](HWND dialog) {
        title(dialog);
        EXPECT_NE(GetDlgItem(dialog, 1212), nullptr);
        EXPECT_EQ(ComboText(dialog, 1213), u"Off");
      }),
      ui::Select(1213, u"On"),
      ui::Click(1092),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"Custom Size", u"Special Pages", u"Inserts and Trays"}));
  EXPECT_EQ(Short(out, 8), 9);
  ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {8, DDMTYPE_SHORT, 9}, {441, DDMTYPE_BYTE, 1}});
  features.Use(0, 0);
}

// The custom size kept: its dialog opens once, and the sheet hands back
// paper 256 with the typed width and the default length, the DEVMODE
// carrying both.
TEST_F(MainPagesSession, TheCustomSizeKeepsATypedWidth) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 1u << 15));  // feature bit 47: finisher kind 3
  // The same width typed in millimetres and, after the unit radio, in inches.
  const struct {
    int unitRadio, edit;
    const char16_t* typed;
    uint16_t item;
    int16_t stored;
  } cases[] = {{0, 3791, u"215.9", 1863, 2159},
               {3805, 3791, u"8.50", 1863, 2159},
               {3805, 3791, u"9", 1863, 2286},
               {3805, 3792, u"11.00", 1864, 2794}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit radio " << c.unitRadio << ", stored " << c.stored);
    int opened = 0;
    std::vector<winsys::sim::UiStep> steps = {ui::Select(1006, 8), ui::Check([&](HWND dialog) {
                                                ++opened;
                                                EXPECT_NE(GetDlgItem(dialog, 3791), nullptr) << "template 3790";
                                              })};
    if (c.unitRadio) steps.push_back(ui::Click(c.unitRadio));
    steps.push_back(ui::Type(c.edit, c.typed));
    steps.push_back(ui::Click(1092));
    steps.push_back(
        ui::Check([](HWND sheet) { EXPECT_NE(GetDlgItem(Page(sheet), 1006), nullptr) << "back on the sheet"; }));
    steps.push_back(ui::Ok());
    ScriptUi(steps);
    std::vector<BYTE> out;
    ASSERT_EQ(Prompt(&out), IDOK);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Short(out, 8), 256);
    ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {c.item, DDMTYPE_SHORT, c.stored}});
  }
  features.Use(0, 0);
}

}  // namespace

namespace {

// Special-pages mode 2 (feature mask 0x8000000 with feature bit 38): the
// button opens the page-number list (48), whose list is stored sorted.
TEST_F(MainPagesSession, SpecialPagesInModeTwoTakeATypedList) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0x8000000, (1u << 15) | (1u << 6)));
  std::u16string shown;
  ScriptUi({
      ui::Click(1004),
      ui::Check([](HWND dialog) { EXPECT_NE(GetDlgItem(dialog, 1632), nullptr) << "template 3670"; }),
      ui::Type(1632, u"3,1,2"),
      ui::Click(1092),
      ui::Click(1004),
      ui::Check([&](HWND dialog) { shown = Text(dialog, 1632); }),
      ui::Cancel(),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(shown, u"1,2,3");
  ExpectCore(out, {{1834, DDMTYPE_WORD, 1}, {1835, DDMTYPE_WORD, 2}, {1836, DDMTYPE_WORD, 3}});
  features.Use(0, 0);
}

// A list with a 0 inside, or with a part that passes the character check but
// is no page number, is refused with the list's message at OK and the dialog
// stays; the list typed after it is the one the sheet hands back.
TEST_F(MainPagesSession, SpecialPagesRefuseAListTheyCannotReadWhole) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0x8000000, 1u << 15));  // finisher kind 3, special pages mode 1: template 867
  std::vector<winsys::sim::UiStep> steps = {ui::Click(1004)};
  std::vector<std::u16string> shown;
  for (const char16_t* typed : {u"5,0,7", u"1-3", u"2,4-6", u"1.5"}) {
    steps.push_back(ui::Type(1632, typed));
    steps.push_back(ui::Click(1092));
    steps.push_back(ui::Check([&](HWND dialog) {
      ASSERT_NE(GetDlgItem(dialog, 1632), nullptr) << "the dialog stays";
      shown.push_back(Text(dialog, 1632));
    }));
  }
  steps.push_back(ui::Type(1632, u"5,7"));
  steps.push_back(ui::Click(1092));
  steps.push_back(ui::Ok());
  ScriptUi(steps);
  // Each refusal: the list's message as the press on OK takes the focus;
  // the message takes the mouse, so OK is not clicked and the dialog stays.
  winsys::sim::ScriptMessageBoxes(std::vector<int>(4, IDOK));
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), 4u);
  for (const auto& box : log)
    EXPECT_EQ(box.text, u"Enter page numbers from 1 up, separated by commas (for example 2,5,9).");
  EXPECT_EQ(shown, std::vector<std::u16string>(4, u"")) << "the stored (empty) list shown again";
  ExpectCore(out, {{1834, DDMTYPE_WORD, 5}, {1835, DDMTYPE_WORD, 7}});
  features.Use(0, 0);
}

}  // namespace

namespace {

// The paper dialog's source buttons ask before they set the paper source and
// open their dialog whatever the answer; the copies edit holds the largest
// count whole.
TEST_F(MainPagesSession, TheSourceButtonsAskBeforeTheySetTheSource) {
  int outputOpened = 0;
  std::u16string typedCopies, sourceShown;
  ScriptUi({
      ui::Type(1011, u"999"),
      ui::Check([&](HWND sheet) { typedCopies = Text(Page(sheet), 1011); }),
      ui::Click(3855),
      ui::Click(2832),  // answered No
      ui::Check([&](HWND) { ++outputOpened; }),
      ui::Click(1092),
      ui::Click(2832),  // answered Yes
      ui::Check([&](HWND) { ++outputOpened; }),
      ui::Click(1092),
      ui::Check([&](HWND dialog) { sourceShown = ComboText(dialog, 1016); }),
      ui::Click(1092),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDNO, IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  EXPECT_EQ(typedCopies, u"999");
  EXPECT_EQ(outputOpened, 2);
  EXPECT_EQ(sourceShown, u"Bypass");
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"The paper source \"Paper Tray\" will be set to \"Bypass\". Do you want to continue?");
  EXPECT_EQ(Short(out, 265), 4);
  ExpectCore(out, {{12, DDMTYPE_SHORT, 999}, {265, DDMTYPE_WORD, 4}});
}

// The dialogs the source buttons open hold what they are for: the bypass
// tray's paper, media type and feed direction (its picture beside it), and
// the media type automatic tray selection looks for. Their changes come back
// with OK through the paper dialog.
TEST_F(MainPagesSession, TheSourceDialogsSetTheirTraysSettings) {
  std::vector<std::vector<int>> shown;
  auto look = [&](std::vector<int> ids) {
    return ui::Check([&shown, ids](HWND dialog) {
      std::vector<int> usable;
      for (int id : ids)
        if (IsWindowVisible(GetDlgItem(dialog, id)) && IsWindowEnabled(GetDlgItem(dialog, id))) usable.push_back(id);
      shown.push_back(usable);
    });
  };
  ScriptUi({
      ui::Click(3855),
      ui::Click(2832),  // answered Yes: the source is the bypass
      look({1006, 1816, 3464, 3462, 3465}),
      ui::Select(3464, u"Thick"),
      ui::Select(3462, u"Short Edge First"),
      ui::Click(1092),
      ui::Click(1008),
      look({1006, 3492}),
      ui::Select(3492, u"Recycled"),
      ui::Click(1092),
      ui::Click(1092),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1006, 1816, 3464, 3462, 3465}, {1006, 3492}}));
  ExpectCore(out, {{265, DDMTYPE_WORD, 4}, {388, DDMTYPE_WORD, 1}, {438, DDMTYPE_BYTE, 2}, {453, DDMTYPE_WORD, 1}});
}

}  // namespace

}  // namespace main_pages_test
