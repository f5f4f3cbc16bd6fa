// Regions and the DC's clip region: CreateRectRgn, CombineRgn, GetRgnBox,
// PtInRegion, SelectClipRgn, ExtSelectClipRgn, GetClipBox (see region.h).
#include "region.h"

#include <algorithm>
#include <cstdint>

#include "../internal.h"
#include "dc.h"

namespace winsys::gdi {

Region RegionFromRect(int x1, int y1, int x2, int y2) {
  Region r;
  const RECT rc{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (rc.left < rc.right && rc.top < rc.bottom) r.rects.push_back(rc);
  return r;
}

namespace {

bool Covers(const Region& r, LONG x, LONG y) {
  for (const RECT& rc : r.rects)
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return true;
  return false;
}

bool Keep(bool inA, bool inB, int mode) {
  switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
  }
  return false;
}

}  // namespace

// Cuts the plane along every edge of both regions; each cell is wholly in or
// out of each region, so the operation is decided per cell. Cells of one
// band are joined left to right, and a band equal to the one above it (and
// touching it) is joined to it.
Region CombineRegions(const Region& a, const Region& b, int mode) {
  std::vector<LONG> xs, ys;
  for (const Region* r : {&a, &b}) {
    for (const RECT& rc : r->rects) {
      xs.insert(xs.end(), {rc.left, rc.right});
      ys.insert(ys.end(), {rc.top, rc.bottom});
    }
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  std::vector<RECT> previous;  // the last band's rectangles
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<RECT> band;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      if (!Keep(Covers(a, xs[i], ys[j]), Covers(b, xs[i], ys[j]), mode)) continue;
      if (!band.empty() && band.back().right == xs[i])
        band.back().right = xs[i + 1];
      else
        band.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    const bool same = !band.empty() && band.size() == previous.size() && previous.front().bottom == ys[j] &&
                      std::equal(band.begin(), band.end(), previous.begin(), [](const RECT& p, const RECT& q) {
                        return p.left == q.left && p.right == q.right;
                      });
    if (same) {
      // grow the band above down to this one
      for (size_t k = out.rects.size() - previous.size(); k < out.rects.size(); ++k) out.rects[k].bottom = ys[j + 1];
      for (RECT& p : previous) p.bottom = ys[j + 1];
      continue;
    }
    out.rects.insert(out.rects.end(), band.begin(), band.end());
    previous = band;
  }
  return out;
}

int RegionKind(const Region& r) {
  return r.rects.empty() ? NULLREGION : r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT RegionBox(const Region& r) {
  if (r.rects.empty()) return RECT{0, 0, 0, 0};
  RECT box = r.rects.front();
  for (const RECT& rc : r.rects) {
    box.left = std::min(box.left, rc.left);
    box.top = std::min(box.top, rc.top);
    box.right = std::max(box.right, rc.right);
    box.bottom = std::max(box.bottom, rc.bottom);
  }
  return box;
}

namespace {

std::shared_ptr<RegionObject> FindRegion(HRGN h) { return FindAs<RegionObject>(h, ObjectType::Region); }

}  // namespace

}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto r = std::make_shared<RegionObject>();
  r->region = RegionFromRect(x1, y1, x2, y2);
  return reinterpret_cast<HRGN>(AddObject(r, ObjectType::Region));
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dst = FindRegion(hrgnDst), a = FindRegion(hrgnSrc1);
  auto b = iMode == RGN_COPY ? a : FindRegion(hrgnSrc2);
  if (!dst || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  dst->region = iMode == RGN_COPY ? a->region : CombineRegions(a->region, b->region, iMode);
  return RegionKind(dst->region);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto r = FindRegion(hrgn);
  if (!r || !lprc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  *lprc = RegionBox(r->region);
  return RegionKind(r->region);
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
  auto r = FindRegion(hrgn);
  if (!r) return FALSE;
  for (const RECT& rc : r->region.rects)
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return TRUE;
  return FALSE;
}

// The region (device units) becomes the DC's clip, combined with the clip
// it had by `mode`; RGN_COPY with no region removes the clip.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  auto r = FindRegion(hrgn);
  if (!hrgn) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->state.clip.reset();
    return SIMPLEREGION;
  }
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  Region next = r->region;
  if (mode != RGN_COPY) {
    // Without a clip the DC draws everywhere on its surface.
    const RECT all = DcBounds(*dc);
    const Region current = dc->state.clip ? *dc->state.clip : RegionFromRect(all.left, all.top, all.right, all.bottom);
    next = CombineRegions(current, r->region, mode);
  }
  dc->state.clip = std::make_shared<const Region>(std::move(next));
  return RegionKind(*dc->state.clip);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

// The bounds of what the DC can draw, in logical units.
int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc || !lprect) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return ERROR;
  }
  const RECT all = DcBounds(*dc);
  const Region visible = RegionFromRect(all.left, all.top, all.right, all.bottom);
  const Region drawn = dc->state.clip ? CombineRegions(visible, *dc->state.clip, RGN_AND) : visible;
  const RECT box = RegionBox(drawn);
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  if (!DPtoLP(hdc, corners, 2)) return ERROR;
  *lprect = RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                 std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  return RegionKind(drawn);
}

}  // extern "C"
