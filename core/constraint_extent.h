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

// ---- the sheet pass's steps of the paper checks and conflict messages ----
struct CstSheetMessage;
// The sheet paper check: 0 ok, 1 error; a paper replaced is listed (inline room kChangedInline).
int cst_SheetPaper(HANDLE printer, ConstraintContext* context, uint16_t** list, uint16_t* count);
// The output destination derived from the finishing settings: non-zero when done.
int cst_SheetOutputTray(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device);
// The message naming the changed settings as a new GlobalAlloc text: 1, or 0
// when it cannot be built.
int cst_SheetMessage(WCHAR** text, const CstSheetMessage* message, ConstraintContext* context, const uint16_t* list,
                     uint16_t count);
