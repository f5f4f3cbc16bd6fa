#include <gtest/gtest.h>

#include "core/constraint_engine.h"
#include "core/model_config.h"
#include "tests/core/rule_model.h"

// Its own names, apart from the other sources of its unity batch.
namespace constraint_apply_test {

namespace {

using rule_model::C;
using rule_model::kAlwaysOn;
using rule_model::It;
using rule_model::MakeRule;
using rule_model::Opt;

struct ChangedList {
  uint16_t inlineIds[kChangedInline] = {};
  uint16_t* ids = inlineIds;
  uint16_t count = 0;
  ~ChangedList() { cst_ReleaseIdList(kChangedInline, inlineIds, &ids, &count); }
  std::vector<uint16_t> Ids() const { return std::vector<uint16_t>(ids, ids + count); }
};

TEST_F(RuleModel, ForcedSettingsWithTheirDefaultPlaceholders) {
  file.AddItem(4, 8, It(2), {Opt(dddw::I16(1)), Opt(dddw::I16(9))});
  file.AddItem(4, 16, It(3), {Opt(dddw::I16(1)), Opt(dddw::I16(2)), Opt(dddw::I16(3))});
  const uint16_t defaults = Rule(7, MakeRule(C(0, 16, dddw::None()), 9, {},
                                             {C(0, 16, dddw::I16(static_cast<int16_t>(0x8000))),
                                              C(0, 1824, dddw::U16(0x8001)), C(0, 297, dddw::Text(dddw::S("")))}));
  const uint16_t keepsFirst = Rule(7, MakeRule(C(0, 13, dddw::None()), 3, {}, {C(0, 13, dddw::I16(7))}));
  const uint16_t shortValue = Rule(7, MakeRule(C(0, 13, dddw::None()), 2, {}, {C(0, 13, dddw::Raw(2, {0x07}))}));
  Open();
  SetText(297, TEXT("Secret"));

  ChangedList list;
  EXPECT_EQ(CST_APPLIED, cst_ApplyRuleRecords(1, &context, &list.ids, &list.count, 1, &defaults));
  EXPECT_EQ(3, Get(16)) << "0x8000: the setting's own default";
  EXPECT_EQ(9, Get(1824)) << "0x8001: the default paper";
  EXPECT_EQ((std::vector<uint16_t>{16, 1824, 297}), list.Ids());
  EXPECT_EQ(0, Text(297)[0]);

  // Flags exactly 3: a setting this pass already changed is left alone.
  SetWord(13, DDMTYPE_SHORT, 4);
  ASSERT_EQ(0, cst_AddUniqueId(13, kChangedInline, &list.ids, &list.count));
  EXPECT_EQ(CST_APPLIED, cst_ApplyRuleRecords(1, &context, &list.ids, &list.count, 1, &keepsFirst));
  EXPECT_EQ(4, Get(13));
  ChangedList fresh;
  EXPECT_EQ(CST_APPLIED, cst_ApplyRuleRecords(1, &context, &fresh.ids, &fresh.count, 1, &keepsFirst));
  EXPECT_EQ(7, Get(13));

  // A forced value shorter than its type, or a rule that does not exist, fails the pass.
  EXPECT_EQ(CST_EBAD, cst_ApplyRuleRecords(1, &context, &fresh.ids, &fresh.count, 1, &shortValue));
  const uint16_t missing = 40;
  EXPECT_EQ(CST_EBAD, cst_ApplyRuleRecords(1, &context, &fresh.ids, &fresh.count, 1, &missing));
  EXPECT_EQ(CST_APPLIED_NONE, cst_ApplyRuleRecords(0, &context, &fresh.ids, &fresh.count, 0, nullptr));

  const uint32_t off = 0;
  const WCHAR* empty = TEXT("");
  const ItemChange changes[] = {{1333, DDMTYPE_BOOL, &off}, {1857, DDMTYPE_STRING, empty}};
  ChangedList follow;
  SetWord(1333, DDMTYPE_BOOL, 1);
  EXPECT_EQ(CST_APPLIED, cst_ApplyItemChanges(&context, &follow.ids, &follow.count, 2, changes));
  EXPECT_EQ(0, Get(1333));
  EXPECT_EQ((std::vector<uint16_t>{1333, 1857}), follow.Ids());
}

// A trigger with several values tries only the current one; a condition
// whose value field is shorter than its type never fires.
TEST_F(RuleModel, TriggerValueArraysAndDamagedReferences) {
  dddw::ValueArray papers;
  papers.elementType = 2;
  papers.elementSize = 2;
  papers.elements = {8, 0, 17, 0};
  file.Add(20, 1, papers);
  const uint16_t large = Rule(7, MakeRule(C(1, 8, dddw::Indirect(1)), 3, {C(1, 13, dddw::I16(4))}));
  const uint16_t damaged = Rule(7, MakeRule(C(0, 270, dddw::None()), 2, {C(1, 13, dddw::Raw(2, {0x04}))}));
  file.AddItem(4, 8, It(1, {large}), {Opt(dddw::I16(8)), Opt(dddw::I16(9)), Opt(dddw::I16(17))});
  file.AddItem(4, 270, It(), {Opt(dddw::U16(1), {damaged})});
  Open();
  SetWord(13, DDMTYPE_SHORT, 4);
  struct Case {
    int16_t paper;
    int16_t outcome;
  } const cases[] = {{8, 3}, {9, 0}, {17, 3}};
  for (const Case& c : cases) {
    SetWord(8, DDMTYPE_SHORT, c.paper);
    ASSERT_EQ(0, Evaluate(CST_MODE_ALL, 8, 0, nullptr, nullptr));
    EXPECT_EQ(c.outcome, set->outcome) << c.paper;
  }
  ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 270, DDMTYPE_WORD, 1));
  EXPECT_EQ(0, set->outcome);
  EXPECT_TRUE(Fired7().empty());
}

