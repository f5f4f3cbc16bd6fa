// What a person's steps at the printing preferences find, on the production
// tolvui: a refused value names its range or its character, a size typed in
// inches is shown as it is, a setting that follows another is grey while it
// has nothing to do, one thing shown in two places shows one value, a choice
// that cannot go with others says what it changes, and the lists and
// buttons do what they say. What the sheet hands back is compared byte for
// byte with what the settings core makes of the same changes.
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "core/settings_blocks.h"
#include "sheet_core.h"
#include "ui_fixture.h"

// Its own names, apart from the other sources of its unity batch.
namespace person_steps_test {

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

HWND Page(HWND sheet) { return CurrentPage(sheet); }
std::u16string Text(HWND window, int id) {
  std::u16string text(256, u'\0');
  text.resize(static_cast<size_t>(GetDlgItemTextW(window, id, &text[0], 256)));
  return text;
}
// Shows the sheet's tab, as a click on its name does.
winsys::sim::UiStep ToTab(int tab) { return ui::Check([tab](HWND sheet) { PropSheet_SetCurSel(sheet, nullptr, tab); }); }
// The window a check is handed: a dialog, or the current page of the sheet.
HWND Window(HWND top, int id) { return GetDlgItem(top, id) ? top : Page(top); }
bool Usable(HWND top, int id) { return IsWindowEnabled(GetDlgItem(Window(top, id), id)) != FALSE; }

struct PersonSteps : InitializedPrinterTest {
  size_t boxesBefore = 0;

  void SetUp() override {
    InitializedPrinterTest::SetUp();
    boxesBefore = winsys::sim::MessageBoxLog().size();
  }
  LONG Prompt(std::vector<BYTE>* out) { return PromptSheet(&name, out); }
  void ExpectCore(const std::vector<BYTE>& out, const std::vector<Change>& changes,
                  const std::vector<TextChange>& texts = {}) {
    ExpectCoreSheet(printer.handle, model, out, changes, texts);
  }
  // The texts of the message boxes shown since the test began.
  std::vector<std::u16string> Told() const {
    std::vector<std::u16string> texts;
    const auto log = winsys::sim::MessageBoxLog();
    for (size_t i = boxesBefore; i < log.size(); ++i) texts.push_back(log[i].text);
    return texts;
  }
  void InstallFinisher(uint8_t finisher) { InstallFinisherOf(printer.handle, &model, finisher); }

  // The sheet opened on settings an earlier OK handed back, as an
  // application opens it again; what its OK hands back.
  LONG Reopen(const std::vector<BYTE>& in, std::vector<winsys::sim::UiStep> steps, std::vector<BYTE>* out) {
    ScriptUi(steps);
    HANDLE app = nullptr;
    EXPECT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
    std::vector<BYTE> given = in;
    out->assign(in.size(), 0xEE);
    const LONG answer = DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out->data()),
                                            reinterpret_cast<PDEVMODEW>(given.data()),
                                            DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    ClosePrinter(app);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    return answer;
  }
  // Settings an unchanged OK handed back are those it was given, byte for byte.
  static void ExpectSameBytes(const std::vector<BYTE>& again, const std::vector<BYTE>& before) {
    ASSERT_EQ(again.size(), before.size());
    size_t same = 0;
    while (same < before.size() && again[same] == before[same]) ++same;
    EXPECT_EQ(same, before.size()) << "the first byte the unchanged OK changed";
  }
  // Runs the steps on the sheet and answers OK; the sheet's answer.
  LONG Run(std::vector<winsys::sim::UiStep> steps, std::vector<BYTE>* out) {
    ScriptUi(steps);
    const LONG answer = Prompt(out);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
    return answer;
  }
};

// The steps to the gutter (through the booklet) and to the front shift, in
// millimetres and in inches.
struct LengthFields {
  std::vector<winsys::sim::UiStep> gutter{ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1505)};
  std::vector<winsys::sim::UiStep> gutterInches = With(gutter, ui::Click(1753));
  std::vector<winsys::sim::UiStep> shift{ToTab(1), ui::Click(1354), ui::Select(1006, u"Left")};
  std::vector<winsys::sim::UiStep> shiftInches = With(shift, ui::Click(1758));
  static std::vector<winsys::sim::UiStep> With(std::vector<winsys::sim::UiStep> steps, winsys::sim::UiStep more) {
    steps.push_back(std::move(more));
    return steps;
  }
};

// The question the short edge asks of a portrait page bound at its side.
const char16_t kShortEdgeOnTheSide[] =
    u"2-sided Printing cannot be set to Short Edge with the following settings:\r\n\r\nBinding Edge: Left\r\n"
    u"Orientation: Portrait\r\n\r\nThe following settings will be changed:\r\n\r\nBinding Edge: Top\r\n\r\n"
    u"Do you want to continue?";
const char16_t kSets[] = u"Use letters, digits and signs of this computer's character set.";

// ---------------------------------------------------------------- refused values

// The custom size refuses a width below or above its range, or no number,
// with the range named: the cross-check of width and length comes after it.
TEST_F(PersonSteps, TheCustomSizeNamesItsRangeForEveryRefusedWidth) {
  std::vector<std::u16string> shown;
  auto look = [&](HWND dialog) { shown.push_back(Text(dialog, 3791)); };
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK, IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816),
                 ui::Type(3791, u"50"), ui::Tab(), ui::Check(look),
                 ui::Type(3791, u"400"), ui::Tab(), ui::Check(look),
                 ui::Type(3791, u"2x0"), ui::Tab(), ui::Check(look),
                 ui::Click(3805),  // in inches, the range in inches
                 ui::Type(3791, u"12"), ui::Tab(), ui::Check(look),
                 ui::Cancel(), ui::Cancel(), ui::Cancel()},
                &out),
            IDCANCEL);
  const std::u16string mm = u"Custom Width must be within 90.0 - 297.0 mm.";
  EXPECT_EQ(Told(), (std::vector<std::u16string>{mm, mm, mm, u"Custom Width must be within 3.54 - 11.69 in."}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"210.0", u"210.0", u"210.0", u"8.27"})) << "the stored width again";
}

// The delayed print's labels give the ranges of the hour and the minute; an
// hour of 24 or 25 or a minute of 61 is refused by name, not turned into
// another time; a good time is stored.
TEST_F(PersonSteps, TheDelayedPrintNamesItsRangesAndRefusesWhatLiesOutside) {
  std::vector<std::u16string> labels, hours;
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Select(1699, u"Delayed Print"), ui::Click(3833),
                 ui::Check([&](HWND dialog) { labels = {Text(dialog, 3370), Text(dialog, 3373)}; }),
                 ui::Type(3371, u"24"), ui::Tab(), ui::Check([&](HWND d) { hours.push_back(Text(d, 3371)); }),
                 ui::Type(3371, u"25"), ui::Tab(), ui::Check([&](HWND d) { hours.push_back(Text(d, 3371)); }),
                 ui::Type(3374, u"61"), ui::Tab(), ui::Check([&](HWND d) { hours.push_back(Text(d, 3374)); }),
                 ui::Type(3371, u"7"), ui::Type(3374, u"45"), ui::Tab(), ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"Print &Hour (0 - 23):", u"Print &Minute (0 - 59):"}));
  EXPECT_EQ(Told(), (std::vector<std::u16string>{u"Print Hour must be within 0 - 23.",
                                                 u"Print Hour must be within 0 - 23.",
                                                 u"Print Minute must be within 0 - 59."}));
  EXPECT_EQ(hours, (std::vector<std::u16string>{u"00", u"00", u"00"}));
  ExpectCore(out, {{334, DDMTYPE_WORD, 4}, {451, DDMTYPE_BYTE, 7}, {452, DDMTYPE_BYTE, 45}});
}

// A Document Name of blanks names nothing: it is refused by name, the field
// back on the name before, as the other names are (three blanks were taken
// and handed back).
TEST_F(PersonSteps, ADocumentNameOfBlanksIsRefusedByName) {
  std::u16string after;
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Select(1699, u"Delayed Print"), ui::Click(3833), ui::Type(1552, u"Q3"), ui::Tab(),
                 ui::Type(1552, u"   "), ui::Tab(), ui::Check([&](HWND d) { after = Text(d, 1552); }),
                 ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(Told(), (std::vector<std::u16string>{
                        u"Document Name cannot be made of blanks only: type at least one letter, digit or sign."}));
  EXPECT_EQ(after, u"Q3");
  ExpectCore(out, {{334, DDMTYPE_WORD, 4}}, {{1831, u"Q3"}});
}

// A whole number typed with a decimal mark after it is that number, as the
// fields with decimals read "12." as 12: "0." was refused as a Print Minute
// outside 0 - 59.
TEST_F(PersonSteps, AWholeNumberTypedWithItsDecimalMarkIsThatNumber) {
  std::vector<std::u16string> minutes;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Select(1699, u"Delayed Print"), ui::Click(3833), ui::Type(3371, u"7."), ui::Type(3374, u"0."),
                 ui::Tab(), ui::Check([&](HWND d) { minutes = {Text(d, 3371), Text(d, 3374)}; }), ui::Click(1092),
                 ui::Ok()},
                &out),
            IDOK);
  EXPECT_TRUE(Told().empty());
  EXPECT_EQ(minutes, (std::vector<std::u16string>{u"07", u"00"}));
  ExpectCore(out, {{334, DDMTYPE_WORD, 4}, {451, DDMTYPE_BYTE, 7}, {452, DDMTYPE_BYTE, 0}});
}

// The delayed print's time steps from what its field shows: an hour typed
// as 1 steps down to 0 (it went round to 23, from the 0 still stored), and
// only a step past either end goes round to the other.
TEST_F(PersonSteps, TheDelayedPrintTimeStepsFromWhatItShowsAndWrapsAtItsEnds) {
  std::vector<std::u16string> hours;
  auto look = ui::Check([&](HWND d) { hours.push_back(Text(d, 3371)); });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Select(1699, u"Delayed Print"), ui::Click(3833), ui::Type(3371, u"1"), ui::Key(VK_DOWN), look,
                 ui::Key(VK_DOWN), look, ui::Key(VK_UP), look, ui::Key(VK_UP), look, ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(hours, (std::vector<std::u16string>{u"00", u"23", u"00", u"01"}));
  ExpectCore(out, {{334, DDMTYPE_WORD, 4}, {451, DDMTYPE_BYTE, 1}});
}

// An arrow clicked beside a number the field cannot take refuses it by its
// name and range, as leaving the field does, and steps nothing: Sheets per
// Set 61 became 6 and Copies 0 became 2 without a word.
TEST_F(PersonSteps, AnArrowBesideANumberOutOfRangeRefusesIt) {
  struct Case {
    std::vector<winsys::sim::UiStep> to;
    int field, arrow;
    const char16_t* typed;
    const char16_t* told;
    const char16_t* shown;
    size_t questions;
  } cases[] = {
      {{ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1518)}, 1501, 1502, u"61",
       u"Sheets per Set must be within 1 - 20.", u"5", 1},
      {{}, 1011, 1029, u"0", u"Copies must be within 1 - 999.", u"1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    std::u16string shown;
    std::vector<winsys::sim::UiStep> steps = c.to;
    steps.insert(steps.end(), {ui::Type(c.field, c.typed), ui::Click(c.arrow),
                               ui::Check([&](HWND d) { shown = Text(Window(d, c.field), c.field); }), ui::Cancel()});
    if (!c.to.empty()) steps.push_back(ui::Cancel());
    std::vector<int> answers(c.questions, IDYES);
    answers.push_back(IDOK);
    winsys::sim::ScriptMessageBoxes(answers);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDCANCEL);
    const std::vector<std::u16string> told = Told();
    ASSERT_EQ(told.size(), c.questions + 1);
    EXPECT_EQ(told.back(), c.told);
    EXPECT_EQ(shown, c.shown) << "the last good value again, not stepped";
  }
}

// Accented letters of the code page are letters of the header text; a
// character the code page does not hold is named when the field is left,
// and a text longer than the header holds is shown as typed, then refused by
// its length (it was cut to 128 characters without a word).
TEST_F(PersonSteps, TheHeaderTakesAccentedLettersAndNamesWhatItCannotHold) {
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  const std::u16string tooLong(129, u'h');
  std::u16string afterRefusal, typedLong, afterLong;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(3), ui::Click(3292),
                 ui::Type(3294, u"Gr\u00fc\u00dfe \u0151"), ui::Tab(),
                 ui::Check([&](HWND sheet) { afterRefusal = Text(Page(sheet), 3294); }),
                 ui::Type(3294, tooLong), ui::Check([&](HWND sheet) { typedLong = Text(Page(sheet), 3294); }),
                 ui::Tab(), ui::Check([&](HWND sheet) { afterLong = Text(Page(sheet), 3294); }),
                 ui::Type(3294, u"Hello header \u00fcn\u00efcode"), ui::Tab(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(Told(), (std::vector<std::u16string>{u"Header Text cannot hold the character \"\u0151\". " +
                                                     std::u16string(kSets),
                                                 u"Header Text must be within 1 - 128 characters."}));
  EXPECT_EQ(typedLong, tooLong) << "shown as typed";
  EXPECT_EQ(afterRefusal, u"") << "the stored text again";
  EXPECT_EQ(afterLong, u"") << "the stored text again";
  ExpectCore(out, {{5146, DDMTYPE_WORD, 1}}, {{5147, u"Hello header \u00fcn\u00efcode"}});
}

// Enter right after a size is typed closes the custom size at once with that
// size: the OK's second look at the fields, before the page shows what the
// first one stored, takes the same size again as no change, not as a
// refusal without a word.
TEST_F(PersonSteps, EnterAfterTypingACustomSizeClosesItWithTheSize) {
  std::vector<std::u16string> titles;
  auto title = ui::Check([&](HWND w) {
    WCHAR text[64] = {};
    GetWindowTextW(w, text, 64);
    titles.push_back(text);
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Type(3791, u"200.0"), ui::Key(VK_RETURN), title,
                 ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(titles, std::vector<std::u16string>{u"Paper"});
  ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, 2000}});
}

