// The link to the outside status manager: one node per printer of the
// supported driver on a port, the connection of the printers the manager
// watches, and one notification thread per connection that follows the
// manager's changes and the named events of outside tools.
#include <cstring>
#include <initializer_list>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

const WCHAR kManagerLibrary[] = TEXT("tolvaux.DLL");
const WCHAR kManagerServer[] = TEXT("\\\\.\\pavlis");
const WCHAR kWatchedKey[] = TEXT("SOFTWARE\\NORVELTA\\QuietObserver-AP\\Printers");
const WCHAR kDefaultMonitor[] = TEXT("QuietObserver Language Monitor for NV R314m for Verdalyne MZ220 b");
const char kNotifyNames[] = "Port;PrinterName;TerminateManager;PrinterExtStatus";
constexpr DWORD kPortValueSize = 516;
constexpr DWORD kNameValueSize = 520;
constexpr size_t kPortNameChars = (kPortValueSize - 4) / sizeof(WCHAR);

bool TakesMutex(PortRecord* port) { return !(port->kind & KIND_SHARE) && !lm_Has(port, ST_CLOSING); }

// The node list changes only under the port mutex (recursive, so callers
// that hold it already may call) and portLock.
struct ListGuard {
  PortRecord* port;
  bool held;
  explicit ListGuard(PortRecord* p) : port(p), held(TakesMutex(p) && lm_TakeMutex(p)) {}
  ~ListGuard() {
    if (held) lm_ReleaseMutex(port);
  }
};

template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loads the status manager for the node and binds its functions: all
// twelve, or the ten the reconnection needs.
bool LoadManager(ManagerNode* node, bool all) {
  HMODULE module = LoadLibraryW(kManagerLibrary);
  if (!module) return false;
  node->module = module;
  node->openManager = Bind<ManagerOpenFn>(module, "OpenManagerExW");
  node->closeManager = Bind<ManagerCloseFn>(module, "CloseManager");
  node->getStatus = Bind<ManagerGetStatusFn>(module, "GetPrinterStatusA");
  node->getStatusW = Bind<ManagerGetStatusWFn>(module, "GetPrinterStatusW");
  node->setReqStatusEvent = GetProcAddress(module, "SetReqPrinterStatusEventA");
  node->resSetStatus = GetProcAddress(module, "ResSetPrinterStatus");
  node->updateStatus = Bind<ManagerUpdateStatusFn>(module, "UpdatePrinterStatusA");
  node->setNotifyEvent = GetProcAddress(module, "SetNotificationEventA");
  node->setNotifyEventEx = Bind<ManagerSetNotifyExFn>(module, "SetNotificationEventExA");
  node->killNotifyEvent = Bind<ManagerKillNotifyFn>(module, "KillNotificationEvent");
  if (all) {
    node->setNotifyCallbackEx = GetProcAddress(module, "SetNotificationCallbackExA");
    node->killNotifyCallback = GetProcAddress(module, "KillNotificationCallback");
  }
  return true;
}

void OpenNodePrinter(ManagerNode* node) {
  node->printerOpened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE printer = nullptr;
  if (OpenPrinterW(node->printerName, &printer, nullptr)) node->printer = printer;
  if (node->printerOpened) SetEvent(node->printerOpened);
}

void Append(PortRecord* port, ManagerNode* node) {
  lm_Lock(port);
  ManagerNode** link = &port->managerNodes;
  while (*link) link = &(*link)->next;
  *link = node;
  lm_Unlock(port);
}

// True when the manager's "Port" value names a port other than this one.
bool NamesOtherPort(const BYTE* value, PortRecord* port) {
  DWORD set = 0;
  std::memcpy(&set, value, 4);
  if (!set) return false;
  WCHAR name[kPortNameChars + 1] = {};
  std::memcpy(name, value + 4, kPortNameChars * sizeof(WCHAR));
  size_t length = static_cast<size_t>(lstrlenW(port->portName));
  if (_wcsnicmp(name, port->portName, length) != 0) return true;
  return length < kPortNameChars && name[128] != 0;
}

