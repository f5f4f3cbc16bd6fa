// The end-of-test leak check: what a test leaves behind in the simulated
// Windows. Included by winsys/sim.h; the test main runs it after every test.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// A reporter lists what its service still holds that a finished test should
// have released, one line per thing, naming it well enough to find the test's
// fault ("thread 4711 (start routine PollPort)", "printer handle 0x104 on
// \"Office\""). Services register one per kind of thing.
using LeakReporter = std::function<std::vector<std::string>()>;
// Registers the reporter of a kind ("thread", "printer handle", "window",
// "registry key", "file", "file mapping", "mapped view", and what later
// services add: "job", "port", "GDI object" ...). A second registration of a
// kind replaces the first. Reporters survive Reset.
WINSYS_API void RegisterLeakReporter(const std::string& kind, LeakReporter reporter);
struct LeakReporterRegistration {
  LeakReporterRegistration(const std::string& kind, LeakReporter reporter) {
    RegisterLeakReporter(kind, std::move(reporter));
  }
};

// A test that means to leave things of a kind says so: up to `count` of them
// are not reported (allowances add up until the next Reset).
WINSYS_API void AllowLeaks(const std::string& kind, size_t count = 1);

// What is left beyond the allowances, as "<kind>: <line>"; empty when clean.
WINSYS_API std::vector<std::string> Leaks();

}  // namespace winsys::sim
