// Misuse reports: kept per world, handed to the test's hook.
#include <cstdio>
#include <mutex>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::sim {
namespace {

struct MisuseState {
  std::mutex lock;
  MisuseHook hook = nullptr;
  size_t expected = 0;
  std::vector<std::string> reports;
};
MisuseState& M() {
  static MisuseState* m = new MisuseState;
  return *m;
}

internal::ResetHook g_resetMisuse([] {
  MisuseState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.expected = 0;
  m.reports.clear();
});

}  // namespace

MisuseHook SetMisuseHook(MisuseHook hook) {
  MisuseState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  MisuseHook old = m.hook;
  m.hook = hook;
  return old;
}

void ExpectMisuse(size_t count) {
  MisuseState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.expected += count;
}

std::vector<std::string> Misuses() {
  MisuseState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return m.reports;
}

void ReportMisuse(const std::string& message) {
  MisuseHook hook = nullptr;
  {
    MisuseState& m = M();
    std::lock_guard<std::mutex> g(m.lock);
    m.reports.push_back(message);
    if (m.expected > 0) {
      --m.expected;
      return;
    }
    hook = m.hook;
  }
  if (hook) hook(message);
  else std::fprintf(stderr, "winsys: misuse: %s\n", message.c_str());
}

}  // namespace winsys::sim
