// Questions about items, options and paper sizes answered from the driver
// description data of an open settings model. Out-codes: 2 not found, 3 out
// of memory, 1 anything else; strings are new GlobalAlloc blocks.
#include <cstring>
#include <new>

#include "core/settings_model.h"
#include "core/text_convert.h"

namespace {

int MapCode(int ddd) { return ddd == DDD_ENOTFOUND ? 2 : ddd == DDD_ENOMEM ? 3 : 1; }

void SetCode(int* code, int value) {
  if (code) *code = value;
}


// The extents of a record an option points to: a paper's size, or the first
// extent pair of a range record.
bool RecordSize(const DddRecord* record, DddPoint* min, DddPoint* max) {
  if (!record) return false;
  if (ddd_GetPaperMinSize(record, min) == DDD_OK) return ddd_GetPaperMaxSize(record, max) == DDD_OK;
  if (ddd_GetRangeMin(record, min) == DDD_OK) return ddd_GetRangeMax(record, max) == DDD_OK;
  return false;
}

bool Near(int a, int b) { return (a > b ? a - b : b - a) <= 10; }

}  // namespace

int ddm_GetItemInfo(SettingsModel* model, uint16_t functionId, uint16_t* type, uint16_t* optionCount, WCHAR** name,
                    DddRecord** item, int* code) {
  SetCode(code, 1);
  if (!model || !item) return 0;
  uint16_t kind = 0;
  const int rc = ddd_GetItem(0, model->main, model->linked, functionId, nullptr, &kind, item);
  if (rc != DDD_OK || !*item) {
    SetCode(code, MapCode(rc));
    return 0;
  }
  if (kind != 3 && kind != 4) {
    ddd_FreeRecord(item);
    return 0;
  }
  const DddItemRecord* it = static_cast<const DddItemRecord*>(*item);
  if (optionCount) *optionCount = it->options.count;
  if (name) *name = txt_DuplicateGlobal(it->name ? it->name : TEXT(""));
  if (type) {
    DddValue v{};
    WCHAR* optionName = nullptr;
    *type = 0;
    if (it->options.count &&
        ddd_GetOptionValueAt(model->main, model->linked, functionId, 1, &v, &optionName, type) != DDD_OK)
      *type = 0;
    ddd_FreeValue(&v);
    if (optionName) GlobalFree(optionName);
  }
  SetCode(code, 0);
  return 1;
}

void ddm_FreeItem(DddRecord* item) {
  if (item) ddd_FreeRecord(&item);
}

DddRecord* ddm_GetOption(SettingsModel* model, uint16_t functionId, uint16_t i, int* code) {
  SetCode(code, 1);
  if (!model || i == 0) return nullptr;
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  const int rc = ddd_GetOptionByOrdinal(0, model->main, model->linked, functionId, i, &kind, &option);
  if (rc != DDD_OK) {
    SetCode(code, MapCode(rc));
    return nullptr;
  }
  SetCode(code, 0);
  return option;
}

void ddm_FreeOption(DddRecord* option) {
  if (option) ddd_FreeRecord(&option);
}

int ddm_GetOptionFields(SettingsModel* model, const DddRecord* option, const void** value, const WCHAR** name,
                        uint16_t* type, DddRecord** target) {
  if (!option || (option->kind != 13 && option->kind != 14)) return 0;
  const DddOptionRecord* o = static_cast<const DddOptionRecord*>(option);
  if (value) *value = o->value.data;
  if (name) *name = o->name;
  if (type) *type = o->value.type;
  if (target) {
    *target = nullptr;
    uint16_t kind = 0;
    if (model && o->targetKind) ddd_GetOptionTarget(0, model->main, model->linked, option, &kind, target);
  }
  return 1;
}

DddRecord* ddm_GetOptionRecord(SettingsModel* model, uint16_t functionId, const void* value, uint16_t* kind,
                               int* code) {
  SetCode(code, 1);
  if (!model || !value) return nullptr;
  uint16_t optionKind = 0;
  DddRecord* option = nullptr;
  int rc = ddd_GetItem(0, model->main, model->linked, functionId, value, &optionKind, &option);
  if (rc != DDD_OK || !option) {
    SetCode(code, MapCode(rc));
    return nullptr;
  }
  DddRecord* target = nullptr;
  uint16_t targetKind = 0;
  rc = ddd_GetOptionTarget(0, model->main, model->linked, option, &targetKind, &target);
  ddd_FreeRecord(&option);
  if (rc != DDD_OK || !target) {
    SetCode(code, rc == DDD_OK ? 2 : MapCode(rc));
    return nullptr;
  }
  if (kind) *kind = targetKind;
  SetCode(code, 0);
  return target;
}

int ddm_GetSizeRange(SettingsModel* model, uint16_t functionId, const void* value, DddPoint* min, DddPoint* max,
                     int* code) {
  DddRecord* record = ddm_GetOptionRecord(model, functionId, value, nullptr, code);
  if (!record) return 0;
  DddPoint lo{}, hi{};
  const bool ok = RecordSize(record, &lo, &hi);
  ddd_FreeRecord(&record);
  if (!ok) {
    SetCode(code, 1);
    return 0;
  }
  if (min) *min = lo;
  if (max) *max = hi;
  return 1;
}

