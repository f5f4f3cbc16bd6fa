// The sample model's rule records as the constraint engine reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/constraint_engine.h"
#include "core/stamp_store.h"
#include "tests/core/office_printer.h"

namespace {

struct SampleRules : OfficePrinter {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  ConflictSet* set = nullptr;
  void SetUp() override {
    OfficePrinter::SetUp();
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
    set = cst_NewConflictSet();
    ASSERT_NE(nullptr, set);
  }
  void TearDown() override {
    cst_FreeConflictSet(set);
    OfficePrinter::TearDown();
  }
  void Set(uint16_t id, uint16_t type, uint32_t v) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, type, v);
    ASSERT_EQ(1, ddm_StoreValue(id, settings.get(), device.get(), -1, type, cell)) << id;
  }
  int32_t Get(uint16_t id) {
    return static_cast<int32_t>(ddm_GetValueTyped(settings.get(), device.get(), id, id == 18 || id == 8 || id == 13 ? 2 : 3));
  }
  uint16_t Evaluate(uint16_t id, uint16_t type, uint32_t v) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, type, v);
    return cst_EvaluateChange(CST_MODE_ALL, printer, model, settings.get(), device.get(), nullptr, id, type, cell,
                              set, nullptr, 0);
  }
  // The outcome of a setting's current value with the item's own rules, as a
  // page shows the setting (mode 0) or checks it (mode 1).
  int16_t CurrentOutcome(uint16_t id, uint16_t mode) {
    cst_ResetConflictSet(set);
    EXPECT_EQ(0, cst_EvaluateChange(mode, printer, model, settings.get(), device.get(), nullptr, id, 0, nullptr, set,
                                    nullptr, 1));
    return set->outcome;
  }
};

// A layout's settings are greyed while another layout is chosen (15: still
// their value; 1 for the numbers), the sheets of a set until the booklet is
// split into sets, the scale is read-only without manual scaling (14) and
// greyed (1) where each page is scaled to fit (a booklet, more pages a
// sheet): for the pages only, so a change's check lets them through.
TEST_F(SampleRules, SettingsOfALayoutAreGreyedOnlyForThePages) {
  struct Case {
    uint16_t id, type;
    uint32_t value;
    uint16_t layout;       // setting 321
    int16_t shown, changed;  // the outcome for the pages (mode 0) and for a change (mode 1)
  } const cases[] = {
      {296, DDMTYPE_WORD, 771, 0, 15, 0},  {296, DDMTYPE_WORD, 771, 1, 0, 0},  {1292, DDMTYPE_BOOL, 1, 0, 15, 0},
      {1292, DDMTYPE_BOOL, 1, 2, 0, 0},    {323, DDMTYPE_WORD, 5, 1, 1, 0},    {323, DDMTYPE_WORD, 5, 2, 1, 0},
      {263, DDMTYPE_WORD, 80, 0, 14, 0},   {263, DDMTYPE_WORD, 80, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " with layout " + std::to_string(c.layout));
    Set(321, DDMTYPE_WORD, c.layout);
    Set(c.id, c.type, c.value);
    EXPECT_EQ(c.shown, CurrentOutcome(c.id, CST_MODE_ALL));
    EXPECT_EQ(c.changed, CurrentOutcome(c.id, CST_MODE_PAGE));
  }
  Set(321, DDMTYPE_WORD, 0);
  Set(295, DDMTYPE_WORD, 2);
  EXPECT_EQ(1, CurrentOutcome(263, CST_MODE_ALL)) << "2 pages a sheet";
  EXPECT_EQ(0, CurrentOutcome(263, CST_MODE_PAGE)) << "2 pages a sheet";
  Set(295, DDMTYPE_WORD, 1);
  Set(1281, DDMTYPE_BOOL, 1);  // manual scaling frees the scale
  EXPECT_EQ(0, CurrentOutcome(263, CST_MODE_ALL));
  Set(321, DDMTYPE_WORD, 2);
  Set(446, DDMTYPE_BYTE, 2);  // the booklet split into sets frees its sheets
  EXPECT_EQ(0, CurrentOutcome(323, CST_MODE_ALL));
}

