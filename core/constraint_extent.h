// The engine's side of the paper, tray and finishing extent checks: the calls
// it makes for the extent operators of conditions (9; 7, 8, 10-12) and for
// rules with an extent class.
#pragma once
#include "core/constraint_engine.h"

// Operator 9: 9 the paper does not fit the option's size pair, 10 it fits, 1 error.
int cst_ExtentOperator9(ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                        int16_t* bits);
// Operators 7, 8, 10, 11, 12 after the value comparison held: 9 / 10 / 1.
int cst_ExtentRange(ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                    int16_t* bits);
// Classes 1-3 and 5-9: 1 fired, 0 not fired, 2 error; the class's bits go to set (when given).
int cst_ExtentClass(uint16_t mode, ConstraintContext* context, const ItemChange* change, const DddRuleRecord* rule,
                    ConflictSet* set);
// Class 4: 1 fired, 0 not, 2 error.
int cst_ExtentPaperLimits(uint16_t mode, ConstraintContext* context, const ItemChange* change,
                          const DddRuleRecord* rule);
