// Path geometry: which paths are ellipses and rectangles, and what size a
// snapshot of a path takes.
#include <windows.h>
#include <winddi.h>

#include <cstring>

#include "render/device/draw_entry.h"

namespace {

// The first record of a path; false when it has none.
bool FirstRecord(PATHOBJ* path, PATHDATA* record, bool* more) {
  PATHOBJ_vEnumStart(path);
  *more = PATHOBJ_bEnum(path, record) != FALSE;
  return record->count != 0 || *more;
}

// True when the path is one record, an axis-parallel rectangle.
bool OneRectangle(PATHOBJ* path) {
  PATHDATA record{};
  bool more = false;
  return FirstRecord(path, &record, &more) && !more && pth_IsRectangleRecord(record);
}

}  // namespace

bool pth_IsRectangleRecord(const PATHDATA& r) {
  if (r.count != 4 || !r.pptfx || (r.flags & PD_BEZIERS) || !(r.flags & PD_CLOSEFIGURE)) return false;
  const POINTFIX* p = r.pptfx;
  return p[1].y == p[0].y && p[2].x == p[1].x && p[3].y == p[2].y && p[0].x == p[3].x;
}

bool pth_IsSimplePen(const LINEATTRS* line, XFORMOBJ* xform, int purpose) {
  if (!line) return false;
  if (line->cstyle && line->pstyle) return false;
  if (!(line->fl & LA_GEOMETRIC)) return true;
  return purpose == kPenForRectangle && xform && XFORMOBJ_iGetXform(xform, nullptr) == GX_IDENTITY;
}

int pth_Classify(PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* xform, int mode) {
  const bool ellipse = (path->fl & PO_ELLIPSE) != 0;
  if (mode == kPathFill) {
    if (ellipse) return kShapeEllipse;
    return OneRectangle(path) ? kShapeRectangle : kShapeGeneral;
  }
  if (ellipse && pth_IsSimplePen(line, xform, kPenForEllipse)) return kShapeEllipse;
  return OneRectangle(path) && pth_IsSimplePen(line, xform, kPenForRectangle) ? kShapeRectangle : kShapeGeneral;
}

int pth_NeedsRectClip(PATHOBJ* path, const CLIPOBJ* clip, const RECTL* bounds) {
  if (!clip || clip->iDComplexity != DC_RECT || !bounds) return 0;
  const RECTL& c = clip->rclBounds;
  if (bounds->left >= c.left && bounds->top >= c.top && bounds->right <= c.right && bounds->bottom <= c.bottom)
    return 0;
  if (!path) return 1;
  return OneRectangle(path) ? 1 : 0;
}

void pth_ClipRect(RECTL* out, const RECTL& rect, const CLIPOBJ* clip) {
  // The clip bounds in 28.4, saturated rather than wrapped.
  auto fix = [](LONG v) -> LONG {
    if (v > 0x7FFFFFF) return 0x7FFFFFFF;
    if (v < -0x8000000) return INT32_MIN;
    return v * 16;
  };
  const RECTL& c = clip->rclBounds;
  out->left = rect.left > fix(c.left) ? rect.left : fix(c.left);
  out->top = rect.top > fix(c.top) ? rect.top : fix(c.top);
  out->right = rect.right < fix(c.right) ? rect.right : fix(c.right);
  out->bottom = rect.bottom < fix(c.bottom) ? rect.bottom : fix(c.bottom);
}

bool pth_SecondEqualsFourth(PATHOBJ* path) {
  PATHDATA record{};
  bool more = false;
  if (!FirstRecord(path, &record, &more) || record.count < 4 || !record.pptfx) return false;
  return record.pptfx[1].x == record.pptfx[3].x && record.pptfx[1].y == record.pptfx[3].y;
}

uint32_t pth_SnapshotSize(PATHOBJ* path, uint32_t* records) {
  uint64_t recordCount = 0, points = 0;
  PATHOBJ_vEnumStart(path);
  bool more = true;
  while (more) {
    PATHDATA record{};
    more = PATHOBJ_bEnum(path, &record) != FALSE;
    if (record.count == 0 && !more && recordCount == 0) break;
    ++recordCount;
    points += record.count;
    if ((recordCount * 2 + points) * 8 > UINT32_MAX) {
      if (records) *records = 0;
      return 0;
    }
  }
  if (records) *records = static_cast<uint32_t>(recordCount);
  return static_cast<uint32_t>((recordCount * 2 + points) * 8);
}

void pth_MultiplyMatrix(float out[6], const float a[6], const float b[6]) {
  const float r[6] = {
      a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
      a[2] * b[1] + a[3] * b[3],        a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5],
  };
  for (int i = 0; i < 6; ++i) out[i] = r[i];
}

