// The acting process: the application or the spooler service.
#include <atomic>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::internal {
namespace {

std::atomic<int> g_side{0};        // the process-wide side: 0 application, 1 spooler
thread_local int t_side = -1;      // the calling thread's own side; -1: the process-wide one

internal::ResetHook g_resetActing([] { g_side = 0; });

}  // namespace

bool ActingAsSpooler() { return (t_side >= 0 ? t_side : g_side.load()) == 1; }
int ThreadActingSide() { return t_side; }
void SetThreadActingSide(int side) { t_side = side; }

}  // namespace winsys::internal

namespace winsys::sim {

void SetActingProcess(ActingProcess side) { internal::g_side = side == ActingProcess::Spooler ? 1 : 0; }

ActingProcess CurrentActingProcess() {
  return internal::ActingAsSpooler() ? ActingProcess::Spooler : ActingProcess::Application;
}

ActingScope::ActingScope(ActingProcess side) : previous_(internal::ThreadActingSide()) {
  internal::SetThreadActingSide(side == ActingProcess::Spooler ? 1 : 0);
}

ActingScope::~ActingScope() { internal::SetThreadActingSide(previous_); }

}  // namespace winsys::sim
