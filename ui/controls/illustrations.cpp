// Settings illustrations: which bitmap shows the current settings.
#include "ui/controls/illustrations.h"

#include <prsht.h>

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "core/constraint_engine.h"
#include "core/option_list.h"
#include "core/settings_model.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t kFoldFeature = DddFeatureBit(45);
constexpr uint32_t kVisibilityFeature = DddFeatureBit(37);
constexpr uint32_t kDuplexUnitFeature = 0x80000000u;
constexpr uint32_t kSkip4114Feature = 0x100000u;
constexpr uint16_t kBindingEdge = 445;

// ---- the snapshot ----

enum : uint8_t { READ_CHECKED = 0, READ_RAW = 1 };
struct SnapshotRow {
  uint16_t functionId;
  int32_t IllustrationSettings::*field;
  int32_t fallback;
  uint8_t how;
  uint32_t mask;  // the width the field keeps
};
constexpr uint32_t k32 = 0xFFFFFFFFu, k16 = 0xFFFF, k8 = 0xFF;

// In reading order; the derived rotation follows 446, the fold flag 445.
const SnapshotRow kSnapshotHead[] = {
    {294, &IllustrationSettings::s294, 0, READ_CHECKED, k32},
    {7, &IllustrationSettings::orientation, 1, READ_CHECKED, k32},
};
const SnapshotRow kSnapshotMiddle[] = {
    {16, &IllustrationSettings::duplex, 1, READ_CHECKED, k32},
    {270, &IllustrationSettings::colorMode, 0, READ_RAW, k32},
    {1313, &IllustrationSettings::s1313, 0, READ_CHECKED, k32},
    {295, &IllustrationSettings::stapleKind, 1, READ_CHECKED, k32},
    {264, &IllustrationSettings::stapleCount, 0, READ_CHECKED, k32},
    {1337, &IllustrationSettings::s1337, 0, READ_CHECKED, k32},
    {321, &IllustrationSettings::finishingMode, 0, READ_RAW, k16},
    {296, &IllustrationSettings::bookletSize, 514, READ_RAW, k16},
    {1285, &IllustrationSettings::s1285, 0, READ_CHECKED, k32},
};
const SnapshotRow kSnapshotTail[] = {
    {320, &IllustrationSettings::staplePosition, 0, READ_CHECKED, k32},
    {341, &IllustrationSettings::punch, 0, READ_CHECKED, k32},
    {8, &IllustrationSettings::paperSize, 9, READ_CHECKED, k32},
    {322, &IllustrationSettings::s322, 0, READ_CHECKED, k32},
    {446, &IllustrationSettings::s446, 0, READ_CHECKED, k32},
    {437, &IllustrationSettings::s437, 0, READ_CHECKED, k8},
    {441, &IllustrationSettings::s441, 0, READ_CHECKED, k8},
    {445, &IllustrationSettings::s445, 0, READ_RAW, k8},
};
const SnapshotRow kSnapshotLast[] = {
    {332, &IllustrationSettings::s332, 0, READ_CHECKED, k8},
    {458, &IllustrationSettings::s458, 2, READ_CHECKED, k8},
    {404, &IllustrationSettings::s404, 0, READ_CHECKED, k32},
    {1340, &IllustrationSettings::s1340, 0, READ_CHECKED, k32},
    {405, &IllustrationSettings::s405, 0, READ_CHECKED, k32},
    {406, &IllustrationSettings::s406, 0, READ_CHECKED, k32},
    {339, &IllustrationSettings::s339, 0, READ_CHECKED, k32},
    {1330, &IllustrationSettings::s1330, 0, READ_CHECKED, k32},
    {448, &IllustrationSettings::s448, 0, READ_CHECKED, k8},
    {449, &IllustrationSettings::s449, 0, READ_CHECKED, k8},
    {450, &IllustrationSettings::s450, 0, READ_CHECKED, k8},
};

struct SnapshotReader {
  SettingsModel* model;
  HANDLE printer;
  SettingsBuffer* settings;
  DeviceBuffer* device;
  ConflictSet* set;

