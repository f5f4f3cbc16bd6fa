// The road of a print job through the monitor: StartDocPort, WritePort and
// EndDocPort. A job on a USB port whose printer is the supported model is
// served (framed in PJL and followed); every other job passes through.
#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

constexpr DWORD kStallWait = 20000;
constexpr DWORD kQueueGiveUp = 60000;
// EndDocPort waits for a full printer buffer to drain at most this often.
constexpr int kDrainRounds = 100;

void TakePrinterName(PortRecord* port, LPWSTR printerName) {
  if (!printerName || !*printerName) return;
  lm_Lock(port);
  if (!port->printerName || lstrcmpiW(port->printerName, printerName) != 0) {
    if (LPWSTR copy = lm_DupW(printerName)) {
      lm_Free(port->printerName);
      port->printerName = copy;
    }
  }
  lm_Unlock(port);
}

void KeepDocInfo(PortRecord* port, DWORD level, LPBYTE docInfo) {
  lm_FreeDocInfo(port->docInfoLevel, port->docInfo);
  port->docInfo = lm_CopyDocInfo(level, docInfo);
  port->docInfoLevel = port->docInfo ? level : 0;
}

BOOL OpenForJob(PortRecord* port) {
  PrinterNameCopy printer(port);
  return lm_OpenLowerPort(port, printer.name, port->jobId, port->docInfoLevel,
                          reinterpret_cast<BYTE*>(port->docInfo));
}

// Reads "PrintingPriority" under the monitor's registry root through the
// spooler's callbacks; when present, the calling thread takes it.
void ApplyPrintingPriority() {
  PMONITORINIT init = lm_Globals().init;
  if (!init || !init->pMonitorReg || !init->pMonitorReg->fpOpenKey || !init->pMonitorReg->fpQueryValue) return;
  const MONITORREG* reg = init->pMonitorReg;
  HKEYMONITOR key = nullptr;
  if (reg->fpOpenKey(init->hckRegistryRoot, nullptr, KEY_READ, &key, init->hSpooler) != ERROR_SUCCESS) return;
  DWORD type = 0, value = 0, size = sizeof(value);
  LONG r = reg->fpQueryValue(key, TEXT("PrintingPriority"), &type, reinterpret_cast<BYTE*>(&value), &size,
                             init->hSpooler);
  if (reg->fpCloseKey) reg->fpCloseKey(key, init->hSpooler);
  if (r == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value))
    SetThreadPriority(GetCurrentThread(), static_cast<int>(value));
}

// The spooler's status of the current job, through the job's printer or one
// opened by name.
BOOL CurrentJobStatus(PortRecord* port, DWORD* status) {
  HANDLE printer = port->jobNode ? port->jobNode->printer : nullptr;
  if (printer && lm_GetJobStatus(printer, port->jobId, status)) return TRUE;
  PrinterNameCopy name(port);
  if (port->jobNode && name.name) {
    // A stale handle: open the printer again and keep the new handle.
    HANDLE fresh = nullptr;
    if (OpenPrinterW(name.name, &fresh, nullptr)) {
      if (printer) ClosePrinter(printer);
      port->jobNode->printer = fresh;
      return lm_GetJobStatus(fresh, port->jobId, status);
    }
    return FALSE;
  }
  HANDLE opened = nullptr;
  if (!name.name || !OpenPrinterW(name.name, &opened, nullptr)) return FALSE;
  BOOL ok = lm_GetJobStatus(opened, port->jobId, status);
  ClosePrinter(opened);
  return ok;
}

void NotifyEjected(PortRecord* port, int times) {
  HANDLE printer = port->jobNode ? port->jobNode->printer : nullptr;
  HANDLE opened = nullptr;
  if (!printer) {
    PrinterNameCopy name(port);
    if (name.name && OpenPrinterW(name.name, &opened, nullptr)) printer = opened;
  }
  for (int i = 0; i < times; ++i) lm_SetJobControl(printer, port->jobId, JOB_CONTROL_LAST_PAGE_EJECTED);
  if (opened) ClosePrinter(opened);
}

