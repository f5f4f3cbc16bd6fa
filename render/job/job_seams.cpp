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


int job_Replay(Pdev* pdev) {
  int result = 0;
  const uint16_t first = pdev->job.extentFirst;
  for (uint16_t i = 0; i < pdev->job.extentSides; ++i)
    result |= job_PlaySide(pdev, static_cast<uint16_t>(first + i), 1 | 2 | 4 | 8);
  return result;
}

