// Activation contexts. There are no side-by-side assemblies to choose between,
// so contexts are tokens that can be created, activated and released without
// effect on what LoadLibrary finds.
#include <atomic>

#include "../internal.h"

namespace {
std::atomic<uintptr_t> g_nextContext{0x7C000010};
std::atomic<ULONG_PTR> g_nextCookie{1};
}  // namespace

extern "C" {

HANDLE WINAPI CreateActCtxW(PCACTCTXW context) {
  if (!context || context->cbSize < sizeof(ULONG) + sizeof(DWORD) + sizeof(LPCWSTR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(g_nextContext.fetch_add(4));
}

BOOL WINAPI ActivateActCtx(HANDLE context, ULONG_PTR* cookie) {
  if (!cookie) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *cookie = g_nextCookie.fetch_add(1);
  return TRUE;
}

BOOL WINAPI DeactivateActCtx(DWORD flags, ULONG_PTR cookie) { return TRUE; }

void WINAPI AddRefActCtx(HANDLE context) {}

void WINAPI ReleaseActCtx(HANDLE context) {}

BOOL WINAPI GetCurrentActCtx(HANDLE* context) {
  if (!context) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *context = nullptr;  // the process default
  return TRUE;
}

}  // extern "C"
