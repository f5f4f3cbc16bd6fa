// Path geometry: which paths are ellipses and rectangles, and what size a
// snapshot of a path takes.
#include <windows.h>
#include <winddi.h>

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
