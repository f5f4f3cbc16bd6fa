#include "core/item_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/settings_model.h"

namespace {

struct Buffers {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  Buffers() {
    std::memset(settings.get(), 0, sizeof(SettingsBuffer));
    std::memset(device.get(), 0, sizeof(DeviceBuffer));
  }
  uint32_t U32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, settings->bytes + at, 4);
    return v;
  }
  uint16_t U16(size_t at) const {
    uint16_t v;
    std::memcpy(&v, settings->bytes + at, 2);
    return v;
  }
  void PutU16(size_t at, uint16_t v) { std::memcpy(settings->bytes + at, &v, 2); }
  uint16_t Set(uint16_t id, uint16_t type, int32_t length, uint32_t value) {
    return dma_SetValue(id, settings.get(), device.get(), type, length, &value);
  }
  uint16_t SetText(uint16_t id, const WCHAR* text, int32_t length) {
    return dma_SetValue(id, settings.get(), device.get(), DDMTYPE_STRING, length, &text);
  }
  uint16_t Get(uint16_t id, uint64_t* value, uint16_t* type = nullptr, uint32_t* length = nullptr) {
    uint16_t t = 0;
    uint32_t l = 0;
    *value = 0;
    const uint16_t rc = dma_GetValue(id, settings.get(), device.get(), &t, &l, value, nullptr);
    if (type) *type = t;
    if (length) *length = l;
    return rc;
  }
};

size_t AreaSize(uint16_t area) {
  return area == AREA_DEVMODE ? kDevmodeSize : area == AREA_NDEV ? kNdevSize : kDeviceBufferSize;
}

uint32_t StoredSize(uint16_t type) {
  return type == DDMTYPE_SHORT || type == DDMTYPE_WORD ? 2 : type == DDMTYPE_BYTE ? 1 : 4;
}

// Cells that the storage format deliberately lays over one another.
bool MayOverlap(uint16_t a, uint16_t b) {
  if (a > b) std::swap(a, b);
  static const std::set<std::pair<uint16_t, uint16_t>> kPairs = {{14, 20}, {14, 21}, {297, 298}, {309, 311},
                                                                 {362, 364}};
  if (kPairs.count({a, b})) return true;
  struct Container {
    uint16_t whole, first, last;
  };
  static const Container kContainers[] = {
      {260, 1281, 1312}, {261, 1313, 1344}, {462, 1345, 1376}, {304, 305, 319}, {357, 358, 372}};
  for (const Container& c : kContainers) {
    if ((a == c.whole && b >= c.first && b <= c.last) || (b == c.whole && a >= c.first && a <= c.last)) return true;
  }
  return false;
}

TEST(ItemTable, EveryCellInsideItsAreaAndNoUnlistedOverlap) {
  std::map<uint16_t, std::vector<uint16_t>> bitOwners;  // area -> owner per bit
  for (uint16_t area = 0; area < 3; ++area) bitOwners[area].assign(AreaSize(area) * 8, 0);
  std::set<uint16_t> ids;
  int rows = 0;
  for (const ItemRange* r = g_itemRanges; r->entries; ++r, ++rows) {
    for (const ItemEntry* e = r->entries; e->functionId; ++e) {
      const uint16_t id = e->functionId;
      SCOPED_TRACE(id);
      EXPECT_TRUE(ids.insert(id).second) << "listed twice";
      EXPECT_GE(id, r->first);
      EXPECT_LE(id, r->last);
      // The bits the ID owns: [begin, end) in bits.
      std::vector<std::pair<size_t, size_t>> bits;
      uint32_t mask = 0;
      if (id == 14) {
        bits = {{90 * 8, 92 * 8}, {96 * 8, 98 * 8}};
      } else if (dma_GetBitMask(id, &mask)) {
        const size_t bit = static_cast<size_t>(__builtin_ctz(mask));
        bits = {{e->offset * 8 + bit, e->offset * 8 + bit + 1}};
      } else if (id >= 392 && id <= 403) {
        const size_t j = (id - 392) % 3;
        bits = {{(e->offset + j) * 8, (e->offset + j + 1) * 8}};
      } else if (e->storedType == DDMTYPE_STRING || e->storedType == DDMTYPE_LOGFONT) {
        bits = {{e->offset * 8, (e->offset + e->cellSize) * 8}};
      } else {
        bits = {{e->offset * 8, (e->offset + StoredSize(e->storedType)) * 8}};
      }
      for (auto [begin, end] : bits) {
        ASSERT_LE(end, AreaSize(r->area) * 8) << "outside its area";
        for (size_t b = begin; b < end; ++b) {
          uint16_t& owner = bitOwners[r->area][b];
          if (owner && !MayOverlap(owner, id)) {
            ADD_FAILURE() << id << " overlaps " << owner << " at byte " << b / 8;
            break;
          }
          if (!owner) owner = id;
        }
      }
    }
  }
  EXPECT_EQ(12, rows);
  EXPECT_EQ(static_cast<size_t>(kItemCount), ids.size());
}

