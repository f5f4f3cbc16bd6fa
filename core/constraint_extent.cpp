// The extent checks as the engine calls them: the paper, tray and finishing
// checks under the engine's names.
#include "core/constraint_extent.h"

#include "core/paper_checks.h"

int cst_ExtentOperator9(ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                        int16_t* bits) {
  return cst_TestConditionOperator9(context, change, condition, bits);
}

int cst_ExtentRange(ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                    int16_t* bits) {
  return cst_TestPaperRange(context, change, condition, bits);
}

int cst_ExtentClass(uint16_t mode, ConstraintContext* context, const ItemChange* change, const DddRuleRecord* rule,
                    ConflictSet* set) {
  int16_t bits = set ? set->extentBits : 0;
  const int r = cst_CheckExtentClass(mode, context, change, rule, &bits);
  if (set && r != CST_TEST_ERROR) set->extentBits = bits;
  return r;
}

int cst_ExtentPaperLimits(uint16_t mode, ConstraintContext* context, const ItemChange* change,
                          const DddRuleRecord* rule) {
  return cst_CheckPaperLimits(mode, context, change, rule);
}
