// The replay of recorded sheet sides in their final order: once per copy the
// driver makes, last to first in reverse order, back sides then front sides
// for two-pass duplex, with blank cover sheets around each copy; and the
// player of one side, which hands its blocks and drawing records back to the
// drawing library.
#include <cstring>

#include "render/device/graphics_state.h"
#include "render/device/image_classify.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"
#include "render/job/output_channel.h"
#include "render/job/player.h"
#include "render/job/spool_file.h"

namespace {

constexpr uint32_t kPlayChunk = 1024;
constexpr uint32_t kPassOne = 1, kPassTwo = 2, kCounting = 4;
constexpr uint32_t kPassBits = kPassOne | kPassTwo | kCounting;
// IWASIDE2START carries the count + 1 as a 16-bit number, and 65535 means
// that two-pass duplex was dropped: a count never reaches it.
constexpr uint32_t kMaxTwoPassCount = 65533;

bool ExtentOpen(const Pdev* pdev) { return (pdev->job.record & RF_EXTENT) != 0; }
bool RealSide(uint16_t side) { return (side & kNoSide) == 0; }

uint32_t Pass(const Pdev* pdev) { return pdev->job.twoPass & kPassBits; }
void SetPass(Pdev* pdev, uint32_t pass) { pdev->job.twoPass = (pdev->job.twoPass & ~kPassBits) | pass; }

// Copies the driver makes itself; the printer makes the others.
int32_t DriverCopies(const Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  return l.driverCopies && l.copies > 1 ? l.copies : 1;
}

// Whether the sheets of this pass come out from the last to the first: in
// reverse order, and in pass one of two-pass duplex (the back sides from the
// last sheet on). Both together turn the order round once more.
bool Descending(const Pdev* pdev) {
  const bool passOne = pdev->layout.twoPassDuplex && Pass(pdev) == kPassOne;
  return (pdev->layout.reverseOrder != 0) != passOne;
}

// (x, y) through `recorded`, then through `outer`.
void Compose(const float recorded[6], const LayoutMatrix* outer, float out[6]) {
  LayoutMatrix a;
  std::memcpy(a.m, recorded, sizeof a.m);
  if (outer) a = lay_Then(a, *outer);
  std::memcpy(out, a.m, sizeof a.m);
}

// The page setup kind a replayed side with content gets, and the colour
// kind and colour set of the page from the recorded information of the side
// and its partner.
int SideColour(Pdev* pdev, uint16_t side, uint16_t partner, int32_t colourMode, uint8_t* kind) {
  JobState& job = pdev->job;
  const bool fixed = colourMode != 0;
  if (!RealSide(side) && !RealSide(partner)) {
    *kind = fixed ? kSetupAsJob : kSetupMonochrome;
    job.colorKind = 1;
    return 0;
  }
  PageInfoRecord info{};
  const uint16_t first = RealSide(side) ? side : partner;
  if (chn_GetPageInfo(pdev->channel, first, kPageInfoRecordSize, &info) != 0) return -1;
  PageColorSet colours;
  static_assert(sizeof colours == sizeof info.colorSet, "a page record holds a colour set");
  std::memcpy(&colours, info.colorSet, sizeof colours);
  uint32_t colourKind = info.colorKind;
  if (RealSide(side) && RealSide(partner)) {
    PageInfoRecord other{};
    if (chn_GetPageInfo(pdev->channel, partner, kPageInfoRecordSize, &other) != 0) return -1;
    PageColorSet more;
    std::memcpy(&more, other.colorSet, sizeof more);
    img_ColorSetMerge(&colours, &more);
    colourKind = colourKind == 2 || other.colorKind == 2 ? 2 : 1;
  }
  if (fixed) {
    *kind = kSetupAsJob;
  } else if (colourKind == 2) {
    // A colour page of a job that counts its colours tells the library how
    // many it found (at most 15: the set's capacity).
    const int16_t count = colours.count < 0 ? 0 : colours.count > 15 ? 15 : colours.count;
    *kind = pdev->layout.colorCountFlag ? static_cast<uint8_t>(count * 16 + 2) : static_cast<uint8_t>(kSetupColor);
  } else {
    *kind = kSetupMonochrome;
  }
  job.colorKind = colourKind;
  job.colors = colours;
  return 0;
}

// One block of a side being played; 0, or -1.
int PlayBlock(Pdev* pdev, const PageBlockHeader& header, uint32_t flags, const LayoutMatrix* transform, uint8_t kind,
              int16_t sourceOverride) {
  JobState& job = pdev->job;
  GraphicsState* gs = pdev->graphics;
  switch (header.kind) {
    case kBlockPageSetup: {
      PageSetupBlock block{};
      if (header.length != kPageSetupBlockSize || chn_ReadBlockData(pdev->channel, kPageSetupBlockSize, &block) != 0)
        return -1;
      if (sourceOverride != -1) block.trayCode = static_cast<uint8_t>(sourceOverride);
      pdev->geometry.side = block.paper;
      job.trayCode = block.trayCode;
      job.contentFlag = block.contentFlag;
      // A booklet's side within the sheet is the one its replay is playing
      // (a page was recorded on a sheet of its own), and the printer must
      // be told it.
      if (!pdev->layout.booklet)
        job.sideInSheet = block.sideInSheet;
      else
        block.sideInSheet = job.sideInSheet;
      if (!(flags & kPlaySetup)) return 0;
      // A blank sheet keeps the kind it was recorded with.
      if (block.contentFlag != 0) block.kind = kind;
      return job_StartPageFromSetup(pdev, block);
    }
    case kBlockShowPage:
      return (flags & kPlayShowPage) ? gst_ShowPage(gs) : 0;
    case kBlockEndPage:
      return (flags & kPlayEndPage) ? gst_EndPage(gs) : 0;
    case kBlockAxis: {
      float matrix[6];
      if (header.length != sizeof matrix || chn_ReadBlockData(pdev->channel, sizeof matrix, matrix) != 0) return -1;
      if (!(flags & kPlayAxis)) return 0;
      float axis[6];
      Compose(matrix, transform, axis);
      return gst_SetAxis(gs, axis);
    }
    default:
      return -1;
  }
}

// A blank cover sheet from `source`, on a graphics state reset for it. It is
// a sheet of its own, never the back of the side played before it: the
// front of its sheet, or in pass one of two-pass duplex its back.
int CoverSheet(Pdev* pdev, int16_t source) {
  job_ResetGraphicsState(pdev, true);
  pdev->job.sideInSheet = pdev->layout.twoPassDuplex && Pass(pdev) == kPassOne ? 1 : 0;
  return job_EmitBlankSheet(pdev, source);
}

}  // namespace