// The lookup answers what a walk of the rows in their order answers.
TEST(ItemTable, LookupMatchesRowWalk) {
  Buffers b;
  for (uint32_t id = 0; id <= 0xFFFF; ++id) {
    uint16_t expected = ITEM_ENORANGE;
    const ItemEntry* want = nullptr;
    for (const ItemRange* r = g_itemRanges; r->entries; ++r) {
      if (id < r->first || id > r->last) continue;
      expected = ITEM_ENOTLISTED;
      for (const ItemEntry* e = r->entries; e->functionId; ++e) {
        if (e->functionId == id) {
          expected = ITEM_OK;
          want = e;
        }
      }
      break;
    }
    uint64_t offset = 0;
    const uint16_t rc = dma_LookupItem(static_cast<uint16_t>(id), nullptr, nullptr, nullptr, nullptr,
                                       b.settings.get(), b.device.get(), nullptr, &offset, nullptr);
    ASSERT_EQ(expected, rc) << id;
    if (want) {
      ASSERT_EQ(want->offset, offset) << id;
    }
  }
}

// Every listed cell, straight from the table: get hands out exactly the
// cell's bytes by its packing rule, and a set of a number writes its cell and
// nothing beside it (but the values a change drags along).
TEST(ItemTable, EveryCellReadsAndWritesOnlyItsBytes) {
  auto pattern = [](size_t i) { return static_cast<BYTE>(i * 37 + 11); };
  auto fill = [&](Buffers& b) {
    for (size_t i = 0; i < kSettingsBufferSize; ++i) b.settings->bytes[i] = pattern(i);
    for (size_t i = 0; i < kDeviceBufferSize; ++i) b.device->bytes[i] = pattern(i + 7);
  };
  const std::set<uint16_t> dragging = {14, 311, 364, 267, 320, 341};  // covered by their own cases
  int numbers = 0;
  for (const ItemRange* r = g_itemRanges; r->entries; ++r) {
    for (const ItemEntry* e = r->entries; e->functionId; ++e) {
      const uint16_t id = e->functionId;
      SCOPED_TRACE(id);
      if (dragging.count(id)) continue;
      Buffers b;
      fill(b);
      BYTE* area = r->area == AREA_DEVICE ? b.device->bytes
                                          : b.settings->bytes + (r->area == AREA_NDEV ? kNdevOffset : 0);
      const BYTE* cell = area + e->offset;
      uint64_t v = 0;
      uint16_t type = 0;
      uint32_t length = 0;
      ASSERT_EQ(ITEM_OK, b.Get(id, &v, &type, &length));
      const uint16_t shown = e->presentedType ? e->presentedType : e->storedType;
      EXPECT_EQ(shown, type);
      uint32_t word = 0;
      std::memcpy(&word, cell, e->storedType == DDMTYPE_STRING || e->storedType == DDMTYPE_LOGFONT ? 0 : 4);
      uint32_t mask = 0;
      if (e->storedType == DDMTYPE_STRING || e->storedType == DDMTYPE_LOGFONT) {
        EXPECT_EQ(e->offset, v);
        EXPECT_EQ(e->storedType == DDMTYPE_STRING ? e->cellSize : 92u, length);  // the pattern has no NUL
        continue;
      }
      EXPECT_EQ(StoredSize(shown), length);
      if (dma_GetBitMask(id, &mask)) {
        EXPECT_EQ(((word & mask) != 0) != (id == 1284) ? 1u : 0u, v);
      } else if (id >= 392 && id <= 403) {
        EXPECT_EQ(word & (0xFFu << (8 * ((id - 392) % 3))), v);
      } else {
        const uint32_t size = StoredSize(e->storedType);
        EXPECT_EQ(size == 4 ? word : word & ((1u << (8 * size)) - 1), v);
      }
      // A set with the stored type: its own bytes change, no other byte does.
      fill(b);
      const uint32_t size = StoredSize(e->storedType);
      ASSERT_EQ(ITEM_OK, b.Set(id, e->storedType, static_cast<int32_t>(size), 0));
      Buffers expected;
      fill(expected);
      BYTE* want = (r->area == AREA_DEVICE ? expected.device->bytes
                                           : expected.settings->bytes + (r->area == AREA_NDEV ? kNdevOffset : 0)) +
                   e->offset;
      if (mask) {
        uint32_t w;
        std::memcpy(&w, want, 4);
        w = id == 1284 ? w | mask : w & ~mask;
        std::memcpy(want, &w, 4);
      } else if (id >= 392 && id <= 403) {
        want[(id - 392) % 3] = 0;
      } else {
        std::memset(want, 0, size);
      }
      EXPECT_EQ(0, std::memcmp(expected.settings->bytes, b.settings->bytes, kSettingsBufferSize));
      EXPECT_EQ(0, std::memcmp(expected.device->bytes, b.device->bytes, kDeviceBufferSize));
      ++numbers;
    }
  }
  EXPECT_GT(numbers, 600);
}

