// Spooling a job on a printer handle: StartDocPrinterW, StartPagePrinter,
// WritePrinter, EndPagePrinter, EndDocPrinter and AbortPrinter. Each job keeps
// its bytes and the calls made on it; nothing is despooled here.
#include "jobs.h"

#include <algorithm>
#include <new>

namespace winsys::spooler {
namespace {

DWORD lastJobId = 0;  // guarded by the spooler's lock; ids are unique across printers
unsigned long long lastQueueKey = 0;
JobSpooledListener spooledListener = nullptr;  // guarded by the spooler's lock

void ResetJobs() {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  lastJobId = 0;
  lastQueueKey = 0;
}
internal::ResetHook g_resetJobs(&ResetJobs);
sim::FaultPoints g_faultsJobs({"AbortPrinter", "EndDocPrinter", "EndPagePrinter", "EnumJobsW", "GetJobW", "SetJobW",
                              "StartDocPrinterW", "StartPagePrinter", "WritePrinter"});

void Log(Job& job, const char* function, BOOL result, DWORD error, DWORD requested = 0, DWORD done = 0) {
  job.calls.push_back(sim::JobCall{function, requested, done, result, result ? 0 : error});
}

// A job leaves the queue (lock held).
void Unqueue(Job& job, DWORD statusBits) {
  job.queued = false;
  job.status |= statusBits;
}

// The end of spooling (EndDocPrinter and ClosePrinter): a job deleted while
// it spooled leaves the queue now.
void FinishSpooling(PrinterHandle& h, Job& job) {
  job.spooling = false;
  job.status &= ~DWORD{JOB_STATUS_SPOOLING};
  if (job.status & JOB_STATUS_DELETING) Unqueue(job, JOB_STATUS_DELETED);
  h.job.reset();
}

// The user's and the computer's names for a new job (asked before the lock).
void Identity(std::u16string* user, std::u16string* machine) {
  WCHAR buffer[256];
  DWORD size = 256;
  *user = GetUserNameW(buffer, &size) ? std::u16string(buffer) : std::u16string();
  size = 256;
  *machine = GetComputerNameW(buffer, &size) ? u"\\\\" + std::u16string(buffer) : std::u16string();
}

// The handle's job for a call that needs one (lock held): null with *error set.
std::shared_ptr<Job> HandleJob(State& s, HANDLE hPrinter, std::shared_ptr<PrinterHandle>* handle, DWORD* error) {
  *handle = FindHandle(s, hPrinter, error);
  if (!*handle) return nullptr;
  if (!(*handle)->job) {
    *error = ERROR_SPL_NO_STARTDOC;
    return nullptr;
  }
  return (*handle)->job;
}

// The start of a job call that takes no bytes (lock held): the handle's job
// with the call logged, or null with the last error set (an injected failure
// is logged too).
std::shared_ptr<Job> JobStep(State& s, HANDLE hPrinter, const char* function,
                             std::shared_ptr<PrinterHandle>* handle) {
  DWORD error = 0;
  auto job = HandleJob(s, hPrinter, handle, &error);
  if (job && winsys::sim::Faulted(function, &error)) {
    Log(*job, function, FALSE, error);
    job = nullptr;
  }
  if (!job) {
    SetLastError(error);
    return nullptr;
  }
  Log(*job, function, TRUE, 0);
  return job;
}

// StartPagePrinter and EndPagePrinter: a step of the job, pages counted.
BOOL PageStep(HANDLE hPrinter, const char* function, bool startsPage) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  std::shared_ptr<PrinterHandle> handle;
  auto job = JobStep(s, hPrinter, function, &handle);
  if (!job) return FALSE;
  if (startsPage) ++job->pages;
  return TRUE;
}

}  // namespace

void JobBytes::Append(const BYTE* bytes, size_t n) {
  while (n > 0) {
    if (blocks_.empty() || blocks_.back().size() == kBlock) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlock);
    }
    std::vector<BYTE>& block = blocks_.back();
    size_t take = std::min(n, kBlock - block.size());
    block.insert(block.end(), bytes, bytes + take);
    bytes += take;
    n -= take;
    size_ += take;
  }
}

std::vector<BYTE> JobBytes::Flat() const {
  std::vector<BYTE> out;
  out.reserve(size_);
  for (const auto& block : blocks_) out.insert(out.end(), block.begin(), block.end());
  return out;
}

bool KnownDatatype(std::u16string_view datatype) {
  static const char16_t* const kKnown[] = {u"RAW", u"RAW [FF appended]", u"RAW [FF auto]", u"TEXT",
                                           u"NT EMF 1.003", u"NT EMF 1.006", u"NT EMF 1.007", u"NT EMF 1.008"};
  for (const char16_t* k : kKnown)
    if (internal::EqualNoCase(k, datatype)) return true;
  return false;
}

std::vector<std::shared_ptr<Job>> Queue(const Printer& p) {
  std::vector<std::shared_ptr<Job>> queue;
  for (const auto& j : p.jobs)
    if (j->queued) queue.push_back(j);
  std::stable_sort(queue.begin(), queue.end(), [](const auto& a, const auto& b) { return a->queueKey < b->queueKey; });
  return queue;
}

void DeleteJob(Job& job) {
  job.status |= JOB_STATUS_DELETING;
  if (!job.spooling && !job.despooling) Unqueue(job, JOB_STATUS_DELETED);
}

void PurgeJobs(Printer& p) {
  for (auto& j : p.jobs)
    if (j->queued) DeleteJob(*j);
}

std::shared_ptr<Job> EndJobOnClose(Printer& p, PrinterHandle& h) {
  auto job = h.job;
  if (!job) return nullptr;
  Log(*job, "ClosePrinter", TRUE, 0);
  FinishSpooling(h, *job);
  return job;
}