TEST_F(SampleRules, RuleNumbersAndTheirTriggers) {
  struct Case {
    uint16_t kind, number, trigger, flags;
  } const cases[] = {{7, 3, 321, 0x0003},   {7, 14, 265, 0x0002},  {7, 17, 321, 0x4004},  {7, 23, 263, 0x030E},
                     {7, 26, 296, 0x030F},  {7, 33, 323, 0x0301},  {7, 41, 1292, 0x030F}, {8, 5, 295, 0x0009},
                     {7, 156, 263, 0x0301}, {8, 6, 4110, 0x0201},  {7, 158, 321, 0x0003}, {7, 164, 8, 0x0103},
                     {7, 167, 320, 0x0102}, {7, 172, 7, 0x0103},   {7, 173, 16, 0x0103},  {7, 176, 328, 0x0103},
                     {7, 177, 322, 0x0103}, {7, 6, 262, 0x0802},   {7, 178, 8, 0x0002},   {7, 179, 389, 0x0002},
                     {7, 180, 8, 0x0002},   {7, 181, 1313, 0x0002}};
  for (const Case& c : cases) {
    DddRecord* r = nullptr;
    ASSERT_EQ(DDD_OK, ddd_GetRecordByOrdinal(1, model->main, model->linked, c.kind, c.number, &r));
    const DddRuleRecord* rule = static_cast<const DddRuleRecord*>(r);
    EXPECT_EQ(c.trigger, rule->trigger.functionId) << c.kind << "-" << c.number;
    EXPECT_EQ(c.flags, rule->flags) << c.kind << "-" << c.number;
    ddd_FreeRecord(&r);
  }
}

TEST_F(SampleRules, BookletGroupsAndFeedChange) {
  Set(16, DDMTYPE_SHORT, 1);
  Set(18, DDMTYPE_SHORT, 1);
  ASSERT_EQ(0, Evaluate(321, DDMTYPE_WORD, 2));  // the booklet layout
  EXPECT_EQ(3, set->outcome);
  ASSERT_EQ(2, set->fired7Count);
  EXPECT_EQ(3, set->fired7[0]);
  EXPECT_EQ(94, set->fired7[1]) << "the finishing dialog's Booklet box follows, silently";

  Set(295, DDMTYPE_WORD, 1);
  ASSERT_EQ(0, Evaluate(295, DDMTYPE_WORD, 2));
  EXPECT_EQ(9, set->outcome) << "an automatic change";
  ASSERT_EQ(1, set->fired8Count);
  EXPECT_EQ(5, set->fired8[0]);
  Set(16, DDMTYPE_SHORT, 3);
  ASSERT_EQ(0, Evaluate(295, DDMTYPE_WORD, 2));
  EXPECT_EQ(1, set->outcome) << "short-edge duplex refuses it";
}

