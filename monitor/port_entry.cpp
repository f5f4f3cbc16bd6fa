// The port calls of the monitor that are not job calls: OpenPortEx,
// ClosePort and ReadPort, and the reading of "MyPortMode".
#include <winsock2.h>

#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

// Frees a record that is no longer listed, with everything it owns.
void FreeRecord(PortRecord* port) {
  lm_FreeJobRecords(port);
  lm_FreeNodes(port);
  stv_FreeTable(port);
  lm_Free(port->printerName);
  if (port->portMutex) CloseHandle(port->portMutex);
  if (port->closeEvent) CloseHandle(port->closeEvent);
  lm_DropPending(port);
  lm_Free(port->replyRemainder);
  lm_FreeDocInfo(port->docInfoLevel, port->docInfo);
  if (port->portLock) {
    DeleteCriticalSection(port->portLock);
    lm_Free(port->portLock);
  }
  if (port->threadStoppedEvent) CloseHandle(port->threadStoppedEvent);
  lm_Free(port);
}

void Unlink(PortRecord* port) {
  Monitor& m = lm_Globals();
  for (PortRecord** link = &m.ports; *link; link = &(*link)->next) {
    if (*link == port) {
      *link = port->next;
      return;
    }
  }
}

// The per-job fields that every job starts from.
void ClearJobFields(PortRecord* port) {
  std::memset(port->jcid, 0, sizeof(port->jcid));
  std::memset(port->trailerJcid, 0, sizeof(port->trailerJcid));
  port->languageState = 0;
  port->postscriptJob = port->streamStartsWithUel = port->scanStop = port->driverJcid = 0;
  port->resetTrailer = port->cancelAcknowledged = port->ejectCount = port->writeSeen = 0;
}

// Bits 0x1 to 0x4 of "PrinterExtStatus" say that the port is open; they go
// with ClosePort, published when a status tool follows the port.
void ClearPortBits(PortRecord* port) {
  lm_Lock(port);
  StatusValue* ext = stv_Find("PrinterExtStatus", port);
  DWORD bits = 0;
  if (ext && ext->data) std::memcpy(&bits, ext->data, 4);
  stv_StoreU32("PrinterExtStatus", bits & ~0x7u, port);
  bool nodes = port->managerNodes != nullptr;
  if (nodes && ext) ext->changed = 1;
  lm_Unlock(port);
  if (!nodes) return;
  stv_PublishChanged(port);
  stv_PublishPortStatusAll(port);
}

}  // namespace

BOOL WINAPI lm_OpenPortEx(HANDLE monitor, HANDLE monitorPort, LPWSTR portName, LPWSTR printerName, PHANDLE handle,
                          LPMONITOR2 lower) {
  if (!portName || !handle || !lower || !lower->pfnOpenPort) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const WCHAR kRefused[] = TEXT("NExx:");
  if (lstrcmpW(portName, kRefused) == 0) {
    SetLastError(ERROR_INVALID_PRINT_MONITOR);
    return FALSE;
  }
  Monitor& m = lm_Globals();
  EnterCriticalSection(&m.lock);
  if (lm_FindPort(portName)) {
    LeaveCriticalSection(&m.lock);
    SetLastError(ERROR_BUSY);
    return FALSE;
  }
  size_t nameChars = static_cast<size_t>(lstrlenW(portName)) + 1;
  size_t size = sizeof(PortRecord) + nameChars * sizeof(WCHAR);
  auto* port = static_cast<PortRecord*>(lm_Alloc(size));
  bool ok = port != nullptr;
  if (ok) {
    port->signature = kPortSignature;
    port->size = static_cast<DWORD>(size);
    port->portName = reinterpret_cast<LPWSTR>(port + 1);
    std::memcpy(port->portName, portName, nameChars * sizeof(WCHAR));
    port->portLock = static_cast<CRITICAL_SECTION*>(lm_Alloc(sizeof(CRITICAL_SECTION)));
    if (port->portLock) InitializeCriticalSection(port->portLock);
    if (printerName && *printerName) port->printerName = lm_DupW(printerName);
    port->portMutex = CreateMutexW(nullptr, FALSE, nullptr);
    port->closeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    port->threadStoppedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    port->stallTick = kStallClear;
    stv_InitTable(port);
    ClearJobFields(port);
    ok = port->portLock && port->portMutex && port->closeEvent && port->threadStoppedEvent &&
         (!printerName || !*printerName || port->printerName);
  }
  if (!ok) {
    if (port) FreeRecord(port);
    LeaveCriticalSection(&m.lock);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  bool wasEmpty = m.ports == nullptr;
  PortRecord** tail = &m.ports;
  while (*tail) tail = &(*tail)->next;
  *tail = port;
  // Nothing is known of the printer yet: every value starts undetermined.
  stv_ResetErrorValues(port, FALSE);
  stv_ResetJobStatus(port);
  stv_ResetUndeterminedValues(port, FALSE);
  if (port->printerName) lm_ReadDriverModelMask(port->printerName, port);

  if (!lower->pfnOpenPort(monitorPort, portName, &port->lowerHandle)) {
    DWORD error = GetLastError();
    Unlink(port);
    FreeRecord(port);
    LeaveCriticalSection(&m.lock);
    SetLastError(error);
    return FALSE;
  }
  *handle = port;
  if (wasEmpty) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
  }
  size_t copy = lower->cbSize < sizeof(MONITOR2) ? lower->cbSize : sizeof(MONITOR2);
  std::memcpy(&port->lowerMonitor, lower, copy);
  port->kind = lm_PortKind(portName);
  // A status tool sees the new port at once: idle until the printer says more.
  stv_UpdateExtStatus(port);
  stv_ResetPrinterStatus(port, TRUE);
  LeaveCriticalSection(&m.lock);
  return TRUE;
}