  // Whether the rules leave the setting on: outcomes 1, 6 and 7 (and an
  // evaluation that fails) keep the default.
  bool Enabled(uint16_t id) {
    cst_ResetConflictSet(set);
    if (cst_EvaluateChange(CST_MODE_ALL, printer, model, settings, device, nullptr, id, 0, nullptr, set, nullptr, 1) !=
        CST_OK)
      return false;
    return set->outcome != 1 && set->outcome != 6 && set->outcome != 7;
  }
  // 0, or ILL_SNAPSHOT_UNREADABLE; *out keeps its default when the rules switch the setting off.
  int Read(uint16_t id, uint8_t how, uint32_t mask, int32_t* out) {
    if (how == READ_CHECKED && !Enabled(id)) return ILL_SNAPSHOT_OK;
    uint32_t v = 0;
    if (!ddm_GetUIntValue(id, settings, device, &v)) return ILL_SNAPSHOT_UNREADABLE;
    *out = static_cast<int32_t>(v & mask);
    return ILL_SNAPSHOT_OK;
  }
  int Rows(const SnapshotRow* rows, size_t count, IllustrationSettings* s) {
    for (size_t i = 0; i < count; ++i)
      if (int rc = Read(rows[i].functionId, rows[i].how, rows[i].mask, &(s->*rows[i].field))) return rc;
    return ILL_SNAPSHOT_OK;
  }
  int Text(uint16_t id, const WCHAR** out) {
    if (!Enabled(id)) return ILL_SNAPSHOT_OK;
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    if (ddm_GetValue(id, settings, device, &type, &length, cell) != 0 || type != DDMTYPE_STRING)
      return ILL_SNAPSHOT_UNREADABLE;
    std::memcpy(out, cell, sizeof *out);
    return ILL_SNAPSHOT_OK;
  }
};

template <size_t N>
constexpr size_t Count(const SnapshotRow (&)[N]) {
  return N;
}

void Defaults(IllustrationSettings* s) {
  std::memset(s, 0, sizeof *s);
  auto apply = [s](const SnapshotRow* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) s->*rows[i].field = rows[i].fallback;
  };
  apply(kSnapshotHead, Count(kSnapshotHead));
  apply(kSnapshotMiddle, Count(kSnapshotMiddle));
  apply(kSnapshotTail, Count(kSnapshotTail));
  apply(kSnapshotLast, Count(kSnapshotLast));
  s->rotation = 1;
}

bool IsSideStaple(int32_t kind) { return kind == 1 || kind == 4 || kind == 16; }

// ---- tables of bitmap ids ----

struct KeyedId {
  int32_t key;
  int32_t id;
};
template <size_t N>
int32_t Find(const KeyedId (&rows)[N], int32_t key) {
  for (const KeyedId& r : rows)
    if (r.key == key) return r.id;
  return -1;
}
bool OneOf(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (s == v) return true;
  return false;
}

const KeyedId kMode1[] = {{1, 903}, {513, 901}, {769, 902}, {8, 902}, {264, 903}, {776, 902}, {257, 901}, {1288, 902}};
const KeyedId kMode2By293[] = {{1, 896}, {3, 915}, {4, 917}};
const KeyedId kColorBy293[] = {{1, 895}, {3, 914}, {4, 916}};
const KeyedId kGroupA[] = {{0, 906}, {1, 912}, {4, 943}, {2, 936}, {8, 922}, {6, 931}};  // 271 of 1, 257
const KeyedId kGroupB[] = {{0, 905}, {1, 911}, {4, 942}, {2, 935}, {8, 921}, {6, 932}};  // 8, 769
const KeyedId kGroupC[] = {{0, 907}, {1, 913}, {4, 944}, {2, 937}, {8, 923}, {6, 930}};  // 1032
const KeyedId kColourA[] = {{0, 900}, {1, 909}, {4, 940}, {2, 926}, {8, 925}, {6, 947}, {9, 1015}, {3, 1333}};
const KeyedId kColourB[] = {{0, 898}, {1, 908}, {4, 939}, {2, 919}, {8, 918}, {6, 946}, {9, 1014}, {3, 1332}};
const KeyedId kColourC[] = {{0, 897}, {4, 938}, {2, 924}, {6, 945}, {9, 1013}, {3, 1331}};
const KeyedId kColourD[] = {{0, 899}, {1, 910}, {4, 941}, {2, 948}, {8, 920}, {6, 933}};

int32_t GroupPictureId(int32_t s271, int32_t s390) {
  if (OneOf(s271, {1, 257})) return Find(kGroupA, s390);
  if (OneOf(s271, {8, 769})) return Find(kGroupB, s390);
  if (s271 == 1032) return Find(kGroupC, s390);
  return -1;
}
int32_t ColourPictureId(int32_t s271, int32_t s390) {
  if (OneOf(s271, {1, 264})) return Find(kColourA, s390);
  if (OneOf(s271, {8, 769, 776, 1288})) return Find(kColourB, s390);
  if (OneOf(s271, {257, 513})) return Find(kColourC, s390);
  if (s271 == 1032) return Find(kColourD, s390);
  return -1;
}

const ValuePictureRow kDuplexUnitWith[] = {{1, 5648}, {2, 5647}};
const ValuePictureRow kDuplexUnitWithout[] = {{1, 5649}, {2, 5650}};
const ValuePictureRow kColorMode[] = {{0, 5314}, {1, 5315}, {2, 5316}};
const ValuePictureRow kColorType1[] = {{264, 5341}, {513, 5342}, {1, 5343},    {8, 5344},    {769, 5345},
                                       {257, 5346}, {776, 5347}, {1032, 5348}, {1288, 5349}, {1025, 5343}};