// Duplex needs the duplex unit: refused without it, let through with it (the
// unit's table-8 rule must not fire on its own). The binding edge is one
// the edge printed on binds a portrait page at: the side for the long
// edge, the top for the short edge.
TEST_F(SampleRules, DuplexFollowsTheDuplexUnit) {
  struct Case {
    uint32_t unit;
    int16_t duplex;
    int16_t outcome;
  } const cases[] = {{1, 2, 0}, {1, 3, 0}, {0, 2, 1}, {0, 3, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    Set(4103, DDMTYPE_BOOL, c.unit);
    Set(16, DDMTYPE_SHORT, 1);
    Set(445, DDMTYPE_BYTE, c.duplex == 3 ? 1 : 0);
    ASSERT_EQ(0, Evaluate(16, DDMTYPE_SHORT, static_cast<uint16_t>(c.duplex))) << c.unit << " " << c.duplex;
    EXPECT_EQ(c.outcome, set->outcome) << c.unit << " " << c.duplex;
    EXPECT_EQ(0, set->fired8Count) << c.unit << " " << c.duplex;
  }
}

// Tray 3, the finisher tray and stored jobs each need an installable option:
// refused while it is missing, let through once it is installed (their
// table-8 rules, naming the option, never fire on their own).
TEST_F(SampleRules, OptionsThatNeedInstalledHardwareFollowIt) {
  struct Case {
    uint16_t id, type;
    uint32_t value;
    uint16_t option, optionType;
    uint32_t missing, installed;
    uint16_t rule;
  } const cases[] = {
      {13, DDMTYPE_SHORT, 3, 4097, DDMTYPE_BOOL, 0, 1, 19},   // tray 3: the large-capacity tray
      {266, DDMTYPE_WORD, 2, 4359, DDMTYPE_BYTE, 15, 10, 20},  // finisher tray: a finisher
      {334, DDMTYPE_WORD, 1, 4099, DDMTYPE_BOOL, 0, 1, 21},   // secure print: the hard disk
      {334, DDMTYPE_WORD, 3, 4099, DDMTYPE_BOOL, 0, 1, 21},   // document box: the hard disk
  };
  for (const Case& c : cases) {
    for (const bool present : {false, true}) {
      Set(c.option, c.optionType, present ? c.installed : c.missing);
      ASSERT_EQ(0, Evaluate(c.id, c.type, c.value)) << c.id << " " << present;
      const std::string what = std::to_string(c.id) + " = " + std::to_string(c.value) + (present ? " with " : " without ") +
                               std::to_string(c.option);
      EXPECT_EQ(0, set->fired8Count) << what;
      if (present) {
        EXPECT_EQ(0, set->outcome) << what;
        EXPECT_EQ(0, set->fired7Count) << what;
      } else {
        EXPECT_EQ(1, set->outcome) << what;
        ASSERT_EQ(1, set->fired7Count) << what;
        EXPECT_EQ(c.rule, set->fired7[0]) << what;
      }
    }
  }
}

TEST_F(SampleRules, ForcedDefaultsAndTheRangePass) {
  DddValue paper{};
  uint16_t type = 0;
  ASSERT_EQ(DDD_OK, ddd_GetDefaultValue(model->main, model->linked, 8, &paper, &type));
  int16_t defaultPaper = 0;
  std::memcpy(&defaultPaper, paper.data, 2);
  ddd_FreeValue(&paper);

  Set(8, DDMTYPE_SHORT, 8);
  Set(13, DDMTYPE_SHORT, 4);
  ConstraintContext context{model, settings.get(), device.get()};
  uint16_t inlineIds[kChangedInline];
  uint16_t* ids = inlineIds;
  uint16_t count = 0;
  const uint16_t rule = 15;
  EXPECT_EQ(CST_APPLIED, cst_ApplyRuleRecords(1, &context, &ids, &count, 1, &rule));
  EXPECT_EQ(defaultPaper, Get(8));
  EXPECT_EQ(7, Get(13)) << "the default source";

  // A3 from the bypass goes back to automatic in the sheet pass.
  Set(8, DDMTYPE_SHORT, 8);
  Set(13, DDMTYPE_SHORT, 4);
  cst_ReleaseIdList(kChangedInline, inlineIds, &ids, &count);
  ASSERT_EQ(0, cst_ResolveRanges(printer, &context, &ids, &count, g_cstSheetRanges2));
  EXPECT_EQ(7, Get(13));
  EXPECT_EQ(8, Get(8));
  cst_ReleaseIdList(kChangedInline, inlineIds, &ids, &count);
}

// The sheet-wide pass binds a page at the edge it is printed on: the long
// edge binds a portrait page at its side and a landscape page at its top,
// the short edge the other way round; settings that agree, and a booklet
// bound at its pages' side on the short edge, are left as they are (an
// opening of the sheet on them says nothing).
TEST_F(SampleRules, TheSheetPassBindsAtTheEdgePrintedOn) {
  enum : uint32_t { kLeft = 0, kTop = 1, kRight = 2, kPortrait = 1, kLandscape = 2, kLong = 2, kShort = 3 };
  const struct {
    uint32_t duplex, orientation, edge, booklet, edgeAfter;
  } cases[] = {
      {kLong, kPortrait, kTop, 0, kLeft},        {kLong, kLandscape, kRight, 0, kTop},
      {kShort, kPortrait, kRight, 0, kTop},      {kShort, kLandscape, kTop, 0, kLeft},
      {kLong, kLandscape, kTop, 0, kTop},        {kShort, kLandscape, kLeft, 0, kLeft},
      {kShort, kPortrait, kRight, 1, kRight},    {kLong, kPortrait, kRight, 0, kRight},
  };
  ConstraintContext context{model, settings.get(), device.get()};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duplex << " " << c.orientation << " " << c.edge << " " << c.booklet);
    Set(16, DDMTYPE_SHORT, c.duplex);
    Set(7, DDMTYPE_SHORT, c.orientation);
    Set(445, DDMTYPE_BYTE, c.edge);
    Set(321, DDMTYPE_WORD, c.booklet ? 2 : 0);
    Set(343, DDMTYPE_WORD, c.booklet);
    uint16_t inlineIds[kChangedInline];
    uint16_t* ids = inlineIds;
    uint16_t count = 0;
    ASSERT_EQ(0, cst_ResolveRanges(printer, &context, &ids, &count, g_cstSheetRanges2));
    int32_t edge = -1, duplex = -1;
    EXPECT_TRUE(ddm_GetIntValue(445, settings.get(), device.get(), &edge));
    EXPECT_TRUE(ddm_GetIntValue(16, settings.get(), device.get(), &duplex));
    EXPECT_EQ(static_cast<int32_t>(c.edgeAfter), edge);
    EXPECT_EQ(static_cast<int32_t>(c.duplex), duplex);
    bool edgeListed = false;
    for (uint16_t i = 0; i < count; ++i) edgeListed = edgeListed || ids[i] == 445;
    EXPECT_EQ(c.edge != c.edgeAfter, edgeListed) << "the binding edge is named changed only when it changed";
    cst_ReleaseIdList(kChangedInline, inlineIds, &ids, &count);
  }
}

