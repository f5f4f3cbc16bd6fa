// The served jobs a port follows, the printers on a port, and the spooler's
// job calls the monitor makes (last page ejected, delete, job status).
#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

HANDLE OpenByName(LPCWSTR name) {
  HANDLE printer = nullptr;
  if (!name || !OpenPrinterW(const_cast<LPWSTR>(name), &printer, nullptr)) return nullptr;
  return printer;
}

}  // namespace

BOOL lm_SetJobControl(HANDLE printer, DWORD jobId, DWORD control) {
  if (!printer) return FALSE;
  return SetJobW(printer, jobId, 0, nullptr, control);
}

BOOL lm_GetJobStatus(HANDLE printer, DWORD jobId, DWORD* status) {
  if (!printer) return FALSE;
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_1W)) return FALSE;
  auto* info = static_cast<BYTE*>(lm_Alloc(needed));
  if (!info) return FALSE;
  BOOL ok = GetJobW(printer, jobId, 1, info, needed, &needed);
  if (ok) *status = reinterpret_cast<JOB_INFO_1W*>(info)->Status;
  lm_Free(info);
  return ok;
}

BOOL lm_CountJobsWithout(HANDLE printer, DWORD mask, DWORD* count) {
  if (!printer) return FALSE;
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD needed = 0, returned = 0;
    if (EnumJobsW(printer, 0, 0xFFFFFFFF, 1, nullptr, 0, &needed, &returned)) {
      *count = 0;
      return TRUE;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(JOB_INFO_1W)) continue;
    auto* jobs = static_cast<BYTE*>(lm_Alloc(needed));
    if (!jobs) return FALSE;
    BOOL ok = EnumJobsW(printer, 0, 0xFFFFFFFF, 1, jobs, needed, &needed, &returned);
    if (ok) {
      const auto* info = reinterpret_cast<const JOB_INFO_1W*>(jobs);
      DWORD fit = needed / sizeof(JOB_INFO_1W);
      DWORD waiting = 0;
      for (DWORD i = 0; i < returned && i < fit; ++i)
        if (!(info[i].Status & mask)) ++waiting;
      *count = waiting;
    }
    lm_Free(jobs);
    if (ok) return TRUE;
  }
  return FALSE;
}

void lm_FreeJobRecords(PortRecord* port) {
  while (JobRecord* r = port->jobHead) {
    port->jobHead = r->next;
    lm_Free(r);
  }
  port->jobTail = nullptr;
}

void lm_AddJobRecord(DWORD jobId, PortRecord* port) {
  auto* record = static_cast<JobRecord*>(lm_Alloc(sizeof(JobRecord)));
  if (!record) return;
  record->jobId = jobId;
  record->node = port->jobNode;
  if (port->jobTail) port->jobTail->next = record;
  else port->jobHead = record;
  port->jobTail = record;
}

namespace {

void RemoveRecord(PortRecord* port, JobRecord* record) {
  JobRecord* previous = nullptr;
  for (JobRecord* r = port->jobHead; r; previous = r, r = r->next) {
    if (r != record) continue;
    if (previous) previous->next = r->next;
    else port->jobHead = r->next;
    if (port->jobTail == r) port->jobTail = previous;
    lm_Free(r);
    return;
  }
}

HANDLE NodePrinter(const JobRecord* record) { return record->node ? record->node->printer : nullptr; }

}  // namespace

BOOL lm_MarkJobEjected(HANDLE printer, DWORD jobId, JobRecord* record) {
  if (record && (record->flags & JOB_NOTIFIED)) return TRUE;
  lm_SetJobControl(printer, jobId, JOB_CONTROL_LAST_PAGE_EJECTED);
  if (record && record->jobId == jobId) record->flags |= JOB_NOTIFIED;
  return TRUE;
}

BOOL lm_CompleteFirstJob(PortRecord* port) {
  lm_Lock(port);
  JobRecord* first = port->jobHead;
  if (first) {
    lm_MarkJobEjected(NodePrinter(first), first->jobId, first);
    RemoveRecord(port, first);
  }
  lm_Unlock(port);
  return first != nullptr;
}

