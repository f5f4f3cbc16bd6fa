// ShellExecuteW: recorded for tests. Nothing is started; the answer is the
// next scripted result, else 42 when the file exists and SE_ERR_FNF when not.
#include <deque>
#include <mutex>
#include <new>

#include "internal.h"
#include "shellapi.h"
#include "winsys/sim.h"

namespace {

struct ShellState {
  std::mutex lock;
  std::deque<INT_PTR> scripted;
  std::vector<winsys::sim::ShellExecuteCall> log;
};
ShellState& Shells() {
  static ShellState* state = new ShellState;  // lives for the whole process
  return *state;
}

void ResetShell() {
  ShellState& s = Shells();
  std::lock_guard<std::mutex> g(s.lock);
  s.scripted.clear();
  s.log.clear();
}
winsys::internal::ResetHook g_resetShellExecute(&ResetShell);

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

bool Exists(const std::u16string& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A started program answers a value above 32; a missing file SE_ERR_FNF. A
// name without an extension is also found as a program (".exe").
INT_PTR Unscripted(LPCWSTR file) {
  if (!file || !*file) return SE_ERR_FNF;
  const std::u16string name(file);
  const size_t dot = name.find_last_of(u'.'), slash = name.find_last_of(u"\\/");
  const bool hasExtension = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
  return Exists(name) || (!hasExtension && Exists(name + u".exe")) ? 42 : SE_ERR_FNF;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                               LPCWSTR lpDirectory, INT nShowCmd) try {
  winsys::sim::ShellExecuteCall call;
  call.owner = hwnd;
  call.hasOperation = lpOperation != nullptr;
  call.operation = Text(lpOperation);
  call.file = Text(lpFile);
  call.parameters = Text(lpParameters);
  call.directory = Text(lpDirectory);
  call.show = nShowCmd;
  ShellState& s = Shells();
  bool scripted = false;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.scripted.empty()) {
      call.result = s.scripted.front();
      s.scripted.pop_front();
      scripted = true;
    }
  }
  if (!scripted) call.result = Unscripted(lpFile);
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.log.push_back(call);
  }
  if (call.result <= 32) SetLastError(call.result == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND : static_cast<DWORD>(call.result));
  return reinterpret_cast<HINSTANCE>(call.result);
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_OOM));
}

namespace winsys::sim {

void ScriptShellExecute(const std::vector<INT_PTR>& results) {
  ShellState& s = Shells();
  std::lock_guard<std::mutex> g(s.lock);
  s.scripted.assign(results.begin(), results.end());
}

std::vector<ShellExecuteCall> ShellExecuteLog() {
  ShellState& s = Shells();
  std::lock_guard<std::mutex> g(s.lock);
  return s.log;
}

}  // namespace winsys::sim
