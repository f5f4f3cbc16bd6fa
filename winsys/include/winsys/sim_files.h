// The files service's part of the control API of the simulated Windows (winsys/src/files).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// Files currently open through CreateFileW or _wopen (handles not yet closed).
WINSYS_API size_t OpenFileCount();

}  // namespace winsys::sim
