// The user service's part of the control API of the simulated Windows: windows (winsys/src/user).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// Live windows (created and not yet destroyed), for leak checks in tests.
WINSYS_API size_t LiveWindows();

}  // namespace winsys::sim
