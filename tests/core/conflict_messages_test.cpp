// Conflict messages over a small driver description: the reaction to each
// outcome with scripted message boxes, the lists of conflicting, forced and
// changed settings, value texts, the decision by conflict flags, the value
// ranges and the follow-up changes.
#include "core/conflict_messages.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <memory>
#include <string>

#include "core/display_units.h"
#include "core/item_engine.h"
#include "core/sheet_state.h"
#include "module_fixture.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace conflict_messages_test {

namespace {

using namespace dddw;
using WString = std::basic_string<WCHAR>;

Option Opt(const char* name, Value value) {
  Option o;
  o.name = S(name);
  o.value = value;
  return o;
}

Cond C(uint8_t op, uint16_t id, Value value, uint8_t link = 4) {
  Cond c;
  c.op = op;
  c.functionId = id;
  c.value = value;
  c.link = link;
  return c;
}

Bytes FixtureDdd(bool quietConflicts) {
  DddFile f;
  f.modelName = "Messages";
  if (quietConflicts) f.SetEntry(39, {0x10000, 0});  // feature bit 48
  Paper a4;
  a4.name = S("A4");
  a4.sizeKey = f.AddPairs(2100, 2970, 2100, 2970);
  a4.printableKey = f.AddPairs(2000, 2870, 2000, 2870);
  a4.marginKey = f.AddPairs(50, 50, 50, 50);
  f.Add(10, 9, a4);
  Range tray;
  tray.name = S("Tray 1");
  tray.pairKey = f.AddPairs(1000, 1000, 3000, 2500);
  tray.value = 1;
  tray.list2 = {262};
  f.Add(5, 1, tray);
  auto item = [&](uint16_t id, const char* name, std::vector<Option> options) {
    Item it;
    it.name = S(name);
    f.AddItem(4, id, it, options);
  };
  item(7, "Orientation", {Opt("Portrait", I16(1)), Opt("Landscape", I16(2))});
  item(16, "Duplex", {Opt("Off", I16(1)), Opt("Long Edge", I16(2)), Opt("Short Edge", I16(3))});
  item(18, "!Collate", {Opt("Off", I16(0)), Opt("On", I16(1))});
  item(270, "Colour Mode", {Opt("Auto", U16(0)), Opt("Greyscale", U16(1))});
  item(320, "Staple", {Opt("Off", U16(0)), Opt("Top Left", U16(1))});
  item(13, "Paper Source", {Opt("Tray 1", I16(1))});
  item(8, "Paper Size", {Opt("A4", I16(9))});
  item(12, "Copies", {Opt("Lowest", I16(1)), Opt("Highest", I16(999))});
  item(262, "Output Size", {Opt("Same as Paper Size", U16(267)), Opt("A4", U16(9))});
  item(296, "Pages per Sheet", {Opt("2 x 2", U16(0x0202))});
  item(263, "Zoom", {});
  item(1281, "Fit Layout", {Opt("Off", Bool(false)), Opt("On", Bool(true))});
  // 1: duplex with landscape and (hidden) collation: colour mode goes to greyscale.
  Rule r1;
  r1.trigger = C(1, 16, I16(2));
  r1.flags = 3;
  r1.conditions = {C(1, 7, I16(2)), C(1, 18, I16(1))};
  r1.forced = {C(0, 270, U16(1))};
  f.Add(7, f.NextKey(7), r1);
  // 2: a layout rule that forces stapling.
  Rule r2;
  r2.trigger = C(1, 16, I16(3));
  r2.flags = 5;
  r2.forced = {C(0, 320, U16(1))};
  f.Add(7, f.NextKey(7), r2);
  // 3: an automatic change.
  Rule r3;
  r3.trigger = C(1, 16, I16(3));
  r3.flags = 9;
  r3.forced = {C(0, 7, I16(1))};
  f.Add(7, f.NextKey(7), r3);
  return f.Build();
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

class ConflictMessages : public DriverModuleTest {
 protected:
  void SetUp() override {
    DriverModuleTest::SetUp();
    ASSERT_TRUE(winsys::sim::PlaceModule(kResourceFile, tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
    Open(false);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PageProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = TEXT("TolvTestPage");
    RegisterClassW(&wc);
    page = CreateWindowExW(0, TEXT("TolvTestPage"), TEXT(""), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    state_.model = &model_;
    state_.localeMeasure = MEASURE_METRIC;
    sheet_.state = &state_;
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet_));
    Put(7, 2);
    Put(18, 1);
    Put(16, 1);
    Put(13, 1);
    Put(8, 9);
  }
  void TearDown() override {
    DestroyWindow(page);
    ddd_CloseBoth(&main_, &linked_);
    DriverModuleTest::TearDown();
  }
  void Open(bool quietConflicts) {
    ddd_CloseBoth(&main_, &linked_);
    main_ = {};
    linked_ = {};
    bytes_ = FixtureDdd(quietConflicts);
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes_.data(), bytes_.size(), &main_, nullptr, 2));
    model_.main = &main_;
    model_.linked = &linked_;
    context = {&model_, settings_.get(), device_.get()};
  }
  void Put(uint16_t id, int64_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    ASSERT_EQ(ITEM_OK, ddm_GetValue(id, settings_.get(), device_.get(), &type, &length, &cell)) << id;
    ASSERT_EQ(1, ddm_StoreByType(&cell, type, static_cast<uint64_t>(value)));
    ASSERT_EQ(1, ddm_StoreValue(id, settings_.get(), device_.get(), -1, type, &cell)) << id;
  }
  void PutText(uint16_t id, const WCHAR* text) {
    ASSERT_EQ(1, ddm_StoreValue(id, settings_.get(), device_.get(), -1, DDMTYPE_STRING, &text)) << id;
  }
  static ConflictSet Fired(int16_t outcome, std::initializer_list<uint16_t> rules, int16_t extentBits = 0) {
    ConflictSet set = {};
    set.outcome = outcome;
    set.extentBits = extentBits;
    set.fired7 = set.fired7Inline;
    set.fired8 = set.fired8Inline;
    set.involved = set.involvedInline;
    for (uint16_t r : rules) set.fired7Inline[set.fired7Count++] = r;
    return set;
  }

  HWND page = nullptr;
  ConstraintContext context = {};
  SettingsModel model_ = {};

 private:
  Bytes bytes_;
  DddImage main_{}, linked_{};
  SheetState state_ = {};
  SheetContext sheet_ = {};
  std::unique_ptr<SettingsBuffer> settings_ = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device_ = std::make_unique<DeviceBuffer>();
};

TEST_F(ConflictMessages, ReactionPerOutcome) {
  const int16_t longEdge = 2;
  const ItemChange change = {16, DDMTYPE_SHORT, &longEdge};
  struct Case {
    int16_t outcome;
    std::vector<uint16_t> rules;
    std::vector<int> answers;  // scripted boxes
    int reaction;
    UINT style;  // of the box shown, 0 when none
  } cases[] = {
      {0, {1}, {}, CST_REACT_APPLY, 0},
      {4, {1}, {}, CST_REACT_APPLY, 0},
      {9, {1}, {}, CST_REACT_APPLY, 0},
      {2, {1}, {IDOK}, CST_REACT_STOP, MB_OK | MB_ICONWARNING},
      {3, {1}, {IDYES}, CST_REACT_APPLY, MB_YESNO | MB_ICONQUESTION},
      {3, {1}, {IDNO}, CST_REACT_STOP, MB_YESNO | MB_ICONQUESTION},
      {5, {1}, {}, CST_REACT_STOP, 0},  // no rule forces 267 or 320: nothing to ask
      {5, {2}, {IDYES}, CST_REACT_APPLY, MB_YESNO | MB_ICONQUESTION},
      {5, {2}, {IDNO}, CST_REACT_STOP, MB_YESNO | MB_ICONQUESTION},
      {7, {1}, {IDOK}, CST_REACT_NOTICE, MB_OK | MB_ICONWARNING},
      {8, {1}, {IDYES}, CST_REACT_APPLY, MB_YESNO | MB_ICONQUESTION},
      {8, {1}, {IDNO}, CST_REACT_NOTICE, MB_YESNO | MB_ICONQUESTION},
      {10, {}, {IDOK}, CST_REACT_STOP, MB_OK | MB_ICONWARNING},
      {13, {}, {IDOK}, CST_REACT_STOP, MB_OK | MB_ICONWARNING},
      {1, {1}, {}, CST_REACT_ERROR, 0},
      {6, {1}, {}, CST_REACT_ERROR, 0},
      {14, {1}, {}, CST_REACT_ERROR, 0},
      {15, {1}, {}, CST_REACT_ERROR, 0},
  };
  for (const Case& c : cases) {
    const size_t before = winsys::sim::MessageBoxLog().size();
    ConflictSet set = Fired(c.outcome, {});
    for (uint16_t r : c.rules) set.fired7Inline[set.fired7Count++] = r;
    winsys::sim::ScriptMessageBoxes(c.answers);
    EXPECT_EQ(c.reaction, cst_ReportConflict(page, &context, &change, nullptr, nullptr, nullptr, nullptr, &set))
        << "outcome " << c.outcome;
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(before + (c.style ? 1u : 0u), log.size()) << "outcome " << c.outcome;
    if (c.style) {
      EXPECT_EQ(c.style, log.back().flags) << "outcome " << c.outcome;
      EXPECT_EQ(u"Printing Preferences", log.back().caption);
    }
  }
}

TEST_F(ConflictMessages, ListsNameTheConflictingAndForcedSettings) {
  const int16_t longEdge = 2;
  const ItemChange change = {16, DDMTYPE_SHORT, &longEdge};
  ConflictSet set = Fired(3, {1}, 0x4);  // and the paper source by its extent bit
  winsys::sim::ScriptMessageBoxes({IDYES});
  ASSERT_EQ(CST_REACT_APPLY, cst_ReportConflict(page, &context, &change, nullptr, nullptr, nullptr, nullptr, &set));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  // The hidden collation setting is never listed; the tray shows its size range.
  EXPECT_EQ(u"Duplex cannot be set to Long Edge with the following settings:\r\n\r\n"
            u"Orientation: Landscape\r\nPaper Source: Tray 1 100.0-300.0 x 100.0-250.0 mm\r\n"
            u"\r\nThe following settings will be changed:\r\n\r\nColour Mode: Greyscale\r\n"
            u"\r\nDo you want to continue?",
            log[0].text);

  // Outcome 5 names the forced layout value; the automatic-change notice lists rule 3's settings.
  winsys::sim::ScriptMessageBoxes({IDYES, IDOK});
  ConflictSet layout = Fired(5, {2, 3});
  const int16_t shortEdge = 3;
  const ItemChange toShort = {16, DDMTYPE_SHORT, &shortEdge};
  ASSERT_EQ(CST_REACT_APPLY,
            cst_ReportConflict(page, &context, &toShort, nullptr, nullptr, nullptr, nullptr, &layout));
  EXPECT_EQ(4, cst_ShowAutoChangeNotice(page, &context, &toShort, &layout));
  const auto more = winsys::sim::MessageBoxLog();
  ASSERT_EQ(3u, more.size());
  EXPECT_EQ(u"Duplex: Short Edge changes the layout to Top Left. The following settings will be changed:\r\n\r\n"
            u"Staple: Top Left\r\nOrientation: Portrait\r\n\r\nDo you want to continue?",
            more[1].text);
  EXPECT_EQ(u"The following settings were changed automatically:\r\n\r\nOrientation: Portrait\r\n", more[2].text);
  EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), more[2].flags);
}

