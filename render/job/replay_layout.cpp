// Replays that place recorded pages on their sheet: booklets (two pages per
// sheet side, each in its half), poster tiles (each page once per tile),
// and the N-up borders drawn at the end of a side.
#include <cstring>
#include <vector>

#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"
#include "render/job/output_channel.h"

namespace {

bool Extent(const Pdev* pdev) { return (pdev->job.record & RF_EXTENT) != 0; }
bool OutputStarted(const Pdev* pdev) { return (pdev->job.flags & JF_OUTPUT) != 0; }

// Pass one, pass two and counting of a two-pass job.
enum : uint32_t { kPassOne = 1, kPassTwo = 2, kCounting = 4 };

int OneSidedCover(const Pdev* pdev) { return pdev->layout.frontCoverOneSided ? 1 : 0; }

// The axis of recorded page `page` in half `position` of its booklet side.
int BookletPageAxis(Pdev* pdev, uint16_t page, int position, LayoutMatrix* out) {
  PageInfoRecord info{};
  if (chn_GetPageInfo(pdev->channel, page, kPageInfoRecordSize, &info) != 0) return -1;
  PageGeometry g = pdev->geometry;
  static_assert(sizeof info.geometry == sizeof g.side, "a page record holds a paper record");
  std::memcpy(&g.side, info.geometry, sizeof g.side);
  g.sideLandscape = static_cast<int32_t>(info.landscape);
  SlotLayoutInput slot{};
  if (lay_BuildSlotInput(&slot, &g) != 0) return -1;
  const int32_t rx = g.resolutionX, ry = g.resolutionY;
  const PaperGeometry& s = g.side;
  BookletPageInput in{};
  in.paperWidth = lay_Pixels(s.width, rx);
  in.paperLength = lay_Pixels(s.length, ry);
  in.x0 = lay_Pixels(s.offsetLeft, rx);
  in.y0 = lay_Pixels(s.offsetTop, ry);
  in.x1 = lay_Pixels(s.offsetLeft + s.printableWidth, rx);
  in.y1 = lay_Pixels(s.offsetTop + s.printableLength, ry);
  in.sideLandscape = g.sideLandscape;
  in.width = slot.width;
  in.length = slot.length;
  in.cx0 = slot.cx0, in.cy1 = slot.cy1, in.cx1 = slot.cx1, in.cy0 = slot.cy0;
  in.landscape = slot.landscape;
  in.marginLeft = slot.marginLeft, in.marginRight = slot.marginRight;
  in.marginTop = slot.marginTop, in.marginBottom = slot.marginBottom;
  in.alignment = bkl_PageAlignment(g.alignment, page, slot.landscape);
  in.resolutionX = static_cast<uint16_t>(rx);
  in.resolutionY = static_cast<uint16_t>(ry);
  in.gutterExtra = lay_Pixels(g.bookletCover[1], rx);
  in.half = position;
  in.binding2 = g.bookletBinding == 2;
  in.bindingRotation = g.bindingRotation;
  in.fit = g.bookletCover[2];
  in.shiftKind = slot.shiftKind;
  in.shiftX = slot.shiftX;
  in.shiftY = slot.shiftY;
  return bkl_PageMatrix(out, in) == 0 ? 0 : -1;
}

int PlayBookletPage(Pdev* pdev, uint16_t page, int position, uint32_t flags, uint16_t partner,
                    int16_t sourceOverride) {
  LayoutMatrix axis{};
  if (BookletPageAxis(pdev, page, position, &axis) != 0) return -1;
  return job_PlaySide(pdev, page, flags, &axis, partner, kJobColourMode, sourceOverride);
}

// The tray code a booklet side is fed from when it carries the printed
// front cover, else -1. The cover's pages were recorded from the cover
// source, but the page setup of a booklet side comes from the higher page
// of the pair, which is the booklet's last: the cover sheet must be fed
// from the cover source whichever page brings it.
int16_t CoverTray(Pdev* pdev, uint16_t a, uint16_t b) {
  if (!pdev->job.frontCoverTaken) return -1;
  const bool oneSided = pdev->layout.frontCoverOneSided != 0;
  auto cover = [&](uint16_t page) { return page == 0 || (page == 1 && !oneSided); };
  if (!cover(a) && !cover(b)) return -1;
  return job_TrayCode(pdev, pdev->layout.frontCoverSource);
}

}  // namespace

