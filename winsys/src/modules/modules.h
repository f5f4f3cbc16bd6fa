// Shared between the files of the modules service.
#pragma once
#include <cstdint>

#include "windows.h"

namespace winsys::internal {

// The load base a module handle stands for (NULL: the program itself).
uintptr_t ModuleBaseOrExecutable(HMODULE module);
// The load base of the module holding an address; 0 when none.
uintptr_t ModuleBaseOfAddress(const void* address);

}  // namespace winsys::internal
