// Paper, tray and finishing checks over a small driver description: extent
// operators and classes against tray, media and output ranges, the page-fit
// test of multi-sheet layouts, and the output destination of the finishing
// settings.
#include "core/paper_checks.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/item_engine.h"
#include "office_printer.h"
#include "tools/ddd/ddd_writer.h"

namespace {

using namespace dddw;

// Paper codes of the fixture.
constexpr uint16_t kA4 = 9, kHuge = 40, kCustom1 = 262, kUser = 256;
// Range keys: tray 1 bounds paper sizes; tray 2 does not (its second Id list
// lacks 262); media 7; the insert tray 5; outputs 1 and 2.
constexpr uint16_t kTray1 = 1, kTray2 = 2, kMedia = 7, kInsert = 5;

Bytes FixtureDdd() {
  DddFile f;
  f.modelName = "Checks";
  f.SetEntry(39, {0x100, 0});  // feature bit 40: the output tray follows the finishing settings
  const uint16_t a4Size = f.AddPairs(2100, 2970, 2100, 2970);
  const uint16_t a4Printable = f.AddPairs(2016, 2886, 2016, 2886);
  const uint16_t margins = f.AddPairs(42, 42, 42, 42);
  const uint16_t customSize = f.AddPairs(900, 1480, 2970, 4320);
  const uint16_t customPrintable = f.AddPairs(816, 1396, 2886, 4236);
  const uint16_t hugeArea = f.AddPairs(60000, 60000, 60000, 60000);
  Paper a4;
  a4.name = S("A4");
  a4.sizeKey = a4Size;
  a4.printableKey = a4Printable;
  a4.marginKey = margins;
  f.Add(10, kA4, a4);
  Paper huge = a4;
  huge.name = S("Banner");
  huge.sizeKey = hugeArea;
  huge.printableKey = hugeArea;
  f.Add(10, kHuge, huge);
  for (uint16_t code : {kUser, kCustom1}) {
    Paper custom;
    custom.name = S(code == kUser ? "Custom" : "Custom 1");
    custom.sizeKey = customSize;
    custom.printableKey = customPrintable;
    custom.marginKey = margins;
    f.Add(10, code, custom);
  }
  auto range = [&](uint16_t kind, uint16_t key, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, bool sizes) {
    Range r;
    r.name = S("range");
    r.pairKey = f.AddPairs(x1, y1, x2, y2);
    r.value = key;
    if (sizes) r.list2 = {262};
    f.Add(kind, key, r);
  };
  range(5, kTray1, 1000, 1000, 3000, 2500, true);
  range(5, kTray2, 1000, 1000, 3000, 4000, false);
  range(5, kMedia, 2000, 2000, 2500, 3500, true);
  range(5, kInsert, 2000, 2900, 2200, 3000, true);
  range(5, 4, 2000, 2000, 2200, 3000, true);    // class 5: paper 410
  range(5, 264, 100, 100, 200, 200, true);      // class 6: paper 411
  range(6, 1, 1000, 1000, 3000, 4000, true);
  range(6, 2, 1000, 1000, 1200, 1200, true);
  // Operator 9: the size pair named by the option of setting 24 with value 1.
  Option plain;
  plain.name = S("Plain");
  plain.value = Dword(1, 5);
  plain.further = f.AddPairs(1000, 1000, 2500, 3000);
  Option none;
  none.name = S("Any");
  none.value = Dword(2, 5);
  Item media;
  media.name = S("Paper Type");
  f.AddItem(4, 24, media, {plain, none});
  // The finisher tray forces landscape (table-7 rule 1 of its option).
  Option printerTray;
  printerTray.name = S("Printer Tray");
  printerTray.value = U16(1);
  Option finisherTray;
  finisherTray.name = S("Finisher Tray");
  finisherTray.value = U16(12);
  finisherTray.rules7 = {1};
  Item output;
  output.name = S("Output Destination");
  f.AddItem(4, 266, output, {printerTray, finisherTray});
  Rule landscape;
  landscape.trigger.op = 1;
  landscape.trigger.functionId = 266;
  landscape.trigger.value = U16(12);
  landscape.flags = 1;
  Cond force;
  force.op = 0;
  force.functionId = 7;
  force.value = I16(2);
  landscape.forced = {force};
  f.Add(7, f.NextKey(7), landscape);
  // A custom paper must fit its tray (rule 2: extent class 1, outcome 2).
  Option a4Option;
  a4Option.name = S("A4");
  a4Option.value = I16(kA4);
  Option customOption;
  customOption.name = S("Custom 1");
  customOption.value = I16(static_cast<int16_t>(kCustom1));
  customOption.rules7 = {2};
  Item paperSize;
  paperSize.name = S("Paper Size");
  f.AddItem(4, 8, paperSize, {a4Option, customOption});
  Rule fitsTray;
  fitsTray.trigger.op = 1;
  fitsTray.trigger.functionId = 8;
  fitsTray.trigger.value = I16(static_cast<int16_t>(kCustom1));
  fitsTray.flags = 0x0400 | 2;
  f.Add(7, f.NextKey(7), fitsTray);
  return f.Build();
}

class PaperChecks : public testing::Test {
 protected:
  void SetUp() override {
    bytes_ = FixtureDdd();
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes_.data(), bytes_.size(), &main_, nullptr, 2));
    model_.main = &main_;
    model_.linked = &linked_;
    context = {&model_, settings_.get(), device_.get()};
    // A context that takes every field from its main setting.
    Put(262, kA4);
    Put(265, kTray1);
    Put(266, 1);
    Put(389, kMedia);
    Put(333, kInsert);
  }
  void TearDown() override { ddd_CloseBoth(&main_, &linked_); }

  void Put(uint16_t id, int64_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    ASSERT_EQ(ITEM_OK, ddm_GetValue(id, settings_.get(), device_.get(), &type, &length, &cell)) << id;
    ASSERT_EQ(1, ddm_StoreByType(&cell, type, static_cast<uint64_t>(value)));
    ASSERT_EQ(1, ddm_StoreValue(id, settings_.get(), device_.get(), -1, type, &cell)) << id;
  }
  int64_t Get(uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, settings_.get(), device_.get(), &type, &length, &cell)) << id;
    int32_t v = 0;
    ddm_ReadIntByType(&cell, type, &v);
    return v;
  }
  // Slot 0 of the custom papers.
  void CustomSize(uint16_t width, uint16_t length) {
    Put(5889, width);
    Put(5909, length);
  }
  static DddRuleRecord Rule(uint16_t flags) {
    DddRuleRecord rule = {};
    rule.kind = 7;
    rule.flags = flags;
    return rule;
  }

  ConstraintContext context = {};
  SettingsModel model_ = {};

 private:
  Bytes bytes_;
  DddImage main_{}, linked_{};
  std::unique_ptr<SettingsBuffer> settings_ = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device_ = std::make_unique<DeviceBuffer>();
};

