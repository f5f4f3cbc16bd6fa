// A person's picks at the printing preferences: a choice in a list is taken
// or refused with a box that names why, and a list offers no choice it would
// refuse; a Cancel leaves the settings as they were before the step that
// opened its dialog. What the sheet hands back is compared byte for byte
// with what the settings core makes of the same changes.
#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "sheet_core.h"
#include "ui_fixture.h"

// Its own names, apart from the other sources of its unity batch.
namespace sheet_picks_test {

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
using winsys::sim::UiStep;
namespace ui = winsys::sim::ui;

std::u16string Text(HWND window, int id) {
  std::u16string text(512, u'\0');
  text.resize(static_cast<size_t>(GetDlgItemTextW(window, id, &text[0], 512)));
  return text;
}
UiStep ToTab(int tab) { return ui::Check([tab](HWND sheet) { PropSheet_SetCurSel(sheet, nullptr, tab); }); }
// The window a check is handed: a dialog, or the current page of the sheet.
HWND Window(HWND top, int id) { return GetDlgItem(top, id) ? top : CurrentPage(top); }
bool Usable(HWND top, int id) { return IsWindowEnabled(GetDlgItem(Window(top, id), id)) != FALSE; }
// Every entry a combo box holds, in order.
std::vector<std::u16string> Entries(HWND top, int id) {
  HWND combo = GetDlgItem(Window(top, id), id);
  std::vector<std::u16string> entries;
  const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

struct SheetPicks : InitializedPrinterTest {
  size_t boxesBefore = 0;

  void SetUp() override {
    InitializedPrinterTest::SetUp();
    boxesBefore = winsys::sim::MessageBoxLog().size();
  }
  // The texts of the message boxes shown since the test began.
  std::vector<std::u16string> Told() const {
    std::vector<std::u16string> texts;
    const auto log = winsys::sim::MessageBoxLog();
    for (size_t i = boxesBefore; i < log.size(); ++i) texts.push_back(log[i].text);
    return texts;
  }
  // Runs the steps on the sheet; its answer and what it handed back.
  LONG Run(std::vector<UiStep> steps, std::vector<BYTE>* out) {
    ScriptUi(steps);
    const LONG answer = PromptSheet(&name, out);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
    return answer;
  }
  void InstallFinisher(uint8_t finisher) { InstallFinisherOf(printer.handle, &model, finisher); }
  void ExpectCore(const std::vector<BYTE>& out, const std::vector<Change>& changes) {
    ExpectCoreSheet(printer.handle, model, out, changes);
  }
};

// ---------------------------------------------------------------- a pick taken or refused

// The bypass takes a custom size that fits it (it stayed on Tray 2 without
// a word for every custom size); one it cannot take is refused with a box
// that names the bypass's range and the paper size, in either order: typed
// after the bypass was chosen it is refused at Custom Size's OK, which stays
// open for a size that fits (it was taken without a word).
TEST_F(SheetPicks, TheBypassTakesACustomSizeItFitsAndNamesOneItCannot) {
  // The refusal names the custom size with its lengths.
  const auto bypassFirst = [](const char16_t* size) {
    return u"Paper Size cannot be set to Custom " + std::u16string(size) +
           u" with the following settings:\r\n\r\nPaper Tray: Bypass 90.0-297.0 x 148.0-432.0 mm\r\n";
  };
  const struct {
    const char* what;
    std::vector<UiStep> steps;
    const char16_t* tray;
    std::vector<std::u16string> told;
    std::vector<Change> changes;
  } cases[] = {
      {"a size that fits, then the bypass",
       {ui::Select(1006, 8), ui::Type(3792, u"297"), ui::Tab(), ui::Click(1092), ui::Select(1016, u"Tray 2"),
        ui::Select(1016, u"Bypass")},
       u"Bypass",
       {},
       {{8, DDMTYPE_SHORT, 256}, {265, DDMTYPE_WORD, 2}, {265, DDMTYPE_WORD, 4}}},
      {"a size it cannot take, then the bypass",
       {ui::Select(1006, 8), ui::Type(3792, u"500"), ui::Tab(), ui::Click(1092), ui::Select(1016, u"Tray 2"),
        ui::Select(1016, u"Bypass")},
       u"Tray 2",
       {u"Paper Tray cannot be set to Bypass 90.0-297.0 x 148.0-432.0 mm with the following settings:\r\n\r\n"
        u"Paper Size: Custom 210.0 x 500.0 mm\r\n"},
       {{8, DDMTYPE_SHORT, 256}, {1864, DDMTYPE_SHORT, 5000}, {265, DDMTYPE_WORD, 2}}},
      {"the bypass, then a size it cannot take and one that fits",
       {ui::Select(1016, u"Bypass"), ui::Select(1006, 8), ui::Type(3792, u"500"), ui::Tab(), ui::Click(1092),
        ui::Type(3792, u"297"), ui::Tab(), ui::Click(1092)},
       u"Bypass",
       {bypassFirst(u"210.0 x 500.0 mm")},
       {{265, DDMTYPE_WORD, 4}, {8, DDMTYPE_SHORT, 256}}},
      {"the bypass, then a size it cannot take, cancelled",
       {ui::Select(1016, u"Bypass"), ui::Select(1006, 8), ui::Type(3791, u"100"), ui::Type(3792, u"1000"), ui::Tab(),
        ui::Click(1092), ui::Click(1091)},
       u"Bypass",
       {bypassFirst(u"100.0 x 1000.0 mm")},
       {{265, DDMTYPE_WORD, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    if (!c.told.empty()) winsys::sim::ScriptMessageBoxes({IDOK});
    std::u16string tray;
    std::vector<UiStep> steps{ui::Click(3855)};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    steps.push_back(ui::Check([&](HWND dialog) { tray = ComboText(dialog, 1016); }));
    steps.push_back(ui::Click(1092));
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(tray, c.tray);
    EXPECT_EQ(Told(), c.told);
    ExpectCore(out, c.changes);
  }
}

// A media tray chosen with Separator Sheets on, then Custom picked in paper
// list `list` (its entry `custom`) after `toList`, `inCustomSize` done in the
// dialog it opens, the list's text read into *shown, `close`, and OK.
std::vector<UiStep> MediaTrayThenCustom(const char16_t* tray, const std::vector<UiStep>& toList, int list, int custom,
                                        const std::vector<UiStep>& inCustomSize, const std::vector<UiStep>& close,
                                        std::u16string* shown) {
  std::vector<UiStep> steps{ui::Click(3855), ui::Click(1001), ui::Click(1211), ui::Select(1210, tray),
                            ui::Click(1092)};
  steps.insert(steps.end(), toList.begin(), toList.end());
  steps.push_back(ui::Select(list, custom));
  steps.insert(steps.end(), inCustomSize.begin(), inCustomSize.end());
  steps.push_back(ui::Check([shown, list](HWND top) { *shown = ComboText(Window(top, list), list); }));
  steps.insert(steps.end(), close.begin(), close.end());
  steps.push_back(ui::Ok());
  return steps;
}

// Custom picked in a paper list beside a tray that takes only some sizes
// opens Custom Size as it does elsewhere: its OK refuses a size the tray
// cannot take with a box that names the size, the tray and its range, and
// takes one that fits. The pick itself was judged on the size held from
// before (210 x 297 mm, over the thick tray's 250 mm) and refused at once,
// so the dialog that would size it never opened, while its button took
// 200 x 200 mm. Both boxes name the media switch the tray is used by (the
// output paper's named the tray alone).
TEST_F(SheetPicks, TheMediaTrayNamesItsRangeForACustomPaperItCannotTake) {
  const std::u16string tray = u"Media Tray: Thick Paper Tray 100.0-300.0 x 100.0-250.0 mm\r\n";
  const struct {
    const char* name;
    std::vector<UiStep> toList;
    int list, custom;
    std::vector<UiStep> close;
    std::u16string told;
    std::vector<Change> changes;
  } cases[] = {
      {"paper size", {}, 1006, 8, {ui::Click(1092)},
       u"Paper Size cannot be set to Custom 210.0 x 297.0 mm with the following settings:\r\n\r\n"
       u"Separator Sheets: On\r\n" + tray + u"Output Paper: Same as Paper Size\r\n",
       {{8, DDMTYPE_SHORT, 256}}},
      {"output paper", {ui::Click(1092), ToTab(1)}, 1008, 2, {},
       u"Output Paper cannot be set to Custom 210.0 x 297.0 mm with the following settings:\r\n\r\n"
       u"Separator Sheets: On\r\n" + tray,
       {{262, DDMTYPE_WORD, 256}, {263, DDMTYPE_WORD, 71}}},  // the scale shows Letter's fit to it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDOK});
    std::u16string shown;
    std::vector<BYTE> out;
    ASSERT_EQ(Run(MediaTrayThenCustom(u"Thick Paper Tray", c.toList, c.list, c.custom,
                                      {ui::Click(1092), ui::Type(3791, u"200"), ui::Type(3792, u"200"), ui::Tab(),
                                       ui::Click(1092)},
                                      c.close, &shown),
                  &out),
              IDOK);
    EXPECT_EQ(Told(), std::vector<std::u16string>{c.told});
    EXPECT_EQ(shown, u"Custom 200 x 200 mm");
    std::vector<Change> changes{{1313, DDMTYPE_BOOL, 1}, {389, DDMTYPE_WORD, 101}};
    changes.insert(changes.end(), c.changes.begin(), c.changes.end());
    changes.insert(changes.end(), {{1863, DDMTYPE_SHORT, 2000}, {1864, DDMTYPE_SHORT, 2000}});
    ExpectCore(out, changes);
  }
}

// The film tray takes the paper named A4: a custom paper of any lengths is
// another paper to it, in the paper size as in the output paper, and the
// tray is named by its paper. The paper size asked to leave the tray while
// naming it "Film Tray 210.0 x 297.0 mm", a contradiction to a person; the
// output paper took a custom size of A4's lengths without a word and
// refused one of other lengths with no offer to leave the tray. A No keeps
// Custom Size open, whose Cancel leaves the papers as they were.
TEST_F(SheetPicks, TheFilmTrayAsksAlikeForACustomPaperInEitherList) {
  const std::u16string settings = u" mm with the following settings:\r\n\r\n";
  const std::u16string leave =
      u"Media Tray: Film Tray A4\r\n\r\nThe following settings will be changed:\r\n\r\nMedia Tray: Off\r\n\r\n"
      u"Do you want to continue?";
  const std::vector<UiStep> toLayout{ui::Click(1092), ToTab(1)};
  const std::vector<UiStep> otherLengths{ui::Type(3791, u"200"), ui::Type(3792, u"250"), ui::Tab()};
  const struct {
    const char* name;
    std::vector<UiStep> toList;
    int list, custom;
    std::vector<UiStep> size, close;
    std::u16string told;
  } cases[] = {
      {"paper size", {}, 1006, 8, {}, {ui::Click(1092)},
       u"Paper Size cannot be set to Custom 210.0 x 297.0" + settings + leave},
      {"output paper", toLayout, 1008, 2, {}, {}, u"Output Paper cannot be set to Custom 210.0 x 297.0" + settings + leave},
      // The tray's range, which needs the media switch, refuses these
      // lengths too, but the question comes first and names what it asks
      // about, as the paper size's does (it named the switch too).
      {"output paper of other lengths", toLayout, 1008, 2, otherLengths, {},
       u"Output Paper cannot be set to Custom 200.0 x 250.0" + settings + leave},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    winsys::sim::ScriptMessageBoxes({IDYES, IDNO});  // the film tray's A4, then No to leaving it
    std::u16string shown;
    bool open = false;
    std::vector<UiStep> inCustomSize = c.size;
    inCustomSize.insert(inCustomSize.end(),
                        {ui::Click(1092), ui::Check([&](HWND dialog) { open = GetDlgItem(dialog, 3792) != nullptr; }),
                         ui::Cancel()});
    std::vector<UiStep> steps = MediaTrayThenCustom(u"Film Tray", c.toList, c.list, c.custom, inCustomSize, c.close,
                                                    &shown);
    // What is told after the film tray's own question.
    steps.insert(steps.begin() + 5, ui::Check([&](HWND) { boxesBefore = winsys::sim::MessageBoxLog().size(); }));
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(Told(), std::vector<std::u16string>{c.told});
    EXPECT_TRUE(open) << "Custom Size stays open after the No";
    EXPECT_EQ(shown, c.list == 1006 ? u"A4" : u"Same as Paper Size");
    ExpectCore(out, {{1313, DDMTYPE_BOOL, 1}, {389, DDMTYPE_WORD, 102}, {8, DDMTYPE_SHORT, 9}});
  }
}

// The thick paper tray's refusal names, in every order, what makes the
// custom paper size the one printed: the media switch, the tray and the
// output paper printed on the paper's own size (chosen last, the tray and
// the switch named the paper size alone, where the paper size's own
// refusal named the output paper too).
TEST_F(SheetPicks, TheThickTraysRefusalNamesWhatPrintsTheCustomSizeInEveryOrder) {
  const std::u16string custom = u"Paper Size: Custom 210.0 x 297.0 mm\r\n";
  const std::u16string same = u"Output Paper: Same as Paper Size\r\n";
  const std::u16string thick = u"Thick Paper Tray 100.0-300.0 x 100.0-250.0 mm";
  const struct {
    const char* name;
    std::vector<UiStep> steps;
    std::u16string told;
  } cases[] = {
      {"the tray last",
       {ui::Click(3855), ui::Click(1001), ui::Click(1211), ui::Click(1092), ui::Select(1006, 8), ui::Click(1092),
        ui::Click(1001), ui::Select(1210, u"Thick Paper Tray"), ui::Click(1092), ui::Click(1092)},
       u"Media Tray cannot be set to " + thick + u" with the following settings:\r\n\r\nSeparator Sheets: On\r\n" +
           same + custom},
      {"the switch last",
       {ui::Click(3855), ui::Click(1001), ui::Select(1210, u"Thick Paper Tray"), ui::Click(1092),
        ui::Select(1006, 8), ui::Click(1092), ui::Click(1001), ui::Click(1211), ui::Click(1092), ui::Click(1092)},
       u"Separator Sheets cannot be set to On with the following settings:\r\n\r\nMedia Tray: " + thick +
           u"\r\n" + same + custom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDOK});
    std::vector<UiStep> steps = c.steps;
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(Told(), std::vector<std::u16string>{c.told});
  }
}

// Custom picked in any paper list opens Custom Size, whose size is the one
// taken: the paper dialog's, the bypass tray's, Tray Selection's (whose pick
// set 210 x 297 and opened nothing), the Binding dialog's and the output
// paper's (which opened nothing either); the output paper's sizes the output
// paper and leaves the document's paper as it was.
TEST_F(SheetPicks, CustomInEveryPaperSizeListOpensTheCustomSize) {
  const std::vector<Change> paper{{8, DDMTYPE_SHORT, 256}, {1864, DDMTYPE_SHORT, 3000}};
  const struct {
    const char* name;
    std::vector<UiStep> open;
    int list, custom;
    std::vector<UiStep> close;
    std::vector<int> answers;
    std::vector<Change> changes;
  } cases[] = {
      {"paper", {ui::Click(3855)}, 1006, 8, {ui::Click(1092)}, {}, paper},
      {"bypass",
       {ui::Click(3855), ui::Click(2832)},
       1006,
       8,
       {ui::Click(1092), ui::Click(1092)},
       {IDYES},
       {{265, DDMTYPE_WORD, 4}, paper[0], paper[1]}},
      {"tray selection", {ui::Click(3855), ui::Click(1008)}, 1006, 8, {ui::Click(1092), ui::Click(1092)}, {}, paper},
      {"binding", {ui::Click(1003)}, 1529, 8, {ui::Ok()}, {}, paper},
      {"output paper", {ToTab(1)}, 1008, 2, {}, {}, {{262, DDMTYPE_WORD, 256}, paper[1], {263, DDMTYPE_WORD, 97}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UiStep> steps = c.open;
    bool opened = false;
    steps.insert(steps.end(), {ui::Select(c.list, c.custom), ui::Check([&](HWND dialog) {
                                 opened = GetDlgItem(dialog, 3792) != nullptr;
                               }),
                               ui::Type(3792, u"300"), ui::Tab(), ui::Click(1092)});
    // The list names the size it prints on.
    std::u16string shown;
    steps.push_back(ui::Check([&](HWND top) { shown = Text(Window(top, c.list), c.list); }));
    steps.insert(steps.end(), c.close.begin(), c.close.end());
    steps.push_back(ui::Ok());
    winsys::sim::ScriptMessageBoxes(c.answers);
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown, u"Custom 210 x 300 mm");
    ExpectCore(out, c.changes);
  }
}

// A favorite saved on a custom size comes back on it, without a word,
// after another favorite, as the sheet's own OK keeps it, whether or not the
// printer takes the paper size from the settings (device setting 5200): it
// was refused as a form number and became Letter. The other favorite is
// taken on the way, so that the sheet's paper comes from the favorite, not
// from what the sheet held when it was saved.
TEST_F(SheetPicks, AFavoriteOnACustomSizeComesBackOnIt) {
  for (const uint8_t fromSettings : {0, 1}) {
    SCOPED_TRACE(fromSettings);
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    ddm_SetValueArgTyped(nullptr, device.get(), 5200, DDMTYPE_BOOL, SettingArg::Number(fromSettings));
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
    boxesBefore = winsys::sim::MessageBoxLog().size();
    std::u16string standard, paper;
    std::vector<BYTE> out;
    ASSERT_EQ(Run({ui::Click(3855), ui::Select(1006, 8), ui::Type(3791, u"150"), ui::Tab(), ui::Type(3792, u"200"),
                   ui::Tab(), ui::Click(1092), ui::Click(1092), ui::Click(1355), ui::Type(1698, u"Mine"),
                   ui::Click(1092), ui::Select(1013, u"Standard"),
                   ui::Check([&](HWND sheet) { standard = Text(CurrentPage(sheet), 3854); }), ui::Select(1013, u"Mine"),
                   ui::Check([&](HWND sheet) { paper = Text(CurrentPage(sheet), 3854); }), ui::Ok()},
                  &out),
              IDOK);
    EXPECT_EQ(Told(), std::vector<std::u16string>{});
    EXPECT_EQ(standard.substr(0, 6), u"Letter");
    EXPECT_EQ(paper.substr(0, 19), u"Custom 150 x 200 mm");
    ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, 1500}, {1864, DDMTYPE_SHORT, 2000}});
  }
}

// Manual scaling prints one page a sheet: with the poster on as well, the
// list offers only 1 (it offered 4 and refused it without a word); without
// manual scaling 4 is offered and asks to leave the poster.
TEST_F(SheetPicks, PagesPerSheetOffersOnlyWhatManualScalingTakes) {
  std::vector<std::u16string> offered;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), ui::Click(1352), ui::Click(1514), ui::Click(1092),
                 ui::Check([&](HWND sheet) { offered = Entries(sheet, 1351); }), ui::Click(1184),
                 ui::Check([&](HWND sheet) {
                   EXPECT_EQ(Entries(sheet, 1351), std::vector<std::u16string>{u"1"});
                   EXPECT_EQ(ComboText(CurrentPage(sheet), 1351), u"1");
                 }),
                 ui::Cancel()},
                &out),
            IDCANCEL);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"1", u"2", u"4", u"8", u"16", u"32"}));
}