// A custom size typed in inches, shown in millimetres: the width's minimum
// as its label gives it, 3.54 (89.9 mm once converted), is the minimum of
// 90.0 mm, not a width below the range; a length is shown whole (1170.7,
// six characters, not cut to "1170.") and kept as typed.
TEST_F(PersonSteps, ACustomSizeTypedInInchesIsShownWholeInMillimetres) {
  const struct {
    int field;
    const char16_t* typed;
    const char16_t* shown;
    uint16_t item;
    int32_t stored;
  } cases[] = {{3791, u"3.54", u"90.0", 1863, 900}, {3792, u"46.09", u"1170.7", 1864, 11707}};
  for (const auto& c : cases) {
    std::u16string shown;
    std::vector<BYTE> out;
    ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Click(3805), ui::Type(c.field, c.typed), ui::Tab(),
                   ui::Click(3804), ui::Check([&](HWND d) { shown = Text(d, c.field); }), ui::Click(1092),
                   ui::Click(1092), ui::Ok()},
                  &out),
              IDOK);
    EXPECT_TRUE(Told().empty()) << c.field;
    EXPECT_EQ(shown, c.shown);
    ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {c.item, DDMTYPE_SHORT, c.stored}});
  }
}

// A colour balance level is a step of -3 to 3: a number beyond them has no
// stored form, and is refused with the range, not put back without a word.
TEST_F(PersonSteps, AColourBalanceLevelBeyondItsStepsIsNamed) {
  std::vector<std::u16string> shown;
  auto look = ui::Check([&](HWND d) { shown.push_back(Text(Window(d, 2601), 2601)); });
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(2), ui::Click(1091), ui::Click(1227), ui::Type(2601, u"59"), ui::Tab(), look,
                 ui::Type(2601, u"-4"), ui::Tab(), look, ui::Type(2601, u"-2"), ui::Tab(), look, ui::Cancel(),
                 ui::Cancel()},
                &out),
            IDCANCEL);
  const std::u16string range = u"Black Midtones must be within -3 to 3.";
  EXPECT_EQ(Told(), (std::vector<std::u16string>{range, range}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"0", u"0", u"-2"}));
}

// A length typed below or beyond its range, a minus sign too, is refused
// with the field and its range named, and the field shows its last good
// value again: a margin whose minus sign the edit's four characters keep
// before a zero ("-0.0"), a gutter below nothing in either unit (which no
// stored form holds), a shift beyond its range in either unit.
TEST_F(PersonSteps, ALengthBelowOrBeyondItsRangeIsRefusedByName) {
  const std::vector<winsys::sim::UiStep> margins{ToTab(1), ui::Click(1354), ToTab(2), ui::Click(1658),
                                                 ui::Click(1690)};
  const LengthFields ways;
  const auto &gutter = ways.gutter, &gutterInches = ways.gutterInches, &shift = ways.shift,
             &shiftInches = ways.shiftInches;
  struct Case {
    const std::vector<winsys::sim::UiStep>* to;
    size_t boxes;  // the booklet's question first
    int field;
    const char16_t* typed;
    const char16_t* told;
    const char16_t* shown;
  } cases[] = {
      {&margins, 1, 1666, u"-0.01", u"Left Margin must be within 0.00 - 1.97 in.", u"0.17"},
      {&margins, 1, 1666, u"1 2", u"Left Margin must be within 0.00 - 1.97 in, written without blanks.", u"0.17"},
      {&gutter, 2, 1509, u"-1", u"Gutter Width must be within 0 - 30 mm.", u"10"},
      {&gutterInches, 2, 1509, u"-0.1", u"Gutter Width must be within 0.0 - 1.2 in.", u"0.4"},
      {&shift, 1, 1204, u"31", u"Front Shift must be within 0 - 30 mm.", u"0"},
      {&shiftInches, 1, 1204, u"05", u"Front Shift must be within 0.0 - 1.2 in.", u"0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    std::u16string before, after;
    size_t boxes = 0;
    std::vector<winsys::sim::UiStep> steps = *c.to;
    steps.insert(steps.end(),
                 {ui::Check([&](HWND d) {
                    before = Text(Window(d, c.field), c.field);
                    boxes = winsys::sim::MessageBoxLog().size();
                  }),
                  ui::Type(c.field, c.typed), ui::Tab(),
                  ui::Check([&](HWND d) { after = Text(Window(d, c.field), c.field); }), ui::Cancel(), ui::Cancel()});
    // The questions Yes, the refusal (OK alone) seen.
    std::vector<int> answers(c.boxes - 1, IDYES);
    answers.push_back(IDOK);
    winsys::sim::ScriptMessageBoxes(answers);
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDCANCEL);
    const auto log = winsys::sim::MessageBoxLog();
    std::vector<std::u16string> told;
    for (size_t i = boxes; i < log.size(); ++i) {
      told.push_back(log[i].text);
      EXPECT_EQ(log[i].caption, u"Printing Preferences") << "captioned by the sheet it comes from";
    }
    EXPECT_EQ(told, std::vector<std::u16string>{c.told});
    EXPECT_EQ(before, c.shown);
    EXPECT_EQ(after, c.shown) << "the last good value again";
  }
}

// A number is read whole, as typed: a field is never cut to its width
// ("-100" in a field of three characters, "1000" copies), nor wrapped into
// its range through the low 16 bits of its stored form (65540 was 4 mm); a
// length typed with more decimals than its field shows is refused naming
// the decimals it takes (148.55 became 148.6, 2.5 mm of gutter 3), as a
// count refuses a fraction as no whole number (2.5 copies were 3); a comma
// where the decimal mark is a point is named as such, not refused with a
// range the number lies inside.
TEST_F(PersonSteps, ANumberIsTakenAsTypedOrRefusedByName) {
  const std::vector<winsys::sim::UiStep> colour{ToTab(2), ui::Click(1087)};
  const std::vector<winsys::sim::UiStep> basic{};
  const std::vector<winsys::sim::UiStep> delayed{ui::Select(1699, u"Delayed Print"), ui::Click(3833)};
  const std::vector<winsys::sim::UiStep> custom{ui::Click(3855), ui::Click(1816)};
  const std::vector<winsys::sim::UiStep> customInches{ui::Click(3855), ui::Click(1816), ui::Click(3805)};
  const LengthFields ways;
  const auto &gutter = ways.gutter, &gutterInches = ways.gutterInches, &shift = ways.shift,
             &shiftInches = ways.shiftInches;
  const std::vector<winsys::sim::UiStep> margin{ToTab(1), ui::Click(1354), ToTab(2), ui::Click(1658)};
  const std::vector<winsys::sim::UiStep> marginInches{ToTab(1), ui::Click(1354), ToTab(2), ui::Click(1658),
                                                      ui::Click(1690)};
  const std::u16string width = u"Custom Width must be within 90.0 - 297.0 mm";
  const std::u16string oneDecimal = u", written with at most one decimal.";
  const std::u16string leftInches = u"Left Margin must be within 0.00 - 1.97 in";
  const std::u16string brightness = u"Brightness must be within -100 to 100, written without decimals.";
  struct Case {
    const std::vector<winsys::sim::UiStep>* to;
    size_t closes;  // the dialogs over the sheet, and the sheet
    size_t question;  // the booklet's question first
    int field;
    const char16_t* typed;
    std::u16string told;  // none: taken
    const char16_t* shown;
  } cases[] = {
      {&colour, 2, 0, 1094, u"-100", u"", u"-100"},
      {&colour, 2, 0, 1094, u"-1000", u"Brightness must be within -100 to 100.", u"0"},
      {&basic, 1, 0, 1011, u"1000", u"Copies must be within 1 - 999.", u"1"},
      {&shift, 2, 0, 1204, u"65540", u"Front Shift must be within 0 - 30 mm.", u"0"},
      {&shiftInches, 2, 0, 1204, u"6554.0", u"Front Shift must be within 0.0 - 1.2 in.", u"0.0"},
      {&gutter, 2, 1, 1509, u"65540", u"Gutter Width must be within 0 - 30 mm.", u"10"},
      // More decimals than a length's field shows, in either unit, inside
      // its range or past an end, zeros too: refused, never rounded.
      {&gutter, 2, 1, 1509, u"12.5", u"Gutter Width must be within 0 - 30 mm, written without decimals.", u"10"},
      {&gutter, 2, 1, 1509, u".5", u"Gutter Width must be within 0 - 30 mm, written without decimals.", u"10"},
      {&gutter, 2, 1, 1509, u"7.0", u"Gutter Width must be within 0 - 30 mm, written without decimals.", u"10"},
      {&gutter, 2, 1, 1509, u"7.", u"", u"7"},
      {&gutterInches, 2, 1, 1509, u"0.55", u"Gutter Width must be within 0.0 - 1.2 in" + oneDecimal, u"0.4"},
      {&shiftInches, 2, 0, 1204, u"0.25", u"Front Shift must be within 0.0 - 1.2 in" + oneDecimal, u"0.0"},
      {&custom, 3, 0, 3791, u"148.55", width + oneDecimal, u"210.0"},
      {&custom, 3, 0, 3791, u"148.5", u"", u"148.5"},
      {&marginInches, 2, 0, 1666, u"0.5", u"", u"0.50"},  // fewer decimals than shown
      {&marginInches, 2, 0, 1666, u"0.505", leftInches + u", written with at most two decimals.", u"0.17"},
      {&margin, 2, 0, 1681, u"50.01", u"Right Margin must be within 0.0 - 50.0 mm" + oneDecimal, u"4.2"},
      {&margin, 2, 0, 1681, u"49.96", u"Right Margin must be within 0.0 - 50.0 mm" + oneDecimal, u"4.2"},
      {&gutterInches, 2, 1, 1509, u"1.21", u"Gutter Width must be within 0.0 - 1.2 in" + oneDecimal, u"0.4"},
      {&custom, 3, 0, 3791, u"297.04", width + oneDecimal, u"210.0"},
      {&custom, 3, 0, 3791, u"89.96", width + oneDecimal, u"210.0"},
      {&custom, 3, 0, 3791, u"297.00", width + oneDecimal, u"210.0"},
      {&custom, 3, 0, 3791, u"148,5", width + u", written with \".\" before its decimals.", u"210.0"},
      {&custom, 3, 0, 3791, u"14,8,5", width + u".", u"210.0"},  // two marks: no number in either form
      // The margins' own check names the mark too (1,97 became 0.17 without a word).
      {&marginInches, 2, 0, 1666, u"1,97", leftInches + u", written with \".\" before its decimals.", u"0.17"},
      {&marginInches, 2, 0, 1666, u"1.97", u"", u"1.97"},
      // 280 in is 7112 mm, not the 558.4 mm its low 16 bits would hold.
      {&customInches, 3, 0, 3792, u"280", u"Custom Length must be within 5.83 - 47.24 in.", u"11.69"},
      {&custom, 3, 0, 3791, u"1480", width + u".", u"210.0"},
      // A number but for its blanks is told so, not only its range.
      {&basic, 1, 0, 1011, u"12 4", u"Copies must be within 1 - 999, written without blanks.", u"1"},
      {&custom, 3, 0, 3791, u" 148", width + u", written without blanks.", u"210.0"},
      {&custom, 3, 0, 3791, u"1 4x", width + u".", u"210.0"},
      // A count names the cause of what it refuses: a fraction with either
      // mark, begun with its mark or not, a thousands separator, full-width
      // digits. A whole number written with zeros after its mark is refused
      // for its decimals, as a length in whole millimetres is, which names
      // the comma as the other mark.
      {&colour, 2, 0, 1094, u".4", brightness, u"0"},
      {&colour, 2, 0, 1094, u"-.4", brightness, u"0"},
      {&colour, 2, 0, 1094, u".5", brightness, u"0"},
      {&colour, 2, 0, 1094, u"0.500", brightness, u"0"},  // no thousands: a number begun with 0
      {&colour, 2, 0, 1094, u"7.00", u"Brightness must be within -100 to 100, written without decimals.", u"0"},
      {&basic, 1, 0, 1011, u"7.0", u"Copies must be within 1 - 999, written without decimals.", u"1"},
      {&basic, 1, 0, 1011, u"7.", u"", u"7"},
      {&basic, 1, 0, 1011, u"2.5", u"Copies must be within 1 - 999, written without decimals.", u"1"},
      // A length in whole millimetres takes no decimals with either mark:
      // told to write "1.5", it then refused that for its decimals.
      {&gutter, 2, 1, 1509, u"1,5", u"Gutter Width must be within 0 - 30 mm, written without decimals.", u"10"},
      {&basic, 1, 0, 1011, u"1,000", u"Copies must be within 1 - 999, written without \",\" between its digits.", u"1"},
      {&basic, 1, 0, 1011, u"1.000", u"Copies must be within 1 - 999, written without \".\" between its digits.", u"1"},
      {&basic, 1, 0, 1011, u"2,5", u"Copies must be within 1 - 999, written without decimals.", u"1"},
      {&basic, 1, 0, 1011, u"\uFF13", u"Copies must be within 1 - 999, written with the single-byte digits 0 to 9.",
       u"1"},
      {&margin, 2, 0, 1666, u"\uFF13", u"Left Margin must be within 0.0 - 50.0 mm, written with the single-byte digits 0 "
       u"to 9.", u"4.2"},
      {&custom, 3, 0, 3791, u"1,000.5", width + u", written without \",\" between its digits.", u"210.0"},
      {&gutter, 2, 1, 1509, u"1,000.5", u"Gutter Width must be within 0 - 30 mm, written without \",\" between its digits.",
       u"10"},
      // One rule for a sign: a field that takes one reads either sign; every
      // other field takes the digits alone and names the sign it refuses,
      // while a minus before a number other than zero is below the range.
      {&colour, 2, 0, 1094, u"+3", u"", u"3"},
      {&colour, 2, 0, 1094, u"-0", u"", u"0"},
      {&basic, 1, 0, 1011, u"+3", u"Copies must be within 1 - 999, written without a sign.", u"1"},
      {&basic, 1, 0, 1011, u"-5", u"Copies must be within 1 - 999.", u"1"},
      {&delayed, 2, 0, 3371, u"+3", u"Print Hour must be within 0 - 23, written without a sign.", u"00"},
      {&delayed, 2, 0, 3371, u"-0", u"Print Hour must be within 0 - 23, written without a sign.", u"00"},
      {&gutter, 2, 1, 1509, u"+5", u"Gutter Width must be within 0 - 30 mm, written without a sign.", u"10"},
      {&margin, 2, 0, 1666, u"-.0", u"Left Margin must be within 0.0 - 50.0 mm, written without a sign.", u"4.2"},
      {&custom, 3, 0, 3791, u"-148", width + u".", u"210.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    std::u16string after;
    size_t boxes = 0;
    std::vector<winsys::sim::UiStep> steps = *c.to;
    steps.insert(steps.end(), {ui::Check([&](HWND) { boxes = winsys::sim::MessageBoxLog().size(); }),
                               ui::Type(c.field, c.typed), ui::Tab(),
                               ui::Check([&](HWND d) { after = Text(Window(d, c.field), c.field); })});
    steps.insert(steps.end(), c.closes, ui::Cancel());
    // The booklet's question yes, the refusal seen.
    std::vector<int> answers(c.question, IDYES);
    if (!c.told.empty()) answers.push_back(IDOK);
    winsys::sim::ScriptMessageBoxes(answers);
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDCANCEL);
    const auto log = winsys::sim::MessageBoxLog();
    std::vector<std::u16string> told;
    for (size_t i = boxes; i < log.size(); ++i) told.push_back(log[i].text);
    EXPECT_EQ(told, c.told.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.told});
    EXPECT_EQ(after, c.shown);
  }
}