// A caller without a page (a command line that refuses the change) gets the
// conflict message of any outcome as text: with the change's value or a given
// value text (701), without a value (724). Nothing is shown.
TEST_F(ConflictMessages, ConflictMessageAsText) {
  const int16_t longEdge = 2;
  const ItemChange change = {16, DDMTYPE_SHORT, &longEdge};
  const ItemChange noValue = {16, DDMTYPE_SHORT, nullptr};
  const ConflictSet set = Fired(1, {1});
  const uint32_t units[2] = {0, 0};
  struct Case {
    const ItemChange* change;
    const WCHAR* valueText;
    const WCHAR* text;
  } cases[] = {
      {&change, nullptr, TEXT("Duplex cannot be set to Long Edge with the following settings:\r\n\r\n"
                              "Orientation: Landscape\r\n")},
      {&change, TEXT("Both Edges"), TEXT("Duplex cannot be set to Both Edges with the following settings:\r\n\r\n"
                                         "Orientation: Landscape\r\n")},
      {&noValue, nullptr, TEXT("Duplex cannot be changed with the following settings:\r\n\r\nOrientation: Landscape\r\n")},
  };
  for (const Case& c : cases) {
    WCHAR* text = nullptr;
    ASSERT_EQ(1, cst_BuildConflictMessage(mod_GetResDll(), &context, c.change, nullptr, c.valueText, &set, units, &text));
    EXPECT_EQ(WString(c.text), WString(text));
    GlobalFree(text);
  }
  // Without one of its arguments it makes no text.
  ConstraintContext none = {};
  WCHAR* text = nullptr;
  EXPECT_EQ(0, cst_BuildConflictMessage(mod_GetResDll(), &context, &change, nullptr, nullptr, &set, units, nullptr));
  EXPECT_EQ(0, cst_BuildConflictMessage(mod_GetResDll(), &none, &change, nullptr, nullptr, &set, units, &text));
  EXPECT_EQ(0, cst_BuildConflictMessage(mod_GetResDll(), &context, nullptr, nullptr, nullptr, &set, units, &text));
  EXPECT_EQ(0, cst_BuildConflictMessage(mod_GetResDll(), &context, &change, nullptr, nullptr, nullptr, units, &text));
  EXPECT_EQ(0, cst_BuildConflictMessage(mod_GetResDll(), &context, &change, nullptr, nullptr, &set, nullptr, &text));
  EXPECT_EQ(nullptr, text);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
}