// Manual scaling narrows Pages per Sheet to 1: a list that offers no choice
// is grey with its label (it stayed usable, offering "1" alone without a
// word), and usable again with all its entries once the scaling is off.
TEST_F(SheetPicks, AListNarrowedToOneEntryIsGreyWithItsLabel) {
  std::vector<std::tuple<bool, bool, size_t>> seen;  // list usable, label usable, entries
  auto look = ui::Check([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    seen.emplace_back(Usable(sheet, 1351), IsWindowEnabled(GetDlgItem(page, 1350)) != FALSE,
                      Entries(sheet, 1351).size());
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), look, ui::Click(1184), look, ui::Click(1184), look, ui::Ok()}, &out), IDOK);
  EXPECT_EQ(seen, (std::vector<std::tuple<bool, bool, size_t>>{{true, true, 6}, {false, false, 1}, {true, true, 6}}));
  EXPECT_TRUE(Told().empty());
  ExpectCore(out, {{1281, DDMTYPE_BOOL, 1}, {263, DDMTYPE_WORD, 100}, {1281, DDMTYPE_BOOL, 0}});
}

// ---------------------------------------------------------------- Cancel keeps what it cancels

// A dialog a pick opens by itself is part of that pick: its Cancel leaves
// the settings as they were before it. Ledger, then Custom (which opens the
// custom size), then Cancel showed "Custom 210 x 297 mm" and lost Ledger; a
// saddle stitch opens the binding dialog, whose Cancel kept the stitch. A
// dialog opened by its button is not a pick's: its Cancel keeps the pick
// made before it.
TEST_F(SheetPicks, ACancelOfADialogAPickOpenedUndoesThePick) {
  InstallFinisher(3);
  const struct {
    std::vector<UiStep> steps;
    int list;
    const char16_t* shown;
    std::vector<Change> changes;
  } cases[] = {
      {{ui::Click(3855), ui::Select(1006, u"Ledger"), ui::Select(1006, 8), ui::Cancel()},
       1006, u"Ledger", {{8, DDMTYPE_SHORT, 17}}},
      {{ui::Click(3855), ui::Select(1006, u"Ledger"), ui::Click(1816), ui::Cancel()},
       1006, u"Ledger", {{8, DDMTYPE_SHORT, 17}}},
      {{ui::Click(3859), ui::Select(1018, u"Saddle Stitch"), ui::Cancel()}, 1018, u"Off", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<UiStep> steps = c.steps;
    std::u16string shown;
    steps.insert(steps.end(), {ui::Check([&](HWND dialog) { shown = ComboText(dialog, c.list); }), ui::Click(1092),
                               ui::Ok()});
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(shown, c.shown);
    ExpectCore(out, c.changes);
  }
}

// A source button asks to set its source and opens its dialog: the dialog's
// Cancel or Escape puts back the source from before the question (the bypass
// stayed), its OK keeps the answer.
TEST_F(SheetPicks, ACancelOfASourceDialogUndoesTheSourceItsButtonSet) {
  const struct {
    const char* what;
    std::vector<UiStep> steps;
    std::vector<int> answers;
    const char16_t* shown;
    std::vector<Change> changes;
  } cases[] = {
      {"Cancel", {ui::Click(2832), ui::Cancel()}, {IDYES}, u"Auto Tray", {}},
      {"Escape", {ui::Click(2832), ui::Key(VK_ESCAPE)}, {IDYES}, u"Auto Tray", {}},
      {"OK", {ui::Click(2832), ui::Click(1092)}, {IDYES}, u"Bypass", {{265, DDMTYPE_WORD, 4}}},
      {"Tray 2 chosen before", {ui::Select(1016, u"Tray 2"), ui::Click(2832), ui::Cancel()}, {IDYES}, u"Tray 2",
       {{265, DDMTYPE_WORD, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UiStep> steps{ui::Click(3855)};
    std::u16string shown;
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    steps.insert(steps.end(), {ui::Check([&](HWND dialog) { shown = ComboText(dialog, 1016); }), ui::Click(1092),
                               ui::Ok()});
    winsys::sim::ScriptMessageBoxes(c.answers);
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(shown, c.shown);
    ExpectCore(out, c.changes);
  }
}

// The film tray takes its film from the automatic tray, so the bypass is
// in question while it is on: the Bypass Tray button asks to set the bypass,
// then, as the tray list does, to leave the film tray (it opened its dialog
// as if answered No, without a word, the media type grey). A No to either
// keeps the automatic tray; the dialog's Cancel puts the film tray back.
TEST_F(SheetPicks, TheBypassButtonAsksToLeaveTheFilmTray) {
  const std::u16string setBypass = u"The paper source \"Paper Tray\" will be set to \"Bypass\". Do you want to continue?";
  const std::u16string leaveFilm =
      u"Paper Tray cannot be set to Bypass 90.0-297.0 x 148.0-432.0 mm with the following settings:\r\n\r\n"
      u"Media Tray: Film Tray A4\r\n\r\nThe following settings will be changed:\r\n\r\n"
      u"Media Tray: Off\r\n\r\nDo you want to continue?";
  const std::vector<Change> film{{389, DDMTYPE_WORD, 102}, {8, DDMTYPE_SHORT, 9}};
  const struct {
    const char* what;
    std::vector<int> answers;
    UiStep close;
    std::vector<std::u16string> told;
    bool mediaUsable;
    const char16_t* shown;
    std::vector<Change> changes;
  } cases[] = {
      {"Yes, Yes, OK", {IDYES, IDYES}, ui::Click(1092), {setBypass, leaveFilm}, true, u"Bypass",
       {{389, DDMTYPE_WORD, 102}, {8, DDMTYPE_SHORT, 9}, {265, DDMTYPE_WORD, 4}, {389, DDMTYPE_WORD, 0}}},
      {"Yes, Yes, Cancel", {IDYES, IDYES}, ui::Cancel(), {setBypass, leaveFilm}, true, u"Auto Tray", film},
      {"Yes, No", {IDYES, IDNO}, ui::Click(1092), {setBypass, leaveFilm}, false, u"Auto Tray", film},
      {"No", {IDNO}, ui::Click(1092), {setBypass}, false, u"Auto Tray", film},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> answers{IDYES};  // the film tray changes Letter to A4
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    winsys::sim::ScriptMessageBoxes(answers);
    bool mediaUsable = !c.mediaUsable;
    std::u16string behind, shown;
    std::vector<BYTE> out;
    ASSERT_EQ(Run({ui::Click(3855), ui::Click(1001), ui::Select(1210, u"Film Tray"), ui::Click(1092),
                   ui::Check([&](HWND) { boxesBefore = winsys::sim::MessageBoxLog().size(); }), ui::Click(2832),
                   ui::Check([&](HWND dialog) {
                     mediaUsable = IsWindowEnabled(GetDlgItem(dialog, 3464)) != FALSE;
                     behind = ComboText(GetParent(dialog), 1016);
                   }),
                   c.close, ui::Check([&](HWND dialog) { shown = ComboText(dialog, 1016); }), ui::Click(1092),
                   ui::Ok()},
                  &out),
              IDOK);
    EXPECT_EQ(Told(), c.told);
    EXPECT_EQ(mediaUsable, c.mediaUsable);
    // The paper dialog under the bypass dialog shows the source it set.
    EXPECT_EQ(behind, c.mediaUsable ? u"Bypass" : u"Auto Tray");
    EXPECT_EQ(shown, c.shown);
    ExpectCore(out, c.changes);
  }
}

// ---------------------------------------------------------------- a grey control says why

// The insert tray is the interposer's: without it the list is grey and a
// note under it says so (it stayed grey without a word, with the front
// cover printed); with the interposer the list is usable, the note hidden,
// and its tray is taken.
TEST_F(SheetPicks, TheInsertTraySaysWhyItIsGrey) {
  for (const bool interposer : {false, true}) {
    SCOPED_TRACE(interposer);
    if (interposer) {
      auto device = std::make_unique<DeviceBuffer>();
      ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
      ddm_SetValueArgTyped(nullptr, device.get(), 4110, DDMTYPE_BOOL, SettingArg::Number(1));
      ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
    }
    bool usable = !interposer, noted = interposer;
    std::u16string note;
    std::vector<UiStep> steps = {ui::Click(3855), ui::Click(1004), ui::Select(1558, u"Print"),
                                 ui::Check([&](HWND dialog) {
                                   usable = Usable(dialog, 1560);
                                   noted = IsWindowVisible(GetDlgItem(dialog, 1574)) != FALSE;
                                   note = Text(dialog, 1574);
                                 })};
    if (interposer) steps.push_back(ui::Select(1560, u"Interposer Tray"));
    steps.insert(steps.end(), {ui::Click(1092), ui::Click(1092), ui::Ok()});
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(usable, interposer);
    EXPECT_EQ(noted, !interposer);
    EXPECT_EQ(note, interposer ? u"" : u"Insert Tray needs the interposer, which is not installed.");
    EXPECT_TRUE(Told().empty());
    std::vector<Change> changes = {{332, DDMTYPE_WORD, 1}};
    if (interposer) changes.push_back({333, DDMTYPE_WORD, 201});
    ExpectCore(out, changes);
  }
}

// ---------------------------------------------------------------- one setting, one answer

// Sheets per Set is the split's: grey while the booklet is folded whole
// (it was usable and named a count of sheets the creep was not worked out
// for), usable once it is split into sets, and the creep's caption names the
// set in words that fit its count.
TEST_F(SheetPicks, SheetsPerSetAreTheSplitsAndTheCreepNamesThem) {
  std::vector<std::pair<bool, std::u16string>> shown;
  auto look = ui::Check([&](HWND dialog) { shown.emplace_back(Usable(dialog, 1501), Text(dialog, 1777)); });
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), ui::Click(1352), ui::Click(1515), look, ui::Click(1518), look, ui::Type(1501, u"1"),
                 ui::Tab(), look, ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(shown, (std::vector<std::pair<bool, std::u16string>>{{false, u"Creep for the whole booklet"},
                                                                 {true, u"Creep for 5 sheets (20 pages)"},
                                                                 {true, u"Creep for 1 sheet (4 pages)"}}));
  ExpectCore(out, {{321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 3}, {446, DDMTYPE_BYTE, 2},
                   {323, DDMTYPE_WORD, 1}});
}

// The Binding dialog's sheet size, binding direction and its reading text
// are the booklet's: grey while the Booklet box is clear (they stayed
// usable), usable once it is ticked.
TEST_F(SheetPicks, TheBindingDialogsBookletControlsFollowTheBooklet) {
  std::vector<std::vector<bool>> usable;
  auto look = ui::Check([&](HWND dialog) {
    usable.push_back({});
    for (int id : {1176, 1530, 1177, 1009, 1524}) usable.back().push_back(Usable(dialog, id));
  });
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(1003), look, ui::Click(1531), look, ui::Click(1092), ui::Ok()}, &out), IDOK);
  EXPECT_EQ(usable, (std::vector<std::vector<bool>>{std::vector<bool>(5, false), std::vector<bool>(5, true)}));
  ExpectCore(out, {{343, DDMTYPE_WORD, 1}, {321, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 3}});
}

