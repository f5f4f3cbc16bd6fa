// The steps of a job that the job flow calls but that grow on their own:
// the header blob, the job-information page records, the fax cover sheet
// and the final order of recorded sides. Until each has its own file they
// keep the flow whole: no header and no cover are written, and recorded
// sides are played once each, first to last.
#include <cstring>
#include <vector>

#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/job_header.h"
#include "render/job/job_info.h"
#include "render/job/output_channel.h"
#include "render/job/recorder.h"
#include "render/job/zk_binding.h"

namespace {

// The job values of the comment lines, from the job layout, the page
// geometry and the job's counters.
JobInfoJob JobValues(const Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  const PageGeometry& g = pdev->geometry;
  const JobState& state = pdev->job;
  JobInfoJob j;
  j.pdl = 4;
  j.jobType = l.formRegistration ? 3 : (pdev->faxJob || l.jobType == 4) ? 1 : 0;
  j.storedJobType = l.jobType == 1 ? 1 : l.jobType == 2 ? 2 : l.jobType == 3 ? 5 : 0;
  const int32_t copies = l.copies > 0 ? l.copies : 1;
  if (l.driverCopies) {
    j.jobCopies = j.pageCopies = 1;
  } else if (l.collate || l.jobType == 2) {
    j.jobCopies = copies;
    j.pageCopies = 1;
  } else {
    j.jobCopies = 1;
    j.pageCopies = copies;
  }
  j.duplex = (l.booklet || g.duplexBinding == 1) ? 2 : g.duplexBinding == 2 ? 1 : 0;
  j.pagesPerSheet = (l.poster || l.booklet) ? 1 : g.pagesPerSheet;
  const int32_t tiles = l.poster ? l.posterColumns * l.posterRows : 1;
  j.posterTiles = tiles;
  if (!l.booklet) {
    j.bookletType = 0;
    j.bookletThreshold = 1;
  } else {
    j.bookletType = l.bookletDivision == 1 ? 2 : l.bookletDivision == 2 ? 3 : 1;
    j.bookletThreshold = j.bookletType >= 2 ? l.bookletDivisionValue : 0;
  }
  j.pageOrder = l.reverseOrder ? 1 : 0;
  j.slipSheet = l.slipSheetMode == 1 || l.slipSheetMode == 2 ? l.slipSheetMode : 0;
  j.tonerSave = l.tonerSave ? 1 : 0;
  j.logicalPages = state.logicalPages;
  const uint32_t printed = l.driverCopies ? 1u : static_cast<uint32_t>(copies);
  if (l.booklet)
    j.estimatedSheets = printed * ((state.side + 3u) / 4u);
  else if (l.poster)
    j.estimatedSheets = state.sheet * printed * static_cast<uint32_t>(tiles);
  else if (l.formRegistration)
    j.estimatedSheets = 0;
  else
    j.estimatedSheets = state.sheet * printed;
  return j;
}

}  // namespace

int job_SendHeaderBlob(Pdev*, int) { return 0; }

int job_SendTrailerBlob(Pdev* pdev) {
  const bool comments = pdev->layout.jobInfoComments != 0;
  JobInfoBuilder builder;
  jinf_Init(&builder);
  jinf_SetJob(&builder, JobValues(pdev));
  std::vector<uint8_t> bytes;
  if (jhdr_BuildTrailer(comments, &builder, &bytes) != 0) return -1;
  OutputChannel* channel = pdev->channel;
  uint8_t* blob = channel ? static_cast<uint8_t*>(zkb_PoolAlloc(channel, bytes.size())) : nullptr;
  if (!blob) return -1;
  std::memcpy(blob, bytes.data(), bytes.size());
  // The context frees its attached trailer when it closes; a later
  // destination's trailer replaces the earlier one.
  if (channel->zk) {
    zkb_PoolFree(channel, channel->zk->jobTrailer);
    channel->zk->jobTrailer = blob;
  }
  const int result = rec_SendJobHeader(&pdev->drawChannel, blob, static_cast<uint32_t>(bytes.size()), false);
  if (!channel->zk) zkb_PoolFree(channel, blob);
  return result;
}

int job_AddPageInfo(Pdev*, bool) { return 0; }

int job_DrawFaxCover(Pdev*, int) { return 0; }

int job_Replay(Pdev* pdev) {
  int result = 0;
  const uint16_t first = pdev->job.extentFirst;
  for (uint16_t i = 0; i < pdev->job.extentSides; ++i)
    result |= job_PlaySide(pdev, static_cast<uint16_t>(first + i), 1 | 2 | 4 | 8);
  return result;
}

int job_ReplayPerDestination(Pdev* pdev) {
  int result = job_BeginJobOutput(pdev, 0);
  if (result == 0) result = job_DrawFaxCover(pdev, 0);
  if (result == 0) result = job_Replay(pdev);
  return result | job_SendTrailer(pdev);
}

int fax_TakeSendList(Pdev*, const uint8_t*, uint32_t) { return -1; }

