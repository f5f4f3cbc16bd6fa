// The engine's call log, faults and per-call objects (see engine_state.h).
#include "engine_state.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct EngineTables {
  std::mutex lock;
  std::vector<sim::EngineCall> calls;
};

EngineTables& Tables() {
  static auto* s = new EngineTables;
  return *s;
}

struct CallBlock {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size;
};
thread_local std::vector<CallBlock> t_callObjects;

internal::ResetHook g_resetEngineState([] {
  EngineTables& s = Tables();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.clear();
});

}  // namespace

void LogEngineCall(const char* function, const std::string& detail, bool failed) {
  EngineTables& s = Tables();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.push_back({function, detail, failed});
}

void ForgetEngineCalls() {
  EngineTables& s = Tables();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.clear();
}

winsys::sim::FaultPoints g_points({"EngCreateDeviceSurface", "EngAssociateSurface", "EngDeleteSurface",
                                    "EngCreatePalette", "EngDeletePalette", "EngEraseSurface", "EngComputeGlyphSet", "EngFindResource",
                                    "gdi.engine"});

bool EngineFault(const char* function, const std::string& detail) {
  DWORD error = 0;
  if (!sim::Faulted(function, &error, "gdi.engine")) return false;
  LogEngineCall(function, detail + " -> injected failure", true);
  SetLastError(error);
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
  auto& s = gdi::Tables();
  std::lock_guard<std::mutex> g(s.lock);
  return s.calls;
}

}  // namespace winsys::sim
