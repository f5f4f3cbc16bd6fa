#include "core/constraint_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "tests/core/rule_model.h"

// Its own names, apart from the other sources of its unity batch.
namespace constraint_engine_test {

namespace {

using rule_model::C;
using rule_model::It;
using rule_model::kAlwaysOn;
using rule_model::MakeRule;
using rule_model::Opt;

// ---- sets, lists and ranks ----

TEST(ConflictSetLists, GrowByFiveWithoutDuplicatesAndCopyWhole) {
  ConflictSet* a = cst_NewConflictSet();
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a->involvedInline, a->involved);
  for (uint16_t id = 1; id <= 25; ++id) {
    ASSERT_EQ(0, cst_AddUniqueId(id, kInvolvedInline, &a->involved, &a->involvedCount));
    ASSERT_EQ(0, cst_AddUniqueId(id, kInvolvedInline, &a->involved, &a->involvedCount)) << "a second add is a no-op";
  }
  EXPECT_EQ(25, a->involvedCount);
  EXPECT_NE(a->involvedInline, a->involved) << "grown into a block of its own";
  for (uint16_t n = 1; n <= 9; ++n) ASSERT_EQ(0, cst_AddUniqueId(n, kFiredInline, &a->fired7, &a->fired7Count));
  a->outcome = 3;
  a->extentBits = 0x21;

  ConflictSet* b = cst_NewConflictSet();
  ASSERT_NE(nullptr, b);
  ASSERT_EQ(0, cst_CopyConflictSet(b, a));
  cst_FreeConflictSet(a);  // the copy owns its own lists
  ASSERT_EQ(25, b->involvedCount);
  for (uint16_t i = 0; i < 25; ++i) EXPECT_EQ(i + 1, b->involved[i]);
  ASSERT_EQ(9, b->fired7Count);
  EXPECT_EQ(9, b->fired7[8]);
  EXPECT_EQ(3, b->outcome);
  EXPECT_EQ(0x21, b->extentBits);
  // The copy keeps room to grow like the original.
  for (uint16_t id = 26; id <= 31; ++id) ASSERT_EQ(0, cst_AddUniqueId(id, kInvolvedInline, &b->involved, &b->involvedCount));
  EXPECT_EQ(31, b->involved[30]);
  cst_ResetConflictSet(b);
  EXPECT_EQ(0, b->involvedCount);
  EXPECT_EQ(b->involvedInline, b->involved);
  cst_FreeConflictSet(b);

