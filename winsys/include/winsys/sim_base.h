// The base service's part of the control API of the simulated Windows (winsys/src/base).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// A fresh world: every service forgets its state (registry, spooler, files'
// root folder, clock, scripted answers ...). Tests call it before each test.
// The root folder is $TOLV_ROOT when set, else a new temporary folder.
WINSYS_API void Reset();
// Host folder that stands for the Windows drives: C:\X maps to <root>/c/X.
WINSYS_API std::string Root();
// Host path of a Windows path under the current mapping ("" when refused).
WINSYS_API std::string HostPath(const WCHAR* windowsPath);
// Keep the root folder after the process ends (tools that show their output).
WINSYS_API void KeepRoot(bool keep);

}  // namespace winsys::sim
