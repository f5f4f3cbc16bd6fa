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

// The bytes a module holds in GlobalAlloc/LocalAlloc blocks and heap blocks:
// each block counts toward the module whose code asked for it, except that a
// block of a private heap counts toward the module that created the heap.
// Kept by load base (a module handle; NULL is the program).
struct ModuleMemory {
  size_t liveBytes = 0;
  size_t highWaterBytes = 0;  // the most live bytes since the last ResetMemoryMarks
};
WINSYS_API ModuleMemory MemoryOfModule(HMODULE module);
// Every module's high-water mark drops to its live bytes.
WINSYS_API void ResetMemoryMarks();

}  // namespace winsys::sim
