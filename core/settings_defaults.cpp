// The FunctionID groups with their descriptors and special records, the
// defaults of a model, and validation of current values.
#include <array>
#include <cstring>
#include <iterator>

#include "core/model_config.h"
#include "core/option_list.h"
#include "core/paper_list.h"
#include "core/dme_rules.h"
#include "core/settings_model.h"
#include "core/stamp_font.h"
#include "core/units_paper.h"
#include "core/system_info.h"

namespace {

// ---- static defaults ----
constexpr StaticDefault kSettingsVersion{1, DDMTYPE_WORD, -1, 21048, nullptr};
constexpr StaticDefault kSpecVersion{1, DDMTYPE_WORD, -1, 0x401, nullptr};
constexpr StaticDefault kDmSize{1, DDMTYPE_WORD, -1, 220, nullptr};
constexpr StaticDefault kDriverExtra{1, DDMTYPE_WORD, -1, 1576 - 220, nullptr};
constexpr StaticDefault kCopies{1, DDMTYPE_SHORT, -1, 1, nullptr};
constexpr StaticDefault kIcm{1, DDMTYPE_DWORD, -1, 1, nullptr};
constexpr StaticDefault kSignature{1, DDMTYPE_WORD, -1, 8596, nullptr};
constexpr StaticDefault kEmpty{1, DDMTYPE_STRING, 0, 0, TEXT("")};
constexpr StaticDefault kUnconsulted{1, DDMTYPE_BYTE, -1, 0, nullptr};
constexpr StaticDefault kDeviceSize{1, DDMTYPE_WORD, -1, 5432, nullptr};

bool ReadInt(const void* value, uint16_t type, int32_t* out) { return ddm_ReadIntByType(value, type, out) != 0; }

// Reads the checked value of a request as a number of the item's type.
bool RequestNumber(uint16_t functionId, const CheckRequest* r, int32_t* out) {
  if (!r || !r->value) return false;
  uint16_t stored = 0, presented = 0;
  if (dma_LookupItem(functionId, &stored, &presented, nullptr, nullptr, r->settings, r->device, nullptr, nullptr,
                     nullptr)) {
    // Without buffers the value is taken at its widest plain type.
    stored = DDMTYPE_LONG;
  }
  return ReadInt(r->value, presented ? presented : stored, out);
}

int NewString(const WCHAR* text, size_t capacityChars, size_t maxChars, DefaultRequest* r) {
  WCHAR* block = static_cast<WCHAR*>(GlobalAlloc(GPTR, capacityChars * sizeof(WCHAR)));
  if (!block) return 0;
  size_t n = 0;
  while (text && text[n] && n < maxChars && n + 1 < capacityChars) {
    block[n] = text[n];
    ++n;
  }
  block[n] = 0;
  std::memset(r->value, 0, 8);
  std::memcpy(r->value, &block, sizeof block);
  *r->type = DDMTYPE_STRING;
  *r->length = static_cast<int32_t>(n * 2 + 2);
  return 1;
}

int SetNumber(DefaultRequest* r, uint16_t type, uint32_t v) {
  std::memset(r->value, 0, 8);
  ddm_StoreByType(r->value, type, v);
  *r->type = type;
  *r->length = -1;
  return 1;
}

// The paper code of the default of 8 (overrides included).
bool DefaultPaper(SettingsModel* model, uint16_t* code) {
  uint16_t type = 0;
  int32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetDefault(model, 8, &type, &length, &cell) != 1) return false;
  int32_t v = 0;
  const bool ok = ReadInt(&cell, type, &v);
  ddm_ReleaseDefault(8, &cell, type);
  *code = static_cast<uint16_t>(v);
  return ok;
}

bool DefaultNumber(SettingsModel* model, uint16_t id, int32_t* v) {
  uint16_t type = 0;
  int32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetDefault(model, id, &type, &length, &cell) != 1) return false;
  const bool ok = ReadInt(&cell, type, v);
  ddm_ReleaseDefault(id, &cell, type);
  return ok;
}

bool DmeAllowsAny(SettingsModel* model, const CheckRequest* r, int row) {
  if (!model || !model->dme || !dme_IsSectionPresent(model->dme)) return false;
  uint64_t cell = 0;
  uint16_t type = 0;
  uint32_t length = 0;
  if (ddm_GetValue(5201, r->settings, r->device, &type, &length, &cell) || !cell) return false;
  int16_t mode = -1;
  // The paper source and collate rows carry their merge value as the rule's mode.
  if (dme_GetMerge(model->dme, row, &mode) != 1) return false;
  return mode == 1;
}

