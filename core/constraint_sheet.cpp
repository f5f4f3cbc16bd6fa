// The sheet-wide pass of the constraint engine: the rules of whole ranges of
// settings applied to a settings record, so that it ends consistent.
#include <initializer_list>

#include "core/constraint_extent.h"
#include "core/constraint_internal.h"
#include "core/model_config.h"

const CstIdRange g_cstSheetRanges1[] = {{36905, 36905}, {4097, 4368}, {5121, 5207}, {0, 0}};
const CstIdRange g_cstSheetRanges2[] = {{8, 8},     {16, 16},   {13, 13}, {7, 7},   {12, 12}, {262, 262},
                                        {265, 265}, {14, 14},   {18, 18}, {1321, 1321}, {0, 0}};

namespace {

constexpr uint16_t kOrientation = 7;

// Turns orientation over for the time its rules are applied, so that they see
// it as changing into its value, and sets it back when it goes out of scope,
// whatever path the pass leaves by.
class OrientationTurn {
 public:
  OrientationTurn(ConstraintContext* context, const CstValue& current) : context_(context), saved_(current) {}
  bool Turn() {
    int32_t v = 0;
    if (!ddm_ReadIntByType(saved_.cell, saved_.type, &v)) return false;
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, saved_.type, v == 2 ? 1 : 2);
    if (ddm_SetValue(kOrientation, context_->settings, context_->device, saved_.type,
                     static_cast<int32_t>(saved_.length), cell))
      return false;
    turned_ = true;
    return true;
  }
  ~OrientationTurn() {
    if (turned_)
      ddm_SetValue(kOrientation, context_->settings, context_->device, saved_.type,
                   static_cast<int32_t>(saved_.length), saved_.cell);
  }
  OrientationTurn(const OrientationTurn&) = delete;
  OrientationTurn& operator=(const OrientationTurn&) = delete;

 private:
  ConstraintContext* context_;
  CstValue saved_;
  bool turned_ = false;
};

// The rules of one setting's current option (for copies, of its item) in
// apply mode: 0, 1 on a reader or rule error. A setting that cannot be read
// or has no record is passed over.
uint16_t ResolveOne(HANDLE printer, ConstraintContext* context, uint16_t id, uint16_t** list, uint16_t* count) {
  CstValue current;
  if (cst_ReadCurrent(context, id, &current)) return CST_OK;
  const ItemChange change{id, current.type, current.Pointer()};
  uint16_t kind = 0;
  DddRecord* record = nullptr;
  const int status = ddd_GetItem(1, context->model->main, context->model->linked, id,
                                 id == 12 ? nullptr : current.Pointer(), &kind, &record);
  if (status == DDD_ENOTFOUND) return CST_OK;
  if (status != DDD_OK) return CST_EBAD;
  uint16_t rc = CST_OK;
  if (record->kind == 3 || record->kind == 4 || record->kind == 13 || record->kind == 14) {
    OrientationTurn turn(context, current);
    if (id == kOrientation && !turn.Turn()) rc = CST_EBAD;
    for (uint16_t table : {CST_TABLE7, CST_TABLE8}) {
      if (rc == CST_OK)
        rc = cst_ApplyRulesForItem(CST_MODE_SHEET, 0, table, printer, context, &change, nullptr, record, list, count,
                                   nullptr, nullptr);
    }
  }
  ddd_FreeRecord(&record);
  return rc;
}

bool ReadWord(ConstraintContext* context, uint16_t id, uint16_t* out) {
  CstValue v;
  int32_t n = 0;
  if (cst_ReadCurrent(context, id, &v) || !ddm_ReadIntByType(v.cell, v.type, &n)) return false;
  *out = static_cast<uint16_t>(n);
  return true;
}

// Stores a derived finishing position when it differs from the stored one.
uint16_t StoreDerived(ConstraintContext* context, uint16_t id, uint16_t value, uint16_t** list, uint16_t* count) {
  uint16_t stored = 0;
  if (!ReadWord(context, id, &stored)) return CST_EBAD;
  if (stored == value) return CST_OK;
  const ItemChange change{id, DDMTYPE_WORD, &value};
  if (cst_StoreItemChange(context, &change)) return CST_EBAD;
  return cst_AddUniqueId(id, kChangedInline, list, count) ? CST_EBAD : CST_OK;
}

// Staple and punch positions and the finishing class follow orientation and feed.
uint16_t DeriveFinishing(ConstraintContext* context, uint16_t** list, uint16_t* count) {
  uint16_t orientation = 0, feed = 0, finishingClass = 0, staple = 0, punch = 0;
  if (!ReadWord(context, kOrientation, &orientation) || !ReadWord(context, 295, &feed) ||
      !ReadWord(context, 325, &finishingClass) || !ReadWord(context, 326, &staple) || !ReadWord(context, 344, &punch))
    return CST_EBAD;
  FinishingQuery q{orientation, feed, 0, finishingClass};
  uint16_t position = 0;
  uint16_t current = 0;
  if (ReadWord(context, 267, &current) && cst_DeriveBindingPosition(context, q, current, &position) == 0 &&
      position != current && StoreDerived(context, 267, position, list, count))
    return CST_EBAD;
  q.device = staple;
  if (ReadWord(context, 320, &current) && cst_DeriveFinishingPosition(context, 320, q, current, &position) == 0 &&
      StoreDerived(context, 320, position, list, count))
    return CST_EBAD;
  q.device = punch;
  if (ReadWord(context, 341, &current) && cst_DeriveFinishingPosition(context, 341, q, current, &position) == 0 &&
      StoreDerived(context, 341, position, list, count))
    return CST_EBAD;
  return CST_OK;
}

}  // namespace

