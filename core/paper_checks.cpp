// Paper, tray and finishing checks.
#include "core/paper_checks.h"

#include <cstring>

#include "core/item_engine.h"
#include "core/paper_list.h"

namespace {

bool ReadCurrent(const ConstraintContext* context, uint16_t id, int32_t* out, uint16_t* type = nullptr) {
  uint16_t t = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(id, context->settings, context->device, &t, &length, &cell) != ITEM_OK) return false;
  if (type) *type = t;
  return ddm_ReadIntByType(&cell, t, out) != 0;
}

// A setting's value: the change's value when the change is for that setting
// and carries one, else the current value.
bool ReadOverlay(const ConstraintContext* context, const ItemChange* change, uint16_t id, int32_t* out) {
  if (change && change->functionId == id && change->value)
    return ddm_ReadIntByType(change->value, change->type, out) != 0;
  return ReadCurrent(context, id, out);
}

bool ReadOverlay16(const ConstraintContext* context, const ItemChange* change, uint16_t id, uint16_t* out) {
  int32_t v = 0;
  if (!ReadOverlay(context, change, id, &v)) return false;
  *out = static_cast<uint16_t>(v);
  return true;
}

bool Valid(const ConstraintContext* context) { return context && context->model && context->model->main; }

DddRecord* ReadPaperRecord(const ConstraintContext* context, uint16_t code) {
  DddRecord* record = nullptr;
  if (ddd_ReadRecord(0, context->model->main, context->model->linked, 10, code, 0, &record) != DDD_OK) return nullptr;
  return record;
}

bool Fits(const DddPoint& extent, const DddPoint& minimum, const DddPoint& maximum) {
  return minimum.x <= extent.x && extent.x <= maximum.x && minimum.y <= extent.y && extent.y <= maximum.y;
}

DddPoint Exchanged(const DddPoint& p) { return DddPoint{p.y, p.x}; }

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

int cst_GetPaperContext(const ConstraintContext* context, const ItemChange* change, PaperContext* out) {
  if (!Valid(context) || !out) return 0;
  PaperContext c = {};
  if (!ReadOverlay16(context, change, 262, &c.paper)) return 0;
  if (c.paper == 267) {
    if (!ReadOverlay16(context, change, 8, &c.paper)) return 0;
    c.bits |= PAPER_BIT_PAPER_8;
  } else {
    c.bits |= PAPER_BIT_PAPER_262;
  }
  if (!ReadOverlay16(context, change, 265, &c.tray)) return 0;
  if (!ddd_HasFeature(context->model->main, 0x10) && c.tray == 258) {
    if (!ReadOverlay16(context, change, 13, &c.tray)) return 0;
    c.bits |= PAPER_BIT_TRAY_13;
  } else {
    c.bits |= PAPER_BIT_TRAY_265;
  }
  int32_t mediaSwitch = 0;
  if (!ReadOverlay16(context, change, 389, &c.media) || !ReadOverlay(context, change, 1313, &mediaSwitch) ||
      !ReadOverlay16(context, change, 333, &c.insertTray) || !ReadOverlay16(context, change, 332, &c.insertSwitch) ||
      !ReadOverlay16(context, change, 266, &c.output) || !ReadOverlay16(context, change, 410, &c.paper410) ||
      !ReadOverlay16(context, change, 411, &c.paper411))
    return 0;
  c.mediaSwitch = static_cast<uint32_t>(mediaSwitch);
  c.bits |= PAPER_BIT_MEDIA | PAPER_BIT_INSERT | PAPER_BIT_OUTPUT | PAPER_BIT_PAPER_410 | PAPER_BIT_PAPER_411;
  *out = c;
  return 1;
}

int cst_GetPaperContext2(const ConstraintContext* context, const ItemChange* change, PaperContext* out) {
  if (!Valid(context) || !out) return 0;
  PaperContext c = {};
  if (!ReadOverlay16(context, change, 1883, &c.paper) || !ReadOverlay16(context, change, 1885, &c.tray)) return 0;
  c.bits = PAPER_BIT_PAPER_1883 | PAPER_BIT_TRAY_1885;
  *out = c;
  return 1;
}