// The reading direction follows the binding edge by a table-8 rule, which
// the edge's question does not name; for a booklet whose direction changes
// also by a table-7 rule, which it names (it named "Binding Direction
// (booklet)" with no booklet on).
TEST_F(SampleRules, TheReadingDirectionFollowsTheBindingEdge) {
  enum : uint32_t { kLeft = 0, kRight = 2, kLeftToRight = 1, kRightToLeft = 2 };
  const struct {
    uint32_t edge, layout, direction;
    uint16_t fired7, fired8;  // the direction's rule of each table that fires, or 0
  } cases[] = {
      {kRight, 2, kLeftToRight, 105, 9}, {kLeft, 2, kRightToLeft, 104, 8}, {kRight, 0, kLeftToRight, 0, 9},
      {kLeft, 0, kRightToLeft, 0, 8},    {kRight, 0, kRightToLeft, 0, 9},  {kLeft, 2, kLeftToRight, 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.edge << " with layout " << c.layout << ", direction "
                                    << c.direction);
    Set(321, DDMTYPE_WORD, c.layout);
    Set(343, DDMTYPE_WORD, c.layout == 2 ? 1 : 0);
    Set(445, DDMTYPE_BYTE, c.edge == kLeft ? kRight : kLeft);
    Set(328, DDMTYPE_WORD, c.direction);
    Set(322, DDMTYPE_WORD, c.direction - 1);
    cst_ResetConflictSet(set);
    ASSERT_EQ(0, Evaluate(445, DDMTYPE_BYTE, c.edge));
    uint16_t fired7 = 0, fired8 = 0;
    for (uint16_t i = 0; i < set->fired7Count; ++i)
      if (set->fired7[i] == 104 || set->fired7[i] == 105) fired7 = set->fired7[i];
    for (uint16_t i = 0; i < set->fired8Count; ++i)
      if (set->fired8[i] == 8 || set->fired8[i] == 9) fired8 = set->fired8[i];
    EXPECT_EQ(c.fired7, fired7);
    EXPECT_EQ(c.fired8, fired8);
  }
}

// The stamp cases read the user's stamps; the store is seeded from the
// model's machine-wide key.
TEST_F(SampleRules, StampCases) {
  auto seed = [&](int count, bool flagFirst) {
    WCHAR* path = nullptr;
    ASSERT_EQ(STP_OK, stp_BuildModelKeyPath(0, model, &path));
    HKEY machine = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, path, &machine));
    GlobalFree(path);
    for (int i = 0; i < count; ++i) {
      StampRecord r{};
      wsprintfW(r.name, TEXT("Stamp %d"), i);
      r.value1288 = flagFirst && i == 0 ? 1 : 0;
      uint8_t bytes[kStampRecordSize];
      stp_RecordToBytes(&r, bytes);
      ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(machine, r.name, 0, REG_BINARY, bytes, sizeof bytes));
    }
    RegCloseKey(machine);
  };
  seed(kMaxStamps, true);
  auto evaluate = [&](uint16_t id, const WCHAR* value, std::vector<uint16_t>* listed) {
    uint16_t* changed = nullptr;
    const uint16_t rc = cst_EvaluateChange(CST_MODE_ALL, printer, model, settings.get(), device.get(), nullptr, id,
                                           DDMTYPE_STRING, value, set, &changed, 0);
    listed->clear();
    for (uint16_t* p = changed; p && *p; ++p) listed->push_back(*p);
    if (changed) GlobalFree(changed);
    return rc;
  };
  auto setStampName = [&](const WCHAR* name) {
    ASSERT_EQ(1, ddm_StoreValue(297, settings.get(), device.get(), -1, DDMTYPE_STRING, &name));
  };
  std::vector<uint16_t> listed;
  struct Case {
    uint16_t id;
    const WCHAR* value;  // null: no value given
    uint32_t pjl;        // setting 1333
    const WCHAR* stamp;  // setting 297
    int16_t outcome;
    std::vector<uint16_t> listed;
  } const cases[] = {
      {298, TEXT("Stamp 0"), 1, TEXT(""), 3, {1333, 298}},  // its flag is set
      {298, TEXT("Stamp 1"), 1, TEXT(""), 0, {}},
      {298, TEXT("Stamp 0"), 0, TEXT(""), 0, {}},
      {0x9003, nullptr, 0, TEXT("Stamp 5"), 0, {}},
      {0x9003, nullptr, 0, TEXT("Gone"), 1, {296, 297, 0x9003}},
      {0x9001, nullptr, 0, TEXT(""), 8, {297, 0x9001}},  // the store is full
  };
  for (const Case& c : cases) {
    Set(1333, DDMTYPE_BOOL, c.pjl);
    setStampName(c.stamp);
    Set(321, DDMTYPE_WORD, 0);
    ASSERT_EQ(0, evaluate(c.id, c.value, &listed)) << c.id;
    EXPECT_EQ(c.outcome, set->outcome) << c.id;
    EXPECT_EQ(c.listed, listed) << c.id;
  }
}