TEST_F(RuleModel, HandWrittenCases) {
  Open();
  struct Case {
    uint16_t id;
    bool given;
    int32_t value;
    const WCHAR* stamp;  // setting 297
    int32_t layout;      // setting 321
    int16_t outcome;
    std::vector<uint16_t> listed;
    std::vector<uint16_t> involved;
  } const cases[] = {
      {8, true, 310, TEXT("Secret"), 0, 3, {297, 8}, {}},
      {8, true, 310, TEXT(""), 0, 0, {}, {}},
      {8, true, 9, TEXT("Secret"), 0, 0, {}, {}},
      {321, true, 1, TEXT("Secret"), 0, 3, {297, 321}, {}},
      {1284, true, 1, TEXT(""), 0, 6, {}, {}},
      {5138, true, 1, TEXT(""), 0, 0, {}, {}},
      {1286, false, 0, TEXT("Secret"), 1, 1, {296, 297, 1286}, {296, 297}},
      {0x9002, false, 0, TEXT(""), 0, 1, {296, 297, 0x9002}, {296, 297}},
      {0x9002, false, 0, TEXT("Secret"), 0, 0, {}, {296, 297}},
      {0x9003, false, 0, TEXT("Secret"), 0, 1, {296, 297, 0x9003}, {296, 297}},  // no such user stamp
      {0x9001, false, 0, TEXT(""), 1, 1, {296, 0x9001}, {296, 297}},
      {0x9001, false, 0, TEXT(""), 0, 0, {}, {296, 297}},
      {5186, false, 0, TEXT(""), 0, 6, {}, {}},  // no account component
  };
  for (const Case& c : cases) {
    SetText(297, c.stamp);
    SetWord(321, DDMTYPE_WORD, c.layout);
    cst_ResetConflictSet(set);
    set->outcome = 5;
    std::vector<uint16_t> listed;
    int16_t v16 = static_cast<int16_t>(c.value);
    uint32_t v32 = static_cast<uint32_t>(c.value);
    const bool wide = c.id == 1284;
    ASSERT_EQ(0, Evaluate(CST_MODE_ALL, c.id, wide ? DDMTYPE_BOOL : DDMTYPE_SHORT,
                          c.given ? (wide ? static_cast<const void*>(&v32) : &v16) : nullptr, &listed))
        << c.id;
    EXPECT_EQ(c.outcome, set->outcome) << c.id << " " << c.value;
    EXPECT_EQ(c.listed, listed) << c.id << " " << c.value;
    for (uint16_t id : c.involved) EXPECT_TRUE(Involves(id)) << c.id << " involves " << id;
  }
  // Settings without a case or rules leave the previous result as it was.
  for (uint16_t id : {301, 303, 1321, 5163}) {
    cst_ResetConflictSet(set);
    set->outcome = 5;
    ASSERT_EQ(0, Evaluate(CST_MODE_ALL, id, 0, nullptr, nullptr));
    EXPECT_EQ(5, set->outcome) << id;
  }
}

