// Evaluation of a change against the rule records of the driver data.
#include "core/constraint_engine.h"

#include <cstring>

#include "core/constraint_internal.h"
#include "core/constraint_extent.h"

// ---- shared helpers ----

uint32_t cst_NumericSize(uint16_t type) { return ddm_NumericTypeSize(type); }

bool cst_ReadInt(ConstraintContext* context, uint16_t functionId, int32_t* out) {
  return ddm_GetIntValue(functionId, context->settings, context->device, out) != 0;
}

uint16_t cst_ReadCurrent(ConstraintContext* context, uint16_t functionId, CstValue* out) {
  *out = CstValue{};
  uint16_t rc = ddm_GetValue(functionId, context->settings, context->device, &out->type, &out->length, out->cell);
  if (rc) return rc;
  if (out->type == DDMTYPE_STRING) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, out->cell, sizeof text);
    // The reported length counts the terminator: 2n + 2 for n characters.
    uint32_t n = out->length >= 2 ? out->length / 2 - 1 : 0;
    if (n > 261) n = 261;
    if (text && n) std::memcpy(out->text, text, n * sizeof(WCHAR));
    out->text[n] = 0;
  }
  return ITEM_OK;
}

bool cst_CopyChangeValue(const ItemChange* change, CstChangeValue* out) {
  *out = CstChangeValue{};
  if (!change->value) return false;
  if (change->type == DDMTYPE_STRING) {
    out->pointer = change->value;
    return true;
  }
  const uint32_t n = cst_NumericSize(change->type);
  if (!n) return false;
  std::memcpy(out->cell, change->value, n);
  out->pointer = out->cell;
  return true;
}

uint16_t cst_ValueCount(const DddValue& value) { return value.data ? value.count : 0; }

const void* cst_ValueElement(const DddValue& value, uint16_t i) {
  if (!value.data || i >= value.count) return nullptr;
  if (value.type == DDMTYPE_STRING) {
    // Only a plain string value; arrays of strings are not a rule form.
    return value.owned == kOwnedString && i == 0 ? value.data : nullptr;
  }
  const uint32_t size = cst_NumericSize(value.type);
  if (!size) return value.length ? static_cast<const uint8_t*>(value.data) + static_cast<size_t>(i) * value.length
                                 : nullptr;
  // A value field shorter than its type is refused rather than read past.
  if (value.length < size) return nullptr;
  return static_cast<const uint8_t*>(value.data) + static_cast<size_t>(i) * value.length;
}

int32_t cst_ChangeInt(const ItemChange* change) {
  int32_t v = 0;
  if (change && change->value) ddm_ReadIntByType(change->value, change->type, &v);
  return v;
}

// ---- conditions ----

int cst_TestRuleCondition(ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                          int16_t* bits) {
  if (!context || !condition) return CST_TEST_ERROR;
  if (condition->op == 9) {
    int16_t extent = 0;
    const int r = cst_ExtentOperator9(context, change, condition, &extent);
    if (r == CST_COND_TRUE) {
      if (bits) *bits |= extent;
      return CST_TEST_TRUE;
    }
    return r == CST_COND_FALSE ? CST_TEST_FALSE : CST_TEST_ERROR;
  }
  CstValue current;
  const uint16_t rc = cst_ReadCurrent(context, condition->functionId, &current);
  if (rc == ITEM_ENORANGE) return CST_TEST_FALSE;
  if (rc) return CST_TEST_ERROR;

  DddValue reference{};
  if (ddd_CopyValue(&condition->value, &reference) != DDD_OK) return CST_TEST_ERROR;
  if (ddd_ResolveValueArray(context->model->main, context->model->linked, &reference) != DDD_OK) {
    ddd_FreeValue(&reference);
    return CST_TEST_ERROR;
  }
  bool holds;
  const uint16_t n = cst_ValueCount(reference);
  int result = CST_TEST_ERROR;
  if (n == 0) {
    holds = condition->op == 2;
  } else {
    holds = condition->op == 2;  // "differs from all" until an equal one is met
    bool failed = false;
    for (uint16_t i = 0; i < n; ++i) {
      const void* element = cst_ValueElement(reference, i);
      if (!element) {
        failed = true;
        break;
      }
      const uint16_t t = cst_TestCondition(condition->op, reference.type, element, current.type, current.Pointer());
      if (t != CST_COND_TRUE && t != CST_COND_FALSE) {
        failed = true;
        break;
      }
      if (condition->op == 2) {
        if (t == CST_COND_FALSE) {
          holds = false;
          break;
        }
      } else if (t == CST_COND_TRUE) {
        holds = true;
        break;
      }
    }
    if (failed) {
      ddd_FreeValue(&reference);
      return CST_TEST_ERROR;
    }
  }
  ddd_FreeValue(&reference);
  if (holds) {
    switch (condition->op) {
      case 7: case 8: case 10: case 11: case 12: {
        // These also ask whether the paper does not fit.
        int16_t extent = 0;
        const int r = cst_ExtentRange(context, change, condition, &extent);
        if (r == CST_COND_TRUE) {
          if (bits) *bits |= extent;
          result = CST_TEST_TRUE;
        } else {
          result = r == CST_COND_FALSE ? CST_TEST_FALSE : CST_TEST_ERROR;
        }
        break;
      }
      default:
        result = CST_TEST_TRUE;
        break;
    }
  } else {
    result = CST_TEST_FALSE;
  }
  return result;
}