int cst_GetPaperExtent(const ConstraintContext* context, uint16_t paperCode, DddPoint* extent) {
  if (!Valid(context) || !extent) return 0;
  if (ddm_IsCustomPaperCode(paperCode)) {
    const uint16_t slot = ddm_CustomPaperCodeToSlot(paperCode);
    int32_t width = 0, length = 0;
    if (!ReadCurrent(context, static_cast<uint16_t>(5889 + slot), &width) ||
        !ReadCurrent(context, static_cast<uint16_t>(5909 + slot), &length))
      return 0;
    *extent = DddPoint{static_cast<uint16_t>(width), static_cast<uint16_t>(length)};
    return 1;
  }
  if (paperCode == 256) {
    int16_t width = 0, length = 0;
    if (!ddm_GetCustomPaperSize(context->settings, context->device, &width, &length)) return 0;
    *extent = DddPoint{static_cast<uint16_t>(width), static_cast<uint16_t>(length)};
    return 1;
  }
  DddRecord* paper = ReadPaperRecord(context, paperCode);
  if (!paper) return 0;
  const int rc = ddd_GetPaperMinSize(paper, extent);
  ddd_FreeRecord(&paper);
  return rc == DDD_OK ? 1 : 0;
}

int cst_GetRangeExtents(const ConstraintContext* context, uint16_t kind, uint16_t key, DddPoint* minimum,
                        DddPoint* maximum, int* applies) {
  if (!Valid(context) || !minimum || !maximum || !applies || (kind != 5 && kind != 6)) return 0;
  DddRecord* record = nullptr;
  if (ddd_ReadRecord(0, context->model->main, context->model->linked, kind, key, 0, &record) != DDD_OK) return 0;
  int ok = ddd_GetRangeMin(record, minimum) == DDD_OK && ddd_GetRangeMax(record, maximum) == DDD_OK;
  if (ok) {
    const DddRangeRecord* range = static_cast<const DddRangeRecord*>(record);
    *applies = 0;
    for (uint16_t i = 0; i < range->list2.count; ++i)
      if (range->list2.items[i] == 262) *applies = 1;
  }
  ddd_FreeRecord(&record);
  return ok ? 1 : 0;
}

int cst_GetPrintableExtent(const ConstraintContext* context, uint16_t paperCode, DddPoint* extent) {
  if (!Valid(context) || !extent) return 0;
  DddRecord* record = ReadPaperRecord(context, paperCode);
  if (!record) return 0;
  const DddPaperRecord* paper = static_cast<const DddPaperRecord*>(record);
  int ok = 1;
  if (!ddm_IsCustomOrUserPaper(paperCode)) {
    *extent = paper->minPrintable;
  } else {
    DddPoint size = {};
    ok = cst_GetPaperExtent(context, paperCode, &size);
    if (ok && paper->marginKey == 0) {
      *extent = size;
    } else if (ok) {
      const int width = size.x - paper->margin1.x - paper->margin2.x;
      const int length = size.y - paper->margin1.y - paper->margin2.y;
      extent->x = static_cast<uint16_t>(Clamp(width, paper->minPrintable.x, paper->maxPrintable.x));
      extent->y = static_cast<uint16_t>(Clamp(length, paper->minPrintable.y, paper->maxPrintable.y));
    }
  }
  ddd_FreeRecord(&record);
  return ok;
}

