// The printer's queue as callers see it: EnumJobsW, GetJobW and SetJobW at
// levels 1 and 2, and the JOB_CONTROL_* commands.
#include <algorithm>
#include <new>

#include "jobs.h"

namespace winsys::spooler {
namespace {

size_t JobStructSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(JOB_INFO_1W);
    case 2: return sizeof(JOB_INFO_2W);
    default: return 0;
  }
}

LPWSTR OptionalString(InfoPacker& pk, const std::u16string& text) {
  return text.empty() ? nullptr : pk.String(text);
}

// Writes (or measures) entry `index` of a JOB_INFO_<level> array.
void PackJob(InfoPacker& pk, size_t index, const Printer& p, const Job& j, DWORD position, DWORD level) {
  if (level == 1) {
    JOB_INFO_1W info{};
    info.JobId = j.id;
    info.pPrinterName = pk.String(p.name);
    info.pMachineName = pk.String(j.machine);
    info.pUserName = pk.String(j.user);
    info.pDocument = pk.String(j.document);
    info.pDatatype = pk.String(j.datatype);
    info.pStatus = OptionalString(pk, j.statusText);
    info.Status = j.status;
    info.Priority = j.priority;
    info.Position = position;
    info.TotalPages = j.pages;
    info.PagesPrinted = j.pagesPrinted;
    info.Submitted = j.submitted;
    pk.Put(index, info);
    return;
  }
  JOB_INFO_2W info{};
  info.JobId = j.id;
  info.pDevMode = static_cast<LPDEVMODEW>(pk.Block(j.devmode.data(), j.devmode.size()));
  info.pPrinterName = pk.String(p.name);
  info.pMachineName = pk.String(j.machine);
  info.pUserName = pk.String(j.user);
  info.pDocument = pk.String(j.document);
  info.pNotifyName = pk.String(j.notifyName);
  info.pDatatype = pk.String(j.datatype);
  info.pPrintProcessor = pk.String(p.printProcessor);
  info.pParameters = pk.String(u"");
  info.pDriverName = pk.String(p.driver);
  info.pStatus = OptionalString(pk, j.statusText);
  info.pSecurityDescriptor = nullptr;
  info.Status = j.status;
  info.Priority = j.priority;
  info.Position = position;
  info.TotalPages = j.pages;
  info.Size = j.bytes.Size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(j.bytes.Size());
  info.Submitted = j.submitted;
  info.PagesPrinted = j.pagesPrinted;
  pk.Put(index, info);
}

// Packs queue entries [first, first + count) with the buffer rules of the
// Get and Enum calls.
BOOL PackJobs(const Printer& p, const std::vector<std::shared_ptr<Job>>& queue, size_t first, size_t count,
              DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  size_t structBytes = JobStructSize(level) * count;
  for (int pass = 0; pass < 2; ++pass) {
    InfoPacker pk(pass ? buffer : nullptr, structBytes);
    for (size_t i = 0; i < count; ++i)
      PackJob(pk, i, p, *queue[first + i], static_cast<DWORD>(first + i + 1), level);
    if (pass == 0) {
      if (pk.Size() > 0xFFFFFFFFu) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      *pcbNeeded = static_cast<DWORD>(pk.Size());
      if (pcReturned) *pcReturned = 0;
      DWORD error = 0;
      if (!CheckBuffer(buffer, cbBuf, pk.Size(), &error)) return Fail(error);
    }
  }
  if (pcReturned) *pcReturned = static_cast<DWORD>(count);
  return TRUE;
}

// The position of a job in the queue (0-based); queue.size() when absent.
size_t PositionOf(const std::vector<std::shared_ptr<Job>>& queue, DWORD id) {
  for (size_t i = 0; i < queue.size(); ++i)
    if (queue[i]->id == id) return i;
  return queue.size();
}

// Moves a job to a 1-based position of the queue.
void MoveJob(std::vector<std::shared_ptr<Job>> queue, size_t from, DWORD position) {
  size_t to = std::min<size_t>(position - 1, queue.size() - 1);
  auto job = queue[from];
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(from));
  queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(to), job);
  for (auto& j : queue) j->queueKey = NextQueueKey();
}