TEST_F(PaperChecks, ContextTakesTheOverlayAndTheStandInSettings) {
  PaperContext c = {};
  ASSERT_EQ(1, cst_GetPaperContext(&context, nullptr, &c));
  EXPECT_EQ(kA4, c.paper);
  EXPECT_EQ(kTray1, c.tray);
  EXPECT_EQ(0x2u | 0x8u, c.bits & 0xF);

  Put(262, 267);  // the output paper follows setting 8
  Put(8, kCustom1);
  Put(265, 258);  // the tray follows setting 13 (feature word 0 bit 4 is clear)
  Put(13, kTray2);
  const uint16_t media = 3;
  const ItemChange change = {389, DDMTYPE_WORD, &media};
  ASSERT_EQ(1, cst_GetPaperContext(&context, &change, &c));
  EXPECT_EQ(kCustom1, c.paper);
  EXPECT_EQ(kTray2, c.tray);
  EXPECT_EQ(3, c.media);
  EXPECT_EQ(0x1u | 0x4u, c.bits & 0xF);
}

TEST_F(PaperChecks, ExtentOperators) {
  CustomSize(2000, 3000);
  struct Case {
    uint8_t op;
    uint16_t paper, tray;
    int answer;
    int16_t bits;
  } cases[] = {
      {7, kCustom1, kTray1, CST_COND_TRUE, 0x0A},    // 2000 x 3000 is too long for the tray
      {11, kCustom1, kTray1, CST_COND_FALSE, 0},     // but fits across
      {12, kCustom1, kTray1, CST_COND_FALSE, 0},
      {10, kCustom1, kTray1, CST_COND_TRUE, 0x0A},
      {7, kCustom1, kTray2, CST_COND_TRUE, 0x0A},    // a range that does not bound sizes
      {8, kCustom1, kTray1, CST_COND_FALSE, 0},      // the media range holds it
      {7, kA4, kTray1, CST_COND_FALSE, 0},           // a standard paper never
      {8, kA4, kTray1, CST_COND_FALSE, 0},
      {7, kCustom1, 99, CST_EBAD, 0},                 // no range record
  };
  for (const Case& c : cases) {
    Put(262, c.paper);
    Put(265, c.tray);
    DddCondition condition = {};
    condition.op = c.op;
    int16_t bits = 0;
    EXPECT_EQ(c.answer, cst_TestPaperRange(&context, nullptr, &condition, &bits)) << int(c.op) << " " << c.tray;
    EXPECT_EQ(c.bits, bits) << int(c.op);
  }
  // Operator 8 with the media range: 2600 wide is too wide.
  CustomSize(2600, 3000);
  Put(262, kCustom1);
  DddCondition media = {};
  media.op = 8;
  int16_t bits = 0;
  EXPECT_EQ(CST_COND_TRUE, cst_TestPaperRange(&context, nullptr, &media, &bits));
  EXPECT_EQ(0x12, bits);
  // The user-defined size counts as custom, read from its own settings.
  Put(262, kUser);
  Put(1863, 2000);
  Put(1864, 2400);
  Put(265, kTray1);
  DddCondition tray = {};
  tray.op = 7;
  EXPECT_EQ(CST_COND_FALSE, cst_TestPaperRange(&context, nullptr, &tray, &bits));
}