TEST_F(ConflictMessages, ChangeNarrowerThanItsSetting) {
  // A one-byte change of a 16-bit setting: its text is read within the change.
  const uint8_t landscape = 2;
  const ItemChange change = {7, DDMTYPE_BYTE, &landscape};
  ConflictSet set = Fired(10, {});
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(CST_REACT_STOP, cst_ReportConflict(page, &context, &change, nullptr, nullptr, nullptr, nullptr, &set));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(u"Orientation: Landscape is not available with the current settings.", log[0].text);
}

TEST_F(ConflictMessages, QuietConflictsWithFeature48) {
  Open(true);
  const int16_t longEdge = 2;
  const ItemChange change = {16, DDMTYPE_SHORT, &longEdge};
  ConflictSet set = Fired(2, {1});
  EXPECT_EQ(CST_REACT_STOP, cst_ReportConflict(page, &context, &change, nullptr, nullptr, nullptr, nullptr, &set));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
}

TEST_F(ConflictMessages, NoUnitFlagsNoMessage) {
  SetWindowLongPtrW(page, DWLP_USER, 0);
  const int16_t longEdge = 2;
  const ItemChange change = {16, DDMTYPE_SHORT, &longEdge};
  ConflictSet set = Fired(8, {1});
  EXPECT_EQ(CST_REACT_NOTICE, cst_ReportConflict(page, &context, &change, nullptr, nullptr, nullptr, nullptr, &set));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
}