int job_PlaySide(Pdev* pdev, uint16_t side, uint32_t flags, const LayoutMatrix* transform, uint16_t partner,
                 int32_t colourMode, int16_t sourceOverride) {
  JobState& job = pdev->job;
  if (!(job.flags & JF_OUTPUT)) return -1;
  if (!ExtentOpen(pdev)) return 0;
  if (RealSide(side) && side == partner) return -1;
  if (colourMode == kJobColourMode) colourMode = pdev->layout.colorMode;
  uint8_t kind = kSetupAsJob;
  if (SideColour(pdev, side, partner, colourMode, &kind) != 0) return -1;
  if (!RealSide(side)) return 0;
  GraphicsState* gs = pdev->graphics;
  if (!gs || !chn_IsStoreUsable(pdev->channel) || chn_OpenSideForRead(pdev->channel, side) != 0) return -1;
  // State the side recorded is emitted again, whatever was emitted before it.
  const int32_t cache = gst_SwapCacheEnable(gs, 0);
  uint8_t buffer[kPlayChunk];
  int result = 0;
  for (;;) {
    if (ply_PlayPage(&pdev->drawChannel, kPlayChunk, buffer) != kPlayDone) {
      result = -1;
      break;
    }
    PageBlockHeader header{};
    const int next = chn_NextBlock(pdev->channel, &header);
    if (next == 3) break;
    if (next != 0 || PlayBlock(pdev, header, flags, transform, kind, sourceOverride) != 0) {
      result = -1;
      break;
    }
  }
  gst_SwapCacheEnable(gs, cache);
  // A side that failed half-way leaves the page store ready for the next.
  if (result != 0) pst_EndRead(&pdev->channel->cursor);
  return result;
}