int cst_TestPaperOperator9(const ConstraintContext* context, const ItemChange* change, uint16_t pairKey,
                           int16_t* bits) {
  if (!Valid(context) || !bits) return CST_EBAD;
  uint16_t paper = 0;
  if (!ReadOverlay16(context, change, 262, &paper)) return CST_EBAD;
  if (!ddm_IsCustomPaperCode(paper)) {
    if (paper != 267) return CST_COND_FALSE;
    if (!ReadOverlay16(context, change, 8, &paper)) return CST_EBAD;
    if (!ddm_IsCustomOrUserPaper(paper)) return CST_COND_FALSE;
  }
  if (pairKey == 0) return CST_COND_FALSE;
  DddPoint extent = {};
  if (!cst_GetPaperExtent(context, paper, &extent)) return CST_EBAD;
  DddRecord* record = nullptr;
  if (ddd_ReadRecord(0, context->model->main, context->model->linked, 17, pairKey, 0, &record) != DDD_OK)
    return CST_COND_FALSE;
  bool fits = true;
  if (record->kind == 17) {
    const DddPairRecord* pair = static_cast<const DddPairRecord*>(record);
    fits = Fits(extent, pair->first, pair->second);
  }
  ddd_FreeRecord(&record);
  if (fits) return CST_COND_FALSE;
  *bits = 2;
  return CST_COND_TRUE;
}

int cst_TestConditionOperator9(const ConstraintContext* context, const ItemChange* change,
                               const DddCondition* condition, int16_t* bits) {
  if (!Valid(context) || !condition || !bits) return CST_EBAD;
  const void* value = condition->value.count && condition->value.data ? condition->value.data : nullptr;
  uint16_t kind = 0;
  DddRecord* record = nullptr;
  // The further number is read only with the whole record.
  const SettingsModel* model = context->model;
  if (ddd_GetItem(1, model->main, model->linked, condition->functionId, value, &kind, &record) != DDD_OK || !record)
    return CST_COND_FALSE;
  uint16_t further = 0;
  if (kind == 3 || kind == 4) further = static_cast<const DddItemRecord*>(record)->further;
  if (kind == 13 || kind == 14) further = static_cast<const DddOptionRecord*>(record)->further;
  ddd_FreeRecord(&record);
  return cst_TestPaperOperator9(context, change, further, bits);
}

int cst_TestPaperRange(const ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                       int16_t* bits) {
  if (!Valid(context) || !condition || !bits) return CST_EBAD;
  const uint8_t op = condition->op;
  if (op != 7 && op != 8 && op != 10 && op != 11 && op != 12) return CST_COND_FALSE;
  PaperContext paper = {};
  if (!cst_GetPaperContext(context, change, &paper)) return CST_EBAD;
  if (!ddm_IsCustomOrUserPaper(paper.paper)) return CST_COND_FALSE;
  DddPoint extent = {}, minimum = {}, maximum = {};
  if (!cst_GetPaperExtent(context, paper.paper, &extent)) return CST_EBAD;
  int applies = 0;
  if (!cst_GetRangeExtents(context, 5, op == 8 ? paper.media : paper.tray, &minimum, &maximum, &applies))
    return CST_EBAD;
  bool fits;
  if (op == 11)
    fits = Fits(Exchanged(extent), minimum, maximum);
  else if (op == 12)
    fits = Fits(extent, minimum, maximum) || Fits(Exchanged(extent), minimum, maximum);
  else
    fits = Fits(extent, minimum, maximum);
  if (fits && applies) return CST_COND_FALSE;
  *bits = static_cast<int16_t>(paper.bits & (op == 8 ? 0x13u : 0x0Fu));
  return CST_COND_TRUE;
}

