// The paper list of an open settings model: the driver data's papers, then the
// spooler forms that fit the custom size limits, and the lookups over them.
#include <cstring>

#include "core/dme_rules.h"
#include "core/paper_list.h"

namespace {

constexpr uint16_t kCustomSize = 256;
constexpr uint16_t kCustomLimitsCode = 262;

bool Equal(const WCHAR* a, const WCHAR* b) { return a && b && !lstrcmpW(a, b); }

void SetName(PaperEntry* e, const WCHAR* name) { lstrcpynW(e->name, name ? name : TEXT(""), kPaperNameChars); }

void FromForm(PaperEntry* e, const FORM_INFO_1W& form, uint16_t number) {
  e->formNumber = number;
  e->width = form.Size.cx;
  e->length = form.Size.cy;
  e->imageable = form.ImageableArea;
}

// The custom-size entry: its size is the first extent of the paper-size
// default, its imageable area follows the record's two margin pairs.
bool FillCustomEntry(SettingsModel* model, const DddRecord* record, PaperEntry* e) {
  DddPoint min{}, max{}, first{}, second{};
  int code = 0;
  if (!ddm_GetDefaultSizeRange(model, 8, &min, &max, &code)) return false;
  if (ddd_GetPaperMargins(record, &first, &second) != DDD_OK) return false;
  SetName(e, ddd_GetName(record));
  e->formNumber = 0;
  e->width = min.x * 100;
  e->length = min.y * 100;
  e->imageable.left = first.x * 100;
  e->imageable.top = second.y * 100;
  e->imageable.right = (min.x - second.x) * 100;
  e->imageable.bottom = (min.y - first.y) * 100;
  return true;
}

// Fills the driver entries; false when a paper has no form to stand on.
bool FillDriverEntries(SettingsModel* model, const PaperForms& forms, PaperEntry* entries, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(0, model->main, model->linked, 10, i + 1u, &record) != DDD_OK || !record) return false;
    const DddPaperRecord* paper = static_cast<const DddPaperRecord*>(record);
    const uint16_t code = paper->key;
    PaperEntry* e = &entries[i];
    bool ok = false;
    if (code == kCustomSize) {
      ok = FillCustomEntry(model, record, e);
    } else if (code >= 1 && code <= forms.count && (forms.items[code - 1].Flags & FORM_BUILTIN)) {
      FromForm(e, forms.items[code - 1], code);
      SetName(e, forms.items[code - 1].pName);
      ok = true;
    } else {
      for (DWORD f = 0; f < forms.count && !ok; ++f) {
        if (!Equal(forms.items[f].pName, ddd_GetName(record))) continue;
        FromForm(e, forms.items[f], static_cast<uint16_t>(f + 1));
        SetName(e, ddd_GetName(record));
        ok = true;
      }
    }
    e->paperId = static_cast<int16_t>(code);
    ddd_FreeRecord(&record);
    if (!ok) return false;
  }
  return true;
}

uint16_t FillFormEntries(SettingsModel* model, const PaperForms& forms, PaperEntry* entries, uint16_t driverCount,
                         uint16_t room) {
  DddPoint min{}, max{};
  if (!ddm_GetPaperSizeLimits(model, kCustomLimitsCode, &min, &max)) return 0;
  uint16_t added = 0;
  for (DWORD f = 0; f < forms.count && added < room; ++f) {
    const FORM_INFO_1W& form = forms.items[f];
    bool listed = false;
    for (uint16_t d = 0; d < driverCount && !listed; ++d) listed = Equal(form.pName, entries[d].name);
    if (listed) continue;
    const LONG w = form.Size.cx, l = form.Size.cy;
    if (w < min.x * 100 || w > max.x * 100 || l < min.y * 100 || l > max.y * 100) continue;
    PaperEntry* e = &entries[driverCount + added];
    FromForm(e, form, static_cast<uint16_t>(f + 1));
    SetName(e, form.pName);
    e->paperId = static_cast<int16_t>(kFirstFormPaperId + added);
    ++added;
  }
  return added;
}

int Total(const PaperList* list) { return list->driverCount + list->formCount; }

// The list of a model, or the list call's error.
int ListOf(SettingsModel* model, PaperList** list) {
  if (!model) return PAPER_ENOMODEL;
  if (!model->papers) return PAPER_ENOLIST;
  *list = model->papers;
  return PAPER_OK;
}