BOOL lm_EndJobRecords(PortRecord* port, BOOL cancel) {
  lm_Lock(port);
  BOOL result = FALSE;
  bool cleared = false;
  JobRecord* last = port->jobTail;
  if (lm_Has(port, ST_JOB) && lm_Has(port, ST_HEADER_SENT) && last) {
    if (cancel) {
      lm_SetState(port, ST_JOB_END_DONE | ST_JOB_DELETING);
      if (NodePrinter(last)) {
        lm_SetJobControl(NodePrinter(last), last->jobId, JOB_CONTROL_DELETE);
        stv_ChangeJobStatus(port, JS_CANCELLING, TRUE);
      }
      result = TRUE;
    }
    // The job being sent ends here: the manager sees its names go.
    if (port->jobNode) cleared = stv_SetSendingJobInfo(port, FALSE) != FALSE;
  }
  // Job starts still waiting for the manager are moot now; the last one
  // reported becomes the end of the oldest job followed.
  stv_FreeJobInfoQueue(port);
  if (port->jobHead && stv_EndPrintingJobInfo(port, port->jobHead->jobId)) {
    stv_PublishChanged(port);
    stv_PublishPortStatusAll(port);
    lm_SetState(port, ST_JOB_END_DONE);
  }
  if (stv_StoreU32("PrinterQueue", 0, port)) {
    // The manager takes the empty queue after the job's end has settled.
    Sleep(200);
    stv_PublishChanged(port);
  }
  while (port->jobHead && port->jobHead != port->jobTail) {
    JobRecord* r = port->jobHead;
    lm_MarkJobEjected(NodePrinter(r), r->jobId, r);
    RemoveRecord(port, r);
    lm_SetState(port, ST_JOB_END_DONE);
  }
  if ((last = port->jobTail) && (!lm_Has(port, ST_JOB) || cleared)) {
    if (NodePrinter(last)) {
      if (lm_Has(port, ST_JOB)) ++port->ejectCount;
      else lm_MarkJobEjected(NodePrinter(last), last->jobId, last);
    }
    RemoveRecord(port, last);
  }
  if (!port->jobHead) {
    // Nothing followed any longer: the printer is no longer printing for us.
    StatusValue* status = stv_Find("PrinterStatus", port);
    if (status && status->data && stv_Size(status) >= 12) {
      DWORD words[3];
      std::memcpy(words, status->data, sizeof(words));
      if (words[2] & 0x8) {
        words[2] &= ~0x8u;
        stv_Store(status, words, FALSE);
        status->changed = 1;
        stv_PublishChanged(port);
        stv_PublishPortStatusAll(port);
      }
    }
  }
  if (port->portMode & 0x2) port->receiving = 0;
  lm_Unlock(port);
  return result;
}

DWORD lm_CountWaitingJobs(PortRecord* port) {
  HANDLE printer = port->jobNode ? port->jobNode->printer : nullptr;
  HANDLE opened = nullptr;
  if (!printer) {
    PrinterNameCopy name(port);
    opened = OpenByName(name.name);
  }
  DWORD count = 0;
  if (!lm_CountJobsWithout(printer ? printer : opened, lm_Globals().jobStatusMask, &count)) count = 0;
  if (opened) ClosePrinter(opened);
  return count;
}


void lm_SignalCloseEvent(PortRecord* port, DWORD waitMs) {
  PrinterNameCopy printer(port);
  if (!printer.name) return;
  static const WCHAR kPrefix[] = TEXT("Global\\LMCLOSE:");
  WCHAR name[300];
  size_t at = 0;
  for (const WCHAR* p = kPrefix; *p; ++p) name[at++] = *p;
  for (const WCHAR* p = printer.name; *p; ++p) {
    if (at + 1 >= sizeof(name) / sizeof(name[0])) return;  // no such event name
    name[at++] = *p;
  }
  name[at] = 0;
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
  if (!event) return;
  SetEvent(event);
  CloseHandle(event);
  if (waitMs) Sleep(waitMs);
}

// Every waiting job gets its last-page-ejected notice, and the status
// manager learns that the queue is empty and the last job ended.
BOOL lm_EjectAllJobs(PortRecord* port) {
  lm_Lock(port);
  DWORD firstId = port->jobHead ? port->jobHead->jobId : 0;
  for (JobRecord* r = port->jobHead; r; r = r->next)
    if (!(r->flags & JOB_NOTIFIED)) lm_MarkJobEjected(NodePrinter(r), r->jobId, r);
  bool changed = stv_StoreU32("PrinterQueue", 0, port) != FALSE;
  if (port->jobHead && stv_EndPrintingJobInfo(port, firstId)) changed = true;
  lm_Unlock(port);
  if (changed) stv_PublishChanged(port);
  return TRUE;
}

// Read before the port mutex is taken, while a port thread may be reading
// the device ID.
BOOL lm_IsServed(PortRecord* port) { return lm_IsUsb(port) && lm_Flag(port->recognised); }

}  // namespace tolvlm
