// Configuration manager: the one call the package makes.
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

// ---- setupapi (winsys/src/setupapi) ----
// Waits until no device installation is pending: WAIT_OBJECT_0, WAIT_TIMEOUT
// or WAIT_FAILED. setupapi.dll exports it (the package looks it up there).
WINSYS_API DWORD WINAPI CMP_WaitNoPendingInstallEvents(DWORD dwTimeout);

WINSYS_END_C