// The margins' arrows take no focus: a margin typed into another side's
// edit is taken before a step, or refused by name with no step (it was
// dropped without a word: "1,97" became 0.17 as the Right arrow stepped).
TEST_F(PersonSteps, AMarginTypedIsTakenOrRefusedBeforeAnotherSidesArrowSteps) {
  const struct {
    const char16_t* typed;
    std::vector<std::u16string> told;
    std::vector<std::u16string> shown;  // left, right
  } cases[] = {
      {u"1.50", {}, {u"1.50", u"0.18"}},
      {u"1,97", {u"Left Margin must be within 0.00 - 1.97 in, written with \".\" before its decimals."},
       {u"0.17", u"0.17"}},
      {u"3.00", {u"Left Margin must be within 0.00 - 1.97 in."}, {u"0.17", u"0.17"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + 4));
    std::vector<std::u16string> shown;
    size_t boxes = 0;
    if (!c.told.empty()) winsys::sim::ScriptMessageBoxes({IDOK});
    std::vector<BYTE> out;
    ASSERT_EQ(Run({ToTab(1), ui::Click(1354), ToTab(2), ui::Click(1658), ui::Click(1690),
                   ui::Check([&](HWND) { boxes = winsys::sim::MessageBoxLog().size(); }), ui::Type(1666, c.typed),
                   ui::Click(1682), ui::Check([&](HWND d) {
                     shown = {Text(Window(d, 1666), 1666), Text(Window(d, 1681), 1681)};
                   }),
                   ui::Cancel(), ui::Cancel()},
                  &out),
              IDCANCEL);
    const auto log = winsys::sim::MessageBoxLog();
    std::vector<std::u16string> told;
    for (size_t i = boxes; i < log.size(); ++i) told.push_back(log[i].text);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(shown, c.shown);
  }
}

// A width typed with more decimals than the field shows never reaches the
// settings: refused, the width kept is stored (148.55 was stored as 148.6).
TEST_F(PersonSteps, AWidthWithMoreDecimalsIsRefusedAndNotStored) {
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Type(3791, u"148.55"), ui::Tab(), ui::Click(1092),
                 ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  const std::u16string told = u"Custom Width must be within 90.0 - 297.0 mm, written with at most one decimal.";
  EXPECT_EQ(Told(), std::vector<std::u16string>{told});
  ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, 2100}});
}

// A length typed in inches is shown in millimetres rounded, not cut (0.1 in
// is 2.54 mm: 3, not 2), and in inches again as it was typed; the top of the
// range as its label names it (1.2 in) is the 30 mm it stands for.
TEST_F(PersonSteps, ALengthInInchesIsShownRoundedInMillimetresAndBackAsTyped) {
  std::vector<winsys::sim::UiStep> steps{ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1505),
                                         ui::Click(1753)};
  std::vector<std::u16string> shown;
  auto look = ui::Check([&](HWND d) { shown.push_back(Text(d, 1509)); });
  const char16_t* typed[] = {u"0.1", u"0.3", u"0.5", u"0.7", u"1.1", u"1.2"};
  for (const char16_t* t : typed)
    steps.insert(steps.end(), {ui::Type(1509, t), ui::Tab(), ui::Click(1752), look, ui::Click(1753), look});
  steps.insert(steps.end(), {ui::Cancel(), ui::Cancel()});
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run(steps, &out), IDCANCEL);
  EXPECT_EQ(Told().size(), 1u) << "the booklet's question alone";
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"3", u"0.1", u"8", u"0.3", u"13", u"0.5", u"18", u"0.7", u"28",
                                                u"1.1", u"30", u"1.2"}));
}

// A letter a control's text underlines moves the focus to that control and
// presses it, with Alt held or alone where the focus takes no characters, as
// in any dialog: in the Fonts dialog "Sent as &outlines" with Alt+O, then
// "&Printer's own fonts" with P alone (neither did anything).
TEST_F(PersonSteps, AnUnderlinedLetterChoosesItsControl) {
  std::vector<int> focused;
  std::vector<UINT> checked;
  auto look = [&](int id) {
    return ui::Check([&focused, &checked, id](HWND d) {
      focused.push_back(GetDlgCtrlID(GetFocus()));
      checked.push_back(IsDlgButtonChecked(d, id));
    });
  };
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(3), ui::Click(3311), ui::AltKey('O'), look(1037), ui::Key('P'), look(1035), ui::Ok(),
                 ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(focused, (std::vector<int>{1037, 1035}));
  EXPECT_EQ(checked, (std::vector<UINT>{BST_CHECKED, BST_CHECKED}));
  ExpectCore(out, {{292, DDMTYPE_WORD, 0}});
}

// Enter presses the push button a person sees focused. The focus the sheet
// gives a push button itself goes through the dialog manager, so that button
// shows as the default: Move Down after Move Up reached the top row, Web
// Page... as About opens, Custom Size... after the dialog a pick opened (each
// had the focus without the default's look, and Enter there closed its
// window as OK would).
TEST_F(PersonSteps, EnterPressesThePushButtonThatHasTheFocus) {
  const struct {
    std::vector<winsys::sim::UiStep> steps;
    int focus;
    const char16_t* after;  // the title of the window on top after Enter
    std::vector<winsys::sim::UiStep> close;
  } cases[] = {
      {{ui::Click(1356), ui::ClickItem(1707, 1), ui::Click(1710)}, 1709, u"Manage Favorites", {ui::Cancel()}},
      {{ToTab(3), ui::Click(3312)}, 1353, u"About", {ui::Cancel()}},
      {{ui::Click(3855), ui::Select(1006, 8), ui::Cancel()}, 1816, u"Custom Size", {ui::Cancel(), ui::Cancel()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focus);
    int focused = 0;
    LRESULT code = 0;
    std::u16string after;
    std::vector<winsys::sim::UiStep> steps = c.steps;
    steps.push_back(ui::Check([&](HWND) {
      focused = GetDlgCtrlID(GetFocus());
      code = SendMessageW(GetFocus(), WM_GETDLGCODE, 0, 0);
    }));
    steps.push_back(ui::Key(VK_RETURN));
    steps.push_back(ui::Check([&](HWND top) {
      WCHAR title[64] = {};
      GetWindowTextW(top, title, 64);
      after = title;
    }));
    steps.insert(steps.end(), c.close.begin(), c.close.end());
    steps.push_back(ui::Cancel());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDCANCEL);
    EXPECT_EQ(focused, c.focus);
    EXPECT_EQ(code & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(after, c.after);
    if (HasFailure()) break;  // the steps left would run on another window
  }
}

// A unit a person chose stays when the sheet opens again on what its OK
// handed back, in the custom size, the image settings and the poster and
// booklet dialog (each was back in millimetres); a sheet cancelled stores
// no unit it chose.
TEST_F(PersonSteps, AUnitChosenStaysWhenTheSheetOpensAgain) {
  std::vector<BYTE> out, again;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Click(3805), ui::Click(1092), ui::Click(1092), ToTab(1),
                 ui::Click(1354), ui::Click(1758), ui::Ok(), ui::Click(1352), ui::Click(1753), ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  std::vector<UINT> inches;
  auto look = [&](int id) {
    return ui::Check([&inches, id](HWND d) { inches.push_back(IsDlgButtonChecked(Window(d, id), id)); });
  };
  // Each seen in inches, then millimetres chosen and the sheet cancelled.
  const std::vector<winsys::sim::UiStep> seen{ui::Click(3855), ui::Click(1816), look(3805), ui::Click(3804),
                                              ui::Cancel(), ui::Cancel(), ToTab(1), ui::Click(1354), look(1758),
                                              ui::Click(1757), ui::Cancel(), ui::Click(1352), look(1753),
                                              ui::Click(1752), ui::Cancel()};
  std::vector<winsys::sim::UiStep> cancelled = seen;
  cancelled.push_back(ui::Cancel());
  ASSERT_EQ(Reopen(out, cancelled, &again), IDCANCEL);
  std::vector<winsys::sim::UiStep> twice = seen;
  twice.push_back(ui::Cancel());
  ASSERT_EQ(Reopen(out, twice, &again), IDCANCEL);
  EXPECT_EQ(inches, (std::vector<UINT>(6, BST_CHECKED)));
}

// The unit a person chose in the custom size is the one it opens with again
// (it went back to millimetres).
TEST_F(PersonSteps, TheCustomSizeOpensAgainInTheUnitChosen) {
  std::vector<std::u16string> shown;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Click(3805), ui::Click(1092), ui::Click(1816),
                 ui::Check([&](HWND d) {
                   shown = {Text(d, 3791), Text(d, 3797)};
                   EXPECT_EQ(IsDlgButtonChecked(d, 3805), BST_CHECKED);
                 }),
                 ui::Cancel(), ui::Cancel(), ui::Cancel()},
                &out),
            IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"8.27", u"in"}));
}

// A unit chosen in a dialog goes with that dialog's Cancel or Escape, and
// with the Cancel of the dialog that opened it (each opened again in inches).
TEST_F(PersonSteps, ADialogsCancelTakesBackTheUnitChosenInIt) {
  using Steps = std::vector<winsys::sim::UiStep>;
  const struct {
    const char* what;
    Steps steps;
    int inch;
    int open;  // windows still open at the look, the sheet with them
  } cases[] = {
      {"custom size", {ui::Click(3855), ui::Click(1816), ui::Click(3805), ui::Cancel(), ui::Click(1816)}, 3805, 3},
      {"custom size confirmed, paper cancelled",
       {ui::Click(3855), ui::Click(1816), ui::Click(3805), ui::Click(1092), ui::Cancel(), ui::Click(3855),
        ui::Click(1816)},
       3805, 3},
      {"poster and booklet, Escape", {ToTab(1), ui::Click(1352), ui::Click(1753), ui::Key(VK_ESCAPE), ui::Click(1352)},
       1753, 2},
      {"image settings, binding", {ToTab(1), ui::Click(1354), ui::Click(1758), ui::Cancel(), ui::Click(1354)}, 1758, 2},
      {"image settings, margins",
       {ToTab(1), ui::Click(1354), ToTab(2), ui::Click(1690), ui::Cancel(), ui::Click(1354), ToTab(2)}, 1690, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UINT inch = BST_CHECKED;
    Steps steps = c.steps;
    steps.push_back(ui::Check([&](HWND d) { inch = IsDlgButtonChecked(Window(d, c.inch), c.inch); }));
    steps.insert(steps.end(), static_cast<size_t>(c.open), ui::Cancel());
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDCANCEL);
    EXPECT_EQ(inch, static_cast<UINT>(BST_UNCHECKED));
  }
}

