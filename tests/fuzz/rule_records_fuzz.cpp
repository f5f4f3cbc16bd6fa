// Fuzz target: the driver data's rule records evaluated against settings,
// over the sample model with the rules and value arrays the input carries
// (driver_records.h). As the settings core does for a change on a page: the
// change is evaluated in the input's mode; when it is let through it is stored
// with the forced settings of the rules that fired, and a failure takes the
// settings back; then the sheet-wide pass applies the rules of its ranges.
//
// Guarantees: an evaluation writes nothing into the settings; whatever the
// rules force, or fail to force, every setting still reads as its type
// allows; every evaluation ends (rules that name each other included).
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/constraint_engine.h"
#include "tests/fuzz/driver_records.h"

namespace {

using namespace driver_records;

bool Same(const Buffers& a, const Buffers& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Job job(data, size);
  if (!job.model.loaded) return 0;
  const Input& in = job.in;
  SettingsModel* model = &job.model.model;
  Buffers* b = job.buffers.get();
  const auto before = std::make_unique<Buffers>(*b);

  const uint16_t id = in.U16(2);
  const uint16_t type = SettingType(id, &b->settings, &b->device);
  uint8_t cell[8] = {};
  const uint32_t raw = in.U32(4);
  std::memcpy(cell, &raw, sizeof raw);
  const bool given = type && type != DDMTYPE_STRING && ddm_NumericTypeSize(type) && !(in.Flags() & kFlagNoValue);
  const void* value = given ? cell : nullptr;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return 0;
  uint16_t* changed = nullptr;
  const uint16_t rc = cst_EvaluateChange(in.control[1] & 3, nullptr, model, &b->settings, &b->device, nullptr, id,
                                         type, value, set, &changed, in.Flags() & kFlagUseItem ? 1 : 0);
  if (changed) GlobalFree(changed);
  if (!Same(*b, *before)) __builtin_trap();

  ConstraintContext context{model, &b->settings, &b->device};
  uint16_t inlineIds[kChangedInline];
  uint16_t* list = inlineIds;
  uint16_t count = 0;
  if (rc == CST_OK) {
    // The change let through, with what its rules force; a failure takes it all back.
    const ItemChange change{id, type, value};
    const bool stored = (!value || cst_StoreItemChange(&context, &change) == CST_OK) &&
                        cst_ApplyRuleRecords(1, &context, &list, &count, set->fired7Count, set->fired7) != CST_EBAD &&
                        cst_ApplyRuleRecords(0, &context, &list, &count, set->fired8Count, set->fired8) != CST_EBAD;
    if (!SettingsValid(&b->settings, &b->device)) __builtin_trap();
    if (!stored) *b = *before;
  }
  cst_FreeConflictSet(set);
  cst_ReleaseIdList(kChangedInline, inlineIds, &list, &count);

  if (in.Flags() & kFlagAllRanges) cst_ResolveRanges(nullptr, &context, &list, &count, g_cstSheetRanges1);
  cst_ResolveRanges(nullptr, &context, &list, &count, g_cstSheetRanges2);
  cst_ReleaseIdList(kChangedInline, inlineIds, &list, &count);
  if (!SettingsValid(&b->settings, &b->device)) __builtin_trap();
  return 0;
}