int cst_CheckExtentClass(int mode, const ConstraintContext* context, const ItemChange* change,
                         const DddRuleRecord* rule, int16_t* bits) {
  if (!Valid(context) || !rule || !bits) return CST_TEST_ERROR;
  if (!cst_RuleUsedInMode(static_cast<uint16_t>(mode), rule->flags)) return CST_TEST_FALSE;
  const int c = ((rule->flags & 0x3C00) >> 10);
  if (c == 4) return cst_CheckPaperLimits(mode, context, change, rule);
  if (c == 0 || c > 9) return CST_TEST_FALSE;

  PaperContext paper = {};
  if (!cst_GetPaperContext(context, change, &paper)) return CST_TEST_ERROR;
  struct Class {
    uint16_t paperField;  // 0 context paper, 410, 411
    uint16_t kind;
    uint16_t fixedKey;  // 0: keyed by a context field
    uint32_t mask;
  };
  static const Class kClasses[10] = {
      {}, {0, 5, 0, 0x0F}, {0, 5, 0, 0x13}, {0, 6, 0, 0x23}, {}, {410, 5, 4, 0x40},
      {411, 5, 264, 0x80}, {411, 6, 0, 0xA0}, {410, 6, 0, 0x60}, {0, 5, 0, 0x803},
  };
  const Class& k = kClasses[c];
  if ((c == 2 && paper.mediaSwitch == 0) || (c == 9 && paper.insertSwitch == 0)) {
    *bits = 0;
    return CST_TEST_FALSE;
  }
  const uint16_t code = k.paperField == 410 ? paper.paper410 : (k.paperField == 411 ? paper.paper411 : paper.paper);
  uint16_t key = k.fixedKey;
  if (!key) key = c == 1 ? paper.tray : c == 2 ? paper.media : c == 9 ? paper.insertTray : paper.output;
  DddPoint extent = {}, minimum = {}, maximum = {};
  int applies = 0;
  if (!cst_GetPaperExtent(context, code, &extent) ||
      !cst_GetRangeExtents(context, k.kind, key, &minimum, &maximum, &applies))
    return CST_TEST_ERROR;
  // A range that does not bound paper sizes has nothing to hold the paper against.
  if (!applies || Fits(extent, minimum, maximum)) {
    *bits = 0;
    return CST_TEST_FALSE;
  }
  uint32_t add = paper.bits & k.mask;
  if (c == 5 || c == 6) {
    const uint16_t match = c == 5 ? 4 : 264;
    const uint16_t ids[3] = {407, 408, 409};
    for (int i = 0; i < 3; ++i) {
      uint16_t v = 0;
      if (!ReadOverlay16(context, change, ids[i], &v)) return CST_TEST_ERROR;
      if (v == match) add |= PAPER_BIT_407 << i;
    }
  }
  *bits = static_cast<int16_t>(*bits | add);
  return CST_TEST_TRUE;
}

int cst_CheckPaperLimits(int mode, const ConstraintContext* context, const ItemChange* change,
                         const DddRuleRecord* rule) {
  if (!Valid(context) || !rule) return CST_TEST_ERROR;
  if (!cst_RuleUsedInMode(static_cast<uint16_t>(mode), rule->flags)) return CST_TEST_FALSE;
  int32_t second = 0;
  if (!ReadCurrent(context, 1887, &second)) return CST_TEST_ERROR;
  PaperContext paper = {};
  if (!(second ? cst_GetPaperContext2(context, change, &paper) : cst_GetPaperContext(context, change, &paper)))
    return CST_TEST_ERROR;
  if (!ddm_IsCustomOrUserPaper(paper.paper)) return CST_TEST_FALSE;
  DddPoint extent = {};
  if (!cst_GetPaperExtent(context, paper.paper, &extent)) return CST_TEST_ERROR;
  DddRecord* record = ReadPaperRecord(context, paper.paper);
  if (!record) return CST_TEST_FALSE;  // no limits to hold the paper against
  DddPoint minimum = {}, maximum = {};
  const bool read = ddd_GetPaperMinSize(record, &minimum) == DDD_OK && ddd_GetPaperMaxSize(record, &maximum) == DDD_OK;
  ddd_FreeRecord(&record);
  if (!read) return CST_TEST_FALSE;
  return Fits(extent, minimum, maximum) ? CST_TEST_FALSE : CST_TEST_TRUE;
}