BOOL WINAPI lm_ClosePort(HANDLE handle) {
  if (!handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* port = static_cast<PortRecord*>(handle);
  if (!lm_IsListed(port)) return TRUE;
  lm_SetState(port, ST_CLOSING);
  lm_Lock(port);
  bool records = port->jobHead != nullptr;
  // A printer that lists the option (1, 1) has no status tool to tell.
  bool toolTold = !dev_HasOption(1, 1, port);
  lm_Unlock(port);
  if (records) {
    if (toolTold) lm_SignalCloseEvent(port, 1000);
    lm_EndJobRecords(port, TRUE);
  }
  // The notification threads end on closeEvent; like the port thread they
  // are joined before anything they use is freed.
  SetEvent(port->closeEvent);
  for (HANDLE& slot : port->notifyThreads) {
    lm_Lock(port);
    HANDLE thread = slot;
    slot = nullptr;
    lm_Unlock(port);
    if (!thread) continue;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  if (port->portThread) {
    // The port thread ends on the cleared poll bit; the record is freed only
    // after the thread has ended, however long its last exchange takes.
    lm_ClearState(port, ST_POLL);
    lm_Lock(port);  // the thread closes wakeEvent under the same lock
    if (port->wakeEvent) SetEvent(port->wakeEvent);
    lm_Unlock(port);
    WaitForSingleObject(port->portThread, INFINITE);
    CloseHandle(port->portThread);
    port->portThread = nullptr;
  }
  lm_Lock(port);
  if (port->lowerMonitor.pfnClosePort) port->lowerMonitor.pfnClosePort(port->lowerHandle);
  lm_Unlock(port);
  // The status tools learn that the port is gone.
  lm_SyncManagerNodes(port);
  ClearPortBits(port);
  Sleep(300);

  Monitor& m = lm_Globals();
  EnterCriticalSection(&m.lock);
  Unlink(port);
  FreeRecord(port);
  bool empty = m.ports == nullptr;
  LeaveCriticalSection(&m.lock);
  if (empty) WSACleanup();
  return TRUE;
}

BOOL WINAPI lm_ReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  if (!handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* port = static_cast<PortRecord*>(handle);
  bool share = (port->kind & KIND_SHARE) != 0;
  bool owned = !share && lm_TakeMutex(port);
  static const WCHAR kDocName[] = TEXT("PAVLIS Doc");
  DOC_INFO_3W info{const_cast<LPWSTR>(kDocName), nullptr, nullptr, 0};
  PrinterNameCopy printer(port);
  if (!lm_OpenLowerPort(port, printer.name, kMonitorJobId, 3, reinterpret_cast<BYTE*>(&info))) {
    if (owned) lm_ReleaseMutex(port);
    SetLastError(ERROR_BUSY);
    return FALSE;
  }
  lm_SetState(port, ST_LOWER_OPEN);
  DWORD got = 0;
  BOOL result = lm_ReadLower(port, buffer, size, &got);
  DWORD error = GetLastError();
  if (read) *read = got;
  if (lm_CloseLowerPort(port)) lm_ClearState(port, ST_LOWER_OPEN);
  if (owned) lm_ReleaseMutex(port);
  SetLastError(error);
  return result;
}

void lm_ReadPortMode(PortRecord* port) {
  HKEY key = nullptr;
  DWORD value = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\NORVELTA\\QuietObserver-AP\\Printers"), 0, KEY_READ,
                    &key) == ERROR_SUCCESS) {
    DWORD type = 0, size = sizeof(value);
    if (RegQueryValueExW(key, TEXT("MyPortMode"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
      value = 0;
    RegCloseKey(key);
  }
  if (value) port->portMode = value;
  else if (!port->portMode) port->portMode = 1;
}

}  // namespace tolvlm
