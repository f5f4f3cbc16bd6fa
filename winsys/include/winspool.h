// The print spooler: printers, drivers, printer data and forms (configuration half).
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

// ---- spooler configuration (winsys/src/spooler) ----

WINSYS_END_C