TEST(ItemTable, SpotPlacesAndNullBuffers) {
  struct Case {
    uint16_t id, area, stored, presented;
    uint64_t offset;
    uint32_t cell;
  } cases[] = {
      {1, 0, DDMTYPE_STRING, 0, 0, 64},       {19, 0, DDMTYPE_STRING, 0, 102, 64},
      {25, 0, DDMTYPE_DWORD, 0, 200, 0},      {272, 0, DDMTYPE_BYTE, DDMTYPE_WORD, 321, 0},
      {1284, 0, DDMTYPE_BOOL, DDMTYPE_DWORD, 288, 0}, {1302, 0, DDMTYPE_BOOL, DDMTYPE_BYTE, 288, 0},
      {466, 0, DDMTYPE_BYTE, 0, 1548, 0},     {1862, 1, DDMTYPE_BYTE, 0, 3808, 0},
      {1887, 1, DDMTYPE_WORD, 0, 3970, 0},    {5928, 2, DDMTYPE_WORD, 0, 3158 + 9 * 68, 0},
      {5948, 2, DDMTYPE_STRING, 0, 3160 + 9 * 68, 64}, {6294, 2, DDMTYPE_WORD, 0, 4582 + 140, 0},
      {6324, 2, DDMTYPE_WORD, 0, 4802, 0},    {8213, 2, DDMTYPE_STRING, 0, 5312, 84},
  };
  Buffers b;
  for (const Case& c : cases) {
    uint16_t stored = 0, presented = 0, area = 9;
    uint64_t offset = 0;
    uint32_t cell = 0;
    ASSERT_EQ(ITEM_OK, dma_LookupItem(c.id, &stored, &presented, nullptr, &cell, b.settings.get(), b.device.get(),
                                      nullptr, &offset, &area))
        << c.id;
    EXPECT_EQ(c.area, area) << c.id;
    EXPECT_EQ(c.stored, stored) << c.id;
    EXPECT_EQ(c.presented, presented) << c.id;
    EXPECT_EQ(c.offset, offset) << c.id;
    EXPECT_EQ(c.cell, cell) << c.id;
  }
  uint64_t v;
  uint16_t t;
  uint32_t l;
  EXPECT_EQ(ITEM_ENOTLISTED, dma_GetValue(8202, b.settings.get(), nullptr, &t, &l, &v, nullptr));
  EXPECT_EQ(ITEM_ENOTLISTED, dma_GetValue(1800, nullptr, b.device.get(), &t, &l, &v, nullptr));
  EXPECT_EQ(ITEM_ENOTLISTED, dma_GetValue(7, b.settings.get(), nullptr, nullptr, &l, &v, nullptr));
  EXPECT_EQ(ITEM_ENOTLISTED, dma_SetValue(7, b.settings.get(), nullptr, DDMTYPE_SHORT, 2, nullptr));
}

