// The steps of a job that the job flow calls but that grow on their own:
// the header and trailer blobs, the job-information page records, the fax
// cover sheet and the final order of recorded sides. Until each has its own
// file they keep the flow whole: no blob and no cover are written, and
// recorded sides are played once each, first to last.
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

int job_SendHeaderBlob(Pdev*, int) { return 0; }

int job_SendTrailerBlob(Pdev*) { return 0; }

int job_AddPageInfo(Pdev*, bool) { return 0; }

int job_DrawFaxCover(Pdev*, int) { return 0; }

int job_Replay(Pdev* pdev) {
  int result = 0;
  const uint16_t first = pdev->job.extentFirst;
  for (uint16_t i = 0; i < pdev->job.extentSides; ++i)
    result |= job_PlaySide(pdev, static_cast<uint16_t>(first + i), 1 | 2 | 4 | 8);
  return result;
}

int job_ReplayBooklet(Pdev* pdev) { return job_Replay(pdev); }

int job_ReplayPerDestination(Pdev* pdev) {
  int result = job_BeginJobOutput(pdev, 0);
  if (result == 0) result = job_DrawFaxCover(pdev, 0);
  if (result == 0) result = job_Replay(pdev);
  return result | job_SendTrailer(pdev);
}

int job_PlayPosterTiles(Pdev* pdev, uint16_t side) { return job_PlaySide(pdev, side, 1 | 8); }