// A custom size set through the paper dialog's own button and confirmed is
// the paper used: the paper list and the summary name it (they stayed on
// Letter, the size stored for nothing).
TEST_F(PersonSteps, ACustomSizeConfirmedFromItsButtonIsThePaperUsed) {
  std::u16string paper, summary;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Type(3791, u"200.0"), ui::Tab(), ui::Click(1092),
                 ui::Check([&](HWND dialog) { paper = ComboText(dialog, 1006); }), ui::Click(1092),
                 ui::Check([&](HWND sheet) { summary = Text(Page(sheet), 3854); }), ui::Ok()},
                &out),
            IDOK);
  EXPECT_TRUE(Told().empty());
  EXPECT_EQ(paper, u"Custom 200 x 297 mm");
  EXPECT_EQ(summary.find(u"Custom 200 x 297 mm"), 0u) << std::string(summary.begin(), summary.end());
  ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, 2000}});
}

// Settings an application hands the sheet with two pages a sheet and
// 2-sided printing on the short edge (bound at the top), a pair the sheet's
// own changes never make: the short edge is asked with the pages a sheet it
// takes along, and the opening's pass leaves the pair alone.
std::vector<BYTE> TwoUpOnTheShortEdge(const std::vector<BYTE>& two) {
  std::vector<BYTE> in = two;
  auto* settings = reinterpret_cast<SettingsBuffer*>(in.data());
  for (const Change& c : {Change{16, DDMTYPE_SHORT, 3}, Change{445, DDMTYPE_BYTE, 1}}) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, c.type, static_cast<uint64_t>(c.value));
    EXPECT_EQ(ITEM_OK, ddm_SetValue(c.id, settings, nullptr, c.type, static_cast<int32_t>(ddm_NumericTypeSize(c.type)),
                                    cell))
        << c.id;
  }
  return in;
}

// A rule that narrows a list never leaves it showing nothing: 2 pages a
// sheet are not offered with the short edge, so a favorite chosen on the
// first tab that holds both (saved on such settings of an application)
// makes the pages a sheet of the layout tab, shown before, the nearest
// number offered, and says so once.
TEST_F(PersonSteps, AListARuleNarrowsTakesAnOptionItOffersAndSaysSo) {
  std::vector<BYTE> two, saved, out;
  ASSERT_EQ(Run({ToTab(1), ui::Select(1351, u"2"), ui::Ok()}, &two), IDOK);
  ASSERT_EQ(Reopen(TwoUpOnTheShortEdge(two),
                   {ui::Click(1355), ui::Type(1698, u"Two up"), ui::Click(1092), ui::Cancel()}, &saved),
            IDCANCEL);
  const size_t toldBefore = Told().size();
  std::u16string pages;
  winsys::sim::ScriptMessageBoxes({IDOK});
  ASSERT_EQ(Run({ToTab(1), ToTab(0), ui::Select(1013, u"Two up"), ToTab(1),
                 ui::Check([&](HWND sheet) { pages = ComboText(Page(sheet), 1351); }), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(pages, u"1");
  const std::vector<std::u16string> told = Told();
  EXPECT_EQ(std::vector<std::u16string>(told.begin() + static_cast<ptrdiff_t>(toldBefore), told.end()),
            (std::vector<std::u16string>{
                u"The following settings were changed automatically:\r\n\r\nPages per Sheet: 1"}));
}

// A list narrowed as its tab is shown (the settings handed in held the pair
// before the page was first opened) refreshes what follows it as any change
// does: at 1 page a sheet the page order is grey, as on a sheet opened fresh.
TEST_F(PersonSteps, AListNarrowedAsItsTabOpensGreysWhatFollowsIt) {
  std::vector<BYTE> two, out;
  ASSERT_EQ(Run({ToTab(1), ui::Select(1351, u"2"), ui::Ok()}, &two), IDOK);
  const size_t toldBefore = Told().size();
  std::u16string pages;
  bool order = true, label = true;
  winsys::sim::ScriptMessageBoxes({IDOK});
  ASSERT_EQ(Reopen(TwoUpOnTheShortEdge(two), {ToTab(1), ui::Check([&](HWND sheet) {
                                                pages = ComboText(Page(sheet), 1351), order = Usable(sheet, 1107),
                                                label = Usable(sheet, 1176);
                                              }),
                                              ui::Ok()},
                   &out),
            IDOK);
  EXPECT_EQ(pages, u"1");
  EXPECT_FALSE(order);
  EXPECT_FALSE(label);
  const std::vector<std::u16string> told = Told();
  EXPECT_EQ(std::vector<std::u16string>(told.begin() + static_cast<ptrdiff_t>(toldBefore), told.end()),
            (std::vector<std::u16string>{
                u"The following settings were changed automatically:\r\n\r\nPages per Sheet: 1"}));
}

// A list narrowed by a change on its own page (manual scaling leaves only
// one page a sheet) takes the option while the page refreshes for that
// change: the rest of that refresh still sees the change that narrowed it
// (the scale set by hand starts at 100 %), what the narrowing changed is
// refreshed as well (the page order grey at one page a sheet), all as on the
// sheet opened fresh on the same settings, and the person is told once.
// From 16 the nearest numbers are dropped by the same change: the list
// takes 1, not 8 (refused, which left the list showing nothing).
TEST_F(PersonSteps, AListNarrowedOnItsOwnPageGreysWhatFollowsIt) {
  struct Shown {
    std::u16string pages, scale;
    bool order, label, scaleUsable;
    bool operator==(const Shown&) const = default;
  };
  auto look = [](Shown* into) {
    return ui::Check([into](HWND sheet) {
      HWND page = Page(sheet);
      *into = {ComboText(page, 1351), Text(page, 1010), Usable(sheet, 1107), Usable(sheet, 1176), Usable(sheet, 1010)};
    });
  };
  for (const char16_t* pages : {u"2", u"16"}) {
    SCOPED_TRACE(std::string(pages, pages + std::char_traits<char16_t>::length(pages)) + " pages a sheet");
    const size_t toldBefore = Told().size();
    Shown stepped{}, fresh{};
    size_t toldAtTheChange = 0;
    winsys::sim::ScriptMessageBoxes({IDOK});
    std::vector<BYTE> out, again;
    ASSERT_EQ(Run({ToTab(1), ui::Select(1008, u"A4"), ui::Select(1351, pages), ui::Click(1184),
                   ui::Check([&](HWND) { toldAtTheChange = Told().size() - toldBefore; }), look(&stepped), ui::Ok()},
                  &out),
              IDOK);
    EXPECT_EQ(stepped.pages, u"1");
    EXPECT_FALSE(stepped.order) << "the page order has nothing to do at one page a sheet";
    EXPECT_FALSE(stepped.label);
    EXPECT_TRUE(stepped.scaleUsable);
    EXPECT_EQ(stepped.scale, u"100") << "a scale set by hand starts at 100 %, not at the fit to the A4 sheet";
    EXPECT_EQ(toldAtTheChange, 1u);
    const std::vector<std::u16string> told = Told();
    EXPECT_EQ(std::vector<std::u16string>(told.begin() + static_cast<ptrdiff_t>(toldBefore), told.end()),
              (std::vector<std::u16string>{
                  u"The following settings were changed automatically:\r\n\r\nPages per Sheet: 1"}));
    EXPECT_EQ(Short(out, 295), 1);
    EXPECT_EQ(Short(out, 1281), 1);
    EXPECT_EQ(Short(out, 263), 100);
    ASSERT_EQ(Reopen(out, {ToTab(1), look(&fresh), ui::Ok()}, &again), IDOK);
    EXPECT_TRUE(stepped == fresh) << "pages " << std::string(fresh.pages.begin(), fresh.pages.end()) << ", order "
                                  << fresh.order;
    ExpectSameBytes(again, out);
    EXPECT_EQ(Told().size(), toldBefore + 1) << "nothing more to tell on the settings it handed back";
  }
}

// A list the rules narrow whose nearest option cannot be taken keeps its
// value and says nothing: 2-sided printing enforced on the long edge by the
// model's configuration, on a printer without the duplex unit, is not moved
// to Off, nor told as moved.
TEST_F(PersonSteps, ANarrowedListWhoseNearestOptionIsRefusedKeepsItsValueSilently) {
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
  ddm_SetValueArgTyped(nullptr, device.get(), 4103, DDMTYPE_BOOL, SettingArg::Number(0));
  ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  const std::u16string config = printer.driverFolder + u"VMZ220BX.cfg";
  for (const char16_t* key : {u"duplex.enforced", u"duplex.display"})
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("R314m_for_Verdalyne_MZ220_b"), key,
                                           key[7] == u'e' ? u"option1" : u"show", config.c_str()));
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), ToTab(0), ui::Ok()}, &out), IDOK);
  EXPECT_EQ(Told(), std::vector<std::u16string>{});
  EXPECT_EQ(Short(out, 16), 2) << "the enforced long edge";
}

// A character no text of the code page holds is not dropped as it is typed
// (the rest of the word kept without a word): the field keeps what was
// typed until it is left, then names the field and the character and shows
// its last good text again.
TEST_F(PersonSteps, ATextNamesACharacterOutsideTheCodePageWhenLeft) {
  std::vector<std::u16string> typed, shown;
  auto look = [](std::vector<std::u16string>* into, int id) {
    return ui::Check([into, id](HWND d) { into->push_back(Text(Window(d, id), id)); });
  };
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(1355), ui::Type(1700, u"\u03a9mega"), look(&typed, 1700), ui::Tab(), look(&shown, 1700),
                 ui::Cancel(), ui::Select(1699, u"Delayed Print"), ui::Click(3833), ui::Type(1552, u"\u6f22\u5b57"),
                 look(&typed, 1552), ui::Tab(), look(&shown, 1552), ui::Cancel(), ui::Cancel()},
                &out),
            IDCANCEL);
  EXPECT_EQ(typed, (std::vector<std::u16string>{u"\u03a9mega", u"\u6f22\u5b57"}));
  EXPECT_EQ(Told(), (std::vector<std::u16string>{u"Comment cannot hold the character \"\u03a9\". " + std::u16string(kSets),
                                                 u"Document Name cannot hold the character \"\u6f22\". " +
                                                     std::u16string(kSets)}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"", u""})) << "the last good texts again";
}


// Hundredths of an inch do not hold every tenth of a millimetre: a size
// typed or stepped in inches to what the other one shows (5.85 in, the width
// 148.7 mm) is that size, not 148.6 mm below it, which the dialog's OK then
// refused twice while both sides showed 5.85 in.
TEST_F(PersonSteps, ASizeInInchesAsTheOtherShowsItIsTheOthersSize) {
  const struct {
    const char16_t* width;
    const char16_t* length;
    std::vector<winsys::sim::UiStep> inInches;
    int field;
    int16_t widthStored, lengthStored;  // tenths of a millimetre
    const char16_t* shown;              // the field in millimetres
  } cases[] = {
      {u"148.7", u"200", {ui::Type(3792, u"5.85"), ui::Tab()}, 3792, 1487, 1487, u"148.7"},
      {u"100", u"148.5", {ui::Type(3791, u"5.84"), ui::Tab(), ui::Click(3793)}, 3791, 1485, 1485, u"148.5"},  // the up arrow
      // A length that is no shorter than the width keeps its own size.
      {u"148.5", u"200", {ui::Type(3792, u"5.85"), ui::Tab()}, 3792, 1485, 1486, u"148.6"},
  };
  for (const auto& c : cases) {
    std::u16string inches, shown;
    std::vector<winsys::sim::UiStep> steps{ui::Click(3855),         ui::Click(1816), ui::Type(3791, c.width),
                                           ui::Tab(),               ui::Type(3792, c.length), ui::Tab(),
                                           ui::Click(3805)};
    steps.insert(steps.end(), c.inInches.begin(), c.inInches.end());
    steps.insert(steps.end(), {ui::Check([&](HWND d) { inches = Text(d, c.field); }), ui::Click(3804),
                               ui::Check([&](HWND d) { shown = Text(d, c.field); }), ui::Click(1092), ui::Click(1092),
                               ui::Ok()});
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK) << c.field;
    EXPECT_EQ(inches, u"5.85");
    EXPECT_EQ(shown, c.shown);
    ExpectCore(out,
               {{8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, c.widthStored}, {1864, DDMTYPE_SHORT, c.lengthStored}});
  }
  EXPECT_TRUE(Told().empty());
}

// A custom size typed in inches is named by its size as it is (8.50 x 14.00
// in are 215.9 x 355.6 mm, not 215 x 355), and the finishing dialog shows
// it as its paper, with its reading text.
TEST_F(PersonSteps, ACustomSizeTypedInInchesIsShownAsItIs) {
  std::u16string paper, finishingPaper, reading;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Select(1006, 8), ui::Click(3805), ui::Type(3791, u"8.50"),
                 ui::Type(3792, u"14.00"), ui::Tab(), ui::Click(1092),
                 ui::Check([&](HWND dialog) { paper = ComboText(dialog, 1006); }), ui::Click(1092),
                 ui::Click(1003),
                 ui::Check([&](HWND dialog) {
                   finishingPaper = ComboText(dialog, 1529);
                   reading = Text(dialog, 1524);
                 }),
                 ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(paper, u"Custom 215.9 x 355.6 mm");
  EXPECT_EQ(finishingPaper, paper);
  EXPECT_EQ(reading, u"The pages are read from left to right.");
  ExpectCore(out, {{8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, 2159}, {1864, DDMTYPE_SHORT, 3556}});
}

// ---------------------------------------------------------------- rules

