// The decorations the user-interface library draws on the printer DC (the
// stamp and the print annotation): when each is due, on which area of the
// page, and the axis that shifts one tile of a tiled stamp.
#include <cstring>
#include <utility>

#include "core/byte_access.h"
#include "render/device/draw_output.h"
#include "render/device/escape.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"

namespace {

constexpr size_t kOverlayDueSize = 44;

struct Due {
  uint32_t sheetStamp;
  uint32_t pageStamp;
  uint32_t annotation;
};

// Paper units (1/18432 inch) to pixels, truncated.
float Pixels(int32_t units, int32_t dpi) {
  return static_cast<float>(static_cast<int32_t>(static_cast<float>(units) * static_cast<float>(dpi) / 18432.0f));
}

// Tenths of a millimetre to pixels, truncated.
float TenthsToPixels(int32_t tenths, int32_t dpi) {
  return static_cast<float>(static_cast<int32_t>(static_cast<float>(tenths) * static_cast<float>(dpi) / 254.0f));
}

Due ComputeDue(Pdev* pdev, bool endOfDocument, uint32_t pagesPerSheet) {
  const JobLayout& l = pdev->layout;
  const JobState& job = pdev->job;
  const uint32_t n = job.logicalPages, s = job.side;
  const bool keep = !l.skipBlankPages || (job.flags & JF_CONTENT);
  Due due{};
  uint32_t pageAfter = n, sideAfter = s;
  if (!endOfDocument) {
    pageAfter = n + 1;
    if (pageAfter % pagesPerSheet == 0) {
      sideAfter = s + 1;
      due.sheetStamp = keep;
    }
    due.pageStamp = 1;
  } else if (n % pagesPerSheet != 0) {
    sideAfter = s + 1;
    due.sheetStamp = 1;
  } else {
    due.sheetStamp = !keep;
  }
  const bool firstOnly = l.stampValue[0] != 0;  // setting 1286
  // stampKind[1]: a stamp on every page; stampKind[0]: a stamp on sheets.
  if (!l.stampKind[1] || (firstOnly && pageAfter != 1)) due.pageStamp = 0;
  due.annotation = due.sheetStamp ? (l.stampOverrideTaken ? 1 : 0) : 0;
  if (!l.stampKind[0] || (firstOnly && sideAfter != 1)) due.sheetStamp = 0;
  return due;
}

// The current page's four margins (left, right, top, bottom) and the
// origin of its printable area, in tenths of a millimetre: the margins of
// escape 0x5010 while the job takes them, else those of the page setup.
void PageMargins(const Pdev* pdev, int32_t margins[4], int32_t* ox, int32_t* oy) {
  const PaperGeometry& side = pdev->geometry.side;
  const EscapeData& e = pdev->escapes;
  *ox = side.offsetLeft;
  *oy = side.offsetTop;
  if (pdev->layout.escapeMargins && e.marginsSet) {
    for (int i = 0; i < 4; ++i) margins[i] = e.margins[i];
    return;
  }
  margins[0] = side.marginLeft;
  margins[1] = side.marginRight;
  margins[2] = side.marginTop;
  margins[3] = side.marginBottom;
}

}  // namespace

