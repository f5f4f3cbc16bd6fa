// The registry service's part of the control API of the simulated Windows: save/load (winsys/src/registry).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// The whole registry to and from a host file (a text format of winsys' own;
// "" means <root>/registry.txt). LoadRegistry replaces the registry only when
// the whole file reads cleanly; false leaves it as it was.
WINSYS_API bool SaveRegistry(const std::string& hostPath = "");
WINSYS_API bool LoadRegistry(const std::string& hostPath = "");
// Registry keys currently open (handles not yet closed), for leak checks.
WINSYS_API size_t OpenRegistryKeys();

}  // namespace winsys::sim
