// The extent checks as the engine calls them: the paper, tray and finishing
// checks under the engine's names.
#include "core/constraint_extent.h"

#include "core/conflict_messages.h"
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
  // A rule that does not fire leaves the bits that earlier fired rules named:
  // the conflict message lists the settings behind every fired rule.
  int16_t bits = 0;
  const int r = cst_CheckExtentClass(mode, context, change, rule, &bits);
  if (set && r == CST_TEST_TRUE) set->extentBits = static_cast<int16_t>(set->extentBits | bits);
  return r;
}

int cst_ExtentPaperLimits(uint16_t mode, ConstraintContext* context, const ItemChange* change,
                          const DddRuleRecord* rule) {
  return cst_CheckPaperLimits(mode, context, change, rule);
}

int cst_SheetPaper(HANDLE printer, ConstraintContext* context, uint16_t** list, uint16_t* count) {
  // Without a printer there are no spooler forms to validate the paper against.
  return cst_CheckSheetPaper(printer ? 1 : 0, printer, context, list, count);
}

int cst_SheetOutputTray(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device) {
  return cst_ResolveOutputTray(model, settings, device);
}

int cst_SheetMessage(WCHAR** text, const CstSheetMessage* message, ConstraintContext* context, const uint16_t* list,
                     uint16_t count) {
  return cst_BuildSheetMessage(text, message->resources, context, list, count, message->messageId,
                               message->unitFlags);
}