TEST_F(ConflictMessages, ChangedSettingsConfirmation) {
  const uint16_t changed[] = {7, 18, 346, 270, 0};
  winsys::sim::ScriptMessageBoxes({IDYES, IDNO});
  EXPECT_EQ(0, cst_ShowChangedList(page, &model_, context.settings, context.device, changed, 4));
  EXPECT_EQ(8, cst_ShowChangedList(page, &model_, context.settings, context.device, changed, 4));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(u"The following settings will be changed:\r\n\r\nOrientation: Landscape\r\nColour Mode: Auto\r\n"
            u"\r\nDo you want to continue?",
            log[0].text);
  // Nothing to list: nothing shown.
  const uint16_t hidden[] = {18, 0};
  EXPECT_EQ(0, cst_ShowChangedList(page, &model_, context.settings, context.device, hidden, 1));
  EXPECT_EQ(0, cst_ShowChangedList(page, &model_, context.settings, context.device, nullptr, 0));
  EXPECT_EQ(2u, winsys::sim::MessageBoxLog().size());

  WCHAR* text = nullptr;
  const uint32_t units[2] = {0, 0};
  ASSERT_EQ(1, cst_BuildSheetMessage(&text, mod_GetResDll(), &context, changed, 4, -3, units));
  EXPECT_EQ(WString(TEXT("Orientation: Landscape\r\nColour Mode: Auto\r\n")), WString(text));
  GlobalFree(text);
  ASSERT_EQ(1, cst_BuildSheetMessage(&text, mod_GetResDll(), &context, changed, 4, IDS_MSG_AUTO_CHANGE, units));
  EXPECT_EQ(WString(TEXT("The following settings were changed automatically:\r\n\r\n"
                         "Orientation: Landscape\r\nColour Mode: Auto\r\n")),
            WString(text));
  GlobalFree(text);
}