// ---- option lists (operations 4 and 8) ----

int ListHeader(OptionEntryRequest* r, uint16_t kind, int32_t count) {
  if (!r || !r->list) return 0;
  r->list->kind = kind;
  r->list->count = count;
  return 1;
}

// Entries of the printer's paper list: its name and paper ID (type 2).
int PaperListEntry(SettingsModel* model, OptionEntryRequest* r) {
  const WCHAR* name = nullptr;
  int16_t id = 0;
  if (paper_ListGetAt(model, r->index, PAPER_RET_NAME, &name) != PAPER_OK ||
      paper_ListGetAt(model, r->index, PAPER_RET_ID, &id) != PAPER_OK)
    return 0;
  r->valueCell = static_cast<uint16_t>(id);
  return opt_AnswerEntryRequest(0, name, &r->valueCell, DDMTYPE_SHORT, r);
}

// A list header's caption: the name of the setting's driver-data item.
void TakeItemCaption(const DddItemRecord* it, OptionEntryRequest* r) {
  if (!r->list || r->list->caption || !it || !it->name) return;
  const int n = lstrlenW(it->name);
  r->list->caption = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (r->list->caption) std::memcpy(r->list->caption, it->name, n * sizeof(WCHAR));
}

int PaperSizeList(SettingsModel* model, uint16_t op, OptionEntryRequest* r) {
  if (!model || !r) return 0;
  DddRecord* item = nullptr;
  uint16_t kind = 0;
  if (ddd_GetItem(0, model->main, model->linked, 8, nullptr, &kind, &item) != DDD_OK || !item) return 0;
  const DddItemRecord* it = static_cast<const DddItemRecord*>(item);
  // With a paper list the spooler's forms are offered beside the driver's papers.
  const bool listed = paper_HasList(model) != 0;
  const int32_t count = listed ? paper_ListCount(model, PAPER_COUNT_ALL) : it->options.count;
  int ok = 1;
  if (op == SVR_LIST_HEADER) {
    TakeItemCaption(it, r);
    ok = ListHeader(r, OPT_KIND_CHOICES, count);
  } else if (r->index < 0 || r->index >= count) {
    ok = 0;
  } else if (listed) {
    ok = PaperListEntry(model, r);
  } else {
    // The name stays in the request's own room until the next entry is asked for.
    WCHAR* name = r->nameRoom;
    DddValue value{};
    WCHAR* optionName = nullptr;
    uint16_t type = 0;
    ok = ddd_GetOptionValueAt(model->main, model->linked, 8, static_cast<uint16_t>(r->index + 1), &value,
                              &optionName, &type) == DDD_OK;
    if (ok) {
      lstrcpynW(name, optionName ? optionName : TEXT(""), static_cast<int>(std::size(r->nameRoom)));
      r->valueCell = 0;
      if (value.data) std::memcpy(&r->valueCell, value.data, value.length < 8 ? value.length : 8);
      opt_AnswerEntryRequest(0, name, &r->valueCell, type, r);
    }
    if (optionName) GlobalFree(optionName);
    ddd_FreeValue(&value);
  }
  ddd_FreeRecord(&item);
  return ok;
}

int CopiesList(SettingsModel* model, uint16_t op, OptionEntryRequest* r) {
  if (op == SVR_LIST_HEADER) {
    // The range is the driver's own; a driver-data item of the copies, when
    // the model has one, names them for the page's label and messages.
    DddRecord* item = nullptr;
    uint16_t kind = 0;
    if (model && r && ddd_GetItem(0, model->main, model->linked, 12, nullptr, &kind, &item) == DDD_OK && item)
      TakeItemCaption(static_cast<const DddItemRecord*>(item), r);
    ddd_FreeRecord(&item);
    return ListHeader(r, OPT_KIND_RANGE, 3);
  }
  if (!r || r->index < 0 || r->index > 2) return 0;
  const int16_t values[3] = {1, static_cast<int16_t>(ddm_GetMaxCopies(model)), 1};
  r->valueCell = static_cast<uint16_t>(values[r->index]);
  static const WCHAR kEmptyName[] = {0};
  return opt_AnswerEntryRequest(0, kEmptyName, &r->valueCell, DDMTYPE_SHORT, r);
}

