// The clip setter: keeps the device clip (none, a rectangle, a path) in step
// with each call's CLIPOBJ, emitting only what changed, and the emission of
// path records shared with the path core.
#include <windows.h>
#include <winddi.h>

#include <cstring>
#include <utility>

#include "render/device/draw_output.h"
#include "render/device/pdev.h"

namespace {

// Longest runs one record carries: 65535 line points; Bezier runs of 65536
// segments or more go out in pieces of 21845 segments (65535 points).
constexpr uint32_t kMaxLinePoints = 0xFFFF;
constexpr uint32_t kBezierPieceSegments = 21845;
constexpr uint32_t kMaxBezierSegments = 0xFFFF;

static_assert(sizeof(FixPoint) == sizeof(POINTFIX), "engine points are 28.4 pairs");

const FixPoint* Fix(const POINTFIX* p) { return reinterpret_cast<const FixPoint*>(p); }

bool EmitRecord(GraphicsState* gs, const PATHDATA& record) {
  const POINTFIX* p = record.pptfx;
  uint32_t n = record.count;
  if (n && !p) return false;
  if ((record.flags & PD_BEGINSUBPATH) && n) {
    if (gst_MovePoint(gs, *Fix(p)) != 0) return false;
    ++p;
    --n;
  }
  if (record.flags & PD_BEZIERS) {
    if (n % 3 != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    while (n / 3 > kMaxBezierSegments) {
      if (gst_AddBezierPath(gs, kBezierPieceSegments * 3, Fix(p)) != 0) return false;
      p += kBezierPieceSegments * 3;
      n -= kBezierPieceSegments * 3;
    }
    if (n && gst_AddBezierPath(gs, n, Fix(p)) != 0) return false;
  } else {
    while (n) {
      const uint32_t piece = n < kMaxLinePoints ? n : kMaxLinePoints;
      if (gst_AddLinePath(gs, piece, Fix(p)) != 0) return false;
      p += piece;
      n -= piece;
    }
  }
  if ((record.flags & PD_ENDSUBPATH) && (record.flags & PD_CLOSEFIGURE)) return gst_ClosePath(gs) == 0;
  return true;
}

bool Inside(const RECTL& inner, const RECTL& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Reset(GraphicsState* gs, ClipPathCache* state) {
  if (gst_InitClip(gs) != 0) return false;
  state->kind = kClipNone;
  return true;
}

BOOL ComplexClip(Pdev* pdev, GraphicsState* gs, ClipPathCache* state, const CLIPOBJ* clip, PATHOBJ* given,
                 const SavedClipPath* saved) {
  PATHOBJ* owned = nullptr;
  PATHOBJ* path = given;
  if (!path && !saved) {
    if (auto get = out_Services().clipPath) path = owned = get(const_cast<CLIPOBJ*>(clip));
    if (!path) return FALSE;
  }
  const bool active = state->kind != kClipNone;
  const int cached = saved && !path ? pth_CacheClipPath(state, pdev->heap, nullptr, saved->snapshot, saved->size,
                                                         saved->records)
                                    : pth_CacheClipPath(state, pdev->heap, path, nullptr, 0, 0);
  BOOL ok = TRUE;
  if (cached == kClipPathEmpty) {
    ok = FALSE;
  } else if (cached != kClipPathUnchanged || !active) {
    // The path goes out from the kept copy when there is one.
    const SavedClipPath kept{state->snapshot, state->size, state->records};
    const SavedClipPath* source = cached == kClipPathChanged ? &kept : saved && !path ? saved : nullptr;
    ok = (!active || Reset(gs, state)) && out_EmitPath(gs, source ? nullptr : path, source) &&
                 gst_SetDrawMode(gs, 2) == 0 && gst_ClipPath(gs) == 0
             ? TRUE
             : FALSE;
    // A clip that did not go out whole leaves the device clip unknown: the next one resets it.
    state->kind = ok ? kClipPath : kClipUnknown;
  }
  if (owned)
    if (auto del = out_Services().deletePath) del(owned);
  return ok;
}

}  // namespace

BOOL out_EmitPath(GraphicsState* gs, PATHOBJ* path, const SavedClipPath* saved) {
  if (gst_InitPath(gs) != 0) return FALSE;
  if (saved) {
    const auto* entries = static_cast<const PathSnapshotEntry*>(saved->snapshot);
    for (uint32_t i = 0; i < saved->records; ++i) {
      const PATHDATA record{entries[i].flags, entries[i].count, entries[i].points};
      if (!EmitRecord(gs, record)) return FALSE;
    }
    return TRUE;
  }
  if (!path) return FALSE;
  PATHOBJ_vEnumStart(path);
  for (bool more = true; more;) {
    PATHDATA record{};
    more = PATHOBJ_bEnum(path, &record) != FALSE;
    if (!EmitRecord(gs, record)) return FALSE;
  }
  return TRUE;
}

BOOL bmp_ApplyClip(Pdev* pdev, const CLIPOBJ* clip, PATHOBJ* clipPath, const RECTL* bounds,
                   const SavedClipPath* saved) {
  GraphicsState* gs = out_Graphics(pdev);
  ClipPathCache* state = out_Clip(pdev);
  if (!gs || !state) return FALSE;
  if (state->kind == kClipUnknown && !Reset(gs, state)) return FALSE;
  const BYTE complexity = clip ? clip->iDComplexity : DC_TRIVIAL;
  if (complexity == DC_RECT && bounds && Inside(*bounds, clip->rclBounds)) {
    // The drawing lies inside the clip: no clip is needed.
    return state->kind == kClipNone || Reset(gs, state) ? TRUE : FALSE;
  }
  switch (complexity) {
    case DC_TRIVIAL:
      return state->kind == kClipNone || Reset(gs, state) ? TRUE : FALSE;
    case DC_RECT: {
      const RECTL rect = out_Normalised(clip->rclBounds);
      if (state->kind == kClipRectangle && std::memcmp(&state->rect, &rect, sizeof rect) == 0) return TRUE;
      if ((state->kind == kClipRectangle && !Inside(rect, state->rect)) || state->kind == kClipPath)
        if (!Reset(gs, state)) return FALSE;
      if (gst_SetRectangleClip(gs, rect) != 0) return FALSE;
      state->kind = kClipRectangle;
      state->rect = rect;
      return TRUE;
    }
    case DC_COMPLEX:
      return ComplexClip(pdev, gs, state, clip, clipPath, saved);
    default:
      return FALSE;
  }
}

BOOL bmp_SetClip(Pdev* pdev, const CLIPOBJ* clip, const RECTL* bounds) {
  return bmp_ApplyClip(pdev, clip, nullptr, bounds, nullptr);
}

void bmp_ResetClipState(Pdev* pdev) {
  if (ClipPathCache* state = out_Clip(pdev)) pth_ResetClipCache(state, pdev->heap);
}