  uint16_t* none = nullptr;
  uint16_t count = 0;
  EXPECT_EQ(1, cst_AddUniqueId(5, 5, &none, &count));
}

TEST(ConflictSetLists, OutcomesMergeByRank) {
  struct Case {
    int16_t current;
    int code;
    int16_t expected;
  } const cases[] = {
      {2, 7, 7},   {7, 2, 7},   {3, 9, 3},  {9, 3, 3},   {15, 14, 15}, {14, 15, 15}, {0, 4, 4},  {4, 0, 4},
      {6, 1, 6},   {1, 6, 6},   {12, 10, 12}, {11, 13, 13},
      {99, 4, 4},  // a current code without rank counts as the lowest
      {5, 99, 5},  // a new code without rank changes nothing
      {5, 5, 5},
  };
  for (const Case& c : cases) {
    int16_t outcome = c.current;
    cst_RaiseOutcome(&outcome, c.code);
    EXPECT_EQ(c.expected, outcome) << c.current << " raised by " << c.code;
  }
}

TEST(ConstraintConditions, OperatorsByType) {
  const int16_t s5 = 5, s7 = 7, sm1 = -1;
  const uint16_t w1 = 1, w65535 = 65535;
  const uint32_t t1 = 1, t0 = 0;
  const uint8_t b200 = 200, b3 = 3;
  const WCHAR* abc = TEXT("abc");
  const WCHAR* abd = TEXT("abd");
  struct Case {
    uint8_t op;
    uint16_t refType;
    const void* ref;
    uint16_t valueType;
    const void* value;
    uint16_t expected;
  } const cases[] = {
      {1, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s5, 9},   {0, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s5, 9},
      {2, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s7, 9},   {3, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &sm1, 9},
      {4, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s5, 9},   {5, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s5, 10},
      {6, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s7, 9},   {12, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s7, 10},
      {3, DDMTYPE_WORD, &w1, DDMTYPE_WORD, &w65535, 10},  // unsigned: 65535 is not below 1
      {5, DDMTYPE_BYTE, &b3, DDMTYPE_BYTE, &b200, 9},
      {1, DDMTYPE_BOOL, &t1, DDMTYPE_BOOL, &t0, 10},    {2, DDMTYPE_BOOL, &t1, DDMTYPE_BOOL, &t0, 9},
      {3, DDMTYPE_BOOL, &t1, DDMTYPE_BOOL, &t0, 11},    {1, DDMTYPE_STRING, abc, DDMTYPE_STRING, abc, 9},
      {2, DDMTYPE_STRING, abc, DDMTYPE_STRING, abd, 9}, {4, DDMTYPE_STRING, abc, DDMTYPE_STRING, abd, 11},
      {9, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s5, 11},  {13, DDMTYPE_SHORT, &s5, DDMTYPE_SHORT, &s5, 11},
      {1, DDMTYPE_SHORT, &s5, DDMTYPE_WORD, &w1, 7},    {1, DDMTYPE_STRING, nullptr, DDMTYPE_STRING, abc, 6},
      {1, DDMTYPE_LOGFONT, &t1, DDMTYPE_LOGFONT, &t1, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, cst_TestCondition(c.op, c.refType, c.ref, c.valueType, c.value))
        << "operator " << int(c.op) << " type " << c.valueType;
  }
}

// ---- rule groups ----

// (270 = 2 OR 345 = 2) AND 18 = 1, or 12 = 5: fired when 16 becomes 2.
TEST_F(RuleModel, GroupsOfConditionsWithTheirLinkCodes) {
  const uint16_t rule = Rule(7, MakeRule(C(1, 16, dddw::I16(2)), 2,
                                         {C(1, 270, dddw::U16(2), 2), C(1, 345, dddw::U16(2), 1),
                                          C(1, 18, dddw::I16(1), 3), C(1, 12, dddw::I16(5), 4)}));
  file.AddItem(4, 16, It(), {Opt(dddw::I16(1)), Opt(dddw::I16(2), {rule})});
  Open();
  struct Case {
    int32_t v270, v345, v18, v12;
    bool fires;
    std::set<uint16_t> listed;
  } const cases[] = {
      {2, 1, 1, 1, true, {270, 18, 16}},   // the OR partner 345 is not tested
      {1, 2, 1, 1, true, {345, 18, 16}},
      {1, 1, 1, 1, false, {}},
      {2, 2, 0, 1, false, {}},             // the first group fails on 18
      {1, 1, 0, 5, true, {12, 16}},
      {2, 1, 1, 5, true, {270, 18, 12, 16}},
  };
  for (const Case& c : cases) {
    SetWord(270, DDMTYPE_WORD, c.v270);
    SetWord(345, DDMTYPE_WORD, c.v345);
    SetWord(18, DDMTYPE_SHORT, c.v18);
    SetWord(12, DDMTYPE_SHORT, c.v12);
    std::vector<uint16_t> listed;
    ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 16, DDMTYPE_SHORT, 2, &listed));
    EXPECT_EQ(c.fires ? 2 : 0, set->outcome) << c.v270 << c.v345 << c.v18 << c.v12;
    EXPECT_EQ(c.fires ? std::vector<uint16_t>{rule} : std::vector<uint16_t>{}, Fired7());
    EXPECT_EQ(c.listed, std::set<uint16_t>(listed.begin(), listed.end()));
    for (uint16_t id : {270, 345, 18, 12}) EXPECT_TRUE(Involves(id)) << id;
  }
}