int job_PlayBookletRange(Pdev* pdev, int first, int last) {
  JobState& job = pdev->job;
  if (!OutputStarted(pdev) || last < first) return -1;
  if (!Extent(pdev) || job.extentSides == 0) return 0;
  const JobLayout& l = pdev->layout;
  const int cover = OneSidedCover(pdev);
  const int sides = bkl_Sides(first, last, cover);
  if (sides <= 0) return -1;
  const bool twoPass = (job.twoPass & (kPassOne | kPassTwo | kCounting)) != 0;
  if (job.twoPass & kCounting) {
    job.twoPassSides = static_cast<uint16_t>(job.twoPassSides + sides);
    return 0;
  }
  const int mirrored = (l.bookletMirrored != 0) != (l.reverseOrder != 0) ? 1 : 0;
  const int binding = pdev->geometry.bookletBinding;
  int result = 0;
  for (int e = 0; e < sides; ++e) {
    int side = e;
    if (twoPass) {
      side = e < sides / 2 ? sides - 2 * e - 1 : (e - sides / 2) * 2;
      if ((job.twoPass & kPassOne) && side % 2 == 0) continue;
      if ((job.twoPass & kPassTwo) && side % 2 == 1) continue;
    }
    // A one-sided cover is a sheet of its own: played first (first to
    // last), it shifts every later sheet's front to an odd side.
    const bool afterCover = cover && first == 0 && mirrored && side != 0;
    job.sideInSheet = static_cast<int16_t>((side + (afterCover ? 1 : 0)) & 1);
    const uint16_t a = bkl_PageOfSide(first, last, side, binding, 0, mirrored, cover);
    const uint16_t b = bkl_PageOfSide(first, last, side, binding, 1, mirrored, cover);
    const bool blankA = a == kBookletBlank, blankB = b == kBookletBlank;
    if (blankA && blankB) {
      if (!mirrored) result |= job_EmitBlankSheet(pdev, pdev->geometry.currentSource);
    } else if (blankA || blankB) {
      const uint16_t page = blankA ? b : a;
      result |= PlayBookletPage(pdev, page, blankA ? 1 : 0, 15, kNoSide, CoverTray(pdev, page, page));
    } else {
      // The higher page brings the side's page setup, the lower one ends it.
      const bool aHigher = a > b;
      const int16_t tray = CoverTray(pdev, a, b);
      result |= PlayBookletPage(pdev, aHigher ? a : b, aHigher ? 0 : 1, 9, aHigher ? b : a, tray);
      result |= PlayBookletPage(pdev, aHigher ? b : a, aHigher ? 1 : 0, 14, aHigher ? a : b, tray);
    }
  }
  if (pdev->graphics) gst_Invalidate(pdev->graphics);
  return result == 0 ? 0 : -1;
}

