// Misuse that Windows punishes and the simulation reports instead (leaving a
// critical section one does not own, a DllMain that deadlocks the loader, a
// wait that cannot progress ...). Included by winsys/sim.h.
#pragma once
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// Each report goes to the hook; the test main's hook fails the running test.
// Without a hook a report is written to the standard error. The hook survives
// Reset. Answers the hook it replaces.
using MisuseHook = void (*)(const std::string& message);
WINSYS_API MisuseHook SetMisuseHook(MisuseHook hook);
// A test that provokes misuse on purpose says so: the next `count` reports
// are kept (Misuses) but not handed to the hook. Reset forgets it.
WINSYS_API void ExpectMisuse(size_t count = 1);
// Every report since the last Reset, in order.
WINSYS_API std::vector<std::string> Misuses();

// For services and stand-ins: reports a misuse (one line naming what and who).
WINSYS_API void ReportMisuse(const std::string& message);

}  // namespace winsys::sim