TEST_F(PaperChecks, Operator9ComparesWithTheOptionsSizePair) {
  DddCondition condition = {};
  condition.op = 9;
  condition.functionId = 24;
  uint32_t plain = 1;
  condition.value.type = DDMTYPE_DWORD;  // as the option stores it

  condition.value.length = 4;
  condition.value.data = &plain;
  condition.value.count = 1;
  struct Case {
    uint16_t p262, p8, width, length;
    int answer;
  } cases[] = {
      {kCustom1, 0, 2000, 2900, CST_COND_FALSE},
      {kCustom1, 0, 2000, 3100, CST_COND_TRUE},
      {267, kCustom1, 2600, 2000, CST_COND_TRUE},  // through setting 8
      {267, kA4, 2600, 2000, CST_COND_FALSE},      // a standard paper
      {kA4, 0, 2600, 2000, CST_COND_FALSE},
  };
  for (const Case& c : cases) {
    Put(262, c.p262);
    Put(8, c.p8);
    CustomSize(c.width, c.length);
    int16_t bits = 0;
    EXPECT_EQ(c.answer, cst_TestConditionOperator9(&context, nullptr, &condition, &bits)) << c.width;
    EXPECT_EQ(c.answer == CST_COND_TRUE ? 2 : 0, bits);
  }
  uint32_t any = 2;  // an option without size pair
  condition.value.data = &any;
  Put(262, kCustom1);
  int16_t bits = 0;
  EXPECT_EQ(CST_COND_FALSE, cst_TestConditionOperator9(&context, nullptr, &condition, &bits));
}

