// Entry points of tolvlm: the loader's process attach and detach, and the
// spooler's InitializePrintMonitor2, which hands out the MONITOR2 table.
#include "monitor/port_record.h"

using namespace tolvlm;

// Process attach makes the private heap and the global lock; detach ends
// both (records still listed go with the heap). Always TRUE.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllEntryPoint(HINSTANCE module, DWORD reason,
                                                                            LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!lm_ProcessAttach()) return TRUE;
    DisableThreadLibraryCalls(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    lm_ProcessDetach();
  }
  return TRUE;
}

namespace {

MONITOR2 MakeTable() {
  MONITOR2 table{};
  table.cbSize = sizeof(MONITOR2);
  table.pfnOpenPortEx = lm_OpenPortEx;
  table.pfnStartDocPort = lm_StartDocPort;
  table.pfnWritePort = lm_WritePort;
  table.pfnReadPort = lm_ReadPort;
  table.pfnEndDocPort = lm_EndDocPort;
  table.pfnClosePort = lm_ClosePort;
  table.pfnGetPrinterDataFromPort = lm_GetPrinterDataFromPort;
  table.pfnShutdown = lm_Shutdown;
  return table;
}

MONITOR2 g_table = MakeTable();

}  // namespace

// The monitor set-up. Needs hSpooler, hckRegistryRoot and pMonitorReg, else
// NULL with ERROR_INVALID_PARAMETER. Returns the table and, through
// hMonitor, the monitor handle that Shutdown frees.
extern "C" __attribute__((visibility("default"))) LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT init,
                                                                                          PHANDLE hMonitor) {
  if (!init || !init->hSpooler || !init->hckRegistryRoot || !init->pMonitorReg || !hMonitor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Monitor& m = lm_Globals();
  if (!m.heap && !lm_ProcessAttach()) return nullptr;
  auto** handle = static_cast<PMONITORINIT*>(lm_Alloc(sizeof(PMONITORINIT)));
  if (!handle) return nullptr;
  *handle = init;
  m.init = init;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExW(&version)) {
    m.osMajor = version.dwMajorVersion;
    m.osMinor = version.dwMinorVersion;
  }
  m.later50 = m.osMajor > 5 || (m.osMajor == 5 && m.osMinor > 0);
  m.jobStatusMask = m.later50 ? 0x1195 : 0x195;
  *hMonitor = handle;
  return &g_table;
}

namespace tolvlm {

VOID WINAPI lm_Shutdown(HANDLE monitor) {
  if (!monitor) return;
  Monitor& m = lm_Globals();
  if (m.init == *static_cast<PMONITORINIT*>(monitor)) m.init = nullptr;
  lm_Free(monitor);
}

}  // namespace tolvlm
