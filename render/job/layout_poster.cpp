// Posters: the tiles a poster page is cut into, and the cut marks drawn on
// every tile; the pen and line shared with the N-up borders.
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"

namespace {

bool OneNonZero(float a, float b) { return (a != 0) != (b != 0); }

// Mark lengths are 10 mm.
constexpr int32_t kMarkTenths = 100;

}  // namespace

int lay_PosterTileWalk(const PageGeometry* geometry, PosterTileWalk* out, Pdev* pdev) {
  if (!geometry || !out) return -1;
  const PageGeometry& g = *geometry;
  const uint16_t columns = g.tileColumns, rows = g.tileRows;
  // The whole poster as one paper: the tiles' printable areas side by side.
  PageGeometry poster = g;
  PaperGeometry& p = poster.current;
  p.printableWidth = static_cast<int16_t>(g.current.printableWidth * columns);
  p.printableLength = static_cast<int16_t>(g.current.printableLength * rows);
  p.width = static_cast<int16_t>(p.printableWidth + 2 * g.current.offsetLeft);
  p.length = static_cast<int16_t>(p.printableLength + 2 * g.current.offsetTop);
  PosterTileWalk walk{};
  if (lay_SlotMatrix(&walk.base, &poster, 0, 0, pdev) != 0) return -1;
  const float* m = walk.base.m;
  if (!OneNonZero(m[0], m[1]) || !OneNonZero(m[2], m[3])) return -1;
  walk.tileWidth = lay_Pixels(g.current.printableWidth, g.resolutionX);
  walk.tileHeight = lay_Pixels(g.current.printableLength, g.resolutionY);
  walk.columns = columns;
  walk.rows = rows;
  walk.columnFirst = 1;
  walk.columnStep = 1;
  walk.rowStep = 1;
  if ((m[1] > 0 && m[2] < 0) || (m[1] < 0 && m[2] > 0)) {
    walk.columnFirst = 0;
    walk.rowStep = -1;
  }
  if (columns == 0 || (walk.rowStep == -1 && rows == 0)) return -1;
  walk.columnStart = 0;
  walk.columnEnd = static_cast<int16_t>(columns - 1);
  walk.rowStart = static_cast<int16_t>(walk.rowStep == 1 ? 0 : rows - 1);
  walk.rowEnd = static_cast<int16_t>(walk.rowStep == 1 ? rows - 1 : 0);
  *out = walk;
  return 0;
}

int lay_TileMatrix(const PosterTileWalk& walk, int index, LayoutMatrix* out) {
  const int columns = walk.columns, rows = walk.rows;
  if (!out || columns <= 0 || rows <= 0 || index < 0 || index >= columns * rows) return -1;
  // The column-first walk finishes a row of tiles before it moves on.
  const int inner = walk.columnFirst ? index % columns : index % rows;
  const int outer = walk.columnFirst ? index / columns : index / rows;
  const int column = walk.columnStart + (walk.columnFirst ? inner : outer) * walk.columnStep;
  const int row = walk.rowStart + (walk.columnFirst ? outer : inner) * walk.rowStep;
  const LayoutMatrix cut = {{1, 0, 0, 1, -static_cast<float>(column) * walk.tileWidth,
                             -static_cast<float>(row) * walk.tileHeight}};
  *out = lay_Then(walk.base, cut);
  return 0;
}

MarkPen lay_MarkPen(int32_t resolutionX, int32_t resolutionY) {
  MarkPen pen{};
  pen.wx = static_cast<float>(resolutionX > 0 ? resolutionX : 600) * 0.25f / 72.0f;
  pen.wy = static_cast<float>(resolutionY > 0 ? resolutionY : 600) * 0.25f / 72.0f;
  pen.width = (static_cast<int32_t>(pen.wx) + static_cast<int32_t>(pen.wy) + 1) / 2;
  pen.insetX = static_cast<int32_t>((pen.wx + 1.999f) * 0.5f);
  pen.insetY = static_cast<int32_t>((pen.wy + 1.999f) * 0.5f);
  return pen;
}

