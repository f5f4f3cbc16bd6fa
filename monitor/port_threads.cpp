// The port threads that keep a port's picture of its printer current, and
// the status-off message that ends the printer's unsolicited status.
#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {

namespace {
// UEL, the command and its line end, UEL: 35 bytes.
const char kUstatusOff[] = "\x1B%-12345X@PJL USTATUSOFF\r\n\x1B%-12345X";
constexpr DWORD kUstatusOffLength = sizeof(kUstatusOff) - 1;
static_assert(kUstatusOffLength == 35, "status-off text");
}  // namespace

BOOL lm_SendUstatusOff(PortRecord* port) {
  lm_Lock(port);
  StatusValue* status = stv_Find("PrinterStatus", port);
  DWORD words[3] = {};
  bool known = status && status->data && stv_Size(status) >= 12;
  if (known) std::memcpy(words, status->data, 12);
  lm_Unlock(port);
  if ((known && (words[1] & 0x100)) || !lm_Has(port, ST_DEVICE_OK) || (words[2] & (0x1000 | 0x200))) return FALSE;
  bool opened = false;
  if (!lm_Has(port, ST_LOWER_OPEN)) {
    if (!lm_OpenForMonitor(port)) return FALSE;
    opened = true;
  }
  DWORD sent = 0;
  lm_WriteQueued(port, reinterpret_cast<const BYTE*>(kUstatusOff), kUstatusOffLength, &sent, FALSE);
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  lm_DropPending(port);
  return TRUE;
}

namespace {

bool HasNodes(PortRecord* port) {
  lm_Lock(port);
  bool any = port->managerNodes != nullptr;
  lm_Unlock(port);
  return any;
}
bool HasJobRecords(PortRecord* port) {
  lm_Lock(port);
  bool any = port->jobHead != nullptr;
  lm_Unlock(port);
  return any;
}

// Bit 0x10 of "PrinterExtStatus" tells the status manager a port thread runs.
void SetThreadBit(PortRecord* port, bool on) {
  lm_Lock(port);
  DWORD ext = 0;
  if (StatusValue* value = stv_Find("PrinterExtStatus", port))
    if (value->data && stv_Size(value) >= 4) std::memcpy(&ext, value->data, 4);
  stv_StoreU32("PrinterExtStatus", on ? ext | 0x10 : ext & ~0x10u, port);
  lm_Unlock(port);
  stv_PublishChanged(port);
}

// True: the thread is no longer wanted.
bool StopWanted(PortRecord* port) {
  if (lm_Flag(port->suspendRequest)) {
    if (lm_Has(port, ST_JOB)) {
      lm_SetFlag(port->suspendRequest, 0);
      lm_SetFlag(port->ustatusOffDue, 0);
      return false;
    }
    if (lm_IsUsb(port) && HasJobRecords(port)) lm_SetFlag(port->ustatusOffDue, 1);
    lm_SetFlag(port->wakeRequest, 0);
    lm_SetFlag(port->jobWithNode, 0);
    return true;
  }
  return !lm_Flag(port->wakeRequest) && !lm_Flag(port->jobWithNode);
}

bool TakesMutex(PortRecord* port) { return !(port->kind & KIND_SHARE) && !lm_Has(port, ST_CLOSING); }

// The port mutex for the thread's stop: its end resets the job's state (the
// queue, the job records, the header's state), which a job's writer or a
// request holding the mutex is using. So it waits for them to let go,
// however long that takes, and goes on without the mutex only where it never
// takes it, a port that is closing included (ClosePort waits for the thread).
bool TakeMutexToStop(PortRecord* port) {
  while (TakesMutex(port))
    if (lm_TakeMutex(port)) return true;
  return false;
}


// One exchange with the printer, the port mutex held.
void PollingPass(PortRecord* port) {
  port->lowerOpenedByPoll = 0;
  bool readId = true;
  if (port->stallTick != kStallClear) {
    if (static_cast<DWORD>(GetTickCount() - port->stallTick) < 20000) readId = false;
    else port->stallTick = kStallClear;
  }
  auto openBelow = [&] {
    if (lm_IsUsb(port) && !lm_Has(port, ST_LOWER_OPEN) && lm_OpenForMonitor(port)) port->lowerOpenedByPoll = 1;
  };
  if (readId && lm_IsUsb(port)) {
    openBelow();
    lm_ReadDeviceId(port);
  }
  if (port->pendingLength > 0 && !lm_Has(port, ST_JOB) && !lm_Has(port, ST_JOB_CANCELLED)) {
    openBelow();
    bool budget = lm_IsUsb(port) && !(port->portMode & 0x2);
    if (budget) {
      port->portMode |= 0x2;
      port->receiving = 1;
    }
    DWORD sent = 0;
    lm_WriteQueued(port, nullptr, 0, &sent, FALSE);
    if (budget) {
      port->portMode &= ~0x2u;
      port->receiving = 0;
    }
  }
  if (HasJobRecords(port) || lm_Has(port, ST_JOB)) {
    openBelow();
    lm_ReadReplies(port, TRUE);
    if (port->freeUnits > 0) --port->freeUnits;
    if (lm_Has(port, ST_PRINTER_RESET)) {
      lm_DropPending(port);
      lm_ClearState(port, ST_PRINTER_RESET);
      lm_ReadDeviceId(port);
    }
  }
  if (port->lowerOpenedByPoll) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
    port->lowerOpenedByPoll = 0;
  }
}

