// The public DMAIDs of the settings and the FunctionIDs they stand for.
// Tools store DMAIDs, so the map is an interface: rows are searched in order,
// the first row whose range holds a DMAID decides, and a DMAID its row does
// not list is unknown.
#include "dataaccess/dma_internal.h"

namespace {

// DMAIDs first..last map one to one onto FunctionIDs from `functionId`.
struct Run {
  WORD first, last, functionId;
};
struct Row {
  WORD first, last;
  const Run* runs;
  int count;
};

constexpr Run kRow1[] = {{1, 25, 1}};
constexpr Run kRow2[] = {{257, 288, 257}, {289, 290, 1832}, {291, 303, 291}};
constexpr Run kRow3[] = {{304, 336, 304}, {337, 337, 1829}, {338, 346, 338}, {347, 347, 1831}, {348, 351, 348}};
constexpr Run kRow4[] = {{352, 377, 352}, {378, 378, 1830}, {379, 399, 379}};
constexpr Run kRow5[] = {{400, 414, 400}, {415, 434, 1834}, {435, 447, 435}};
constexpr Run kRow6[] = {{4097, 4104, 448}, {4105, 4118, 458}};
constexpr Run kRow7[] = {{449, 462, 1281}, {463, 463, 4129}, {464, 499, 1296}, {500, 512, 1335}};
constexpr Run kRow8[] = {{961, 971, 1348}, {984, 984, 1371}};
constexpr Run kRow9[] = {{513, 548, 1793}, {549, 552, 1855}, {553, 560, 1861}, {573, 578, 1882}};
constexpr Run kRow10[] = {{769, 800, 4097}, {801, 810, 4353}, {811, 812, 4366},
                          {813, 822, 4130}, {823, 823, 4368}, {824, 825, 4140}};
constexpr Run kRow11[] = {{897, 928, 4609}};
constexpr Run kRow12[] = {{1025, 1025, 5121}, {1026, 1026, 1333}, {1027, 1027, 5123}, {1028, 1028, 1332},
                          {1029, 1029, 4365}, {1030, 1031, 5126}, {1032, 1032, 1334}, {1033, 1036, 5129},
                          {1037, 1037, 456},  {1038, 1042, 5134}, {1043, 1044, 1859}, {1045, 1054, 5141},
                          {1055, 1055, 457},  {1056, 1057, 5152}, {1058, 1058, 4363}, {1059, 1061, 5155},
                          {1062, 1062, 4364}, {1063, 1111, 5159}};
constexpr Run kRow13[] = {{1281, 1281, 8201}, {1297, 1298, 8202}, {1307, 1310, 8204}, {1311, 1320, 5889},
                          {1321, 1330, 5909}, {1331, 1340, 5929}, {1341, 1415, 6145}, {1416, 1425, 6401},
                          {1426, 1429, 8208}, {1430, 1439, 5899}, {1536, 1545, 5919}, {1546, 1555, 5939},
                          {1556, 1556, 8212}, {1557, 1661, 6220}, {1662, 1671, 6411}, {1672, 1673, 8213}};
// The protected strings; their FunctionIDs also have ordinary DMAIDs above,
// which the reverse map finds first.
constexpr Run kRow14[] = {
    {0x9001, 0x9003, 5159}, {0x9004, 0x9004, 5175}, {0x9005, 0x9005, 1858}, {0x9006, 0x9007, 5181},
    {0x9008, 0x9008, 5185}};

#define TOLV_ROW(first, last, runs) {first, last, runs, static_cast<int>(sizeof(runs) / sizeof(runs[0]))}
constexpr Row kRows[] = {
    TOLV_ROW(1, 25, kRow1),         TOLV_ROW(257, 303, kRow2),   TOLV_ROW(304, 351, kRow3),
    TOLV_ROW(352, 399, kRow4),      TOLV_ROW(400, 447, kRow5),   TOLV_ROW(4097, 4118, kRow6),
    TOLV_ROW(449, 512, kRow7),      TOLV_ROW(961, 984, kRow8),   TOLV_ROW(513, 578, kRow9),
    TOLV_ROW(769, 825, kRow10),     TOLV_ROW(897, 928, kRow11),  TOLV_ROW(1025, 1111, kRow12),
    TOLV_ROW(1281, 1673, kRow13),   TOLV_ROW(0x9001, 0x9008, kRow14),
};
#undef TOLV_ROW

constexpr int MappedCount() {
  int n = 0;
  for (const Row& row : kRows)
    for (int i = 0; i < row.count; ++i) n += row.runs[i].last - row.runs[i].first + 1;
  return n;
}
static_assert(MappedCount() == 826, "DMAID map");

}  // namespace

int dma_DmaidToFunctionId(WORD dmaid, WORD* functionId) {
  for (const Row& row : kRows) {
    if (dmaid < row.first || dmaid > row.last) continue;
    for (int i = 0; i < row.count; ++i) {
      const Run& run = row.runs[i];
      if (dmaid >= run.first && dmaid <= run.last) {
        if (functionId) *functionId = static_cast<WORD>(run.functionId + (dmaid - run.first));
        return 1;
      }
    }
    return 0;
  }
  return 0;
}

int dma_FunctionIdToDmaid(WORD functionId, WORD* dmaid) {
  for (const Row& row : kRows) {
    for (int i = 0; i < row.count; ++i) {
      const Run& run = row.runs[i];
      const int span = run.last - run.first;
      if (functionId >= run.functionId && functionId <= run.functionId + span) {
        if (dmaid) *dmaid = static_cast<WORD>(run.first + (functionId - run.functionId));
        return 1;
      }
    }
  }
  return 0;
}

bool dma_IsProtectedId(WORD dmaid) { return dmaid >= 0x9001 && dmaid <= 0x9008; }

DWORD dma_ProtectedMaxLength(WORD dmaid) { return dmaid == 0x9005 ? 21 : 13; }