int lay_SetMarkPen(Pdev* pdev, const MarkPen& pen, uint8_t lineType, uint32_t dashCount, const float* dashes) {
  GraphicsState* gs = pdev->graphics;
  static const uint8_t kBlack[3] = {0, 0, 0};
  int result = gst_SetLineWidth(gs, static_cast<float>(pen.width));
  result |= gst_SetLineCap(gs, 2);
  result |= gst_SetLineJoin(gs, 2);
  result |= gst_SetLineType(gs, lineType, 0, dashCount, dashes);
  result |= gst_SetDrawMode(gs, 1);
  result |= gst_SetRopMode(gs, 1, 13);
  result |= gst_SetSolidColor(gs, 1, 4, kBlack);
  return result;
}

int lay_DrawMarkLine(Pdev* pdev, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!pdev || !pdev->graphics) return -1;
  GraphicsState* gs = pdev->graphics;
  const FixPoint from = {x1 * 16, y1 * 16}, to = {x2 * 16, y2 * 16};
  if (gst_InitPath(gs) != 0 || gst_MovePoint(gs, from) != 0 || gst_AddLinePath(gs, 1, &to) != 0) return -1;
  return gst_DrawPath(gs);
}

int lay_DrawPosterMarks(Pdev* pdev) {
  if (!pdev || !pdev->graphics) return -1;
  GraphicsState* gs = pdev->graphics;
  const int32_t cache = gst_SwapCacheEnable(gs, 0);
  int result = gst_InitClip(gs);
  const PageGeometry& g = pdev->geometry;
  const bool landscape = g.sideLandscape != 0;
  const int32_t px = static_cast<int32_t>(
      lay_Pixels(landscape ? g.current.printableLength : g.current.printableWidth, g.resolutionX));
  const int32_t py = static_cast<int32_t>(
      lay_Pixels(landscape ? g.current.printableWidth : g.current.printableLength, g.resolutionY));
  const int32_t h = static_cast<int32_t>(lay_Pixels(kMarkTenths, g.resolutionX));
  const int32_t l = static_cast<int32_t>(lay_Pixels(kMarkTenths, g.resolutionY));
  const MarkPen pen = lay_MarkPen(g.resolutionX, g.resolutionY);
  int32_t r = job_Setting(pdev, 20);
  if (r < 1) r = 600;
  const float dashes[2] = {static_cast<float>(r * 40 / 600), static_cast<float>(r * 10 / 600)};
  result |= lay_SetMarkPen(pdev, pen, 6, 2, dashes);
  const int32_t ix = pen.insetX, iy = pen.insetY;
  const int32_t b = py - iy, ex = px - ix;
  const int32_t lines[12][4] = {
      {ix, b, ix + h, b},
      {ix, b, ix, b - l},
      {ix, iy, ix + h, iy},
      {ix, iy, ix, iy + l},
      {ex, b, ex - h, b},
      {ex, b, ex, b - l},
      {ex, iy, ex - h, iy},
      {ex, iy, ex, iy + l},
      {px / 2 - h / 2, b, px / 2 + h / 2, b},
      {px / 2 - h / 2, iy, px / 2 + h / 2, iy},
      {ix, py / 2 + l / 2, ix, py / 2 - l / 2},
      {ex, py / 2 + l / 2, ex, py / 2 - l / 2},
  };
  for (const auto& line : lines) result |= lay_DrawMarkLine(pdev, line[0], line[1], line[2], line[3]);
  LayoutMatrix identity{};
  lay_Identity(&identity);
  const int axis = job_SetAxis(pdev, identity.m);
  gst_SwapCacheEnable(gs, cache);
  gst_Invalidate(gs);
  return axis != 0 ? -1 : result;
}