int Answer(const PaperEntry& e, int returnKind, void* out) {
  if (!out) return PAPER_EBAD;
  switch (returnKind) {
    case PAPER_RET_ID:
      std::memcpy(out, &e.paperId, sizeof e.paperId);
      return PAPER_OK;
    case PAPER_RET_FORM:
      std::memcpy(out, &e.formNumber, sizeof e.formNumber);
      return PAPER_OK;
    case PAPER_RET_NAME: {
      const WCHAR* name = e.name;
      std::memcpy(out, &name, sizeof name);
      return PAPER_OK;
    }
    case PAPER_RET_SIZE: {
      const uint64_t size = (static_cast<uint64_t>(static_cast<uint32_t>(e.length / 100)) << 32) |
                            static_cast<uint32_t>(e.width / 100);
      std::memcpy(out, &size, sizeof size);
      return PAPER_OK;
    }
    default:
      return PAPER_EBAD;
  }
}

}  // namespace

int paper_IsFormListEnabled(SettingsModel* model, DeviceBuffer* device) {
  if (!model || !model->dme || !device || !dme_IsFormDbOn(model->dme)) return 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(5201, nullptr, device, &type, &length, &cell)) return 0;
  return cell ? 1 : 0;
}

int paper_BuildList(HANDLE printer, SettingsModel* model, DeviceBuffer* device) {
  if (!model) return PAPER_ENOMODEL;
  paper_FreeList(model);
  if (!printer || !device) return PAPER_EBAD;
  if (!paper_IsFormListEnabled(model, device)) return PAPER_OK;
  const uint16_t capacity = static_cast<uint16_t>(ddd_GetEntryValue(model->main, 41, 2, 0));
  const uint16_t driverCount = ddd_GetRecordCount(model->main, 10);
  if (capacity < driverCount) return PAPER_EBAD;
  PaperEntry* entries =
      static_cast<PaperEntry*>(GlobalAlloc(GPTR, (capacity ? capacity : 1u) * sizeof(PaperEntry)));
  PaperList* list = static_cast<PaperList*>(GlobalAlloc(GPTR, sizeof(PaperList)));
  if (!entries || !list) {
    if (entries) GlobalFree(entries);
    if (list) GlobalFree(list);
    return PAPER_EBAD;
  }
  PaperForms forms(printer);
  if (!FillDriverEntries(model, forms, entries, driverCount)) {
    GlobalFree(entries);
    GlobalFree(list);
    return PAPER_EBAD;
  }
  list->entries = entries;
  list->driverCount = driverCount;
  list->formCount = FillFormEntries(model, forms, entries, driverCount, static_cast<uint16_t>(capacity - driverCount));
  model->papers = list;
  return PAPER_OK;
}

int paper_HasList(SettingsModel* model) { return model && model->papers ? 1 : 0; }

int paper_FreeList(SettingsModel* model) {
  if (!model) return PAPER_ENOMODEL;
  if (model->papers) {
    if (model->papers->entries) GlobalFree(model->papers->entries);
    GlobalFree(model->papers);
    model->papers = nullptr;
  }
  return PAPER_OK;
}

int paper_ListCount(SettingsModel* model, int kind) {
  PaperList* list = nullptr;
  const int rc = ListOf(model, &list);
  if (rc != PAPER_OK) return rc;
  switch (kind) {
    case PAPER_COUNT_DRIVER:
      return list->driverCount;
    case PAPER_COUNT_FORMS:
      return list->formCount;
    case PAPER_COUNT_ALL:
      return Total(list);
    case PAPER_COUNT_NO_CUSTOM:
      for (int i = 0; i < Total(list); ++i) {
        if (list->entries[i].formNumber == 0) return Total(list) - 1;
      }
      return Total(list);
    default:
      return PAPER_EBAD;
  }
}