// Without a finisher staple and punch cannot be chosen, nor the insert tray
// without the interposer: their lists are grey, not usable with only "Off".
// With a finisher's stapler unit the fold order is usable for a tri-fold
// only.
TEST_F(PersonSteps, AChoiceWithoutWhatItNeedsIsGrey) {
  std::vector<bool> usable;
  auto look = [&](std::initializer_list<int> ids) {
    return ui::Check([&usable, ids](HWND top) {
      for (int id : ids) usable.push_back(Usable(top, id));
    });
  };
  std::vector<BYTE> out;
  ASSERT_EQ(Run({look({1018, 1019}), ui::Click(3855), ui::Click(1004), look({1560}), ui::Cancel(), ui::Cancel(),
                 ui::Cancel()},
                &out),
            IDCANCEL);
  EXPECT_EQ(usable, (std::vector<bool>{false, false, false}));
  InstallFinisher(3);
  usable.clear();
  ASSERT_EQ(Run({ui::Click(3859), look({1018, 1019, 1767, 1768}), ui::Select(1020, u"Half"), look({1767}),
                 ui::Select(1020, u"Tri-Fold"), look({1767, 1768}), ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(usable, (std::vector<bool>{true, true, false, false, false, true, true}));
  ExpectCore(out, {{448, DDMTYPE_BYTE, 1}, {448, DDMTYPE_BYTE, 2}});
}

// A poster tiles one page over one-sided sheets: choosing it asks to print
// one page a sheet, one-sided, naming those changes; more pages a sheet
// later leave the poster, as the question says.
TEST_F(PersonSteps, APosterPrintsOnePageASheetOneSided) {
  winsys::sim::ScriptMessageBoxes({IDYES, IDYES});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Select(1012, u"Long Edge"), ToTab(1), ui::Select(1351, u"4"), ui::Click(1352),
                 ui::Click(1514), ui::Click(1092),
                 ui::Check([](HWND sheet) { EXPECT_EQ(ComboText(Page(sheet), 1351), u"1"); }),
                 ui::Select(1351, u"2"), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(Told(), (std::vector<std::u16string>{
                        u"Layout cannot be set to Poster with the following settings:\r\n\r\nPages per Sheet: "
                        u"4\r\n2-sided Printing: Long Edge\r\n\r\nThe following settings will be changed:\r\n\r\n"
                        u"Pages per Sheet: 1\r\n2-sided Printing: Off\r\n\r\nDo you want to continue?",
                        u"Pages per Sheet cannot be set to 2 with the following settings:\r\n\r\nLayout: Poster\r\n"
                        u"\r\nThe following settings will be changed:\r\n\r\nLayout: Off\r\n\r\nDo you want to "
                        u"continue?"}));
  ExpectCore(out, {{16, DDMTYPE_SHORT, 2}, {295, DDMTYPE_WORD, 4}, {321, DDMTYPE_WORD, 1}, {295, DDMTYPE_WORD, 1},
                   {16, DDMTYPE_SHORT, 1}, {295, DDMTYPE_WORD, 2}, {321, DDMTYPE_WORD, 0}, {320, DDMTYPE_WORD, 0},
                   {341, DDMTYPE_WORD, 0}});
}

// A poster scaled by hand must span its sheets: picked with the scale at
// 100 % (a 2 x 2 poster of one Letter page then leaves tiles to spare), it
// asks to take the scale that fills it, and No leaves the layout as it was.
// It was picked after a warning, and every opening warned again.
TEST_F(PersonSteps, APosterPickedWithAScaleItDoesNotFitAsksForTheScaleThatFillsIt) {
  const std::u16string asked =
      u"Layout cannot be set to Poster with the following settings:\r\n\r\nPaper Size: Letter\r\nOutput Paper: "
      u"Same as Paper Size\r\nPoster Size: 2 x 2\r\nManual Scaling: On\r\nScale: 100\r\n\r\nThe following "
      u"settings will be changed:\r\n\r\nScale: 200\r\n\r\nDo you want to continue?";
  const struct {
    int answer;
    bool poster;
    const char16_t* scale;
    std::vector<Change> changes;
  } cases[] = {
      {IDYES, true, u"200",
       {{1281, DDMTYPE_BOOL, 1}, {263, DDMTYPE_WORD, 100}, {321, DDMTYPE_WORD, 1}, {263, DDMTYPE_WORD, 200}}},
      {IDNO, false, u"100", {{1281, DDMTYPE_BOOL, 1}, {263, DDMTYPE_WORD, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({c.answer});
    bool poster = !c.poster;
    std::u16string scale;
    std::vector<BYTE> out;
    ASSERT_EQ(Run({ToTab(1), ui::Click(1184), ui::Click(1352), ui::Click(1514),
                   ui::Check([&](HWND d) { poster = IsDlgButtonChecked(d, 1514) == BST_CHECKED; }), ui::Click(1092),
                   ui::Check([&](HWND sheet) { scale = Text(Page(sheet), 1010); }), ui::Ok()},
                  &out),
              IDOK);
    EXPECT_EQ(Told(), std::vector<std::u16string>{asked});
    EXPECT_EQ(poster, c.poster);
    EXPECT_EQ(scale, c.scale);
    ExpectCore(out, c.changes);
    // Opened again on them, the sheet has nothing to warn of.
    std::vector<BYTE> again;
    ASSERT_EQ(Reopen(out, {ToTab(1), ui::Ok()}, &again), IDOK);
    EXPECT_EQ(Told(), std::vector<std::u16string>{asked});
  }
}

// A poster size no scale of the scale's range fits is refused with what
// stands against it, and the list goes back: an A5 page scaled onto A4
// sheets fills a 2 x 2 poster at 286 %, which the poster takes, but
// leaves tiles of a 4 x 4 one to spare even at 400 %.
TEST_F(PersonSteps, APosterSizeNoScaleFitsIsRefusedByName) {
  winsys::sim::ScriptMessageBoxes({IDYES, IDOK});
  std::u16string size;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Select(1006, u"A5"), ui::Click(1092), ToTab(1), ui::Select(1008, u"A4"),
                 ui::Click(1184), ui::Click(1352), ui::Click(1514), ui::Select(1476, u"4 x 4"),
                 ui::Check([&](HWND d) { size = ComboText(d, 1476); }), ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_NE(Told()[0].find(u"Scale: 286"), std::u16string::npos) << "the poster filled";
  EXPECT_EQ(Told()[1], u"Poster Size cannot be set to 4 x 4 with the following settings:\r\n\r\nPaper Size: A5\r\n"
                       u"Output Paper: A4\r\nManual Scaling: On\r\nScale: 286\r\n");
  EXPECT_EQ(size, u"2 x 2");
  ExpectCore(out, {{8, DDMTYPE_SHORT, 11}, {262, DDMTYPE_WORD, 9}, {1281, DDMTYPE_BOOL, 1},
                   {263, DDMTYPE_WORD, 100}, {321, DDMTYPE_WORD, 1}, {263, DDMTYPE_WORD, 286}});
}

// Manual scaling ticked for a poster no scale of the range fits is refused
// the same way, the box staying clear (it was taken at 100 %, and every OK
// then refused "The layout overflows the paper"); the read-only fit left
// behind by Tab asks nothing (its 573 % was named "must be within 25 - 400").
// One that 100 % fits at the least (a Letter page a little wider than its
// 215 mm sheets) starts at 100 %, not at the scale that fills it.
TEST_F(PersonSteps, ManualScalingForAPosterIsRefusedOrStartsAtAScaleItFits) {
  const std::vector<winsys::sim::UiStep> a5{ui::Click(3855), ui::Select(1006, u"A5"), ui::Click(1092), ToTab(1),
                                            ui::Select(1008, u"A4")};
  const std::vector<winsys::sim::UiStep> narrower{ToTab(1),  ui::Select(1008, 2),    ui::Type(3791, u"215"),
                                                  ui::Tab(), ui::Type(3792, u"300"), ui::Tab(), ui::Click(1092)};
  const std::vector<Change> a5Papers{{8, DDMTYPE_SHORT, 11}, {262, DDMTYPE_WORD, 9}, {321, DDMTYPE_WORD, 1}};
  const struct {
    const std::vector<winsys::sim::UiStep>* papers;
    const char16_t* size;
    std::vector<std::u16string> told;
    bool ticked;
    const char16_t* scale;
    std::vector<Change> last;
  } cases[] = {
      {&a5,
       u"4 x 4",
       {u"Manual Scaling cannot be set to On with the following settings:\r\n\r\nPaper Size: A5\r\nOutput Paper: A4"
        u"\r\nPoster Size: 4 x 4\r\n"},
       false,
       u"573",
       {{296, DDMTYPE_WORD, 0x0404}, {263, DDMTYPE_WORD, 573}}},
      {&narrower,
       u"2 x 2",
       {},
       true,
       u"100",
       {{262, DDMTYPE_WORD, 256}, {1863, DDMTYPE_SHORT, 2150}, {1864, DDMTYPE_SHORT, 3000}, {321, DDMTYPE_WORD, 1},
        {1281, DDMTYPE_BOOL, 1}, {263, DDMTYPE_WORD, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.size, c.size + 5));
    boxesBefore = winsys::sim::MessageBoxLog().size();
    if (!c.told.empty()) winsys::sim::ScriptMessageBoxes({IDOK});
    bool ticked = !c.ticked;
    std::u16string scale;
    std::vector<winsys::sim::UiStep> steps = *c.papers;
    steps.insert(steps.end(), {ui::Click(1352), ui::Click(1514), ui::Select(1476, c.size), ui::Click(1092),
                               ui::Click(1184), ui::Check([&](HWND sheet) {
                                 ticked = IsDlgButtonChecked(Page(sheet), 1184) == BST_CHECKED;
                               }),
                               ui::Tab(), ui::Tab(), ui::Check([&](HWND sheet) { scale = Text(Page(sheet), 1010); }),
                               ui::Ok()});
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDOK);
    EXPECT_EQ(Told(), c.told);
    EXPECT_EQ(ticked, c.ticked);
    EXPECT_EQ(scale, c.scale);
    std::vector<Change> changes = c.papers == &a5 ? a5Papers : std::vector<Change>{};
    changes.insert(changes.end(), c.last.begin(), c.last.end());
    ExpectCore(out, changes);
  }
}

// Manual scaling ticked for a poster starts at the scale that fills it
// (100 % left a 2 x 2 poster tiles to spare, and leaving the scale said
// "Scale: 100 overflows the paper" with no range); a scale typed outside
// the scales it fits at is refused with them and the poster named, the
// field showing the scale it had; one inside them is taken.
TEST_F(PersonSteps, AScaleAPosterDoesNotFitIsRefusedWithTheScalesItFits) {
  std::vector<std::u16string> shown;
  auto look = ui::Check([&](HWND sheet) { shown.push_back(Text(Page(sheet), 1010)); });
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), ui::Click(1352), ui::Click(1514), ui::Click(1092), ui::Click(1184), look,
                 ui::Type(1010, u"100"), ui::Tab(), look, ui::Type(1010, u"150"), ui::Tab(), look, ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(Told(),
            std::vector<std::u16string>{u"Scale must be within 101 - 200 % for Poster Size: 2 x 2 on this paper."});
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"200", u"200", u"150"}));
  ExpectCore(out, {{321, DDMTYPE_WORD, 1}, {1281, DDMTYPE_BOOL, 1}, {263, DDMTYPE_WORD, 150}});
}

// The film tray takes A4 film: a Letter paper size is named as what
// conflicts and A4 as what it becomes, and answering OK gets the film tray
// (before, the choice snapped back without a word). With A4 chosen already
// it asks nothing. The tray's range names its unit, and the booklet's sheet
// is neither named nor changed while there is no booklet.
TEST_F(PersonSteps, TheFilmTraySaysWhatItChanges) {
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::vector<std::u16string> chosen;
  auto look = ui::Check([&](HWND dialog) { chosen.push_back(ComboText(dialog, 1210)); });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1001), ui::Select(1210, u"Film Tray"), look, ui::Select(1210, u"Off"),
                 ui::Select(1210, u"Film Tray"), look, ui::Click(1092), ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(chosen, (std::vector<std::u16string>{u"Film Tray", u"Film Tray"}));
  EXPECT_EQ(Told(), std::vector<std::u16string>{
                        u"Media Tray cannot be set to Film Tray A4 with the following "
                        u"settings:\r\n\r\nPaper Size: "
                        u"Letter\r\n\r\nThe following settings will be changed:\r\n\r\nPaper Size: A4\r\n"
                        u"\r\nDo you want to continue?"});
  ExpectCore(out, {{389, DDMTYPE_WORD, 102}, {8, DDMTYPE_SHORT, 9}, {389, DDMTYPE_WORD, 0}, {389, DDMTYPE_WORD, 102}});
}

// The film tray takes its film from the automatic tray: one chosen in the
// paper dialog is named with the paper size and becomes Auto Tray (it
// stayed, unnamed, and the Basic tab said "A4, Tray 1").
TEST_F(PersonSteps, TheFilmTrayTakesAChosenTrayToTheAutomaticOne) {
  winsys::sim::ScriptMessageBoxes({IDYES});
  std::u16string tray;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Select(1016, u"Tray 1"), ui::Click(1001), ui::Select(1210, u"Film Tray"),
                 ui::Click(1092), ui::Check([&](HWND dialog) { tray = ComboText(dialog, 1016); }), ui::Click(1092),
                 ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(Told(), std::vector<std::u16string>{
                        u"Media Tray cannot be set to Film Tray A4 with the following "
                        u"settings:\r\n\r\nPaper Size: Letter\r\nPaper Tray: Tray 1 148.0-297.0 x 210.0-420.0 mm\r\n"
                        u"\r\nThe following settings will be changed:\r\n\r\nPaper Size: A4\r\nPaper Tray: Auto Tray\r\n"
                        u"\r\nDo you want to continue?"});
  EXPECT_EQ(tray, u"Auto Tray");
  ExpectCore(out, {{265, DDMTYPE_WORD, 1}, {389, DDMTYPE_WORD, 102}, {8, DDMTYPE_SHORT, 9}, {265, DDMTYPE_WORD, 258}});
}

// A landscape page printed on the long edge binds at its top: the
// orientation turned under the long edge asks to move the binding edge, on
// the layout tab or in the Binding dialog, so the settings OK hands back
// agree, and a sheet opened on them again changes nothing and says nothing
// at its untouched OK (it moved the binding edge to the top and said so).
TEST_F(PersonSteps, AnUntouchedOkAfterALandscapePageOnTheLongEdgeChangesNothing) {
  const std::vector<winsys::sim::UiStep> ways[] = {
      {ToTab(1), ui::Select(1355, u"Landscape")},
      {ui::Click(1003), ui::Select(1007, u"Landscape"), ui::Click(1092)},
  };
  for (const auto& way : ways) {
    boxesBefore = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDYES});
    std::vector<winsys::sim::UiStep> steps{ui::Select(1012, u"Long Edge")};
    steps.insert(steps.end(), way.begin(), way.end());
    steps.push_back(ui::Ok());
    std::vector<BYTE> first, again;
    ASSERT_EQ(Run(steps, &first), IDOK);
    ExpectCore(first, {{16, DDMTYPE_SHORT, 2}, {7, DDMTYPE_SHORT, 2}, {445, DDMTYPE_BYTE, 1}});
    ASSERT_EQ(Reopen(first, {ui::Ok()}, &again), IDOK);
    ExpectSameBytes(again, first);
    EXPECT_EQ(Told(), std::vector<std::u16string>{
                          u"Orientation cannot be set to Landscape with the following settings:\r\n\r\n"
                          u"2-sided Printing: Long Edge\r\nBinding Edge: Left\r\n\r\nThe following settings "
                          u"will be changed:\r\n\r\nBinding Edge: Top\r\n\r\nDo you want to continue?"});
  }
}