// A custom output paper against the media tray's range (extent class 2, rule
// 6): it fires only while the media switch is on and the paper does not fit.
TEST_F(SampleRules, ExtentClassOfTheMediaTray) {
  Set(1863, DDMTYPE_SHORT, 2000);
  Set(1864, DDMTYPE_SHORT, 3000);
  Set(265, DDMTYPE_WORD, 1);
  Set(389, DDMTYPE_WORD, 101);  // thick paper tray: up to 3000 x 2500
  struct Case {
    uint32_t mediaSwitch;
    int16_t length;
    bool fires;
  } const cases[] = {{1, 3000, true}, {0, 3000, false}, {1, 2400, false}};
  for (const Case& c : cases) {
    Set(1313, DDMTYPE_BOOL, c.mediaSwitch);
    Set(1864, DDMTYPE_SHORT, static_cast<uint16_t>(c.length));
    ASSERT_EQ(0, Evaluate(262, DDMTYPE_WORD, 256));
    bool fired = false;
    for (uint16_t i = 0; i < set->fired7Count; ++i) fired |= set->fired7[i] == 6;
    EXPECT_EQ(c.fires, fired) << c.mediaSwitch << " " << c.length;
    if (c.fires) {
      EXPECT_NE(0, set->extentBits & 0x10) << "the media tray stays named after later rules that do not fire";
    }
  }
}