// The checks of a new connection: TRUE when the manager may serve the node
// on this port. A non-zero "TerminateManager" marks the port terminating.
bool ConnectionAccepted(ManagerNode* node, PortRecord* port) {
  if (!node->getStatusW || !node->getStatus) return false;
  BYTE portValue[kPortValueSize] = {};
  DWORD needed = 0;
  bool portRead = node->getStatusW(node->manager, TEXT("Port"), portValue, sizeof(portValue), &needed) == 0;
  BYTE terminate[4] = {};
  bool terminateRead = node->getStatus(node->manager, "TerminateManager", terminate, 4, &needed) == 0;
  DWORD terminating = 0;
  std::memcpy(&terminating, terminate, 4);
  if (terminateRead && terminating) lm_SetState(port, ST_MANAGER_TERMINATING);
  return portRead && terminateRead && !terminating && !NamesOtherPort(portValue, port);
}

void PublishNodePortStatus(PortRecord* port, ManagerNode* node) {
  DWORD words[3] = {};
  lm_Lock(port);
  StatusValue* status = stv_Find("PrinterStatus", port);
  bool known = status && status->data && stv_Size(status) >= 12;
  if (known) std::memcpy(words, status->data, 12);
  lm_Unlock(port);
  stv_PublishPortStatus(port, node, known ? words : nullptr);
}

DWORD WINAPI NotifyThread(LPVOID parameter);

// Starts the node's notification thread; it takes its own reference to the
// node once it finds it in the list.
void StartNotifyThread(ManagerNode* node, PortRecord* port) {
  if (!node->stopEvent) node->stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!node->stopEvent) return;
  lm_Lock(port);
  if (lm_Has(port, ST_CLOSING)) {  // ClosePort joins the threads it knows
    lm_Unlock(port);
    return;
  }
  size_t slot = sizeof(port->notifyThreads) / sizeof(port->notifyThreads[0]);
  for (size_t i = 0; i < sizeof(port->notifyThreads) / sizeof(port->notifyThreads[0]); ++i) {
    HANDLE& h = port->notifyThreads[i];
    if (h && WaitForSingleObject(h, 0) == WAIT_OBJECT_0) {
      CloseHandle(h);
      h = nullptr;
    }
    if (!h && slot == sizeof(port->notifyThreads) / sizeof(port->notifyThreads[0])) slot = i;
  }
  if (slot < sizeof(port->notifyThreads) / sizeof(port->notifyThreads[0])) {
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 16384, NotifyThread, port, CREATE_SUSPENDED, &id);
    if (thread) {
      node->notifyThreadId = id;
      port->notifyThreads[slot] = thread;
      ResumeThread(thread);
    }
  }
  lm_Unlock(port);
}

// What a new connection gets: every value (when asked), its thread, the
// port status.
void Connected(ManagerNode* node, PortRecord* port, bool publishAll) {
  lm_Lock(port);
  node->managerLive = 1;
  lm_Unlock(port);
  if (publishAll) stv_SendSnapshot(port, node);
  StartNotifyThread(node, port);
  node->lastPrinterStatus = 0;
  PublishNodePortStatus(port, node);
}

bool IsSharePath(LPCWSTR name) {
  if (!name || name[0] != '\\' || name[1] != '\\') return false;
  int more = 0;
  for (LPCWSTR p = name + 2; *p; ++p)
    if (*p == '\\') ++more;
  return more == 1;
}

// Whether a printer's port list (names separated by commas) holds the port.
bool NamesPort(LPCWSTR ports, LPCWSTR portName) {
  if (!ports) return false;
  size_t length = static_cast<size_t>(lstrlenW(portName));
  for (LPCWSTR at = ports; *at;) {
    LPCWSTR end = at;
    while (*end && *end != ',') ++end;
    if (static_cast<size_t>(end - at) == length && _wcsnicmp(at, portName, length) == 0) return true;
    at = *end ? end + 1 : end;
  }
  return false;
}