// The thread's last steps, the port mutex held when `held`.
void ThreadEnd(PortRecord* port, bool insidePasses) {
  if (lm_Flag(port->suspendRequest) && HasJobRecords(port)) lm_EjectAllJobs(port);
  if (lm_Flag(port->ustatusOffDue) && !lm_Has(port, ST_CLOSING)) lm_SendUstatusOff(port);
  lm_SetFlag(port->ustatusOffDue, 0);
  lm_SyncManagerNodes(port);
  SetThreadBit(port, false);
  lm_SetFlag(port->suspendRequest, 0);
  lm_SetFlag(port->wakeRequest, 0);
  lm_SetFlag(port->jobWithNode, 0);
  if (insidePasses && !HasNodes(port) && lm_Has(port, ST_POLL)) {
    stv_UpdateExtStatus(port);
    lm_Lock(port);
    stv_ResetPrinterStatus(port, FALSE);
    stv_ResetErrorValues(port, FALSE);
    lm_Unlock(port);
  }
}

void CommonEnd(PortRecord* port, bool held) {
  stv_ResetForJob(port);
  lm_ClearState(port, ST_POLL | ST_THREAD);
  lm_Lock(port);
  if (port->wakeEvent) CloseHandle(port->wakeEvent);
  port->wakeEvent = nullptr;
  lm_Unlock(port);
  SetEvent(port->threadStoppedEvent);
  if (held) lm_ReleaseMutex(port);
}

// Every third polling pass (and at the thread's start) the node list is
// brought in line with the spooler's printers on the port.
bool SyncDue(PortRecord* port) {
  bool due = port->syncCounter == 0;
  port->syncCounter = (port->syncCounter + 1) % 3;
  return due;
}

DWORD WINAPI PollThread(LPVOID parameter) {
  auto* port = static_cast<PortRecord*>(parameter);
  port->syncCounter = 0;
  lm_SyncManagerNodes(port);
  SetThreadBit(port, true);
  HANDLE wake = port->wakeEvent;  // stays open until this thread closes it
  if (StopWanted(port)) {
    bool held = TakeMutexToStop(port);
    ThreadEnd(port, false);
    CommonEnd(port, held);
    return 0;
  }
  bool held = false;
  for (;;) {
    bool stop = lm_Has(port, ST_POLL) && StopWanted(port);
    bool synced = false;
    if (lm_Has(port, ST_POLL) && !stop && SyncDue(port)) {
      lm_SyncManagerNodes(port);
      synced = true;
    }
    if (stop || !HasNodes(port) || !lm_Has(port, ST_POLL)) {
      held = TakeMutexToStop(port);
      bool stopNow = lm_Has(port, ST_POLL) && StopWanted(port);
      if (!stopNow && synced) lm_SyncManagerNodes(port);
      if (stopNow || !HasNodes(port) || !lm_Has(port, ST_POLL)) break;
      if (held) lm_ReleaseMutex(port);
      held = false;
      continue;
    }
    HANDLE handles[2] = {wake, port->portMutex};
    DWORD count = (port->kind & KIND_SHARE) ? 1 : 2;
    DWORD result = WaitForMultipleObjects(count, handles, FALSE, kMutexWait);
    if (result != WAIT_OBJECT_0 + 1) continue;  // woken, or no mutex in time
    held = true;
    lm_ReconnectManagers(port);
    if (lm_Has(port, ST_JOB)) lm_PublishJobPaused(port);
    if (!lm_Has(port, ST_JOB) && !HasJobRecords(port) && lm_Flag(port->jobWithNode)) {
      lm_SetFlag(port->jobWithNode, 0);
      port->receiving = 0;
    }
    if (lm_Has(port, ST_POLL) && StopWanted(port)) {
      lm_ReleaseMutex(port);
      held = false;
      continue;
    }
    if (HasNodes(port) || HasJobRecords(port)) PollingPass(port);
    if (lm_Has(port, ST_OFFLINE) && HasJobRecords(port) && !lm_JobStillQueued(port)) lm_EndJobRecords(port, FALSE);
    bool job = lm_Has(port, ST_JOB);
    bool records = HasJobRecords(port);
    if (!job && !records && lm_Flag(port->jobWithNode)) {
      if (lm_IsUsb(port)) lm_SetFlag(port->ustatusOffDue, 1);
      lm_SetFlag(port->jobWithNode, 0);
      port->receiving = 0;
    }
    DWORD releasing = GetTickCount();
    lm_ReleaseMutex(port);
    held = false;
    if (lm_Has(port, ST_POLL) && !StopWanted(port) && HasNodes(port)) {
      DWORD spent = GetTickCount() - releasing;
      DWORD interval = job ? (spent < 3000 ? 3000 - spent : 0) : records ? 3000 : 4000;
      WaitForSingleObject(wake, interval);
    }
  }
  ThreadEnd(port, true);
  CommonEnd(port, held);
  return 0;
}