int pth_SetPenTransform(const LINEATTRS* line, const float current[6], XFORMOBJ* xform, float out[6]) {
  if (!line || !(line->fl & LA_GEOMETRIC) || !xform) return 0;
  XFORML xf{};
  const ULONG kind = XFORMOBJ_iGetXform(xform, &xf);
  if (kind == GX_IDENTITY) return 0;
  if (kind > GX_GENERAL) return -1;  // the engine could not say
  float pen[6] = {xf.eM11, xf.eM12, xf.eM21, xf.eM22, xf.eDx, xf.eDy};
  if (kind == GX_SCALE) pen[1] = pen[2] = pen[4] = pen[5] = 0.0f;  // only the scale counts
  pth_MultiplyMatrix(out, pen, current);
  return 1;
}

bool pth_Snapshot(void* block, PATHOBJ* path, uint32_t size, uint32_t records) {
  auto* entries = static_cast<PathSnapshotEntry*>(block);
  const uint64_t head = uint64_t{records} * sizeof(PathSnapshotEntry);
  if (head > size) return false;
  auto* points = reinterpret_cast<POINTFIX*>(static_cast<uint8_t*>(block) + head);
  const uint64_t room = (size - head) / sizeof(POINTFIX);
  uint64_t used = 0;
  uint32_t n = 0;
  PATHOBJ_vEnumStart(path);
  bool more = true;
  while (more && n < records) {
    PATHDATA record{};
    more = PATHOBJ_bEnum(path, &record) != FALSE;
    if (record.count > room - used || (record.count && !record.pptfx)) return false;
    entries[n] = {record.flags, record.count, points + used};
    if (record.count) std::memcpy(points + used, record.pptfx, record.count * sizeof(POINTFIX));
    used += record.count;
    ++n;
  }
  return n == records && !more && used == room;
}

bool pth_SnapshotEqual(const void* a, const void* b, uint32_t records, uint32_t size) {
  const auto* ea = static_cast<const PathSnapshotEntry*>(a);
  const auto* eb = static_cast<const PathSnapshotEntry*>(b);
  for (uint32_t i = 0; i < records; ++i)
    if (ea[i].flags != eb[i].flags || ea[i].count != eb[i].count) return false;
  const size_t head = size_t{records} * sizeof(PathSnapshotEntry);
  return std::memcmp(static_cast<const uint8_t*>(a) + head, static_cast<const uint8_t*>(b) + head, size - head) == 0;
}

void pth_SnapshotCopy(void* to, const void* from, uint32_t records, uint32_t size) {
  std::memcpy(to, from, size);
  auto* entries = static_cast<PathSnapshotEntry*>(to);
  auto* points = reinterpret_cast<POINTFIX*>(static_cast<uint8_t*>(to) + size_t{records} * sizeof(PathSnapshotEntry));
  for (uint32_t i = 0; i < records; ++i) {
    entries[i].points = points;
    points += entries[i].count;
  }
}

void pth_ResetClipCache(ClipPathCache* cache, HANDLE heap) {
  if (cache->snapshot) HeapFree(heap, 0, cache->snapshot);
  *cache = ClipPathCache{};
  cache->kind = kClipUnknown;
}

namespace {

// Replaces the kept snapshot by a copy of the given one.
int Keep(ClipPathCache* cache, HANDLE heap, const void* snapshot, uint32_t size, uint32_t records) {
  if (cache->snapshot) HeapFree(heap, 0, cache->snapshot);
  cache->snapshot = HeapAlloc(heap, 0, size);
  if (!cache->snapshot) {
    cache->size = cache->records = 0;
    return kClipPathNoMemory;
  }
  pth_SnapshotCopy(cache->snapshot, snapshot, records, size);
  cache->size = size;
  cache->records = records;
  cache->kind = kClipPath;
  return kClipPathChanged;
}

}  // namespace

int pth_CacheClipPath(ClipPathCache* cache, HANDLE heap, PATHOBJ* path, const void* snapshot, uint32_t size,
                      uint32_t records) {
  const bool sameShape = cache->kind == kClipPath && cache->snapshot;
  if (snapshot) {
    if (sameShape && cache->size == size && cache->records == records &&
        pth_SnapshotEqual(cache->snapshot, snapshot, records, size))
      return kClipPathUnchanged;
    return Keep(cache, heap, snapshot, size, records);
  }
  size = pth_SnapshotSize(path, &records);
  if (size == 0) return kClipPathEmpty;
  void* fresh = GlobalAlloc(GMEM_FIXED, size);
  if (!fresh || !pth_Snapshot(fresh, path, size, records)) {
    if (fresh) GlobalFree(fresh);
    if (cache->snapshot) HeapFree(heap, 0, cache->snapshot);
    cache->snapshot = nullptr;
    cache->size = cache->records = 0;
    return kClipPathNoMemory;
  }
  int rc;
  if (sameShape && cache->size == size && cache->records == records &&
      pth_SnapshotEqual(cache->snapshot, fresh, records, size))
    rc = kClipPathUnchanged;
  else
    rc = Keep(cache, heap, fresh, size, records);
  GlobalFree(fresh);
  return rc;
}