// ---------------------------------------------------------------- one thing, one value

// The finishing dialog's Booklet box is the layout's booklet, its binding
// direction the booklet's page opening: each shows what the other sets, and
// its reading text the direction beside it.
TEST_F(PersonSteps, TheBookletBoxAndTheBindingDirectionAreTheLayouts) {
  // The booklet asks for the short edge; the box cleared says the pages
  // are printed on the long edge again.
  winsys::sim::ScriptMessageBoxes({IDYES, IDOK});
  std::vector<bool> ticked;
  std::vector<std::u16string> opening, reading;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1092), ToTab(0), ui::Click(1003),
                 ui::Check([&](HWND d) { ticked.push_back(IsDlgButtonChecked(d, 1531) == BST_CHECKED); }),
                 ui::Select(1009, u"Right to Left"),
                 ui::Check([&](HWND d) { reading.push_back(Text(d, 1524)); }), ui::Click(1092), ToTab(1),
                 ui::Click(1352),
                 ui::Check([&](HWND d) { opening.push_back(IsDlgButtonChecked(d, 1497) == BST_CHECKED ? u"RL" : u"LR"); }),
                 ui::Click(1496), ui::Click(1092), ToTab(0), ui::Click(1003),
                 ui::Check([&](HWND d) {
                   reading.push_back(Text(d, 1524));
                   opening.push_back(ComboText(d, 1009));
                 }),
                 ui::Click(1531),
                 ui::Check([&](HWND d) { ticked.push_back(IsDlgButtonChecked(d, 1531) == BST_CHECKED); }),
                 ui::Click(1092), ToTab(1), ui::Click(1352),
                 ui::Check([&](HWND d) { ticked.push_back(IsDlgButtonChecked(d, 1515) == BST_CHECKED); }),
                 ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(ticked, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(opening, (std::vector<std::u16string>{u"RL", u"Left to Right"}));
  EXPECT_EQ(reading, (std::vector<std::u16string>{u"The pages are read from right to left.",
                                                  u"The pages are read from left to right."}));
  ExpectCore(out, {{321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 3}, {328, DDMTYPE_WORD, 2},
                   {322, DDMTYPE_WORD, 1}, {322, DDMTYPE_WORD, 0}, {328, DDMTYPE_WORD, 1}, {343, DDMTYPE_WORD, 0},
                   {321, DDMTYPE_WORD, 0}, {16, DDMTYPE_SHORT, 2}});
}

// A custom size of a form's size is that form to a printer that takes no
// paper size from its settings: the sheet's OK hands back A4 for a custom
// 210 x 297 mm, as A4 chosen would be, and a sheet opened on it again shows
// A4. After a custom size, a form typed as a custom size or chosen from the
// list is handed back so that an unchanged OK of the sheet opened on it
// again hands back the same bytes. Before, the first OK kept the custom
// size's length and width bits on the form, and did not name the form in
// the fields, as a custom size had left them: the next OK changed both.
TEST_F(PersonSteps, ACustomSizeOfAFormsSizeIsThatForm) {
  std::vector<BYTE> custom;
  ASSERT_EQ(Run({ui::Click(3855), ui::Select(1006, 8), ui::Type(3791, u"200"), ui::Type(3792, u"280"), ui::Tab(),
                 ui::Click(1092), ui::Click(1092), ui::Ok()},
                &custom),
            IDOK);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(custom.data())->dmPaperSize, DMPAPER_USER);
  const struct {
    std::vector<winsys::sim::UiStep> steps;
    int16_t paper;
    const char16_t* shown;
  } ways[] = {
      {{ui::Click(1816), ui::Type(3791, u"210"), ui::Type(3792, u"297"), ui::Tab(), ui::Click(1092)}, DMPAPER_A4, u"A4"},
      {{ui::Select(1006, u"A3")}, DMPAPER_A3, u"A3"},
  };
  for (const auto& way : ways) {
    std::vector<winsys::sim::UiStep> steps = {ui::Click(3855)};
    steps.insert(steps.end(), way.steps.begin(), way.steps.end());
    steps.insert(steps.end(), {ui::Click(1092), ui::Ok()});
    std::vector<BYTE> first, again;
    std::u16string shown;
    ASSERT_EQ(Reopen(custom, steps, &first), IDOK);
    const auto* handed = reinterpret_cast<const DEVMODEW*>(first.data());
    EXPECT_EQ(handed->dmPaperSize, way.paper);
    EXPECT_EQ(handed->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME), static_cast<DWORD>(DM_FORMNAME));
    ASSERT_EQ(Reopen(first,
                     {ui::Click(3855), ui::Check([&](HWND d) { shown = ComboText(d, 1006); }), ui::Click(1092), ui::Ok()},
                     &again),
              IDOK);
    EXPECT_EQ(shown, way.shown);
    ExpectSameBytes(again, first);
  }
}

// A paper chosen after a longer one (A3 after B5 (JIS)) keeps no remains of
// the longer name behind its own: an unchanged OK of the sheet opened on it
// again hands back the same bytes.
TEST_F(PersonSteps, APaperNameLeavesNothingOfTheOneBefore) {
  std::vector<BYTE> b5, a3, again;
  ASSERT_EQ(Run({ui::Click(1003), ui::Select(1529, u"B5 (JIS)"), ui::Click(1092), ui::Ok()}, &b5), IDOK);
  ASSERT_EQ(Reopen(b5, {ui::Click(1003), ui::Select(1529, u"A3"), ui::Click(1092), ui::Ok()}, &a3), IDOK);
  ASSERT_EQ(Reopen(a3, {ui::Ok()}, &again), IDOK);
  ExpectSameBytes(again, a3);
  const auto* handed = reinterpret_cast<const DEVMODEW*>(a3.data());
  EXPECT_EQ(std::u16string(handed->dmFormName, handed->dmFormName + 4), (std::u16string{u'A', u'3', 0, 0}));
}

// A custom size of a form's size is that form on the margins tab too: the
// sheet's OK hands a custom 210 x 297 mm back as A4, and the tab opened on
// it again shows A4 with its own margins. Before, the tab after the steps
// showed no paper in its list, and with user margins on the defaults, read
// only.
TEST_F(PersonSteps, TheMarginsOfACustomSizeOfAFormsSizeAreThatForms) {
  std::u16string shown;
  bool readOnly = true;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Select(1006, 8), ui::Type(3791, u"210"), ui::Type(3792, u"297"), ui::Tab(),
                 ui::Click(1092), ui::Click(1092), ToTab(1), ui::Click(1354), ToTab(2), ui::Click(1658),
                 ui::Check([&](HWND top) {
                   HWND list = GetDlgItem(Window(top, 1361), 1361);
                   const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
                   shown.assign(at < 0 ? 0 : static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, at, 0)), u'\0');
                   if (at >= 0) SendMessageW(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(&shown[0]));
                   readOnly = (GetWindowLongW(GetDlgItem(Window(top, 1666), 1666), GWL_STYLE) & ES_READONLY) != 0;
                 }),
                 ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(shown, u"A4");
  EXPECT_FALSE(readOnly);
}

// A binding shift chosen on pages laid out sideways (8 a sheet) is kept: the
// sheet opened on it again shows it, and its unchanged OK hands back the
// same bytes (before, the opening turned it into the other position of its
// class, which the list does not hold: shown empty, handed back changed).
TEST_F(PersonSteps, ABindingShiftIsKeptWhateverThePagesASheet) {
  for (const char16_t* shift : {u"Left", u"Top"}) {
    std::vector<BYTE> first, again;
    std::u16string shown;
    ASSERT_EQ(Run({ToTab(1), ui::Select(1351, u"8"), ui::Click(1354), ui::Select(1006, shift), ui::Ok(), ui::Ok()},
                  &first),
              IDOK);
    ASSERT_EQ(Reopen(first, {ToTab(1), ui::Click(1354), ui::Check([&](HWND d) { shown = ComboText(Page(d), 1006); }),
                             ui::Ok(), ui::Ok()},
                     &again),
              IDOK);
    EXPECT_EQ(shown, shift);
    ExpectSameBytes(again, first);
  }
}

// A binding shift chosen first keeps its position when the pages a sheet or
// the orientation turn the page afterwards: the list shows it and OK hands
// it back (before, the turn stored the other position of its class, 3 or 7,
// which the list does not hold: the list showed nothing).
TEST_F(PersonSteps, ABindingShiftStaysWhenThePageTurnsAfterIt) {
  struct Case {
    const char16_t* shift;
    int16_t value;
    winsys::sim::UiStep turn;
  };
  const Case cases[] = {{u"Left", 1, ui::Select(1351, u"2")},
                        {u"Top", 2, ui::Select(1351, u"8")},
                        {u"Left", 1, ui::Select(1355, u"Landscape")},
                        {u"Top", 2, ui::Select(1355, u"Landscape")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shift, c.shift + std::char_traits<char16_t>::length(c.shift)));
    std::u16string shown;
    std::vector<BYTE> out;
    ASSERT_EQ(Run({ToTab(1), ui::Click(1354), ui::Select(1006, c.shift), ui::Ok(), c.turn, ui::Click(1354),
                   ui::Check([&](HWND d) { shown = ComboText(Page(d), 1006); }), ui::Ok(), ui::Ok()},
                  &out),
              IDOK);
    EXPECT_EQ(shown, c.shift);
    EXPECT_EQ(Short(out, 267), c.value);
  }
}

// A reported scale typed and then not reported (Report Scale turned Off
// again) is handed back as the printer's scale: a sheet opened on it again
// does not take a scale that is not reported, and its unchanged OK hands
// back the same bytes (before, the first OK kept 99, the second handed back
// 100). Reported, the typed scale is kept.
TEST_F(PersonSteps, AScaleNotReportedIsHandedBackAsTheSheetFindsItAgain) {
  const struct {
    const char16_t* report;
    std::vector<Change> changes;
  } ways[] = {
      {u"Off", {{1324, DDMTYPE_BOOL, 1}, {11, DDMTYPE_SHORT, 99}, {1324, DDMTYPE_BOOL, 0}}},
      {u"On", {{1324, DDMTYPE_BOOL, 1}, {11, DDMTYPE_SHORT, 99}}},
  };
  for (const auto& way : ways) {
    std::vector<BYTE> first, again;
    ASSERT_EQ(Run({ToTab(3), ui::Select(3303, u"On"), ui::Type(1010, u"99"), ui::Tab(), ui::Select(3303, way.report),
                   ui::Ok()},
                  &first),
              IDOK);
    ExpectCore(first, way.changes);
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(first.data())->dmScale, way.report[1] == u'n' ? 99 : 100);
    ASSERT_EQ(Reopen(first, {ui::Ok()}, &again), IDOK);
    ExpectSameBytes(again, first);
  }
}