// A rule of as many conditions as a record can count, all joined by OR: the
// walk over the OR partners reaches the end of the list and ends there,
// without a group that closes (the rule does not fire).
TEST_F(RuleModel, AWalkOverTheLongestConditionListEnds) {
  const std::vector<dddw::Cond> conditions(0xFFFF, C(1, kAlwaysOn, dddw::Bool(true), 2));
  const uint16_t rule = Rule(7, MakeRule(C(1, 16, dddw::I16(2)), 2, conditions));
  file.AddItem(4, 16, It(), {Opt(dddw::I16(1)), Opt(dddw::I16(2), {rule})});
  Open();
  ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 16, DDMTYPE_SHORT, 2));
  EXPECT_EQ(0, set->outcome);
  EXPECT_TRUE(Fired7().empty());
}

// A table-8 rule fires while its setting changes into the trigger's state.
TEST_F(RuleModel, Table8RulesFireOnChangingInto) {
  const uint16_t into = Rule(8, MakeRule(C(1, 295, dddw::U16(2)), 5, {C(1, kAlwaysOn, dddw::Bool(true))}));
  const uint16_t always = Rule(8, MakeRule(C(1, 4097, dddw::Bool(true)), 8));  // no conditions: fires at once
  file.AddItem(4, 295, It(), {Opt(dddw::U16(1)), Opt(dddw::U16(2), {}, {into})});
  file.AddItem(4, 13, It(), {Opt(dddw::I16(1)), Opt(dddw::I16(3), {}, {always})});
  Open();

  SetWord(295, DDMTYPE_WORD, 1);
  ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 295, DDMTYPE_WORD, 2));
  EXPECT_EQ(5, set->outcome);
  EXPECT_EQ(std::vector<uint16_t>{into}, Fired8());

  SetWord(295, DDMTYPE_WORD, 2);
  ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 295, DDMTYPE_WORD, 2));
  EXPECT_EQ(0, set->outcome) << "already in that state";
  EXPECT_TRUE(Fired8().empty());

  for (int installed : {0, 1}) {
    SetWord(4097, DDMTYPE_BOOL, installed);
    ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 13, DDMTYPE_SHORT, 3));
    EXPECT_EQ(8, set->outcome);
    EXPECT_EQ(std::vector<uint16_t>{always}, Fired8());
    EXPECT_TRUE(Involves(4097));
  }
}

TEST_F(RuleModel, RulesFiredTogetherKeepTheHighestRank) {
  struct Case {
    uint16_t a, b;
    int16_t expected;
  } const cases[] = {{2, 7, 7}, {3, 9, 3}, {15, 14, 14 + 1}, {4, 0, 4}};
  std::vector<uint16_t> values;
  std::vector<dddw::Option> options{Opt(dddw::U16(0))};
  for (const Case& c : cases) {
    const uint16_t ra = Rule(7, MakeRule(C(0, 270, dddw::None()), c.a));
    const uint16_t rb = Rule(7, MakeRule(C(0, 270, dddw::None()), c.b));
    values.push_back(static_cast<uint16_t>(options.size()));
    options.push_back(Opt(dddw::U16(static_cast<uint16_t>(options.size())), {ra, rb}));
  }
  file.AddItem(4, 270, It(), options);
  Open();
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 270, DDMTYPE_WORD, values[i]));
    EXPECT_EQ(cases[i].expected, set->outcome) << cases[i].a << " with " << cases[i].b;
    EXPECT_EQ(2u, Fired7().size());
  }
}

// Rules left out by the mode do not fire.
TEST_F(RuleModel, ModesChooseTheRules) {
  const uint16_t flags[] = {0x0002, 0x0102, 0x0202, 0x4002};
  std::vector<dddw::Option> options{Opt(dddw::U16(0))};
  for (uint16_t f : flags) {
    const uint16_t r = Rule(7, MakeRule(C(0, 270, dddw::None()), f));
    options.push_back(Opt(dddw::U16(static_cast<uint16_t>(options.size())), {r}));
  }
  file.AddItem(4, 270, It(), options);
  Open();
  const bool fires[4][4] = {
      // modes 0, 1, 2, 3
      {true, true, true, false},   // no mode flag
      {true, true, false, false},  // 0x100: not in mode 2
      {true, false, true, false},  // 0x200: not in mode 1
      {true, false, false, true},  // 0x4000: only mode 3
  };
  for (uint16_t i = 0; i < 4; ++i) {
    for (uint16_t mode = 0; mode < 4; ++mode) {
      ASSERT_EQ(0, EvaluateWord(mode, 270, DDMTYPE_WORD, i + 1));
      EXPECT_EQ(fires[i][mode] ? 2 : 0, set->outcome) << "flags " << flags[i] << " mode " << mode;
    }
  }
}

