// Opening and closing the port below (for a job or for the monitor's own
// traffic), its time-outs, and the pass-through of device control codes.
#include "monitor/port_record.h"

namespace tolvlm {

BOOL lm_OpenLowerPort(PortRecord* port, LPWSTR printerName, DWORD jobId, DWORD level, BYTE* docInfo) {
  if (port->kind & KIND_COM) Sleep(100);
  if (!port->lowerMonitor.pfnStartDocPort) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  BOOL ok = port->lowerMonitor.pfnStartDocPort(port->lowerHandle, printerName, jobId, level, docInfo);
  if (ok && lm_IsUsb(port)) {
    DWORD error = GetLastError();
    if (port->lowerMonitor.pfnSetPortTimeOuts) {
      COMMTIMEOUTS timeouts{0xFFFFFFFF, 0xFFFFFFFF, 10, 0, 10000};
      port->lowerMonitor.pfnSetPortTimeOuts(port->lowerHandle, &timeouts, 0);
    }
    SetLastError(error);
  }
  return ok;
}

BOOL lm_SetLowerTimeouts(PortRecord* port) {
  if (!port->lowerMonitor.pfnSetPortTimeOuts) return FALSE;
  COMMTIMEOUTS timeouts{10, 0, 100, 0, 0};
  return port->lowerMonitor.pfnSetPortTimeOuts(port->lowerHandle, &timeouts, 0);
}

BOOL lm_OpenForMonitor(PortRecord* port) {
  static const WCHAR kDocName[] = TEXT("PAVLIS Doc");
  DOC_INFO_3W info{const_cast<LPWSTR>(kDocName), nullptr, nullptr, 0};
  PrinterNameCopy printer(port);
  if (!lm_OpenLowerPort(port, printer.name, kMonitorJobId, 3, reinterpret_cast<BYTE*>(&info))) return FALSE;
  if (!lm_IsUsb(port)) lm_SetLowerTimeouts(port);
  lm_SetState(port, ST_LOWER_OPEN);
  return TRUE;
}

BOOL lm_CloseLowerPort(PortRecord* port) {
  BOOL ok = port->lowerMonitor.pfnEndDocPort ? port->lowerMonitor.pfnEndDocPort(port->lowerHandle) : FALSE;
  if (port->kind & KIND_COM) Sleep(100);
  return ok;
}

BOOL lm_LowerGetData(PortRecord* port, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                     LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  bool budget = (port->portMode & 0x2) != 0;
  if (budget && controlId == IOCTL_PAR_QUERY_DEVICE_ID) {
    if (port->receiving) {
      if (returned) *returned = 1;
      return TRUE;
    }
    Sleep(200);
  }
  BOOL result = FALSE;
  lm_Lock(port);
  if (!port->lowerMonitor.pfnGetPrinterDataFromPort) {
    lm_Unlock(port);
    return FALSE;
  }
  if (controlId == 7 || controlId == IOCTL_PAR_SET_INFORMATION) {
    // A reset never reaches the port below: a PostScript job gets the reset
    // trailer, and the job is cancelled at the printer.
    // A reset reaches here twice for one job (the reset code, then the
    // deletion it causes at EndDocPort): one reset trailer ends the job.
    if (port->postscriptJob && !port->resetTrailerSent) {
      port->resetTrailerSent = 1;
      char trailer[256];
      lm_SetJobJcid(port->jcid, 0x2, port);
      port->resetTrailer = 1;
      DWORD length = lm_BuildPjlTrailer(trailer, sizeof(trailer), port->jcid, port);
      port->resetTrailer = 0;
      DWORD written = 0;
      lm_WriteQueued(port, reinterpret_cast<BYTE*>(trailer), length, &written, TRUE);
    }
    lm_EndJobRecords(port, TRUE);
    result = FALSE;
  } else {
    result = port->lowerMonitor.pfnGetPrinterDataFromPort(port->lowerHandle, controlId, valueName, inBuffer, inSize,
                                                         outBuffer, outSize, returned);
  }
  lm_Unlock(port);
  if (controlId == IOCTL_PAR_SET_INFORMATION && inBuffer && inSize >= 1 &&
      reinterpret_cast<const BYTE*>(inBuffer)[0] == PARALLEL_INIT && lm_IsUsb(port))
    port->afterReset = 1;
  return result;
}

}  // namespace tolvlm
