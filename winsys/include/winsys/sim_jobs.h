// The spooler's jobs as tests see them (part of winsys/sim.h): every job a
// printer was given, with its bytes and the calls made on it, and scripted
// answers of WritePrinter (short writes and failures, call by call).
#pragma once
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// One call made on a job, in the order made. `requested` is WritePrinter's
// byte count or SetJobW's command, `done` the bytes WritePrinter took.
struct JobCall {
  std::string function;  // "StartDocPrinterW", "StartPagePrinter", "WritePrinter", ...
  DWORD requested = 0;
  DWORD done = 0;
  BOOL result = FALSE;
  DWORD error = 0;  // the last error of a failed call
};

struct JobRecord {
  DWORD id = 0;
  std::u16string printer, document, outputFile, datatype, user;
  std::vector<BYTE> devmode;  // the job's DEVMODE (the handle's, else the printer's)
  DWORD status = 0;           // JOB_STATUS_*
  DWORD priority = 0;
  DWORD pages = 0;            // StartPagePrinter calls
  bool spooling = false;      // still open on its handle (no EndDocPrinter yet)
  bool queued = false;        // still in the printer's queue (EnumJobsW shows it)
  bool aborted = false;       // ended by AbortPrinter
  std::vector<BYTE> bytes;    // every byte WritePrinter took, in order
  std::vector<JobCall> calls;
};

// Every job started on the printer since the last Reset, in the order they
// were started, including jobs that have left the queue.
WINSYS_API std::vector<JobRecord> Jobs(const std::u16string& printer);
// Lets go of the records of the printer's jobs that are over (out of the
// queue, no longer spooling, not at a port), for a program that prints on
// one printer for a long time; answers how many went. Jobs() and FindJob()
// no longer see them.
WINSYS_API size_t ForgetJobs(const std::u16string& printer);
// One job by id (any printer); false when there is none.
WINSYS_API bool FindJob(DWORD jobId, JobRecord* out);

// The answers of the next WritePrinter calls on the printer's jobs, one per
// call in order; calls after the last answer take all their bytes. An answer
// with `error` 0 takes at most `maxBytes` bytes and succeeds (a short write
// when fewer than asked); one with an error takes nothing and fails with it.
// Plain failures can also be injected with FailCall("WritePrinter", ...),
// which is checked first.
struct WriteAnswer {
  DWORD maxBytes = 0xFFFFFFFFu;
  DWORD error = 0;
};
WINSYS_API bool ScriptWritePrinter(const std::u16string& printer, const std::vector<WriteAnswer>& answers);

}  // namespace winsys::sim