TEST_F(PaperChecks, ExtentClasses) {
  struct Case {
    uint16_t flags;
    uint16_t paper;  // setting 262
    uint16_t width, length;
    int answer;
    int16_t bits;
  } cases[] = {
      {0x0400, kCustom1, 2000, 2400, CST_TEST_FALSE, 0},          // class 1, fits the tray: bits cleared
      {0x0400, kCustom1, 2000, 3000, CST_TEST_TRUE, 0x100A},      // too long for the tray: bits added
      {0x0400, kA4, 0, 0, CST_TEST_TRUE, 0x100A},                 // classes hold standard papers too
      {0x0800, kCustom1, 3000, 3000, CST_TEST_FALSE, 0},          // class 2: media switch 0
      {0x0C00, kCustom1, 2000, 3000, CST_TEST_FALSE, 0},          // class 3: output 1 holds it
      {0x0400 | 0x4000, kCustom1, 2000, 3000, CST_TEST_FALSE, 0x1000},  // left out by mode 1
      {0x0000, kCustom1, 2000, 3000, CST_TEST_FALSE, 0x1000},     // no class
  };
  for (const Case& c : cases) {
    Put(262, c.paper);
    CustomSize(c.width, c.length);
    const DddRuleRecord rule = Rule(c.flags);
    int16_t bits = 0x1000;  // bits of an earlier test
    EXPECT_EQ(c.answer, cst_CheckExtentClass(1, &context, nullptr, &rule, &bits)) << std::hex << c.flags;
    EXPECT_EQ(c.bits, bits) << std::hex << c.flags;
  }

  // Class 2 compares once the media switch is on; class 9 once the insert switch is.
  Put(262, kCustom1);
  CustomSize(2600, 3000);
  Put(1313, 1);
  DddRuleRecord rule = Rule(0x0800);
  int16_t bits = 0;
  EXPECT_EQ(CST_TEST_TRUE, cst_CheckExtentClass(0, &context, nullptr, &rule, &bits));
  EXPECT_EQ(0x12, bits);
  rule = Rule(0x2400);
  bits = 0;
  EXPECT_EQ(CST_TEST_FALSE, cst_CheckExtentClass(0, &context, nullptr, &rule, &bits));
  Put(332, 1);
  EXPECT_EQ(CST_TEST_TRUE, cst_CheckExtentClass(0, &context, nullptr, &rule, &bits));
  EXPECT_EQ(0x802, bits);

  // Class 3 with the narrow output 2; class 6 names the trays set to 264.
  Put(266, 2);
  rule = Rule(0x0C00);
  bits = 0;
  EXPECT_EQ(CST_TEST_TRUE, cst_CheckExtentClass(2, &context, nullptr, &rule, &bits));
  EXPECT_EQ(0x22, bits);
  Put(411, kA4);
  Put(408, 264);
  rule = Rule(0x1800);
  bits = 0;
  EXPECT_EQ(CST_TEST_TRUE, cst_CheckExtentClass(2, &context, nullptr, &rule, &bits));
  EXPECT_EQ(0x80 | 0x200, bits);
  // A range record that cannot be read is an error.
  Put(266, 77);
  rule = Rule(0x0C00);
  EXPECT_EQ(CST_TEST_ERROR, cst_CheckExtentClass(2, &context, nullptr, &rule, &bits));
}