// The film tray's A4 leaves the booklet's sheet alone while there is no
// booklet (its question named an A3 sheet for no booklet); a booklet chosen
// afterwards takes the sheet its A4 pages need, which the Binding dialog
// shows.
TEST_F(SheetPicks, ABookletTakesTheSheetItsPagesNeed) {
  std::u16string sheet;
  winsys::sim::ScriptMessageBoxes({IDYES, IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1001), ui::Select(1210, u"Film Tray"), ui::Click(1092), ui::Click(1092),
                 ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1092), ToTab(0), ui::Click(1003),
                 ui::Check([&](HWND dialog) { sheet = Text(dialog, 1530); }), ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(sheet, u"A3");
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[0].find(u"Sheet Size"), std::u16string::npos) << "no booklet: its sheet is not named";
  ExpectCore(out, {{389, DDMTYPE_WORD, 102}, {8, DDMTYPE_SHORT, 9}, {321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1},
                   {16, DDMTYPE_SHORT, 3}, {327, DDMTYPE_WORD, 8}});
}

// The booklet's sheet follows its pages' paper, as a person changes either:
// Ledger for Legal pages (grey while there is no booklet), usable once the
// booklet is ticked, A3 for A4 pages chosen in the dialog's own list and
// Ledger again for Legal.
TEST_F(SheetPicks, TheBookletsSheetFollowsItsPagesPaper) {
  std::vector<std::pair<bool, std::u16string>> shown;
  auto look = ui::Check([&](HWND dialog) { shown.emplace_back(Usable(dialog, 1530), Text(dialog, 1530)); });
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Select(1006, u"Legal"), ui::Click(1092), ui::Click(1003), look,
                 ui::Click(1531), look, ui::Select(1529, u"A4"), look, ui::Select(1529, u"Legal"), look,
                 ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(shown, (std::vector<std::pair<bool, std::u16string>>{
                       {false, u"Ledger"}, {true, u"Ledger"}, {true, u"A3"}, {true, u"Ledger"}}));
  ExpectCore(out, {{8, DDMTYPE_SHORT, 5}, {343, DDMTYPE_WORD, 1}, {321, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 3},
                   {8, DDMTYPE_SHORT, 9}, {8, DDMTYPE_SHORT, 5}});
}