namespace {

// What the page-fit test weighs besides the scale: the poster's grid and the
// printable extents of the source and output papers.
struct FitInputs {
  uint16_t layout = 0;
  int64_t m = 0, l = 0, h = 0, g = 0;
};

// 1 read, 0 the test does not apply (no poster, or no manual scaling), -1 error.
int ReadFitInputs(const ConstraintContext* context, const ItemChange* change, FitInputs* in) {
  int32_t layout = 0, multi = 0, enabled = 0;
  if (!ReadOverlay(context, change, 296, &layout) || !ReadOverlay(context, change, 321, &multi) ||
      !ReadOverlay(context, change, 1281, &enabled))
    return -1;
  if (multi != 1 || enabled == 0) return 0;
  uint16_t source = 0, output = 0;
  if (!ReadOverlay16(context, change, 8, &source) || !ReadOverlay16(context, change, 262, &output)) return -1;
  if (output == 267) output = source;
  DddPoint sourceArea = {}, outputArea = {};
  if (!cst_GetPrintableExtent(context, source, &sourceArea)) return -1;
  if (output == source)
    outputArea = sourceArea;
  else if (!cst_GetPrintableExtent(context, output, &outputArea))
    return -1;
  in->layout = static_cast<uint16_t>(layout);
  in->m = sourceArea.x, in->l = sourceArea.y, in->h = outputArea.x, in->g = outputArea.y;
  return 1;
}

// The test at scale s. Sizes, counts and scale are each 16 bits: their products need 64 bits.
int FitAt(const FitInputs& in, int64_t s) {
  const int64_t across = static_cast<int64_t>(in.layout >> 8) * 100;
  const int64_t down = static_cast<int64_t>(in.layout & 0xFF) * 100;
  const bool q = in.layout != 0x0102;
  const int64_t x = (q ? in.h : in.g) * across - s * in.m;
  const int64_t y = (q ? in.g : in.h) * down - s * in.l;
  int answer = CST_FIT_OK;
  if (x < 0 || y < 0) answer = CST_FIT_TOO_SMALL;
  if (q ? (x >= in.h * 100 && y >= in.g * 100) : (y > in.h * 100)) answer = CST_FIT_OVERFLOW;
  return answer;
}

}  // namespace

int cst_TestPageFit(const ConstraintContext* context, const ItemChange* change, uint16_t** others) {
  if (others) *others = nullptr;
  if (!Valid(context)) return CST_FIT_ERROR;
  FitInputs in;
  const int read = ReadFitInputs(context, change, &in);
  if (read < 0) return CST_FIT_ERROR;
  if (read == 0) return CST_FIT_OK;
  int32_t scale = 0;
  if (!ReadCurrent(context, 263, &scale)) return CST_FIT_ERROR;
  const int answer = FitAt(in, static_cast<uint16_t>(scale));
  if (answer == CST_FIT_OK || !others) return answer;

  static const uint16_t kInvolved[] = {8, 262, 296, 1281, 263};
  uint16_t* list = static_cast<uint16_t*>(GlobalAlloc(GPTR, (sizeof kInvolved / sizeof kInvolved[0] + 1) * 2));
  if (!list) return CST_FIT_ERROR;
  int n = 0;
  for (uint16_t id : kInvolved)
    if (!change || id != change->functionId) list[n++] = id;
  list[n] = 0;
  *others = list;
  return answer;
}

int cst_GetPageFitScales(const ConstraintContext* context, const ItemChange* change, int32_t lowest, int32_t highest,
                         int32_t* low, int32_t* high) {
  if (!Valid(context) || !low || !high || lowest > highest) return 0;
  FitInputs in;
  const int read = ReadFitInputs(context, change, &in);
  if (read < 0) return 0;
  *low = highest + 1;
  *high = highest;
  if (read == 0) {
    *low = lowest;
    return 1;
  }
  // The scales that fit are one run: below it the poster has tiles to
  // spare, above it the page outgrows the poster.
  for (int32_t s = lowest; s <= highest; ++s) {
    if (FitAt(in, s) != CST_FIT_OK) continue;
    if (*low > highest) *low = s;
    *high = s;
  }
  return 1;
}