int NameList(uint16_t id, uint16_t op, OptionEntryRequest* r) {
  if (!r) return 0;
  if (id == 298) {
    // Entry 0 is the resource text 426, entries 1..n the stamp names.
    int32_t count = 0;
    for (const WCHAR* p = r->stampNames; p && *p; p += lstrlenW(p) + 1) ++count;
    if (op == SVR_LIST_HEADER) return ListHeader(r, OPT_KIND_CHOICES, count + 1);
    if (r->index == 0) return opt_AnswerEntryRequest(426, nullptr, nullptr, DDMTYPE_STRING, r);
    int32_t i = 1;
    for (const WCHAR* p = r->stampNames; p && *p; p += lstrlenW(p) + 1, ++i) {
      if (i == r->index) return opt_AnswerEntryRequest(0, p, p, DDMTYPE_STRING, r);
    }
    return 0;
  }
  if (op == SVR_LIST_HEADER) return ListHeader(r, OPT_KIND_CHOICES, r->faceNames ? r->faceCount : 0);
  if (!r->faceNames || r->index < 0 || r->index >= r->faceCount) return 0;
  return opt_AnswerEntryRequest(0, r->faceNames[r->index], r->faceNames[r->index], DDMTYPE_STRING, r);
}

int HandlePublic(SettingsModel* model, uint16_t op, uint16_t id, void* request) {
  if (op == SVR_DEFAULT) {
    DefaultRequest* r = static_cast<DefaultRequest*>(request);
    switch (id) {
      case 1:
        return NewString(r->deviceName ? r->deviceName : TEXT(""), 32, 31, r);
      case 6: {
        uint32_t mask = 0;
        ddm_GetSupportedDmFields(model, &mask, 1);
        return SetNumber(r, DDMTYPE_DWORD, mask);
      }
      case 9:
      case 10: {
        uint16_t code = 0;
        DddPoint size{};
        if (!DefaultPaper(model, &code) || !ddm_GetPaperMinSize(model, code, &size)) return 0;
        return SetNumber(r, DDMTYPE_SHORT, id == 9 ? size.y : size.x);
      }
      case 15: {
        int32_t color = 0, profile = 0;
        const bool mono = DefaultNumber(model, 270, &color) && DefaultNumber(model, 345, &profile) && color == 1 &&
                          profile == 1;
        return SetNumber(r, DDMTYPE_SHORT, mono ? 1 : 2);
      }
      case 19: {
        uint16_t code = 0;
        if (!DefaultPaper(model, &code)) return 0;
        WCHAR* name = ddm_GetPaperName(model, code);
        if (!name) return 0;
        const int ok = NewString(name, 32, 31, r);
        GlobalFree(name);
        return ok;
      }
      default:
        return 0;
    }
  }
  if (op == SVR_LIST_HEADER || op == SVR_LIST_ENTRY) {
    OptionEntryRequest* r = static_cast<OptionEntryRequest*>(request);
    if (id == 8) return PaperSizeList(model, op, r);
    if (id == 12) return CopiesList(model, op, r);
    return 0;
  }
  if (op != SVR_VALIDATE && op != SVR_PUBLIC_CHECK) return 0;
  const CheckRequest* r = static_cast<const CheckRequest*>(request);
  int32_t v = 0;
  if (!RequestNumber(id, r, &v)) return 0;
  DWORD platform = 0;
  switch (id) {
    case 2:
      return v == 0x401;
    case 4:
      return v == 220 || v == 1576 || v == 212;
    case 5:
      return v == 1356 || v == 5356;
    case 7:
      return v == 1 || v == 2;
    case 11:
      return v > 0;
    case 12:
      if (op == SVR_PUBLIC_CHECK) return v > 0;
      return v >= 1 && v <= ddm_GetMaxCopies(model);
    case 13:
      if (DmeAllowsAny(model, r, 3)) return 1;
      if (op == SVR_PUBLIC_CHECK) return v > 0;
      return ddm_IsValueAllowed(model, id, r->value);
    case 15:
      return v == 1 || v == 2;
    case 16:
      return v == 1 || v == 2 || v == 3;
    case 17:
      return v >= 1 && v <= 4;
    case 18:
      if (DmeAllowsAny(model, r, 1)) return 1;
      return v == 0 || v == 1;
    case 22:
    case 23:
      sys_GetOsKind(&platform);
      if (platform == OS_KIND_9X_40 || platform == OS_KIND_NT_4) return 1;
      return v >= 1 && v <= 4;
    case 24:
    case 25:
      return 1;
    default:
      return 0;
  }
}