// A booklet folded by the finisher is folded in half, and the finishing's
// fold says so: after the booklet ticked in the Binding dialog, Poster and
// Booklet showed the booklet folded while the finishing showed "Fold: Off".
// The fold style chosen later folds it in half too.
TEST_F(SheetPicks, AFoldedBookletIsTheFinishingsHalfFold) {
  InstallFinisher(3);
  std::vector<std::u16string> folds;
  bool folded = false;
  auto fold = ui::Check([&](HWND dialog) { folds.push_back(ComboText(dialog, 1020)); });
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3859), ui::Click(1003), ui::Click(1531), ui::Click(1092), fold, ui::Select(1020, u"Off"),
                 ui::Click(1092), ToTab(1), ui::Click(1352), ui::Click(1518), ui::Click(1507),
                 ui::Check([&](HWND dialog) { folded = IsDlgButtonChecked(dialog, 1507) == BST_CHECKED; }),
                 ui::Click(1092), ToTab(0), ui::Click(3859), fold, ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_TRUE(folded);
  EXPECT_EQ(folds, (std::vector<std::u16string>{u"Half", u"Half"}));
  ExpectCore(out, {{343, DDMTYPE_WORD, 1}, {321, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 3}, {448, DDMTYPE_BYTE, 1},
                   {448, DDMTYPE_BYTE, 0}, {446, DDMTYPE_BYTE, 2}, {446, DDMTYPE_BYTE, 0}, {448, DDMTYPE_BYTE, 1}});
}

