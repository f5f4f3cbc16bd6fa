// Conflict sets, ID lists, outcome ranks and the value comparison of the
// constraint engine.
#include <cstring>

#include "core/constraint_engine.h"
#include "core/item_engine.h"

namespace {

void PointAtInline(ConflictSet* set) {
  set->fired7 = set->fired7Inline;
  set->fired8 = set->fired8Inline;
  set->involved = set->involvedInline;
}

void FreeGrownLists(ConflictSet* set) {
  cst_ReleaseIdList(kFiredInline, set->fired7Inline, &set->fired7, &set->fired7Count);
  cst_ReleaseIdList(kFiredInline, set->fired8Inline, &set->fired8, &set->fired8Count);
  cst_ReleaseIdList(kInvolvedInline, set->involvedInline, &set->involved, &set->involvedCount);
}

// Copies one list into `to`'s storage: inline when it fits, else a new block
// with the same room for growth as the original.
bool CopyList(uint16_t inlineCapacity, const uint16_t* from, uint16_t count, uint16_t* toInline, uint16_t** to,
              uint16_t* toCount) {
  *to = toInline;
  *toCount = 0;
  if (count > inlineCapacity) {
    const uint32_t grown = count - inlineCapacity;
    const uint32_t room = inlineCapacity + (grown + kIdListGrowth - 1) / kIdListGrowth * kIdListGrowth;
    uint16_t* block = static_cast<uint16_t*>(GlobalAlloc(GPTR, room * sizeof(uint16_t)));
    if (!block) return false;
    *to = block;
  }
  if (count) std::memcpy(*to, from, count * sizeof(uint16_t));
  *toCount = count;
  return true;
}

struct RankRow {
  int code;
  int rank;
};
constexpr RankRow kRanks[] = {{6, 900},  {1, 800},  {7, 700},  {8, 600},  {15, 590}, {14, 580},
                              {12, 555}, {10, 550}, {13, 545}, {11, 540}, {2, 500},  {5, 400},
                              {3, 300},  {9, 270},  {4, 200},  {0, 100}};

bool IsSigned(uint16_t type) { return type == DDMTYPE_SHORT || type == DDMTYPE_LONG || type == DDMTYPE_INT; }

int64_t ReadNumber(uint16_t type, const void* p) {
  switch (ddm_NumericTypeSize(type)) {
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return IsSigned(type) ? static_cast<int64_t>(static_cast<int32_t>(v)) : static_cast<int64_t>(v);
    }
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return IsSigned(type) ? static_cast<int64_t>(static_cast<int16_t>(v)) : static_cast<int64_t>(v);
    }
    default:
      return *static_cast<const uint8_t*>(p);
  }
}

int CompareStrings(const WCHAR* a, const WCHAR* b) {
  size_t i = 0;
  for (; a[i] && a[i] == b[i]; ++i) {}
  if (a[i] == b[i]) return 0;
  return a[i] < b[i] ? -1 : 1;
}

}  // namespace

ConflictSet* cst_NewConflictSet() {
  ConflictSet* set = static_cast<ConflictSet*>(GlobalAlloc(GPTR, sizeof(ConflictSet)));
  if (set) PointAtInline(set);
  return set;
}

void cst_FreeConflictSet(ConflictSet* set) {
  if (!set) return;
  FreeGrownLists(set);
  GlobalFree(set);
}

void cst_ResetConflictSet(ConflictSet* set) {
  if (!set) return;
  FreeGrownLists(set);
  std::memset(set, 0, sizeof *set);
  PointAtInline(set);
}

