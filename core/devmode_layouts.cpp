// The old private DEVMODE layouts. These offsets describe DEVMODEs that
// earlier drivers wrote into documents and the spooler; they never change.
#include "core/devmode_layouts.h"

#include "core/item_engine.h"

namespace {

constexpr uint16_t B = DDMTYPE_BOOL, S = DDMTYPE_SHORT, W = DDMTYPE_WORD, L = DDMTYPE_LONG, D = DDMTYPE_DWORD,
                   T = DDMTYPE_STRING, BY = DDMTYPE_BYTE, LF = DDMTYPE_LOGFONT;

// One value, a run of values `step` bytes apart, a run on one cell, a text or font cell.
constexpr DevmodeLayoutRun V(uint16_t id, uint16_t type, uint32_t at) { return {id, id, type, at, 0, 0}; }
constexpr DevmodeLayoutRun Run(uint16_t first, uint16_t last, uint16_t type, uint32_t at, uint32_t step) {
  return {first, last, type, at, step, 0};
}
constexpr DevmodeLayoutRun All(uint16_t first, uint16_t last, uint16_t type, uint32_t at) {
  return {first, last, type, at, 0, 0};
}
constexpr DevmodeLayoutRun Cell(uint16_t id, uint16_t type, uint32_t size, uint32_t at) {
  return {id, id, type, at, 0, size};
}

// ---- layout kind 1: versions 0x100 to 0x4007 ----
constexpr DevmodeLayoutRun k100[] = {
    Cell(1, T, 64, 0),     Run(2, 5, W, 64, 2),     V(6, D, 72),             Run(7, 13, S, 76, 2),
    V(14, D, 90),          V(15, S, 92),            V(16, S, 94),            V(17, S, 98),
    V(18, S, 100),         Cell(19, T, 64, 102),    V(20, S, 90),            V(21, S, 96),
    Run(22, 25, D, 188, 4), V(257, W, 220),         V(258, W, 222),          Cell(259, T, 64, 224),
    V(1323, B, 288),       V(262, W, 292),          V(1281, B, 296),         V(263, W, 300),
    V(1282, B, 304),       Run(264, 266, W, 308, 2), V(388, W, 320),         Run(267, 269, W, 322, 2),
    V(1283, B, 328),       V(1313, B, 336),         V(389, W, 340),          V(270, W, 342),
    V(271, W, 344),        V(390, W, 346),          V(1314, B, 348),         V(272, W, 352),
    V(273, D, 356),        Run(274, 285, S, 360, 2), V(1315, B, 384),        V(391, W, 388),
    All(392, 394, D, 392), All(395, 397, D, 396),   All(398, 400, D, 400),   All(401, 403, D, 404),
    Run(286, 288, W, 408, 2), Cell(1832, T, 258, 414), V(1303, B, 672),      Cell(1833, T, 258, 676),
    Run(1304, 1311, B, 936, 4), V(291, W, 968),     Run(1316, 1320, B, 972, 4), V(1324, B, 992),
    Run(292, 294, W, 996, 2), V(1321, B, 1004),
};
constexpr DevmodeLayoutRun k2000[] = {
    V(1284, D, 1008),      V(295, W, 1012),         V(296, W, 1014),         V(1285, B, 1016),
    Cell(297, T, 66, 1020), Cell(298, T, 66, 1020), V(1286, B, 1088),        Cell(299, T, 130, 1092),
    V(300, W, 1222),       V(301, D, 1224),         V(1287, B, 1228),        V(302, W, 1232),
    V(303, W, 1234),       Cell(304, LF, 92, 1236), V(1288, B, 1328),        V(1289, B, 1332),
};
constexpr DevmodeLayoutRun k3000[] = {
    Run(320, 322, W, 1340, 2), V(1290, B, 1348),    V(323, W, 1352),         V(1291, B, 1356),
    V(1292, B, 1360),      Run(324, 328, W, 1364, 2), Cell(329, T, 49, 1374), V(330, W, 1424),
    Run(1293, 1295, B, 1428, 4),
};
constexpr DevmodeLayoutRun k3002[] = {
    V(1322, W, 1444),      Run(331, 335, W, 1446, 2), V(336, W, 1482),       Cell(1829, T, 256, 1484),
    Cell(338, T, 18, 1740), V(339, W, 1758),        Cell(340, T, 18, 1760),  Run(341, 345, W, 1784, 2),
};
constexpr DevmodeLayoutRun k4000[] = {
    V(346, BY, 1800), Cell(1831, T, 50, 1802), V(348, W, 1852),
};
constexpr DevmodeLayoutRun k4001[] = {
    V(349, W, 1860),
};
constexpr DevmodeLayoutRun k4002[] = {
    V(1302, BY, 1868), V(350, W, 1870),
};
constexpr DevmodeLayoutRun k4003[] = {
    Run(404, 414, W, 1992, 2), Run(1834, 1853, W, 2014, 2),
};
constexpr DevmodeLayoutRun k4004[] = {
    Run(1296, 1301, BY, 1876, 1), Run(351, 356, W, 1882, 2), Cell(357, LF, 92, 1896), V(373, D, 1988),
    V(1794, W, 2060),      Cell(1795, T, 258, 2062), V(1796, W, 2320),       Cell(1797, T, 82, 2322),
    Cell(1798, T, 166, 2404), Cell(1799, T, 522, 2570), Run(1800, 1803, W, 3092, 2), V(376, W, 3100),
    V(377, W, 3102),       Cell(1830, T, 258, 3104), V(1804, W, 3362),       Cell(1805, T, 10, 3364),
    V(379, W, 3374),       Cell(1806, T, 58, 3376), Run(1807, 1812, W, 3434, 2), Cell(1813, T, 10, 3446),
    V(1814, W, 3456),      V(1815, W, 3458),        Cell(1816, T, 120, 3460), Cell(1817, T, 42, 3580),
    Cell(1818, T, 42, 3622), Cell(1819, T, 82, 3664), Cell(1820, T, 82, 3746), Cell(1821, T, 418, 3828),
    Cell(1822, T, 62, 4246), Cell(1823, T, 62, 4308), Cell(374, T, 258, 4370), Cell(375, T, 258, 4628),
    Run(380, 383, W, 4886, 2), V(1824, W, 4894),    Run(1825, 1828, L, 4896, 4), Run(384, 387, W, 4912, 2),
};
constexpr DevmodeLayoutRun k4005[] = {
    Cell(435, T, 10, 4924), Cell(436, T, 10, 4934),
};

// ---- layout kind 2: versions 0x5000 to 0x5002 ----
constexpr DevmodeLayoutRun k5000[] = {
    Cell(1, T, 64, 0),     Run(2, 5, W, 64, 2),     V(6, D, 72),             Run(7, 13, S, 76, 2),
    V(14, D, 90),          V(15, S, 92),            V(16, S, 94),            V(17, S, 98),
    V(18, S, 100),         Cell(19, T, 64, 102),    V(20, S, 90),            V(21, S, 96),
    Run(22, 25, D, 188, 4), V(257, W, 220),         V(258, W, 222),          Cell(259, T, 64, 224),
    V(260, D, 288),        V(261, D, 292),          Run(262, 266, W, 296, 2), Run(267, 269, W, 308, 2),
    V(270, W, 316),        V(271, W, 318),          V(272, W, 321),          V(273, D, 324),
    Run(274, 285, S, 328, 2), Run(286, 288, W, 372, 1), Cell(1832, T, 258, 376), Cell(1833, T, 258, 634),
    Run(291, 295, W, 892, 1), V(296, W, 898),       Cell(297, T, 66, 900),   Cell(298, T, 66, 900),
    Cell(299, T, 130, 966), V(300, W, 1096),        V(301, D, 1100),         V(302, W, 1104),
    V(303, W, 1106),       Cell(304, LF, 92, 1108), Run(320, 324, W, 1200, 1), Run(325, 328, W, 1206, 2),
    Cell(329, T, 49, 1213), Run(330, 332, W, 1262, 1), V(333, W, 1266),      Run(334, 336, W, 1268, 1),
    Cell(1829, T, 256, 1272), Cell(338, T, 18, 1528), V(339, W, 1546),       Cell(340, T, 18, 1548),
    Run(341, 343, W, 1566, 1), V(344, W, 1570),     V(345, W, 1572),         V(346, BY, 1573),
    Cell(1831, T, 50, 1574), Run(348, 356, W, 1624, 2), Cell(357, LF, 92, 1644), V(373, D, 1736),
    Cell(374, T, 258, 1798), Cell(375, T, 258, 2056), V(376, W, 2314),       V(377, W, 2315),
    Cell(1830, T, 258, 2316), Run(379, 381, W, 2574, 2), V(382, W, 2579),    Run(383, 386, W, 2580, 2),
    V(387, W, 2587),       V(388, W, 306),          V(389, W, 314),          V(390, W, 320),
    V(391, W, 352),        All(392, 394, D, 356),   All(395, 397, D, 360),   All(398, 400, D, 364),
    All(401, 403, D, 368), Run(404, 406, W, 1740, 1), Run(407, 410, W, 1744, 2), V(411, W, 1754),
    V(412, W, 1752),       V(413, W, 1753),         V(414, W, 1756),         Run(1834, 1853, W, 1758, 2),
    Cell(435, T, 10, 2588), Cell(436, T, 10, 2598), Run(437, 443, BY, 2608, 1),
};
constexpr DevmodeLayoutRun k5002[] = {
    Run(444, 450, BY, 2620, 1),
};

template <size_t N>
constexpr DevmodeLayoutTable Table(uint16_t minVersion, const DevmodeLayoutRun (&runs)[N]) {
  return {minVersion, runs, N};
}

constexpr DevmodeLayoutTable kKind1[] = {
    Table(0x100, k100),   Table(0x2000, k2000), Table(0x3000, k3000), Table(0x3002, k3002),
    Table(0x4000, k4000), Table(0x4001, k4001), Table(0x4002, k4002), Table(0x4003, k4003),
    Table(0x4004, k4004), Table(0x4005, k4005), {0x4006, nullptr, 0}, {0x4007, nullptr, 0},
};
constexpr DevmodeLayoutTable kKind2[] = {
    Table(0x5000, k5000), {0x5001, nullptr, 0}, Table(0x5002, k5002),
};

constexpr DevmodeLayoutRange kRanges[] = {
    {0x100, 0x4007, 1, kKind1, sizeof kKind1 / sizeof kKind1[0]},
    {0x5000, 0x5002, 2, kKind2, sizeof kKind2 / sizeof kKind2[0]},
};

}  // namespace

const DevmodeLayoutRange* dmx_FindLayoutRange(uint32_t version) {
  for (const DevmodeLayoutRange& r : kRanges) {
    if (version >= r.firstVersion && version <= r.lastVersion) return &r;
  }
  return nullptr;
}