uint16_t cst_CompareWithCurrent(ConstraintContext* context, const ItemChange* change) {
  if (!context || !change || !change->value) return CST_EBAD;
  CstValue current;
  if (cst_ReadCurrent(context, change->functionId, &current)) return CST_EBAD;
  CstChangeValue v;
  if (!cst_CopyChangeValue(change, &v)) return CST_EBAD;
  const uint16_t t = cst_TestCondition(1, change->type, v.pointer, current.type, current.Pointer());
  return t == CST_COND_TRUE || t == CST_COND_FALSE ? t : static_cast<uint16_t>(CST_EBAD);
}

// ---- storing ----

uint16_t cst_StoreItemChange(ConstraintContext* context, const ItemChange* change) {
  if (!context || !change || !change->value) return CST_EBAD;
  int32_t length;
  switch (change->type) {
    case DDMTYPE_STRING: {
      const WCHAR* text = static_cast<const WCHAR*>(change->value);
      size_t n = 0;
      while (text[n]) ++n;
      length = static_cast<int32_t>((n + 1) * sizeof(WCHAR));
      return ddm_SetValue(change->functionId, context->settings, context->device, change->type, length, &text)
                 ? CST_EBAD
                 : CST_OK;
    }
    default:
      length = static_cast<int32_t>(cst_NumericSize(change->type));
      if (!length) return CST_EBAD;
      return ddm_SetValue(change->functionId, context->settings, context->device, change->type, length,
                          change->value)
                 ? CST_EBAD
                 : CST_OK;
  }
}

namespace {

bool Has(const uint16_t* list, uint16_t count, uint16_t id) {
  for (uint16_t i = 0; i < count; ++i) {
    if (list[i] == id) return true;
  }
  return false;
}

// The low 16 bits of the driver data's default of a setting.
bool DefaultWord(ConstraintContext* context, uint16_t functionId, uint16_t* word) {
  DddValue value{};
  uint16_t type = 0;
  if (ddd_GetDefaultValue(context->model->main, context->model->linked, functionId, &value, &type) != DDD_OK)
    return false;
  bool ok = false;
  if (value.data && value.length >= 2) {
    std::memcpy(word, value.data, 2);
    ok = true;
  } else if (value.data && value.length == 1) {
    *word = *static_cast<const uint8_t*>(value.data);
    ok = true;
  }
  ddd_FreeValue(&value);
  return ok;
}

}  // namespace