int cst_DeriveOutputTray(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* output) {
  if (!model || !model->main || !output) return 0;
  const ConstraintContext context = {model, settings, device};
  struct Read {
    uint16_t id;
    int32_t value;
  } reads[] = {{4359, 0}, {444, 0}, {4098, 0}, {331, 0}, {320, 0}, {321, 0}, {341, 0}, {448, 0}, {4126, 0}};
  for (Read& r : reads)
    if (!ReadCurrent(&context, r.id, &r.value)) return 0;
  const int32_t finisher = reads[0].value, exit444 = reads[1].value, offset4098 = reads[2].value,
                s331 = reads[3].value, staple = reads[4].value, s321 = reads[5].value, s448 = reads[7].value,
                s4126 = reads[8].value;
  int32_t f = 0;
  if (ddd_HasFeature(model->main, DddFeatureBit(45))) {
    if (!ReadCurrent(&context, 465, &f)) return 0;
    f = f == 2;
  } else {
    if (!ReadCurrent(&context, 1328, &f)) return 0;
    f = f != 0;
  }
  const bool folded = (s321 == 2 && f) || s448 == 4 || s448 == 5;
  const bool offsetOnly = s331 != 0 && offset4098 == 0;

  int32_t out = 1;
  if (exit444 != 0) {
    static const int32_t kBy444[15] = {1, 12, 15, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, 23};
    if (exit444 == 13)
      out = finisher == 0 && s4126 != 0 ? 25 : 1;
    else if (exit444 > 0 && exit444 < 15)
      out = kBy444[exit444];
  } else {
    switch (finisher) {
      case 0:
        out = s4126 != 0 ? 26 : 1;
        break;
      case 1:
      case 2:
        if (finisher == 2) out = 24;
        if (staple != 0 && staple != 11)
          out = 12;
        else if (offsetOnly)
          out = 12;
        break;
      case 3:
        if (staple == 11 || (staple == 0 && folded))
          out = 21;
        else if (staple != 0)
          out = 12;
        else
          out = 23;
        break;
      case 4:
        if (staple == 11)
          out = 21;
        else if (staple != 0)
          out = 12;
        else if (folded)
          out = 21;
        else if (s448 == 2 || s448 == 3)
          out = 20;
        else
          out = offsetOnly ? 12 : 1;
        break;
      default:
        out = 1;
    }
  }

  uint16_t type = 0;
  int32_t current = 0;
  if (!ReadCurrent(&context, 266, &current, &type)) return 0;
  if (current != out) {
    uint64_t cell = 0;
    if (!ddm_StoreByType(&cell, type, static_cast<uint64_t>(out)) ||
        !ddm_StoreValue(266, settings, device, -1, type, &cell))
      return 0;
  }
  *output = static_cast<uint16_t>(out);
  return 1;
}

int cst_ResolveOutputTray(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device) {
  if (!model || !model->main) return 0;
  ConstraintContext context = {model, settings, device};
  int32_t finisher = 0;
  if (!ddd_HasFeature(model->main, DddFeatureBit(40))) return 1;
  if (!ReadCurrent(&context, 4359, &finisher)) return 0;
  if (finisher == 15) return 1;
  uint16_t output = 0;
  if (!cst_DeriveOutputTray(model, settings, device, &output)) return 0;

  // The rule lists of an option are read only with the whole record.
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  if (ddd_GetItem(1, model->main, model->linked, 266, &output, &kind, &option) != DDD_OK || !option) return 1;
  uint16_t appliedInline[kChangedInline];
  uint16_t* applied = appliedInline;
  uint16_t appliedCount = 0;
  const ItemChange change = {266, DDMTYPE_WORD, &output};
  const uint16_t rc = cst_ApplyRulesForItem(CST_MODE_SHEET, 0, CST_TABLE7, nullptr, &context, &change, nullptr,
                                            option, &applied, &appliedCount, nullptr, nullptr);
  cst_ReleaseIdList(kChangedInline, appliedInline, &applied, &appliedCount);
  ddd_FreeRecord(&option);
  return rc == CST_OK ? 1 : 0;
}

