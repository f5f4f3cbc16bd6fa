// The control API of the simulated Windows, for tests and tools only: the
// package's own code never includes this header. Each service keeps to its
// own section; the implementation lives in winsys/src/<service>/.
#pragma once
#include <cstdint>
#include <string>
#include "../windows.h"

namespace winsys::sim {

// ---- base (winsys/src/base) ----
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

// ---- memory: allocation faults (winsys/src/memory) ----
// The next `count` Global/Local/Heap allocations after `skip` successful ones fail
// (NULL, ERROR_NOT_ENOUGH_MEMORY). FailAllocations(0) switches injection off.
WINSYS_API void FailAllocations(int count, int skip = 0);
// Live GlobalAlloc/LocalAlloc blocks, for leak checks in tests.
WINSYS_API size_t LiveGlobalBlocks();

// ---- files: write faults (winsys/src/files) ----

// ---- text: ANSI code page (winsys/src/text) ----

// ---- sync: clock, time zone (winsys/src/sync) ----

// ---- modules: executable path, absent system modules (winsys/src/modules) ----

// ---- registry: write faults, save/load (winsys/src/registry) ----
// The next `count` registry writes after `skip` successful ones fail with
// `error` (set or delete a value, create or delete a key). FailRegistryWrites(0)
// switches injection off.
WINSYS_API void FailRegistryWrites(int count, LONG error = 5 /* ERROR_ACCESS_DENIED */, int skip = 0);
// The whole registry to and from a host file (a text format of winsys' own;
// "" means <root>/registry.txt). LoadRegistry replaces the registry only when
// the whole file reads cleanly; false leaves it as it was.
WINSYS_API bool SaveRegistry(const std::string& hostPath = "");
WINSYS_API bool LoadRegistry(const std::string& hostPath = "");
// Registry keys currently open (handles not yet closed), for leak checks.
WINSYS_API size_t OpenRegistryKeys();

// ---- system: OS version, locale, user, admin, message boxes, debug output, fonts, COM (winsys/src/system) ----

// ---- user: windows (winsys/src/user) ----

// ---- spooler: drivers, printers, printer data, forms, access (winsys/src/spooler) ----

}  // namespace winsys::sim