// A custom paper and a tray that bounds its size answer alike in either
// order: the tray chosen with a paper it cannot take, and the paper taken
// (or its size confirmed) with the tray chosen, are refused with a warning
// (2), or, for the film tray, whose choice asks its questions (8), asked to
// print on the paper's own size (the film tray takes the paper named A4, so
// any custom paper: a custom output paper picked with it in use asks to
// leave it, as a paper size does). The paper compared is the one printed: a
// custom output paper, or with the output paper the paper's own size, the
// custom paper size. Tray 1 and Tray 2 bound no custom paper.
TEST_F(SampleRules, ACustomPaperAndItsTrayAnswerAlikeInEitherOrder) {
  struct Setting {
    uint16_t id, type;
    uint32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Setting> before;
    Setting change;
    int16_t outcome;
    uint16_t rule;  // the table-7 rule that refuses
  } const cases[] = {
      {"the bypass with a custom size it cannot take",
       {{8, DDMTYPE_SHORT, 256}, {1864, DDMTYPE_SHORT, 10000}},
       {265, DDMTYPE_WORD, 4},
       2,
       14},
      {"a custom size the bypass cannot take",
       {{8, DDMTYPE_SHORT, 9}, {265, DDMTYPE_WORD, 4}},
       {8, DDMTYPE_SHORT, 256},
       2,
       178},
      {"a custom size the bypass takes",
       {{1864, DDMTYPE_SHORT, 4000}, {265, DDMTYPE_WORD, 4}},
       {8, DDMTYPE_SHORT, 256},
       0,
       0},
      {"a custom size printed on A4 from the bypass",
       {{262, DDMTYPE_WORD, 9}, {1864, DDMTYPE_SHORT, 10000}, {265, DDMTYPE_WORD, 4}},
       {8, DDMTYPE_SHORT, 256},
       0,
       0},
      {"the bypass with a custom output paper it cannot take",
       {{262, DDMTYPE_WORD, 256}, {8, DDMTYPE_SHORT, 9}, {265, DDMTYPE_WORD, 258}},
       {265, DDMTYPE_WORD, 4},
       2,
       14},
      {"a custom output paper the bypass cannot take",
       {{262, DDMTYPE_WORD, 267}, {265, DDMTYPE_WORD, 4}},
       {262, DDMTYPE_WORD, 256},
       2,
       5},
      {"a custom size in Tray 1", {{8, DDMTYPE_SHORT, 9}, {265, DDMTYPE_WORD, 1}}, {8, DDMTYPE_SHORT, 256}, 0, 0},
      {"the thick paper tray with a custom output paper it cannot take",
       {{262, DDMTYPE_WORD, 256},
        {265, DDMTYPE_WORD, 258},
        {1864, DDMTYPE_SHORT, 2970},
        {389, DDMTYPE_WORD, 0},
        {1313, DDMTYPE_BOOL, 1}},
       {389, DDMTYPE_WORD, 101},
       2,
       179},
      {"a custom output paper the thick paper tray cannot take",
       {{262, DDMTYPE_WORD, 267}, {389, DDMTYPE_WORD, 101}},
       {262, DDMTYPE_WORD, 256},
       2,
       6},
      {"the thick paper tray with a custom output paper it takes",
       {{1864, DDMTYPE_SHORT, 2400}, {389, DDMTYPE_WORD, 0}},
       {389, DDMTYPE_WORD, 101},
       0,
       0},
      {"a custom size the thick paper tray cannot take, printed on the custom output paper",
       {{262, DDMTYPE_WORD, 256}, {389, DDMTYPE_WORD, 101}, {1864, DDMTYPE_SHORT, 2970}},
       {8, DDMTYPE_SHORT, 256},
       2,
       180},
      {"a custom size printed on A4 with the thick paper tray",
       {{262, DDMTYPE_WORD, 9}},
       {8, DDMTYPE_SHORT, 256},
       0,
       0},
      {"the media switch with a custom output paper the thick paper tray cannot take",
       {{262, DDMTYPE_WORD, 256}, {1313, DDMTYPE_BOOL, 0}},
       {1313, DDMTYPE_BOOL, 1},
       2,
       181},
      {"the film tray with a custom output paper it cannot take",
       {{389, DDMTYPE_WORD, 0}, {1313, DDMTYPE_BOOL, 1}, {1863, DDMTYPE_SHORT, 1000}, {1864, DDMTYPE_SHORT, 1500}},
       {389, DDMTYPE_WORD, 102},
       8,
       182},
      {"the media switch with a custom output paper the film tray cannot take",
       {{389, DDMTYPE_WORD, 102}, {1313, DDMTYPE_BOOL, 0}},
       {1313, DDMTYPE_BOOL, 1},
       8,
       183},
      // Asked to leave the tray before its range refuses the paper.
      {"a custom output paper the film tray cannot take",
       {{262, DDMTYPE_WORD, 267}, {1313, DDMTYPE_BOOL, 1}},
       {262, DDMTYPE_WORD, 256},
       8,
       184},
      // The film tray takes the paper named A4: a custom paper of its
      // lengths is another paper to it, as a custom paper size is (102,
      // 164). The output paper took it without a word.
      {"the film tray with a custom output paper of A4's lengths, on A4 from the automatic source",
       {{262, DDMTYPE_WORD, 256},
        {389, DDMTYPE_WORD, 0},
        {1863, DDMTYPE_SHORT, 2100},
        {1864, DDMTYPE_SHORT, 2970},
        {8, DDMTYPE_SHORT, 9},
        {13, DDMTYPE_SHORT, 7},
        {265, DDMTYPE_WORD, 258}},
       {389, DDMTYPE_WORD, 102},
       8,
       182},
      {"a custom output paper of A4's lengths with the film tray in use",
       {{262, DDMTYPE_WORD, 267}, {389, DDMTYPE_WORD, 102}},
       {262, DDMTYPE_WORD, 256},
       8,
       184},
      {"the thick paper tray with a custom paper size it cannot take, printed on its own size",
       {{262, DDMTYPE_WORD, 267}, {8, DDMTYPE_SHORT, 256}, {1863, DDMTYPE_SHORT, 2000}, {389, DDMTYPE_WORD, 0}},
       {389, DDMTYPE_WORD, 101},
       2,
       179},
      {"the thick paper tray with a custom paper size, printed on A4",
       {{262, DDMTYPE_WORD, 9}},
       {389, DDMTYPE_WORD, 101},
       0,
       0},
      {"a custom paper size the thick paper tray cannot take, printed on its own size",
       {{262, DDMTYPE_WORD, 267}, {8, DDMTYPE_SHORT, 9}, {389, DDMTYPE_WORD, 101}},
       {8, DDMTYPE_SHORT, 256},
       2,
       180},
      {"the media switch with a custom paper size the thick paper tray cannot take",
       {{8, DDMTYPE_SHORT, 256}, {1313, DDMTYPE_BOOL, 0}},
       {1313, DDMTYPE_BOOL, 1},
       2,
       181},
      // The switch off: the film tray held asks as it does of a paper size.
      {"a custom output paper with the film tray held and the media switch off",
       {{262, DDMTYPE_WORD, 267}, {389, DDMTYPE_WORD, 102}, {1313, DDMTYPE_BOOL, 0}},
       {262, DDMTYPE_WORD, 256},
       8,
       184},
  };
  Set(1864, DDMTYPE_SHORT, 10000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Setting& b : c.before) Set(b.id, b.type, b.value);
    cst_ResetConflictSet(set);
    ASSERT_EQ(0, Evaluate(c.change.id, c.change.type, c.change.value));
    EXPECT_EQ(c.outcome, set->outcome);
    bool fired = false;
    for (uint16_t i = 0; i < set->fired7Count; ++i) fired |= set->fired7[i] == c.rule;
    EXPECT_EQ(c.rule != 0, fired);
  }
}

