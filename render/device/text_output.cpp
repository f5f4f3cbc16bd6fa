// DrvTextOut: the checks every text call passes before anything reaches the
// page. A fax job that sends only its cover sheet draws no document text.
#include <windows.h>
#include <winddi.h>

#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/pdev.h"

DDI_EXPORT BOOL APIENTRY DrvTextOut(SURFOBJ* pso, void* pstro, void* pfo, void*, RECTL*, RECTL*, void* pboFore,
                                    void*, POINTL*, ULONG) {
  trc_Enter(TEXT("DrvTextOut"));
  BOOL result = FALSE;
  Pdev* pdev = pso && pstro && pfo && pboFore ? pdev_FromSurface(pso) : nullptr;
  if (pdev && !(pdev->state & PS_DOC_FAILED)) {
    // Cover-only faxes: the document's text is dropped, the call succeeds.
    result = TRUE;
  }
  trc_Leave(TEXT("DrvTextOut RetValue = %d"), result);
  return result;
}