// A booklet is scaled to its half sheets: a booklet chosen (as the layout
// or by the Binding dialog's box) with manual scaling on asks to turn it
// off, and manual scaling turned on with a booklet asks to leave it. The
// booklet was taken with only the 2-sided question, the layout tab still
// showing Manual Scaling ticked and its scale of 50 usable while the
// summaries said "Scaled to Fit".
TEST_F(SheetPicks, ABookletAndManualScalingAskToLeaveEachOther) {
  InstallFinisher(3);  // the Binding dialog's box
  const std::u16string scalingAsks =
      u"Manual Scaling cannot be set to On with the following settings:\r\n\r\nLayout: Booklet\r\n"
      u"2-sided Printing: Short Edge\r\nBinding Edge: Left\r\nOrientation: Portrait\r\n\r\n"
      u"The following settings will be changed:\r\n\r\nLayout: Off\r\n2-sided Printing: Long Edge\r\n\r\n"
      u"Do you want to continue?";
  const std::vector<UiStep> scale50{ToTab(1), ui::Click(1184), ui::Type(1010, u"50"), ui::Tab()};
  const std::vector<UiStep> booklet{ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1092)};
  const std::vector<UiStep> bindingBox{ToTab(0), ui::Click(3859), ui::Click(1003), ui::Click(1531), ui::Click(1092),
                                       ui::Click(1092)};
  const struct {
    const char* name;
    std::vector<std::vector<UiStep>> steps;
    std::vector<int> answers;
    size_t told;  // the box that names manual scaling
    std::u16string text;
    bool ticked;
    int16_t layout;
  } cases[] = {
      {"booklet after the scale", {scale50, booklet}, {IDYES}, 0, u"", false, 2},
      {"the Binding dialog's booklet after the scale", {scale50, bindingBox}, {IDYES}, 0, u"", false, 2},
      {"the scale after the booklet", {booklet, {ui::Click(1184)}}, {IDYES, IDYES}, 1, scalingAsks, true, 0},
      {"the scale after the booklet, declined", {booklet, {ui::Click(1184)}}, {IDYES, IDNO}, 1, scalingAsks, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes(c.answers);
    std::vector<UiStep> steps;
    for (const auto& part : c.steps) steps.insert(steps.end(), part.begin(), part.end());
    bool ticked = false, scaleUsable = false;
    steps.push_back(ToTab(1));
    steps.push_back(ui::Check([&](HWND sheet) {
      HWND page = CurrentPage(sheet);
      ticked = IsDlgButtonChecked(page, 1184) == BST_CHECKED;
      HWND scale = GetDlgItem(page, 1010);
      scaleUsable = IsWindowEnabled(scale) && !(GetWindowLongW(scale, GWL_STYLE) & ES_READONLY);
    }));
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    const std::vector<std::u16string> told = Told();
    ASSERT_EQ(told.size(), c.answers.size());
    // The booklet's question (with the finisher's fold besides the 2-sided
    // printing) names the scale among what it cannot go with and changes.
    if (c.text.empty()) {
      EXPECT_NE(told[c.told].find(u"Manual Scaling: On\r\n\r\nThe following settings will be changed:"),
                std::u16string::npos)
          << "the scale among what the booklet cannot go with";
      EXPECT_NE(told[c.told].find(u"Manual Scaling: Off\r\n\r\nDo you want to continue?"), std::u16string::npos);
    } else {
      EXPECT_EQ(told[c.told], c.text);
    }
    EXPECT_EQ(ticked, c.ticked);
    EXPECT_EQ(scaleUsable, c.ticked) << "the scale is usable only with manual scaling";
    EXPECT_EQ(Short(out, 1281), c.ticked ? 1 : 0);
    EXPECT_EQ(Short(out, 321), c.layout);
    EXPECT_EQ(Short(out, 343), c.layout == 2 ? 1 : 0);
  }
}