// The finishing summary names a tri-fold's order by the words of the
// dialog's radio button (it said "Inside First" where the button said
// "Inside first").
TEST_F(PersonSteps, TheFinishingSummaryNamesTheFoldOrderAsTheDialogDoes) {
  InstallFinisher(3);
  std::vector<BYTE> out;
  std::u16string outside, inside, summary;
  ASSERT_EQ(Run({ui::Click(3859), ui::Select(1020, u"Tri-Fold"),
                 ui::Check([&](HWND dialog) { outside = Text(dialog, 1767), inside = Text(dialog, 1768); }),
                 ui::Click(1768), ui::Ok(), ui::Check([&](HWND sheet) { summary = Text(Page(sheet), 3858); }),
                 ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(outside, u"Outside First");
  EXPECT_NE(summary.find(u"Tri-Fold (" + inside + u")"), std::u16string::npos) << "inside: " << inside.size();
}

// The finishing summary of a saddle stitch whose sheet is folded names its
// papers (as pages and sheet, not a booklet: the booklet layout is off), on
// the sheet and when it is opened again (the booklet's
// Ledger sheet had no paper of its code: the summary was left as it was
// before the saddle stitch, and empty when opened again).
TEST_F(PersonSteps, TheFinishingSummaryOfAFoldedBookletNamesItsPapers) {
  InstallFinisher(3);
  std::vector<BYTE> first, again;
  std::u16string shown, reopened;
  ASSERT_EQ(Run({ui::Click(3859), ui::Select(1018, u"Saddle Stitch"), ui::Click(1533), ui::Ok(), ui::Ok(),
                 ui::Check([&](HWND sheet) { shown = Text(Page(sheet), 3858); }), ui::Ok()},
                &first),
            IDOK);
  ASSERT_EQ(Reopen(first, {ui::Check([&](HWND sheet) { reopened = Text(Page(sheet), 3858); }), ui::Ok()}, &again),
            IDOK);
  EXPECT_NE(shown.find(u"Saddle Stitch"), std::u16string::npos);
  EXPECT_NE(shown.find(u"Letter Portrait, Ledger"), std::u16string::npos);
  EXPECT_NE(shown.find(u"Pages and sheet: Letter Portrait, Ledger"), std::u16string::npos)
      << "the stitch's pages and sheet: no booklet, which Poster and Booklet says is off";
  EXPECT_EQ(reopened, shown);
}

// The colour tab's pictures show the page as it prints: in greyscale the
// image type's and the colour matching's pictures, and the saturation's
// sample of the colour settings, hold no colour; in colour they do, the
// matching's printed page too when matching is off.
TEST_F(PersonSteps, TheColourPicturesShowThePageAsItPrints) {
  // Whether a picture control, as the screen shows it, holds a coloured pixel.
  auto coloured = [](HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    RECT r{};
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    bool any = false;
    for (int y = 0; y < r.bottom && !any; ++y)
      for (int x = 0; x < r.right && !any; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        any = GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
      }
    ReleaseDC(control, dc);
    return any;
  };
  std::vector<bool> seen;
  auto look = ui::Check([&](HWND sheet) {
    for (int id : {2233, 2234}) seen.push_back(coloured(Page(sheet), id));
  });
  auto saturation = ui::Check([&](HWND sheet) { seen.push_back(coloured(Page(sheet), 1102)); });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(2), ui::Select(1079, u"Greyscale"), look, ui::Click(1087), saturation, ui::Cancel(),
                 ui::Select(1093, u"Saturation"), look, ui::Select(1079, u"Colour"), look, ui::Click(1087), saturation,
                 ui::Cancel(), ui::Select(1093, u"Off"), look, ui::Cancel()},
                &out),
            IDCANCEL);
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false, false, true, true, true, true, true}));
}

// A staple or punch position the person chose stays what its list names
// when the page turns under it (a booklet in the Binding dialog, landscape
// there): the model names no position for the turned page, so the chosen
// one is kept and placed on the turned page; the sheet opened again on what
// the OK handed back changes nothing and says nothing.
TEST_F(PersonSteps, AStapleOrPunchKeepsItsNamedPositionWhenThePageTurns) {
  InstallFinisher(3);
  struct Case {
    const char16_t* what;
    int list;
    uint16_t setting;
    std::vector<winsys::sim::UiStep> turn;
    size_t questions;
  };
  const Case cases[] = {
      {u"2-Hole Punch", 1019, 341, {ui::Click(1531)}, 1},  // the booklet asks to print 2-sided
      {u"2-Hole Punch", 1019, 341, {ui::Select(1007, u"Landscape")}, 0},
      {u"1 Staple, Top Left", 1018, 320, {ui::Select(1007, u"Landscape")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what, c.what + std::char_traits<char16_t>::length(c.what)));
    boxesBefore = winsys::sim::MessageBoxLog().size();
    std::u16string shown;
    std::vector<winsys::sim::UiStep> steps{ui::Click(3859), ui::Select(c.list, c.what), ui::Click(1003)};
    steps.insert(steps.end(), c.turn.begin(), c.turn.end());
    steps.insert(steps.end(), {ui::Ok(), ui::Check([&](HWND d) { shown = Text(d, c.list); }), ui::Ok(), ui::Ok()});
    winsys::sim::ScriptMessageBoxes(std::vector<int>(c.questions, IDYES));
    std::vector<BYTE> first, again;
    ASSERT_EQ(Run(steps, &first), IDOK);
    EXPECT_EQ(shown, c.what) << "the list names the position the setting holds";
    EXPECT_EQ(Told().size(), c.questions);
    EXPECT_EQ(Short(first, c.setting) & 0xFF, 1) << "the position the list names";
    // Placed on the turned page: the device position is the named one's there.
    FinishingQuery turned{static_cast<uint16_t>(Short(first, 7)), static_cast<uint16_t>(Short(first, 295)), 1, 0};
    uint16_t device = 0;
    ASSERT_EQ(0, ddm_MapFinishingToDevice(c.setting, &turned, &device));
    EXPECT_EQ(static_cast<uint16_t>(Short(first, c.setting == 320 ? 326 : 344)), device);
    ASSERT_EQ(Reopen(first, {ui::Ok()}, &again), IDOK);
    ExpectSameBytes(again, first);
    EXPECT_EQ(Told().size(), c.questions) << "nothing was changed automatically";
  }
}

// The finishing dialog's pictures show the one page the document prints
// on: turned to landscape, the staples', the punch's and the fold's
// pictures all draw a landscape sheet (the fold's stayed a portrait sheet
// folded across, and each one's Off a portrait sheet beside the others),
// and all a portrait one in portrait; with every one Off, then with each
// one on.
TEST_F(PersonSteps, TheFinishingPicturesShowTheOnePageInItsOrientation) {
  InstallFinisher(3);
  // Whether the sheet a picture control draws, as the screen shows it, is
  // wider than it is tall: the box of what differs from the control's corner.
  auto wide = [](HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    const COLORREF ground = GetPixel(dc, 0, 0);
    LONG left = r.right, top = r.bottom, right = -1, bottom = -1;
    for (LONG y = 0; y < r.bottom; ++y)
      for (LONG x = 0; x < r.right; ++x)
        if (GetPixel(dc, x, y) != ground)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ReleaseDC(control, dc);
    EXPECT_GE(right, left) << "picture " << id << " draws nothing";
    return right - left > bottom - top;
  };
  for (const char16_t* orientation : {u"Portrait", u"Landscape"}) {
    SCOPED_TRACE(std::string(orientation, orientation + std::char_traits<char16_t>::length(orientation)));
    std::vector<bool> seen;
    std::vector<BYTE> out;
    const auto look = ui::Check([&](HWND dialog) {
      for (int id : {3850, 3851, 3772}) seen.push_back(wide(dialog, id));
    });
    ASSERT_EQ(Run({ToTab(1), ui::Select(1355, orientation), ToTab(0), ui::Click(3859), ui::Select(1018, u"Off"),
                   ui::Select(1019, u"Off"), ui::Select(1020, u"Off"), look, ui::Select(1018, u"2 Staples, Left"),
                   ui::Select(1019, u"2-Hole Punch"), ui::Select(1020, u"Half"), look, ui::Cancel(), ui::Cancel()},
                  &out),
              IDCANCEL);
    const bool landscape = orientation[0] == u'L';
    EXPECT_EQ(seen, std::vector<bool>(6, landscape)) << "staple, punch, fold: Off, then on";
  }
}

// The two-hole punch's picture stands its holes on the binding edge chosen
// beside it, on the page in its orientation: on a landscape page bound at
// the right it drew a portrait sheet with holes on its right.
TEST_F(PersonSteps, ThePunchPictureShowsItsHolesOnTheBindingEdgeOfThePageInItsOrientation) {
  InstallFinisher(3);
  // The box of the sheet the punch picture draws, as the screen shows it,
  // and the box of its holes (the blue of the binding edge).
  struct Drawn {
    RECT sheet{INT_MAX, INT_MAX, -1, -1}, holes{INT_MAX, INT_MAX, -1, -1};
  };
  auto grow = [](RECT* r, LONG x, LONG y) {
    r->left = std::min(r->left, x), r->top = std::min(r->top, y);
    r->right = std::max(r->right, x), r->bottom = std::max(r->bottom, y);
  };
  auto drawn = [&](HWND dialog) {
    Drawn d;
    HWND control = GetDlgItem(dialog, 3851);
    RECT r{};
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    const COLORREF ground = GetPixel(dc, 0, 0);
    for (LONG y = 0; y < r.bottom; ++y)
      for (LONG x = 0; x < r.right; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (c != ground) grow(&d.sheet, x, y);
        if (c == RGB(40, 100, 200)) grow(&d.holes, x, y);
      }
    ReleaseDC(control, dc);
    return d;
  };
  const struct {
    int radio;
    const char* edge;
  } edges[] = {{1763, "left"}, {1769, "top"}, {1764, "right"}};
  for (const char16_t* orientation : {u"Portrait", u"Landscape"}) {
    const bool landscape = orientation[0] == u'L';
    std::vector<Drawn> seen;
    std::vector<winsys::sim::UiStep> steps = {ToTab(1), ui::Select(1355, orientation), ToTab(0), ui::Click(3859),
                                              ui::Select(1019, u"2-Hole Punch")};
    for (const auto& e : edges)
      steps.insert(steps.end(), {ui::Click(e.radio), ui::Check([&](HWND dialog) { seen.push_back(drawn(dialog)); })});
    steps.insert(steps.end(), {ui::Cancel(), ui::Cancel()});
    std::vector<BYTE> out;
    ASSERT_EQ(Run(steps, &out), IDCANCEL);
    ASSERT_EQ(seen.size(), std::size(edges));
    for (size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(std::string(landscape ? "landscape" : "portrait") + ", bound at the " + edges[i].edge);
      const RECT& s = seen[i].sheet;
      const RECT& h = seen[i].holes;
      ASSERT_GE(h.right, h.left) << "no holes drawn";
      EXPECT_EQ(landscape, s.right - s.left > s.bottom - s.top) << "the sheet's shape";
      // The holes lie along the edge: in the third of the sheet at it.
      const LONG w = s.right - s.left, tall = s.bottom - s.top, x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
      switch (i) {
        case 0: EXPECT_LT(x, s.left + w / 3); break;
        case 1: EXPECT_LT(y, s.top + tall / 3); break;
        default: EXPECT_GT(x, s.right - w / 3); break;
      }
    }
  }
}

// A booklet folded and stapled is what the finishing dialog and its summary
// say: a saddle stitch in a half fold (they said Off, Off and "Collated");
// a staple taken off there leaves the booklet folded only.
TEST_F(PersonSteps, ABookletFoldedAndStapledIsStitchedAndFoldedInTheFinishing) {
  InstallFinisher(3);
  winsys::sim::ScriptMessageBoxes({IDYES});  // the booklet asks to print 2-sided
  std::u16string staple, fold, summary, style;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(1), ui::Click(1352), ui::Click(1515), ui::Click(1517), ui::Ok(), ToTab(0),
                 ui::Check([&](HWND sheet) { summary = Text(Page(sheet), 3858); }), ui::Click(3859),
                 ui::Check([&](HWND d) {
                   staple = ComboText(d, 1018);
                   fold = ComboText(d, 1020);
                 }),
                 ui::Select(1018, u"Off"), ui::Ok(), ToTab(1), ui::Click(1352),
                 ui::Check([&](HWND d) { style = IsDlgButtonChecked(d, 1507) == BST_CHECKED ? u"Fold" : u"other"; }),
                 ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(staple, u"Saddle Stitch");
  EXPECT_EQ(fold, u"Half");
  EXPECT_EQ(summary.rfind(u"Collated, Saddle Stitch\r\n", 0), 0u);
  EXPECT_NE(summary.find(u"\r\nHalf ("), std::u16string::npos);
  EXPECT_EQ(style, u"Fold") << "the staple taken off: folded only";
  // The ties as the sheet makes them.
  ExpectCore(out, {{321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 3}, {446, DDMTYPE_BYTE, 1},
                   {320, DDMTYPE_WORD, 9}, {448, DDMTYPE_BYTE, 1}, {320, DDMTYPE_WORD, 0}, {446, DDMTYPE_BYTE, 0}});
  EXPECT_EQ(Told().size(), 1u) << "the ties say nothing";
}

// The booklet's sheet follows the paper (twice an A size is A3, twice an
// inch size Ledger), shown as a size, not a unit beside the custom size's;
// with no booklet on it stays as it was.
TEST_F(PersonSteps, TheBookletSheetIsTwiceThePaper) {
  winsys::sim::ScriptMessageBoxes({IDYES});  // the booklet asks for the short edge
  std::vector<std::u16string> sheets;
  auto look = ui::Check([&](HWND dialog) { sheets.push_back(Text(dialog, 1530)); });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(1003), ui::Select(1529, u"A4"), look, ui::Click(1092), ToTab(1), ui::Click(1352),
                 ui::Click(1515), ui::Click(1092), ToTab(0), ui::Click(1003), look, ui::Select(1529, u"Legal"), look,
                 ui::Select(1529, u"A5"), look, ui::Click(1092), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(sheets, (std::vector<std::u16string>{u"Ledger", u"A3", u"Ledger", u"A3"}));
  ExpectCore(out, {{8, DDMTYPE_SHORT, 9}, {321, DDMTYPE_WORD, 2}, {343, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 3},
                   {327, DDMTYPE_WORD, 8}, {8, DDMTYPE_SHORT, 5}, {327, DDMTYPE_WORD, 3}, {8, DDMTYPE_SHORT, 11},
                   {327, DDMTYPE_WORD, 8}});
}