int ddm_GetDefaultSizeRange(SettingsModel* model, uint16_t functionId, DddPoint* min, DddPoint* max, int* code) {
  uint64_t cell = 0;
  uint16_t type = 0;
  if (!ddm_GetDddDefault(model, functionId, &cell, &type, code)) return 0;
  if (type == DDMTYPE_STRING) {
    ddm_FreeDddValue(cell, type);
    SetCode(code, 1);
    return 0;
  }
  return ddm_GetSizeRange(model, functionId, &cell, min, max, code);
}

WCHAR* ddm_GetDefaultOptionName(SettingsModel* model, uint16_t functionId, int* code) {
  uint64_t cell = 0;
  uint16_t type = 0;
  if (!ddm_GetDddDefault(model, functionId, &cell, &type, code)) return nullptr;
  if (type == DDMTYPE_STRING) {
    ddm_FreeDddValue(cell, type);
    SetCode(code, 1);
    return nullptr;
  }
  DddRecord* record = ddm_GetOptionRecord(model, functionId, &cell, nullptr, code);
  if (!record) return nullptr;
  WCHAR* name = txt_DuplicateGlobal(ddd_GetName(record));
  ddd_FreeRecord(&record);
  SetCode(code, name ? 0 : 3);
  return name;
}

int ddm_FindOption(SettingsModel* model, uint16_t functionId, int match, const OptionMatch* query,
                   OptionMatch* result, int* code) {
  SetCode(code, 1);
  if (!model || !query || !result || match < 1 || match > 3) return 0;
  *result = OptionMatch{};
  for (uint16_t i = 1;; ++i) {
    int optionCode = 0;
    DddRecord* option = ddm_GetOption(model, functionId, i, &optionCode);
    if (!option) break;
    const void* value = nullptr;
    uint16_t type = 0;
    DddRecord* target = nullptr;
    ddm_GetOptionFields(model, option, &value, nullptr, &type, &target);
    uint32_t v = 0;
    if (value && type != DDMTYPE_STRING) ddm_ReadUIntByType(value, type, &v);
    DddPoint min{}, max{};
    const bool sized = RecordSize(target, &min, &max);
    const WCHAR* name = target ? ddd_GetName(target) : nullptr;
    bool hit = false;
    if (match == 1) {
      hit = value && static_cast<uint16_t>(v) == query->value;
    } else if (match == 2 && sized) {
      // Compared in the same orientation: a portrait query against a landscape record crosswise.
      const int qShort = query->width < query->length ? query->width : query->length;
      const int qLong = query->width < query->length ? query->length : query->width;
      const int rShort = min.x < min.y ? min.x : min.y;
      const int rLong = min.x < min.y ? min.y : min.x;
      hit = Near(qShort, rShort) && Near(qLong, rLong);
    } else if (match == 3) {
      hit = name && query->name && !lstrcmpW(name, query->name);
    }
    if (hit) {
      result->value = static_cast<uint16_t>(v);
      result->width = sized ? min.x : 0;
      result->length = sized ? min.y : 0;
      result->name = txt_DuplicateGlobal(name);
    }
    if (target) ddd_FreeRecord(&target);
    ddm_FreeOption(option);
    if (hit) {
      SetCode(code, 0);
      return 1;
    }
  }
  SetCode(code, 2);
  return 0;
}

void ddm_FreeOptionMatch(OptionMatch* match) {
  if (match && match->name) {
    GlobalFree(match->name);
    match->name = nullptr;
  }
}

int ddm_GetPaperSizeLimits(SettingsModel* model, uint16_t paperCode, DddPoint* min, DddPoint* max) {
  if (!model || !min || !max) return 0;
  DddRecord* paper = nullptr;
  if (ddd_ReadRecord(0, model->main, model->linked, 10, paperCode, 0, &paper) != DDD_OK || !paper) return 0;
  DddPoint lo{}, hi{}, m1{}, m2{};
  const bool ok = ddd_GetPaperMinPrintable(paper, &lo) == DDD_OK && ddd_GetPaperMaxPrintable(paper, &hi) == DDD_OK &&
                  ddd_GetPaperMargins(paper, &m1, &m2) == DDD_OK;
  ddd_FreeRecord(&paper);
  if (!ok) return 0;
  min->x = static_cast<uint16_t>(lo.x + m1.x + m2.x);
  min->y = static_cast<uint16_t>(lo.y + m1.y + m2.y);
  max->x = static_cast<uint16_t>(hi.x + m1.x + m2.x);
  max->y = static_cast<uint16_t>(hi.y + m1.y + m2.y);
  return 1;
}

DddValue* ddm_GetDddDefaultPtr(SettingsModel* model, uint16_t functionId, int* code) {
  SetCode(code, 1);
  if (!model) return nullptr;
  DddValue* value = new (std::nothrow) DddValue{};
  if (!value) {
    SetCode(code, 3);
    return nullptr;
  }
  uint16_t type = 0;
  const int rc = ddd_GetDefaultValue(model->main, model->linked, functionId, value, &type);
  if (rc != DDD_OK) {
    ddd_FreeValue(value);
    delete value;
    SetCode(code, MapCode(rc));
    return nullptr;
  }
  SetCode(code, 0);
  return value;
}

void ddm_FreeDddDefaultPtr(DddValue* value) {
  if (!value) return;
  ddd_FreeValue(value);
  delete value;
}