// Sends the job header, or with `rest` what the queue still holds of it.
// True once all of it went out: then the header counts as sent. A header
// taken in part keeps its rest in the queue (ST_HEADER_PART) for the next
// call; one of which nothing went, or whose rest was lost, goes again whole.
bool SendHeader(PortRecord* port, bool rest) {
  char header[kHeaderCapacity];
  DWORD headerLength = rest ? 0 : lm_BuildPjlHeader(header, sizeof(header), port->jcid, port);
  DWORD sent = 0;
  BOOL ok = lm_WriteQueued(port, headerLength ? reinterpret_cast<BYTE*>(header) : nullptr, headerLength, &sent,
                           FALSE);
  if (headerLength) port->stallTick = (sent == headerLength || sent != 1) ? kStallClear : GetTickCount();
  bool whole = headerLength ? sent == headerLength : ok && port->pendingLength == 0;
  if (whole) {
    lm_ClearState(port, ST_HEADER_PART);
    lm_SetState(port, ST_HEADER_SENT);
    return true;
  }
  // A write that moved part of the header, also one that then failed, left
  // the rest in the queue.
  if (headerLength && sent > 0 && static_cast<DWORD>(port->pendingLength) == headerLength - sent)
    lm_SetState(port, ST_HEADER_PART);
  return false;
}

void ClearWrittenRest(PortRecord* port) {
  port->partialWrite = 0;
  port->firstUnwrittenByte = 0;
  port->unwrittenCount = 0;
}

}  // namespace