// The engine's edge cases, one row each: a set (optional) then a check.
TEST(ItemEngine, EdgeCases) {
  Buffers b;
  uint64_t v = 0;
  uint16_t type = 0;
  uint32_t length = 0;

  EXPECT_EQ(ITEM_ENOTLISTED, b.Get(289, &v));
  EXPECT_EQ(ITEM_ENORANGE, b.Get(500, &v));

  // Print quality and Y resolution through their combined view.
  EXPECT_EQ(ITEM_OK, b.Set(14, DDMTYPE_DWORD, 4, 600u * 65536 + 300));
  EXPECT_EQ(600, b.U16(90));
  EXPECT_EQ(300, b.U16(96));
  EXPECT_EQ(0, b.U16(92)) << "dmColor untouched";
  EXPECT_EQ(ITEM_OK, b.Get(14, &v));
  EXPECT_EQ(600u * 65536 + 300, v);
  b.PutU16(96, static_cast<uint16_t>(-2));
  EXPECT_EQ(ITEM_OK, b.Get(14, &v));
  EXPECT_EQ(600u * 65536 - 2, v) << "a negative Y resolution borrows from the upper half";

  // Packed bytes stay in place.
  b.settings->bytes[356] = 1;
  b.settings->bytes[357] = 2;
  b.settings->bytes[358] = 3;
  EXPECT_EQ(ITEM_OK, b.Get(393, &v, &type, &length));
  EXPECT_EQ(512u, v);
  EXPECT_EQ(DDMTYPE_DWORD, type);
  EXPECT_EQ(ITEM_OK, b.Set(393, DDMTYPE_DWORD, 4, 1280));
  EXPECT_EQ(0x030501u, b.U32(356));
  EXPECT_EQ(ITEM_OK, b.Get(394, &v));
  EXPECT_EQ(0x030000u, v);

  // The inverted flag.
  b.settings->bytes[288] = 0x08;
  EXPECT_EQ(ITEM_OK, b.Set(1284, DDMTYPE_DWORD, 4, 1));
  EXPECT_EQ(0u, b.U32(288) & 0x8);
  EXPECT_EQ(ITEM_OK, b.Get(1284, &v, &type, &length));
  EXPECT_EQ(1u, v);
  EXPECT_EQ(DDMTYPE_DWORD, type);
  EXPECT_EQ(4u, length);

  // A bit flag takes its length as 4; a whole-word boolean does not.
  EXPECT_EQ(ITEM_OK, b.Set(1290, DDMTYPE_BOOL, 0, 1));
  EXPECT_EQ(1u << 9, b.U32(288) & (1u << 9));
  EXPECT_EQ(ITEM_ELENGTH, b.Set(5168, DDMTYPE_BOOL, 2, 1));
  EXPECT_EQ(ITEM_OK, b.Set(1300, DDMTYPE_BYTE, 1, 7));
  EXPECT_EQ(ITEM_OK, b.Get(1300, &v, &type, &length));
  EXPECT_EQ(1u, v);
  EXPECT_EQ(DDMTYPE_BYTE, type);
  EXPECT_EQ(1u, length);
  EXPECT_EQ(ITEM_ETYPE, b.Set(1300, DDMTYPE_WORD, 2, 1));

  // A byte read as u16: zero-extended out, low byte in.
  EXPECT_EQ(ITEM_OK, b.Set(264, DDMTYPE_WORD, 2, 0x1234));
  EXPECT_EQ(0x34, b.settings->bytes[300]);
  EXPECT_EQ(0, b.settings->bytes[301]);
  EXPECT_EQ(ITEM_OK, b.Set(264, DDMTYPE_BYTE, 1, 0x56));
  EXPECT_EQ(ITEM_OK, b.Get(264, &v, &type, &length));
  EXPECT_EQ(0x56u, v);
  EXPECT_EQ(DDMTYPE_WORD, type);
  EXPECT_EQ(2u, length);
  EXPECT_EQ(ITEM_ELENGTH, b.Set(264, DDMTYPE_WORD, 4, 1));

  // Strings: fit, terminator, declared length.
  WCHAR full[5] = {'a', 'b', 'c', 'd', 'e'};  // fills the 10-byte cell of 435 with no terminator
  EXPECT_EQ(ITEM_EFIT, b.SetText(435, full, 10));
  EXPECT_EQ(ITEM_EFIT, b.SetText(435, TEXT("abc"), 4));
  EXPECT_EQ(ITEM_EFIT, b.SetText(435, TEXT("abc"), 12));
  EXPECT_EQ(ITEM_OK, b.SetText(435, TEXT("abcd"), 10));
  EXPECT_EQ(ITEM_OK, b.Get(435, &v, &type, &length));
  EXPECT_EQ(1462u, v) << "strings are reported by their offset";
  EXPECT_EQ(DDMTYPE_STRING, type);
  EXPECT_EQ(10u, length);
  EXPECT_EQ(ITEM_ENOTLISTED, b.SetText(435, nullptr, 2));
  // A shorter text leaves nothing of the longer one behind its end.
  EXPECT_EQ(ITEM_OK, b.SetText(435, TEXT("x"), 4));
  const uint8_t shorter[10] = {'x', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(b.settings->bytes + 1462, shorter, 10));
  // An unterminated cell (as in an outside DEVMODE) reports its cell size, not more.
  std::memset(b.settings->bytes + 1462, 'x', 10);
  EXPECT_EQ(ITEM_OK, b.Get(435, &v, &type, &length));
  EXPECT_EQ(10u, length);

  // The model name keeps its 62-byte cap and takes only strings.
  std::memset(b.settings->bytes + 224, 0x7F, 64);
  const WCHAR* forty = TEXT("0123456789012345678901234567890123456789");
  EXPECT_EQ(ITEM_OK, b.SetText(259, forty, 0));
  EXPECT_EQ(0, std::memcmp(b.settings->bytes + 224, forty, 62));
  EXPECT_EQ(0x7F, b.settings->bytes[224 + 62]) << "no terminator added";
  EXPECT_EQ(ITEM_ETYPE, b.Set(259, DDMTYPE_DWORD, 4, 1));

  // Font angle and its mirror.
  EXPECT_EQ(ITEM_OK, b.Set(311, DDMTYPE_INT, 4, 900));
  EXPECT_EQ(900u, b.U32(596));
  EXPECT_EQ(900u, b.U32(600));
  EXPECT_EQ(ITEM_OK, b.Get(311, &v));
  EXPECT_EQ(900u, v);
  std::memset(b.settings->bytes + 600, 0, 4);
  EXPECT_EQ(ITEM_ENOTLISTED, b.Get(311, &v));
  EXPECT_EQ(ITEM_OK, b.Set(364, DDMTYPE_INT, 4, 450));
  EXPECT_EQ(450u, b.U32(828));
  std::memset(b.settings->bytes + 828, 0, 4);
  EXPECT_EQ(ITEM_OK, b.Get(364, &v));

  // Records are copied whole.
  uint8_t font[92];
  for (int i = 0; i < 92; ++i) font[i] = static_cast<uint8_t>(i + 1);
  const uint8_t* fontPointer = font;
  EXPECT_EQ(ITEM_EFIT, dma_SetValue(304, b.settings.get(), b.device.get(), DDMTYPE_LOGFONT, 93, &fontPointer));
  const uint8_t* noFont = nullptr;
  EXPECT_EQ(ITEM_ENOTLISTED, dma_SetValue(304, b.settings.get(), b.device.get(), DDMTYPE_LOGFONT, 92, &noFont));
  EXPECT_EQ(ITEM_OK, dma_SetValue(304, b.settings.get(), b.device.get(), DDMTYPE_LOGFONT, 92, &fontPointer));
  EXPECT_EQ(0, std::memcmp(b.settings->bytes + 588, font, 92));
  EXPECT_EQ(ITEM_OK, b.Get(304, &v, &type, &length));
  EXPECT_EQ(92u, length);
}