TEST_F(ConflictMessages, MessageKinds) {
  const uint16_t others[] = {7, 0};
  const int16_t landscape = 2;
  const ItemChange change = {7, DDMTYPE_SHORT, &landscape};
  winsys::sim::ScriptMessageBoxes({IDOK, IDNO});  // the warning seen, the question declined
  EXPECT_EQ(0, cst_ShowMessageKind(17, page, &context, &change, nullptr, nullptr, others));
  EXPECT_EQ(1, cst_ShowMessageKind(3, page, &context, &change, nullptr, nullptr, others));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(u"Orientation: Landscape does not fit the paper with the following settings:\r\n\r\n"
            u"Orientation: Landscape\r\n",
            log[0].text);
  EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), log[0].flags);
  EXPECT_EQ(u"The layout does not fit the paper with the following settings:\r\n\r\nOrientation: Landscape\r\n",
            log[1].text);
}

// Four pages of A4 on one A4 sheet: a zoom of 250 % does not fit, 100 %
// overflows (X = 200h - 100h >= 100h), and the layout of one page always fits.
TEST_F(ConflictMessages, PageFitWarningAndSheetText) {
  Put(321, 1);
  Put(1281, 1);
  Put(262, 267);
  const uint16_t fourUp = 0x0202;
  const ItemChange change = {296, DDMTYPE_WORD, &fourUp};
  const WString others = TEXT("Paper Size: A4\r\nOutput Size: Same as Paper Size\r\nFit Layout: On\r\n");
  struct Case {
    int zoom;
    const WCHAR* box;  // the warning shown, or null
    const WCHAR* sheet;
  } cases[] = {
      {250, TEXT("Pages per Sheet: 2 x 2 does not fit the paper with the following settings:\r\n\r\n"),
       TEXT("The layout does not fit the paper with the following settings:\r\n\r\n")},
      {100, TEXT("Pages per Sheet: 2 x 2 overflows the paper with the following settings:\r\n\r\n"),
       TEXT("The layout overflows the paper with the following settings:\r\n\r\n")},
      {190, nullptr, nullptr},
  };
  const uint32_t mm[2] = {0, 0};
  for (const Case& c : cases) {
    Put(263, c.zoom);
    const WString zoomLine = TEXT("Zoom: ") + WString(c.zoom == 250 ? TEXT("250") : TEXT("100")) + TEXT("\r\n");
    const size_t before = winsys::sim::MessageBoxLog().size();
    if (c.box) winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(CST_REACT_APPLY, cst_CheckPageFit(page, &context, &change)) << c.zoom;
    const auto log = winsys::sim::MessageBoxLog();
    WCHAR* text = nullptr;
    if (!c.box) {
      EXPECT_EQ(before, log.size());
      EXPECT_EQ(CST_REACT_NO_CONFLICT, cst_GetPageFitMessage(&context, &change, mm, &text));
      EXPECT_EQ(nullptr, text);
      continue;
    }
    ASSERT_EQ(before + 1, log.size()) << c.zoom;
    EXPECT_EQ(WString(c.box) + others + zoomLine, WString(log.back().text.begin(), log.back().text.end()));
    EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), log.back().flags);
    ASSERT_EQ(CST_REACT_CHOICE, cst_GetPageFitMessage(&context, &change, mm, &text)) << c.zoom;
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(WString(c.sheet) + others + zoomLine, WString(text));
    GlobalFree(text);
  }
  // A warning that cannot be had (no sheet state, so no unit flags) stops the change.
  Put(263, 250);
  EXPECT_EQ(CST_REACT_STOP, cst_CheckPageFit(nullptr, &context, &change));
}

