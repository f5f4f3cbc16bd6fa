// Get and set of settings by FunctionID over the caller's buffers, with the
// packing rules of the stored format and the values a change drags along.
#include "core/item_engine.h"

#include <bit>
#include <cstring>

#include "core/item_table_index.h"

namespace {

constexpr uint16_t kEscapementId = 311;    // angle of the first font
constexpr uint16_t kEscapementId2 = 364;   // angle of the second font
constexpr size_t kEscapementAt = 596, kOrientationAt = 600;
constexpr size_t kOrientationAt2 = 828;
constexpr uint16_t kModelNameId = 259;
constexpr uint32_t kModelNameCap = 62;

constexpr uint32_t TypeSize(uint16_t type) { return ItemTypeSize(type); }

uint32_t BitMask(uint16_t id) {
  uint16_t first;
  if (id >= 1281 && id <= 1376) first = 1281;
  else if (id >= 4097 && id <= 4160) first = 4097;
  else if (id >= 4609 && id <= 4640) first = 4609;
  else return 0;
  return 1u << ((id - first) % 32);
}

// Little-endian numbers of up to 4 bytes (a larger size takes 4). On a
// little-endian host the bytes are the number's own.
constexpr bool kLittleHost = std::endian::native == std::endian::little;

inline uint32_t LoadLE(const BYTE* p, uint32_t size) {
  if (size > 4) size = 4;
  uint32_t v = 0;
  if constexpr (kLittleHost) {
    switch (size) {
      case 1: return p[0];
      case 2: {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return h;
      }
      case 4: std::memcpy(&v, p, 4); return v;
      default: break;
    }
  }
  for (uint32_t i = 0; i < size; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}
inline void StoreLE(BYTE* p, uint32_t size, uint32_t v) {
  if (size > 4) size = 4;
  if constexpr (kLittleHost) {
    switch (size) {
      case 1: p[0] = static_cast<BYTE>(v); return;
      case 2: {
        const uint16_t h = static_cast<uint16_t>(v);
        std::memcpy(p, &h, 2);
        return;
      }
      case 4: std::memcpy(p, &v, 4); return;
      default: break;
    }
  }
  for (uint32_t i = 0; i < size; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Characters before the first NUL, reading at most `limitUnits` code units.
uint32_t BoundedLength(const BYTE* text, uint32_t limitUnits) {
  uint32_t n = 0;
  while (n < limitUnits && (text[2 * n] | text[2 * n + 1]) != 0) ++n;
  return n;
}

struct Found {
  const ItemCell* c;
  BYTE* cell;
};

// A bounds-checked look into the index, then the cell's buffer.
inline uint16_t Find(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device, Found* found) {
  if (id >= kItemIndexLimit) return ITEM_ENORANGE;
  const uint16_t slot = g_itemCellIndex[id];
  if (slot == kIndexNoRow) return ITEM_ENORANGE;
  if (slot == kIndexNotListed) return ITEM_ENOTLISTED;
  const ItemCell& c = g_itemCells[slot - 1u];
  BYTE* base = c.area == AREA_DEVICE ? (device ? device->bytes : nullptr) : (settings ? settings->bytes : nullptr);
  if (!base) return ITEM_ENOTLISTED;
  found->c = &c;
  found->cell = base + c.bufferOffset;
  return ITEM_OK;
}

}  // namespace

uint32_t ddm_NumericTypeSize(uint16_t type) {
  return type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT ? 0 : TypeSize(type);
}

int dma_GetTypeSize(uint16_t functionId, uint16_t type, uint32_t* size) {
  const uint32_t s = TypeSize(type);
  if (!s) return 0;
  if (size) *size = s;
  return 1;
}

int dma_GetBitMask(uint16_t functionId, uint32_t* mask) {
  const uint32_t m = BitMask(functionId);
  if (!m) return 0;
  if (mask) *mask = m;
  return 1;
}

uint16_t dma_LookupItem(uint16_t functionId, uint16_t* storedType, uint16_t* presentedType, uint32_t* typeSize,
                        uint32_t* cellSize, SettingsBuffer* settings, DeviceBuffer* device, BYTE** cell,
                        uint64_t* offset, uint16_t* area) {
  Found f{};
  const uint16_t rc = Find(functionId, settings, device, &f);
  if (rc) return rc;
  if (storedType) *storedType = f.c->storedType;
  if (presentedType) *presentedType = f.c->presentedType;
  if (typeSize) *typeSize = TypeSize(f.c->storedType);
  if (cellSize) *cellSize = f.c->cellSize;
  if (cell) *cell = f.cell;
  if (offset) *offset = f.c->areaOffset;
  if (area) *area = f.c->area;
  return ITEM_OK;
}

uint16_t dma_GetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                      uint32_t* length, void* value, uint16_t* area) {
  if (!type || !length || !value) return ITEM_ENOTLISTED;
  Found f{};
  const uint16_t rc = Find(functionId, settings, device, &f);
  if (rc) return rc;
  const ItemCell& c = *f.c;

  // The value cell: cleared, then the value's bytes over it (numbers zero-extended).
  BYTE* const out = static_cast<BYTE*>(value);
  uint32_t number = 0;
  uint32_t reportedLength = c.reportedLength;
  switch (c.access) {
    case kAccessNumber:
    case kAccessPacked:
      number = LoadLE(f.cell, 4) & c.mask;
      break;
    case kAccessQuality: {
      // An addition of the two signed halves: a negative Y resolution borrows from the upper half.
      const int16_t quality = static_cast<int16_t>(LoadLE(f.cell, 2));
      const int16_t yres = static_cast<int16_t>(LoadLE(settings->bytes + 96, 2));
      number = (static_cast<uint32_t>(static_cast<uint16_t>(quality)) << 16) +
               static_cast<uint32_t>(static_cast<int32_t>(yres));
      break;
    }
    case kAccessAngle:
      if (LoadLE(settings->bytes + kEscapementAt, 4) != LoadLE(settings->bytes + kOrientationAt, 4))
        return ITEM_ENOTLISTED;
      number = LoadLE(f.cell, 4) & c.mask;
      break;
    case kAccessBit:
      number = (LoadLE(f.cell, 4) & c.mask) != 0;
      break;
    case kAccessBitInverted:
      number = (LoadLE(f.cell, 4) & c.mask) == 0;
      break;
    default: {  // strings and records: their offset within the area, pointer-sized
      const uintptr_t at = c.areaOffset;
      std::memset(out, 0, 8);
      std::memcpy(out, &at, sizeof at);
      if (c.access == kAccessString) {
        // Counted within the cell: an unterminated string reports its cell, never more.
        const uint32_t n = BoundedLength(f.cell, c.cellSize / 2u);
        reportedLength = 2 * n + 2 <= c.cellSize ? 2 * n + 2 : c.cellSize;
      }
      break;
    }
  }
  if (c.access <= kAccessPacked) {
    if constexpr (kLittleHost) {
      const uint64_t cell = number;
      std::memcpy(out, &cell, 8);
    } else {
      StoreLE(out, 4, number);
      StoreLE(out + 4, 4, 0);
    }
  }
  *type = c.reportedType;
  *length = reportedLength;
  if (area) *area = c.area;
  return ITEM_OK;
}

namespace {

// A string or record set: the data the value points to, checked against the
// cell and the declared length; the model name keeps its cap of 62 bytes
// without the usual length checks, but only a string is taken.
uint16_t SetData(uint16_t functionId, const ItemCell& e, BYTE* cell, uint16_t type, int32_t length,
                 const void* value) {
  const BYTE* data = nullptr;
  uint32_t copyLength = 0;
  if (functionId == kModelNameId) {
    if (type != DDMTYPE_STRING) return ITEM_ETYPE;
    std::memcpy(&data, value, sizeof data);
    if (!data) return ITEM_ENOTLISTED;
    copyLength = 2 * BoundedLength(data, e.cellSize / 2) + 2;
    if (copyLength >= 64) copyLength = kModelNameCap;
  } else if (type != e.storedType) {
    return ITEM_ETYPE;  // strings and records have no presented type
  } else if (type == DDMTYPE_STRING) {
    std::memcpy(&data, value, sizeof data);
    if (!data) return ITEM_ENOTLISTED;
    if (length > static_cast<int32_t>(e.cellSize)) return ITEM_EFIT;
    // Count within both the cell and the declared length: the caller's
    // text is never read beyond what it declared.
    const uint32_t limit = (length > 0 ? static_cast<uint32_t>(length) : 0) / 2;
    const uint32_t n = BoundedLength(data, limit < e.cellSize / 2u ? limit : e.cellSize / 2u);
    if (2 * n + 2 > e.cellSize) return ITEM_EFIT;
    if (length < static_cast<int32_t>(2 * n + 2)) return ITEM_EFIT;
    // The text fills its cell: nothing of a longer text stored before stays
    // behind its end, so one text always gives the same bytes.
    std::memmove(cell, data, 2 * n + 2);
    std::memset(cell + 2 * n + 2, 0, e.cellSize - (2 * n + 2));
    return ITEM_OK;
  } else {  // a record, copied whole
    std::memcpy(&data, value, sizeof data);
    if (!data) return ITEM_ENOTLISTED;
    if (length > static_cast<int32_t>(e.cellSize)) return ITEM_EFIT;
    copyLength = e.cellSize;
  }
  std::memcpy(cell, data, copyLength);
  return ITEM_OK;
}

// What a set of a number drags along: the mirrored angle of each font and
// the finishing values that follow a finishing setting.
uint16_t SetFollowers(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, const BYTE* cell) {
  if (functionId == kEscapementId) std::memcpy(settings->bytes + kOrientationAt, cell, 4);
  if (functionId == kEscapementId2) std::memcpy(settings->bytes + kOrientationAt2, cell, 4);
  if (functionId == 267) {
    uint16_t cls = 0;
    if (ddm_GetFinishingClass(static_cast<uint16_t>(LoadLE(cell, 1)), &cls)) return ITEM_ENOTLISTED;
    return dma_SetValue(325, settings, device, DDMTYPE_WORD, 2, &cls);
  }
  if (functionId == 320 || functionId == 341) {
    uint16_t t = 0;
    uint32_t len = 0;
    uint8_t feed[8] = {}, orientation[8] = {};
    if (dma_GetValue(295, settings, device, &t, &len, feed, nullptr)) return ITEM_ENOTLISTED;
    const uint16_t orc = dma_GetValue(7, settings, device, &t, &len, orientation, nullptr);
    if (orc) return orc;
    FinishingQuery q{};
    q.orientation = static_cast<uint16_t>(LoadLE(orientation, 2));
    q.feed = static_cast<uint16_t>(LoadLE(feed, 2));
    q.pagePosition = static_cast<uint16_t>(LoadLE(cell, 1));
    uint16_t code = 0;
    if (ddm_MapFinishingToDevice(functionId, &q, &code)) return ITEM_ENOTLISTED;
    return dma_SetValue(functionId == 320 ? 326 : 344, settings, device, DDMTYPE_WORD, 2, &code);
  }
  return ITEM_OK;
}

}  // namespace

uint16_t dma_SetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                      int32_t length, const void* value) {
  if (!value) return ITEM_ENOTLISTED;
  Found f{};
  const uint16_t rc = Find(functionId, settings, device, &f);
  if (rc) return rc;
  const ItemCell& e = *f.c;
  if (e.access >= kAccessString) return SetData(functionId, e, f.cell, type, length, value);

  // Numbers: the given type is the stored or the presented one, and the
  // length its size (a bit flag without a presented type takes 4 whatever
  // the caller passed).
  const bool bit = e.access == kAccessBit || e.access == kAccessBitInverted;
  if (bit && !e.presentedType) length = 4;
  uint32_t expected;
  if (type == e.storedType) {
    expected = e.storedSize;
  } else if (e.presentedType && type == e.presentedType) {
    expected = TypeSize(e.presentedType);
  } else {
    return ITEM_ETYPE;
  }
  if (length != static_cast<int32_t>(expected)) return ITEM_ELENGTH;
  const uint32_t given = LoadLE(static_cast<const BYTE*>(value), expected);

  switch (e.access) {
    case kAccessQuality:
      StoreLE(f.cell, 2, given >> 16);
      StoreLE(settings->bytes + 96, 2, given & 0xFFFF);
      break;
    case kAccessPacked:
      StoreLE(f.cell, 4, (LoadLE(f.cell, 4) & ~e.mask) | (given & e.mask));
      break;
    case kAccessBit:
    case kAccessBitInverted: {
      const bool on = e.access == kAccessBitInverted ? (given & 1) == 0 : (given & 0xFF) != 0;
      const uint32_t word = LoadLE(f.cell, 4);
      StoreLE(f.cell, 4, on ? word | e.mask : word & ~e.mask);
      break;
    }
    default:
      StoreLE(f.cell, e.storedSize, given);
      break;
  }
  if (e.follows) return SetFollowers(functionId, settings, device, f.cell);
  return ITEM_OK;
}

// ---- finishing positions ----

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr int kRows = 12;
constexpr uint16_t kPage320[kRows] = {0, 3, 5, 7, 1, 4, 2, 6, 8, 9, 10, 11};
constexpr uint16_t kPage341[kRows] = {0, 2, 3, 4, 1, kNone, kNone, kNone, kNone, 5, kNone, kNone};
constexpr uint16_t kDevice320[kRows] = {0,      0x0101, 0x0202, 0x0303, 0x0404, 0x0103,
                                        0x0104, 0x0204, 0x0203, 0x0606, 0x0707, 0x0808};
constexpr uint16_t kDevice341[kRows] = {0, 0x0101, 0x0202, 0x0303, 0x0404, kNone, kNone, kNone, kNone, 0x0606,
                                        kNone, kNone};
// Where each page row goes on the device, per case.
constexpr int kCaseA[kRows] = {0, 1, 4, 2, 3, 6, 5, 7, 8, 9, 10, 11};
constexpr int kCaseB[kRows] = {0, 3, 1, 4, 2, 5, 8, 6, 7, 9, 10, 11};

// 1 case A, 2 case B, 0 no rule for this orientation and feed.
int FinishingCase(const FinishingQuery* q) {
  int feedClass = 0;
  if (q->feed == 1 || q->feed == 4 || q->feed == 16) feedClass = 1;
  if (q->feed == 2 || q->feed == 8 || q->feed == 32) feedClass = 2;
  if (!feedClass || (q->orientation != 1 && q->orientation != 2)) return 0;
  return (q->orientation == 1) == (feedClass == 1) ? 1 : 2;
}

bool SelfMapped(int row) { return row == 0 || row >= 9; }

bool Columns(uint16_t functionId, const uint16_t** page, const uint16_t** device) {
  if (functionId == 320) {
    *page = kPage320;
    *device = kDevice320;
  } else if (functionId == 341) {
    *page = kPage341;
    *device = kDevice341;
  } else {
    return false;
  }
  return true;
}

}  // namespace