// The monitor named by a printer's driver, into `out` (empty when unreadable).
bool DriverMonitor(LPCWSTR printerName, WCHAR* out, size_t capacity) {
  out[0] = 0;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  bool ok = false;
  if (needed >= sizeof(DRIVER_INFO_3W)) {
    auto* info = static_cast<BYTE*>(lm_Alloc(needed));
    if (info && GetPrinterDriverW(printer, nullptr, 3, info, needed, &needed)) {
      const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(info);
      if (d->pMonitorName) lstrcpynW(out, d->pMonitorName, static_cast<int>(capacity));
      ok = true;
    }
    lm_Free(info);
  }
  ClosePrinter(printer);
  return ok;
}

bool HasText(LPCWSTR text) { return text && *text; }

// The printers of the port: its current printer (`current`, the port's
// printer name when the listing began) first, then every other local
// printer on this port whose driver names the same monitor.
struct Listed {
  LPWSTR name;
  DWORD attributes;
};
DWORD ListPortPrinters(PortRecord* port, LPCWSTR current, Listed* list, DWORD capacity, BYTE** block) {
  *block = nullptr;
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return 0;
  *block = static_cast<BYTE*>(lm_Alloc(needed));
  if (!*block || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, *block, needed, &needed, &returned)) return 0;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(*block);
  WCHAR monitor[260];
  if (!current || !DriverMonitor(current, monitor, 260)) lstrcpynW(monitor, kDefaultMonitor, 260);
  DWORD count = 0;
  for (DWORD i = 0; i < returned && count < capacity; ++i) {
    const PRINTER_INFO_2W& p = printers[i];
    if (current && lstrcmpW(p.pPrinterName, current) == 0 && p.pPortName &&
        lstrcmpiW(p.pPortName, port->portName) == 0 && HasText(p.pPrintProcessor))
      list[count++] = {p.pPrinterName, p.Attributes};
  }
  for (DWORD i = 0; i < returned && count < capacity; ++i) {
    const PRINTER_INFO_2W& p = printers[i];
    if (current && lstrcmpW(p.pPrinterName, current) == 0) continue;
    if (IsSharePath(p.pPortName) || !NamesPort(p.pPortName, port->portName)) continue;
    if (!HasText(p.pPrintProcessor) || !HasText(p.pDriverName)) continue;
    WCHAR theirs[260];
    if (!DriverMonitor(p.pPrinterName, theirs, 260) || lstrcmpW(theirs, monitor) != 0) continue;
    list[count++] = {p.pPrinterName, p.Attributes};
  }
  return count;
}

// ---- the notification thread ----

enum Ending { END_PLAIN, END_CANCEL, END_TEAR_DOWN, END_STOPPED };

// A named event of the printer: "<prefix><printer>", cut to `limit` characters.
HANDLE PrinterEvent(const WCHAR* prefix, LPCWSTR printer, size_t limit, bool openFirst) {
  WCHAR name[300] = {};
  size_t at = 0;
  for (const WCHAR* p = prefix; *p && at < limit; ++p) name[at++] = *p;
  for (const WCHAR* p = printer; p && *p && at < limit; ++p) name[at++] = *p;
  name[at] = 0;
  HANDLE event = openFirst ? OpenEventW(EVENT_ALL_ACCESS, FALSE, name) : nullptr;
  return event ? event : CreateEventW(nullptr, FALSE, FALSE, name);
}

struct NotifyEvents {
  HANDLE change[4] = {};
  HANDLE deleted = nullptr, managerStart = nullptr, jobChange = nullptr;
  HANDLE registration = nullptr;
  void Close() {
    for (HANDLE& h : change) {
      if (h) CloseHandle(h);
      h = nullptr;
    }
    for (HANDLE* h : {&deleted, &managerStart, &jobChange}) {
      if (*h) CloseHandle(*h);
      *h = nullptr;
    }
  }
};

bool NodeHasWaitingJob(ManagerNode* node) {
  DWORD count = 0;
  return node->printer && lm_CountJobsWithout(node->printer, lm_Globals().jobStatusMask, &count) && count > 0;
}