int job_PlayTwoPass(uint16_t first, uint16_t last, Pdev* pdev, uint32_t flags) {
  if (last < first) return -1;
  const uint32_t sides = static_cast<uint32_t>(last - first) + 1;
  if (Pass(pdev) == kCounting) {
    pdev->job.twoPassSides = static_cast<uint16_t>(pdev->job.twoPassSides + sides);
    return 0;
  }
  // Sides alternate front and back from the first; pass one plays the back
  // sides, pass two the front sides. With an odd number of sides the last
  // sheet has no back: pass one must not take its front for one.
  const uint32_t backs = sides / 2, fronts = sides - backs;
  const bool passOne = Pass(pdev) == kPassOne;
  const uint32_t count = passOne ? backs : fronts;
  const bool descending = Descending(pdev);
  int result = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t k = descending ? count - 1 - i : i;
    const uint32_t side = first + 2 * k + (passOne ? 1 : 0);
    result |= job_PlaySide(pdev, static_cast<uint16_t>(side), flags);
  }
  return result;
}

int job_ReplaySides(Pdev* pdev) {
  const JobState& job = pdev->job;
  const JobLayout& l = pdev->layout;
  if (job.extentSides == 0) return 0;
  const uint16_t first = job.extentFirst;
  const uint16_t last = static_cast<uint16_t>(first + job.extentSides - 1);
  // Counting plays nothing, whatever kind of job it is asked of.
  if (Pass(pdev) == kCounting || (l.twoPassDuplex && Pass(pdev) != 0))
    return job_PlayTwoPass(first, last, pdev, kPlaySetup);
  int result = 0;
  for (uint32_t i = 0; i < job.extentSides; ++i) {
    const uint16_t side = static_cast<uint16_t>(l.reverseOrder ? last - i : first + i);
    if (l.poster)
      result |= job_PlayPosterTiles(pdev, side);
    else
      result |= job_PlaySide(pdev, side, kPlaySetup);
  }
  return result;
}

int job_Replay(Pdev* pdev) {
  if (!ExtentOpen(pdev) || !pdev->graphics) return -1;
  const JobLayout& l = pdev->layout;
  const int32_t copies = DriverCopies(pdev);
  const int32_t cache = gst_SwapCacheEnable(pdev->graphics, 0);
  int result = 0;
  const uint32_t passes[] = {kPassOne, kPassTwo};
  const int passCount = l.twoPassDuplex ? 2 : 1;
  for (int p = 0; p < passCount; ++p) {
    if (l.twoPassDuplex) SetPass(pdev, passes[p]);
    // The covers stand at the ends of the sheets' order: the end cover
    // leads when the sheets come out last to first.
    const bool descending = Descending(pdev);
    for (int32_t copy = 0; copy < copies; ++copy) {
      if (descending && l.endCover) result |= CoverSheet(pdev, l.endCoverSource);
      if (!descending && l.frontCoverMode == 2) result |= CoverSheet(pdev, l.frontCoverSource);
      result |= l.booklet ? job_ReplayBooklet(pdev) : job_ReplaySides(pdev);
      if (descending && l.frontCoverMode == 2) result |= CoverSheet(pdev, l.frontCoverSource);
      if (!descending && l.endCover) result |= CoverSheet(pdev, l.endCoverSource);
    }
  }
  if (l.twoPassDuplex) SetPass(pdev, 0);
  gst_SwapCacheEnable(pdev->graphics, cache);
  return result;
}

int job_CountTwoPassSides(Pdev* pdev) {
  JobState& job = pdev->job;
  const JobLayout& l = pdev->layout;
  job.twoPassSides = 0;
  const uint32_t saved = job.twoPass;
  SetPass(pdev, kCounting);
  const int result = l.booklet ? job_ReplayBooklet(pdev) : job_ReplaySides(pdev);
  job.twoPass = saved;
  // Pass one holds the back sides of every copy and the blank back of each
  // cover sheet the copy gets.
  const uint32_t covers = (l.frontCoverMode == 2 ? 1u : 0u) + (l.endCover ? 1u : 0u);
  uint32_t count = static_cast<uint32_t>(DriverCopies(pdev)) * (job.twoPassSides / 2u + covers);
  if (count > kMaxTwoPassCount) count = kMaxTwoPassCount;
  job.twoPassSides = static_cast<uint16_t>(count);
  job.twoPassPaper = PaperGeometry{};
  job.twoPassPaperSet = 0;
  return result;
}
