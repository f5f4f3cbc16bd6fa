// The constraint engine: evaluates a change of one setting (or a setting's
// current value) against the model's rule records and a few hand-written
// cases, collects the rules that fire into a ConflictSet with one ranked
// outcome code and the settings involved, and in apply mode writes the forced
// settings of the fired rules into the buffers.
//
// Rule records come in two tables (record kinds 7 and 8); items and options
// list the numbers (ordinals) of the rules that concern them. The engine keeps
// no state between calls.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/settings_model.h"

struct ConstraintContext {
  SettingsModel* model;
  SettingsBuffer* settings;
  DeviceBuffer* device;
};

// A change of one setting. `value` is null for "the setting's current value".
// Numbers point to the value in its type's width (4, 2 or 1 bytes); for a
// string (type 6) `value` is the text itself (const WCHAR*).
struct ItemChange {
  uint16_t functionId;
  uint16_t type;
  const void* value;
};

// Inline room of the lists (each grows by 5 entries at a time into a
// GlobalAlloc block once its inline room is full).
constexpr uint16_t kFiredInline = 8;      // fired rule numbers of each table
constexpr uint16_t kInvolvedInline = 20;  // involved FunctionIDs of a ConflictSet
constexpr uint16_t kChangedInline = 5;    // ChangedIdList of an apply pass
constexpr uint16_t kListedInline = 10;    // ChangedIdList of the evaluator (settings to list)
constexpr uint16_t kIdListGrowth = 5;

// The result of one evaluation. Each list's pointer points at its inline
// array until the list grows; copy a set only with cst_CopyConflictSet.
struct ConflictSet {
  uint32_t reserved;
  int16_t outcome;     // ranked outcome code (cst_RaiseOutcome)
  int16_t extentBits;  // which paper/tray/output settings an extent test named
  uint16_t fired7Count;
  uint16_t fired7Inline[kFiredInline];
  uint16_t* fired7;  // numbers of the fired table-7 rules
  uint16_t fired8Count;
  uint16_t fired8Inline[kFiredInline];
  uint16_t* fired8;  // numbers of the fired table-8 rules
  uint16_t involvedCount;
  uint16_t involvedInline[kInvolvedInline];
  uint16_t* involved;  // FunctionIDs the evaluation looked at
};

// Status answers.
enum : uint16_t {
  CST_OK = 0,
  CST_EBAD = 1,           // bad argument, or a rule or value that cannot be read
  CST_ENOMEM = 2,
  CST_NOT_CONCERNED = 6,  // internal: neither the rules nor the hand-written cases apply
};
// Answers of the apply functions.
enum : uint16_t { CST_APPLIED_NONE = 3, CST_APPLIED = 4 };
// Answers of cst_TestCondition and cst_CompareWithCurrent.
enum : uint16_t {
  CST_COND_NULL = 6,
  CST_COND_TYPES_DIFFER = 7,
  CST_COND_NOT_COMPARABLE = 8,
  CST_COND_TRUE = 9,
  CST_COND_FALSE = 10,
  CST_COND_BAD_OPERATOR = 11,
};
// Answers of a rule or condition test inside the engine.
enum : int { CST_TEST_FALSE = 0, CST_TEST_TRUE = 1, CST_TEST_ERROR = 2 };

// Evaluation modes.
enum : uint16_t {
  CST_MODE_ALL = 0,        // every rule
  CST_MODE_PAGE = 1,       // leaves out rules 0x200 and 0x4000; re-checks the settings of a holding group
  CST_MODE_SHEET = 2,      // leaves out rules 0x100 and 0x4000 (the sheet-wide pass)
  CST_MODE_SPECIAL = 3,    // only rules 0x4000
};
// Rule flags.
enum : uint16_t {
  CST_RULE_OUTCOME_MASK = 0x00FF,
  CST_RULE_NOT_MODE2 = 0x0100,
  CST_RULE_NOT_MODE1 = 0x0200,
  CST_RULE_CLASS_MASK = 0x3C00,
  CST_RULE_MODE3_ONLY = 0x4000,
};
// Whether a rule with these flags takes part in an evaluation of this mode.
bool cst_RuleUsedInMode(uint16_t mode, uint16_t flags);