uint16_t cst_ApplyRuleSettings(ConstraintContext* context, const DddRuleRecord* rule, uint16_t** list,
                               uint16_t* count) {
  if (!context || !rule || !list || !count) return CST_EBAD;
  if (rule->forced.count == 0) return CST_APPLIED_NONE;
  for (uint16_t i = 0; i < rule->forced.count; ++i) {
    const DddCondition& f = rule->forced.items[i];
    if (rule->flags == 3 && Has(*list, *count, f.functionId)) continue;
    ItemChange change{f.functionId, f.value.type, nullptr};
    uint8_t cell[8] = {};
    if (f.value.type == DDMTYPE_STRING) {
      if (f.value.owned != kOwnedString || !f.value.data) return CST_EBAD;
      change.value = f.value.data;
    } else {
      const uint32_t size = cst_NumericSize(f.value.type);
      if (!size || !f.value.data || f.value.length < size) return CST_EBAD;
      std::memcpy(cell, f.value.data, size);
      if (size == 2) {
        uint16_t word;
        std::memcpy(&word, cell, 2);
        // Placeholders: the setting's own default, or the default paper.
        if (word == 0x8000 || word == 0x8001) {
          if (!DefaultWord(context, word == 0x8000 ? f.functionId : 8, &word)) return CST_EBAD;
          std::memcpy(cell, &word, 2);
        }
      }
      change.value = cell;
    }
    if (cst_StoreItemChange(context, &change)) return CST_EBAD;
    if (cst_AddUniqueId(f.functionId, kChangedInline, list, count)) return CST_EBAD;
  }
  return CST_APPLIED;
}

uint16_t cst_ApplyRuleRecords(int kind7, ConstraintContext* context, uint16_t** list, uint16_t* count,
                              uint16_t ruleCount, const uint16_t* ruleNumbers) {
  if (!context || !context->model || (ruleCount && !ruleNumbers)) return CST_EBAD;
  uint16_t answer = CST_APPLIED_NONE;
  for (uint16_t i = 0; i < ruleCount; ++i) {
    DddRecord* r = nullptr;
    if (ddd_GetRecordByOrdinal(1, context->model->main, context->model->linked, kind7 ? 7 : 8, ruleNumbers[i], &r))
      return CST_EBAD;
    const uint16_t rc = cst_ApplyRuleSettings(context, static_cast<DddRuleRecord*>(r), list, count);
    ddd_FreeRecord(&r);
    if (rc == CST_EBAD) return CST_EBAD;
    if (rc == CST_APPLIED) answer = CST_APPLIED;
  }
  return answer;
}

uint16_t cst_ApplyItemChanges(ConstraintContext* context, uint16_t** list, uint16_t* count, uint16_t changeCount,
                              const ItemChange* changes) {
  if (!context || (changeCount && !changes)) return CST_EBAD;
  uint16_t answer = CST_APPLIED_NONE;
  for (uint16_t i = 0; i < changeCount; ++i) {
    if (cst_StoreItemChange(context, &changes[i])) return CST_EBAD;
    if (cst_AddUniqueId(changes[i].functionId, kChangedInline, list, count)) return CST_EBAD;
    answer = CST_APPLIED;
  }
  return answer;
}

// ---- rules ----

bool cst_RuleUsedInMode(uint16_t mode, uint16_t flags) {
  switch (mode) {
    case CST_MODE_PAGE: return (flags & (CST_RULE_NOT_MODE1 | CST_RULE_MODE3_ONLY)) == 0;
    case CST_MODE_SHEET: return (flags & (CST_RULE_NOT_MODE2 | CST_RULE_MODE3_ONLY)) == 0;
    case CST_MODE_SPECIAL: return (flags & CST_RULE_MODE3_ONLY) != 0;
    default: return true;
  }
}

