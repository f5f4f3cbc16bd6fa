// System modules built into winsys. ieframe.dll: the browser frame library,
// asked only whether the process runs in protected mode. kernel32.dll: the
// loader calls, for code that binds them by name.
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

// kernel32.dll is always loaded; the package binds the loader calls through it.
const winsys::internal::BuiltinExport kKernel32Exports[] = {
    {"FreeLibrary", reinterpret_cast<void*>(&FreeLibrary), 0},
    {"GetModuleFileNameW", reinterpret_cast<void*>(&GetModuleFileNameW), 0},
    {"GetModuleHandleA", reinterpret_cast<void*>(&GetModuleHandleA), 0},
    {"GetModuleHandleW", reinterpret_cast<void*>(&GetModuleHandleW), 0},
    {"GetProcAddress", reinterpret_cast<void*>(&GetProcAddress), 0},
    {"LoadLibraryA", reinterpret_cast<void*>(&LoadLibraryA), 0},
    {"LoadLibraryExA", reinterpret_cast<void*>(&LoadLibraryExA), 0},
    {"LoadLibraryExW", reinterpret_cast<void*>(&LoadLibraryExW), 0},
    {"LoadLibraryW", reinterpret_cast<void*>(&LoadLibraryW), 0},
};
winsys::internal::BuiltinModule kKernel32 = {u"kernel32.dll", kKernel32Exports, std::size(kKernel32Exports), true};
winsys::internal::BuiltinModuleRegistration kernel32Registration(&kKernel32);

winsys::internal::ResetHook g_resetSystemModules([] {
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