// A rule condition on the paper: equality alone for operator 1; for the
// extent operators the paper must also fail to fit the tray. Without a
// reference value only operator 2 holds.
TEST_F(PaperChecks, RuleConditionsAskTheExtentTest) {
  Put(265, kTray1);  // 1000 x 1000 to 3000 x 2500
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  ASSERT_EQ(ITEM_OK, ddm_GetValue(262, context.settings, context.device, &type, &length, &cell));
  uint16_t paper = kCustom1;
  struct Case {
    uint8_t op;
    uint16_t width, length;
    bool referenced;
    int answer;
  } cases[] = {
      {1, 2000, 3000, true, CST_TEST_TRUE},
      {12, 2000, 3000, true, CST_TEST_FALSE},   // fits across
      {12, 2600, 3000, true, CST_TEST_TRUE},    // fits neither way
      {7, 2000, 3000, true, CST_TEST_TRUE},
      {11, 2000, 3000, true, CST_TEST_FALSE},
      {10, 2000, 2400, true, CST_TEST_FALSE},
      {8, 2000, 3000, true, CST_TEST_FALSE},    // the media range holds it
      {1, 2000, 3000, false, CST_TEST_FALSE},
      {2, 2000, 3000, false, CST_TEST_TRUE},
      {7, 2000, 3000, false, CST_TEST_FALSE},
  };
  for (const Case& c : cases) {
    CustomSize(c.width, c.length);
    Put(262, kCustom1);
    DddCondition condition = {};
    condition.op = c.op;
    condition.functionId = 262;
    condition.value.type = type;
    if (c.referenced) {
      condition.value.length = static_cast<uint16_t>(length);
      condition.value.data = &paper;
      condition.value.count = 1;
    }
    int16_t bits = 0;
    EXPECT_EQ(c.answer, cst_TestRuleCondition(&context, nullptr, &condition, &bits))
        << int(c.op) << " " << c.width << "x" << c.length << (c.referenced ? "" : " without reference");
  }
}

TEST_F(PaperChecks, EngineFiresTheExtentClassOfARule) {
  Put(262, 267);  // the output paper follows setting 8
  const int16_t custom = static_cast<int16_t>(kCustom1);
  struct Case {
    uint16_t width, length;
    int16_t outcome, bits;
  } cases[] = {
      {2000, 2400, 0, 0},
      {2000, 3000, 2, 0x9},  // too long for tray 1: paper 8 and tray 265 named
  };
  for (const Case& c : cases) {
    CustomSize(c.width, c.length);
    ConflictSet* set = cst_NewConflictSet();
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(CST_OK, cst_EvaluateChange(CST_MODE_ALL, nullptr, &model_, context.settings, context.device, nullptr,
                                         8, DDMTYPE_SHORT, &custom, set, nullptr, 0));
    EXPECT_EQ(c.outcome, set->outcome) << c.length;
    EXPECT_EQ(c.bits, set->extentBits) << c.length;
    cst_FreeConflictSet(set);
  }
}

TEST_F(PaperChecks, PaperLimitsOfClass4) {
  const DddRuleRecord rule = Rule(0x1000);
  struct Case {
    uint16_t paper, width, length;
    int answer;
  } cases[] = {
      {kCustom1, 2000, 3000, CST_TEST_FALSE},
      {kCustom1, 800, 3000, CST_TEST_TRUE},
      {kCustom1, 2000, 4400, CST_TEST_TRUE},
      {kA4, 800, 3000, CST_TEST_FALSE},  // only custom papers are checked
  };
  for (const Case& c : cases) {
    Put(262, c.paper);
    CustomSize(c.width, c.length);
    EXPECT_EQ(c.answer, cst_CheckPaperLimits(0, &context, nullptr, &rule)) << c.width << "x" << c.length;
  }
  // The second paper context: paper from 1883.
  Put(262, kCustom1);
  CustomSize(800, 3000);
  Put(1887, 1);
  Put(1883, kA4);
  EXPECT_EQ(CST_TEST_FALSE, cst_CheckPaperLimits(0, &context, nullptr, &rule));
}