namespace {

struct Walk {
  uint16_t mode;
  int record;  // record mode: add to the set; else apply
  uint16_t table;
  HANDLE printer;
  ConstraintContext* context;
  const ItemChange* change;
  ConflictSet* set;
  uint16_t** ids;  // settings of holding groups (inline room kListedInline), or null
  uint16_t* idCount;
};

uint16_t ExtentClassOf(uint16_t flags) { return (flags & CST_RULE_CLASS_MASK) >> 10; }

bool AddInvolved(ConflictSet* set, uint16_t id) {
  return cst_AddUniqueId(id, kInvolvedInline, &set->involved, &set->involvedCount) == CST_OK;
}

// Settings an extent class compares, named in the involved list.
bool AddClassIds(ConflictSet* set, uint16_t extentClass) {
  static const uint16_t kClassIds[10][5] = {
      {0}, {262, 8, 265, 13, 0}, {262, 8, 389, 0}, {262, 8, 266, 0}, {0},
      {410, 0}, {411, 0}, {411, 266, 0}, {410, 266, 0}, {262, 8, 333, 0},
  };
  if (extentClass >= 10) return true;
  for (const uint16_t* id = kClassIds[extentClass]; *id; ++id) {
    if (!AddInvolved(set, *id)) return false;
  }
  return true;
}

// A group of a table-7 rule holds. In mode 1 each of its settings is first
// evaluated by itself: a group that leans on a setting already refused
// (outcome 1) does not count. Answers CST_TEST_TRUE when the group counts.
int GroupCounts(const Walk& w, const uint16_t* group, uint16_t groupCount) {
  if (w.mode != CST_MODE_PAGE) return CST_TEST_TRUE;
  for (uint16_t i = 0; i < groupCount; ++i) {
    ConflictSet* fresh = cst_NewConflictSet();
    if (!fresh) return CST_TEST_ERROR;
    const uint16_t rc = cst_EvaluateChange(CST_MODE_ALL, w.printer, w.context->model, w.context->settings,
                                           w.context->device, nullptr, group[i], 0, nullptr, fresh, nullptr, 0);
    const int16_t outcome = fresh->outcome;
    cst_FreeConflictSet(fresh);
    if (rc) return CST_TEST_ERROR;
    if (outcome == 1) return CST_TEST_FALSE;
  }
  return CST_TEST_TRUE;
}

// The Condition+ list of a table-7 rule, in groups: CST_TEST_TRUE when a
// group held (the rule fires), FALSE, or ERROR.
int EvaluateGroups(const Walk& w, const DddRuleRecord* rule) {
  const uint16_t n = rule->conditions.count;
  const DddCondition* c = rule->conditions.items;
  uint16_t groupInline[kListedInline];
  uint16_t* group = groupInline;
  uint16_t groupCount = 0;
  int16_t groupBits = 0;
  bool fired = false;
  int answer = CST_TEST_FALSE;
  auto dropGroup = [&]() {
    cst_ReleaseIdList(kListedInline, groupInline, &group, &groupCount);
    groupBits = 0;
  };
  uint32_t i = 0;
  while (i < n) {
    int16_t bits = 0;
    const int t = cst_TestRuleCondition(w.context, w.change, &c[i], &bits);
    if (t == CST_TEST_ERROR) {
      answer = CST_TEST_ERROR;
      break;
    }
    if (t == CST_TEST_TRUE) {
      if (cst_AddUniqueId(c[i].functionId, kListedInline, &group, &groupCount)) {
        answer = CST_TEST_ERROR;
        break;
      }
      groupBits |= bits;
    }
    const CstGroupStep step = cst_GroupStep(c, n, i, t == CST_TEST_TRUE);
    const uint32_t next = step.next;
    if (step.failed) dropGroup();
    if (step.holds) {
      const int counts = GroupCounts(w, group, groupCount);
      if (counts == CST_TEST_ERROR) {
        answer = CST_TEST_ERROR;
        break;
      }
      if (counts == CST_TEST_TRUE) {
        if (w.set) w.set->extentBits |= groupBits;
        fired = true;
        if (!w.ids) {
          dropGroup();
          break;
        }
        bool ok = true;
        for (uint16_t g = 0; g < groupCount && ok; ++g) {
          ok = cst_AddUniqueId(group[g], kListedInline, w.ids, w.idCount) == CST_OK;
        }
        if (!ok) {
          answer = CST_TEST_ERROR;
          break;
        }
      }
      dropGroup();
    }
    i = next;
  }
  dropGroup();
  if (answer == CST_TEST_ERROR) return answer;
  return fired ? CST_TEST_TRUE : CST_TEST_FALSE;
}

// The body of a rule against the buffers.
int cst_EvaluateRuleBody(const Walk& w, const DddRuleRecord* rule) {
  if (w.table == CST_TABLE8) {
    // The rule fires when its trigger does not hold yet: the setting is
    // changing into the trigger's state.
    const int t = cst_TestRuleCondition(w.context, w.change, &rule->trigger, nullptr);
    if (t == CST_TEST_ERROR) return t;
    if (w.ids && cst_AddUniqueId(rule->trigger.functionId, kListedInline, w.ids, w.idCount))
      return CST_TEST_ERROR;
    return t == CST_TEST_TRUE ? CST_TEST_FALSE : CST_TEST_TRUE;
  }
  return EvaluateGroups(w, rule);
}

// The trigger test with one of the trigger's values (null: none), then the
// body. CST_TEST_TRUE when the rule fired.
int cst_TestTrigger(const Walk& w, const DddRuleRecord* rule, const void* triggerValue) {
  if (w.record && w.set) {
    if (w.table == CST_TABLE8) {
      if (!AddInvolved(w.set, rule->trigger.functionId)) return CST_TEST_ERROR;
    } else {
      for (uint16_t i = 0; i < rule->conditions.count; ++i) {
        if (!AddInvolved(w.set, rule->conditions.items[i].functionId)) return CST_TEST_ERROR;
      }
      if (!AddClassIds(w.set, ExtentClassOf(rule->flags))) return CST_TEST_ERROR;
    }
  }
  if (!cst_RuleUsedInMode(w.mode, rule->flags)) return CST_TEST_FALSE;
  if (rule->conditions.count == 0) return CST_TEST_TRUE;
  if (triggerValue) {
    if (w.change->functionId != rule->trigger.functionId) return CST_TEST_ERROR;
    CstChangeValue v;
    CstValue current;
    const void* value;
    uint16_t type;
    if (cst_CopyChangeValue(w.change, &v)) {
      value = v.pointer;
      type = w.change->type;
    } else {
      if (cst_ReadCurrent(w.context, w.change->functionId, &current)) return CST_TEST_ERROR;
      value = current.Pointer();
      type = current.type;
    }
    const uint16_t t = cst_TestCondition(rule->trigger.op, rule->trigger.value.type, triggerValue, type, value);
    if (t == CST_COND_FALSE) return CST_TEST_FALSE;
    if (t != CST_COND_TRUE) return CST_TEST_ERROR;
  }
  return cst_EvaluateRuleBody(w, rule);
}

// Whether a rule fires for the change. Its trigger values are tried one at a
// time: with several 2-byte values under operator 1 only the one equal to the
// change's value; without values once, for operators 0 and 2 only. A fired
// rule with an extent class fires only when its class check says so.
bool RuleFires(const Walk& w, const DddRuleRecord* rule) {
  const DddValue& tv = rule->trigger.value;
  const uint16_t n = cst_ValueCount(tv);
  auto tryValue = [&](const void* value) {
    if (cst_TestTrigger(w, rule, value) != CST_TEST_TRUE) return false;  // errors count as not fired
    const uint16_t extentClass = ExtentClassOf(rule->flags);
    if (!extentClass) return true;
    const int r = extentClass == 4 ? cst_ExtentPaperLimits(w.mode, w.context, w.change, rule)
                                   : cst_ExtentClass(w.mode, w.context, w.change, rule, w.set);
    return r == 1;
  };
  if (n == 0) return (rule->trigger.op == 0 || rule->trigger.op == 2) && tryValue(nullptr);
  if (n > 1 && tv.length == 2 && rule->trigger.op == 1) {
    CstChangeValue v;
    CstValue current;
    uint16_t word;
    if (cst_CopyChangeValue(w.change, &v)) {
      std::memcpy(&word, v.pointer, 2);
    } else {
      if (cst_ReadCurrent(w.context, w.change->functionId, &current)) return false;
      std::memcpy(&word, current.cell, 2);
    }
    for (uint16_t i = 0; i < n; ++i) {
      const void* e = cst_ValueElement(tv, i);
      uint16_t ew;
      if (!e) return false;
      std::memcpy(&ew, e, 2);
      if (ew == word) return tryValue(e);
    }
    return false;
  }
  for (uint16_t i = 0; i < n; ++i) {
    const void* e = cst_ValueElement(tv, i);
    if (!e) return false;
    if (tryValue(e)) return true;
  }
  return false;
}

}  // namespace