// Only changes of the filtered settings, or of settings the previous result
// involved, are evaluated.
TEST_F(RuleModel, ConcernedIdFilter) {
  const uint16_t r = Rule(7, MakeRule(C(0, 270, dddw::None()), 2));
  file.AddItem(4, 270, It(), {Opt(dddw::U16(1), {r})});
  Open();
  const uint16_t filter[] = {12, 0};
  cst_ResetConflictSet(set);
  set->outcome = 7;
  uint8_t one[2] = {1, 0};
  ASSERT_EQ(0, Evaluate(CST_MODE_ALL, 270, DDMTYPE_WORD, one, nullptr, filter));
  EXPECT_EQ(7, set->outcome) << "not concerned: the previous result stays";
  ASSERT_EQ(0, cst_AddUniqueId(12, kInvolvedInline, &set->involved, &set->involvedCount));
  ASSERT_EQ(0, Evaluate(CST_MODE_ALL, 270, DDMTYPE_WORD, one, nullptr, filter));
  EXPECT_EQ(2, set->outcome);
}

// The range pass turns orientation over so that its table-8 rules see it
// changing into its value, and sets it back also when a rule cannot be read.
TEST_F(RuleModel, RangePassSetsOrientationBack) {
  const uint16_t landscape = Rule(8, MakeRule(C(1, 7, dddw::I16(2)), 1, {C(1, kAlwaysOn, dddw::Bool(true))},
                                              {C(0, 18, dddw::I16(1))}));
  const uint16_t missing = 30;
  file.AddItem(4, 7, It(), {Opt(dddw::I16(1), {missing}), Opt(dddw::I16(2), {}, {landscape})});
  file.AddItem(4, 267, It(), {Opt(dddw::U16(0)), Opt(dddw::U16(1)), Opt(dddw::U16(3))});
  Open();
  const CstIdRange orientationOnly[] = {{7, 7}, {0, 0}};

  SetWord(7, DDMTYPE_SHORT, 2);
  SetWord(295, DDMTYPE_WORD, 1);
  SetWord(325, DDMTYPE_WORD, 3);  // finishing class 3
  ChangedList list;
  ASSERT_EQ(0, cst_ResolveRanges(nullptr, &context, &list.ids, &list.count, orientationOnly));
  EXPECT_EQ(2, Get(7));
  EXPECT_EQ(1, Get(18)) << "the table-8 rule fired";
  EXPECT_EQ(3, Get(267)) << "finishing class 3 in landscape with feed 1";
  EXPECT_EQ((std::vector<uint16_t>{18, 267}), list.Ids());
  // A binding position of that class already is kept: the person chose it,
  // and the job takes the class.
  SetWord(267, DDMTYPE_WORD, 1);
  ChangedList kept;
  ASSERT_EQ(0, cst_ResolveRanges(nullptr, &context, &kept.ids, &kept.count, orientationOnly));
  EXPECT_EQ(1, Get(267)) << "position 1 is of class 3";
  EXPECT_EQ((std::vector<uint16_t>{18}), kept.Ids());
  // Class 4 in landscape is position 7, which no option names: no list
  // could show it, so the position stays.
  SetWord(325, DDMTYPE_WORD, 4);
  ChangedList unnamed;
  ASSERT_EQ(0, cst_ResolveRanges(nullptr, &context, &unnamed.ids, &unnamed.count, orientationOnly));
  EXPECT_EQ(1, Get(267));
  EXPECT_EQ((std::vector<uint16_t>{18}), unnamed.Ids());

  SetWord(7, DDMTYPE_SHORT, 1);
  ChangedList failing;
  EXPECT_EQ(CST_EBAD, cst_ResolveRanges(nullptr, &context, &failing.ids, &failing.count, orientationOnly));
  EXPECT_EQ(1, Get(7)) << "set back on the error path too";
}