int esc_QueryOverlayDue(Pdev* pdev, uint32_t endOfDocument, void* out) {
  MutableByteSpan o(out, kOverlayDueSize);
  std::memset(out, 0, kOverlayDueSize);
  if ((pdev->job.flags & (JF_OPEN | JF_OUTPUT | JF_SIDE)) != (JF_OPEN | JF_OUTPUT | JF_SIDE)) return 1;
  const uint32_t pagesPerSheet = job_PagesPerSide(pdev);
  if (pagesPerSheet == 0) return -1;
  const Due due = ComputeDue(pdev, endOfDocument == 1, pagesPerSheet);
  o.PutU32(0, due.sheetStamp);
  o.PutU32(4, due.pageStamp);
  o.PutU32(8, due.annotation);

  const int32_t dpi = pdev_GetValue(pdev, 20);
  const PaperRecord& doc = pdev->documentPaper;
  float area[4] = {Pixels(doc.left, dpi), Pixels(doc.top, dpi), Pixels(doc.right, dpi), Pixels(doc.bottom, dpi)};
  // The page inside its margins: where a stamp on every page goes.
  float page[4] = {area[0], area[1], area[2], area[3]};
  int32_t r[4], ox = 0, oy = 0;
  PageMargins(pdev, r, &ox, &oy);
  if (pdev->geometry.sideLandscape) {
    page[0] += TenthsToPixels(r[3] - oy, dpi);
    page[2] -= TenthsToPixels(r[2] - oy, dpi);
    page[1] += TenthsToPixels(r[0] - ox, dpi);
    page[3] -= TenthsToPixels(r[1] - ox, dpi);
  } else {
    page[0] += TenthsToPixels(r[0] - ox, dpi);
    page[2] -= TenthsToPixels(r[1] - ox, dpi);
    page[1] += TenthsToPixels(r[2] - oy, dpi);
    page[3] -= TenthsToPixels(r[3] - oy, dpi);
  }
  if (due.pageStamp) std::memcpy(area, page, sizeof area);
  const PaperRecord& output = pdev->outputPaper;
  float sheet[4] = {Pixels(output.left, dpi), Pixels(output.top, dpi), Pixels(output.right, dpi),
                    Pixels(output.bottom, dpi)};
  // A booklet's page is drawn whole into its half of the sheet side, its
  // decorations with it: they lie on the page inside its margins, so that
  // each page's annotation comes out at the foot of its own half (both at
  // the sheet's foot would print one over the other). They keep 6 mm more
  // from the page's sides, so that the two pages' lines do not run into
  // one another at the fold.
  if (pdev->layout.booklet) {
    std::memcpy(sheet, page, sizeof sheet);
    const float gap = TenthsToPixels(60, dpi);
    if (sheet[2] - sheet[0] > 4 * gap) {
      sheet[0] += gap;
      sheet[2] -= gap;
    }
  }
  // The sheet as the decorations' axis reads it: turned where the pages lie
  // across it.
  if (pdev->geometry.gridRotated && !pdev->layout.booklet) {
    std::swap(sheet[0], sheet[1]);
    std::swap(sheet[2], sheet[3]);
  }
  for (size_t i = 0; i < 4; ++i) {
    o.Put(12 + 4 * i, &area[i], sizeof(float));
    o.Put(28 + 4 * i, &sheet[i], sizeof(float));
  }
  return 1;
}

int esc_SetOverlayOffset(Pdev* pdev, int32_t x, int32_t y) {
  int result = 0;
  if (!(pdev->job.flags & JF_CONTENT)) result |= job_BeginPageContent(pdev);
  result |= img_FlushPending(pdev, true);
  LayoutMatrix axis{};
  // A booklet or poster side records its axis blocks, and its page is drawn
  // under no axis of its own: the transform at replay places the page (in
  // its half of a booklet side, enlarged over a poster's tiles). The
  // decoration moves within the page, by the offset alone, and comes out
  // with it where the page puts it (the foot of its half; the poster's foot
  // on the last row of tiles); the sheet's axis would place it twice.
  const bool pageAxis = (pdev->job.record & (RF_EXTENT | RF_AXIS)) == (RF_EXTENT | RF_AXIS);
  if (pageAxis)
    axis = {{1, 0, 0, 1, static_cast<float>(x), static_cast<float>(y)}};
  if (!pageAxis && lay_OffsetAxis(pdev, x, y, &axis) != 0)
    result = -1;
  else
    result |= job_SetAxis(pdev, axis.m);
  if (pdev->graphics) result |= gst_InitClip(pdev->graphics);
  bmp_ResetClipState(pdev);
  return result != 0 ? -1 : 1;
}