int HandlePrivate(SettingsModel* model, uint16_t op, uint16_t id, void* request) {
  if (op == SVR_DEFAULT) {
    DefaultRequest* r = static_cast<DefaultRequest*>(request);
    if (id == 259) {
      int code = 0;
      WCHAR* name = ddm_GetModelName(model, &code);
      if (!name) return 0;
      const int ok = NewString(name, 32, 31, r);
      GlobalFree(name);
      return ok;
    }
    if (id == 357 || id == 358) {
      LOGFONTW font{};
      stp_GetDefaultFont(&font);
      if (id == 358) return NewString(font.lfFaceName, 32, 31, r);
      void* block = GlobalAlloc(GPTR, sizeof font);
      if (!block) return 0;
      std::memcpy(block, &font, sizeof font);
      std::memset(r->value, 0, 8);
      std::memcpy(r->value, &block, sizeof block);
      *r->type = DDMTYPE_LOGFONT;
      *r->length = sizeof font;
      return 1;
    }
    if (id >= 5889 && id <= 5928) {
      DddPoint size{};
      if (!ddm_GetPaperMinSize(model, 9, &size)) return 0;
      return SetNumber(r, DDMTYPE_WORD, id <= 5908 ? size.x : size.y);
    }
    if (id >= 5929 && id <= 5948) {
      WCHAR name[15] = {};
      paper_GetCustomName(id - 5929, name, 15);
      return NewString(name, 15, 14, r);
    }
    return 0;
  }
  if (op == SVR_LIST_HEADER || op == SVR_LIST_ENTRY) {
    if (id == 298 || id == 305 || id == 358) return NameList(id, op, static_cast<OptionEntryRequest*>(request));
    return 0;
  }
  if (op != SVR_VALIDATE && op != SVR_PUBLIC_CHECK) return 0;
  const CheckRequest* r = static_cast<const CheckRequest*>(request);
  if (!r || !r->value) return 0;
  if (id == 258 || id == 8203) {
    int32_t v = 0;
    return RequestNumber(id, r, &v) && v == 8596;
  }
  if (id == 259) {
    int code = 0;
    WCHAR* name = ddm_GetModelName(model, &code);
    if (!name) return 0;
    // Compared within the 32 characters of the cell, read bytewise.
    const BYTE* current = static_cast<const BYTE*>(r->value);
    int equal = 1;
    for (int i = 0; i < 32; ++i) {
      WCHAR u;
      std::memcpy(&u, current + 2 * i, sizeof u);
      if (u != name[i]) {
        equal = 0;
        break;
      }
      if (!name[i]) break;
    }
    GlobalFree(name);
    return equal;
  }
  return 0;
}