// The colour correction and its settings take effect only while the driver
// matches the colours itself: with Colour Matching off, or left to the
// system, every control of the profiles' tab is grey. With the matching on,
// each setting is usable only for the correction that uses it: the colour
// temperature and gamma for the monitor simulation, the profiles for the ICC
// profiles; with the correction off neither is.
TEST_F(PersonSteps, TheColourCorrectionGreysWhatItDoesNotUse) {
  std::vector<bool> usable;
  auto look = ui::Check([&](HWND sheet) {
    for (int id : {1196, 1195, 1081, 1000, 1082, 1001}) usable.push_back(Usable(sheet, id));
  });
  int usableWithoutMatching = 0;
  auto lookAll = ui::Check([&](HWND sheet) {
    for (int id : {1190, 1191, 1192, 1196, 1195, 1081, 1000, 1082, 1001}) usableWithoutMatching += Usable(sheet, id);
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(2), ui::Click(1088), lookAll, ui::Cancel(), ui::Select(1093, u"Saturation"), ui::Click(1088),
                 lookAll, ui::Cancel(), ui::Select(1093, u"Perceptual"), ui::Click(1088), look, ui::Click(1191), look,
                 ui::Click(1192), look, ui::Ok(), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(usableWithoutMatching, 0);
  EXPECT_EQ(usable, (std::vector<bool>{false, false, false, false, false, false, true, true, false, false, false, false,
                                       false, false, true, true, true, true}));
  ExpectCore(out, {{293, DDMTYPE_WORD, 3}, {293, DDMTYPE_WORD, 2}, {286, DDMTYPE_WORD, 1}, {286, DDMTYPE_WORD, 2}});
}

// ---------------------------------------------------------------- buttons and lists

// Defaults on the options tab sets every setting of the page to its default:
// the check boxes, the lists, the header and its text, and the settings of
// the list of settings.
TEST_F(PersonSteps, TheOptionsDefaultsResetEverySettingOfThePage) {
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ToTab(3), ui::Click(3290), ui::Click(1044), ui::Select(3295, 1), ui::Click(3292),
                 ui::Type(3294, u"Draft"), ui::Select(3297, 1), ui::ClickItem(3300, 0), ui::Select(3303, 1),
                 ui::ClickItem(3300, 2), ui::Select(3303, 0), ui::Click(1090), ui::Ok()},
                &out),
            IDOK);
  ExpectCore(out, {});
}

// The paper tray offers both trays of the model; the favorite "Booklet A4"
// makes a booklet of A4 sheets.
TEST_F(PersonSteps, TheTraysAndTheBookletFavoriteAreWhatTheySay) {
  std::vector<std::u16string> trays;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855),
                 ui::Check([&](HWND dialog) {
                   HWND combo = GetDlgItem(dialog, 1016);
                   for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
                     WCHAR text[64] = {};
                     SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                     trays.push_back(text);
                   }
                 }),
                 ui::Select(1016, u"Tray 2"), ui::Click(1092), ui::Select(1013, u"Booklet A4"), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(trays, (std::vector<std::u16string>{u"Auto Tray", u"Tray 1", u"Tray 2", u"Bypass"}));
  EXPECT_EQ(Short(out, 321), 2) << "a booklet";
  EXPECT_EQ(Short(out, 343), 1);
  EXPECT_EQ(Short(out, 8), 9);
  EXPECT_EQ(Short(out, 16), 3);
}

// ---------------------------------------------------------------- the device sheet

struct PersonStepsDevice : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
  }
  BOOL Properties() {
    const BOOL answer = PrinterPropertiesSheet(&name);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    return answer;
  }
  std::u16string StoredText(uint16_t id) {
    auto device = std::make_unique<DeviceBuffer>();
    EXPECT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    uint16_t type = 0;
    uint32_t length = 0;
    const WCHAR* text = nullptr;
    if (ddm_GetValue(id, nullptr, device.get(), &type, &length, &text) != ITEM_OK || type != DDMTYPE_STRING || !text)
      return u"<none>";
    return text;
  }
};

// The login password is usable as soon as a login text is typed, so Tab
// from the login text reaches it; it shows a mark for each character it
// holds, and what was typed is stored.
TEST_F(PersonStepsDevice, TheLoginPasswordFollowsItsTextAsItIsTypedAndHidesItself) {
  std::vector<bool> usable;
  auto look = ui::Check([&](HWND dialog) {
    for (int id : {3532, 3530}) usable.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
  });
  int focused = 0;
  std::u16string held;
  LRESULT mark = 0;
  ScriptUi({ui::Click(3484), ui::Click(3581), look, ui::Type(3531, u"login"), look, ui::Tab(),
            ui::Check([&](HWND dialog) { focused = GetDlgCtrlID(GetFocus()); }), ui::Type(3532, u"secret"),
            ui::Check([&](HWND dialog) {
              held = Text(dialog, 3532);
              mark = SendDlgItemMessageW(dialog, 3532, EM_GETPASSWORDCHAR, 0, 0);
            }),
            ui::Type(3531, u""), ui::Key(VK_BACK), look, ui::Type(3531, u"login"), ui::Type(3532, u"secret"), ui::Click(3534), ui::Ok()});
  ASSERT_TRUE(Properties());
  EXPECT_EQ(usable, (std::vector<bool>{false, false, true, true, false, false}));
  EXPECT_EQ(focused, 3532) << "Tab from the login text reaches its password";
  EXPECT_EQ(held, u"secret");
  EXPECT_NE(mark, 0) << "the password shows marks";
  EXPECT_EQ(StoredText(5179), u"login");
  EXPECT_EQ(StoredText(5181), u"secret");
}

// The login text and a paper's user name take no character outside the code
// page: left, they name the field and the character and show their last
// good text again; nothing of the refused typing is stored.
TEST_F(PersonStepsDevice, ATextNamesACharacterOutsideTheCodePageWhenLeft) {
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  std::vector<std::u16string> typed, shown;
  auto look = [](std::vector<std::u16string>* into, int id) {
    return ui::Check([into, id](HWND d) { into->push_back(Text(d, id)); });
  };
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK});
  std::u16string listed;
  ScriptUi({ui::Click(3484), ui::Click(3581), ui::Type(3531, u"login"), ui::Tab(), ui::Type(3531, u"\u03a9mega"),
            look(&typed, 3531), ui::Tab(), look(&shown, 3531), ui::Ok(), ui::Click(1065),
            ui::Type(1204, u"\u6f22\u5b57abcdefghijkl"), look(&typed, 1204), ui::Check([&](HWND d) {
              WCHAR line[160] = {};
              SendDlgItemMessageW(d, 1286, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
              listed = line;
            }),
            ui::Tab(), look(&shown, 1204), ui::Click(1306), ui::Ok()});
  ASSERT_TRUE(Properties());
  std::vector<std::u16string> told;
  const auto log = winsys::sim::MessageBoxLog();
  for (size_t i = boxes; i < log.size(); ++i) told.push_back(log[i].text);
  const std::u16string sets = u" Use letters, digits and signs of this computer's character set.";
  EXPECT_EQ(typed, (std::vector<std::u16string>{u"\u03a9mega", u"\u6f22\u5b57abcdefghijkl"}));
  EXPECT_EQ(listed, u"Custom1\t210 x 297 mm\tCustom1") << "the held name is not the slot's";
  // Fourteen characters, as many as the name holds: refused for its character, not its length.
  EXPECT_EQ(told, (std::vector<std::u16string>{u"Login Text cannot hold the character \"\u03a9\"." + sets,
                                               u"Paper Name cannot hold the character \"\u6f22\"." + sets}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"login", u"Custom1"}));
  EXPECT_EQ(StoredText(5179), u"login");
  EXPECT_EQ(StoredText(5929), u"Custom1");
}

// A password's refused character is not shown in the warning: the box names
// the field only, and the field is back on its last good (hidden) text.
TEST_F(PersonStepsDevice, APasswordsRefusedCharacterIsNotShown) {
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::u16string shown;
  ScriptUi({ui::Click(3484), ui::Click(3581), ui::Type(3531, u"login"), ui::Tab(), ui::Type(3532, u"se\u03a9ret"),
            ui::Tab(), ui::Check([&](HWND d) { shown = Text(d, 3532); }), ui::Ok(), ui::Ok()});
  ASSERT_TRUE(Properties());
  std::vector<std::u16string> told;
  const auto log = winsys::sim::MessageBoxLog();
  for (size_t i = boxes; i < log.size(); ++i) told.push_back(log[i].text);
  EXPECT_EQ(told, (std::vector<std::u16string>{u"Login Password cannot hold a character typed. Use letters, digits and "
                                               u"signs of this computer's character set."}));
  EXPECT_EQ(shown, u"");
}

// A paper size refused as the focus leaves for a button is not the last one
// checked: the next size typed is checked as well, refused by its range or
// stored. Each box is captioned by the printer properties it comes from.
TEST_F(PersonStepsDevice, EverySizeTypedIsCheckedAfterARefusal) {
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  std::vector<std::u16string> shown;
  auto look = ui::Check([&](HWND d) { shown.push_back(Text(d, 1010)); });
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK, IDOK});
  // Then OK by Enter in the length refuses it by name, and a step of the
  // length's up-down below the width is refused.
  ScriptUi({ui::Click(1065), ui::Type(1010, u"30"), ui::Click(1014), look, ui::Type(1010, u"20"), ui::Tab(), look,
            ui::Type(1010, u"200"), ui::Tab(), look, ui::Type(1011, u"30"), ui::Key(VK_RETURN),
            ui::Type(1011, u"200.0"), ui::Key(VK_DOWN), ui::Click(1306), ui::Ok()});
  ASSERT_TRUE(Properties());
  std::vector<std::u16string> told;
  const auto log = winsys::sim::MessageBoxLog();
  for (size_t i = boxes; i < log.size(); ++i) {
    told.push_back(log[i].text);
    EXPECT_EQ(log[i].caption, name + u" Properties") << "captioned by the printer properties, not the preferences";
  }
  const std::u16string range = u"Width must be within 90.0 - 297.0 mm.";
  EXPECT_EQ(told, (std::vector<std::u16string>{range, range, u"Length must be within 148.0 - 1200.0 mm.",
                                               u"The length must not be less than the width."}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"210.0", u"210.0", u"200.0"}));
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
  uint32_t width = 0;
  ASSERT_TRUE(ddm_GetUIntValue(5889, nullptr, device.get(), &width));
  EXPECT_EQ(width, 2000u);
}

// The prompt's options of the account mode are shown ticked as the printer's
// settings have them: kept, name and department hidden, unless changed.
TEST_F(PersonStepsDevice, TheAccountOptionsAreTickedAsTheSettingsHaveThem) {
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  std::vector<bool> defaults;
  for (uint16_t id : {5169, 5171, 5173}) {
    int32_t v = -1;
    ASSERT_TRUE(ddm_GetIntValue(id, settings.get(), device.get(), &v));
    defaults.push_back(v == 1);
  }
  std::vector<bool> ticked;
  ScriptUi({ui::Click(3484), ui::Select(3474, u"Account Name"), ui::Click(3581),
            ui::Check([&](HWND dialog) {
              for (int id : {3525, 3526, 3527}) ticked.push_back(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
            }),
            ui::Cancel(), ui::Cancel()});
  Properties();
  EXPECT_EQ(ticked, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(defaults, ticked) << "the printer's defaults say what a new user sees";
}

// The user-defined paper sizes list its sizes in the unit the dialog shows:
// switched to inches, the list says inches too.
TEST_F(PersonStepsDevice, TheUserDefinedSizesAreListedInTheDialogsUnit) {
  std::vector<std::u16string> lines;
  auto look = ui::Check([&](HWND dialog) {
    WCHAR line[160] = {};
    SendDlgItemMessageW(dialog, 1286, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
  });
  ScriptUi({ui::Click(1065), look, ui::Click(1566), look, ui::Click(1565), look, ui::Click(1305), ui::Cancel()});
  Properties();
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Custom1\t210 x 297 mm\tCustom1", u"Custom1\t 8.27 x 11.69 in\tCustom1",
                                                u"Custom1\t210 x 297 mm\tCustom1"}));
}

// The custom size's up-downs step the length shown by its last digit in the
// unit shown: after a switch to inches and back, an arrow click steps
// 8.27 in to 8.28 in, and the millimetres it then shows by 0.1 mm (the
// up-down kept the range of the unit before and jumped by hundreds).
TEST_F(PersonSteps, TheCustomSizeUpDownStepsInTheUnitShown) {
  std::u16string inches, before, after;
  std::vector<BYTE> out;
  ASSERT_EQ(Run({ui::Click(3855), ui::Click(1816), ui::Click(3805), ui::Click(3793),
                 ui::Check([&](HWND d) { inches = Text(d, 3791); }), ui::Click(3804),
                 ui::Check([&](HWND d) { before = Text(d, 3791); }), ui::Click(3793),
                 ui::Check([&](HWND d) { after = Text(d, 3791); }), ui::Click(1091), ui::Click(1091), ui::Ok()},
                &out),
            IDOK);
  EXPECT_EQ(inches, u"8.28");
  EXPECT_NEAR(std::stod(std::string(after.begin(), after.end())) - std::stod(std::string(before.begin(), before.end())),
              0.1, 1e-6)
      << std::string(before.begin(), before.end()) << " -> " << std::string(after.begin(), after.end());
}

}  // namespace

}  // namespace person_steps_test