// Runs the wait loop of one connection; says how it ended.
Ending FollowManager(PortRecord* port, ManagerNode* node, NotifyEvents& ev) {
  HANDLE manager = node->manager;
  for (HANDLE& h : ev.change) {
    h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!h) return END_PLAIN;
  }
  ev.deleted = PrinterEvent(TEXT("QOWLAPPWD:DEL_PRN:"), node->printerName, 255, false);
  ev.managerStart = PrinterEvent(TEXT("Global\\QOWLAPSDB:START_STATUS"), nullptr, 260, true);
  ev.jobChange = PrinterEvent(TEXT("Global\\PWDJOBEVENT:"), node->printerName, 260, true);
  if (!ev.deleted || !ev.managerStart || !ev.jobChange) return END_PLAIN;
  if (node->setNotifyEventEx(manager, 4, kNotifyNames, ev.change, &ev.registration) != 0) return END_PLAIN;

  // First checks.
  BYTE value[kNameValueSize] = {};
  DWORD needed = 0;
  if (node->getStatusW && node->getStatusW(manager, TEXT("Port"), value, kPortValueSize, &needed) == 0 &&
      NamesOtherPort(value, port))
    SetEvent(ev.change[0]);
  std::memset(value, 0, sizeof(value));
  if (node->getStatusW && node->getStatusW(manager, TEXT("PrinterName"), value, kNameValueSize, &needed) == 0) {
    WCHAR name[kNameValueSize / 2 + 1] = {};
    std::memcpy(name, value, kNameValueSize);
    if (lstrcmpW(name, node->printerName) != 0) SetEvent(ev.change[1]);
  }
  BYTE terminate[4] = {};
  if (node->getStatus(manager, "TerminateManager", terminate, 4, &needed) != 0) return END_CANCEL;
  if (terminate[0] | terminate[1] | terminate[2] | terminate[3]) {
    lm_SetState(port, ST_MANAGER_TERMINATING);
    SetEvent(ev.change[2]);
  }

  for (;;) {
    HANDLE handles[9] = {port->closeEvent, ev.change[0], ev.change[1], ev.change[2], ev.deleted,
                         ev.managerStart, ev.jobChange, ev.change[3], node->stopEvent};
    DWORD which = WaitForMultipleObjects(9, handles, FALSE, INFINITE);
    switch (which) {
      case WAIT_OBJECT_0:
        return END_PLAIN;
      case WAIT_OBJECT_0 + 1: {
        BYTE portValue[kPortValueSize] = {};
        if (!node->getStatusW || node->getStatusW(manager, TEXT("Port"), portValue, kPortValueSize, &needed) != 0)
          return END_CANCEL;
        stv_PublishPortStatus(port, node, nullptr);
        if (NamesOtherPort(portValue, port)) return END_TEAR_DOWN;
        break;
      }
      case WAIT_OBJECT_0 + 2: {
        BYTE nameValue[kNameValueSize] = {};
        if (!node->getStatusW ||
            node->getStatusW(manager, TEXT("PrinterName"), nameValue, kNameValueSize, &needed) != 0)
          return END_CANCEL;
        WCHAR name[kNameValueSize / 2 + 1] = {};
        std::memcpy(name, nameValue, kNameValueSize);
        if (node->printerName && name[0] && lstrcmpW(name, node->printerName) != 0) {
          LPWSTR copy = lm_DupW(name);
          if (!copy) return END_TEAR_DOWN;
          lm_Lock(port);
          LPWSTR old = node->printerName;
          node->printerName = copy;
          lm_Unlock(port);
          lm_Free(old);
          CloseHandle(ev.deleted);
          ev.deleted = PrinterEvent(TEXT("QOWLAPPWD:DEL_PRN:"), copy, 255, false);
          if (!ev.deleted) return END_TEAR_DOWN;
        }
        break;
      }
      case WAIT_OBJECT_0 + 3:
        lm_SetState(port, ST_MANAGER_TERMINATING);
        return END_TEAR_DOWN;
      case WAIT_OBJECT_0 + 4:
        return END_TEAR_DOWN;
      case WAIT_OBJECT_0 + 5: {
        // The manager restarted: this connection is over; the next
        // reconnection or sync builds a new one.
        lm_Lock(port);
        HANDLE old = node->manager;
        node->manager = nullptr;
        node->managerLive = 0;
        lm_Unlock(port);
        if (old && node->closeManager) node->closeManager(old);
        ev.registration = nullptr;
        ResetEvent(ev.managerStart);
        return END_TEAR_DOWN;
      }
      case WAIT_OBJECT_0 + 6:
        if (!lm_Has(port, ST_JOB | ST_THREAD) && NodeHasWaitingJob(node)) {
          if (lm_TakeMutex(port)) {
            if (!lm_Has(port, ST_JOB | ST_THREAD)) {
              lm_ReadDeviceId(port);
              // Marked before the start: a thread that ends at once clears it.
              if (port->portSeverity == 1 && !lm_Flag(port->jobWatchStarted)) {
                lm_SetFlag(port->jobWatchStarted, 1);
                if (!lm_StartJobWatchThread(port)) lm_SetFlag(port->jobWatchStarted, 0);
              }
            }
            lm_ReleaseMutex(port);
          }
        }
        ResetEvent(ev.jobChange);
        break;
      case WAIT_OBJECT_0 + 7: {
        DWORD answer = 0, returned = 0;
        WCHAR request[] = TEXT("Wake Up");
        lm_GetPrinterDataFromPort(port, 0, request, nullptr, 0, reinterpret_cast<LPWSTR>(&answer), 4, &returned);
        break;
      }
      case WAIT_OBJECT_0 + 8:
        return END_STOPPED;
      default:
        return END_CANCEL;
    }
  }
}

