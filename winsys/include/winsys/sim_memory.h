// The memory service's part of the control API of the simulated Windows (winsys/src/memory).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// Live GlobalAlloc/LocalAlloc blocks, for leak checks in tests.
WINSYS_API size_t LiveGlobalBlocks();

}  // namespace winsys::sim