uint16_t cst_CopyConflictSet(ConflictSet* to, const ConflictSet* from) {
  if (!to || !from) return CST_EBAD;
  if (to == from) return CST_OK;
  cst_ResetConflictSet(to);
  to->reserved = from->reserved;
  to->outcome = from->outcome;
  to->extentBits = from->extentBits;
  if (!CopyList(kFiredInline, from->fired7, from->fired7Count, to->fired7Inline, &to->fired7, &to->fired7Count) ||
      !CopyList(kFiredInline, from->fired8, from->fired8Count, to->fired8Inline, &to->fired8, &to->fired8Count) ||
      !CopyList(kInvolvedInline, from->involved, from->involvedCount, to->involvedInline, &to->involved,
                &to->involvedCount)) {
    cst_ResetConflictSet(to);
    return CST_ENOMEM;
  }
  return CST_OK;
}

uint16_t cst_AddUniqueId(uint16_t id, uint16_t inlineCapacity, uint16_t** list, uint16_t* count) {
  if (!list || !*list || !count) return CST_EBAD;
  for (uint16_t i = 0; i < *count; ++i) {
    if ((*list)[i] == id) return CST_OK;
  }
  const uint16_t n = *count;
  if (n == 0xFFFF) return CST_ENOMEM;
  if (n >= inlineCapacity && (n - inlineCapacity) % kIdListGrowth == 0) {
    // Full: the next block has five more entries. The old one is freed only
    // when it was itself a grown block.
    uint16_t* block = static_cast<uint16_t*>(GlobalAlloc(GPTR, (n + kIdListGrowth) * sizeof(uint16_t)));
    if (!block) return CST_ENOMEM;
    std::memcpy(block, *list, n * sizeof(uint16_t));
    if (n > inlineCapacity) GlobalFree(*list);
    *list = block;
  }
  (*list)[n] = id;
  *count = n + 1;
  return CST_OK;
}

void cst_ReleaseIdList(uint16_t inlineCapacity, uint16_t* inlineStorage, uint16_t** list, uint16_t* count) {
  if (!list || !count) return;
  if (*list && *list != inlineStorage && *count > inlineCapacity) GlobalFree(*list);
  *list = inlineStorage;
  *count = 0;
}

int cst_OutcomeRank(int code) {
  for (const RankRow& r : kRanks) {
    if (r.code == code) return r.rank;
  }
  return 0;
}

void cst_RaiseOutcome(int16_t* outcome, int code) {
  if (!outcome) return;
  const int rank = cst_OutcomeRank(code);
  if (rank == 0) return;
  if (rank > cst_OutcomeRank(*outcome)) *outcome = static_cast<int16_t>(code);
}

uint16_t cst_TestCondition(uint8_t op, uint16_t referenceType, const void* reference, uint16_t valueType,
                           const void* value) {
  if (!reference || !value) return CST_COND_NULL;
  if (referenceType != valueType) return CST_COND_TYPES_DIFFER;
  if (op == 9 || op >= 13) return CST_COND_BAD_OPERATOR;
  const bool ordered = op >= 3 && op <= 6;
  int cmp = 0;
  if (valueType == DDMTYPE_STRING) {
    if (ordered) return CST_COND_BAD_OPERATOR;
    cmp = CompareStrings(static_cast<const WCHAR*>(value), static_cast<const WCHAR*>(reference));
  } else if (valueType == DDMTYPE_BOOL) {
    if (ordered) return CST_COND_BAD_OPERATOR;
    cmp = ReadNumber(valueType, value) == ReadNumber(referenceType, reference) ? 0 : 1;
  } else if (ddm_NumericTypeSize(valueType)) {
    const int64_t v = ReadNumber(valueType, value);
    const int64_t r = ReadNumber(referenceType, reference);
    cmp = v < r ? -1 : (v > r ? 1 : 0);
  } else {
    return CST_COND_NOT_COMPARABLE;
  }
  bool holds;
  switch (op) {
    case 2: holds = cmp != 0; break;
    case 3: holds = cmp < 0; break;
    case 4: holds = cmp <= 0; break;
    case 5: holds = cmp > 0; break;
    case 6: holds = cmp >= 0; break;
    default: holds = cmp == 0; break;  // 0, 1, 7, 8, 10-12
  }
  return holds ? CST_COND_TRUE : CST_COND_FALSE;
}