TEST(ItemEngine, FinishingDependents) {
  struct Case {
    uint16_t id;
    uint16_t orientation, feed, position;
    uint16_t result;
    uint16_t dependentId, dependent;
  } cases[] = {
      {320, 1, 1, 3, ITEM_OK, 326, 0x0101},       {320, 1, 2, 3, ITEM_OK, 326, 0x0303},
      {320, 0, 1, 3, ITEM_ENOTLISTED, 326, 0xAAAA}, {320, 2, 1, 9, ITEM_OK, 326, 0x0606},
      {320, 2, 8, 4, ITEM_OK, 326, 0x0104},       {341, 1, 4, 2, ITEM_OK, 344, 0x0101},
      {341, 2, 4, 2, ITEM_OK, 344, 0x0303},       {341, 1, 1, 6, ITEM_ENOTLISTED, 344, 0xAAAA},
      {267, 1, 1, 7, ITEM_OK, 325, 4},            {267, 1, 1, 9, ITEM_ENOTLISTED, 325, 0xAA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 100 + c.position);
    Buffers b;
    std::memset(b.settings->bytes + 686, 0xAA, 1);
    std::memset(b.settings->bytes + 688, 0xAA, 2);
    std::memset(b.settings->bytes + 794, 0xAA, 2);
    b.PutU16(76, c.orientation);
    b.settings->bytes[379] = static_cast<uint8_t>(c.feed);  // 295
    EXPECT_EQ(c.result, b.Set(c.id, DDMTYPE_WORD, 2, c.position));
    uint64_t v = 0;
    EXPECT_EQ(ITEM_OK, b.Get(c.dependentId, &v));
    EXPECT_EQ(c.dependent, v);
    uint64_t main = 0;
    EXPECT_EQ(ITEM_OK, b.Get(c.id, &main));
    EXPECT_EQ(c.position, main) << "the main value stays stored";
  }
}