namespace {

bool StorePaper(ConstraintContext* context, int32_t code) {
  uint16_t type = 0;
  int32_t current = 0;
  if (!ReadCurrent(context, 8, &current, &type)) return false;
  uint64_t cell = 0;
  return ddm_StoreByType(&cell, type, static_cast<uint64_t>(code)) &&
         ddm_StoreValue(8, context->settings, context->device, -1, type, &cell);
}

bool IsDevmodeSize(ConstraintContext* context, int32_t paper) {
  int32_t fields = 0;
  return paper == 256 && ReadCurrent(context, 6, &fields) &&
         (static_cast<uint32_t>(fields) & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH);
}

// The value of the first paper-size option whose paper record carries the name.
int FindPaperByName(ConstraintContext* context, const WCHAR* name, int32_t* code) {
  SettingsModel* model = context->model;
  uint16_t type = 0, count = 0;
  int error = 0;
  DddRecord* item = nullptr;
  if (!ddm_GetItemInfo(model, 8, nullptr, &count, nullptr, &item, &error)) return error == 3 ? 2 : 1;
  ddm_FreeItem(item);
  for (uint16_t i = 1; i <= count; ++i) {
    DddRecord* option = ddm_GetOption(model, 8, i, &error);
    if (!option) return error == 3 ? 2 : 1;
    const void* value = nullptr;
    const WCHAR* optionName = nullptr;
    DddRecord* target = nullptr;
    bool found = false;
    if (ddm_GetOptionFields(model, option, &value, &optionName, &type, &target) == 1 && target && value) {
      const WCHAR* paperName = ddd_GetName(target);
      found = target->kind == 10 && paperName && lstrcmpW(paperName, name) == 0;
      if (found) ddm_ReadIntByType(value, type, code);
    }
    if (target) ddd_FreeRecord(&target);
    ddm_FreeOption(option);
    if (found) return 0;
  }
  return 1;
}

}  // namespace

int cst_ValidatePaperForm(HANDLE printer, ConstraintContext* context) {
  if (!Valid(context)) return 1;
  int32_t paper = 0;
  if (!ReadCurrent(context, 8, &paper)) return 1;
  if (paper > 0 && paper_IsBuiltinForm(printer, paper) == 1 && paper_IsDddPaperCode(context->model, paper) == 1)
    return 0;
  if (IsDevmodeSize(context, paper) && ddm_ReadSwitch5200(context->settings, context->device)) return 0;
  if (paper_HasList(context->model) == 1) {
    const uint16_t form = static_cast<uint16_t>(paper);
    int16_t id = 0;
    if (paper_ListFind(context->model, PAPER_KEY_FORM, &form, PAPER_RET_ID, &id) != PAPER_OK) return 1;
    return StorePaper(context, id) ? 0 : 1;
  }
  WCHAR* formName = paper > 0 ? paper_GetFormName(printer, paper) : nullptr;
  if (!formName) return 1;
  int32_t code = 0;
  int rc = FindPaperByName(context, formName, &code);
  GlobalFree(formName);
  if (rc == 0 && !StorePaper(context, code)) rc = 1;
  return rc;
}

int cst_CheckSheetPaper(int validate, HANDLE printer, ConstraintContext* context, uint16_t** list,
                        uint16_t* count) {
  if (!Valid(context) || !list || !count) return 1;
  int32_t paper = 0;
  if (!ReadCurrent(context, 8, &paper)) return 1;
  const bool devmodeSize = IsDevmodeSize(context, paper);
  if (devmodeSize && ddm_ReadSwitch5200(context->settings, context->device) &&
      !ddm_SyncCustomPaperSize(1, context->settings, context->device))
    return 1;
  bool known = true;
  if (validate && !devmodeSize && cst_ValidatePaperForm(printer, context) != 0) known = false;
  if (known) {
    if (!ReadCurrent(context, 8, &paper)) return 1;
    if (paper_HasList(context->model) == 1) {
      const int16_t id = static_cast<int16_t>(paper);
      int16_t found = 0;
      known = paper_ListFind(context->model, PAPER_KEY_ID, &id, PAPER_RET_ID, &found) == PAPER_OK;
    } else {
      known = paper_IsDddPaperCode(context->model, paper) == 1;
    }
  }
  if (known) return 0;
  DddValue value = {};
  uint16_t type = 0;
  if (ddd_GetDefaultValue(context->model->main, context->model->linked, 8, &value, &type) != DDD_OK) return 1;
  int32_t code = 0;
  const bool read = value.data && ddm_ReadIntByType(value.data, value.type, &code);
  ddd_FreeValue(&value);
  if (!read || !StorePaper(context, code)) return 1;
  return cst_AddUniqueId(8, kChangedInline, list, count) == CST_OK ? 0 : 1;
}