// True when some node's printer has a job that waits in the spooler.
bool WaitingJobOnNodes(PortRecord* port) {
  lm_Lock(port);
  bool waiting = false;
  for (ManagerNode* n = port->managerNodes; n && !waiting; n = n->next) {
    if (!n->printer) OpenPrinterW(n->printerName, &n->printer, nullptr);
    DWORD count = 0;
    waiting = n->printer && lm_CountJobsWithout(n->printer, lm_Globals().jobStatusMask, &count) && count > 0;
  }
  lm_Unlock(port);
  return waiting;
}

// Follows a printer that reported an error while jobs wait for it, until
// the jobs are gone, a job starts or the thread is stopped.
DWORD WINAPI JobWatchThread(LPVOID parameter) {
  auto* port = static_cast<PortRecord*>(parameter);
  port->jobWatchSuspended = 0;
  lm_SyncManagerNodes(port);
  SetThreadBit(port, true);
  HANDLE wake = port->wakeEvent;
  bool held = false;
  for (;;) {
    WaitForSingleObject(wake, 3000);
    if (lm_Flag(port->suspendRequest)) {
      if (lm_Has(port, ST_JOB)) {
        lm_SetFlag(port->suspendRequest, 0);
        lm_SetFlag(port->ustatusOffDue, 0);
        break;
      }
      port->jobWatchSuspended = 1;
    }
    if (!lm_Has(port, ST_POLL) || lm_Has(port, ST_JOB)) break;
    if (!WaitingJobOnNodes(port)) break;
    HANDLE handles[2] = {port->portMutex, wake};
    if (WaitForMultipleObjects(2, handles, FALSE, kMutexWait) != WAIT_OBJECT_0) continue;
    held = true;
    if (!lm_Has(port, ST_POLL) || lm_Has(port, ST_JOB)) break;
    lm_ReconnectManagers(port);
    lm_ReadDeviceId(port);
    lm_ReleaseMutex(port);
    held = false;
  }
  if (!held) held = lm_TakeMutex(port) != FALSE;
  lm_ClearState(port, ST_POLL | ST_THREAD);
  lm_SetFlag(port->jobWatchStarted, 0);
  lm_SyncManagerNodes(port);
  SetThreadBit(port, false);
  SetEvent(port->threadStoppedEvent);
  lm_Lock(port);
  if (port->wakeEvent) CloseHandle(port->wakeEvent);
  port->wakeEvent = nullptr;
  lm_Unlock(port);
  if (held) lm_ReleaseMutex(port);
  return 0;
}

// Only USB and serial ports have a printer to follow. The thread handle is
// kept so that ClosePort can wait for the thread before freeing the record.
BOOL StartPortThread(PortRecord* port, LPTHREAD_START_ROUTINE routine) {
  if (!(port->kind & (KIND_USB | KIND_COM)) || lm_Has(port, ST_CLOSING)) return FALSE;
  if (port->portThread) {
    // A thread that ended earlier: reap it.
    WaitForSingleObject(port->portThread, INFINITE);
    CloseHandle(port->portThread);
    port->portThread = nullptr;
  }
  lm_SetState(port, ST_POLL);
  HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!wake) {
    lm_ClearState(port, ST_POLL);
    return FALSE;
  }
  lm_Lock(port);
  port->wakeEvent = wake;
  lm_Unlock(port);
  ResetEvent(port->threadStoppedEvent);
  lm_SetState(port, ST_THREAD);
  HANDLE thread = CreateThread(nullptr, 16384, routine, port, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    lm_ClearState(port, ST_POLL | ST_THREAD);
    lm_Lock(port);
    CloseHandle(wake);
    port->wakeEvent = nullptr;
    lm_Unlock(port);
    return FALSE;
  }
  SetThreadPriority(thread, (port->portMode & 0x2) ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_LOWEST);
  port->portThread = thread;
  ResumeThread(thread);
  return TRUE;
}

}  // namespace

BOOL lm_StartPollThread(PortRecord* port) { return StartPortThread(port, PollThread); }
BOOL lm_StartJobWatchThread(PortRecord* port) { return StartPortThread(port, JobWatchThread); }

BOOL lm_JobStillQueued(PortRecord* port) {
  DWORD status = 0;
  return port->jobNode && port->jobNode->printer && lm_GetJobStatus(port->jobNode->printer, port->jobId, &status);
}

// Job status bit 0x2 follows the spooler's pause of the current job.
BOOL lm_PublishJobPaused(PortRecord* port) {
  DWORD status = 0;
  bool paused = lm_Has(port, ST_JOB) && port->jobNode && port->jobNode->printer &&
                lm_GetJobStatus(port->jobNode->printer, port->jobId, &status) && (status & JOB_STATUS_PAUSED);
  return stv_ChangeJobStatus(port, JS_PAUSED, paused);
}

}  // namespace tolvlm