uint16_t cst_DeriveFinishingPosition(ConstraintContext* context, uint16_t functionId, FinishingQuery query,
                                     uint16_t current, uint16_t* position) {
  if (!context || !context->model || !position) return CST_EBAD;
  if (ddm_MapFinishingFromDevice(functionId, &query, position) != 0) return CST_EBAD;
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  const int listed = ddd_GetItem(0, context->model->main, context->model->linked, functionId, position, &kind, &option);
  ddd_FreeRecord(&option);
  if (listed == DDD_OK || *position == current) return CST_OK;
  // Unnamed: the person's position stays, placed anew on the turned page.
  *position = current;
  FinishingQuery page = query;
  page.pagePosition = current;
  uint16_t device = 0;
  if (ddm_MapFinishingToDevice(functionId, &page, &device) != 0) return CST_OK;
  const ItemChange follow{static_cast<uint16_t>(functionId == 320 ? 326 : 344), DDMTYPE_WORD, &device};
  return cst_StoreItemChange(context, &follow) ? CST_EBAD : CST_OK;
}

uint16_t cst_DeriveBindingPosition(ConstraintContext* context, FinishingQuery query, uint16_t current,
                                   uint16_t* position) {
  if (!context || !context->model || !position) return CST_EBAD;
  // A position of the class already is not turned into the other position
  // of its class, which the model's list need not hold.
  uint16_t currentClass = 0;
  *position = current;
  if (ddm_GetFinishingClass(current, &currentClass) == 0 && currentClass == query.device) return CST_OK;
  uint16_t turned = 0;
  if (ddm_MapFinishingClassToPos(&query, &turned) != 0) return CST_EBAD;
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  const int listed = ddd_GetItem(0, context->model->main, context->model->linked, 267, &turned, &kind, &option);
  ddd_FreeRecord(&option);
  if (listed == DDD_OK) *position = turned;
  return CST_OK;
}

uint16_t cst_ResolveRanges(HANDLE printer, ConstraintContext* context, uint16_t** list, uint16_t* count,
                           const CstIdRange* table) {
  if (!context || !context->model || !context->settings || !list || !*list || !count || !table) return CST_EBAD;
  for (const CstIdRange* r = table; r->first != 0; ++r) {
    for (uint32_t id = r->first; id <= r->last; ++id) {
      if (ResolveOne(printer, context, static_cast<uint16_t>(id), list, count)) return CST_EBAD;
    }
  }
  return DeriveFinishing(context, list, count);
}

uint16_t cst_ResolveSheet(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                          const CstSheetMessage* message, WCHAR** text) {
  if (text) *text = nullptr;
  if (!model || !settings || !device) return CST_EBAD;
  ConstraintContext context{model, settings, device};
  uint16_t inlineIds[kChangedInline];
  uint16_t* ids = inlineIds;
  uint16_t count = 0;
  struct Release {
    uint16_t* inlineIds;
    uint16_t** ids;
    uint16_t* count;
    ~Release() { cst_ReleaseIdList(kChangedInline, inlineIds, ids, count); }
  } release{inlineIds, &ids, &count};

  if (cst_SheetPaper(printer, &context, &ids, &count)) return CST_EBAD;
  cst_ResolveRanges(printer, &context, &ids, &count, g_cstSheetRanges1);
  if (cst_ResolveRanges(printer, &context, &ids, &count, g_cstSheetRanges2)) return CST_EBAD;

  // A stored job needs a user name unless the model enforces its job type.
  if (!ddd_HasFeature(model->main, DddFeatureBit(46))) {
    CstValue user;
    uint16_t jobType = 0;
    uint16_t flags = 0;
    if (cst_ReadCurrent(&context, 5129, &user) == ITEM_OK && user.type == DDMTYPE_STRING && !user.text[0] &&
        ReadWord(&context, 334, &jobType) && (jobType == 1 || jobType == 2) &&
        !(cfg_GetOverrideFlags(334, model->overrides, &flags) && (flags & OVR_ENFORCED))) {
      if (StoreDerived(&context, 334, 0, &ids, &count)) return CST_EBAD;
    }
  }

  if (!cst_SheetOutputTray(model, settings, device)) return CST_EBAD;
  uint16_t answer = CST_APPLIED_NONE;
  if (count && (!message || !text)) {
    answer = CST_APPLIED;  // changed; no message asked for
  } else if (count) {
    WCHAR* built = nullptr;
    if (!cst_SheetMessage(&built, message, &context, ids, count)) {
      answer = CST_EBAD;
    } else {
      answer = built && built[0] ? CST_APPLIED : CST_APPLIED_NONE;
      *text = built;
    }
  }
  cfg_ApplyOverrides(model->overrides, settings, device, 1);
  return answer;
}