// A job printed whole leaves the queue, or stays as printed when the printer
// keeps printed jobs. The port sends it (JOB_CONTROL_SENT_TO_PRINTER); a
// printer with bidirectional support also waits for the language monitor's
// JOB_CONTROL_LAST_PAGE_EJECTED.
void CompleteIfDone(const Printer& p, Job& j) {
  bool bidi = (p.attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) != 0;
  if (j.spooling || !j.sentToPrinter || (bidi && !j.lastPageEjected)) return;
  j.status &= ~DWORD{JOB_STATUS_PRINTING};
  j.status |= JOB_STATUS_PRINTED;
  if (p.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS)
    j.status |= JOB_STATUS_COMPLETE;
  else
    j.queued = false;
}

BOOL Control(const Printer& p, Job& j, DWORD command) {
  switch (command) {
    case JOB_CONTROL_PAUSE: j.status |= JOB_STATUS_PAUSED; return TRUE;
    case JOB_CONTROL_RESUME: j.status &= ~DWORD{JOB_STATUS_PAUSED}; return TRUE;
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE: DeleteJob(j); return TRUE;
    case JOB_CONTROL_RESTART:
      j.status |= JOB_STATUS_RESTART;
      j.status &= ~DWORD{JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE};
      j.sentToPrinter = j.lastPageEjected = false;
      j.pagesPrinted = 0;
      return TRUE;
    case JOB_CONTROL_SENT_TO_PRINTER:
      j.sentToPrinter = true;
      CompleteIfDone(p, j);
      return TRUE;
    case JOB_CONTROL_LAST_PAGE_EJECTED:
      j.lastPageEjected = true;
      CompleteIfDone(p, j);
      return TRUE;
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
}  // namespace winsys::spooler

using namespace winsys::spooler;

BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                      LPDWORD pcbNeeded, LPDWORD pcReturned) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("EnumJobsW", &error)) return Fail(error);
  if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (JobStructSize(Level) == 0) return Fail(ERROR_INVALID_LEVEL);
  auto queue = Queue(*handle->printer);
  size_t first = std::min<size_t>(FirstJob, queue.size());
  size_t count = std::min<size_t>(NoJobs, queue.size() - first);
  return PackJobs(*handle->printer, queue, first, count, Level, pJob, cbBuf, pcbNeeded, pcReturned);
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("GetJobW", &error)) return Fail(error);
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  auto queue = Queue(*handle->printer);
  size_t at = PositionOf(queue, JobId);
  if (at == queue.size()) return Fail(ERROR_INVALID_PARAMETER);
  if (JobStructSize(Level) == 0) return Fail(ERROR_INVALID_LEVEL);
  return PackJobs(*handle->printer, queue, at, 1, Level, pJob, cbBuf, pcbNeeded, nullptr);
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("SetJobW", &error)) return Fail(error);
  Printer& p = *handle->printer;
  auto queue = Queue(p);
  size_t at = PositionOf(queue, JobId);
  if (at == queue.size()) return Fail(ERROR_INVALID_PARAMETER);
  Job& j = *queue[at];
  if (Level == 0) {
    BOOL ok = Control(p, j, Command);
    j.calls.push_back(winsys::sim::JobCall{"SetJobW", Command, 0, ok, ok ? 0 : DWORD{ERROR_INVALID_PARAMETER}});
    return ok;
  }
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pJob || Command != 0) return Fail(ERROR_INVALID_PARAMETER);
  // Both levels start with the same fields up to pDocument; read each level whole.
  DWORD priority = 0, position = 0;
  LPWSTR document = nullptr, statusText = nullptr, notify = nullptr;
  if (Level == 1) {
    JOB_INFO_1W info;
    std::memcpy(&info, pJob, sizeof info);
    priority = info.Priority;
    position = info.Position;
    document = info.pDocument;
    statusText = info.pStatus;
  } else {
    JOB_INFO_2W info;
    std::memcpy(&info, pJob, sizeof info);
    priority = info.Priority;
    position = info.Position;
    document = info.pDocument;
    statusText = info.pStatus;
    notify = info.pNotifyName;
  }
  if (priority != 0 && (priority < MIN_PRIORITY || priority > MAX_PRIORITY)) return Fail(ERROR_INVALID_PARAMETER);
  if (priority) j.priority = priority;
  if (document) j.document = document;
  if (statusText) j.statusText = statusText;
  if (notify) j.notifyName = notify;
  if (position != JOB_POSITION_UNSPECIFIED) MoveJob(queue, at, position);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}
