// Spooler jobs: what StartDocPrinterW ... EndDocPrinter spool, kept on their
// printer (Printer::jobs) under the spooler's lock, and the helpers that the
// printer calls and a despooler share.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "spooler_state.h"
#include "winsys/sim_jobs.h"

namespace winsys::spooler {

// The bytes of a job in blocks of 1 MiB, so that a long job grows without
// copying what it holds.
class JobBytes {
 public:
  void Append(const BYTE* bytes, size_t n);
  size_t Size() const { return size_; }
  std::vector<BYTE> Flat() const;
  // A despooler takes a copy of the whole job as one block.
  operator std::vector<BYTE>() const { return Flat(); }

 private:
  static constexpr size_t kBlock = size_t{1} << 20;
  std::vector<std::vector<BYTE>> blocks_;
  size_t size_ = 0;
};

struct Job {
  DWORD id = 0;
  std::u16string document, outputFile, datatype, user, machine, notifyName, statusText;
  std::vector<BYTE> devmode;
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD priority = DEF_PRIORITY;
  DWORD pages = 0;
  DWORD pagesPrinted = 0;
  SYSTEMTIME submitted{};
  bool spooling = true;  // open on its handle until EndDocPrinter, AbortPrinter or ClosePrinter
  bool despooling = false;  // its port is sending it: from StartDocPort until EndDocPort returned
  bool queued = true;    // in the printer's queue
  bool aborted = false;
  bool sentToPrinter = false;
  bool lastPageEjected = false;
  unsigned long long queueKey = 0;  // queue order (SetJobW can move a job)
  JobBytes bytes;
  std::vector<sim::JobCall> calls;
};

// Data types that the print processor takes (StartDocPrinterW, PRINTER_DEFAULTS).
bool KnownDatatype(std::u16string_view datatype);
// A key after every queue key given so far (lock held).
unsigned long long NextQueueKey();
// The printer's queue in order (lock held).
std::vector<std::shared_ptr<Job>> Queue(const Printer& p);
// Deletes a job (JOB_CONTROL_DELETE, PRINTER_CONTROL_PURGE; lock held). A job
// still spooling or at its port is only marked deleting: it leaves the queue
// when EndDocPrinter ends its spooling or its port's EndDocPort returned,
// and its writes fail meanwhile. Any other job leaves the queue at once.
void DeleteJob(Job& job);
// Removes every job from the queue (PRINTER_CONTROL_PURGE; lock held).
void PurgeJobs(Printer& p);
// Ends the handle's job as EndDocPrinter does (ClosePrinter of a handle whose
// job is still open; lock held). Answers the ended job (null when none), to be
// announced with AnnounceSpooled once the lock is released.
std::shared_ptr<Job> EndJobOnClose(Printer& p, PrinterHandle& h);

// Called without the spooler's lock each time a job has been spooled whole
// (EndDocPrinter, or ClosePrinter ending it): a despooler can take it then.
using JobSpooledListener = void (*)(const std::shared_ptr<Printer>& printer, DWORD jobId);
void SetJobSpooledListener(JobSpooledListener listener);
void AnnounceSpooled(const std::shared_ptr<Printer>& printer, DWORD jobId);

// The despooler's side of a job, by printer name and job id (each takes the
// lock). BeginDespool marks the job printing before its port is started:
// false when the job left the queue before its turn (deleted), true when it
// is queued or is no job of the spooler's (one handed to the despooler
// directly). DespoolCancelled tells the despooler to stop offering the job's
// bytes to the port. EndDespool follows the port's EndDocPort: the job is no
// longer printing, and a job deleted meanwhile leaves the queue.
bool BeginDespool(const std::u16string& printer, DWORD jobId);
bool DespoolCancelled(const std::u16string& printer, DWORD jobId);
void EndDespool(const std::u16string& printer, DWORD jobId);

}  // namespace winsys::spooler
