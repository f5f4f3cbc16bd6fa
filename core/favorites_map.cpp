// Item numbers of the favorites export file and the comparison of settings
// with a favorite.
#include "core/favorites.h"

#include <cstring>

#include "core/settings_model.h"

namespace {

// A run of item numbers mapped in order onto FunctionIDs from `firstId`.
struct NumberRun {
  uint16_t first, last;  // numbers
  uint16_t firstId;
};
// A range of item numbers with its runs in ascending number order.
struct NumberRange {
  uint16_t first, last;
  const NumberRun* runs;
  uint16_t runCount;
};

#define RUNS(name, ...) constexpr NumberRun name[] = {__VA_ARGS__}
RUNS(kRuns1, {1, 25, 1});
RUNS(kRuns257, {257, 288, 257}, {289, 290, 1832}, {291, 303, 291});
RUNS(kRuns304, {304, 336, 304}, {337, 337, 1829}, {338, 346, 338}, {347, 347, 1831}, {348, 351, 348});
RUNS(kRuns352, {352, 377, 352}, {378, 378, 1830}, {379, 399, 379});
RUNS(kRuns400, {400, 414, 400}, {415, 434, 1834}, {435, 447, 435});
RUNS(kRuns4097, {4097, 4104, 448}, {4105, 4118, 458});
RUNS(kRuns449, {449, 462, 1281}, {463, 463, 4129}, {464, 499, 1296}, {500, 512, 1335});
RUNS(kRuns961, {961, 971, 1348}, {984, 984, 1371});
RUNS(kRuns513, {513, 548, 1793}, {549, 552, 1855}, {553, 560, 1861}, {573, 578, 1882});
RUNS(kRuns769, {769, 800, 4097}, {801, 810, 4353}, {811, 812, 4366}, {813, 822, 4130}, {823, 823, 4368},
     {824, 825, 4140});
RUNS(kRuns897, {897, 928, 4609});
RUNS(kRuns1025, {1025, 1025, 5121}, {1026, 1026, 1333}, {1027, 1027, 5123}, {1028, 1028, 1332},
     {1029, 1029, 4365}, {1030, 1031, 5126}, {1032, 1032, 1334}, {1033, 1036, 5129}, {1037, 1037, 456},
     {1038, 1042, 5134}, {1043, 1044, 1859}, {1045, 1054, 5141}, {1055, 1055, 457}, {1056, 1057, 5152},
     {1058, 1058, 4363}, {1059, 1061, 5155}, {1062, 1062, 4364}, {1063, 1111, 5159});
RUNS(kRuns1281, {1281, 1281, 8201}, {1297, 1298, 8202}, {1307, 1310, 8204}, {1311, 1320, 5889},
     {1321, 1330, 5909}, {1331, 1340, 5929}, {1341, 1415, 6145}, {1416, 1425, 6401}, {1426, 1429, 8208},
     {1430, 1439, 5899}, {1536, 1545, 5919}, {1546, 1555, 5939}, {1556, 1556, 8212}, {1557, 1661, 6220},
     {1662, 1671, 6411}, {1672, 1673, 8213});
// Files of version 0x5002 named these numbers by their FunctionIDs.
RUNS(kRuns5002, {448, 450, 448}, {1281, 1330, 1281});
#undef RUNS

#define RANGE(first, last, runs) {first, last, runs, sizeof(runs) / sizeof(runs[0])}
constexpr NumberRange kRanges[13] = {
    RANGE(1, 25, kRuns1),         RANGE(257, 303, kRuns257),   RANGE(304, 351, kRuns304),
    RANGE(352, 399, kRuns352),    RANGE(400, 447, kRuns400),   RANGE(4097, 4118, kRuns4097),
    RANGE(449, 512, kRuns449),    RANGE(961, 984, kRuns961),   RANGE(513, 578, kRuns513),
    RANGE(769, 825, kRuns769),    RANGE(897, 928, kRuns897),   RANGE(1025, 1111, kRuns1025),
    RANGE(1281, 1673, kRuns1281),
};
constexpr NumberRange kRange5002 = RANGE(448, 1330, kRuns5002);
#undef RANGE

bool FindInRuns(const NumberRange& range, uint16_t number, uint16_t* id) {
  for (uint16_t i = 0; i < range.runCount; ++i) {
    const NumberRun& r = range.runs[i];
    if (number >= r.first && number <= r.last) {
      *id = static_cast<uint16_t>(r.firstId + (number - r.first));
      return true;
    }
  }
  return false;
}

// Settings a favorite does not carry: the device's own fields, counters,
// paths and job data that change from job to job.
bool IsExcluded(uint16_t id) {
  static constexpr uint16_t kSingles[] = {9,   10,  13,  14,  17,  24,  25,  257, 258,  260,
                                          261, 266, 349, 374, 439, 442, 463, 1295, 1793};
  if ((id >= 1 && id <= 6) || (id >= 19 && id <= 22) || (id >= 365 && id <= 372) || (id >= 1824 && id <= 1828))
    return true;
  for (uint16_t s : kSingles)
    if (s == id) return true;
  return false;
}

bool StampNamed(SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(297, settings, device, &type, &length, &cell) != ITEM_OK || length < 2) return false;
  const BYTE* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  return text && (text[0] || text[1]);
}

}  // namespace