BOOL WINAPI lm_StartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo) {
  if (!handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* port = static_cast<PortRecord*>(handle);
  if (lm_Flag(port->busy)) {
    SetLastError(ERROR_BUSY);
    return FALSE;
  }
  if (level != 1 && (!docInfo || !reinterpret_cast<DOC_INFO_2W*>(docInfo)->pDocName)) {
    lm_SetState(port, ST_PROBE_START);
    TakePrinterName(port, printerName);
    return TRUE;
  }
  lm_ClearState(port, ST_MANAGER_TERMINATING);
  bool share = (port->kind & KIND_SHARE) != 0;
  bool owned = false;
  if (!share) {
    if (lm_IsUsb(port))
      while (!lm_TakeMutex(port)) {
      }
    owned = lm_IsUsb(port) || lm_TakeMutex(port);
  }
  auto release = [&] {
    if (owned) lm_ReleaseMutex(port);
    owned = false;
  };
  lm_SetFlag(port->busy, 1);
  TakePrinterName(port, printerName);
  if (lm_Has(port, ST_JOB)) {
    release();
    lm_SetFlag(port->busy, 0);
    SetLastError(ERROR_BUSY);
    return FALSE;
  }
  lm_SetState(port, ST_JOB);
  lm_ReadPortMode(port);
  if (lm_Has(port, ST_LOWER_OPEN)) {
    lm_ClearState(port, ST_LOWER_OPEN);
    lm_CloseLowerPort(port);
  }
  if (lm_Flag(port->jobWatchStarted)) {
    // The job-watch thread gives way to the job.
    release();
    lm_ClearState(port, ST_POLL);
    lm_Lock(port);
    if (port->wakeEvent) SetEvent(port->wakeEvent);
    lm_Unlock(port);
    WaitForSingleObject(port->threadStoppedEvent, 4000);
    if (!share) owned = lm_TakeMutex(port) != FALSE;
  }
  if (lm_OpenLowerPort(port, printerName, jobId, level, docInfo)) {
    if (!lm_IsUsb(port)) lm_SetLowerTimeouts(port);
    lm_SetState(port, ST_LOWER_OPEN);
  } else if (!lm_IsUsb(port)) {
    DWORD error = GetLastError();
    lm_ClearState(port, ST_JOB);
    release();
    lm_SetFlag(port->busy, 0);
    SetLastError(error);
    return FALSE;
  }
  lm_ClearState(port, ST_HEADER_SENT | ST_HEADER_PART | ST_RESET_SENT | ST_OFFLINE | ST_JOB_DELETING |
                          ST_JOB_CANCELLED);
  port->jobId = jobId;
  // Kept so that the port below can be opened again for this job.
  KeepDocInfo(port, level, docInfo);
  if (!lm_IsUsb(port)) {
    release();
    return TRUE;
  }
  port->deviceReadAtStart = lm_ReadDeviceId(port);
  lm_Lock(port);
  port->jobNode = lm_NodeFor(port, port->printerName);
  if (!lm_IsServed(port)) {
    lm_SignalCloseEvent(port, 0);
    lm_Unlock(port);
    release();
    return TRUE;
  }
  if (port->jobNode) lm_SetState(port, ST_HEADER_DUE);
  if (!port->jobHead) lm_DrainBackChannel(port);
  if (port->jobNode) {
    // The status manager follows this job: a port thread keeps its status
    // current until the job and its records are done.
    lm_SetFlag(port->jobWithNode, 1);
    if (!lm_Has(port, ST_THREAD)) lm_StartPollThread(port);
  }
  if (!port->jobHead && lm_Has(port, ST_HEADER_DUE)) stv_SetJobActive(port, TRUE);
  if (port->jobNode) lm_AddJobRecord(jobId, port);
  lm_MakeJcid(port->jcid);
  stv_SetSendingJobInfo(port, TRUE);
  stv_ChangeJobStatus(port, JS_ACTIVE, TRUE);
  ApplyPrintingPriority();
  // The job's own state starts afresh before the mutex goes: the polling
  // thread reads it (the reply parser, the status decoder) as soon as it
  // has the mutex.
  lm_ClearState(port, ST_JOB_END_DONE);
  port->tailValid = 0;
  port->languageState = 0;
  std::memset(port->trailerJcid, 0, sizeof(port->trailerJcid));
  port->scanStop = port->streamStartsWithUel = port->postscriptJob = port->jobEndWaitPending = 0;
  port->writeSeen = port->ejectCount = port->resetTrailer = port->cancelAcknowledged = port->resetTrailerSent = 0;
  ClearWrittenRest(port);
  lm_Unlock(port);
  release();
  return TRUE;
}

BOOL WINAPI lm_WritePort(HANDLE handle, LPBYTE buffer, DWORD length, LPDWORD written) {
  if (!handle || !written) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* port = static_cast<PortRecord*>(handle);
  *written = 0;
  bool budget = (port->portMode & 0x2) != 0;
  if (!lm_IsServed(port)) {
    if (!lm_Has(port, ST_LOWER_OPEN)) {
      if (!OpenForJob(port)) return FALSE;
      lm_SetState(port, ST_LOWER_OPEN);
    }
    BOOL ok = lm_WriteBudgeted(port, buffer, length, written);
    DWORD error = GetLastError();
    if (budget && lm_Has(port, ST_JOB)) port->receiving = 1;
    SetLastError(error);
    return ok;
  }
  if (!lm_TakeMutex(port)) {
    SetLastError(0);
    return TRUE;
  }
  bool usb = lm_IsUsb(port);
  port->writeSeen = 1;
  if (lm_Globals().later50 && usb && port->partialWrite && length < port->unwrittenCount) {
    DWORD status = 0;
    if (CurrentJobStatus(port, &status) && (status & JOB_STATUS_DELETING)) lm_SetState(port, ST_JOB_DELETING);
  }
  ClearWrittenRest(port);
  if (usb && lm_Has(port, ST_OFFLINE) && !lm_Has(port, ST_JOB_DELETING)) {
    Sleep(4000);
    lm_ReadDeviceId(port);
    lm_ReleaseMutex(port);
    Sleep(10000);
    SetLastError(0);
    return TRUE;
  }
  if (usb && !lm_Has(port, ST_LOWER_OPEN)) {
    if (!OpenForJob(port)) {
      lm_ReleaseMutex(port);
      Sleep(4000);
      SetLastError(0);
      return TRUE;
    }
    lm_SetState(port, ST_LOWER_OPEN);
  }
  if (port->languageState == 0) {
    lm_ScanJobStream(port, buffer, length);
    lm_SetJobJcid(port->jcid, 0x1, port);
  }
  if (lm_Has(port, ST_HEADER_DUE)) {
    // One look at the printer decides: the header (or what is left of it)
    // goes, the job goes on without one, or the call ends with nothing
    // written and the spooler offers the bytes again.
    bool wasOffline = lm_Has(port, ST_OFFLINE);
    if (lm_Has(port, ST_HEADER_PART) && port->stallTick != kStallClear) {
      if (static_cast<DWORD>(GetTickCount() - port->stallTick) >= kStallWait) {
        port->stallTick = kStallClear;
        lm_ReadDeviceId(port);
      }
    } else {
      port->stallTick = kStallClear;
      lm_ReadDeviceId(port);
    }
    if (wasOffline && !lm_Has(port, ST_OFFLINE)) {
      lm_ReleaseMutex(port);
      Sleep(2000);
      SetLastError(0);
      return TRUE;
    }
    // A header of which part went out is finished before anything else,
    // whatever the last device ID said: the printer has begun reading it.
    // (A read that found no printer dropped the rest with the queue: then
    // the header goes again whole, once the printer answers.)
    bool partial = lm_Has(port, ST_HEADER_PART);
    if (lm_Has(port, ST_DEVICE_OK) || partial) {
      if (!SendHeader(port, partial)) {
        lm_ReleaseMutex(port);
        SetLastError(0);
        return TRUE;
      }
      if (budget && lm_Has(port, ST_JOB)) port->receiving = 1;
      lm_ClearState(port, ST_JOB_END_DONE | ST_HEADER_DUE);
    } else if (!lm_Has(port, ST_OFFLINE)) {
      lm_ClearState(port, ST_HEADER_DUE);  // another printer: the job goes without a header
    } else {
      lm_ReleaseMutex(port);
      SetLastError(0);
      return TRUE;
    }
  }
  // The driver's own UEL is dropped when the job's data begins with it: the
  // header already carries one. Bytes that are no UEL are the job's.
  if (port->streamStartsWithUel && lm_Has(port, ST_HEADER_SENT) && length >= kUelLength &&
      std::memcmp(buffer, kUel, kUelLength) == 0) {
    port->streamStartsWithUel = 0;
    *written = kUelLength;
    lm_ReleaseMutex(port);
    SetLastError(0);
    return TRUE;
  }
  BOOL ok = TRUE;
  DWORD error = 0;
  if (lm_Has(port, ST_JOB_DELETING)) {
    // The spooler is deleting the job: its data is dropped, reported written.
    *written = length;
    lm_ClearState(port, ST_HEADER_DUE);
  } else {
    ok = (port->portMode & 0x2) ? lm_WriteJobChunk(port, buffer, length, written)
                                : lm_WriteJobData(port, buffer, length, written);
    error = ok ? 0 : GetLastError();
  }
  // Bytes after the job's first are never the driver's opening UEL.
  if (*written > 0) port->streamStartsWithUel = 0;
  lm_SetFlag(port->busy, 1);
  lm_ReleaseMutex(port);
  if (usb && port->lastWriteError == ERROR_TIMEOUT) Sleep(1000);
  if ((port->portMode & 0x2) && port->writeStalled) Sleep(1000);
  if (usb) {
    if (*written >= length) {
      ClearWrittenRest(port);
    } else {
      port->partialWrite = 1;
      port->firstUnwrittenByte = buffer[*written];
      port->unwrittenCount = length - *written;
    }
  }
  SetLastError(error);
  return ok;
}

BOOL WINAPI lm_EndDocPort(HANDLE handle) {
  if (!handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* port = static_cast<PortRecord*>(handle);
  if (lm_Has(port, ST_PROBE_START)) {
    lm_ClearState(port, ST_PROBE_START);
    return TRUE;
  }
  if (!lm_IsServed(port)) {
    bool closedOrOpened = false;
    if (lm_Has(port, ST_LOWER_OPEN)) {
      closedOrOpened = lm_CloseLowerPort(port) != FALSE;
      lm_ClearState(port, ST_LOWER_OPEN);
    } else if (OpenForJob(port)) {
      lm_CloseLowerPort(port);
      closedOrOpened = true;
    }
    lm_ClearState(port, ST_JOB);
    if (port->portMode & 0x2) {
      port->receiving = 0;
      port->portMode &= ~0x2u;
    }
    NotifyEjected(port, closedOrOpened ? 1 : 2);
    lm_FreeDocInfo(port->docInfoLevel, port->docInfo);
    port->docInfo = nullptr;
    port->docInfoLevel = 0;
    lm_SetFlag(port->busy, 0);
    return TRUE;
  }
  bool owned = lm_TakeMutex(port) != FALSE;
  auto take = [&] { owned = lm_TakeMutex(port) != FALSE; };
  auto release = [&] {
    if (owned) lm_ReleaseMutex(port);
    owned = false;
  };
  lm_ClearState(port, ST_JOB_INFO_MISSING);
  if (!lm_Has(port, ST_LOWER_OPEN)) lm_OpenForMonitor(port);

  DWORD status = 0;
  if (CurrentJobStatus(port, &status) && (status & JOB_STATUS_DELETING)) {
    stv_ChangeJobStatus(port, JS_CANCELLING, TRUE);
    BYTE init = PARALLEL_INIT;
    DWORD returned = 0;
    lm_LowerGetData(port, IOCTL_PAR_SET_INFORMATION, nullptr, reinterpret_cast<LPWSTR>(&init), 1, nullptr, 0,
                    &returned);
    Sleep(1000);
    lm_SetState(port, ST_JOB_CANCELLED | ST_RESET_SENT);
    port->cancelAcknowledged = 0;
    // A printer that never reports the cancel done does not hold the
    // spooler's thread for ever: after a minute the job ends anyway.
    DWORD since = GetTickCount();
    while (!port->cancelAcknowledged && !lm_Has(port, ST_OFFLINE) && lm_Has(port, ST_POLL) &&
           static_cast<DWORD>(GetTickCount() - since) < kQueueGiveUp) {
      release();
      Sleep(4000);
      take();
    }
  } else {
    bool printerReports = port->managerNodes && lm_IsUsb(port) && lm_Has(port, ST_THREAD) && port->writeSeen &&
                          lm_Has(port, ST_HEADER_SENT) && lm_Has(port, ST_DEVICE_OK);
    if (!printerReports) ++port->ejectCount;
  }

  if (!port->jobEndWaitPending) {
    if (port->portMode & 0x2) {
      port->receiving = 0;
      lm_ReadDeviceId(port);
      port->receiving = 1;
    }
    LONG language = port->languageState;
    if ((language == 1 || language == 2 || language == -1) && !lm_Has(port, ST_JOB_CANCELLED | ST_RESET_SENT)) {
      if (!port->trailerJcid[0]) lm_MakeJcid(port->trailerJcid);
      char trailer[256];
      DWORD length = lm_BuildPjlTrailer(trailer, sizeof(trailer), port->trailerJcid, port);
      // The printer names the job's end by the id its trailer carries.
      lm_SetJobJcid(port->trailerJcid, 0x2, port);
      DWORD sent = 0;
      lm_WriteQueued(port, reinterpret_cast<BYTE*>(trailer), length, &sent, TRUE);
    }
  }

  if (lm_Has(port, ST_LOWER_OPEN)) {
    BOOL read = lm_ReadDeviceId(port);
    for (int round = 0; round < kDrainRounds && read && port->unitKb && port->freeUnits == 0; ++round) {
      release();
      Sleep(3000);
      take();
      read = lm_ReadDeviceId(port);
    }
    if (lm_CloseLowerPort(port)) lm_ClearState(port, ST_LOWER_OPEN);
  }

  lm_FreeDocInfo(port->docInfoLevel, port->docInfo);
  port->docInfo = nullptr;
  port->docInfoLevel = 0;
  if (!lm_Has(port, ST_JOB_END_DONE)) stv_SetSendingJobInfo(port, FALSE);
  stv_ChangeJobStatus(port, JS_CLEARED_AT_END, FALSE);

  if (!port->writeSeen) {
    lm_Lock(port);
    while (JobRecord* r = port->jobHead) {
      if (r->next) {
        lm_SetJobControl(r->node ? r->node->printer : nullptr, r->jobId, JOB_CONTROL_LAST_PAGE_EJECTED);
        lm_SetJobControl(r->node ? r->node->printer : nullptr, r->jobId, JOB_CONTROL_LAST_PAGE_EJECTED);
      } else {
        port->ejectCount += 255;
      }
      port->jobHead = r->next;
      lm_Free(r);
    }
    port->jobTail = nullptr;
    lm_Unlock(port);
  }
  if (lm_Has(port, ST_JOB_END_DONE) || !lm_Has(port, ST_HEADER_SENT)) {
    if (!lm_Has(port, ST_JOB_END_DONE)) lm_EndJobRecords(port, FALSE);
    lm_ClearState(port, ST_JOB_END_DONE);
  }
  if (!lm_Has(port, ST_HEADER_SENT)) {
    lm_Lock(port);
    lm_FreeJobRecords(port);
    lm_Unlock(port);
  }
  port->lastJobEndTick = GetTickCount();
  lm_ClearState(port, ST_JOB);
  if (lm_CountWaitingJobs(port) == 0) port->receiving = 0;
  release();
  lm_SetFlag(port->busy, 0);

  if (!lm_Has(port, ST_THREAD) && port->pendingLength > 0) {
    // What the printer has not taken yet goes out under the port mutex, like
    // every other exchange; after a minute it is given up.
    DWORD first = GetTickCount();
    while (port->pendingLength > 0) {
      if (!lm_TakeMutex(port)) continue;
      if (static_cast<DWORD>(GetTickCount() - first) >= kQueueGiveUp) {
        lm_DropPending(port);
      } else {
        DWORD sent = 0;
        lm_WriteQueued(port, nullptr, 0, &sent, FALSE);
      }
      lm_ReleaseMutex(port);
    }
  }

  if (port->ejectCount > 0) {
    NotifyEjected(port, port->ejectCount < 255 ? 1 : 2);
    lm_Lock(port);
    if (port->jobTail) port->jobTail->flags |= JOB_NOTIFIED;
    lm_Unlock(port);
  }
  lm_ClearState(port, ST_JOB_CANCELLED | ST_RESET_SENT);
  // The port threads read these under the port mutex.
  bool endHeld = !(port->kind & KIND_SHARE) && lm_TakeMutex(port);
  port->portMode &= ~0x2u;
  port->jobEndStepDone = 1;
  DWORD now = GetTickCount();
  port->jobEndWaitMark = now ? now : 1;
  port->jobEndWaitPending = 1;
  if (endHeld) lm_ReleaseMutex(port);
  return TRUE;
}

}  // namespace tolvlm
