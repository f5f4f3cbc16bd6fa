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

// Dialog base units (pixels per 4 horizontal and 8 vertical dialog units)
// that dialogs use for MapDialogRect and their layout: the default dialog
// font's average character width and height.
struct DialogBaseUnits {
  int x = 6;
  int y = 13;
};
WINSYS_API void SetDialogBaseUnits(const DialogBaseUnits& units);

}  // namespace winsys::sim
