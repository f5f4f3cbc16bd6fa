#include "render/device/glyph_records.h"

#include <cmath>
#include <cstring>

#include "core/byte_access.h"

namespace {

void PutF32(MutableByteSpan& w, size_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  w.PutU32(at, bits);
}

bool SameName(const WCHAR* name, const WCHAR* expected) {
  if (!name) return false;
  if (*name == u'@') ++name;
  while (*name && *name == *expected) ++name, ++expected;
  return *name == 0 && *expected == 0;
}

}  // namespace

int glyph_BuildOutline(const PATHDATA* records, size_t recordCount, float emPoints, uint8_t embolden, bool italic,
                       std::vector<uint8_t>& out) {
  if (!records && recordCount) return GLYPH_BAD_INPUT;
  std::vector<uint8_t> ops;
  std::vector<POINTFIX> points;
  for (size_t r = 0; r < recordCount; ++r) {
    const PATHDATA& pd = records[r];
    if (pd.count && !pd.pptfx) return GLYPH_BAD_INPUT;
    size_t first = 0;
    if ((pd.flags & PD_BEGINSUBPATH) && pd.count) {
      ops.push_back(GLYPH_OP_START);
      first = 1;
    }
    const size_t rest = pd.count - first;
    if (pd.flags & PD_BEZIERS) {
      if (rest % 3) return GLYPH_BAD_BEZIER;
      ops.insert(ops.end(), rest / 3, GLYPH_OP_BEZIER);
    } else {
      ops.insert(ops.end(), rest, GLYPH_OP_LINE);
    }
    points.insert(points.end(), pd.pptfx, pd.pptfx + pd.count);
    if ((pd.flags & (PD_ENDSUBPATH | PD_CLOSEFIGURE)) == (PD_ENDSUBPATH | PD_CLOSEFIGURE)) ops.push_back(GLYPH_OP_CLOSE);
    // Counts are stored in 16 bits: a larger glyph cannot be described.
    if (ops.size() > 0xFFFF || points.size() > 0xFFFF) return GLYPH_TOO_LARGE;
  }
  ops.push_back(GLYPH_OP_END);
  if (ops.size() > 0xFFFF) return GLYPH_TOO_LARGE;

  const size_t n = ops.size(), p = points.size();
  const size_t size = ((n + 1) / 2 + 8 * p + 19) / 4 * 4;
  out.assign(size, 0);
  MutableByteSpan w(out.data(), out.size());
  w.PutU8(0, 1);
  w.PutU8(1, embolden);
  w.PutU8(3, italic ? 1 : 0);
  w.PutU32(4, static_cast<uint32_t>(size));
  PutF32(w, 8, emPoints);
  w.PutU16(12, static_cast<uint16_t>(p));
  w.PutU16(14, static_cast<uint16_t>(n));
  for (size_t i = 0; i < p; ++i) {
    PutF32(w, 16 + 8 * i, static_cast<float>(points[i].x) * 0.0625f);
    PutF32(w, 20 + 8 * i, static_cast<float>(points[i].y) * 0.0625f);
  }
  const size_t opsAt = 16 + 8 * p;
  for (size_t i = 0; i < n; ++i) {
    const size_t at = opsAt + i / 2;
    out[at] = static_cast<uint8_t>(out[at] | (i % 2 ? ops[i] : ops[i] << 4));
  }
  return GLYPH_OK;
}

int glyph_BuildBitmap(float originX, float originY, uint32_t cx, uint32_t cy, const uint8_t* rows,
                      std::vector<uint8_t>& out) {
  const uint64_t bytesPerRow = (static_cast<uint64_t>(cx) + 7) / 8;
  // Rows, width and bytes per row are stored in 16 and 8 bits.
  if (bytesPerRow > 0xFF || cy > 0xFFFF || cx > 0xFFFF) return GLYPH_TOO_LARGE;
  const size_t bits = static_cast<size_t>(bytesPerRow) * cy;
  if (bits && !rows) return GLYPH_BAD_INPUT;
  const size_t size = (bits + 25) / 4 * 4;
  out.assign(size, 0x11);
  MutableByteSpan w(out.data(), out.size());
  w.PutU32(0, 2);
  w.PutU32(4, static_cast<uint32_t>(size));
  PutF32(w, 8, originX);
  PutF32(w, 12, originY);
  w.PutU16(16, static_cast<uint16_t>(cy));
  w.PutU16(18, static_cast<uint16_t>(cx));
  w.PutU8(20, static_cast<uint8_t>(bytesPerRow));
  w.PutU8(21, 1);
  w.Put(22, rows, bits);
  return GLYPH_OK;
}

uint8_t glyph_EmboldenValue(uint32_t boldSwitch, float emPoints, int32_t xDpi, int32_t osClass) {
  int64_t c;
  if (osClass == 1 || osClass == 2)
    c = boldSwitch ? 360 : 485;
  else if (boldSwitch)
    c = 640;
  else
    return 0;
  const int64_t x = static_cast<int64_t>(xDpi) * static_cast<int64_t>(emPoints * 100.0f) / 600;
  int64_t v;
  if (x > 2900) {
    v = (x - 2900) / 600 + 2900 / c;
    if (v > 247) v = 247;
  } else {
    v = (x + c / 2) / c;
  }
  if (v <= 0) return 0;
  return static_cast<uint8_t>(v + 8);
}

bool glyph_UseBitmaps(DWORD osMajor, DWORD osMinor, bool simulatedBold, const WCHAR* familyName,
                      const WCHAR* faceName) {
  if (!simulatedBold) return false;
  if (osMajor < 5 || (osMajor == 5 && osMinor < 1)) return false;
  static const WCHAR kFangSong[] = {0x4EFF, 0x5B8B, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  static const WCHAR kKaiTi[] = {0x6977, 0x4F53, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  return (SameName(familyName, kFangSong) && SameName(faceName, kFangSong)) ||
         (SameName(familyName, kKaiTi) && SameName(faceName, kKaiTi));
}