// The sheet pass: a stored job without a user name goes back to a normal
// job, unless the model configuration enforces the job type, whose enforced
// value is then applied again.
TEST_F(RuleModel, SheetPassJobTypeAndEnforcedValues) {
  file.AddItem(4, 334, It(), {Opt(dddw::U16(0)), Opt(dddw::U16(1)), Opt(dddw::U16(2))});
  file.AddItem(4, 8, It(), {Opt(dddw::I16(9))});
  Open();
  SetWord(8, DDMTYPE_SHORT, 9);
  struct Case {
    int32_t jobType;
    const WCHAR* user;  // setting 5129
    bool enforced;      // the model configuration enforces 334 = 2
    int32_t expected;
    uint16_t answer;
  } const cases[] = {
      {2, TEXT(""), false, 0, CST_APPLIED},      {1, TEXT(""), false, 0, CST_APPLIED},
      {3, TEXT(""), false, 3, CST_APPLIED_NONE}, {2, TEXT("Ann"), false, 2, CST_APPLIED_NONE},
      {1, TEXT(""), true, 2, CST_APPLIED_NONE},  // enforced afterwards, not listed
  };
  for (const Case& c : cases) {
    OverrideItem item{334, 2, OVR_ENFORCED};
    OverrideTable overrides{1, 0, &item, nullptr};
    model.overrides = c.enforced ? &overrides : nullptr;
    SetWord(334, DDMTYPE_WORD, c.jobType);
    SetText(5129, c.user);
    WCHAR* message = nullptr;
    const uint16_t rc = cst_ResolveSheet(nullptr, &model, settings.get(), device.get(), nullptr, &message);
    EXPECT_EQ(c.answer, rc) << c.jobType;
    EXPECT_EQ(c.expected, Get(334)) << c.jobType << " enforced " << c.enforced;
    if (message) GlobalFree(message);
    model.overrides = nullptr;
  }
}

TEST_F(RuleModel, CompareWithTheCurrentValue) {
  Open();
  SetWord(270, DDMTYPE_WORD, 2);
  SetText(297, TEXT("Memo"));
  const uint16_t two = 2, three = 3;
  const ItemChange same{270, DDMTYPE_WORD, &two};
  const ItemChange other{270, DDMTYPE_WORD, &three};
  const ItemChange text{297, DDMTYPE_STRING, TEXT("Memo")};
  const ItemChange wrongType{270, DDMTYPE_SHORT, &two};
  const ItemChange unknown{500, DDMTYPE_WORD, &two};
  EXPECT_EQ(CST_COND_TRUE, cst_CompareWithCurrent(&context, &same));
  EXPECT_EQ(CST_COND_FALSE, cst_CompareWithCurrent(&context, &other));
  EXPECT_EQ(CST_COND_TRUE, cst_CompareWithCurrent(&context, &text));
  EXPECT_EQ(CST_EBAD, cst_CompareWithCurrent(&context, &wrongType));
  EXPECT_EQ(CST_EBAD, cst_CompareWithCurrent(&context, &unknown));
}

}  // namespace

}  // namespace constraint_apply_test
