// System modules built into winsys. ieframe.dll: the browser frame library,
// asked only whether the process runs in protected mode.
#include <atomic>
#include <iterator>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

std::atomic<HRESULT> g_ieResult{S_OK};
std::atomic<BOOL> g_ieProtected{FALSE};

HRESULT WINAPI IEIsProtectedModeProcess(BOOL* result) {
  if (!result) return E_POINTER;
  HRESULT hr = g_ieResult.load();
  if (SUCCEEDED(hr)) *result = g_ieProtected.load();
  return hr;
}

const winsys::internal::BuiltinExport kIeframeExports[] = {
    {"IEIsProtectedModeProcess", reinterpret_cast<void*>(&IEIsProtectedModeProcess), 0},
};
winsys::internal::BuiltinModule kIeframe = {u"ieframe.dll", kIeframeExports, std::size(kIeframeExports)};
winsys::internal::BuiltinModuleRegistration ieframeRegistration(&kIeframe);

winsys::internal::ResetHook resetHook([] {
  g_ieResult = S_OK;
  g_ieProtected = FALSE;
});

}  // namespace

namespace winsys::sim {

void SetIeProtectedMode(HRESULT result, BOOL protectedMode) {
  g_ieResult = result;
  g_ieProtected = protectedMode;
}

}  // namespace winsys::sim