uint16_t ddm_GetFinishingClass(uint16_t position, uint16_t* finishingClass) {
  static constexpr uint16_t kClass[9] = {0, 3, 4, 3, 2, 1, 1, 4, 2};
  if (position > 8 || !finishingClass) return 1;
  *finishingClass = kClass[position];
  return 0;
}

uint16_t ddm_MapFinishingToDevice(uint16_t functionId, const FinishingQuery* query, uint16_t* device) {
  const uint16_t *page = nullptr, *dev = nullptr;
  if (!query || !device || !Columns(functionId, &page, &dev)) return 1;
  for (int row = 0; row < kRows; ++row) {
    if (page[row] != query->pagePosition || page[row] == kNone) continue;
    int target = row;
    if (!SelfMapped(row)) {
      const int c = FinishingCase(query);
      if (!c) return 1;
      target = c == 1 ? kCaseA[row] : kCaseB[row];
    }
    if (dev[target] == kNone) return 1;
    *device = dev[target];
    return 0;
  }
  return 1;
}

uint16_t ddm_MapFinishingFromDevice(uint16_t functionId, const FinishingQuery* query, uint16_t* pagePosition) {
  const uint16_t *page = nullptr, *dev = nullptr;
  if (!query || !pagePosition || !Columns(functionId, &page, &dev)) return 1;
  for (int row = 0; row < kRows; ++row) {
    if (dev[row] != query->device || dev[row] == kNone) continue;
    int source = row;
    if (!SelfMapped(row)) {
      const int c = FinishingCase(query);
      if (!c) return 1;
      const int* arrows = c == 1 ? kCaseA : kCaseB;
      source = -1;
      for (int r = 0; r < kRows; ++r) {
        if (arrows[r] == row) source = r;
      }
      if (source < 0) return 1;
    }
    if (page[source] == kNone) return 1;
    *pagePosition = page[source];
    return 0;
  }
  return 1;
}

uint16_t ddm_MapFinishingClassToPos(const FinishingQuery* query, uint16_t* pagePosition) {
  if (!query || !pagePosition) return 1;
  static constexpr uint16_t kA[5] = {0, 6, 8, 1, 2};
  static constexpr uint16_t kB[5] = {0, 5, 4, 3, 7};
  const uint16_t cls = query->device;
  if (cls > 4) return 1;
  if (cls == 0) {
    *pagePosition = 0;
    return 0;
  }
  const int c = FinishingCase(query);
  if (!c) return 1;
  *pagePosition = c == 1 ? kA[cls] : kB[cls];
  return 0;
}