uint16_t cst_ApplyRulesForItem(uint16_t mode, int recordFlag, uint16_t table, HANDLE printer,
                               ConstraintContext* context, const ItemChange* change, ConflictSet* set,
                               const DddRecord* record, uint16_t** applied, uint16_t* appliedCount, uint16_t** ids,
                               uint16_t* idCount) {
  if (!context || !context->model || !change || !record || (recordFlag && !set) ||
      (!recordFlag && (!applied || !appliedCount)) || (table != CST_TABLE7 && table != CST_TABLE8))
    return CST_EBAD;
  const DddArray<uint16_t>* numbers;
  switch (record->kind) {
    case 3: case 4: {
      const DddItemRecord* r = static_cast<const DddItemRecord*>(record);
      numbers = table == CST_TABLE7 ? &r->rules7 : &r->rules8;
      break;
    }
    case 13: case 14: {
      const DddOptionRecord* r = static_cast<const DddOptionRecord*>(record);
      numbers = table == CST_TABLE7 ? &r->rules7 : &r->rules8;
      break;
    }
    default:
      return CST_EBAD;
  }
  const Walk w{mode, recordFlag, table, printer, context, change, set, ids, idCount};
  for (uint16_t i = 0; i < numbers->count; ++i) {
    const uint16_t number = numbers->items[i];
    DddRecord* r = nullptr;
    if (ddd_GetRecordByOrdinal(1, context->model->main, context->model->linked, table == CST_TABLE7 ? 7 : 8, number,
                               &r) != DDD_OK)
      return CST_EBAD;
    DddRuleRecord* rule = static_cast<DddRuleRecord*>(r);
    if (ddd_ResolveValueArray(context->model->main, context->model->linked, &rule->trigger.value) != DDD_OK) {
      ddd_FreeRecord(&r);
      continue;
    }
    uint16_t rc = CST_OK;
    if (RuleFires(w, rule)) {
      if (recordFlag) {
        uint16_t* list = table == CST_TABLE7 ? set->fired7 : set->fired8;
        uint16_t* count = table == CST_TABLE7 ? &set->fired7Count : &set->fired8Count;
        rc = cst_AddUniqueId(number, kFiredInline, &list, count) ? CST_EBAD : CST_OK;
        (table == CST_TABLE7 ? set->fired7 : set->fired8) = list;
        cst_RaiseOutcome(&set->outcome, rule->flags & CST_RULE_OUTCOME_MASK);
      } else if (cst_ApplyRuleSettings(context, rule, applied, appliedCount) == CST_EBAD) {
        rc = CST_EBAD;
      }
    }
    ddd_FreeRecord(&r);
    if (rc) return CST_EBAD;
  }
  return CST_OK;
}