TEST_F(PaperChecks, PageFit) {
  Put(321, 1);
  Put(1281, 1);
  Put(8, kA4);
  Put(262, 267);
  struct Case {
    uint16_t layout, scale;
    int answer;
  } cases[] = {
      {0x0203, 100, CST_FIT_OVERFLOW},  // X = 200h - 100h, Y = 300g - 100g
      {0x0202, 190, CST_FIT_OK},
      {0x0202, 250, CST_FIT_TOO_SMALL},
      {0x0102, 70, CST_FIT_OK},         // q false: X = 100g - Sm, Y = 200h - Sl
      {0x0102, 60, CST_FIT_OVERFLOW},
      {0x0102, 150, CST_FIT_TOO_SMALL},
  };
  for (const Case& c : cases) {
    Put(296, c.layout);
    Put(263, c.scale);
    uint16_t* others = nullptr;
    EXPECT_EQ(c.answer, cst_TestPageFit(&context, nullptr, &others)) << std::hex << c.layout << " " << c.scale;
    if (c.answer != CST_FIT_OK) {
      ASSERT_NE(nullptr, others);
      const uint16_t expected[] = {8, 262, 296, 1281, 263, 0};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], others[i]);
      GlobalFree(others);
    } else {
      EXPECT_EQ(nullptr, others);
    }
  }

  // The change overlay decides the layout; the changed setting is not handed out.
  Put(296, 0x0101);
  Put(263, 100);
  EXPECT_EQ(CST_FIT_OK, cst_TestPageFit(&context, nullptr, nullptr));
  const uint16_t layout = 0x0203;
  const ItemChange change = {296, DDMTYPE_WORD, &layout};
  uint16_t* others = nullptr;
  EXPECT_EQ(CST_FIT_OVERFLOW, cst_TestPageFit(&context, &change, &others));
  ASSERT_NE(nullptr, others);
  EXPECT_EQ(1281, others[2]);
  GlobalFree(others);

  // Off unless 321 is 1 and 1281 is on.
  Put(321, 0);
  EXPECT_EQ(CST_FIT_OK, cst_TestPageFit(&context, &change, nullptr));
  Put(321, 1);
  Put(1281, 0);
  EXPECT_EQ(CST_FIT_OK, cst_TestPageFit(&context, &change, nullptr));

  // Large sizes and scales: the products exceed 32 bits and must keep their sign.
  Put(1281, 1);
  Put(8, kHuge);
  Put(296, 0x0101);
  Put(263, 65535);
  EXPECT_EQ(CST_FIT_TOO_SMALL, cst_TestPageFit(&context, nullptr, nullptr));
}

// The scales a poster scaled by hand fits at, which the sheet offers and
// names: one run between the scale that leaves tiles to spare and the one
// that outgrows the poster; all of them while the test does not apply.
TEST_F(PaperChecks, PageFitScalesAreTheRunTheTestFits) {
  Put(321, 1);
  Put(1281, 1);
  Put(8, kA4);
  Put(262, 267);
  struct Case {
    uint16_t layout;
    int32_t lowest, highest, low, high;
  } cases[] = {
      {0x0202, 25, 400, 101, 200},
      {0x0303, 25, 400, 201, 300},
      {0x0102, 25, 400, 70, 139},  // q false: from Y <= 100h up to X >= 0 (60 overflows, 150 is too large)
      {0x0202, 300, 400, 401, 400},  // none within the bounds asked
  };
  for (const Case& c : cases) {
    Put(296, c.layout);
    int32_t low = 0, high = 0;
    ASSERT_EQ(1, cst_GetPageFitScales(&context, nullptr, c.lowest, c.highest, &low, &high)) << std::hex << c.layout;
    EXPECT_EQ(c.low, low) << std::hex << c.layout;
    EXPECT_EQ(c.high, high) << std::hex << c.layout;
    for (int32_t s : {low - 1, low, high, high + 1}) {
      if (s < c.lowest || s > c.highest) continue;
      Put(263, s);
      EXPECT_EQ(s >= low && s <= high, cst_TestPageFit(&context, nullptr, nullptr) == CST_FIT_OK) << s;
    }
  }
  Put(1281, 0);
  int32_t low = 0, high = 0;
  ASSERT_EQ(1, cst_GetPageFitScales(&context, nullptr, 25, 400, &low, &high));
  EXPECT_EQ(25, low);
  EXPECT_EQ(400, high);
}