// A booklet prints on its own sheet, so it and an output paper exclude each
// other: a booklet chosen with an output paper asks to print on the paper's
// size again, an output paper chosen for a booklet asks to leave it (and,
// with the pages bound at their side on the short edge, to print on the long
// edge); with the paper's own size nothing is asked.
TEST_F(SampleRules, ABookletAndAnOutputPaperAskToLeaveTheOther) {
  struct Case {
    const char* what;
    uint16_t booklet, output;  // 321 and 262 before the change
    uint16_t id, type;
    uint32_t value;
    std::vector<uint16_t> fires, quiet;
  } const cases[] = {
      {"booklet layout, A4 out", 0, 9, 321, DDMTYPE_WORD, 2, {158}, {}},
      {"Binding dialog's box, Custom out", 0, 256, 343, DDMTYPE_WORD, 1, {159}, {}},
      {"booklet layout, the paper's own size", 0, 267, 321, DDMTYPE_WORD, 2, {}, {158}},
      {"A4 for a booklet", 2, 267, 262, DDMTYPE_WORD, 9, {160, 162}, {}},
      {"Custom for a booklet", 2, 267, 262, DDMTYPE_WORD, 256, {161, 163}, {}},
      {"A4 without a booklet", 0, 267, 262, DDMTYPE_WORD, 9, {}, {160, 162}},
  };
  Set(16, DDMTYPE_SHORT, 3);  // the booklet's short edge, bound at the side
  Set(445, DDMTYPE_BYTE, 0);
  Set(7, DDMTYPE_SHORT, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(321, DDMTYPE_WORD, c.booklet);
    Set(343, DDMTYPE_WORD, c.booklet == 2 ? 1 : 0);
    Set(262, DDMTYPE_WORD, c.output);
    cst_ResetConflictSet(set);
    ASSERT_EQ(0, Evaluate(c.id, c.type, c.value));
    const std::vector<uint16_t> fired(set->fired7, set->fired7 + set->fired7Count);
    for (uint16_t rule : c.fires) {
      EXPECT_NE(fired.end(), std::find(fired.begin(), fired.end(), rule)) << rule;
    }
    for (uint16_t rule : c.quiet) {
      EXPECT_EQ(fired.end(), std::find(fired.begin(), fired.end(), rule)) << rule;
    }
    if (!c.fires.empty()) {
      EXPECT_EQ(3, set->outcome) << "a question";
    }
  }
}

// The booklet's sheet follows the paper only while a booklet is on: with
// none, a question the paper asks anyway neither names nor changes it.
TEST_F(SampleRules, TheBookletSheetFollowsThePaperOnlyForABooklet) {
  for (uint16_t layout : {0, 2}) {
    SCOPED_TRACE("layout " + std::to_string(layout));
    Set(321, DDMTYPE_WORD, layout);
    Set(8, DDMTYPE_SHORT, 9);
    Set(327, DDMTYPE_WORD, 8);
    Set(389, DDMTYPE_WORD, 102);
    uint8_t letter[8] = {};
    ddm_StoreByType(letter, DDMTYPE_SHORT, 1);
    uint16_t* listed = nullptr;  // the settings the question names
    ASSERT_EQ(0, cst_EvaluateChange(CST_MODE_ALL, printer, model, settings.get(), device.get(), nullptr, 8,
                                    DDMTYPE_SHORT, letter, set, &listed, 0));
    EXPECT_EQ(3, set->outcome) << "the film tray asks";
    bool follows = false, named = false;
    for (uint16_t i = 0; i < set->fired7Count; ++i) follows |= set->fired7[i] == 78;
    for (uint16_t* p = listed; p && *p; ++p) named |= *p == 327;
    if (listed) GlobalFree(listed);
    EXPECT_EQ(layout == 2, follows);
    EXPECT_EQ(layout == 2, named);
  }
}