TEST(ItemEngine, FinishingMapsAreInverse) {
  for (uint16_t id : {320, 341}) {
    for (uint16_t orientation : {1, 2}) {
      for (uint16_t feed : {1, 2}) {
        for (uint16_t position = 0; position <= 11; ++position) {
          FinishingQuery q{orientation, feed, position, 0};
          uint16_t device = 0, back = 0xFFFF;
          if (ddm_MapFinishingToDevice(id, &q, &device)) continue;
          q.device = device;
          ASSERT_EQ(0, ddm_MapFinishingFromDevice(id, &q, &back));
          EXPECT_EQ(position, back) << id << " " << orientation << " " << feed;
        }
      }
    }
  }
  FinishingQuery q{1, 1, 0, 3};
  uint16_t pos = 0;
  EXPECT_EQ(0, ddm_MapFinishingClassToPos(&q, &pos));
  EXPECT_EQ(1, pos);
  q.feed = 2;
  EXPECT_EQ(0, ddm_MapFinishingClassToPos(&q, &pos));
  EXPECT_EQ(3, pos);
  q.device = 5;
  EXPECT_EQ(1, ddm_MapFinishingClassToPos(&q, &pos));
}

TEST(ItemEngine, EffectiveValues) {
  Buffers b;
  b.Set(274, DDMTYPE_SHORT, 2, 77);
  b.Set(293, DDMTYPE_WORD, 2, 1);
  EXPECT_EQ(0u, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 274, 0));
  b.Set(293, DDMTYPE_WORD, 2, 2);
  EXPECT_EQ(77u, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 274, 0));
  // 346 needs a print quality of 600.
  b.Set(346, DDMTYPE_BYTE, 1, 5);
  b.Set(20, DDMTYPE_SHORT, 2, 300);
  EXPECT_EQ(0u, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 346, 0));
  b.Set(20, DDMTYPE_SHORT, 2, 600);
  EXPECT_EQ(5u, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 346, 0));
  b.Set(336, DDMTYPE_WORD, 2, 1);
  EXPECT_EQ(0x01010802u, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 8205, 0));
  EXPECT_EQ(0xFFFFFFFFu, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 500, 0));
  // A string switched off reads as a null pointer.
  b.Set(293, DDMTYPE_WORD, 2, 0);
  EXPECT_EQ(0u, ddm_GetEffectiveValue(b.settings.get(), b.device.get(), 1832, 0));
}

