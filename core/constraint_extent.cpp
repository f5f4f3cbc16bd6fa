// The extent checks as the engine calls them.
#include "core/constraint_extent.h"

// Until the paper checks are linked in, no paper is reported as out of its
// range: the extent operators and classes do not fire.
int cst_ExtentOperator9(ConstraintContext*, const ItemChange*, const DddCondition*, int16_t*) {
  return CST_COND_FALSE;
}
int cst_ExtentRange(ConstraintContext*, const ItemChange*, const DddCondition*, int16_t*) { return CST_COND_FALSE; }
int cst_ExtentClass(uint16_t, ConstraintContext*, const ItemChange*, const DddRuleRecord*, ConflictSet* set) {
  if (set) set->extentBits = 0;
  return 0;
}
int cst_ExtentPaperLimits(uint16_t, ConstraintContext*, const ItemChange*, const DddRuleRecord*) { return 0; }

// Until the paper checks and conflict messages are linked in: the paper is
// taken as known, the output destination as derived, and the message as empty.
int cst_SheetPaper(HANDLE, ConstraintContext*, uint16_t**, uint16_t*) { return 0; }
int cst_SheetOutputTray(SettingsModel*, SettingsBuffer*, DeviceBuffer*) { return 1; }
int cst_SheetMessage(WCHAR** text, const CstSheetMessage*, ConstraintContext*, const uint16_t*, uint16_t) {
  *text = nullptr;
  return 1;
}