// Rule tables.
enum : uint16_t { CST_TABLE7 = 0, CST_TABLE8 = 1 };

// ---- sets and lists ----
ConflictSet* cst_NewConflictSet();
void cst_FreeConflictSet(ConflictSet* set);
// Frees the grown lists and zero-initialises the set in place.
void cst_ResetConflictSet(ConflictSet* set);
// Makes `to` (an initialised set; its grown lists are freed first) an
// independent copy of `from`: 0, 1 bad argument, 2 out of memory (`to` is
// then reset).
uint16_t cst_CopyConflictSet(ConflictSet* to, const ConflictSet* from);
// Adds id once to a list whose storage starts with inlineCapacity entries:
// 0, 1 bad argument, 2 out of memory (the list is left as it was).
uint16_t cst_AddUniqueId(uint16_t id, uint16_t inlineCapacity, uint16_t** list, uint16_t* count);
// Frees a list's grown block (when it grew past its inline room) and points
// it back at `inlineStorage` with count 0.
void cst_ReleaseIdList(uint16_t inlineCapacity, uint16_t* inlineStorage, uint16_t** list, uint16_t* count);
// Merges code into *outcome by rank: the higher rank wins, an equal rank keeps
// the current code, a current code without rank counts as the lowest, a new
// code without rank changes nothing.
void cst_RaiseOutcome(int16_t* outcome, int code);
// The rank of an outcome code, 0 for a code without one.
int cst_OutcomeRank(int code);

// ---- values and conditions ----
// 9 true, 10 false, 11 operator not supported for the type, 7 the types
// differ, 6 a null operand, 8 a type that cannot be compared. Numbers point to
// their type's width; strings are the texts themselves.
uint16_t cst_TestCondition(uint8_t op, uint16_t referenceType, const void* reference, uint16_t valueType,
                           const void* value);
// 9 the change's value equals the current one, 10 it differs, 1 read failure.
uint16_t cst_CompareWithCurrent(ConstraintContext* context, const ItemChange* change);
// One condition element against the buffers (with the extent operators):
// CST_TEST_TRUE / FALSE / ERROR; extent bits the test named are ORed into *bits.
int cst_TestRuleCondition(ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                          int16_t* bits);
// One step of the walk over a rule's condition groups (link 3 or 4 ends a
// group, 2 joins the next condition by OR): given whether condition i held,
// whether its group now holds, whether the group failed (its conditions so far
// no longer count), and where the walk goes on.
// `next` may be the count (or one past it): the walk has ended.
struct CstGroupStep {
  bool holds;
  bool failed;
  uint32_t next;
};
CstGroupStep cst_GroupStep(const DddCondition* conditions, uint16_t count, uint32_t i, bool conditionHeld);

// ---- storing ----
// ddm_SetValue with the size of the change's type: 0, or 1 on failure.
uint16_t cst_StoreItemChange(ConstraintContext* context, const ItemChange* change);

// The page position of the staple (320) or punch (341) that the device code
// in `query` gives under its orientation and feed, into *position. When that
// position is none of the setting's options (the model does not name it, so
// no list could show it), the page position `current`, the person's choice,
// is kept instead and its device code (326 or 344) follows the new
// orientation and feed. 0 done (nothing to do included), non-zero on failure.
uint16_t cst_DeriveFinishingPosition(ConstraintContext* context, uint16_t functionId, FinishingQuery query,
                                     uint16_t current, uint16_t* position);
// The binding position (267) of the finishing class in `query` (its device
// field) under its orientation and feed, into *position. The position
// `current`, the person's choice, is kept while it is of that class (the job
// takes the binding by its class alone) or when the class's position on the
// turned page is none of the setting's options (no list could show it).
// 0 done, non-zero on failure.
uint16_t cst_DeriveBindingPosition(ConstraintContext* context, FinishingQuery query, uint16_t current,
                                   uint16_t* position);