const ValuePictureRow kColorType2[] = {{264, 5400}, {513, 5401}, {1, 5402},    {8, 5403},    {769, 5404},
                                       {257, 5405}, {776, 5406}, {1032, 5407}, {1288, 5408}, {1025, 5402}};
const ValuePictureRow kColorMatch[] = {{1, 5317}, {2, 5318}, {3, 5399}, {4, 5320}};
const ValuePictureRow kImageType[] = {{0, 5321}, {1, 5322}, {2, 5323}, {3, 5324},
                                      {4, 5325}, {6, 5327}, {8, 5329}, {9, 5330}};
const ValuePictureRow kDither[] = {{0, 5334}, {3, 5337}, {4, 5338}, {5, 5339}, {6, 5340}};
const ValuePictureRow kJobType[] = {{0, 5352}, {1, 5353}, {2, 5354}, {3, 5356}, {4, 5355}, {5, 5357}};
const ValuePictureRow k1882[] = {{0, 5657}, {1, 5659}, {2, 5660}};
const OrientationPictureRow kDuplex[] = {{1, 5358, 5646}, {2, 5359, 5360}, {3, 5361, 5362}};
// The side-bound pictures (long edge portrait, short edge landscape) and
// their right-bound counterparts.
const int32_t kRightBoundDuplex[][2] = {{5359, 5662}, {5362, 5663}};
constexpr int32_t kBoundRight = 2;
// The folds drawn on the page the staple and punch pictures show: a
// landscape page turns its sheet and creases with it. Off, for the fold as
// for the staples and the punch, is a blank sheet of the page's shape, so
// it stands beside the others' as the one page.
const OrientationPictureRow kFold[] = {{0, 5393, 5673}, {1, 5394, 5664}, {2, 5395, 5665},
                                       {3, 5396, 5666}, {4, 5397, 5667}, {5, 5398, 5668}};
const OrientationPictureRow kStaplePosition[] = {
    {0, 5363, 5671},  {1, 5364, 5365},  {2, 5366, 5367},  {3, 5368, 5369},  {4, 5370, 5371},  {5, 5372, 5373},
    {6, 5374, 5375},  {7, 5376, 5377},  {8, 5378, 5379},  {9, 5380, 5380},  {10, 5381, 5381}, {11, 5382, 5382}};
// Two holes on the right edge turn with the page as those on the left do.
const OrientationPictureRow kPunch[] = {{0, 5383, 5672},
                                        {1, 5384, 5385},
                                        {2, 5386, 5387},
                                        {3, 5388, 5389},
                                        {4, 5390, 5391},
                                        {5, 5392, 5392},
                                        {ILL_PUNCH_ROW_TWO_RIGHT, 5669, 5670}};

template <size_t N>
int ValuePicture(HMODULE resources, HWND page, int32_t controlId, const ValuePictureRow (&rows)[N], BitmapEntry** list,
                 HPALETTE* palette) {
  const int32_t id = ill_PictureIdFromValue(page, rows, static_cast<int>(N), controlId);
  if (id == ID_NONE) return PIC_FAILED;
  return pic_LoadValueBitmap(resources, page, controlId, id, list, palette);
}
template <size_t N>
int OrientationPicture(HMODULE resources, HWND page, int32_t controlId, const OrientationPictureRow (&rows)[N],
                       BitmapEntry** list, HPALETTE* palette) {
  const int32_t id = ill_PictureIdByOrientation(page, rows, static_cast<int>(N), controlId);
  if (id == ID_NONE) return PIC_FAILED;
  return pic_LoadValueBitmap(resources, page, controlId, id, list, palette);
}

// The control record of the page and its current value, read as 16 bits.
bool CurrentValue(HWND page, int32_t controlId, const ControlRecord** record, int32_t* value) {
  const int32_t number = pic_QueryPage(page);
  if (number == PAGE_NONE) return false;
  *record = dlg_FindControl(page, number, controlId);
  const ItemValue* item = *record ? dlg_GetCurrentItemValue(page, *record) : nullptr;
  if (!item) return false;
  uint32_t v = 0;
  if (!ddm_ReadUIntByType(item->cell, item->type, &v)) return false;
  *value = static_cast<int32_t>(v & 0xFFFF);
  return true;
}

// A picture of what a colour setting does, grey while the page prints greyscale.
int InTheColourMode(HWND page, int rc, BitmapEntry** list) {
  if (rc == PIC_OK && list && *list) pic_GreyInGreyscale(page, (*list)[0].bitmap);
  return rc;
}