// Mode 1: a setting whose current value is already refused may be changed;
// a group that leans on a refused setting does not count. The two rules lean
// on each other, so only the nesting limit ends the re-checks.
TEST_F(RuleModel, PageModeLetsConflictsThroughAndRechecksGroups) {
  const uint16_t onCurrent = Rule(7, MakeRule(C(1, 270, dddw::U16(1)), 1, {C(1, 345, dddw::U16(1))}));
  const uint16_t onNew = Rule(7, MakeRule(C(1, 270, dddw::U16(2)), 2, {C(1, 345, dddw::U16(1))}));
  const uint16_t on345 = Rule(7, MakeRule(C(1, 345, dddw::U16(1)), 1, {C(1, 270, dddw::U16(1))}));
  file.AddItem(4, 270, It(1, {onCurrent}), {Opt(dddw::U16(1)), Opt(dddw::U16(2), {onNew})});
  file.AddItem(4, 345, It(1, {on345}), {Opt(dddw::U16(1)), Opt(dddw::U16(2))});
  Open();
  SetWord(270, DDMTYPE_WORD, 1);
  SetWord(345, DDMTYPE_WORD, 1);

  std::vector<uint16_t> listed;
  ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 270, DDMTYPE_WORD, 2, &listed));
  EXPECT_EQ(2, set->outcome) << "mode 0 does not re-check 345";
  EXPECT_EQ((std::vector<uint16_t>{345, 270}), listed);

  ASSERT_EQ(0, EvaluateWord(CST_MODE_PAGE, 270, DDMTYPE_WORD, 2, &listed));
  EXPECT_EQ(0, set->outcome) << "345 is itself refused, so its group does not count";
  EXPECT_TRUE(Fired7().empty());

  ASSERT_EQ(0, Evaluate(CST_MODE_ALL, 270, 0, nullptr, &listed));
  EXPECT_EQ(1, set->outcome) << "the current value of 270 is refused when nothing is re-checked";
}

TEST_F(RuleModel, PageModeLetsTheChangeOfARefusedValueThrough) {
  const uint16_t refused = Rule(7, MakeRule(C(1, 18, dddw::I16(1)), 1, {C(1, kAlwaysOn, dddw::Bool(true))}));
  const uint16_t onNew = Rule(7, MakeRule(C(1, 18, dddw::I16(0)), 2, {C(1, kAlwaysOn, dddw::Bool(true))}));
  file.AddItem(4, 18, It(1, {refused}), {Opt(dddw::I16(0), {onNew}), Opt(dddw::I16(1))});
  Open();
  SetWord(18, DDMTYPE_SHORT, 1);
  std::vector<uint16_t> listed;
  ASSERT_EQ(0, EvaluateWord(CST_MODE_PAGE, 18, DDMTYPE_SHORT, 0, &listed));
  EXPECT_EQ(0, set->outcome);
  EXPECT_EQ(std::vector<uint16_t>{refused}, Fired7()) << "the current value's rules";
  EXPECT_TRUE(listed.empty()) << "no list is handed out";

  ASSERT_EQ(0, EvaluateWord(CST_MODE_ALL, 18, DDMTYPE_SHORT, 0, &listed));
  EXPECT_EQ(2, set->outcome) << "mode 0 evaluates the new value";
  EXPECT_EQ(std::vector<uint16_t>{onNew}, Fired7());
}

}  // namespace

}  // namespace constraint_engine_test