int job_ReplayBooklet(Pdev* pdev) {
  JobState& job = pdev->job;
  const JobLayout& l = pdev->layout;
  if (!OutputStarted(pdev) || !l.booklet || l.poster || pdev->geometry.pagesPerSheet != 1) return -1;
  if (!Extent(pdev)) return 0;
  const int n = job.extentSides;
  if (n == 0) return 0;
  const int first = job.extentFirst;
  const bool reverse = l.reverseOrder || (job.twoPass & kPassOne);
  const int cover = OneSidedCover(pdev);
  const int value = l.bookletDivisionValue;
  int result = 0;
  if (l.bookletDivision == 2 && l.recorded && value > 0) {
    const int b = value * 4;
    const int k = cover ? (n + b - 3) / b : (n + b - 1) / b;
    for (int j = 0; j < k; ++j) {
      const int i = reverse ? k - 1 - j : j;
      const int start = first + i * b;
      const int s = cover && start != 0 ? start - 2 : start;
      int end = s + b - 1;
      // The last sub-booklet takes what is left, up to the extent's last page.
      if (i == k - 1)
        end = first + n - 1;
      else if (cover && s == 0)
        end = b - 3;
      if (end < s) return -1;
      result |= job_PlayBookletRange(pdev, s, end);
    }
  } else if (l.bookletDivision != 1) {
    result = job_PlayBookletRange(pdev, first, first + n - 1);
  } else {
    const int count = bkl_Divide(n, reverse ? 1 : 0, value, nullptr);
    if (count <= 0) return -1;
    std::vector<BookletRange> ranges(static_cast<size_t>(count));
    bkl_Divide(n, reverse ? 1 : 0, value, ranges.data());
    for (const BookletRange& r : ranges) result |= job_PlayBookletRange(pdev, first + r.first, first + r.last);
  }
  return result == 0 ? 0 : -1;
}

int job_PlayPosterTiles(Pdev* pdev, uint16_t side) {
  PageInfoRecord info{};
  if (!pdev->channel || chn_GetPageInfo(pdev->channel, side, kPageInfoRecordSize, &info) != 0) return -1;
  PageGeometry g = pdev->geometry;
  std::memcpy(&g.side, info.geometry, sizeof g.side);
  g.sideLandscape = static_cast<int32_t>(info.landscape);
  PosterTileWalk walk{};
  if (lay_PosterTileWalk(&g, &walk, pdev) != 0) return -1;
  const int tiles = walk.columns * walk.rows;
  int result = 0;
  for (int j = 0; j < tiles; ++j) {
    const int i = pdev->layout.reverseOrder ? tiles - 1 - j : j;
    LayoutMatrix axis{};
    if (lay_TileMatrix(walk, i, &axis) != 0) return -1;
    result |= job_PlaySide(pdev, side, 9, &axis, kNoSide);
  }
  if (!pdev->graphics) return -1;
  gst_Invalidate(pdev->graphics);
  return result == 0 ? 0 : -1;
}

int job_DrawSlotBorders(Pdev* pdev, int count) {
  GraphicsState* gs = pdev->graphics;
  if (!gs) return -1;
  const int32_t cache = gst_SwapCacheEnable(gs, 0);
  int result = gst_InitClip(gs);
  const PageGeometry& g = pdev->geometry;
  const MarkPen pen = lay_MarkPen(g.resolutionX, g.resolutionY);
  result |= lay_SetMarkPen(pdev, pen, 1, 0, nullptr);
  const int32_t i = static_cast<int32_t>((static_cast<float>(pen.width) + 1.999f) * 0.5f);
  for (int slot = 0; slot < count; ++slot) {
    int32_t r[4] = {};
    if (lay_CurrentSlotRect(pdev, r, slot) != 0) {
      result = -1;
      continue;
    }
    const int32_t left = r[0] + i, top = r[1] + i, right = r[2] - i, bottom = r[3] - i;
    result |= lay_DrawMarkLine(pdev, left, top, right, top);
    result |= lay_DrawMarkLine(pdev, right, top, right, bottom);
    result |= lay_DrawMarkLine(pdev, right, bottom, left, bottom);
    result |= lay_DrawMarkLine(pdev, left, bottom, left, top);
  }
  LayoutMatrix identity{};
  lay_Identity(&identity);
  result |= job_SetAxis(pdev, identity.m);
  gst_SwapCacheEnable(gs, cache);
  gst_Invalidate(gs);
  return result == 0 ? 0 : -1;
}