int32_t Orientation(HWND page) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  int32_t v = 1;
  if (!dlg_GetPageSettings(page, &settings, &device) || !ddm_GetIntValue(7, settings, device, &v)) return -1;
  return v;
}

// ---- conditions of picture records ----

bool ClosesGroup(const DddCondition& c) { return c.link == 3 || c.link == 4; }

bool IsTested(const DddCondition& c, int32_t controlId, uint32_t featureWord0) {
  if (controlId == 1310) return (c.functionId >= 4097 && c.functionId <= 4368) || c.functionId == 5123;
  return !(c.functionId == 4114 && (featureWord0 & kSkip4114Feature));
}

// Element k of a condition's value list as a number of the value's width.
bool ListedNumber(const DddValue& v, uint16_t k, uint32_t width, uint32_t* out) {
  if (!v.data || v.length == 0) return false;
  const uint8_t* at = static_cast<const uint8_t*>(v.data) + static_cast<size_t>(k) * v.length;
  uint32_t n = 0;
  for (uint32_t b = 0; b < width && b < v.length; ++b) n |= static_cast<uint32_t>(at[b]) << (8 * b);
  *out = n;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- snapshot

int ill_CollectSettings(SettingsModel* model, HANDLE printer, const uint32_t features[3], SettingsBuffer* settings,
                        DeviceBuffer* device, IllustrationSettings* out) {
  if (!out) return ILL_SNAPSHOT_BAD;
  Defaults(out);
  if (!model || !settings || !device) return ILL_SNAPSHOT_BAD;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return ILL_SNAPSHOT_BAD;
  SnapshotReader r{model, printer, settings, device, set};
  int rc = r.Rows(kSnapshotHead, Count(kSnapshotHead), out);
  int32_t collate = 0;
  if (rc == ILL_SNAPSHOT_OK && (rc = r.Read(18, READ_CHECKED, k32, &collate)) == ILL_SNAPSHOT_OK)
    out->collate = collate == 1 ? 1 : 0;
  if (rc == ILL_SNAPSHOT_OK) rc = r.Rows(kSnapshotMiddle, Count(kSnapshotMiddle), out);
  if (rc == ILL_SNAPSHOT_OK) rc = r.Text(297, &out->stampName);
  if (rc == ILL_SNAPSHOT_OK) rc = r.Rows(kSnapshotTail, Count(kSnapshotTail), out);
  if (rc == ILL_SNAPSHOT_OK) {
    const bool side = IsSideStaple(out->stapleKind);
    out->rotation = (out->orientation != 1 && side) || (out->orientation == 1 && !side) ? 2 : 1;
    if (features && ddd_TestFeatureFlag(features, kFoldFeature)) {
      int32_t v = 0;
      if ((rc = r.Read(465, READ_CHECKED, k32, &v)) == ILL_SNAPSHOT_OK) out->fold = v == 2 ? 1 : 0;
    } else {
      rc = r.Read(1328, READ_CHECKED, k32, &out->fold);
    }
  }
  if (rc == ILL_SNAPSHOT_OK) rc = r.Rows(kSnapshotLast, Count(kSnapshotLast), out);
  for (uint16_t id = 1296; rc == ILL_SNAPSHOT_OK && id <= 1301 && out->annotation == 0; ++id)
    rc = r.Read(id, READ_CHECKED, k32, &out->annotation);
  cst_FreeConflictSet(set);
  return rc;
}

int pic_CollectIllustrationSettings(SettingsBuffer* settings, DeviceBuffer* device, HWND page,
                                    IllustrationSettings* out) {
  SheetState* state = dlg_GetSheetState(page);
  if (!state) {
    if (out) Defaults(out);
    return ILL_SNAPSHOT_BAD;
  }
  return ill_CollectSettings(state->model, state->printer, state->featureWords, settings, device, out);
}

// ---------------------------------------------------------------- finishing

int ill_FinishingColumn(const IllustrationSettings* s) {
  const bool portrait = s->orientation == 1;
  const bool flip = (s->s437 == 2 && portrait) || (s->s437 == 1 && !portrait) || s->s437 == 3;
  return 2 * (portrait ? 0 : 1) + (flip ? 1 : 0);
}

int32_t ill_StaplePictureId(const IllustrationSettings* s) {
  int32_t row = -1;
  const int32_t more = s->s1337 != 0 ? 1 : 0;
  switch (s->stapleKind) {
    case 1:
      row = 0;
      break;
    case 2:
      if (s->stapleCount == 1 || s->stapleCount == 2) row = (s->stapleCount == 1 ? 1 : 3) + more;
      break;
    case 4: case 8: case 16: case 32: {
      if (s->stapleCount < 3 || s->stapleCount > 6) break;
      const int32_t base = s->stapleKind == 4 ? 5 : s->stapleKind == 8 ? 13 : s->stapleKind == 16 ? 21 : 29;
      row = base + 2 * (s->stapleCount - 3) + more;
      break;
    }
  }
  if (row < 0) return -1;
  const int32_t p = 4 * row + ill_FinishingColumn(s);
  return p <= 104 ? 5410 + p : 5442 + p;
}

int32_t ill_BookletPictureId(const IllustrationSettings* s) {
  int32_t base = -1;
  switch (s->bookletSize) {
    case 514: base = 5590; break;
    case 771: base = 5598; break;
    case 1028: base = 5606; break;
  }
  if (base < 0) return -1;
  return base + 4 * (s->s1285 != 0 ? 1 : 0) + ill_FinishingColumn(s);
}

int32_t ill_FoldPictureId(const IllustrationSettings* s) {
  if (s->s322 != 0 && s->s322 != 1) return -1;
  const int32_t row = 4 * (s->s322 == 1 ? 1 : 0) + 2 * (s->s446 != 0 ? 1 : 0) + (s->fold != 0 ? 1 : 0);
  return 5614 + 4 * row + ill_FinishingColumn(s);
}

int32_t ill_FinishingPictureId(const IllustrationSettings* s) {
  switch (s->finishingMode) {
    case 0: return ill_StaplePictureId(s);
    case 1: return ill_BookletPictureId(s);
    case 2: return ill_FoldPictureId(s);
  }
  return -1;
}

int ill_FinishingPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  if (!list) return PIC_BAD_ARGUMENT;
  *list = nullptr;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!dlg_GetPageSettings(page, &settings, &device)) return PIC_FAILED;
  IllustrationSettings s{};
  switch (pic_CollectIllustrationSettings(settings, device, page, &s)) {
    case ILL_SNAPSHOT_OK: break;
    case ILL_SNAPSHOT_BAD: return PIC_BAD_ARGUMENT;
    case ILL_SNAPSHOT_UNREADABLE: case 5: return PIC_UNREADABLE;
    default: return PIC_FAILED;
  }
  SettingsModel* model = dlg_GetPageSettingsModel(page);
  if (!model || !ddd_IsProductKind3Or4(model->main)) return PIC_NO_RESOURCE;
  const int32_t id = ill_FinishingPictureId(&s);
  if (id < 0) return PIC_FAILED;
  return pic_LoadValueBitmap(resources, page, controlId, id, list, palette);
}