void Cancel(ManagerNode* node, NotifyEvents& ev) {
  HANDLE manager = node->manager;
  if (manager && ev.registration && node->killNotifyEvent) node->killNotifyEvent(manager, ev.registration);
  ev.registration = nullptr;
}

DWORD WINAPI NotifyThread(LPVOID parameter) {
  auto* port = static_cast<PortRecord*>(parameter);
  if (port->kind & KIND_SHARE) return 0;
  DWORD self = GetCurrentThreadId();
  ManagerNode* node = nullptr;
  lm_Lock(port);
  for (ManagerNode* n = port->managerNodes; n; n = n->next)
    if (n->notifyThreadId == self) node = n;
  if (node) InterlockedIncrement(&node->refs);
  lm_Unlock(port);
  if (!node) return 0;
  if (!node->setNotifyEventEx || !node->getStatus || !node->killNotifyEvent) {
    lm_ReleaseNode(node);
    return 0;
  }
  NotifyEvents ev;
  Ending ending = FollowManager(port, node, ev);
  if (ending == END_CANCEL || ending == END_TEAR_DOWN) {
    lm_Lock(port);
    Cancel(node, ev);
    ev.Close();
    lm_Unlock(port);
  }
  ev.Close();
  if (ending != END_STOPPED && !lm_Flag(port->jobWatchStarted)) lm_StopPortThread(port);
  if (ending == END_TEAR_DOWN) lm_RemoveManagerNode(node, port);
  lm_ReleaseNode(node);
  return 0;
}

}  // namespace