uint16_t cst_CheckItemChange(uint16_t mode, HANDLE printer, ConstraintContext* context, const ItemChange* change,
                             const uint16_t* filter, const ConflictSet* previous, ConflictSet* set,
                             uint16_t** list, uint16_t* count, uint16_t useItem) {
  if (!context || !context->model || !change || !set) return CST_EBAD;
  if (filter) {
    auto inFilter = [filter](uint16_t id) {
      for (const uint16_t* f = filter; *f; ++f) {
        if (*f == id) return true;
      }
      return false;
    };
    bool concerned = inFilter(change->functionId);
    for (uint16_t i = 0; previous && !concerned && i < previous->involvedCount; ++i) {
      concerned = inFilter(previous->involved[i]);
    }
    if (!concerned) return CST_NOT_CONCERNED;
  }
  CstChangeValue v;
  const void* value = nullptr;
  if (useItem != 1 && cst_CopyChangeValue(change, &v)) value = v.pointer;
  uint16_t kind = 0;
  DddRecord* record = nullptr;
  const int status =
      ddd_GetItem(1, context->model->main, context->model->linked, change->functionId, value, &kind, &record);
  if (status == DDD_ENOTFOUND) return CST_NOT_CONCERNED;
  if (status != DDD_OK) return CST_EBAD;
  uint16_t rc = CST_NOT_CONCERNED;
  if (record->kind == 3 || record->kind == 4 || record->kind == 13 || record->kind == 14) {
    rc = cst_ApplyRulesForItem(mode, 1, CST_TABLE7, printer, context, change, set, record, nullptr, nullptr, list,
                               count);
    if (rc == CST_OK)
      rc = cst_ApplyRulesForItem(mode, 1, CST_TABLE8, printer, context, change, set, record, nullptr, nullptr, list,
                                 count);
  }
  ddd_FreeRecord(&record);
  return rc;
}