// ---------------------------------------------------------------- colour illustration

int32_t ill_ColorIllustrationId(int32_t mode, int32_t s271, int32_t s390, int32_t s293, int listCached,
                                int listHasColor) {
  switch (mode) {
    case 1:
      return Find(kMode1, s271);
    case 2:
      return s293 == 2 ? GroupPictureId(s271, s390) : Find(kMode2By293, s293);
    case 0: case 3:
      if (!listCached) return -1;
      if (s293 == 2) return ColourPictureId(s271, s390);
      return listHasColor ? Find(kColorBy293, s293) : Find(kMode2By293, s293);
  }
  return -1;
}

int ill_BuildColorIllustration(HMODULE resources, HWND control, int32_t controlId, SettingsBuffer* settings,
                               DeviceBuffer* device, BitmapEntry** list, HPALETTE* palette) {
  (void)controlId;
  if (!list) return PIC_BAD_ARGUMENT;
  *list = nullptr;
  int32_t mode = 0, s271 = 0, s390 = 0, s293 = 0;
  if (!ddm_GetIntValue(270, settings, device, &mode) || !ddm_GetIntValue(271, settings, device, &s271) ||
      !ddm_GetIntValue(390, settings, device, &s390) || !ddm_GetIntValue(293, settings, device, &s293))
    return PIC_UNREADABLE;
  SheetContext* sheet = dlg_GetSheetContext(GetParent(control));
  const OptionList* modes = sheet ? opt_GetCachedList(sheet, 270) : nullptr;
  bool hasColor = false;
  for (int32_t i = 0; modes && modes->entries && i < modes->count; ++i) {
    uint32_t v = 0;
    if (ddm_ReadUIntByType(modes->entries[i].value, static_cast<uint16_t>(modes->valueType), &v) && v == 2)
      hasColor = true;
  }
  const int32_t id = ill_ColorIllustrationId(mode, s271, s390, s293, modes != nullptr, hasColor);
  if (id < 0) return PIC_FAILED;
  HBITMAP bitmap = nullptr;
  if (int rc = pic_LoadResourceBitmap(resources, control, id, palette, &bitmap)) return rc;
  *list = pic_NewBitmapList(1);
  if (!*list) {
    DeleteObject(bitmap);
    return PIC_NO_MEMORY;
  }
  (*list)[0] = {bitmap, 0, 0};
  return PIC_OK;
}

// ---------------------------------------------------------------- value pictures