TEST_F(ConflictMessages, ValueTexts) {
  const uint32_t mm[2] = {0, 0}, inch[2] = {1, 0}, inchOne[2] = {1, 1};
  HMODULE res = mod_GetResDll();
  WCHAR text[kValueTextSize];
  PutText(5929, TEXT("Banner"));
  Put(5889, 2100);
  Put(5909, 2970);
  const int16_t custom = 262;
  ASSERT_EQ(1, cst_GetValueText(0, res, &context, text, 8, &custom, mm));
  EXPECT_EQ(WString(TEXT("Banner 210.0 x 297.0 mm")), WString(text));
  ASSERT_EQ(1, cst_GetValueText(0, res, &context, text, 8, &custom, inch));
  EXPECT_EQ(WString(TEXT("Banner 8.27 x 11.69 in")), WString(text));
  ASSERT_EQ(1, cst_GetValueText(0, res, &context, text, 8, &custom, inchOne));
  EXPECT_EQ(WString(TEXT("Banner 8.2 x 11.6 in")), WString(text));

  struct Case {
    uint16_t id;
    uint8_t cell[8];
    bool withValue;
    const WCHAR* text;
  } cases[] = {
      {1296, {}, false, TEXT("Lock")},
      {1297, {1}, true, TEXT("On")},
      {1297, {0}, true, TEXT("Off")},
      {16, {}, false, TEXT("Duplex")},
      {16, {3}, true, TEXT("Short Edge")},
      {12, {0x0F, 0x27}, true, TEXT("9999")},
      {268, {15, 0}, true, TEXT("1.5")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, cst_GetValueText(0, res, &context, text, c.id, c.withValue ? c.cell : nullptr, mm)) << c.id;
    EXPECT_EQ(WString(c.text), WString(text)) << c.id;
  }
  // A stamp's own text, cut at its first line break.
  ASSERT_EQ(1, cst_GetValueText(0, res, &context, text, 298, TEXT("Draft\r\nsecond line"), mm));
  EXPECT_EQ(WString(TEXT("Draft")), WString(text));
  EXPECT_EQ(0, cst_GetValueText(0, res, &context, text, 99, nullptr, mm));  // no such item
}

