// Dependencies the driver data does not express: stamps against the job
// language and the layout, colour management without ICM 2, the account
// component, and a model configuration that enforces the job type.
#include <cstring>

#include "core/account_component.h"
#include "core/constraint_internal.h"
#include "core/constraint_stamps.h"
#include "core/model_config.h"
#include "core/system_info.h"

namespace {

// Pseudo-IDs of the stamp page: new, edit and delete a stamp.
constexpr uint16_t kStampNew = 0x9001;
constexpr uint16_t kStampEdit = 0x9002;
constexpr uint16_t kStampDelete = 0x9003;

constexpr uint16_t kMaxStamps = 32;

struct CaseResult {
  int handled;  // 0 not concerned, 1 handled, -1 error
  int16_t outcome;
  uint16_t listed[2];
  uint16_t listedCount;
};

CaseResult Handled(int16_t outcome) { return CaseResult{1, outcome, {0, 0}, 0}; }
CaseResult Listing(int16_t outcome, uint16_t a, uint16_t b = 0) {
  return CaseResult{1, outcome, {a, b}, static_cast<uint16_t>(b ? 2 : 1)};
}
const CaseResult kNotConcerned{0, 0, {0, 0}, 0};
const CaseResult kError{-1, 0, {0, 0}, 0};


// The stamp name of setting 297, copied with its terminator.
bool ReadStampName(ConstraintContext* context, CstValue* name) {
  return cst_ReadCurrent(context, 297, name) == ITEM_OK && name->type == DDMTYPE_STRING;
}

CaseResult Evaluate(HANDLE printer, ConstraintContext* context, const ItemChange* change) {
  const bool given = change->value != nullptr;
  const int32_t v = cst_ChangeInt(change);
  switch (change->functionId) {
    case 8:
    case 321: {
      const bool clashes = change->functionId == 8 ? (given && v >= 307 && v <= 310) : (given && v == 1);
      if (!clashes) return Handled(0);
      CstValue name;
      if (!ReadStampName(context, &name)) return kError;
      return name.text[0] ? Listing(3, 297) : Handled(0);
    }
    case 293: {
      if (!given || v != 3) return Handled(0);
      DWORD version = 0;
      const int icm = sys_GetIcmVersion(&version);
      if (icm < 0) return kError;
      return icm == 0 ? Handled(1) : Handled(0);
    }
    case 298: {
      if (!given || change->type != DDMTYPE_STRING) return Handled(0);
      int32_t pjl = 0;
      if (!cst_ReadInt(context, 1333, &pjl)) return kError;
      if (!pjl) return Handled(0);
      const int flagged =
          cst_StampHasFlag(printer, context->model, static_cast<const WCHAR*>(change->value));
      return flagged == 1 ? Listing(3, 1333) : Handled(0);
    }
    case 1284:
      return Handled(6);
    case 1286:
    case kStampEdit:
    case kStampDelete: {
      if (given) return Handled(0);
      int32_t layout = 0;
      CstValue name;
      if (!cst_ReadInt(context, 321, &layout) || !ReadStampName(context, &name)) return kError;
      bool refused = layout == 1 || !name.text[0];
      if (!refused && change->functionId == kStampDelete)
        refused = cst_UserStampExists(printer, context->model, name.text) != 1;
      return refused ? Listing(1, 296, 297) : Handled(0);
    }
    case kStampNew: {
      int32_t layout = 0;
      if (!given) {
        if (!cst_ReadInt(context, 321, &layout)) return kError;
        if (layout == 1) return Listing(1, 296);
      }
      uint32_t stamps = 0;
      if (cst_CountUserStamps(printer, context->model, &stamps) && stamps >= kMaxStamps) return Listing(8, 297);
      return Handled(0);
    }
    case 1333: {
      if (given) return kNotConcerned;  // belongs to the job-code feature, which is absent
      const OverrideTable* overrides = context->model->overrides;
      uint8_t cell[8] = {};
      if (overrides && cfg_IsItemEnforced(334, overrides) && cfg_GetOverrideValue(334, overrides, cell, DDMTYPE_WORD)) {
        uint16_t jobType = 0;
        std::memcpy(&jobType, cell, 2);
        if (jobType) return Listing(15, 334);
      }
      return kNotConcerned;
    }
    case 5138:
      return Handled(0);
    case 5163: {
      if (given) return kNotConcerned;
      int32_t account = 0;
      if (!cst_ReadInt(context, 5186, &account)) return kError;
      int present = 0;
      if (account && sys_HasAccountComServer(context->model->main, &present) && present) return Listing(1, 5186);
      return kNotConcerned;
    }
    case 5186: {
      if (given) return kNotConcerned;
      int present = 0;
      sys_HasAccountComServer(context->model->main, &present);
      return present ? kNotConcerned : Handled(6);
    }
    default:
      return kNotConcerned;
  }
}

// Settings named in the involved list after a handled case.
void RelatedIds(uint16_t functionId, uint16_t related[2], uint16_t* count) {
  *count = 0;
  switch (functionId) {
    case 298:
      related[(*count)++] = 1333;
      break;
    case 1286:
    case kStampNew:
    case kStampEdit:
    case kStampDelete:
      related[(*count)++] = 296;
      related[(*count)++] = 297;
      break;
    case 5163:
      related[(*count)++] = 5186;
      break;
    default:
      break;
  }
}

}  // namespace

uint16_t cst_CheckLinkedItems(HANDLE printer, ConstraintContext* context, const ItemChange* change,
                              ConflictSet* set, uint16_t** list, uint16_t* count) {
  if (!context || !context->model || !change || !set || !list || !count) return CST_EBAD;
  const CaseResult r = Evaluate(printer, context, change);
  if (r.handled < 0) return CST_EBAD;
  if (r.handled == 0) return CST_NOT_CONCERNED;
  set->outcome = r.outcome;
  uint16_t related[2];
  uint16_t relatedCount = 0;
  RelatedIds(change->functionId, related, &relatedCount);
  for (uint16_t i = 0; i < relatedCount; ++i) {
    const uint16_t rc = cst_AddUniqueId(related[i], kInvolvedInline, &set->involved, &set->involvedCount);
    if (rc) return rc;
  }
  for (uint16_t i = 0; i < r.listedCount; ++i) {
    const uint16_t rc = cst_AddUniqueId(r.listed[i], kListedInline, list, count);
    if (rc) return rc;
  }
  return CST_OK;
}