TEST_F(PaperChecks, OutputDestinationFromTheFinishingSettings) {
  struct Case {
    int finisher, exit444, staple, s321, s331, s4098, s448, s4126, s1328;
    int output;
  } cases[] = {
      // the exit setting decides first
      {0, 1, 0, 0, 0, 0, 0, 0, 0, 12},
      {0, 2, 0, 0, 0, 0, 0, 0, 0, 15},
      {0, 12, 0, 0, 0, 0, 0, 0, 0, 11},
      {0, 14, 0, 0, 0, 0, 0, 0, 0, 23},
      {0, 13, 0, 0, 0, 0, 0, 1, 0, 25},
      {1, 13, 0, 0, 0, 0, 0, 1, 0, 1},
      {0, 20, 0, 0, 0, 0, 0, 0, 0, 1},
      // then the finisher
      {0, 0, 0, 0, 0, 0, 0, 1, 0, 26},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {1, 0, 2, 0, 0, 0, 0, 0, 0, 12},
      {1, 0, 11, 0, 0, 0, 0, 0, 0, 1},
      {1, 0, 0, 0, 1, 0, 0, 0, 0, 12},
      {2, 0, 0, 0, 0, 0, 0, 0, 0, 24},
      {2, 0, 0, 0, 1, 1, 0, 0, 0, 24},
      {3, 0, 0, 0, 0, 0, 0, 0, 0, 23},
      {3, 0, 11, 0, 0, 0, 0, 0, 0, 21},
      {3, 0, 0, 2, 0, 0, 0, 0, 1, 21},
      {3, 0, 0, 2, 0, 0, 0, 0, 0, 23},
      {3, 0, 0, 0, 0, 0, 5, 0, 0, 21},
      {3, 0, 1, 0, 0, 0, 0, 0, 0, 12},
      {4, 0, 11, 0, 0, 0, 0, 0, 0, 21},
      {4, 0, 1, 0, 0, 0, 0, 0, 0, 12},
      {4, 0, 0, 0, 0, 0, 4, 0, 0, 21},
      {4, 0, 0, 0, 0, 0, 3, 0, 0, 20},
      {4, 0, 0, 0, 1, 0, 0, 0, 0, 12},
      {4, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {10, 0, 1, 0, 0, 0, 0, 0, 0, 1},
  };
  Put(7, 1);  // stapling positions are stored for an orientation and a feed
  Put(295, 1);
  for (const Case& c : cases) {
    Put(4359, c.finisher);
    Put(444, c.exit444);
    Put(320, c.staple);
    Put(321, c.s321);
    Put(331, c.s331);
    Put(4098, c.s4098);
    Put(448, c.s448);
    Put(4126, c.s4126);
    Put(1328, c.s1328);
    Put(266, 99);
    uint16_t output = 0;
    ASSERT_EQ(1, cst_DeriveOutputTray(&model_, context.settings, context.device, &output));
    EXPECT_EQ(c.output, output) << c.finisher << "/" << c.exit444 << "/" << c.staple << "/" << c.s448;
    EXPECT_EQ(c.output, Get(266));  // stored
  }
  uint16_t output = 0;
  EXPECT_EQ(0, cst_DeriveOutputTray(nullptr, context.settings, context.device, &output));

  // The sheet pass derives the tray and applies the rules of its option.
  Put(4359, 1);
  Put(444, 0);
  Put(320, 1);
  Put(266, 1);
  ASSERT_NE(0, cst_ResolveOutputTray(&model_, context.settings, context.device));
  EXPECT_EQ(12, Get(266));
  EXPECT_EQ(2, Get(7));
  // Without a finisher nothing is derived.
  Put(4359, 15);
  Put(266, 1);
  ASSERT_NE(0, cst_ResolveOutputTray(&model_, context.settings, context.device));
  EXPECT_EQ(1, Get(266));
}

// The paper setting against the spooler's forms and the sample model's papers.
struct SheetPaper : OfficePrinter {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  ConstraintContext context = {};
  void SetUp() override {
    OfficePrinter::SetUp();
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
    context = {model, settings.get(), device.get()};
  }
  void Put(uint16_t id, int64_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    ASSERT_EQ(ITEM_OK, ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell)) << id;
    ASSERT_EQ(1, ddm_StoreByType(&cell, type, static_cast<uint64_t>(value)));
    ASSERT_EQ(1, ddm_StoreValue(id, settings.get(), device.get(), -1, type, &cell)) << id;
  }
  int64_t Get(uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell)) << id;
    int32_t v = 0;
    ddm_ReadIntByType(&cell, type, &v);
    return v;
  }
};

