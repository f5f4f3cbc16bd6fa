// The escape entry point, until its own code exists: it checks its PDEV and
// answers as the engine would for a device with no escapes.
#include <windows.h>
#include <winddi.h>

#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/pdev.h"

DDI_EXPORT ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
  trc_Enter(TEXT("DrvEscape"));
  pdev_FromSurface(pso);
  const ULONG result = 0;  // not supported
  trc_Leave(TEXT("DrvEscape RetValue = %ld"), static_cast<long>(result));
  return result;
}
