// The item table: the cell of every setting in the three storage areas.
// This is a storage format shared with DEVMODEs, printer data and files: the
// offsets and sizes below must never change.
//
// The table is written as runs of consecutive FunctionIDs and expanded at
// compile time into the per-range entry lists, together with a direct index
// from FunctionID to its range row and entry, which answers exactly what a
// walk of the rows in order would.
#include "core/item_table_index.h"

#include <array>

namespace {

// A run of FunctionIDs first..last. step: distance between the cells of
// consecutive IDs; kNext places them adjacent (by cell or type size), kSame
// keeps every ID on one cell (bit flags of one word).
constexpr uint32_t kNext = 0xFFFFFFFFu;
constexpr uint32_t kSame = 0;

struct Run {
  uint16_t first, last;
  uint16_t stored, presented;
  uint32_t offset;
  uint32_t cell;
  uint32_t step;
};

constexpr uint16_t B = DDMTYPE_BOOL, S = DDMTYPE_SHORT, W = DDMTYPE_WORD, L = DDMTYPE_LONG, D = DDMTYPE_DWORD,
                   STR = DDMTYPE_STRING, BY = DDMTYPE_BYTE, LF = DDMTYPE_LOGFONT, I = DDMTYPE_INT;

constexpr uint32_t StoredSize(uint16_t type) {
  switch (type) {
    case DDMTYPE_SHORT:
    case DDMTYPE_WORD:
      return 2;
    case DDMTYPE_BYTE:
      return 1;
    default:
      return 4;
  }
}

// Plain cells, adjacent.
constexpr Run R(uint16_t first, uint16_t last, uint16_t type, uint32_t offset, uint32_t step = kNext) {
  return Run{first, last, type, 0, offset, 0, step};
}
// Cells read with another type (bytes read as u16, bit flags read as byte ...).
constexpr Run P(uint16_t first, uint16_t last, uint16_t stored, uint16_t presented, uint32_t offset,
                uint32_t step = kNext) {
  return Run{first, last, stored, presented, offset, 0, step};
}
// Strings and records with their cell size.
constexpr Run T(uint16_t first, uint16_t last, uint16_t type, uint32_t cell, uint32_t offset, uint32_t step = kNext) {
  return Run{first, last, type, 0, offset, cell, step};
}
// Bit flags of the u32 at offset.
constexpr Run F(uint16_t first, uint16_t last, uint32_t offset, uint16_t presented = 0) {
  return Run{first, last, B, presented, offset, 0, kSame};
}

// ---- area 0: the DEVMODE proper ----
constexpr Run kPublic[] = {
    T(1, 1, STR, 64, 0),       R(2, 5, W, 64),     R(6, 6, D, 72),     R(7, 13, S, 76),
    R(14, 14, D, 90),          R(15, 16, S, 92),   R(17, 18, S, 98),   T(19, 19, STR, 64, 102),
    R(20, 20, S, 90),          R(21, 21, S, 96),   R(22, 25, D, 188),
};
constexpr Run kRow257[] = {
    R(257, 258, W, 220),        T(259, 259, STR, 64, 224),  R(260, 261, D, 288),        R(262, 263, W, 296),
    P(264, 264, BY, W, 300),    R(265, 266, W, 302),        P(267, 267, BY, W, 308),    R(268, 269, W, 310),
    P(270, 270, BY, W, 316),    R(271, 271, W, 318),        P(272, 272, BY, W, 321),    R(273, 273, D, 324),
    R(274, 285, S, 328),        P(286, 288, BY, W, 372),    P(291, 295, BY, W, 375),    R(296, 296, W, 380),
    T(297, 297, STR, 66, 382),  T(298, 298, STR, 66, 382),  T(299, 299, STR, 130, 448), P(300, 300, BY, W, 578),
    R(301, 301, D, 580),        P(302, 302, BY, W, 584),    R(303, 303, W, 586),
};
constexpr Run kRow304[] = {
    T(304, 304, LF, 92, 588),   T(305, 305, STR, 64, 616),  R(306, 306, I, 588),        R(307, 307, I, 604),
    R(308, 308, BY, 608),       R(309, 310, I, 596),        R(311, 311, I, 596),        R(312, 318, BY, 609),
    R(319, 319, I, 592),        P(320, 323, BY, W, 680),    R(324, 324, W, 684),        P(325, 325, BY, W, 686),
    R(326, 327, W, 688),        P(328, 328, BY, W, 692),    T(329, 329, STR, 49, 693),  P(330, 332, BY, W, 742),
    R(333, 333, W, 746),        P(334, 336, BY, W, 748),    T(338, 338, STR, 18, 752),  P(339, 339, BY, W, 770),
    T(340, 340, STR, 18, 772),  P(341, 343, BY, W, 790),    R(344, 344, W, 794),        P(345, 345, BY, W, 796),
    R(346, 346, BY, 797),       R(348, 351, W, 798),
};
constexpr Run kRow352[] = {
    R(352, 356, W, 806),        T(357, 357, LF, 92, 816),   T(358, 358, STR, 64, 844),  R(359, 359, I, 816),
    R(360, 360, I, 832),        R(361, 361, BY, 836),       R(362, 363, I, 824),        R(364, 364, I, 824),
    R(365, 371, BY, 837),       R(372, 372, I, 820),        R(373, 373, D, 908),        T(374, 375, STR, 258, 930),
    P(376, 377, BY, W, 1446),   P(379, 379, BY, W, 1448),   R(380, 380, W, 1450),       P(381, 383, BY, W, 1452),
    R(384, 385, W, 1456),       P(386, 387, BY, W, 1460),   R(388, 388, W, 306),        R(389, 389, W, 314),
    P(390, 390, BY, W, 320),    P(391, 391, BY, W, 352),    R(392, 394, D, 356, kSame), R(395, 397, D, 360, kSame),
    R(398, 399, D, 364, kSame),
};
constexpr Run kRow400[] = {
    R(400, 400, D, 364),        R(401, 403, D, 368, kSame), P(404, 406, BY, W, 912),    R(407, 410, W, 916),
    R(411, 411, W, 926),        P(412, 413, BY, W, 924),    R(414, 414, W, 928),        T(435, 436, STR, 10, 1462),
    R(437, 447, BY, 1482),
};
constexpr Run kRow448[] = {
    R(448, 450, BY, 1493),      R(451, 452, BY, 1500),      R(453, 453, W, 1502),       R(454, 455, BY, 1506),
    P(456, 456, BY, W, 1504),   R(457, 457, BY, 1505),      R(458, 458, BY, 1508),      R(459, 459, BY, 1509),
    R(460, 461, S, 1510),       R(462, 462, D, 1516),       R(463, 466, BY, 1524, 8),   R(467, 467, BY, 1549),
    R(468, 470, W, 1556),       R(471, 471, BY, 1568),
};
constexpr Run kRow1281[] = {
    F(1281, 1283, 288), F(1284, 1284, 288, D), F(1285, 1295, 288), F(1296, 1302, 288, BY), F(1303, 1312, 288),
    F(1313, 1321, 292), F(1322, 1322, 292, W), F(1323, 1331, 292), F(1332, 1332, 292, W), F(1333, 1344, 292),
    F(1345, 1376, 1516),
};

// ---- area 1: the "NDEV001" area ----
constexpr Run kRow1793[] = {
    R(1793, 1794, W, 0),          T(1795, 1795, STR, 258, 4),    R(1796, 1796, W, 262),
    T(1797, 1797, STR, 82, 264),  T(1798, 1798, STR, 166, 346),  T(1799, 1799, STR, 522, 512),
    R(1800, 1804, W, 1034),       T(1805, 1805, STR, 10, 1044),  T(1806, 1806, STR, 58, 1054),
    R(1807, 1812, W, 1112),       T(1813, 1813, STR, 10, 1124),  R(1814, 1815, W, 1134),
    T(1816, 1816, STR, 120, 1138), T(1817, 1818, STR, 42, 1258), T(1819, 1820, STR, 82, 1342),
    T(1821, 1821, STR, 418, 1506), T(1822, 1823, STR, 62, 1924), R(1824, 1824, W, 2048),
    R(1825, 1828, L, 2052),       T(1829, 1829, STR, 256, 2072), T(1830, 1830, STR, 258, 2328),
    T(1831, 1831, STR, 50, 2586), T(1832, 1833, STR, 258, 2636), R(1834, 1853, W, 3152),
    T(1854, 1854, STR, 2, 3196),  R(1855, 1855, D, 3200),        R(1856, 1856, W, 3204),
    T(1857, 1857, STR, 522, 3206), T(1858, 1858, STR, 58, 3732), R(1859, 1860, W, 3790),
    R(1861, 1862, BY, 3800, 8),   R(1863, 1864, S, 3816),        T(1865, 1865, STR, 58, 3824),
    R(1866, 1867, W, 3888),       T(1868, 1868, STR, 62, 3892),  R(1882, 1887, W, 3960),
};

// ---- area 2: the device buffer ----
constexpr Run kRow4097[] = {
    F(4097, 4128, 8),            F(4129, 4160, 4444),         R(4353, 4355, BY, 3048),     R(4356, 4358, BY, 4428),
    R(4359, 4359, BY, 4436),     R(4360, 4361, BY, 4448),     R(4362, 4362, BY, 4460),     R(4363, 4363, BY, 3032),
    R(4364, 4364, W, 3040),      R(4365, 4365, W, 888),       R(4366, 4366, W, 4736),      R(4367, 4367, BY, 4738),
    R(4368, 4368, BY, 5304),
};
constexpr Run kRow4609[] = {
    F(4609, 4640, 2988),
};
constexpr Run kRow5121[] = {
    T(5121, 5121, STR, 66, 18),    R(5123, 5123, W, 884),        R(5126, 5126, W, 890),
    R(5127, 5127, W, 16),          T(5129, 5129, STR, 50, 1134), T(5130, 5130, STR, 10, 1098),
    R(5131, 5132, W, 1108),        R(5134, 5135, W, 1120),       R(5136, 5136, W, 1132),
    R(5137, 5137, W, 1188),        R(5138, 5138, BY, 1196),      T(5141, 5141, STR, 12, 1208),
    R(5142, 5142, W, 1220),        T(5143, 5143, STR, 12, 1222), R(5144, 5145, W, 1234),
    R(5146, 5146, W, 1244),        T(5147, 5147, STR, 258, 1246), T(5148, 5148, STR, 26, 1508),
    R(5149, 5149, BY, 1534),       T(5150, 5150, STR, 66, 1536), T(5152, 5152, STR, 26, 2992),
    R(5153, 5153, BY, 3024),       R(5155, 5157, W, 3034),       T(5159, 5161, STR, 34, 3052),
    R(5162, 5162, BY, 3836),       R(5163, 5165, BY, 3844),      T(5166, 5167, STR, 66, 3848),
    R(5168, 5173, B, 3980),        T(5174, 5174, STR, 66, 4004), T(5175, 5175, STR, 34, 4070),
    T(5176, 5176, STR, 66, 4104),  R(5177, 5177, BY, 4170),      R(5178, 5178, W, 4172),
    T(5179, 5180, STR, 50, 4174),  T(5181, 5182, STR, 34, 4274), R(5183, 5183, BY, 4342),
    T(5184, 5184, STR, 50, 4344),  T(5185, 5185, STR, 34, 4394), R(5186, 5186, B, 4452),
    R(5187, 5198, W, 4462),        R(5199, 5201, B, 4560),       R(5202, 5202, BY, 4572),
    R(5203, 5203, B, 4728),        R(5204, 5204, BY, 4739),      R(5205, 5206, BY, 5397),
    T(5207, 5207, STR, 26, 5400),
};
constexpr Run kRow5633[] = {
    R(5633, 5642, W, 896),         T(5643, 5647, STR, 30, 916),  R(5648, 5648, B, 880),
    R(5649, 5649, W, 886),         R(5650, 5650, B, 1072),       R(5651, 5651, W, 1112),
    R(5652, 5652, BY, 1602),       R(5653, 5654, W, 1204),
    R(5889, 5898, W, 1758, 68),    R(5899, 5908, W, 3156, 68),   R(5909, 5918, W, 1760, 68),
    R(5919, 5928, W, 3158, 68),    T(5929, 5938, STR, 64, 1762, 68), T(5939, 5948, STR, 64, 3160, 68),
    R(6145, 6159, W, 1608, 10),    R(6160, 6174, W, 1610, 10),   R(6175, 6189, W, 1612, 10),
    R(6190, 6204, W, 1614, 10),    R(6205, 6219, W, 1616, 10),   R(6220, 6234, W, 4574, 10),
    R(6235, 6249, W, 4576, 10),    R(6250, 6264, W, 4578, 10),   R(6265, 6279, W, 4580, 10),
    R(6280, 6294, W, 4582, 10),    R(6295, 6324, W, 4744),       T(6401, 6410, STR, 50, 2484),
    T(6411, 6420, STR, 50, 4804),  R(8201, 8201, B, 892),        R(8202, 8202, W, 0),
    R(8203, 8203, W, 4),           R(8204, 8204, W, 2),          R(8205, 8205, D, 1124),
    R(8206, 8206, B, 12),          R(8207, 8207, D, 1504),       R(8208, 8208, W, 2438),
    T(8209, 8209, STR, 44, 2440),  R(8210, 8210, W, 2984),       R(8211, 8211, BY, 3154),
    T(8212, 8212, STR, 66, 4492),  T(8213, 8213, STR, 84, 5312), R(8214, 8214, BY, 5396),
};

template <size_t R>
constexpr size_t CountIds(const Run (&runs)[R]) {
  size_t n = 0;
  for (const Run& r : runs) n += r.last - r.first + 1u;
  return n;
}

template <size_t N, size_t R>
constexpr std::array<ItemEntry, N + 1> Expand(const Run (&runs)[R]) {
  std::array<ItemEntry, N + 1> out{};
  size_t n = 0;
  for (const Run& r : runs) {
    const uint32_t step = r.step == kNext ? (r.cell ? r.cell : StoredSize(r.stored)) : r.step;
    for (uint32_t id = r.first; id <= r.last; ++id) {
      out[n++] = ItemEntry{static_cast<uint16_t>(id), r.stored, r.presented,
                           static_cast<uint64_t>(r.offset) + static_cast<uint64_t>(step) * (id - r.first), r.cell};
    }
  }
  out[N] = ItemEntry{0, 0, 0, 0, 0};
  return out;
}

#define ITEM_LIST(name, runs) constexpr auto name = Expand<CountIds(runs)>(runs)
ITEM_LIST(kList257, kRow257);
ITEM_LIST(kList304, kRow304);
ITEM_LIST(kList352, kRow352);
ITEM_LIST(kList400, kRow400);
ITEM_LIST(kList448, kRow448);
ITEM_LIST(kList1281, kRow1281);
ITEM_LIST(kList1793, kRow1793);
ITEM_LIST(kList4097, kRow4097);
ITEM_LIST(kList4609, kRow4609);
ITEM_LIST(kList5121, kRow5121);
ITEM_LIST(kList5633, kRow5633);
ITEM_LIST(kListPublic, kPublic);
#undef ITEM_LIST

constexpr ItemRange kRanges[13] = {
    {AREA_DEVMODE, 257, 303, kList257.data()},    {AREA_DEVMODE, 304, 351, kList304.data()},
    {AREA_DEVMODE, 352, 399, kList352.data()},    {AREA_DEVMODE, 400, 447, kList400.data()},
    {AREA_DEVMODE, 448, 471, kList448.data()},    {AREA_DEVMODE, 1281, 1376, kList1281.data()},
    {AREA_NDEV, 1793, 1887, kList1793.data()},    {AREA_DEVICE, 4097, 4368, kList4097.data()},
    {AREA_DEVICE, 4609, 4640, kList4609.data()},  {AREA_DEVICE, 5121, 5207, kList5121.data()},
    {AREA_DEVICE, 5633, 8214, kList5633.data()},  {AREA_DEVMODE, 1, 25, kListPublic.data()},
    {0, 0, 0, nullptr},
};

constexpr size_t kTotal = kList257.size() + kList304.size() + kList352.size() + kList400.size() + kList448.size() +
                          kList1281.size() + kList1793.size() + kList4097.size() + kList4609.size() +
                          kList5121.size() + kList5633.size() + kListPublic.size() - 12;
static_assert(kTotal == kItemCount, "the item table lists 878 FunctionIDs");

// The packing rule of an ID and its cell, with what get reports.
constexpr ItemCell MakeCell(uint16_t area, const ItemEntry& e) {
  ItemCell c{};
  c.functionId = e.functionId;
  c.area = static_cast<uint8_t>(area);
  c.areaOffset = static_cast<uint16_t>(e.offset);
  c.bufferOffset = static_cast<uint16_t>(e.offset + (area == AREA_NDEV ? kNdevOffset : 0));
  c.cellSize = static_cast<uint16_t>(e.cellSize);
  c.storedType = static_cast<uint8_t>(e.storedType);
  c.presentedType = static_cast<uint8_t>(e.presentedType);
  c.reportedType = static_cast<uint8_t>(e.presentedType ? e.presentedType : e.storedType);
  c.storedSize = static_cast<uint8_t>(ItemTypeSize(e.storedType));
  c.reportedLength = static_cast<uint8_t>(ItemTypeSize(c.reportedType));
  const uint16_t id = e.functionId;
  const uint16_t firstBit = id >= 1281 && id <= 1376   ? 1281
                            : id >= 4097 && id <= 4160 ? 4097
                            : id >= 4609 && id <= 4640 ? 4609
                                                       : 0;
  if (firstBit) {
    c.access = id == 1284 ? kAccessBitInverted : kAccessBit;
    c.mask = 1u << ((id - firstBit) % 32);
    c.storedSize = 4;
  } else if (id >= 392 && id <= 403) {
    c.access = kAccessPacked;
    c.mask = 0xFFu << (8 * ((id - 392) % 3));
  } else if (e.storedType == DDMTYPE_STRING) {
    c.access = kAccessString;
  } else if (e.storedType == DDMTYPE_LOGFONT) {
    c.access = kAccessRecord;
    c.reportedLength = 92;
  } else {
    c.access = id == 14 ? kAccessQuality : id == 311 ? kAccessAngle : kAccessNumber;
    c.mask = c.storedSize >= 4 ? 0xFFFFFFFFu : (1u << (8 * c.storedSize)) - 1;
  }
  c.follows = id == 311 || id == 364 || id == 267 || id == 320 || id == 341;
  if (c.access >= kAccessString && e.presentedType) throw "strings and records are handed out as they are stored";
  // Every cell lies inside its area, and its offsets fit the description.
  const uint64_t areaSize = area == AREA_DEVMODE ? kDevmodeSize : area == AREA_NDEV ? kNdevSize : kDeviceBufferSize;
  const uint64_t bytes = e.cellSize ? e.cellSize : ItemTypeSize(e.storedType);
  if (e.offset + bytes > areaSize || e.cellSize > 0xFFFF) throw "a cell outside its area";
  // Numbers are read as the 32 bits at their cell: those bits lie in the buffer.
  const uint64_t bufferSize = area == AREA_DEVICE ? kDeviceBufferSize : kSettingsBufferSize;
  if (c.access <= kAccessPacked && c.bufferOffset + uint64_t{4} > bufferSize) throw "a number too near the buffer's end";
  return c;
}

// Cells row by row, entry by entry.
constexpr std::array<ItemCell, kItemCount> BuildCells() {
  std::array<ItemCell, kItemCount> cells{};
  size_t n = 0;
  for (int row = 0; row < 12; ++row)
    for (uint16_t e = 0; kRanges[row].entries[e].functionId; ++e)
      cells[n++] = MakeCell(kRanges[row].area, kRanges[row].entries[e]);
  return cells;
}

// Direct index: for each FunctionID up to kItemIndexLimit, the cell of its
// entry in the first range row whose bounds hold it (cell + 1), or why there
// is none; exactly what a walk of the rows in order answers.
constexpr std::array<uint16_t, kItemIndexLimit> BuildIndex() {
  std::array<uint16_t, kItemIndexLimit> index{};
  std::array<uint16_t, 13> firstCell{};
  for (int row = 0; row < 12; ++row) {
    uint16_t n = 0;
    while (kRanges[row].entries[n].functionId) ++n;
    firstCell[row + 1] = static_cast<uint16_t>(firstCell[row] + n);
  }
  // Rows in reverse, so that where bounds overlapped the first row would win.
  for (int row = 11; row >= 0; --row) {
    for (uint32_t id = kRanges[row].first; id <= kRanges[row].last; ++id) index[id] = kIndexNotListed;
    for (uint16_t e = 0; kRanges[row].entries[e].functionId; ++e) {
      const uint16_t id = kRanges[row].entries[e].functionId;
      if (id < kRanges[row].first || id > kRanges[row].last) continue;
      uint16_t& slot = index[id];
      const bool sized = ItemTypeSize(kRanges[row].entries[e].storedType) != 0;
      if (slot == kIndexNotListed && sized) slot = static_cast<uint16_t>(firstCell[row] + e + 1);
    }
  }
  return index;
}

}  // namespace

const ItemRange g_itemRanges[13] = {
    kRanges[0], kRanges[1], kRanges[2], kRanges[3], kRanges[4],  kRanges[5], kRanges[6],
    kRanges[7], kRanges[8], kRanges[9], kRanges[10], kRanges[11], kRanges[12],
};

constinit const std::array<ItemCell, kItemCount> g_itemCells = BuildCells();
constinit const std::array<uint16_t, kItemIndexLimit> g_itemCellIndex = BuildIndex();
