// Spooler job rules: a RAW job through StartDocPrinterW ... EndDocPrinter,
// the queue seen through GetJobW and EnumJobsW while the job spools, the
// errors of job calls out of order, AbortPrinter, and GetShortPathNameW.
#include "check.h"

#include <winspool.h>

namespace conf_spooler_jobs {

namespace {

struct Text {
  WCHAR text[260];
  explicit Text(const WCHAR* s) {
    size_t i = 0;
    for (; s && s[i] && i + 1 < 260; ++i) text[i] = s[i];
    text[i] = 0;
  }
  operator LPWSTR() { return text; }
};

HANDLE OpenJobPrinter() {
  const WCHAR* name = conf_PrinterName();
  if (!name) return nullptr;
  Text n(name);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE h = nullptr;
  return OpenPrinterW(n, &h, &defaults) ? h : nullptr;
}

// A RAW document whose output (where the port writes one) goes into the
// test's folder.
DWORD StartRawDoc(HANDLE h, const WCHAR* name, const WCHAR* datatype = TEXT("RAW")) {
  static WCHAR output[MAX_PATH];
  lstrcpynW(output, conf_Folder(), MAX_PATH);
  lstrcatW(output, TEXT("job.prn"));
  Text doc(name), type(datatype);
  DOC_INFO_1W info = {doc, output, datatype ? (LPWSTR)type : nullptr};
  return StartDocPrinterW(h, 1, (LPBYTE)&info);
}

// GetJobW at a level into `buffer`; the call's result.
BOOL GetJobInto(HANDLE h, DWORD id, DWORD level, BYTE* buffer, DWORD size) {
  DWORD needed = 0;
  return GetJobW(h, id, level, buffer, size, &needed);
}

}  // namespace

CONF_TEST(SpoolerJobs, RawJobIsQueuedWhileItSpools) {
  HANDLE h = OpenJobPrinter();
  CHECK(h != nullptr);
  if (!h) return;
  DWORD id = StartRawDoc(h, TEXT("Tolv conformance job"));
  CHECK(id != 0);
  CHECK(StartPagePrinter(h));
  DWORD written = 0;
  char bytes[] = "%-12345X@PJL\r\n";
  CHECK(WritePrinter(h, bytes, 14, &written));
  CHECK_EQ(written, 14u);
  written = 7;
  CHECK(WritePrinter(h, bytes, 0, &written));
  CHECK_EQ(written, 0u);

  BYTE buffer[4096];
  CHECK(GetJobInto(h, id, 1, buffer, sizeof buffer));
  const JOB_INFO_1W* j1 = (const JOB_INFO_1W*)buffer;
  CHECK_EQ(j1->JobId, id);
  CHECK_WSTR(j1->pDocument, TEXT("Tolv conformance job"));
  CHECK_WSTR_AS("spooler_jobs.datatype", j1->pDatatype, TEXT("RAW"));
  CHECK_WSTR(j1->pPrinterName, conf_PrinterName());
  CHECK(GetJobInto(h, id, 2, buffer, sizeof buffer));
  const JOB_INFO_2W* j2 = (const JOB_INFO_2W*)buffer;
  CHECK_EQ(j2->JobId, id);
  CHECK_WSTR(j2->pDocument, TEXT("Tolv conformance job"));

  // The queue holds the job; a probe with no buffer asks for room.
  DWORD needed = 0, returned = 5;
  SetLastError(0);
  CHECK_EQ_AS("spooler_jobs.enum", EnumJobsW(h, 0, 100, 1, nullptr, 0, &needed, &returned), FALSE);
  CHECK_EQ_AS("spooler_jobs.enum", GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  CHECK_EQ(returned, 0u);
  CHECK_AS("spooler_jobs.enum", needed >= sizeof(JOB_INFO_1W));
  if (needed <= sizeof buffer) {
    CHECK_AS("spooler_jobs.enum", EnumJobsW(h, 0, 100, 1, buffer, needed, &needed, &returned));
    bool found = false;
    for (DWORD i = 0; i < returned; ++i) found = found || ((JOB_INFO_1W*)buffer)[i].JobId == id;
    CHECK_AS("spooler_jobs.enum", found);
  }
  SetLastError(0);
  CHECK_EQ(GetJobInto(h, id, 4, buffer, sizeof buffer), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_LEVEL);
  SetLastError(0);
  CHECK_EQ(GetJobInto(h, id + 1000, 1, buffer, sizeof buffer), FALSE);
  CHECK_EQ_AS("spooler_jobs.getjob_error", GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // A second document on the same handle waits for the first to end.
  SetLastError(0);
  CHECK_EQ(StartRawDoc(h, TEXT("second")), 0u);
  CHECK_LASTERROR(ERROR_INVALID_PRINTER_STATE);

  CHECK(EndPagePrinter(h));
  CHECK(EndDocPrinter(h));
  CHECK(ClosePrinter(h));
}

CONF_TEST(SpoolerJobs, JobCallsWithoutADocumentFail) {
  HANDLE h = OpenJobPrinter();
  CHECK(h != nullptr);
  if (!h) return;
  DWORD written = 9;
  char byte = 'x';
  SetLastError(0);
  CHECK_EQ(WritePrinter(h, &byte, 1, &written), FALSE);
  CHECK_LASTERROR(ERROR_SPL_NO_STARTDOC);
  SetLastError(0);
  CHECK_EQ(EndDocPrinter(h), FALSE);
  CHECK_LASTERROR(ERROR_SPL_NO_STARTDOC);
  SetLastError(0);
  CHECK_EQ_AS("spooler_jobs.page_stubs", StartPagePrinter(h), FALSE);
  CHECK_EQ_AS("spooler_jobs.page_stubs", GetLastError(), (DWORD)ERROR_SPL_NO_STARTDOC);
  SetLastError(0);
  CHECK_EQ_AS("spooler_jobs.page_stubs", EndPagePrinter(h), FALSE);
  CHECK_EQ_AS("spooler_jobs.page_stubs", GetLastError(), (DWORD)ERROR_SPL_NO_STARTDOC);
  SetLastError(0);
  CHECK_EQ_AS("spooler_jobs.abort", AbortPrinter(h), FALSE);
  CHECK_EQ_AS("spooler_jobs.abort", GetLastError(), (DWORD)ERROR_SPL_NO_STARTDOC);

  Text doc(TEXT("level"));
  DOC_INFO_1W info = {doc, nullptr, nullptr};
  SetLastError(0);
  CHECK_EQ(StartDocPrinterW(h, 4, (LPBYTE)&info), 0u);
  CHECK_LASTERROR(ERROR_INVALID_LEVEL);
  // A job id not in the queue: nothing to pause.
  SetLastError(0);
  CHECK_EQ(SetJobW(h, 4321, 0, nullptr, JOB_CONTROL_PAUSE), FALSE);
  CHECK_LASTERROR_AS("spooler_jobs.setjob_error", ERROR_INVALID_PARAMETER);
  CHECK(ClosePrinter(h));
}

CONF_TEST(SpoolerJobs, AbortPrinterDeletesTheJob) {
  HANDLE h = OpenJobPrinter();
  CHECK(h != nullptr);
  if (!h) return;
  DWORD id = StartRawDoc(h, TEXT("aborted"));
  CHECK(id != 0);
  DWORD written = 0;
  char bytes[] = "abc";
  CHECK(WritePrinter(h, bytes, 3, &written));
  CHECK(AbortPrinter(h));
  BYTE buffer[2048];
  CHECK_EQ_AS("spooler_jobs.abort", GetJobInto(h, id, 1, buffer, sizeof buffer), FALSE);
  SetLastError(0);
  BOOL ended = EndDocPrinter(h);
  CHECK_EQ_AS("spooler_jobs.abort", ended, FALSE);
  CHECK_EQ_AS("spooler_jobs.abort", GetLastError(), (DWORD)ERROR_SPL_NO_STARTDOC);
  // The handle takes a new document afterwards.
  DWORD again = StartRawDoc(h, TEXT("again"));
  CHECK(again != 0);
  CHECK(again != id);
  CHECK(AbortPrinter(h));
  if (conf_IsWine()) EndDocPrinter(h);  // its AbortPrinter leaves the job open
  CHECK(ClosePrinter(h));
}

CONF_TEST(SpoolerJobs, TwoHandlesSpoolTwoJobs) {
  HANDLE a = OpenJobPrinter();
  HANDLE b = OpenJobPrinter();
  CHECK(a != nullptr && b != nullptr);
  if (!a || !b) return;
  DWORD ida = StartRawDoc(a, TEXT("first"));
  DWORD idb = StartRawDoc(b, TEXT("second"));
  CHECK(ida != 0 && idb != 0);
  CHECK(ida != idb);
  BYTE buffer[2048];
  CHECK(GetJobInto(a, idb, 1, buffer, sizeof buffer));  // any handle of the printer sees both
  CHECK_WSTR(((JOB_INFO_1W*)buffer)->pDocument, TEXT("second"));
  CHECK(AbortPrinter(a));
  CHECK(AbortPrinter(b));
  if (conf_IsWine()) {
    EndDocPrinter(a);
    EndDocPrinter(b);
  }
  CHECK(ClosePrinter(a));
  CHECK(ClosePrinter(b));
}

CONF_TEST(Files, GetShortPathNameW) {
  WCHAR path[MAX_PATH];
  lstrcpynW(path, conf_Folder(), MAX_PATH);
  lstrcatW(path, TEXT("A Long File Name.data"));
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(f != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  CHECK(WriteFile(f, "short", 5, &written, nullptr));
  CloseHandle(f);

  // Too small a buffer: the size needed, with the terminator.
  DWORD needed = GetShortPathNameW(path, nullptr, 0);
  CHECK(needed > 1);
  WCHAR small[2] = {'?', '?'};
  CHECK_EQ(GetShortPathNameW(path, small, 2), needed);
  WCHAR shortPath[MAX_PATH];
  DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
  CHECK_EQ(length + 1, needed);
  CHECK_EQ((DWORD)lstrlenW(shortPath), length);
  // Whatever form it takes, the short path names the same file.
  HANDLE r = CreateFileW(shortPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(r != INVALID_HANDLE_VALUE);
  char text[8] = {};
  DWORD read = 0;
  if (r != INVALID_HANDLE_VALUE) {
    CHECK(ReadFile(r, text, 5, &read, nullptr));
    CloseHandle(r);
  }
  CHECK_STR(text, "short");
  // A folder path that is already short keeps its form.
  WCHAR folder[MAX_PATH];
  lstrcpynW(folder, conf_Folder(), MAX_PATH);
  lstrcatW(folder, TEXT("DIR"));
  CHECK(CreateDirectoryW(folder, nullptr));
  lstrcatW(folder, TEXT("\\FILE.TXT"));
  f = CreateFileW(folder, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(f);
  WCHAR out[MAX_PATH];
  CHECK(GetShortPathNameW(folder, out, MAX_PATH) > 0);
  size_t n = (size_t)lstrlenW(folder);
  CHECK_WSTR(out + n - 12, TEXT("DIR\\FILE.TXT"));
  // A file that does not exist.
  lstrcatW(path, TEXT(".missing"));
  SetLastError(0);
  CHECK_EQ(GetShortPathNameW(path, shortPath, MAX_PATH), 0u);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
}

}  // namespace conf_spooler_jobs