int32_t ill_LookupValuePicture(const ValuePictureRow* rows, int count, int32_t value) {
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].value == value) return rows[i].bitmapId;
  return ID_NONE;
}

int32_t ill_LookupOrientationPicture(const OrientationPictureRow* rows, int count, int32_t value,
                                     int32_t orientation) {
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].value == value) return orientation == 1 ? rows[i].portrait : rows[i].other;
  return ID_NONE;
}

int32_t ill_PictureIdFromValue(HWND page, const ValuePictureRow* rows, int count, int32_t controlId) {
  const ControlRecord* record = nullptr;
  int32_t value = 0;
  if (!CurrentValue(page, controlId, &record, &value)) return ID_NONE;
  return ill_LookupValuePicture(rows, count, value);
}

int32_t ill_PictureIdByOrientation(HWND page, const OrientationPictureRow* rows, int count, int32_t controlId) {
  const ControlRecord* record = nullptr;
  int32_t value = 0;
  if (!CurrentValue(page, controlId, &record, &value)) return ID_NONE;
  const int32_t orientation = Orientation(page);
  if (orientation < 0) return ID_NONE;
  return ill_LookupOrientationPicture(rows, count, value, orientation);
}

int ill_DuplexUnitPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  if (uiu_HasDriverFeature(dlg_GetSheetState(page), kDuplexUnitFeature))
    return ValuePicture(resources, page, controlId, kDuplexUnitWith, list, palette);
  return ValuePicture(resources, page, controlId, kDuplexUnitWithout, list, palette);
}
int ill_ColorModePicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return ValuePicture(resources, page, controlId, kColorMode, list, palette);
}
int ill_ColorTypePicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return InTheColourMode(page, ValuePicture(resources, page, controlId, kColorType1, list, palette), list);
}
int ill_ColorTypePicture2(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return InTheColourMode(page, ValuePicture(resources, page, controlId, kColorType2, list, palette), list);
}
int ill_ColorMatchPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return InTheColourMode(page, ValuePicture(resources, page, controlId, kColorMatch, list, palette), list);
}
int ill_ImageTypePicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  // Only while the control shows setting 390 itself, not the blank item.
  const int32_t number = pic_QueryPage(page);
  const ControlRecord* record = number == PAGE_NONE ? nullptr : dlg_FindControl(page, number, controlId);
  if (!record || dlg_GetCurrentItemId(page, record) != 390) return PIC_FAILED;
  return ValuePicture(resources, page, controlId, kImageType, list, palette);
}
int ill_DitherPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return ValuePicture(resources, page, controlId, kDither, list, palette);
}
int ill_Setting448Picture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return OrientationPicture(resources, page, controlId, kFold, list, palette);
}
int ill_JobTypePicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return ValuePicture(resources, page, controlId, kJobType, list, palette);
}
int ill_Setting1882Picture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  return ValuePicture(resources, page, controlId, k1882, list, palette);
}
int ill_DuplexPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  int32_t id = ill_PictureIdByOrientation(page, kDuplex, static_cast<int>(std::size(kDuplex)), controlId);
  if (id == ID_NONE) return PIC_FAILED;
  // Sheets bound at their side read from the binding edge: bound at the
  // right, the first page is the right one, so the picture shows that order.
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  int32_t edge = 0;
  if (dlg_GetPageSettings(page, &settings, &device) && ddm_GetIntValue(kBindingEdge, settings, device, &edge) &&
      edge == kBoundRight)
    id = ill_RightBoundDuplexPicture(id);
  return pic_LoadValueBitmap(resources, page, controlId, id, list, palette);
}
int32_t ill_RightBoundDuplexPicture(int32_t id) {
  for (const auto& pair : kRightBoundDuplex)
    if (pair[0] == id) return pair[1];
  return id;
}
int ill_StaplePositionPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list,
                              HPALETTE* palette) {
  return OrientationPicture(resources, page, controlId, kStaplePosition, list, palette);
}
int32_t ill_PunchRow(int32_t punch, int32_t edge) {
  if (punch != 1) return punch;
  switch (edge) {
    case 1: return 2;  // two holes at the top
    case 2: return ILL_PUNCH_ROW_TWO_RIGHT;
    default: return 1;
  }
}

// The punch picture shows the holes where they are punched: on the binding
// edge the person chose beside the punch.
int ill_PunchPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  const ControlRecord* record = nullptr;
  int32_t value = 0, edge = 0;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  const int32_t orientation = Orientation(page);
  if (!CurrentValue(page, controlId, &record, &value) || orientation < 0) return PIC_FAILED;
  if (!dlg_GetPageSettings(page, &settings, &device) || !ddm_GetIntValue(kBindingEdge, settings, device, &edge))
    edge = 0;
  const int32_t id = ill_LookupOrientationPicture(kPunch, static_cast<int>(std::size(kPunch)),
                                                  ill_PunchRow(value, edge & 0xFF), orientation);
  if (id == ID_NONE) return PIC_FAILED;
  return pic_LoadValueBitmap(resources, page, controlId, id, list, palette);
}
int ill_LoadModelPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  (void)controlId;
  return pic_LoadEntryPicture(resources, dlg_GetSheetState(page), page, 40, list, palette);
}