int paper_ListFind(SettingsModel* model, int keyKind, const void* key, int returnKind, void* out) {
  PaperList* list = nullptr;
  const int rc = ListOf(model, &list);
  if (rc != PAPER_OK) return rc;
  if (!key || !out || keyKind < PAPER_KEY_ID || keyKind > PAPER_KEY_NAME) return PAPER_EBAD;
  for (int i = 0; i < Total(list); ++i) {
    const PaperEntry& e = list->entries[i];
    bool hit = false;
    if (keyKind == PAPER_KEY_ID) {
      int16_t id = 0;
      std::memcpy(&id, key, sizeof id);
      hit = e.paperId == id;
    } else if (keyKind == PAPER_KEY_FORM) {
      uint16_t number = 0;
      std::memcpy(&number, key, sizeof number);
      hit = e.formNumber == number;
    } else {
      hit = Equal(e.name, static_cast<const WCHAR*>(key));
    }
    if (hit) return Answer(e, returnKind, out);
  }
  return PAPER_ENOTFOUND;
}

int paper_ListGetAt(SettingsModel* model, int index, int returnKind, void* out) {
  PaperList* list = nullptr;
  const int rc = ListOf(model, &list);
  if (rc != PAPER_OK) return rc;
  if (index < 0 || index >= Total(list)) return PAPER_ENOTFOUND;
  return Answer(list->entries[index], returnKind, out);
}

int paper_ListToArray(SettingsModel* model, int kind, void** array, DWORD* byteLength, int includeCustom,
                      int32_t* customIndex) {
  PaperList* list = nullptr;
  const int rc = ListOf(model, &list);
  if (rc != PAPER_OK) return rc;
  if (!array || !byteLength || kind < PAPER_ARRAY_IDS || kind > PAPER_ARRAY_SIZES) return PAPER_EBAD;
  *array = nullptr;
  *byteLength = 0;
  if (customIndex) *customIndex = -1;
  const int count = paper_ListCount(model, includeCustom ? PAPER_COUNT_ALL : PAPER_COUNT_NO_CUSTOM);
  static constexpr DWORD kElementSize[] = {0, sizeof(WORD), sizeof(WORD), kPaperNameChars * sizeof(WCHAR),
                                           2 * sizeof(LONG)};
  // A long list of names needs more than 16 bits of length: 512 names already make 64 KB.
  const DWORD bytes = static_cast<DWORD>(count) * kElementSize[kind];
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes ? bytes : 1));
  if (!block) return PAPER_EBAD;
  int n = 0;
  bool customSkipped = false;
  for (int i = 0; i < Total(list) && n < count; ++i) {
    const PaperEntry& e = list->entries[i];
    if (e.formNumber == 0) {
      if (!includeCustom && !customSkipped) {
        customSkipped = true;
        continue;
      }
      if (includeCustom && customIndex && *customIndex < 0) *customIndex = n;
    }
    BYTE* at = block + static_cast<size_t>(n) * kElementSize[kind];
    switch (kind) {
      case PAPER_ARRAY_IDS: {
        const WORD id = static_cast<WORD>(e.paperId);
        std::memcpy(at, &id, sizeof id);
        break;
      }
      case PAPER_ARRAY_FORMS:
        std::memcpy(at, &e.formNumber, sizeof e.formNumber);
        break;
      case PAPER_ARRAY_NAMES:
        std::memcpy(at, e.name, sizeof e.name);
        break;
      default: {
        const LONG size[2] = {e.width / 100, e.length / 100};
        std::memcpy(at, size, sizeof size);
        break;
      }
    }
    ++n;
  }
  *array = block;
  *byteLength = bytes;
  return count;
}

int paper_ListGetMetrics(SettingsModel* model, int16_t paperId, SIZEL* size, SIZEL* printable, POINTL* leftBottom,
                         POINTL* rightTop) {
  PaperList* list = nullptr;
  const int rc = ListOf(model, &list);
  if (rc != PAPER_OK) return rc;
  for (int i = 0; i < Total(list); ++i) {
    const PaperEntry& e = list->entries[i];
    if (e.paperId != paperId) continue;
    const RECTL& r = e.imageable;
    if (size) *size = SIZEL{e.width / 100, e.length / 100};
    if (printable) *printable = SIZEL{(r.right - r.left) / 100, (r.bottom - r.top) / 100};
    if (leftBottom) *leftBottom = POINTL{r.left / 100, (e.length - r.bottom) / 100};
    if (rightTop) *rightTop = POINTL{(e.width - r.right) / 100, r.top / 100};
    return PAPER_OK;
  }
  return PAPER_ENOTFOUND;
}
