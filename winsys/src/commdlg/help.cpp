// Help: WinHelpW and the built-in hhctrl.ocx, whose HtmlHelpW is bound by
// ordinal 15. Neither shows anything; each request is logged for tests, and a
// test can make hhctrl.ocx absent (SetSystemModuleAbsent).
#include <atomic>
#include <iterator>
#include <mutex>

#include "../internal.h"
#include "htmlhelp.h"
#include "winsys/sim.h"

namespace winsys::commdlg {

namespace {

std::mutex g_lock;
std::vector<sim::HelpCall> g_calls;
std::atomic<BOOL> g_winHelpResult{TRUE};

internal::ResetHook g_resetHelp([] {
  std::lock_guard<std::mutex> g(g_lock);
  g_calls.clear();
  g_winHelpResult = TRUE;
});

void Log(bool html, HWND window, LPCWSTR file, UINT command, ULONG_PTR data) {
  std::lock_guard<std::mutex> g(g_lock);
  g_calls.push_back({html, window, file ? std::u16string(file) : std::u16string(), command, data});
}

// No help window opens headless: the answer is the window that would show it, none.
HWND WINAPI HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  Log(true, hwndCaller, pszFile, uCommand, dwData);
  return nullptr;
}

const internal::BuiltinExport kHhctrlExports[] = {
    {"HtmlHelpW", reinterpret_cast<void*>(&HtmlHelpW), 15},
};
internal::BuiltinModule kHhctrl = {u"hhctrl.ocx", kHhctrlExports, std::size(kHhctrlExports)};
internal::BuiltinModuleRegistration hhctrlRegistration(&kHhctrl);

}  // namespace

}  // namespace winsys::commdlg

namespace winsys::sim {

std::vector<HelpCall> HelpCalls() {
  std::lock_guard<std::mutex> g(commdlg::g_lock);
  return commdlg::g_calls;
}

void SetWinHelpResult(BOOL result) { commdlg::g_winHelpResult = result; }

}  // namespace winsys::sim

extern "C" BOOL WINAPI WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  winsys::commdlg::Log(false, hWndMain, lpszHelp, uCommand, dwData);
  BOOL result = winsys::commdlg::g_winHelpResult.load();
  if (!result) SetLastError(ERROR_FILE_NOT_FOUND);
  return result;
}