// ---------------------------------------------------------------- composed printer picture

int ill_TestPictureCondition(SettingsBuffer* settings, DeviceBuffer* device, const DddCondition* condition) {
  if (!condition) return -1;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(condition->functionId, settings, device, &type, &length, cell) != 0) return -1;
  const DddValue& v = condition->value;
  const bool differs = condition->op == 2;
  if (v.count == 0 || !v.data) return differs ? 1 : 0;
  bool equal = false;
  for (uint16_t k = 0; k < v.count && !equal; ++k) {
    switch (v.type) {
      case 1: case 4: case 5: case 2: case 3: case 8: {
        const uint32_t width = (v.type == 2 || v.type == 3) ? 2 : v.type == 8 ? 1 : 4;
        const uint32_t mask = width == 4 ? 0xFFFFFFFFu : width == 2 ? 0xFFFFu : 0xFFu;
        uint32_t listed = 0, current = 0;
        if (type != DDMTYPE_STRING && ListedNumber(v, k, width, &listed) && ddm_ReadUIntByType(cell, type, &current))
          equal = (current & mask) == (listed & mask);
        break;
      }
      case 6: {
        const WCHAR* text = nullptr;
        std::memcpy(&text, cell, sizeof text);
        const auto* listed = static_cast<const WCHAR*>(v.data);
        if (type == DDMTYPE_STRING && text && v.owned == kOwnedString && k == 0)
          equal = lstrcmpW(text, listed) == 0;
        break;
      }
      default:
        break;  // other types count as different
    }
  }
  return differs ? (equal ? 0 : 1) : (equal ? 1 : 0);
}

int ill_AcceptPictureRecord(SettingsBuffer* settings, DeviceBuffer* device, const DddPlacementRecord* record,
                            int32_t controlId, uint32_t featureWord0, int* accept) {
  if (!record || !accept) return PIC_BAD_ARGUMENT;
  *accept = 0;
  const DddCondition* c = record->conditions.items;
  const int n = record->conditions.count;
  if (n == 0 || !c) {
    *accept = 1;
    return PIC_OK;
  }
  bool lastHeld = false;
  int i = 0;
  while (i < n) {
    bool held = false;
    if (IsTested(c[i], controlId, featureWord0)) {
      const int t = ill_TestPictureCondition(settings, device, &c[i]);
      if (t < 0) return PIC_UNREADABLE;
      held = t == 1;
    }
    lastHeld = held;
    if (held) {
      if (ClosesGroup(c[i])) {
        *accept = 1;
        return PIC_OK;
      }
      if (c[i].link == 2) {
        int j = i + 1;
        while (j < n && c[j].link == 2) ++j;
        if (j < n && ClosesGroup(c[j])) {
          *accept = 1;
          return PIC_OK;
        }
        i = j + 1;
      } else {
        ++i;
      }
    } else if (c[i].link == 2) {
      ++i;
    } else {
      int j = i;
      while (j < n && !ClosesGroup(c[j])) ++j;
      i = j + 1;
    }
  }
  *accept = lastHeld ? 1 : 0;
  return PIC_OK;
}

namespace {

// Appends a bitmap to a list that grows by 5 and keeps room for its end.
bool AppendPicture(BitmapEntry** list, int32_t* capacity, int32_t* used, HBITMAP bitmap, int32_t x, int32_t y) {
  if (*used + 1 >= *capacity) {
    const int32_t grown = *capacity + 5;
    HGLOBAL larger = GlobalReAlloc(*list, sizeof(BitmapEntry) * static_cast<size_t>(grown), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!larger) return false;
    *list = static_cast<BitmapEntry*>(larger);
    *capacity = grown;
  }
  (*list)[(*used)++] = {bitmap, x, y};
  (*list)[*used] = {nullptr, 0, 0};
  return true;
}

}  // namespace