TEST_F(ConflictMessages, DecisionByConflictFlags) {
  RangeMessage range = {};
  const int16_t copies = 5;
  const ItemChange change = {12, DDMTYPE_SHORT, &copies};
  struct Case {
    uint16_t flags;
    int answer, choice;
  } cases[] = {
      {1, CST_REACT_STOP, 1},  {8, CST_REACT_APPLY, 1},   {12, CST_REACT_CHOICE, 1}, {4, CST_REACT_CHOICE, 1},
      {36, CST_REACT_CHOICE, 1}, {132, CST_REACT_CHOICE, 1}, {68, CST_REACT_CHOICE, 4}, {100, CST_REACT_CHOICE, 4},
      {16, CST_REACT_ERROR, 1}, {2, CST_REACT_ERROR, 1},
  };
  for (const Case& c : cases) {
    int choice = 0;
    EXPECT_EQ(c.answer, cst_DecideByItemFlags(nullptr, &context, &change, nullptr, c.flags, &choice, &range))
        << c.flags;
    EXPECT_EQ(c.choice, choice) << c.flags;
  }
  int choice = 0;
  const ItemChange copyright = {272, DDMTYPE_WORD, &copies};
  EXPECT_EQ(CST_REACT_APPLY, cst_DecideByItemFlags(nullptr, &context, &copyright, nullptr, 16, &choice, &range));
}

