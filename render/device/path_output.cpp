// The path core shared by DrvStrokePath, DrvFillPath and DrvStrokeAndFillPath:
// pen attributes, the ellipse and rectangle shortcuts and general paths.
#include <windows.h>
#include <winddi.h>

#include <utility>
#include <vector>

#include "render/device/draw_output.h"
#include "render/device/pdev.h"

namespace {

// The Y resolution, whose 25th part scales a cosmetic pen's style units, and the X resolution.
constexpr uint16_t kYResolutionSetting = 21;
constexpr uint16_t kXResolutionSetting = 20;
constexpr uint32_t kMaxDashes = 255;  // the line-type record counts them in a byte
constexpr uint8_t kLineSolid = 1;

bool SetStyle(GraphicsState* gs, float offset, std::vector<float> dashes, bool startGap) {
  if (dashes.empty()) return gst_SetLineType(gs, kLineSolid, 0.0f, 0, nullptr) == 0;
  if (startGap) {
    // The pattern starts with its gap: the last entry moves to the front.
    const float last = dashes.back();
    dashes.pop_back();
    dashes.insert(dashes.begin(), last);
    offset += last;
  }
  return gst_SetLineType(gs, kDrawDashedStyle, offset, static_cast<uint32_t>(dashes.size()), dashes.data()) == 0;
}

bool SetPen(Pdev* pdev, GraphicsState* gs, const LINEATTRS* line, bool roundJoin) {
  if (!line) return false;
  const bool styled = line->cstyle && line->pstyle;
  if (styled && line->cstyle > kMaxDashes) return false;
  std::vector<float> dashes;
  const bool startGap = (line->fl & LA_STARTGAP) != 0;
  if (line->fl & LA_GEOMETRIC) {
    const ULONG joinIn = roundJoin ? JOIN_ROUND : line->iJoin;
    const int32_t join = joinIn == JOIN_ROUND ? 2 : joinIn == JOIN_BEVEL ? 3 : 1;
    const int32_t cap = line->iEndCap == ENDCAP_ROUND ? 2 : line->iEndCap == ENDCAP_SQUARE ? 3 : 1;
    const float miter = line->eMiterLimit >= 1.0f ? line->eMiterLimit : 1.0f;
    if (gst_SetLineJoin(gs, join) != 0 || gst_SetLineCap(gs, cap) != 0 || gst_SetMiterLimit(gs, miter) != 0 ||
        gst_SetLineWidth(gs, line->elWidth.e) != 0)
      return false;
    if (styled)
      for (ULONG i = 0; i < line->cstyle; ++i) dashes.push_back(line->pstyle[i].e);
    return SetStyle(gs, line->elStyleState.e, std::move(dashes), startGap);
  }
  if (gst_SetLineWidth(gs, static_cast<float>(line->elWidth.l)) != 0) return false;
  if (line->fl & LA_ALTERNATE) {
    dashes = {1.0f, 1.0f};
  } else if (styled) {
    // A DEVMODE without a Y resolution (0) has square pixels: the X resolution stands in.
    int64_t dpi = pdev_GetValue(pdev, kYResolutionSetting);
    if (dpi <= 0) dpi = pdev_GetValue(pdev, kXResolutionSetting);
    const int64_t scale = dpi / 25;
    for (ULONG i = 0; i < line->cstyle; ++i) dashes.push_back(static_cast<float>(line->pstyle[i].l * scale));
  }
  return SetStyle(gs, static_cast<float>(line->elStyleState.l), std::move(dashes), startGap);
}

// The first record's second and fourth points as a normalised 28.4 rectangle.
bool RectangleOfPath(PATHOBJ* path, RECTL* r) {
  PATHDATA record{};
  PATHOBJ_vEnumStart(path);
  PATHOBJ_bEnum(path, &record);
  if (record.count < 4 || !record.pptfx) return false;
  const POINTFIX a = record.pptfx[1], b = record.pptfx[3];
  *r = RECTL{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
  if (r->left == r->right && r->top == r->bottom) {
    // A point still marks one unit.
    ++r->right;
    ++r->bottom;
  }
  return true;
}

// The path's bounds in whole pixels, the right and bottom edges rounded out.
RECTL PixelBounds(const RECTFX& fx) {
  auto up = [](FIX v) { return static_cast<LONG>((int64_t{v} + 16) >> 4); };
  return RECTL{fx.xLeft >> 4, fx.yTop >> 4, up(fx.xRight), up(fx.yBottom)};
}

bool DrawEllipse(GraphicsState* gs, const RECTFX& fx, int mode) {
  const float l = fx.xLeft * 0.0625f, t = fx.yTop * 0.0625f, r = fx.xRight * 0.0625f, b = fx.yBottom * 0.0625f;
  const float rx = (r - l) / 2, ry = (b - t) / 2;
  if (gst_SetDrawMode(gs, mode) != 0) return false;
  if (rx > 0 && ry > 0) {
    const float v[6] = {l + rx, t + ry, rx, ry, 0.0f, 360.0f};
    return gst_DrawEllipseArc(gs, v) == 0;
  }
  return gst_DrawRectangleFixed(gs, RECTL{fx.xLeft, fx.yTop, fx.xRight, fx.yBottom}) == 0;
}

// "BD" for a stroke, under the pen's own transform when it is geometric and
// not the identity: the combined matrix is the page's drawing matrix for
// this path only, and the page's own comes back after it. Both go through
// the job, so that a recorded side keeps them where its replay places the
// page on the sheet.
bool StrokeUnderPen(Pdev* pdev, GraphicsState* gs, const LINEATTRS* line, XFORMOBJ* xform, int mode) {
  float saved[6], combined[6];
  gst_GetAxis(gs, saved);
  const int pen = pth_SetPenTransform(line, saved, xform, combined);
  if (pen < 0) return false;
  if (pen == 0) return gst_SetDrawMode(gs, mode) == 0 && gst_DrawPath(gs) == 0;
  if (out_SetAxis(pdev, combined) != 0) return false;
  const bool drawn = gst_SetDrawMode(gs, mode) == 0 && gst_DrawPath(gs) == 0;
  return out_SetAxis(pdev, saved) == 0 && drawn;
}

BOOL DrawPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                  BRUSHOBJ* fillBrush, POINTL* brushOrigin, LINEATTRS* line, ULONG mix, FLONG fillOptions, int mode) {
  Pdev* pdev = pdev_FromSurface(surface);
  if (!pdev || !path || (pdev->state & PS_DOC_FAILED)) return FALSE;
  // Outside a document there is no output to draw into: the call is dropped.
  GraphicsState* gs = out_Graphics(pdev);
  if (!gs) return TRUE;
  if (img_FlushPending(pdev, true) != 0 || out_EnsurePageContent(pdev) == -1) return FALSE;

  RECTFX fx{};
  PATHOBJ_vGetBounds(path, &fx);
  RECTL bounds = PixelBounds(fx);
  const int shape = pth_Classify(path, line, xform, mode);
  const bool stroke = mode == kPathStroke || mode == kPathStrokeAndFill;
  const bool fill = mode == kPathFill || mode == kPathStrokeAndFill;
  if (!stroke && !fill) return FALSE;

  bool cutToClip = false;
  if (!out_DecorationSkipsClip(pdev)) {
    if (mode == kPathFill && shape == kShapeRectangle && pth_NeedsRectClip(path, clip, &bounds)) {
      // The rectangle is cut to the clip here, so no device clip is needed.
      if (!bmp_SetClip(pdev, nullptr, nullptr)) return FALSE;
      cutToClip = true;
    } else if (!bmp_SetClip(pdev, clip, &bounds)) {
      return FALSE;
    }
  }

  const uint32_t rop4 = bmp_MixToRop4(mix);
  if (stroke) {
    const bool roundJoin = shape == kShapeRectangle && pth_SecondEqualsFourth(path);
    if (!SetPen(pdev, gs, line, roundJoin) || !bmp_ApplyBrush(pdev, kUseStroke, brushOrigin, strokeBrush, &rop4))
      return FALSE;
  }
  if (fill) {
    if (!bmp_ApplyBrush(pdev, kUseFill, brushOrigin, fillBrush, &rop4)) return FALSE;
    const int32_t rule = fillOptions == FP_ALTERNATEMODE ? 1 : fillOptions == FP_WINDINGMODE ? 2 : 0;
    if (!rule || gst_SetFillMode(gs, rule) != 0) return FALSE;
  }

  switch (shape) {
    case kShapeEllipse:
      return DrawEllipse(gs, fx, mode) ? TRUE : FALSE;
    case kShapeRectangle: {
      RECTL r{};
      if (!RectangleOfPath(path, &r)) return FALSE;
      if (cutToClip) {
        pth_ClipRect(&r, r, clip);
        // Nothing of it lies inside the clip.
        if (r.right <= r.left || r.bottom <= r.top) return TRUE;
      }
      return gst_SetDrawMode(gs, mode) == 0 && gst_DrawRectangleFixed(gs, r) == 0 ? TRUE : FALSE;
    }
    default:
      if (!out_EmitPath(gs, path, nullptr)) return FALSE;
      if (!stroke) return gst_SetDrawMode(gs, kPathFill) == 0 && gst_DrawPath(gs) == 0 ? TRUE : FALSE;
      return StrokeUnderPen(pdev, gs, line, xform, mode) ? TRUE : FALSE;
  }
}

}  // namespace

BOOL bmp_DrawPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                      BRUSHOBJ* fillBrush, POINTL* brushOrigin, LINEATTRS* line, ULONG mix, FLONG fillOptions,
                      int mode) {
  // Containers below can run out of memory: the failure is the call's FALSE.
  try {
    return DrawPathCore(surface, path, clip, xform, strokeBrush, fillBrush, brushOrigin, line, mix, fillOptions, mode);
  } catch (...) {
    return FALSE;
  }
}