// ---------------------------------------------------------------- 2-sided and the binding edge

// The question a change asks: what stands in its way and what it moves.
std::u16string Question(const std::u16string& change, const std::u16string& because, const std::u16string& moves) {
  return change + u" with the following settings:\r\n\r\n" + because +
         u"\r\n\r\nThe following settings will be changed:\r\n\r\n" + moves + u"\r\n\r\nDo you want to continue?";
}

// The long edge binds a portrait page at its side and a landscape page at
// its top, the short edge the other way round: 2-sided printing, the
// binding edge or the orientation chosen so that the two disagree asks to
// move the other (each was taken without a word, and the next opening of
// the sheet moved the binding edge itself); No keeps the settings as they
// were. A booklet binds its pages at their side on the short edge.
TEST_F(SheetPicks, TheLongEdgeAndTheBindingEdgeAgreeOrTheStepSaysWhatItChanges) {
  const std::u16string longEdge = u"2-sided Printing cannot be set to Long Edge";
  const std::u16string shortEdge = u"2-sided Printing cannot be set to Short Edge";
  const std::u16string longEdgeOnTop = Question(longEdge, u"Binding Edge: Top\r\nOrientation: Portrait",
                                                u"Binding Edge: Left");
  const std::u16string longEdgeOnTheSide =
      Question(longEdge, u"Binding Edge: Left\r\nOrientation: Landscape", u"Binding Edge: Top");
  const std::u16string shortEdgeOnTheSide =
      Question(shortEdge, u"Binding Edge: Left\r\nOrientation: Portrait", u"Binding Edge: Top");
  const std::u16string shortEdgeOnTop =
      Question(shortEdge, u"Binding Edge: Top\r\nOrientation: Landscape", u"Binding Edge: Left");
  const std::u16string landscape = u"Orientation cannot be set to Landscape";
  const std::u16string portrait = u"Orientation cannot be set to Portrait";
  const UiStep top = ui::Click(1769), left = ui::Click(1763), right = ui::Click(1764);
  const UiStep toLandscape = ui::Select(1355, u"Landscape"), toPortrait = ui::Select(1355, u"Portrait");
  const UiStep longPick = ui::Select(1012, u"Long Edge"), shortPick = ui::Select(1012, u"Short Edge");
  const Change duplexLong{16, DDMTYPE_SHORT, 2}, duplexShort{16, DDMTYPE_SHORT, 3};
  const Change edgeLeft{445, DDMTYPE_BYTE, 0}, edgeTop{445, DDMTYPE_BYTE, 1};
  const Change turned{7, DDMTYPE_SHORT, 2}, upright{7, DDMTYPE_SHORT, 1};
  const struct {
    const char* name;
    std::vector<UiStep> steps;
    std::vector<int> answers;
    std::vector<std::u16string> told;
    std::vector<Change> changes;
  } cases[] = {
      {"long edge after the top", {top, longPick}, {IDYES}, {longEdgeOnTop}, {edgeTop, duplexLong, edgeLeft}},
      {"long edge declined", {top, longPick}, {IDNO}, {longEdgeOnTop}, {edgeTop}},
      {"the top after the long edge",
       {longPick, top},
       {IDYES},
       {Question(u"Binding Edge cannot be set to Top", u"2-sided Printing: Long Edge\r\nOrientation: Portrait",
                 u"2-sided Printing: Short Edge")},
       {duplexLong, edgeTop, duplexShort}},
      {"long edge of a landscape page",
       {ToTab(1), toLandscape, ToTab(0), longPick},
       {IDYES},
       {longEdgeOnTheSide},
       {turned, duplexLong, edgeTop}},
      {"short edge of a portrait page", {shortPick}, {IDYES}, {shortEdgeOnTheSide}, {duplexShort, edgeTop}},
      {"short edge of a landscape page",
       {top, ToTab(1), toLandscape, ToTab(0), shortPick},
       {IDYES},
       {shortEdgeOnTop},
       {edgeTop, turned, duplexShort, edgeLeft}},
      {"a side on the short edge of a portrait page",
       {top, shortPick, left},
       {IDYES},
       {Question(u"Binding Edge cannot be set to Left", u"2-sided Printing: Short Edge\r\nOrientation: Portrait",
                 u"2-sided Printing: Long Edge")},
       {edgeTop, duplexShort, edgeLeft, duplexLong}},
      {"a side on the long edge of a landscape page",
       {ToTab(1), toLandscape, ToTab(0), longPick, right},
       {IDYES, IDYES},
       {longEdgeOnTheSide,
        Question(u"Binding Edge cannot be set to Right", u"2-sided Printing: Long Edge\r\nOrientation: Landscape",
                 u"2-sided Printing: Short Edge")},
       {turned, duplexLong, edgeTop, {445, DDMTYPE_BYTE, 2}, {328, DDMTYPE_WORD, 2}, {322, DDMTYPE_WORD, 1},
        duplexShort}},
      {"the top on the short edge of a landscape page",
       {ToTab(1), toLandscape, ToTab(0), shortPick, top},
       {IDYES},
       {Question(u"Binding Edge cannot be set to Top", u"2-sided Printing: Short Edge\r\nOrientation: Landscape",
                 u"2-sided Printing: Long Edge")},
       {turned, duplexShort, edgeTop, duplexLong}},
      {"landscape under the long edge",
       {longPick, ToTab(1), toLandscape},
       {IDYES},
       {Question(landscape, u"2-sided Printing: Long Edge\r\nBinding Edge: Left", u"Binding Edge: Top")},
       {duplexLong, turned, edgeTop}},
      {"landscape declined",
       {longPick, ToTab(1), toLandscape},
       {IDNO},
       {Question(landscape, u"2-sided Printing: Long Edge\r\nBinding Edge: Left", u"Binding Edge: Top")},
       {duplexLong}},
      {"landscape under the short edge",
       {shortPick, ToTab(1), toLandscape},
       {IDYES, IDYES},
       {shortEdgeOnTheSide,
        Question(landscape, u"2-sided Printing: Short Edge\r\nBinding Edge: Top", u"Binding Edge: Left")},
       {duplexShort, edgeTop, turned, edgeLeft}},
      {"portrait under the long edge",
       {ToTab(1), toLandscape, ToTab(0), longPick, ToTab(1), toPortrait},
       {IDYES, IDYES},
       {longEdgeOnTheSide, Question(portrait, u"2-sided Printing: Long Edge\r\nBinding Edge: Top", u"Binding Edge: Left")},
       {turned, duplexLong, edgeTop, upright, edgeLeft}},
      {"portrait under the short edge",
       {ToTab(1), toLandscape, ToTab(0), shortPick, ToTab(1), toPortrait},
       {IDYES},
       {Question(portrait, u"2-sided Printing: Short Edge\r\nBinding Edge: Left", u"Binding Edge: Top")},
       {turned, duplexShort, upright, edgeTop}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes(c.answers);
    std::vector<UiStep> steps = c.steps;
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(Told(), c.told);
    ExpectCore(out, c.changes);
  }
}

// The keys a person picks an entry of a drop-down list with take the entry as
// an arrow does: a letter typed into a closed list (Custom's dialog opens,
// Short Edge asks its question), and Enter in a list dropped with F4 or
// Alt+Down, which closes the list and leaves its dialog open. Escape closes
// the dropped list, which then shows the setting it holds again (the entry
// the arrows reached was never taken); the dialog stays open. Before, the
// letter showed its entry without the page taking it, and Enter and Escape
// closed the dialog with the entry the arrows only showed.
TEST_F(SheetPicks, ALetterAndADroppedListsEnterTakeTheEntryAndEscapeKeepsTheSetting) {
  const auto shows = [](int id, const char16_t* entry) {
    return ui::Check([id, entry](HWND top) {
      EXPECT_NE(GetDlgItem(Window(top, id), id), nullptr) << "the dialog of list " << id << " closed";
      EXPECT_EQ(ComboText(Window(top, id), id), entry);
    });
  };
  const UiStep toPaper = ui::Click(3855), autoTray = ui::Select(1016, u"Auto Tray");
  const Change custom{8, DDMTYPE_SHORT, 256}, duplexShort{16, DDMTYPE_SHORT, 3}, edgeTop{445, DDMTYPE_BYTE, 1};
  const Change tray1{265, DDMTYPE_WORD, 1};
  const struct {
    const char* name;
    std::vector<UiStep> steps;
    std::vector<int> answers;
    std::vector<Change> changes;
  } cases[] = {
      {"a letter in 2-sided", {ui::Select(1012, u"Off"), ui::Key('S'), shows(1012, u"Short Edge")}, {IDYES},
       {duplexShort, edgeTop}},
      {"a letter onto Custom",
       {toPaper, ui::Select(1006, u"Ledger"), ui::Key('C'),
        ui::Check([](HWND dialog) { EXPECT_NE(GetDlgItem(dialog, 3792), nullptr) << "Custom Size is not open"; }),
        ui::Ok(), ui::Ok()},
       {},
       {custom}},
      {"F4, Down, Enter",
       {toPaper, autoTray, ui::Key(VK_F4), ui::Key(VK_DOWN), ui::Key(VK_RETURN), shows(1016, u"Tray 1"), ui::Ok()},
       {},
       {tray1}},
      {"Alt+Down, Down, Enter",
       {toPaper, autoTray, ui::AltKey(VK_DOWN), ui::Key(VK_DOWN), ui::Key(VK_RETURN), shows(1016, u"Tray 1"),
        ui::Ok()},
       {},
       {tray1}},
      {"F4, Down, Escape",
       {toPaper, autoTray, ui::Key(VK_F4), ui::Key(VK_DOWN), ui::Key(VK_ESCAPE), shows(1016, u"Auto Tray"), ui::Ok()},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    winsys::sim::ScriptMessageBoxes(c.answers);
    std::vector<UiStep> steps = c.steps;
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    ExpectCore(out, c.changes);
  }
}

// A booklet prints on the short edge of its sheets and binds its pages at
// their side: the right edge chosen for it asks nothing of the 2-sided
// printing. Left, the booklet's pages are printed on the long edge, which
// binds them at the same side (the short edge stayed, so the next opening
// moved the binding edge to the top by itself); a change made without a
// question says so.
TEST_F(SheetPicks, ABookletLeftPrintsItsPagesOnTheLongEdge) {
  const std::vector<UiStep> toBooklet = {ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1092), ToTab(0),
                                         ui::Click(1764)};
  const std::vector<Change> booklet = {{321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 3},
                                       {445, DDMTYPE_BYTE, 2},  {328, DDMTYPE_WORD, 2}, {322, DDMTYPE_WORD, 1}};
  const std::vector<Change> left = {{321, DDMTYPE_WORD, 0}, {343, DDMTYPE_WORD, 0}, {16, DDMTYPE_SHORT, 2}};
  const std::u16string changed = u"The following settings were changed automatically:\r\n\r\n";
  const struct {
    const char* name;
    std::vector<UiStep> leave;
    std::vector<int> answers;
    std::u16string told;
    std::vector<Change> changes;
  } cases[] = {
      {"the layout off", {ToTab(1), ui::Click(1352), ui::Click(1513), ui::Click(1092)}, {IDOK},
       changed + u"2-sided Printing: Long Edge\r\n", {}},
      {"the binding dialog's box cleared", {ui::Click(1003), ui::Click(1531), ui::Click(1092)}, {IDOK},
       changed + u"Layout: Off\r\n2-sided Printing: Long Edge\r\n", {}},
      {"four pages a sheet", {ToTab(1), ui::Select(1351, u"4")}, {IDYES},
       u"Pages per Sheet cannot be set to 4 with the following settings:\r\n\r\nLayout: Booklet\r\n"
       u"2-sided Printing: Short Edge\r\nBinding Edge: Right\r\nOrientation: Portrait\r\n\r\n"
       u"The following settings will be changed:\r\n\r\nLayout: Off\r\n2-sided Printing: Long Edge\r\n\r\n"
       u"Do you want to continue?",
       {{295, DDMTYPE_WORD, 4}}},
      {"manual scaling", {ToTab(1), ui::Click(1184)}, {IDYES},
       u"Manual Scaling cannot be set to On with the following settings:\r\n\r\nLayout: Booklet\r\n"
       u"2-sided Printing: Short Edge\r\nBinding Edge: Right\r\nOrientation: Portrait\r\n\r\n"
       u"The following settings will be changed:\r\n\r\nLayout: Off\r\n2-sided Printing: Long Edge\r\n\r\n"
       u"Do you want to continue?",
       {{1281, DDMTYPE_BOOL, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    std::vector<int> answers{IDYES};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    winsys::sim::ScriptMessageBoxes(answers);
    std::vector<UiStep> steps = toBooklet;
    steps.insert(steps.end(), c.leave.begin(), c.leave.end());
    steps.push_back(ui::Ok());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    ASSERT_EQ(Told().size(), 2u);
    EXPECT_EQ(Told()[1], c.told);
    std::vector<Change> changes = booklet;
    changes.insert(changes.end(), left.begin(), left.end());
    changes.insert(changes.end(), c.changes.begin(), c.changes.end());
    ExpectCore(out, changes);
  }
}

// The output paper's Custom Size button asks what the output paper's list
// asks for its Custom pick: a booklet and a custom output paper ask to leave
// each other (its OK took the size under the booklet without a word, and the
// next opening turned the booklet off). Yes hands back what the list's pick
// hands back, the Poster and Booklet dialog showing the layout off; No
// leaves every setting as the booklet left it.
TEST_F(SheetPicks, TheOutputPapersCustomSizeAsksAsItsListDoes) {
  const std::vector<UiStep> booklet{ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1092)};
  const std::vector<UiStep> button{ui::Click(1816), ui::Click(1092)};
  const std::vector<UiStep> list{ui::Select(1008, 2), ui::Click(1092)};
  const std::u16string asks =
      u"Output Paper cannot be set to Custom 210.0 x 297.0 mm with the following settings:\r\n\r\nLayout: Booklet\r\n"
      u"2-sided Printing: Short Edge\r\nBinding Edge: Left\r\nOrientation: Portrait\r\n\r\n"
      u"The following settings will be changed:\r\n\r\nLayout: Off\r\n2-sided Printing: Long Edge\r\n\r\n"
      u"Do you want to continue?";
  const auto run = [&](const std::vector<UiStep>& pick, int answer, std::vector<BYTE>* out, bool* off) {
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes(pick.empty() ? std::vector<int>{IDYES} : std::vector<int>{IDYES, answer});
    std::vector<UiStep> steps = booklet;
    steps.insert(steps.end(), pick.begin(), pick.end());
    if (answer == IDNO) steps.push_back(ui::Cancel());
    steps.push_back(ui::Click(1352));
    steps.push_back(ui::Check([off](HWND dialog) { *off = IsDlgButtonChecked(dialog, 1513) == BST_CHECKED; }));
    steps.push_back(ui::Cancel());
    steps.push_back(ui::Ok());
    ASSERT_EQ(Run(steps, out), IDOK);
  };
  // What the question and the size touch: the papers, the custom size, the
  // booklet and what it took along.
  const auto Settings = [](const std::vector<BYTE>& out) {
    std::vector<int16_t> values;
    for (uint16_t id : {262, 8, 1863, 1864, 321, 343, 16, 445, 295, 327, 328, 322}) values.push_back(Short(out, id));
    return values;
  };
  std::vector<BYTE> bookletOnly, picked, sized, declined;
  bool off = true;
  run({}, IDYES, &bookletOnly, &off);
  EXPECT_FALSE(off);
  run(list, IDYES, &picked, &off);
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[1], asks) << "the list's pick";
  EXPECT_TRUE(off);
  run(button, IDYES, &sized, &off);
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[1], asks) << "the button's OK";
  EXPECT_TRUE(off) << "the layout the question turned off";
  EXPECT_EQ(Short(sized, 262), 256);
  EXPECT_EQ(Short(sized, 321), 0);
  EXPECT_EQ(Settings(sized), Settings(picked)) << "Yes hands back what the list's pick does";
  run(button, IDNO, &declined, &off);
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[1], asks);
  EXPECT_FALSE(off);
  EXPECT_EQ(Settings(declined), Settings(bookletOnly)) << "No leaves the settings as the booklet left them";
}

}  // namespace

}  // namespace sheet_picks_test