// A pair of settings that conflict is asked in either order: the film tray
// (A4 film from the automatic source) picked with another paper or a chosen
// tray asks, and so does the paper or tray picked while it is on. A pick that could
// only be mended by moving what other rules hold is refused with a word. A
// question names every setting its change takes along.
TEST_F(SampleRules, APairIsAskedInEitherOrder) {
  struct Setting {
    uint16_t id, type;
    uint32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Setting> before;
    Setting change;
    int16_t outcome;  // 0: taken as it is
    uint16_t rule;    // the table-7 rule that asks
  } const cases[] = {
      {"film tray with Letter", {{8, DDMTYPE_SHORT, 1}, {389, DDMTYPE_WORD, 0}}, {389, DDMTYPE_WORD, 102}, 8, 110},
      {"Ledger with the film tray", {{8, DDMTYPE_SHORT, 9}, {389, DDMTYPE_WORD, 102}}, {8, DDMTYPE_SHORT, 17}, 3, 164},
      {"Custom with the film tray", {{8, DDMTYPE_SHORT, 9}, {389, DDMTYPE_WORD, 102}}, {8, DDMTYPE_SHORT, 256}, 3, 164},
      {"A4 with the film tray", {{8, DDMTYPE_SHORT, 11}, {327, DDMTYPE_WORD, 8}, {389, DDMTYPE_WORD, 102}}, {8, DDMTYPE_SHORT, 9}, 0, 0},
      {"Ledger without it", {{8, DDMTYPE_SHORT, 9}, {389, DDMTYPE_WORD, 0}}, {8, DDMTYPE_SHORT, 17}, 0, 0},
      {"tray 1 with the film tray", {{13, DDMTYPE_SHORT, 7}, {389, DDMTYPE_WORD, 102}}, {13, DDMTYPE_SHORT, 1}, 3, 165},
      {"the automatic source with it", {{13, DDMTYPE_SHORT, 1}, {389, DDMTYPE_WORD, 102}}, {13, DDMTYPE_SHORT, 7}, 0, 0},
      {"the bypass with the film tray", {{265, DDMTYPE_WORD, 258}, {389, DDMTYPE_WORD, 102}}, {265, DDMTYPE_WORD, 4}, 3, 166},
      {"the auto tray with it", {{265, DDMTYPE_WORD, 2}, {389, DDMTYPE_WORD, 102}}, {265, DDMTYPE_WORD, 258}, 0, 0},
      {"tray 2 with the thick paper tray", {{265, DDMTYPE_WORD, 258}, {389, DDMTYPE_WORD, 101}}, {265, DDMTYPE_WORD, 2}, 0, 0},
      // Two pages a sheet are not printed on the short edge: a change that
      // takes the printing there asks to print one page a sheet.
      {"short edge with 2 up", {{295, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 1}, {445, DDMTYPE_BYTE, 1}, {7, DDMTYPE_SHORT, 1}},
       {16, DDMTYPE_SHORT, 3}, 3, 173},
      {"short edge with 1 up", {{295, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 1}, {445, DDMTYPE_BYTE, 1}, {7, DDMTYPE_SHORT, 1}},
       {16, DDMTYPE_SHORT, 3}, 0, 0},
      {"top of a portrait page on the long edge with 2 up",
       {{295, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 2}, {445, DDMTYPE_BYTE, 0}, {7, DDMTYPE_SHORT, 1}},
       {445, DDMTYPE_BYTE, 1}, 3, 174},
      {"side of a landscape page on the long edge with 2 up",
       {{295, DDMTYPE_WORD, 2}, {16, DDMTYPE_SHORT, 2}, {445, DDMTYPE_BYTE, 1}, {7, DDMTYPE_SHORT, 2}},
       {445, DDMTYPE_BYTE, 2}, 3, 175},
      // Two staples are set along the left edge: picked with another
      // binding edge they are refused with a word; the edge moved away
      // from them asks to take them off.
      {"2 staples with the right edge", {{4359, DDMTYPE_BYTE, 10}, {320, DDMTYPE_WORD, 0}, {445, DDMTYPE_BYTE, 2}},
       {320, DDMTYPE_WORD, 2}, 2, 167},
      {"2 staples with the left edge", {{4359, DDMTYPE_BYTE, 10}, {320, DDMTYPE_WORD, 0}, {445, DDMTYPE_BYTE, 0}},
       {320, DDMTYPE_WORD, 2}, 0, 0},
      {"the top edge with 2 staples",
       {{4359, DDMTYPE_BYTE, 10}, {295, DDMTYPE_WORD, 1}, {16, DDMTYPE_SHORT, 1}, {445, DDMTYPE_BYTE, 0}, {320, DDMTYPE_WORD, 2}},
       {445, DDMTYPE_BYTE, 1}, 3, 168},
      {"landscape on the long edge with 2 staples",
       {{4359, DDMTYPE_BYTE, 10}, {16, DDMTYPE_SHORT, 2}, {7, DDMTYPE_SHORT, 1}, {445, DDMTYPE_BYTE, 0}, {320, DDMTYPE_WORD, 2}},
       {7, DDMTYPE_SHORT, 2}, 3, 171},
      {"portrait short edge with 2 staples",
       {{4359, DDMTYPE_BYTE, 10}, {16, DDMTYPE_SHORT, 1}, {7, DDMTYPE_SHORT, 1}, {445, DDMTYPE_BYTE, 0}, {320, DDMTYPE_WORD, 2}},
       {16, DDMTYPE_SHORT, 3}, 3, 170},
      // A booklet's reading direction picked Right to Left moves the left
      // edge to the right, by the Binding dialog or by the Page Opening.
      {"Right to Left binding with 2 staples",
       {{4359, DDMTYPE_BYTE, 10}, {321, DDMTYPE_WORD, 2}, {445, DDMTYPE_BYTE, 0}, {328, DDMTYPE_WORD, 1}, {322, DDMTYPE_WORD, 0},
        {320, DDMTYPE_WORD, 2}},
       {328, DDMTYPE_WORD, 2}, 3, 176},
      {"Right to Left page opening with 2 staples", {}, {322, DDMTYPE_WORD, 1}, 3, 177},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Setting& b : c.before) Set(b.id, b.type, b.value);
    ASSERT_EQ(0, Evaluate(c.change.id, c.change.type, c.change.value));
    EXPECT_EQ(c.outcome, set->outcome);
    bool fired = false;
    for (uint16_t i = 0; i < set->fired7Count; ++i) fired |= set->fired7[i] == c.rule;
    EXPECT_EQ(c.rule != 0, fired);
  }
}

}  // namespace