BOOL lm_IsWatchedPrinter(LPCWSTR printerName) {
  HKEY root = nullptr;
  if (!printerName || RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWatchedKey, 0, KEY_READ, &root) != ERROR_SUCCESS)
    return FALSE;
  HANDLE printer = nullptr;
  BYTE* info = nullptr;
  LPCWSTR driver = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed >= sizeof(PRINTER_INFO_2W) && (info = static_cast<BYTE*>(lm_Alloc(needed))) &&
        GetPrinterW(printer, 2, info, needed, &needed))
      driver = reinterpret_cast<PRINTER_INFO_2W*>(info)->pDriverName;
    ClosePrinter(printer);
  }
  BOOL watched = FALSE;
  for (DWORD i = 0; driver && !watched; ++i) {
    WCHAR name[257] = {};
    DWORD length = 257;
    if (RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr, variables = nullptr;
    if (RegOpenKeyExW(root, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    bool hasVariables = RegOpenKeyExW(sub, TEXT("Status Variables"), 0, KEY_READ, &variables) == ERROR_SUCCESS;
    if (variables) RegCloseKey(variables);
    RegCloseKey(sub);
    if (!hasVariables) continue;
    bool prefixed = driver[0] == 'N' && driver[1] == 'V' && driver[2] == ' ';
    if ((prefixed && lstrcmpW(driver + 3, name) == 0) || lstrcmpW(driver, name) == 0) watched = TRUE;
  }
  lm_Free(info);
  RegCloseKey(root);
  return watched;
}

ManagerNode* lm_FindManagerNode(LPCWSTR printerName, PortRecord* port) {
  if (!printerName) return nullptr;
  lm_Lock(port);
  ManagerNode* found = nullptr;
  for (ManagerNode* n = port->managerNodes; n && !found; n = n->next)
    if (n->printerName && lstrcmpW(n->printerName, printerName) == 0) found = n;
  lm_Unlock(port);
  return found;
}

ManagerNode* lm_NodeFor(PortRecord* port, LPCWSTR printerName) {
  if (ManagerNode* node = lm_FindManagerNode(printerName, port)) return node;
  return lm_CreateManagerNode(printerName, port, TRUE);
}

ManagerNode* lm_CreateManagerNode(LPCWSTR printerName, PortRecord* port, BOOL publishAll) {
  if (!printerName || (port->kind & KIND_SHARE) || lm_Has(port, ST_MANAGER_TERMINATING)) return nullptr;
  uint64_t mask = lm_DriverModelMask(printerName);
  if (!mask) return nullptr;
  ListGuard guard(port);
  auto* node = static_cast<ManagerNode*>(lm_Alloc(sizeof(ManagerNode)));
  if (!node) return nullptr;
  node->refs = 1;
  node->modelMask = mask;
  node->printerName = lm_DupW(printerName);
  if (!node->printerName) {
    lm_Free(node);
    return nullptr;
  }
  if (lm_IsWatchedPrinter(printerName)) LoadManager(node, true);
  HANDLE manager = nullptr;
  if (!node->openManager || node->openManager(printerName, kManagerServer, 1, &manager) != 0 || !manager) {
    Append(port, node);
    OpenNodePrinter(node);
    return node;
  }
  node->manager = manager;
  if (!ConnectionAccepted(node, port)) {
    lm_ReleaseNode(node);
    return nullptr;
  }
  Append(port, node);
  OpenNodePrinter(node);
  Connected(node, port, publishAll != FALSE);
  return node;
}

BOOL lm_RemoveManagerNode(ManagerNode* node, PortRecord* port) {
  if (!node) return FALSE;
  ListGuard guard(port);
  lm_Lock(port);
  ManagerNode** link = &port->managerNodes;
  while (*link && *link != node) link = &(*link)->next;
  if (!*link) {
    lm_Unlock(port);
    return FALSE;
  }
  *link = node->next;
  node->next = nullptr;
  // No job record may keep pointing at a node that is gone.
  for (JobRecord* r = port->jobHead; r; r = r->next)
    if (r->node == node) r->node = nullptr;
  if (port->jobNode == node) port->jobNode = nullptr;
  if (node->stopEvent) SetEvent(node->stopEvent);
  lm_Unlock(port);
  stv_PublishPortStatus(port, node, nullptr);
  lm_ReleaseNode(node);
  return TRUE;
}

void lm_ReleaseNode(ManagerNode* node) {
  if (!node || InterlockedDecrement(&node->refs) != 0) return;
  if (node->manager && node->closeManager) node->closeManager(node->manager);
  if (node->module) FreeLibrary(node->module);
  if (node->printer) ClosePrinter(node->printer);
  if (node->printerOpened) CloseHandle(node->printerOpened);
  if (node->stopEvent) CloseHandle(node->stopEvent);
  lm_Free(node->printerName);
  lm_Free(node);
}

void lm_FreeNodes(PortRecord* port) {
  lm_Lock(port);
  ManagerNode* list = port->managerNodes;
  port->managerNodes = nullptr;
  port->jobNode = nullptr;
  for (JobRecord* r = port->jobHead; r; r = r->next) r->node = nullptr;
  lm_Unlock(port);
  while (ManagerNode* n = list) {
    list = n->next;
    if (n->stopEvent) SetEvent(n->stopEvent);
    lm_ReleaseNode(n);
  }
}

BOOL lm_SyncManagerNodes(PortRecord* port) {
  if (port->kind & KIND_SHARE) return FALSE;
  ListGuard guard(port);
  constexpr DWORD kMaxListed = 64;
  Listed listed[kMaxListed];
  BYTE* block = nullptr;
  PrinterNameCopy listedFor(port);
  DWORD count = ListPortPrinters(port, listedFor.name, listed, kMaxListed, &block);
  for (DWORD i = 0; i < count; ++i) {
    bool bidi = (listed[i].attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) != 0;
    ManagerNode* node = lm_FindManagerNode(listed[i].name, port);
    if (!node) node = lm_CreateManagerNode(listed[i].name, port, bidi);
    if (!node) continue;
    lm_Lock(port);
    if (bidi) node->nodeFlags &= ~NODE_MUTED;
    else node->nodeFlags |= NODE_MUTED;
    node->nodeFlags |= NODE_SEEN;
    lm_Unlock(port);
  }
  lm_Free(block);
  for (;;) {
    lm_Lock(port);
    ManagerNode* unseen = port->managerNodes;
    while (unseen && (unseen->nodeFlags & NODE_SEEN)) unseen = unseen->next;
    lm_Unlock(port);
    if (!unseen) break;
    lm_RemoveManagerNode(unseen, port);
  }
  lm_Lock(port);
  bool current = false;
  for (ManagerNode* n = port->managerNodes; n; n = n->next) {
    n->nodeFlags &= ~NODE_SEEN;
    if (port->printerName && n->printerName && lstrcmpW(n->printerName, port->printerName) == 0) current = true;
  }
  // The spooler may have named another printer (a probe takes the name
  // without the port's mutex) since the listing began: the nodes were made
  // for the old name and say nothing of the new one, which stays.
  bool renamed = (listedFor.name == nullptr) != (port->printerName == nullptr) ||
                 (listedFor.name && lstrcmpW(listedFor.name, port->printerName) != 0);
  if (port->managerNodes && !current && !renamed) {
    if (LPWSTR copy = lm_DupW(port->managerNodes->printerName)) {
      lm_Free(port->printerName);
      port->printerName = copy;
    }
  }
  lm_Unlock(port);
  return TRUE;
}

BOOL lm_ReconnectManagers(PortRecord* port) {
  if (port->kind & KIND_SHARE) return TRUE;
  if (lm_Has(port, ST_MANAGER_TERMINATING)) return FALSE;
  ListGuard guard(port);
  lm_Lock(port);
  ManagerNode* node = port->managerNodes;
  lm_Unlock(port);
  while (node) {
    lm_Lock(port);
    ManagerNode* next = node->next;
    lm_Unlock(port);
    if (!node->manager) {
      bool usable = node->module || (lm_IsWatchedPrinter(node->printerName) && LoadManager(node, false));
      HANDLE manager = nullptr;
      if (usable && node->openManager && node->getStatus &&
          node->openManager(node->printerName, kManagerServer, 1, &manager) == 0 && manager) {
        stv_ResetErrorValues(port, FALSE);
        stv_ResetUndeterminedValues(port, FALSE);
        lm_Lock(port);
        node->manager = manager;
        lm_Unlock(port);
        if (!ConnectionAccepted(node, port)) lm_RemoveManagerNode(node, port);
        else Connected(node, port, true);
      }
    }
    node = next;
  }
  return TRUE;
}

void lm_StopPortThread(PortRecord* port) {
  lm_ClearState(port, ST_POLL);
  for (;;) {
    lm_Lock(port);
    HANDLE wake = port->wakeEvent;
    if (wake) SetEvent(wake);
    lm_Unlock(port);
    if (!wake) return;
    Sleep(500);
  }
}

}  // namespace tolvlm