int ill_ComposePicture(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, HMODULE resources,
                       HWND window, int32_t controlId, uint32_t featureWord0, BitmapEntry** list, HPALETTE* palette) {
  if (!list) return PIC_BAD_ARGUMENT;
  *list = nullptr;
  if (!model || !settings || !device) return PIC_BAD_ARGUMENT;
  int32_t capacity = 10, used = 0;
  BitmapEntry* entries = pic_NewBitmapList(capacity - 1);
  if (!entries) return PIC_NO_MEMORY;
  int rc = PIC_OK;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    const int read = ddd_GetRecordByOrdinal(1, model->main, model->linked, 9, ordinal, &record);
    if (read == DDD_ENOTFOUND) break;
    if (read != DDD_OK) {
      rc = ILL_SNAPSHOT_UNREADABLE;
      break;
    }
    int accept = 0;
    rc = ill_AcceptPictureRecord(settings, device, static_cast<DddPlacementRecord*>(record), controlId, featureWord0,
                                 &accept);
    if (rc == PIC_OK && accept) {
      uint16_t x = 0, y = 0;
      DddPictureRecord* picture = nullptr;
      HBITMAP bitmap = nullptr;
      if (ddd_GetPictureInfo(model->main, model->linked, record, &x, &y, &picture) == DDD_OK && picture &&
          pic_CreateDdbFromDib(resources, window, picture->dib, picture->dibSize, palette, &bitmap) == PIC_OK) {
        if (!AppendPicture(&entries, &capacity, &used, bitmap, x, y)) {
          DeleteObject(bitmap);
          rc = PIC_NO_MEMORY;
        }
      }
      if (picture) {
        DddRecord* r = picture;
        ddd_FreeRecord(&r);
      }
    }
    ddd_FreeRecord(&record);
    if (rc != PIC_OK) break;
  }
  if (rc != PIC_OK) {
    pic_FreeBitmapList(entries);
    return rc;
  }
  *list = entries;
  return PIC_OK;
}

int ill_ComposeDevicePicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  if (!list) return PIC_BAD_ARGUMENT;
  *list = nullptr;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  SheetState* state = dlg_GetSheetState(page);
  SettingsModel* model = dlg_GetPageSettingsModel(page);
  if (!state || !model || !dlg_GetPageSettings(page, &settings, &device)) return PIC_FAILED;
  return ill_ComposePicture(model, settings, device, resources, page, controlId, state->featureWords[0], list,
                            palette);
}

// ---------------------------------------------------------------- visibility

int ill_UpdatePictureVisibility(MessageContext* context, const ControlRecord* record) {
  if (!context || !record) return 0;
  SettingsBuffer* settings = context->settings;
  DeviceBuffer* device = context->device;
  int32_t s332 = 0, s333 = 0, s16 = 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (!ddm_GetIntValue(332, settings, device, &s332) || !ddm_GetIntValue(333, settings, device, &s333) ||
      !ddm_GetIntValue(16, settings, device, &s16) || ddm_GetValue(388, settings, device, &type, &length, cell) != 0)
    return 0;
  bool flagged = false;
  SettingsModel* model = context->model ? context->model : dlg_GetPageSettingsModel(context->window);
  if (model) {
    uint16_t kind = 0;
    DddRecord* kind19 = nullptr;
    if (ddd_GetItem(1, model->main, model->linked, 32779, cell, &kind, &kind19) == DDD_OK && kind19) {
      uint8_t flag = 0;
      flagged = ddd_GetKind19Flag(kind19, &flag) == 0 && (flag & 1) != 0;
      ddd_FreeRecord(&kind19);
    }
  }
  const bool show = s332 == 1 && s333 == 4 && s16 != 1 && !flagged;
  const int16_t state = show ? DISP_SHOW : DISP_HIDE;
  ctl_SetWindowState(GetDlgItem(context->window, record->controlId), state);
  ctl_SetWindowState(GetDlgItem(context->window, 1573), state);
  return 1;
}

bool ill_HasFinishingPicture(HWND page) {
  SettingsModel* model = dlg_GetPageSettingsModel(page);
  return model && ddd_IsProductKind3Or4(model->main);
}

int32_t ill_FinishingPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                    const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const int32_t result =
      context->defaultHandler ? context->defaultHandler(context, message, wParam, lParam, record, extra) : 0;
  const bool activate = message == WM_NOTIFY && lParam &&
                        reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE);
  if ((message == WM_INITDIALOG || activate || message == UM_REFRESH_CONTROL) &&
      !ill_HasFinishingPicture(context->window))
    ctl_SetWindowState(GetDlgItem(context->window, record->controlId), DISP_HIDE);
  return result;
}

int32_t ill_VisibilityHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  const auto* info = static_cast<const VisibilityInfo*>(extra);
  ControlHandler own = info && info->own ? info->own : context ? context->defaultHandler : nullptr;
  const int32_t result = own ? own(context, message, wParam, lParam, record, info ? info->ownExtra : nullptr) : 0;
  if (!context) return result;
  const bool activate = message == WM_NOTIFY && lParam &&
                        reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE);
  if ((activate || message == UM_REFRESH_CONTROL) &&
      uiu_HasDriverFeature(dlg_GetSheetState(context->window), kVisibilityFeature))
    ill_UpdatePictureVisibility(context, record);
  return result;
}
