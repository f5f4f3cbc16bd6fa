// The conflict handling of a setting change: after the constraint engine has
// evaluated a change, the change is applied alone, applied with the settings
// the rules force, refused after a message, or put to the user, as the
// per-setting conflict table and the outcome decide. Accepted changes are
// written into the working buffers and every FunctionID changed is handed
// back; a change that is refused or fails leaves the buffers as they were.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/conflict_messages.h"
#include "core/constraint_engine.h"

// Result codes: 4 applied (the changed list is handed out), 1 error, 3 nothing
// applied (unchanged value, no step, or refused after a message), 10 stopped
// after a warning, 11 no question was needed and nothing was applied; other
// codes of the settings core pass through. Callers treat 4 as accepted, 1 as
// failure and every other code as a refusal.
enum : int { CFL_ERROR = 1, CFL_UNCHANGED = 3, CFL_APPLIED = 4, CFL_STOPPED = 10, CFL_NO_QUESTION = 11 };

// The follow-up changes a linked change brings and the two question lines
// that name them (all owned; freed by cfl_HandleChange).
struct FollowUpChanges {
  WCHAR* current;
  WCHAR* proposed;
  int count;
  LinkedChange* changes;
};

// The check of a change whose ConflictSet holds the engine's evaluation: a
// new value equal to the current one answers 3 (except for settings 263 and
// 266), then cfl_HandleChange. *changed receives the zero-terminated list
// (GlobalFree) with answer 4, else null.
int cfl_CheckChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                    ConflictSet* set);
int cfl_HandleChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                     DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                     ConflictSet* set);
// The decision by the effective flags (the range check fills `info`; flag
// 0x8 first describes the page's number edit of the setting).
int cfl_Decide(HWND page, HANDLE printer, int pageFlag, ConstraintContext* context, const ItemChange* change,
               const ConflictSet* set, uint16_t flags, int* choice, RangeMessage* info);
// The first number edit of the active page that shows the setting (with the
// page flag: one whose tags hold it; else one whose current item it is): its
// FunctionID and its state, RANGE_INPUT_FIXED when there is none, else
// RANGE_INPUT_LENGTH for a length in the sheet's unit plus
// RANGE_INPUT_CONVERT for a converted value. 1, 0 for missing outputs.
int cfl_DescribeEditControl(HWND page, int pageFlag, uint16_t functionId, uint16_t* shownId, uint32_t* state);
// Tells the user by the choice: 1 the engine's outcome (9 apply, 3 or 10
// stopped, 1), 4 the same and then the page fit, 2 the range message (3), 3
// the full stamp list (10), any other 3.
int cfl_ReportOutcome(HWND page, HANDLE printer, ConstraintContext* context, const ItemChange* change,
                      const ConflictSet* set, int choice, RangeMessage* info, const FollowUpChanges* followUp);
// Writes the change, the forced settings of the fired rules (tables 7 and 8)
// and the follow-up changes, listing their FunctionIDs (inline room
// kChangedInline). 4, 3 (nothing written) or 1.
int cfl_ApplyChanges(ConstraintContext* context, const ItemChange* change, int followCount,
                     const LinkedChange* followUp, uint16_t** list, uint16_t* count, const ConflictSet* set);
// The finishing class position (267), staple (320) and punch (341) positions
// for a change of orientation (7) or feed (295). 0, or 1 on a failure.
int cfl_DeriveFinishingPositions(ConstraintContext* context, const ItemChange* change);
