// Fault injection for every service: named points, rules set by tests.
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::sim {
namespace {

struct Rule {
  DWORD error = 0;
  int count = 0;  // kAlways: no end
  int skip = 0;
};

struct Faults {
  std::mutex lock;
  std::set<std::string, std::less<>> points;
  std::map<std::string, Rule, std::less<>> rules;
  std::map<std::string, size_t, std::less<>> injected;
  std::atomic<size_t> ruleCount{0};
};
Faults& F() {
  static Faults* f = new Faults;  // asked during static destruction too
  return *f;
}

// Consumes one call of the rule for `point` (lock held).
bool TakeLocked(Faults& f, const char* point, DWORD* error) {
  auto it = f.rules.find(std::string_view(point));
  if (it == f.rules.end()) return false;
  Rule& r = it->second;
  if (r.skip > 0) {
    --r.skip;
    return false;
  }
  *error = r.error;
  ++f.injected[it->first];
  if (r.count != kAlways && --r.count <= 0) {
    f.rules.erase(it);
    f.ruleCount = f.rules.size();
  }
  return true;
}

internal::ResetHook g_resetFaults([] { ClearFaults(); });

}  // namespace

void RegisterFaultPoints(std::initializer_list<const char*> points) {
  Faults& f = F();
  std::lock_guard<std::mutex> g(f.lock);
  for (const char* p : points) f.points.emplace(p);
}

bool FailCall(const std::string& point, DWORD error, int count, int skip) {
  Faults& f = F();
  std::lock_guard<std::mutex> g(f.lock);
  if (count == 0)
    f.rules.erase(point);
  else
    f.rules[point] = Rule{error, count < 0 ? kAlways : count, skip > 0 ? skip : 0};
  f.ruleCount = f.rules.size();
  return f.points.count(point) != 0;
}

void ClearFaults() {
  Faults& f = F();
  std::lock_guard<std::mutex> g(f.lock);
  f.rules.clear();
  f.injected.clear();
  f.ruleCount = 0;
}

size_t InjectedFaults(const std::string& point) {
  Faults& f = F();
  std::lock_guard<std::mutex> g(f.lock);
  auto it = f.injected.find(point);
  return it == f.injected.end() ? 0 : it->second;
}

std::string UnknownFaultPoints() {
  Faults& f = F();
  std::lock_guard<std::mutex> g(f.lock);
  std::string names;
  for (const auto& [name, rule] : f.rules) {
    if (f.points.count(name)) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

bool Faulted(const char* point, DWORD* error, const char* group) {
  Faults& f = F();
  if (f.ruleCount.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> g(f.lock);
  DWORD e = 0;
  if (!TakeLocked(f, point, &e) && !(group && TakeLocked(f, group, &e))) return false;
  if (error) *error = e;
  return true;
}

}  // namespace winsys::sim

namespace winsys::internal {

bool InjectFault(const char* function, const char* group) {
  DWORD error = 0;
  if (!sim::Faulted(function, &error, group)) return false;
  SetLastError(error);
  return true;
}

}  // namespace winsys::internal
