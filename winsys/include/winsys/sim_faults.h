// Fault injection: one mechanism for every service of winsys and for the
// stand-ins. Included by winsys/sim.h; tests include that.
#pragma once
#include <initializer_list>
#include <string>
#include "../windows.h"

namespace winsys::sim {

// A fault point is a call a service can fail on purpose. Its name is the
// Windows function's own ("WriteFile", "EnumFormsW", "CreateEventW") or the
// name of a group of calls:
//   "alloc"              every Global/Local/Heap allocation and reallocation, HeapCreate
//   "file.write"         WriteFile and _write
//   "file.create_for_write"  CreateFileW (and _wopen, CopyFileW, profile
//                        writes) asking for write access or creating a file
//   "registry.write"     setting or deleting a value, creating or deleting a key
//   "kernel_object"      CreateEventW, CreateMutexW, CreateSemaphoreW, CreateThread and their Ex forms
// A call is checked against its own name first, then its group. Every point a
// service checks is listed where it registers them (a FaultPoints object in
// its source); GetVersionExW, GetLocaleInfoW, GetUserNameW, GetComputerNameW
// (and the A form) and OpenProcessToken are points of their own.

// Every call (kAlways as the count).
inline constexpr int kAlways = -1;

// The next `count` calls that reach `point`, after `skip` of them went
// through, fail with `error` (FALSE or NULL with that last error, or the
// error returned, as the function reports failures). A new rule for a point
// replaces the old one; count 0 removes it. Answers false when no service has
// registered `point` (yet): the rule is kept, and the test main reports it at
// the end of the test if the point is still unknown, so a misspelt name
// cannot pass silently.
WINSYS_API bool FailCall(const std::string& point, DWORD error, int count = 1, int skip = 0);
// Every rule removed (Reset does it too).
WINSYS_API void ClearFaults();
// How many calls of `point` an injected rule has failed since the last Reset.
WINSYS_API size_t InjectedFaults(const std::string& point);
// Rules on points that no service registered, for the end-of-test check.
WINSYS_API std::string UnknownFaultPoints();

// ---- for services and stand-ins ----
// Registers the fault points a service checks (once, from a namespace-scope
// object):  static winsys::sim::FaultPoints points({"StartDocPrinterW", "WritePrinter"});
WINSYS_API void RegisterFaultPoints(std::initializer_list<const char*> points);
struct FaultPoints {
  explicit FaultPoints(std::initializer_list<const char*> points) { RegisterFaultPoints(points); }
};
// Asked by a call: true when it must fail, with *error set from the rule.
// `point` is the call's own name; `group`, when not null, a group it belongs
// to. Cheap when no rule is set.
WINSYS_API bool Faulted(const char* point, DWORD* error, const char* group = nullptr);

}  // namespace winsys::sim