constexpr SpecialValueRecord kDeviceName{nullptr, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kSpecVersionRec{&kSpecVersion, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kVersionRec{&kSettingsVersion, nullptr, kSvrAll};
constexpr SpecialValueRecord kDmSizeRec{&kDmSize, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kDriverExtraRec{&kDriverExtra, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kFieldsRec{nullptr, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kCheck12{nullptr, HandlePublic, 0x12};
constexpr SpecialValueRecord kPaperSizeRec{nullptr, HandlePublic, 0xC};
constexpr SpecialValueRecord kPaperLengthRec{nullptr, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kPaperWidthRec{nullptr, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kCopiesRec{&kCopies, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kColorRec{nullptr, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kDuplexRec{nullptr, HandlePublic, 0x10};
constexpr SpecialValueRecord kFormNameRec{nullptr, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kIcmRec{&kIcm, HandlePublic, kSvrAll};
constexpr SpecialValueRecord kMediaRec{nullptr, HandlePublic, 0};
constexpr SpecialValueRecord kSignatureRec{&kSignature, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kModelNameRec{nullptr, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kStampNameRec{&kEmpty, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kFaceNameRec{&kEmpty, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kStampFontRec{nullptr, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kStampFaceRec{nullptr, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kUnconsultedRec{&kUnconsulted, nullptr, 0};
constexpr SpecialValueRecord kCustomSizeRec{nullptr, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kCustomNameRec{nullptr, HandlePrivate, kSvrAll};
constexpr SpecialValueRecord kDeviceSizeRec{&kDeviceSize, nullptr, kSvrAll};

constexpr const SpecialValueRecord* SpecialFor(uint16_t id) {
  switch (id) {
    case 1: return &kDeviceName;
    case 2: return &kSpecVersionRec;
    case 3: case 257: case 1793: case 8204: return &kVersionRec;
    case 4: return &kDmSizeRec;
    case 5: return &kDriverExtraRec;
    case 6: return &kFieldsRec;
    case 7: case 11: case 13: case 17: case 18: case 23: return &kCheck12;
    case 8: return &kPaperSizeRec;
    case 9: return &kPaperLengthRec;
    case 10: return &kPaperWidthRec;
    case 12: return &kCopiesRec;
    case 15: return &kColorRec;
    case 16: return &kDuplexRec;
    case 19: return &kFormNameRec;
    case 22: return &kIcmRec;
    case 24: case 25: return &kMediaRec;
    case 258: case 8203: return &kSignatureRec;
    case 259: return &kModelNameRec;
    case 298: return &kStampNameRec;
    case 305: return &kFaceNameRec;
    case 357: return &kStampFontRec;
    case 358: return &kStampFaceRec;
    case 439: case 463: return &kUnconsultedRec;
    case 8202: return &kDeviceSizeRec;
    default:
      if (id >= 5889 && id <= 5928) return &kCustomSizeRec;
      if (id >= 5929 && id <= 5948) return &kCustomNameRec;
      return nullptr;
  }
}

struct IdRun {
  uint16_t first, last;
};

template <size_t R>
constexpr size_t CountRuns(const IdRun (&runs)[R]) {
  size_t n = 0;
  for (const IdRun& r : runs) n += r.last - r.first + 1u;
  return n;
}
template <size_t N, size_t R>
constexpr std::array<FunctionDescriptor, N> Describe(const IdRun (&runs)[R]) {
  std::array<FunctionDescriptor, N> out{};
  size_t n = 0;
  for (const IdRun& r : runs) {
    for (uint32_t id = r.first; id <= r.last; ++id) {
      out[n++] = FunctionDescriptor{static_cast<uint16_t>(id), SpecialFor(static_cast<uint16_t>(id))};
    }
  }
  return out;
}

constexpr IdRun kGroup0[] = {{4097, 4160}, {4353, 4368}};
constexpr IdRun kGroup1[] = {{4609, 4640}};
constexpr IdRun kGroup2[] = {{5121, 5121}, {5123, 5123}, {5126, 5127}, {5129, 5132}, {5134, 5138}, {5141, 5150},
                             {5152, 5153}, {5155, 5157}, {5159, 5207}};
constexpr IdRun kGroup3[] = {{8201, 8207}, {6145, 6159}, {6220, 6234}, {6160, 6174}, {6235, 6249}, {6175, 6189},
                             {6250, 6264}, {6295, 6324}, {6401, 6420}, {5889, 5948}, {8208, 8214}};
constexpr IdRun kGroup4[] = {{1, 19}, {22, 25}};
constexpr IdRun kGroup5[] = {{257, 288}, {291, 303}};
constexpr IdRun kGroup6[] = {{305, 308}, {311, 311}, {320, 328}, {330, 336}, {338, 346}, {348, 351}};
constexpr IdRun kGroup7[] = {{352, 361}, {373, 377}, {379, 399}};
constexpr IdRun kGroup8[] = {{400, 414}, {435, 441}, {443, 447}};
constexpr IdRun kGroup9[] = {{448, 471}};
constexpr IdRun kGroup10[] = {{1281, 1294}, {1296, 1376}};
constexpr IdRun kGroup11[] = {{1793, 1868}, {1882, 1887}};

#define DESCRIBE(name, runs) constexpr auto name = Describe<CountRuns(runs)>(runs)
DESCRIBE(kDesc0, kGroup0);
DESCRIBE(kDesc1, kGroup1);
DESCRIBE(kDesc2, kGroup2);
DESCRIBE(kDesc3, kGroup3);
DESCRIBE(kDesc4, kGroup4);
DESCRIBE(kDesc5, kGroup5);
DESCRIBE(kDesc6, kGroup6);
DESCRIBE(kDesc7, kGroup7);
DESCRIBE(kDesc8, kGroup8);
DESCRIBE(kDesc9, kGroup9);
DESCRIBE(kDesc10, kGroup10);
DESCRIBE(kDesc11, kGroup11);
#undef DESCRIBE

struct FunctionGroup {
  uint32_t group;
  const FunctionDescriptor* descriptors;
  uint16_t count;
  uint16_t area;
};
struct GroupRange {
  uint32_t group;
  uint16_t first, last;
};

constexpr FunctionGroup kGroups[] = {
    {0, kDesc0.data(), kDesc0.size(), AREA_DEVICE},    {1, kDesc1.data(), kDesc1.size(), AREA_DEVICE},
    {2, kDesc2.data(), kDesc2.size(), AREA_DEVICE},    {3, kDesc3.data(), kDesc3.size(), AREA_DEVICE},
    {4, kDesc4.data(), kDesc4.size(), AREA_DEVMODE},   {5, kDesc5.data(), kDesc5.size(), AREA_DEVMODE},
    {6, kDesc6.data(), kDesc6.size(), AREA_DEVMODE},   {7, kDesc7.data(), kDesc7.size(), AREA_DEVMODE},
    {8, kDesc8.data(), kDesc8.size(), AREA_DEVMODE},   {9, kDesc9.data(), kDesc9.size(), AREA_DEVMODE},
    {10, kDesc10.data(), kDesc10.size(), AREA_DEVMODE}, {11, kDesc11.data(), kDesc11.size(), AREA_NDEV},
    {12, nullptr, 0, 0},
};
static_assert(kDesc0.size() + kDesc1.size() + kDesc2.size() + kDesc3.size() + kDesc4.size() + kDesc5.size() +
                      kDesc6.size() + kDesc7.size() + kDesc8.size() + kDesc9.size() + kDesc10.size() +
                      kDesc11.size() ==
                  kDescribedCount,
              "769 FunctionIDs have descriptors");

// Search order of the groups by their FunctionID ranges.
constexpr GroupRange kGroupRanges[] = {
    {5, 257, 303},   {6, 304, 351}, {7, 352, 399},   {8, 400, 447},   {9, 448, 471},   {10, 1281, 1376},
    {11, 1793, 1887}, {0, 4097, 4368}, {1, 4609, 4640}, {2, 5121, 5207}, {3, 5633, 8214}, {4, 1, 25},
    {12, 0, 0},
};

// Fetches a default without releasing it. 1 found, 2 skip, -1 failure.
int FetchDefault(SettingsModel* model, const FunctionDescriptor* d, DeviceBuffer* device, const WCHAR* deviceName,
                 uint16_t* type, int32_t* length, void* value) {
  std::memset(value, 0, 8);
  const SpecialValueRecord* s = d->special;
  int found = 0;
  if (s && (s->flags & SVR_DEFAULT)) {
    if (s->staticDefault) {
      const StaticDefault& sd = *s->staticDefault;
      *type = sd.type;
      if (sd.type == DDMTYPE_STRING) {
        const size_t n = sd.text ? static_cast<size_t>(lstrlenW(sd.text)) : 0;
        WCHAR* block = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
        if (!block) return -1;
        if (n) std::memcpy(block, sd.text, n * sizeof(WCHAR));
        std::memcpy(value, &block, sizeof block);
        *length = static_cast<int32_t>(n * 2 + 2);
      } else {
        ddm_StoreByType(value, sd.type, sd.value);
        *length = sd.length;
      }
      found = 1;
    } else if (s->handler) {
      DefaultRequest r{device, deviceName, type, value, length};
      if (!s->handler(model, SVR_DEFAULT, d->functionId, &r)) return -1;
      found = 1;
    }
  }
  if (!found) {
    uint64_t cell = 0;
    int code = 0;
    if (!ddm_GetDddDefault(model, d->functionId, &cell, type, &code)) return code == 2 ? 2 : -1;
    std::memcpy(value, &cell, 8);
    *length = -1;
  }
  if (model && model->overrides && *type != DDMTYPE_STRING && *type != DDMTYPE_LOGFONT) {
    uint64_t cell = 0;
    std::memcpy(&cell, value, 8);
    if (cfg_GetOverrideValue(d->functionId, model->overrides, &cell, *type)) std::memcpy(value, &cell, 8);
  }
  return 1;
}

}  // namespace

bool ddm_GetGroup(uint32_t group, const FunctionDescriptor** descriptors, uint16_t* count, uint16_t* area) {
  if (group >= kGroupCount) return false;
  if (descriptors) *descriptors = kGroups[group].descriptors;
  if (count) *count = kGroups[group].count;
  if (area) *area = kGroups[group].area;
  return true;
}

const FunctionDescriptor* ddm_FindDescriptor(uint16_t functionId) {
  for (const GroupRange* r = kGroupRanges; r->group != 12; ++r) {
    if (functionId < r->first || functionId > r->last) continue;
    const FunctionGroup& g = kGroups[r->group];
    for (uint16_t i = 0; i < g.count; ++i) {
      if (g.descriptors[i].functionId == functionId) return &g.descriptors[i];
    }
    return nullptr;
  }
  return nullptr;
}

int ddm_GetDefaultFor(SettingsModel* model, uint16_t functionId, DeviceBuffer* device, const WCHAR* deviceName,
                      uint16_t* type, int32_t* length, void* value) {
  if (!type || !length || !value) return -1;
  const FunctionDescriptor* d = ddm_FindDescriptor(functionId);
  if (!d) return -1;
  return FetchDefault(model, d, device, deviceName, type, length, value);
}

int ddm_GetDefault(SettingsModel* model, uint16_t functionId, uint16_t* type, int32_t* length, void* value) {
  return ddm_GetDefaultFor(model, functionId, nullptr, nullptr, type, length, value);
}

void ddm_ReleaseDefault(uint16_t functionId, void* value, uint16_t type) {
  if (!value || (type != DDMTYPE_STRING && type != DDMTYPE_LOGFONT)) return;
  void* block = nullptr;
  std::memcpy(&block, value, sizeof block);
  if (block) GlobalFree(block);
  std::memset(value, 0, 8);
}

int ddm_ApplyDefault(SettingsModel* model, SettingsBuffer* settings, uint16_t functionId, DeviceBuffer* device) {
  uint16_t type = 0;
  int32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetDefaultFor(model, functionId, device, nullptr, &type, &length, &cell) != 1) return 1;
  const int rc = ddm_StoreValue(functionId, settings, device, -1, type, &cell);
  ddm_ReleaseDefault(functionId, &cell, type);
  return rc;
}

int ddm_SetDefaults(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, const WCHAR* deviceName) {
  if (settings) std::memset(settings, 0, sizeof *settings);
  if (device) std::memset(device, 0, sizeof *device);
  int outcome = 1;
  for (uint32_t g = 0; g < kGroupCount; ++g) {
    const FunctionDescriptor* descriptors = nullptr;
    uint16_t count = 0, area = 0;
    if (!ddm_GetGroup(g, &descriptors, &count, &area)) return 0;
    if ((area == AREA_DEVICE && !device) || (area != AREA_DEVICE && !settings)) continue;
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t type = 0;
      int32_t length = 0;
      uint64_t cell = 0;
      const int found = FetchDefault(model, &descriptors[i], device, deviceName, &type, &length, &cell);
      if (found == 2) continue;
      if (found != 1) {
        outcome = 0;
        break;
      }
      // A length of -1 (the type's) is measured from the value.
      outcome = ddm_StoreValue(descriptors[i].functionId, settings, device, length, type, &cell);
      ddm_ReleaseDefault(descriptors[i].functionId, &cell, type);
      if (outcome != 1) break;
    }
  }
  return outcome;
}

int ddm_ValidateValue(SettingsModel* model, uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device,
                      uint16_t operation) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(functionId, settings, device, &type, &length, &cell)) return 0;
  const FunctionDescriptor* d = ddm_FindDescriptor(functionId);
  if (!d) return 0;
  // Strings and records are checked through the pointer the cell holds.
  const void* value = &cell;
  if (type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT) std::memcpy(&value, &cell, sizeof value);
  const SpecialValueRecord* s = d->special;
  if (!s || !s->handler || (operation == SVR_VALIDATE && !(s->flags & SVR_VALIDATE))) {
    return ddm_IsValueAllowed(model, functionId, value);
  }
  CheckRequest r{value, settings, device};
  return s->handler(model, operation, functionId, &r);
}

int ddm_GetOptionListEntry(SettingsModel* model, uint16_t functionId, uint16_t operation, void* request) {
  if (operation != SVR_LIST_HEADER && operation != SVR_LIST_ENTRY) return 0;
  const FunctionDescriptor* d = ddm_FindDescriptor(functionId);
  if (!d || !d->special || !d->special->handler || !(d->special->flags & operation)) return 0;
  return d->special->handler(model, operation, functionId, request);
}