int favmap_NumberToId(uint16_t number, uint16_t* functionId, uint32_t fileVersion) {
  if (!functionId || !number) return 0;
  if (fileVersion == kFavoritesFileVersion5002 && FindInRuns(kRange5002, number, functionId)) return 1;
  for (const NumberRange& range : kRanges)
    if (number >= range.first && number <= range.last) return FindInRuns(range, number, functionId) ? 1 : 0;
  return 0;
}

int favmap_IdToNumber(uint16_t functionId, uint16_t* number) {
  if (!number || !functionId) return 0;
  for (const NumberRange& range : kRanges) {
    for (uint16_t i = 0; i < range.runCount; ++i) {
      const NumberRun& r = range.runs[i];
      const uint32_t lastId = r.firstId + (r.last - r.first);
      if (functionId >= r.firstId && functionId <= lastId) {
        *number = static_cast<uint16_t>(r.first + (functionId - r.firstId));
        return 1;
      }
    }
  }
  return 0;
}

int favmap_IsStampId(uint16_t id) { return (id >= 297 && id <= 319) || (id >= 1286 && id <= 1288) ? 1 : 0; }

int favmap_CompareSettings(SettingsBuffer* a, SettingsBuffer* b, DeviceBuffer* device) {
  if (!a || !b) return 0;
  const bool stamps = StampNamed(a, device) || StampNamed(b, device);
  for (int row = 0; g_itemRanges[row].entries; ++row) {
    const ItemRange& range = g_itemRanges[row];
    if (range.area != AREA_DEVMODE && range.area != AREA_NDEV) continue;
    for (const ItemEntry* e = range.entries; e->functionId; ++e) {
      const uint16_t id = e->functionId;
      if (e->storedType == DDMTYPE_LOGFONT || IsExcluded(id) || (favmap_IsStampId(id) && !stamps)) continue;
      uint16_t typeA = 0, typeB = 0;
      uint32_t lengthA = 0, lengthB = 0;
      uint64_t cellA = 0, cellB = 0;
      if (ddm_GetValue(id, a, device, &typeA, &lengthA, &cellA) != ITEM_OK ||
          ddm_GetValue(id, b, device, &typeB, &lengthB, &cellB) != ITEM_OK || typeA != typeB)
        return 0;
      if (typeA == DDMTYPE_LOGFONT) continue;
      const uint32_t units = (lengthA > lengthB ? lengthA : lengthB) / 2;
      if (ddm_CompareValues(typeA, &cellA, &cellB, units) != 0) return 0;
    }
  }
  return 1;
}
