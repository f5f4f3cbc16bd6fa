// The engine's call log, faults and per-call objects (see engine_state.h).
#include "engine_state.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct Fault {
  int count = 0;
  int skip = 0;
};

struct State {
  std::mutex lock;
  std::vector<sim::EngineCall> calls;
  std::map<std::string, Fault> faults;
};

State& S() {
  static auto* s = new State;
  return *s;
}

struct CallBlock {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size;
};
thread_local std::vector<CallBlock> t_callObjects;

internal::ResetHook g_reset([] {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.clear();
  s.faults.clear();
});

}  // namespace

void LogEngineCall(const char* function, const std::string& detail, bool failed) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.push_back({function, detail, failed});
}

bool EngineFault(const char* function, const std::string& detail) {
  {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.faults.find(function);
    if (it == s.faults.end()) return false;
    if (it->second.skip > 0) {
      --it->second.skip;
      return false;
    }
    if (--it->second.count <= 0) s.faults.erase(it);
  }
  LogEngineCall(function, detail + " -> injected failure", true);
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return true;
}

void* CallObject(size_t size) {
  CallBlock b{std::make_unique<unsigned char[]>(size), size};
  std::memset(b.bytes.get(), 0, size);
  void* p = b.bytes.get();
  t_callObjects.push_back(std::move(b));
  return p;
}

void EndCallObjects() {
  for (CallBlock& b : t_callObjects) std::memset(b.bytes.get(), 0xDD, b.size);
  t_callObjects.clear();
}

}  // namespace winsys::gdi

namespace winsys::sim {

std::vector<EngineCall> EngineCalls() {
  auto& s = gdi::S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.calls;
}

void FailEngineCall(const std::string& function, int count, int skip) {
  auto& s = gdi::S();
  std::lock_guard<std::mutex> g(s.lock);
  if (count <= 0) {
    s.faults.erase(function);
    return;
  }
  s.faults[function] = {count, skip};
}

}  // namespace winsys::sim