void SetJobSpooledListener(JobSpooledListener listener) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  spooledListener = listener;
}

void AnnounceSpooled(const std::shared_ptr<Printer>& printer, DWORD jobId) {
  JobSpooledListener listener;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    listener = spooledListener;
  }
  if (listener) listener(printer, jobId);
}

unsigned long long NextQueueKey() { return ++lastQueueKey; }

namespace {

// The spooler's job of a printer by id (lock held); null when the printer or
// the job is unknown.
Job* FindJobOf(State& s, const std::u16string& printer, DWORD jobId) {
  auto p = FindPrinter(s, printer);
  if (!p) return nullptr;
  for (auto& j : p->jobs)
    if (j->id == jobId) return j.get();
  return nullptr;
}

}  // namespace

bool BeginDespool(const std::u16string& printer, DWORD jobId) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  Job* job = FindJobOf(s, printer, jobId);
  if (!job) return true;
  if (!job->queued) return false;
  job->despooling = true;
  job->status |= JOB_STATUS_PRINTING;
  return true;
}

bool DespoolCancelled(const std::u16string& printer, DWORD jobId) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  Job* job = FindJobOf(s, printer, jobId);
  return job && (job->status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED));
}

void EndDespool(const std::u16string& printer, DWORD jobId) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  Job* job = FindJobOf(s, printer, jobId);
  if (!job || !job->despooling) return;
  job->despooling = false;
  job->status &= ~DWORD{JOB_STATUS_PRINTING};
  if (job->status & JOB_STATUS_DELETING) Unqueue(*job, JOB_STATUS_DELETED);
}

}  // namespace winsys::spooler

using namespace winsys::spooler;

DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) try {
  std::u16string user, machine;
  Identity(&user, &machine);
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("StartDocPrinterW", &error)) return Fail(error);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!pDocInfo) return Fail(ERROR_INVALID_PARAMETER);
  if (!(handle->access & PRINTER_ACCESS_USE)) return Fail(ERROR_ACCESS_DENIED);
  if (handle->job) return Fail(ERROR_INVALID_PRINTER_STATE);
  DOC_INFO_1W doc;
  std::memcpy(&doc, pDocInfo, sizeof doc);
  Printer& p = *handle->printer;
  std::u16string datatype = doc.pDatatype && *doc.pDatatype ? std::u16string(doc.pDatatype)
                            : !handle->datatype.empty()     ? handle->datatype
                                                            : p.datatype;
  if (!KnownDatatype(datatype)) return Fail(ERROR_INVALID_DATATYPE);
  auto job = std::make_shared<Job>();
  job->id = ++lastJobId;
  job->queueKey = NextQueueKey();
  if (doc.pDocName) job->document = doc.pDocName;
  if (doc.pOutputFile) job->outputFile = doc.pOutputFile;
  job->datatype = datatype;
  job->user = user;
  job->notifyName = user;
  job->machine = machine;
  job->devmode = handle->devmode.empty() ? p.devmode : handle->devmode;
  FILETIME now;
  unsigned long long t = winsys::internal::NowFileTime();
  now.dwLowDateTime = static_cast<DWORD>(t);
  now.dwHighDateTime = static_cast<DWORD>(t >> 32);
  FileTimeToSystemTime(&now, &job->submitted);
  Log(*job, "StartDocPrinterW", TRUE, 0);
  p.jobs.push_back(job);
  handle->job = job;
  return job->id;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI StartPagePrinter(HANDLE hPrinter) { return PageStep(hPrinter, "StartPagePrinter", true); }

BOOL WINAPI EndPagePrinter(HANDLE hPrinter) { return PageStep(hPrinter, "EndPagePrinter", false); }

BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) try {
  if (pcWritten) *pcWritten = 0;
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  std::shared_ptr<PrinterHandle> handle;
  auto job = HandleJob(s, hPrinter, &handle, &error);
  if (!job) return Fail(error);
  auto fail = [&](DWORD e) {
    Log(*job, "WritePrinter", FALSE, e, cbBuf, 0);
    return Fail(e);
  };
  if (!pcWritten || (!pBuf && cbBuf > 0)) return fail(ERROR_INVALID_PARAMETER);
  if (winsys::sim::Faulted("WritePrinter", &error)) return fail(error);
  if (job->status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) return fail(ERROR_PRINT_CANCELLED);
  DWORD take = cbBuf;
  auto& script = handle->printer->writeScript;
  if (!script.empty()) {
    auto answer = script.front();
    script.erase(script.begin());
    if (answer.second != 0) return fail(answer.second);
    take = std::min(take, answer.first);
  }
  const BYTE* bytes = static_cast<const BYTE*>(pBuf);
  job->bytes.Append(bytes, take);
  *pcWritten = take;
  Log(*job, "WritePrinter", TRUE, 0, cbBuf, take);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI EndDocPrinter(HANDLE hPrinter) try {
  std::shared_ptr<Printer> printer;
  DWORD id = 0;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    std::shared_ptr<PrinterHandle> handle;
    auto job = JobStep(s, hPrinter, "EndDocPrinter", &handle);
    if (!job) return FALSE;
    FinishSpooling(*handle, *job);
    if (job->queued) {
      printer = handle->printer;
      id = job->id;
    }
  }
  if (printer) AnnounceSpooled(printer, id);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI AbortPrinter(HANDLE hPrinter) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  std::shared_ptr<PrinterHandle> handle;
  auto job = JobStep(s, hPrinter, "AbortPrinter", &handle);
  if (!job) return FALSE;
  job->aborted = true;
  job->spooling = false;
  job->status &= ~DWORD{JOB_STATUS_SPOOLING};
  Unqueue(*job, JOB_STATUS_DELETED);
  handle->job.reset();
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}