uint16_t cst_EvaluateChange(uint16_t mode, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                            DeviceBuffer* device, const uint16_t* filter, uint16_t functionId, uint16_t type,
                            const void* value, ConflictSet* set, uint16_t** changed, uint16_t useItem) {
  if (changed) *changed = nullptr;
  if (!model || !settings || !set) return CST_EBAD;
  ConstraintContext context{model, settings, device};
  const ItemChange change{functionId, type, value};

  if (mode == CST_MODE_PAGE && value) {
    // A setting whose current value is already in conflict may be changed:
    // its current value's result is handed back with outcome 0.
    ConflictSet* current = cst_NewConflictSet();
    if (!current) return CST_ENOMEM;
    if (cst_CopyConflictSet(current, set)) {
      cst_FreeConflictSet(current);
      return CST_ENOMEM;
    }
    const uint16_t rc =
        cst_EvaluateChange(CST_MODE_PAGE, printer, model, settings, device, filter, functionId, type, nullptr,
                           current, nullptr, useItem);
    if (rc == CST_OK &&
        (current->outcome == 1 || current->outcome == 6 || current->outcome == 7 || current->outcome == 8)) {
      current->outcome = 0;
      const uint16_t copied = cst_CopyConflictSet(set, current);
      cst_FreeConflictSet(current);
      return copied;
    }
    cst_FreeConflictSet(current);
  }

  ConflictSet* previous = cst_NewConflictSet();
  if (!previous) return CST_ENOMEM;
  if (cst_CopyConflictSet(previous, set)) {
    cst_FreeConflictSet(previous);
    return CST_ENOMEM;
  }
  cst_ResetConflictSet(set);

  uint16_t listedInline[kListedInline];
  uint16_t* listed = listedInline;
  uint16_t listedCount = 0;
  uint16_t answer = CST_OK;

  const uint16_t cases = cst_CheckLinkedItems(printer, &context, &change, set, &listed, &listedCount);
  uint16_t rules = CST_NOT_CONCERNED;
  if (cases != CST_OK && cases != CST_NOT_CONCERNED) {
    answer = cases;
  } else {
    rules = cst_CheckItemChange(mode, printer, &context, &change, filter, previous, set, &listed, &listedCount,
                                useItem);
    if (rules != CST_OK && rules != CST_NOT_CONCERNED) answer = rules;
  }
  if (answer == CST_OK && cases == CST_NOT_CONCERNED && rules == CST_NOT_CONCERNED) {
    if (cst_CopyConflictSet(set, previous)) answer = CST_ENOMEM;
  }
  cst_FreeConflictSet(previous);

  if (answer == CST_OK && changed && listedCount) {
    if (cst_AddUniqueId(functionId, kListedInline, &listed, &listedCount)) {
      answer = CST_ENOMEM;
    } else {
      uint16_t* block = static_cast<uint16_t*>(GlobalAlloc(GPTR, (listedCount + 1u) * sizeof(uint16_t)));
      if (!block) {
        answer = CST_ENOMEM;
      } else {
        std::memcpy(block, listed, listedCount * sizeof(uint16_t));
        *changed = block;
      }
    }
  }
  cst_ReleaseIdList(kListedInline, listedInline, &listed, &listedCount);
  return answer;
}

CstGroupStep cst_GroupStep(const DddCondition* c, uint16_t n, uint32_t i, bool conditionHeld) {
  CstGroupStep step{false, false, i + 1};
  if (conditionHeld) {
    if (c[i].link == 3 || c[i].link == 4) {
      step.holds = true;
    } else if (c[i].link == 2) {
      // The OR partners that follow are not tested.
      uint32_t j = step.next;
      while (j < n && c[j].link == 2) ++j;
      if (j < n && (c[j].link == 3 || c[j].link == 4)) step.holds = true;
      step.next = j + 1;
    }
  } else if (c[i].link != 2) {
    // This group failed: go on after its end.
    uint32_t k = i;
    while (k < n && c[k].link != 3 && c[k].link != 4) ++k;
    step.next = (k < n ? k : i) + 1;
    step.failed = true;
  }
  return step;
}
