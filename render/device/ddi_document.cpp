// The document and page entry points as they keep the PDEV's document state.
// The job they frame (output, recording, replay) hangs off these bits.
#include <windows.h>
#include <winddi.h>

#include <new>

#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/draw_output.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

// Starts the document; a PDEV that took over a running job from DrvResetPDEV
// goes on with it.
DDI_EXPORT BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  trc_Enter(TEXT("DrvStartDoc"));
  BOOL result = FALSE;
  bool outOfMemory = false;
  if (Pdev* pdev = pso ? pdev_FromSurface(pso) : nullptr) {
    trc_DumpItems(TRC_CAT_STARTDOC, TEXT("<INPUT  DEVMODE>"), &pdev->settings, pdev->device);
    pdev->state |= PS_DOC_STARTED;
    if (pdev->state & PS_JOB_CARRIED) {
      result = TRUE;
    } else {
      // Every step runs even after an earlier one failed, so that the job's
      // state is whole for DrvEndDoc's clean-up; one that runs out of memory
      // fails the document.
      auto step = [&](auto run) {
        try {
          return run();
        } catch (const std::bad_alloc&) {
          outOfMemory = true;
          return -1;
        }
      };
      int failed = step([&] { return job_Begin(pdev, pdev->printer); });
      failed |= step([&] { return job_OpenOutput(pdev, pwszDocName, nullptr); });
      job_InitJobCodeState(pdev, dwJobId);
      pdev->state &= ~(PS_PAGES_BEGUN | PS_PAGE_OPEN);
      if (!failed) failed = step([&] { return job_OpenLibrary(pdev); });
      if (failed) pdev->state |= PS_DOC_FAILED;
      result = failed ? FALSE : TRUE;
    }
  }
  trc_Leave(TEXT("DrvStartDoc RetValue = %d"), result);
  if (outOfMemory) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return result;
}

// A page begins unless the document failed; a second call while a page is
// open changes nothing.
DDI_EXPORT BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
  trc_Enter(TEXT("DrvStartPage"));
  BOOL result = FALSE;
  if (Pdev* pdev = pso ? pdev_FromSurface(pso) : nullptr) {
    trc_DumpItems(TRC_CAT_STARTPAGE, TEXT("<INPUT  DEVMODE>"), &pdev->settings, pdev->device);
    if (pdev->state & PS_DOC_FAILED) {
      result = FALSE;
    } else if (pdev->state & PS_PAGE_OPEN) {
      result = TRUE;
    } else {
      if (!job_IsPageOpen(pdev)) pdev->state |= PS_PAGES_BEGUN;
      bmp_ResetClipState(pdev);  // the page's first clip resets the device clip
      pdev->state |= PS_PAGE_OPEN;
      pdev->state &= ~PS_JOB_CARRIED;
      result = TRUE;
    }
  }
  trc_Leave(TEXT("DrvStartPage RetValue = %d"), result);
  return result;
}

// Ends the application page; after an abort, or when the page cannot be
// ended, the answer is FALSE.
DDI_EXPORT BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
  trc_Enter(TEXT("DrvSendPage"));
  BOOL result = FALSE;
  if (Pdev* pdev = pso ? pdev_FromSurface(pso) : nullptr) {
    // Images held back for the colour library go out before the page ends;
    // an aborted job sends nothing more.
    const bool flushed = job_IsAborted(pdev) || img_FlushPending(pdev, true) == 0;
    result = job_SendPage(pdev) == 0 && flushed ? TRUE : FALSE;
    pdev->state &= ~PS_PAGE_OPEN;
  }
  trc_Leave(TEXT("DrvSendPage RetValue = %d"), result);
  return result;
}

// Finishes the job (or aborts it with ED_ABORTDOC) and frees everything the
// job held, the drawing library's context included, whichever way it ended.
DDI_EXPORT BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  trc_Enter(TEXT("DrvEndDoc"));
  BOOL result = FALSE;
  if (Pdev* pdev = pso ? pdev_FromSurface(pso) : nullptr) {
    if (fl & ED_ABORTDOC)
      job_Abort(pdev);
    else if (pdev->state & PS_PAGES_BEGUN)
      job_End(pdev);
    job_CloseLibrary(pdev);
    job_Cleanup(pdev);
    pdev->state &= ~(PS_DOC_STARTED | PS_PAGES_BEGUN | PS_JOB_CARRIED | PS_PAGE_OPEN);
    result = TRUE;
  }
  trc_Leave(TEXT("DrvEndDoc RetValue = %d"), result);
  return result;
}