TEST_F(SheetPaper, UnknownPapersFallBackToTheDefault) {
  struct Case {
    int validate;
    int16_t paper;
    uint32_t fields;
    int16_t result;  // 0: the model's default paper, which is then listed
  } cases[] = {
      {1, 9, 0, 9},      // A4: a built-in form the model knows
      {1, 4, 0, 17},     // form 4 is the model's Ledger by name
      {0, 4, 0, 0},      // not validated: an unknown code
      {1, 3, 0, 0},      // Tabloid: no such paper
      {1, 300, 0, 0},    // no such form
      {1, 256, DM_PAPERLENGTH | DM_PAPERWIDTH, 256},  // a size given in the DEVMODE
  };
  DddValue fallback = {};
  uint16_t type = 0;
  ASSERT_EQ(DDD_OK, ddd_GetDefaultValue(model->main, model->linked, 8, &fallback, &type));
  int32_t defaultPaper = 0;
  ASSERT_EQ(1, ddm_ReadIntByType(fallback.data, fallback.type, &defaultPaper));
  ddd_FreeValue(&fallback);
  for (const Case& c : cases) {
    Put(8, c.paper);
    Put(6, c.fields);
    uint16_t inlineIds[kChangedInline];
    uint16_t* ids = inlineIds;
    uint16_t count = 0;
    ASSERT_EQ(0, cst_CheckSheetPaper(c.validate, printer, &context, &ids, &count)) << c.paper;
    EXPECT_EQ(c.result ? c.result : defaultPaper, Get(8)) << c.paper;
    ASSERT_EQ(c.result ? 0 : 1, count) << c.paper;
    if (count) {
      EXPECT_EQ(8, ids[0]);
    }
    cst_ReleaseIdList(kChangedInline, inlineIds, &ids, &count);
  }
}

}  // namespace

namespace {

// The sample model's custom output paper against the thick paper tray.
TEST_F(SheetPaper, SampleTrayExtentRuleFires) {
  Put(265, 101);
  Put(1863, 2000);
  const uint16_t custom = 256;
  struct Case {
    uint16_t length;
    bool fired;
  } cases[] = {{2400, false}, {3000, true}};
  for (const Case& c : cases) {
    Put(1864, c.length);
    ConflictSet* set = cst_NewConflictSet();
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(CST_OK, cst_EvaluateChange(CST_MODE_ALL, printer, model, settings.get(), device.get(), nullptr, 262,
                                         DDMTYPE_WORD, &custom, set, nullptr, 0));
    bool fired = false;
    for (uint16_t i = 0; i < set->fired7Count; ++i) fired = fired || set->fired7[i] == 5;
    EXPECT_EQ(c.fired, fired) << c.length;
    cst_FreeConflictSet(set);
  }
}

}  // namespace