TEST_F(ConflictMessages, ValueRanges) {
  int choice = 0;
  RangeMessage range = {};
  // From the item's first two options: 1 to 999.
  const int16_t tooMany = 1000;
  const ItemChange copies = {12, DDMTYPE_SHORT, &tooMany};
  range.decimals = 0;
  ASSERT_EQ(CST_REACT_CHOICE, cst_CheckValueRange(&context, &copies, &range, &choice));
  EXPECT_EQ(2, choice);
  EXPECT_EQ(1, range.lower);
  EXPECT_EQ(999, range.upper);
  EXPECT_EQ(1u, range.integerFlag);
  EXPECT_EQ(0, range.text[0]);
  const ItemChange none = {12, DDMTYPE_SHORT, nullptr};
  EXPECT_EQ(CST_REACT_STOP, cst_CheckValueRange(&context, &none, &range, &choice));

  // Fixed ranges.
  struct Case {
    uint16_t id;
    int32_t value;
    int answer;
    int32_t lower, upper;
    uint32_t divisor;
  } cases[] = {
      {306, 601, CST_REACT_CHOICE, 7, 600, 1},   {306, 600, CST_REACT_APPLY, 0, 0, 0},
      {385, 49, CST_REACT_CHOICE, 50, 240, 10},  {311, -901, CST_REACT_CHOICE, -900, 900, 10},
      {1856, 10000, CST_REACT_APPLY, 0, 0, 0},   {7, 1, CST_REACT_ERROR, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RangeMessage r = {};
    r.inputFlags = RANGE_INPUT_FIXED;
    const ItemChange change = {c.id, DDMTYPE_LONG, &c.value};
    EXPECT_EQ(c.answer, cst_CheckValueRange(&context, &change, &r, &choice)) << c.id;
    if (c.answer == CST_REACT_CHOICE) {
      EXPECT_EQ(c.lower, r.lower);
      EXPECT_EQ(c.upper, r.upper);
      EXPECT_EQ(c.divisor, r.divisor);
      EXPECT_NE(0, r.text[0]);
    }
  }

  // The value-range message shows the limits with the decimal format, the
  // upper one with the setting's unit: a length in the page's unit, a scale
  // in percent, a font size in points, an angle in degrees; a count has none.
  const uint32_t mm[2] = {0, 0}, inches[2] = {1, 0};
  const struct {
    uint16_t id;
    const WCHAR* name;
    int divisor;
    int32_t low, high;
    const uint32_t* units;
    const char16_t* told;
  } messages[] = {
      {311, TEXT("Angle"), 10, -900, 900, mm, u"Angle must be within -90.0 to 90.0 degrees."},
      {324, TEXT("Gutter Width"), 1, 0, 30, mm, u"Gutter Width must be within 0 - 30 mm."},
      {1825, TEXT("Left Margin"), 100, 0, 197, inches, u"Left Margin must be within 0.00 - 1.97 in."},
      {11, TEXT("Reported Scale"), 1, 25, 400, mm, u"Reported Scale must be within 25 - 400 %."},
      {306, TEXT("Font Size"), 1, 7, 600, mm, u"Font Size must be within 7 - 600 pt."},
      {12, TEXT("Copies"), 1, 1, 999, inches, u"Copies must be within 1 - 999."},
  };
  for (const auto& m : messages) {
    winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(0, cst_ShowConflictMessage(page, &context, m.divisor, m.divisor == 1, m.id, m.name, DDMTYPE_LONG, m.low,
                                         m.high, m.units));
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(m.told, log.back().text) << m.id;
  }
  // Every length, in either unit.
  for (uint16_t id : {268, 269, 324, 460, 461, 1825, 1826, 1827, 1828, 1863, 1864}) {
    for (const uint32_t* units : {mm, inches}) {
      winsys::sim::ScriptMessageBoxes({IDOK});
      EXPECT_EQ(0, cst_ShowConflictMessage(page, &context, 1, 1, id, TEXT("Length"), DDMTYPE_LONG, 0, 30, units));
      const auto log = winsys::sim::MessageBoxLog();
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(units == mm ? u"Length must be within 0 - 30 mm." : u"Length must be within 0 - 30 in.", log.back().text)
          << id;
    }
  }
  // Without a text of its own, the item needs a name.
  EXPECT_EQ(1, cst_ShowConflictMessage(page, &context, 10, 0, 311, nullptr, DDMTYPE_LONG, -900, 900, mm));
}

TEST_F(ConflictMessages, FollowUpChanges) {
  WCHAR *current = nullptr, *proposed = nullptr;
  int count = 0;
  LinkedChange* changes = nullptr;
  const int16_t envelope = 308;
  const ItemChange paper = {8, DDMTYPE_SHORT, &envelope};
  // No stamp chosen: nothing to follow.
  EXPECT_EQ(0, cst_CheckLinkedChange(nullptr, &context, &paper, &current, &proposed, &count, &changes));
  EXPECT_EQ(nullptr, changes);

  PutText(297, TEXT("Confidential"));
  ASSERT_EQ(0, cst_CheckLinkedChange(nullptr, &context, &paper, &current, &proposed, &count, &changes));
  EXPECT_EQ(WString(TEXT("Stamp: Confidential\r\n")), WString(current));
  EXPECT_EQ(WString(TEXT("Stamp: None\r\n")), WString(proposed));
  ASSERT_EQ(3, count);
  EXPECT_EQ(297, changes[0].functionId);
  EXPECT_EQ(1857, changes[2].functionId);
  EXPECT_EQ(DDMTYPE_STRING, changes[0].type);
  EXPECT_EQ(0, static_cast<const WCHAR*>(changes[0].value)[0]);
  GlobalFree(current);
  GlobalFree(proposed);
  GlobalFree(changes);

  const int16_t a4 = 9;
  const ItemChange other = {8, DDMTYPE_SHORT, &a4};
  EXPECT_EQ(0, cst_CheckLinkedChange(nullptr, &context, &other, &current, &proposed, &count, &changes));
  EXPECT_EQ(0, count);
  const ItemChange unrelated = {7, DDMTYPE_SHORT, &a4};
  EXPECT_EQ(1, cst_CheckLinkedChange(nullptr, &context, &unrelated, &current, &proposed, &count, &changes));
  // The job-code change has its follow-up rule, which prepares nothing here.
  const int16_t jobCode = 1;
  const ItemChange code = {1321, DDMTYPE_SHORT, &jobCode};
  EXPECT_EQ(0, cst_CheckLinkedChange(nullptr, &context, &code, &current, &proposed, &count, &changes));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, changes);
  EXPECT_EQ(nullptr, current);
}

}  // namespace

}  // namespace conflict_messages_test
