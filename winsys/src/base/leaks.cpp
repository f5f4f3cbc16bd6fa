// The leak check's registry of reporters and the per-test allowances.
#include <map>
#include <mutex>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::sim {
namespace {

struct LeakState {
  std::mutex lock;
  std::map<std::string, LeakReporter> reporters;  // by kind
  std::map<std::string, size_t> allowed;
};
LeakState& L() {
  static LeakState* l = new LeakState;
  return *l;
}

internal::ResetHook g_resetLeaks([] {
  LeakState& l = L();
  std::lock_guard<std::mutex> g(l.lock);
  l.allowed.clear();
});

}  // namespace

void RegisterLeakReporter(const std::string& kind, LeakReporter reporter) {
  LeakState& l = L();
  std::lock_guard<std::mutex> g(l.lock);
  l.reporters[kind] = std::move(reporter);
}

void AllowLeaks(const std::string& kind, size_t count) {
  LeakState& l = L();
  std::lock_guard<std::mutex> g(l.lock);
  l.allowed[kind] += count;
}

std::vector<std::string> Leaks() {
  std::map<std::string, LeakReporter> reporters;
  std::map<std::string, size_t> allowed;
  {
    LeakState& l = L();
    std::lock_guard<std::mutex> g(l.lock);
    reporters = l.reporters;  // run outside the lock: reporters take their services' locks
    allowed = l.allowed;
  }
  std::vector<std::string> out;
  for (const auto& [kind, reporter] : reporters) {
    std::vector<std::string> left = reporter();
    size_t skip = allowed.count(kind) ? allowed[kind] : 0;
    for (size_t i = skip; i < left.size(); ++i) out.push_back(kind + ": " + left[i]);
  }
  return out;
}

}  // namespace winsys::sim