// The forced settings of one rule, listed in a ChangedIdList of inline room
// kChangedInline: 3 the rule has none, 4 applied, 1 error.
uint16_t cst_ApplyRuleSettings(ConstraintContext* context, const DddRuleRecord* rule, uint16_t** list,
                               uint16_t* count);
// The forced settings of rules by number (table flag 1: kind 7, 0: kind 8):
// 3 nothing changed, 4 something changed, 1 error.
uint16_t cst_ApplyRuleRecords(int kind7, ConstraintContext* context, uint16_t** list, uint16_t* count,
                              uint16_t ruleCount, const uint16_t* ruleNumbers);
// Stores changes and lists them: 3 none, 4 some stored, 1 error.
uint16_t cst_ApplyItemChanges(ConstraintContext* context, uint16_t** list, uint16_t* count, uint16_t changeCount,
                              const ItemChange* changes);

// ---- evaluation ----
// Walks the rules of one table (CST_TABLE7/8) that an item or option record
// lists. Record mode (recordFlag 1) adds fired rules to `set` and raises its
// outcome; apply mode writes their forced settings and lists them in
// applied/appliedCount (inline room kChangedInline). Settings of holding
// groups go to ids/idCount (inline room kListedInline) when given. 0 or 1.
uint16_t cst_ApplyRulesForItem(uint16_t mode, int recordFlag, uint16_t table, HANDLE printer,
                               ConstraintContext* context, const ItemChange* change, ConflictSet* set,
                               const DddRecord* record, uint16_t** applied, uint16_t* appliedCount, uint16_t** ids,
                               uint16_t* idCount);
// The hand-written cases: 0 handled, 6 not concerned, 1 error. Listed IDs go
// to list/count (inline room kListedInline).
uint16_t cst_CheckLinkedItems(HANDLE printer, ConstraintContext* context, const ItemChange* change,
                              ConflictSet* set, uint16_t** list, uint16_t* count);
// The rules of the change's option (or item) record in record mode: 0, 1, or
// 6 when the item is not concerned.
uint16_t cst_CheckItemChange(uint16_t mode, HANDLE printer, ConstraintContext* context, const ItemChange* change,
                             const uint16_t* filter, const ConflictSet* previous, ConflictSet* set,
                             uint16_t** list, uint16_t* count, uint16_t useItem);
// Evaluates a change. `set` holds the previous evaluation's result on entry
// (its involved list is the concerned-ID test) and receives the new one.
// *changed (when given) receives a new zero-terminated GlobalAlloc list of the
// settings to name, ending with the changed one, or null. 0, 1, 2.
uint16_t cst_EvaluateChange(uint16_t mode, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                            DeviceBuffer* device, const uint16_t* filter, uint16_t functionId, uint16_t type,
                            const void* value, ConflictSet* set, uint16_t** changed, uint16_t useItem);

// ---- sheet-wide pass ----
// A range table: runs of FunctionIDs {first, last}, ended by {0, 0}.
struct CstIdRange {
  uint16_t first, last;
};
extern const CstIdRange g_cstSheetRanges1[];
extern const CstIdRange g_cstSheetRanges2[];
// Applies the rules of every FunctionID of the table (mode 2), then
// recomputes the finishing positions 267, 320 and 341. Changes are listed in
// list/count (inline room kChangedInline). 0, or 1 on a reader or rule error.
// Orientation (7), turned over while its rules are applied, is set back on
// every path.
uint16_t cst_ResolveRanges(HANDLE printer, ConstraintContext* context, uint16_t** list, uint16_t* count,
                           const CstIdRange* table);

// What the sheet pass names its changes with: the resource file, the message
// (-3 for the bare list of changed settings) and the page's unit flags.
struct CstSheetMessage {
  HMODULE resources;
  int messageId;
  uint32_t unitFlags[2];
};
// Brings a whole settings record into a consistent state: the paper check,
// the rules of both range tables, the job type of a stored job without a user
// name, the output destination, then the enforced model configuration. 4
// settings changed and *text names them (GlobalFree it; not built without
// message arguments), 3 no change or an empty text, 1 error.
uint16_t cst_ResolveSheet(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                          const CstSheetMessage* message, WCHAR** text);
