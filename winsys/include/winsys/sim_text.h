// The text service's part of the control API of the simulated Windows: ANSI code page (winsys/src/text).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// The process code page behind CP_ACP: 1252 (the default, restored by Reset)
// or 932; the OEM code page follows (437 or 932). False for any other value.
WINSYS_API bool SetAnsiCodePage(UINT codePage);

}  // namespace winsys::sim