TEST(SettingsValues, WrappersAndComparers) {
  Buffers b;
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  EXPECT_EQ(ITEM_OK, ddm_GetValue(36905, nullptr, nullptr, &type, &length, &cell));
  EXPECT_EQ(1u, cell);
  EXPECT_EQ(ITEM_OK, ddm_GetValue(36913, nullptr, nullptr, &type, &length, &cell));
  EXPECT_EQ(4u, cell);
  EXPECT_EQ(DDMTYPE_WORD, type);
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_GetValue(36913, nullptr, nullptr, &type, nullptr, &cell));
  EXPECT_EQ(ITEM_OK, ddm_GetValue(19, b.settings.get(), b.device.get(), &type, &length, &cell));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.settings->bytes + 102), static_cast<uintptr_t>(cell));
  EXPECT_EQ(ITEM_OK, ddm_GetValue(1795, b.settings.get(), b.device.get(), &type, &length, &cell));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.settings->bytes + 1576 + 4), static_cast<uintptr_t>(cell));
  EXPECT_EQ(ITEM_OK, ddm_GetValue(8213, b.settings.get(), b.device.get(), &type, &length, &cell));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.device->bytes + 5312), static_cast<uintptr_t>(cell));

  EXPECT_EQ(-1, ddm_SetValueArg(nullptr, nullptr, 7, DDMTYPE_SHORT, 2, SettingArg::Number(1)));
  EXPECT_EQ(0, ddm_SetValueArg(b.settings.get(), b.device.get(), 7, DDMTYPE_SHORT, 2, SettingArg::Number(2)));
  EXPECT_EQ(2u, ddm_GetValueTyped(b.settings.get(), b.device.get(), 7, DDMTYPE_SHORT));
  EXPECT_EQ(0u, ddm_GetValueTyped(b.settings.get(), b.device.get(), 7, DDMTYPE_DWORD)) << "length differs";
  // A 4-byte setting (dmFields) read as each expected type: only the setting types answer.
  EXPECT_EQ(0, ddm_SetValueArg(b.settings.get(), b.device.get(), 6, DDMTYPE_DWORD, 4, SettingArg::Number(0x1234)));
  for (uint16_t type : {0, 1, 4, 5, 7, 9, 10, 11}) {
    const bool answers = type == DDMTYPE_BOOL || type == DDMTYPE_LONG || type == DDMTYPE_DWORD;
    EXPECT_EQ(answers ? 0x1234u : 0u, ddm_GetValueTyped(b.settings.get(), b.device.get(), 6, type)) << type;
  }
  EXPECT_EQ(ITEM_OK, ddm_SetValueArgTyped(b.settings.get(), b.device.get(), 435, DDMTYPE_STRING,
                                          SettingArg::String(TEXT("a"))));
  EXPECT_EQ(ITEM_EFIT, ddm_SetValueArgTyped(b.settings.get(), b.device.get(), 435, DDMTYPE_STRING,
                                            SettingArg::String(TEXT("ab"))));

  struct Cmp {
    uint16_t type;
    int32_t a, b;
    int expected;
  } cmps[] = {{DDMTYPE_WORD, 1, 65535, -1}, {DDMTYPE_SHORT, 1, -1, 1},  {DDMTYPE_DWORD, 1, -1, -1},
              {DDMTYPE_LONG, 1, -1, 1},     {DDMTYPE_BYTE, 2, 2, 0},   {DDMTYPE_LOGFONT, 1, 1, 2}};
  for (const Cmp& c : cmps) EXPECT_EQ(c.expected, ddm_CompareValues(c.type, &c.a, &c.b, 0)) << c.type;
  const WCHAR* x = TEXT("abc");
  const WCHAR* y = TEXT("abd");
  const WCHAR* none = nullptr;
  EXPECT_EQ(-1, ddm_CompareValues(DDMTYPE_STRING, &x, &y, 32));
  EXPECT_EQ(0, ddm_CompareValues(DDMTYPE_STRING, &x, &y, 2)) << "compared within the bound only";
  EXPECT_EQ(2, ddm_CompareValues(DDMTYPE_STRING, &x, &none, 32));
  EXPECT_EQ(8, ddm_ValueLength(&x, DDMTYPE_STRING, -1));
  EXPECT_EQ(0, ddm_ValueLength(&none, DDMTYPE_STRING, -1));
  EXPECT_EQ(92, ddm_ValueLength(nullptr, DDMTYPE_LOGFONT, 0));
}

}  // namespace
