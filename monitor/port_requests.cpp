// GetPrinterDataFromPort: device control codes pass to the port monitor
// below; value names are the requests of outside status and utility tools,
// dispatched through one table.
#include <cstring>
#include <string>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

// What a request row's handler is given: the name after the request's own
// text, and the caller's buffer.
struct Call {
  PortRecord* port;
  LPCWSTR name;  // the whole value name
  LPCWSTR rest;  // after the matched request text
  BYTE* out;
  DWORD size;
  DWORD* returned;
};
typedef BOOL (*Handler)(const Call& call, const char* requestName);

enum Match { EXACT, PREFIX };
struct Request {
  const char* name;
  Match match;
  Handler handler;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool HasRoom(const Call& call) { return call.out && call.size >= 4; }

// The usual end of a request with a u32 answer: 4 bytes returned, written only
// when the buffer holds them, FALSE with ERROR_INVALID_PARAMETER.
BOOL AnswerU32(const Call& call, DWORD value) {
  if (call.returned) *call.returned = 4;
  if (HasRoom(call)) std::memcpy(call.out, &value, 4);
  return Fail(ERROR_INVALID_PARAMETER);
}

// Requests whose answer needs a buffer of 4 bytes.
BOOL NeedRoom(const Call& call) {
  if (call.returned) *call.returned = 4;
  return HasRoom(call);
}

void ClearTerminating(PortRecord* port) { lm_ClearState(port, ST_MANAGER_TERMINATING); }

BOOL IsWakeup(const Call& call, const char*) { return AnswerU32(call, kIsWakeupAnswer); }

BOOL WakeUp(const Call& call, const char*) {
  PortRecord* port = call.port;
  ClearTerminating(port);
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (lm_Flag(port->wakeRequest)) return AnswerU32(call, static_cast<DWORD>(RQ_NOT_ALLOWED));
  lm_SetFlag(port->wakeRequest, 1);
  if (!lm_Has(port, ST_THREAD)) lm_StartPollThread(port);
  // Other ports have no thread to keep awake.
  if (port->kind & KIND_OTHER) {
    lm_SyncManagerNodes(port);
    lm_SetFlag(port->wakeRequest, 0);
  }
  return AnswerU32(call, 0);
}

BOOL StopPolling(const Call& call, const char*) {
  PortRecord* port = call.port;
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (!lm_Flag(port->wakeRequest)) return AnswerU32(call, static_cast<DWORD>(RQ_NOT_ALLOWED));
  lm_SetFlag(port->wakeRequest, 0);
  return AnswerU32(call, 0);
}

BOOL Suspend(const Call& call, const char*) {
  PortRecord* port = call.port;
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (lm_Has(port, ST_JOB)) return AnswerU32(call, static_cast<DWORD>(RQ_NOT_ALLOWED));
  if (lm_Has(port, ST_THREAD)) {
    lm_SetFlag(port->suspendRequest, 1);
    lm_Lock(port);
    HANDLE wake = port->wakeEvent;
    if (wake) SetEvent(wake);
    lm_Unlock(port);
    if (port->threadStoppedEvent) WaitForSingleObject(port->threadStoppedEvent, 4000);
  }
  return AnswerU32(call, 0);
}

// The configuration values: answered from the cache, refreshed when stale.
BOOL ConfigHeld(const Call& call, const char* requestName) {
  PortRecord* port = call.port;
  if (cfg_IsStale(port)) {
    ClearTerminating(port);
    lm_SyncManagerNodes(port);
    lm_ReadDeviceId(port);
  }
  if (call.returned) *call.returned = 0;
  if (lm_Has(port, ST_OFFLINE)) return AnswerU32(call, 0xFFFFFFFF);
  WCHAR canonical[32] = {};
  for (size_t i = 0; requestName[i] && i + 1 < 32; ++i) canonical[i] = static_cast<WCHAR>(requestName[i]);
  DWORD needed = 0;
  BOOL answered = cfg_Lookup(port, canonical, call.out, call.out ? call.size : 0, &needed);
  if (answered && (!call.out || call.size == 0)) {
    if (call.returned) *call.returned = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  if (answered && call.returned) {
    cfg_Lookup(port, canonical, nullptr, 0, &needed);
    *call.returned = needed < call.size ? needed : call.size;
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

BOOL Config(const Call& call, const char* requestName) {
  bool held = !(call.port->kind & KIND_SHARE) && lm_TakeMutex(call.port);
  BOOL result = ConfigHeld(call, requestName);
  DWORD error = GetLastError();
  if (held) lm_ReleaseMutex(call.port);
  SetLastError(error);
  return result;
}

BOOL UnitSerialStatus(const Call& call, const char*) {
  ClearTerminating(call.port);
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return AnswerU32(call, call.port->unitSerialStatus);
}

BOOL DisplayLangStatus(const Call& call, const char*) {
  ClearTerminating(call.port);
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return AnswerU32(call, call.port->displayLangStatus);
}

// A job holds the port mutex only for each of its writes: between two of
// them the printer is inside the job's data, where a query or a tool's
// command would become part of the job (and the job's replies would be read
// away). The printing job is no waiting job, so the queue does not say it.
bool InsideJob(PortRecord* port) { return lm_Has(port, ST_JOB); }

// Sends one PJL query and reads the replies until the reply parser stored
// the answer. The status says why there is none.
DWORD RunQuery(PortRecord* port, const char* text, DWORD length, bool serial, BYTE* out, DWORD size) {
  if (serial) std::memset(port->unitSerial, 0, sizeof(port->unitSerial));
  else port->displayLang = 0;
  DWORD status = 1;
  if (!lm_IsUsb(port)) return status;
  if (lm_CountWaitingJobs(port) > 0) return ERROR_INVALID_PRINTER_STATE;
  if (!lm_TakeMutex(port)) return status;
  if (InsideJob(port)) {
    lm_ReleaseMutex(port);
    return ERROR_INVALID_PRINTER_STATE;
  }
  lm_ReadDeviceId(port);
  bool opened = false;
  if (lm_Has(port, ST_OFFLINE)) {
    status = ERROR_DEVICE_NOT_CONNECTED;
  } else if (!lm_Has(port, ST_LOWER_OPEN) && !(opened = lm_OpenForMonitor(port))) {
    status = 1;
  } else {
    lm_DrainBackChannel(port);
    DWORD sent = 0;
    lm_WriteQueued(port, reinterpret_cast<const BYTE*>(text), length, &sent, FALSE);
    bool out_ok = sent == length;
    if (!out_ok && sent > 0) {
      Sleep(3000);
      out_ok = lm_WriteQueued(port, nullptr, 0, &sent, FALSE) != FALSE;
    }
    // Not sent: 1906; sent but never answered: 1.
    status = out_ok ? 1 : ERROR_INVALID_PRINTER_STATE;
    for (int pass = 0; out_ok && pass < 10; ++pass) {
      if (pass) Sleep(300);
      if (!lm_ReadReplies(port, FALSE)) {
        status = ERROR_INVALID_PRINTER_STATE;
        break;
      }
      if (serial && port->unitSerial[0]) {
        size_t n = strnlen(port->unitSerial, sizeof(port->unitSerial));
        if (out) std::memcpy(out, port->unitSerial, n + 1 < size ? n + 1 : size);
        status = 0;
        break;
      }
      if (!serial && port->displayLang) {
        if (out && size >= 2) std::memcpy(out, &port->displayLang, 2);
        status = 0;
        break;
      }
    }
    if (opened) {
      lm_CloseLowerPort(port);
      lm_ClearState(port, ST_LOWER_OPEN);
    }
  }
  lm_ReleaseMutex(port);
  return status;
}

const char kUnitSerialQuery[] = "\x1B%-12345X@PJL INFO UNITSERIAL\r\n\x1B%-12345X";
const char kDisplayLangQuery[] = "\x1B%-12345X@PJL DINQUIRE LANG\r\n\x1B%-12345X";
static_assert(sizeof(kUnitSerialQuery) - 1 == 40 && sizeof(kDisplayLangQuery) - 1 == 38, "query lengths");

BOOL Query(const Call& call, bool serial) {
  PortRecord* port = call.port;
  ClearTerminating(port);
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const char* text = serial ? kUnitSerialQuery : kDisplayLangQuery;
  DWORD length = serial ? sizeof(kUnitSerialQuery) - 1 : sizeof(kDisplayLangQuery) - 1;
  DWORD status = RunQuery(port, text, length, serial, call.out, call.size);
  (serial ? port->unitSerialStatus : port->displayLangStatus) = status;
  if (status != 0) std::memset(call.out, 0, call.size);
  return Fail(ERROR_INVALID_PARAMETER);
}

BOOL DisplayLang(const Call& call, const char*) { return Query(call, false); }
BOOL UnitSerial(const Call& call, const char*) { return Query(call, true); }

// ---- the utility relay through the status manager ----

// The node of exactly this printer name that can read manager values.
ManagerNode* FindNode(PortRecord* port, LPCWSTR printerName) {
  if (!printerName || !*printerName) return nullptr;
  for (ManagerNode* n = port->managerNodes; n; n = n->next)
    if (n->printerName && lstrcmpW(n->printerName, printerName) == 0) return n->getStatus ? n : nullptr;
  return nullptr;
}

// A manager value: a sizing call (-33, -36 or any result with a size), then
// the data call, which must answer 0. The block is the caller's to free.
BYTE* ReadManagerValue(ManagerNode* node, const char* name, DWORD* size) {
  DWORD needed = 0;
  node->getStatus(node->manager, name, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* block = static_cast<BYTE*>(lm_Alloc(needed + 1));
  if (!block) return nullptr;
  DWORD got = 0;
  if (node->getStatus(node->manager, name, block, needed, &got) != 0) {
    lm_Free(block);
    return nullptr;
  }
  *size = needed;
  return block;
}

// Jobs wait for the printer or one is being written: the printer is in the
// middle of a job's data, and nothing else may go to it.
bool InJobs(PortRecord* port) { return lm_CountWaitingJobs(port) > 0 || lm_Has(port, ST_JOB); }
bool Occupied(PortRecord* port) { return InJobs(port) || lm_Flag(port->busy); }

// The port thread brings the nodes' flags up to date under the port lock.
bool Muted(PortRecord* port, const ManagerNode* node) {
  lm_Lock(port);
  const bool muted = (node->nodeFlags & NODE_MUTED) != 0;
  lm_Unlock(port);
  return muted;
}

// The checks on the printer before a transfer, the port mutex held.
int32_t PrinterCheck(PortRecord* port, ManagerNode* node) {
  lm_ReadDeviceId(port);
  lm_Lock(port);
  StatusValue* status = stv_Find("PrinterStatus", port);
  DWORD words[3] = {};
  bool known = status && status->data && stv_Size(status) >= 12;
  if (known) std::memcpy(words, status->data, 12);
  lm_Unlock(port);
  if (!known) return RQ_NOT_ALLOWED;
  if (words[1] & 0x100) return RQ_OFFLINE;
  if (!(lm_PortModelMask(port) & node->modelMask)) return RQ_MODELS_APART;
  if (words[2] & 0x8) return RQ_BUSY;
  return 0;
}

// The printers of the port and their connections, brought up to date
// before a request looks for the node of its printer.
void SyncAndReconnect(PortRecord* port) {
  lm_SyncManagerNodes(port);
  lm_ReconnectManagers(port);
}

// The status refresh an outside tool asks for through the status manager:
// "RefreshStatus" names the values it wants, whose groups say which queries
// to send.
int32_t RefreshRequest(PortRecord* port, LPCWSTR printerName) {
  port->utilityWrite = 0;
  if (!printerName || !*printerName) return RQ_NOT_ALLOWED;
  SyncAndReconnect(port);
  if (!lm_IsUsb(port)) return RQ_NOT_ALLOWED;
  ManagerNode* node = FindNode(port, printerName);
  if (!node) return RQ_NOT_ALLOWED;
  DWORD size = 0;
  BYTE* text = node->manager ? ReadManagerValue(node, "RefreshStatus", &size) : nullptr;
  if (!text) return RQ_NOT_ALLOWED;
  DWORD bits = stv_GroupsOfNames(reinterpret_cast<const char*>(text), node, port);
  lm_Free(text);
  auto refused = [&] {
    return bits == 0 || ((bits & 0x3) && !(bits & 0x4) && lm_Has(port, ST_THREAD)) || Occupied(port);
  };
  if (refused()) return RQ_NOT_ALLOWED;
  if (!lm_TakeMutex(port)) return RQ_BUSY;
  int32_t answer = 0;
  if (refused()) {
    answer = RQ_NOT_ALLOWED;
  } else if (bits & 0x38) {
    answer = PrinterCheck(port, node);
    bool opened = false;
    if (answer == 0 && !lm_Has(port, ST_LOWER_OPEN) && !(opened = lm_OpenForMonitor(port))) answer = RQ_NOT_ALLOWED;
    if (answer == 0) {
      lm_DrainBackChannel(port);
      std::string query(kUel, kUelLength);
      if (bits & 0x20) query += "@PJL DINQUIRE LANG\r\n";
      if (bits & 0x8) query += "@PJL INFO STATUS\r\n";
      if (bits & 0x10) query += "@PJL INFO UNITSERIAL\r\n";
      query.append(kUel, kUelLength);
      port->utilityWrite = 1;
      DWORD sent = 0;
      lm_WriteQueued(port, reinterpret_cast<const BYTE*>(query.data()), static_cast<DWORD>(query.size()), &sent, FALSE);
      if (sent == query.size()) {
        for (int pass = 0; pass < 5; ++pass) {
          if (pass) Sleep(300);
          lm_ReadReplies(port, TRUE);
        }
      } else {
        answer = RQ_BUSY;
      }
    }
    if (opened) {
      lm_CloseLowerPort(port);
      lm_ClearState(port, ST_LOWER_OPEN);
    }
  } else {
    lm_ReadDeviceId(port);
    if (bits & 0x2) {
      lm_Lock(port);
      StatusValue* status = stv_Find("PrinterStatus", port);
      DWORD words[3] = {};
      if (status && status->data && stv_Size(status) >= 12) std::memcpy(words, status->data, 12);
      bool offline = (words[1] & 0x100) != 0;
      lm_Unlock(port);
      answer = offline ? RQ_OFFLINE : 0;
    }
  }
  if (!lm_Has(port, ST_THREAD)) {
    if (bits & 0x1) port->utilityWrite = 1;
    stv_ResetForJob(port);
  }
  lm_ReleaseMutex(port);
  return answer;
}

BOOL Refresh(const Call& call, const char*) {
  PortRecord* port = call.port;
  ClearTerminating(port);
  if (!NeedRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  int32_t answer = (lm_Has(port, ST_JOB) || lm_Flag(port->busy)) ? RQ_BUSY : RefreshRequest(port, call.rest);
  return AnswerU32(call, static_cast<DWORD>(answer));
}

enum Transfer { RELAY, RELAY_SECOND, EXCHANGE_READ };

// Sends the manager's data to the printer and, for the first relay form and
// the exchange's reads, hands the printer's reply back as "PKValue"; the
// answer is stored as "RWResult".
int32_t UtilityTransfer(PortRecord* port, LPCWSTR printerName, Transfer kind, int32_t value) {
  port->utilityWrite = 0;
  if (!printerName || !*printerName) return RQ_NOT_ALLOWED;
  SyncAndReconnect(port);
  if (!lm_IsUsb(port)) return RQ_NOT_ALLOWED;
  ManagerNode* node = FindNode(port, printerName);
  if (!node) return RQ_NOT_ALLOWED;
  int32_t answer = value;
  // An exchange's reads come while the exchange holds the busy flag it set;
  // a job, open or waiting, keeps them away from the printer like any other.
  auto occupied = [&] { return kind == EXCHANGE_READ ? InJobs(port) : Occupied(port); };
  bool held = false, opened = false, replies = kind != RELAY_SECOND;
  BYTE* data = nullptr;
  BYTE* reply = nullptr;
  DWORD dataSize = 0, capacity = 0, replyLength = 0;
  if (answer == 0) {
    const char* name = kind == RELAY ? "PKValue" : kind == RELAY_SECOND ? "PKValue2" : "ProbekitUstatusRead";
    data = node->manager ? ReadManagerValue(node, name, &dataSize) : nullptr;
    if (!data) answer = RQ_NOT_ALLOWED;
    else if (occupied()) answer = RQ_NOT_ALLOWED;
  }
  if (answer == 0) {
    held = lm_TakeMutex(port);
    if (!held || occupied()) answer = RQ_BUSY;
  }
  if (answer == 0 && kind != EXCHANGE_READ) answer = PrinterCheck(port, node);
  if (answer == 0 && !lm_Has(port, ST_LOWER_OPEN) && !(opened = lm_OpenForMonitor(port))) answer = RQ_NOT_ALLOWED;
  if (answer == 0) {
    bool readOnly = kind == EXCHANGE_READ && dataSize >= 11 && std::memcmp(data, "GetResponse", 11) == 0;
    if (!readOnly) {
      lm_DrainBackChannel(port);
      port->utilityWrite = 1;
      DWORD sent = 0;
      if (!lm_WriteQueued(port, data, dataSize, &sent, FALSE) && sent == 0) answer = 1;
      while (answer == 0 && port->pendingLength > 0) {
        LONG before = port->pendingLength;
        lm_WriteQueued(port, nullptr, 0, &sent, FALSE);
        if (port->pendingLength >= before) {
          lm_DropPending(port);
          answer = 1;
        }
      }
    }
    if (answer == 0 && replies) {
      capacity = 8192;
      reply = static_cast<BYTE*>(lm_Alloc(capacity));
      for (int pass = 0; reply && pass < (readOnly ? 1 : 5); ++pass) {
        if (pass) Sleep(300);
        if (!lm_ReadAll(port, &reply, &capacity, &replyLength)) {
          replyLength = 0;
          answer = 1;
          break;
        }
      }
      // The reply and its terminator: a reply that filled the buffer gets
      // one byte more.
      if (reply && replyLength >= capacity) {
        auto* room = static_cast<BYTE*>(lm_Alloc(static_cast<size_t>(replyLength) + 1));
        if (room) std::memcpy(room, reply, replyLength);
        lm_Free(reply);
        reply = room;
        capacity = replyLength + 1;
      }
      if (!reply) {
        replyLength = 0;
        answer = 1;
      }
    }
  }
  int32_t stored = 0;
  bool muted = Muted(port, node);
  if (node->manager && node->updateStatus && replies && !muted) {
    // The reply and a closing NUL, or an empty value.
    if (reply && replyLength) {
      reply[replyLength] = 0;
      stored = node->updateStatus(node->manager, "PKValue", reply, replyLength + 1);
    } else {
      stored = node->updateStatus(node->manager, "PKValue", reinterpret_cast<const BYTE*>(""), 0);
    }
  }
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  if (node->manager && node->updateStatus && !muted)
    node->updateStatus(node->manager, "RWResult", reinterpret_cast<const BYTE*>(&answer), 4);
  lm_Free(data);
  lm_Free(reply);
  if (held) lm_ReleaseMutex(port);
  if (!node->manager) return RQ_NOT_ALLOWED;
  return answer ? answer : stored;
}

// The utility exchange. Its answer goes to the status manager's "RWResult"
// of the printer's node, never into the caller's buffer.
int32_t StartExchange(PortRecord* port, LPCWSTR printerName, int32_t value) {
  port->utilityWrite = 0;
  if (!printerName || !*printerName) return RQ_NOT_ALLOWED;
  SyncAndReconnect(port);
  if (!lm_IsUsb(port)) return RQ_NOT_ALLOWED;
  ManagerNode* node = FindNode(port, printerName);
  if (!node) return RQ_NOT_ALLOWED;
  int32_t answer = value;
  if (answer == 0 && Occupied(port)) answer = RQ_BUSY;
  if (answer == 0) {
    if (!lm_TakeMutex(port)) {
      answer = RQ_BUSY;
    } else {
      answer = PrinterCheck(port, node);
      if (answer == 0 && !lm_DrainBackChannel(port)) answer = 1;  // the port below did not open
      lm_ReleaseMutex(port);
    }
  }
  if (node->manager && node->updateStatus && !Muted(port, node))
    node->updateStatus(node->manager, "RWResult", reinterpret_cast<const BYTE*>(&answer), 4);
  return answer;
}

BOOL ExchangeStart(const Call& call, const char*) {
  PortRecord* port = call.port;
  ClearTerminating(port);
  int32_t value = 0;
  if (lm_Has(port, ST_JOB) || lm_Flag(port->busy)) {
    value = RQ_BUSY;
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  if (StartExchange(port, call.rest, value) != 0) return Fail(ERROR_INVALID_PARAMETER);
  lm_SetFlag(port->busy, 1);
  return FALSE;
}

BOOL ExchangeRead(const Call& call, const char*) {
  int32_t value = lm_Flag(call.port->busy) ? 0 : ERROR_INVALID_PARAMETER;
  if (UtilityTransfer(call.port, call.rest, EXCHANGE_READ, value) == 0) return FALSE;
  return Fail(ERROR_INVALID_PARAMETER);
}

BOOL ExchangeEnd(const Call& call, const char*) {
  PortRecord* port = call.port;
  if (ManagerNode* node = FindNode(port, call.rest)) {
    const int32_t done = 0;
    if (node->manager && node->updateStatus && !Muted(port, node))
      node->updateStatus(node->manager, "RWResult", reinterpret_cast<const BYTE*>(&done), 4);
  }
  lm_SetFlag(port->busy, 0);
  SetLastError(0);
  return TRUE;
}

BOOL Relay(const Call& call, const char* requestName) {
  PortRecord* port = call.port;
  ClearTerminating(port);
  if (call.returned) *call.returned = 4;
  int32_t value = 0;
  if (!HasRoom(call)) value = ERROR_INSUFFICIENT_BUFFER;
  else if (lm_Has(port, ST_JOB) || lm_Flag(port->busy)) value = RQ_BUSY;
  Transfer kind = requestName[8] == '2' ? RELAY_SECOND : RELAY;
  int32_t answer = UtilityTransfer(port, call.rest, kind, value);
  return AnswerU32(call, static_cast<DWORD>(answer));
}

// "GetPJL:" carries the PJL command packed as ANSI bytes into the UTF-16
// characters after the request name.
BOOL RelayPjl(const Call& call, const char*) {
  PortRecord* port = call.port;
  if (call.returned) *call.returned = 4;
  if (!HasRoom(call)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const char* text = reinterpret_cast<const char*>(call.rest);
  DWORD length = static_cast<DWORD>(std::strlen(text));
  if (!lm_IsUsb(port) || lm_CountWaitingJobs(port) > 0 || !lm_TakeMutex(port)) return Fail(ERROR_INVALID_PARAMETER);
  if (InsideJob(port)) {
    lm_ReleaseMutex(port);
    return Fail(ERROR_INVALID_PARAMETER);
  }
  lm_ReadDeviceId(port);
  bool opened = false;
  if (!lm_Has(port, ST_OFFLINE) && (lm_Has(port, ST_LOWER_OPEN) || (opened = lm_OpenForMonitor(port)))) {
    lm_DrainBackChannel(port);
    DWORD sent = 0;
    lm_WriteQueued(port, reinterpret_cast<const BYTE*>(text), length, &sent, FALSE);
    bool out_ok = sent == length;
    if (!out_ok && sent > 0) {
      Sleep(3000);
      out_ok = lm_WriteQueued(port, nullptr, 0, &sent, FALSE) != FALSE;
    }
    if (out_ok) {
      Sleep(1000);
      DWORD capacity = call.size, got = 0;
      auto* reply = static_cast<BYTE*>(lm_Alloc(capacity));
      // The reply buffer starts zero-filled at the caller's size: a short
      // reply comes back with zeros after it.
      if (reply && lm_ReadAll(port, &reply, &capacity, &got)) std::memcpy(call.out, reply, call.size);
      lm_Free(reply);
    }
    if (opened) {
      lm_CloseLowerPort(port);
      lm_ClearState(port, ST_LOWER_OPEN);
    }
  }
  lm_ReleaseMutex(port);
  return Fail(ERROR_INVALID_PARAMETER);
}

// Tested in this order. A prefix row matches a name that begins with the
// row's whole text; the status rows come before the shorter names they begin
// with.
const Request kRequests[] = {
    {"IsWakeup", EXACT, IsWakeup},
    {"Refresh:", PREFIX, Refresh},
    {"Wake Up", EXACT, WakeUp},
    {"Stop Polling", EXACT, StopPolling},
    {"Suspend", EXACT, Suspend},
    {"LM_InputTray", PREFIX, Config},
    {"LM_SysName", PREFIX, Config},
    {"LM_MemorySizeInKByte", PREFIX, Config},
    {"LM_MemorySizeInMByte", PREFIX, Config},
    {"LM_RamDisk", PREFIX, Config},
    {"LM_DuplexModule", PREFIX, Config},
    {"LM_HardDisk", PREFIX, Config},
    {"LM_Finisher", PREFIX, Config},
    {"LM_UnitSerialStatus", PREFIX, UnitSerialStatus},
    {"LM_DisplayLangStatus", PREFIX, DisplayLangStatus},
    {"LM_DisplayLang", PREFIX, DisplayLang},
    {"ProbekitUstatusStart_MachineCheck:", PREFIX, ExchangeStart},
    {"ProbekitUstatusStart_Send:", PREFIX, ExchangeStart},
    {"ProbekitUstatusStart:", PREFIX, ExchangeStart},
    {"ProbekitUstatusRead:", PREFIX, ExchangeRead},
    {"ProbekitUstatusEnd:", PREFIX, ExchangeEnd},
    {"Probekit2:", PREFIX, Relay},
    {"Probekit:", PREFIX, Relay},
    {"GetPJL:", PREFIX, RelayPjl},
    {"LM_UnitSerial", PREFIX, UnitSerial},
};

// The length of the request text that begins `name`, or 0.
size_t Matches(const Request& request, LPCWSTR name) {
  size_t i = 0;
  for (; request.name[i]; ++i)
    if (name[i] != static_cast<WCHAR>(static_cast<unsigned char>(request.name[i]))) return 0;
  if (request.match == EXACT && name[i]) return 0;
  return i;
}

BOOL ControlCode(PortRecord* port, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                 LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  bool owned = !(port->kind & KIND_SHARE) && lm_TakeMutex(port);
  if (!port->lowerMonitor.pfnGetPrinterDataFromPort) {
    if (owned) lm_ReleaseMutex(port);
    return FALSE;
  }
  if (controlId == 7 || controlId == IOCTL_PAR_SET_INFORMATION) {
    if (lm_Has(port, ST_JOB) && !lm_Has(port, ST_JOB_INFO_MISSING)) stv_ChangeJobStatus(port, JS_CANCELLING, TRUE);
    lm_SetState(port, ST_RESET_SENT);
  }
  if (!lm_Has(port, ST_LOWER_OPEN) && !lm_OpenForMonitor(port)) {
    if (owned) lm_ReleaseMutex(port);
    return FALSE;
  }
  if (controlId == 7 && lm_IsUsb(port)) {
    // A printer that stopped taking data: the tail of the job is offered
    // again every 4,000 ms until it goes, the printer goes offline or the
    // write was cancelled; after a minute the job stops showing as cancelling.
    DWORD start = GetTickCount();
    bool cleared = false;
    while (port->writeStalled && port->lastWriteError != ERROR_CANCELLED && !lm_Has(port, ST_OFFLINE)) {
      if (!cleared && static_cast<DWORD>(GetTickCount() - start) >= 60000) {
        stv_ChangeJobStatus(port, JS_CANCELLING, FALSE);
        cleared = true;
      }
      if (owned) lm_ReleaseMutex(port);
      Sleep(4000);
      owned = !(port->kind & KIND_SHARE) && lm_TakeMutex(port);
      if (lm_Has(port, ST_OFFLINE)) break;
      DWORD written = 0;
      lm_WriteBudgeted(port, reinterpret_cast<const BYTE*>(port->tail), 80, &written);
    }
  }
  BOOL result = lm_LowerGetData(port, controlId, valueName, inBuffer, inSize, outBuffer, outSize, returned);
  DWORD error = GetLastError();
  if (controlId == 7 && lm_Has(port, ST_JOB)) Sleep(1000);
  if (owned) lm_ReleaseMutex(port);
  SetLastError(error);
  return result;
}

}  // namespace

BOOL WINAPI lm_GetPrinterDataFromPort(HANDLE handle, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer,
                                      DWORD inSize, LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  if (!handle) return Fail(ERROR_INVALID_PARAMETER);
  auto* port = static_cast<PortRecord*>(handle);
  if (controlId != 0) return ControlCode(port, controlId, valueName, inBuffer, inSize, outBuffer, outSize, returned);
  if (!valueName) return Fail(ERROR_INVALID_PARAMETER);
  for (const Request& request : kRequests) {
    size_t matched = Matches(request, valueName);
    if (!matched) continue;
    Call call{port, valueName, valueName + matched, reinterpret_cast<BYTE*>(outBuffer), outSize, returned};
    return request.handler(call, request.name);
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

}  // namespace tolvlm
