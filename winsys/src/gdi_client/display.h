// The display side of the GDI client: what the other client files ask of it.
#pragma once
#include <cstdint>

#include "windows.h"

namespace winsys::gdi {

// GetDeviceCaps of a display, window or memory DC, from the simulated screen.
int DisplayDeviceCaps(int index);
// DeleteObject of a bitmap or logical palette; false for other handles.
bool DeleteDisplayObject(uintptr_t handle);

}  // namespace winsys::gdi
