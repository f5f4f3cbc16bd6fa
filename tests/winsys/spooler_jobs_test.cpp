// Spooler jobs: spooling RAW jobs through printer handles, the queue that
// EnumJobsW/GetJobW/SetJobW show, job control, and the simulation's job
// records with scripted WritePrinter answers.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <winsys/sim.h>

namespace spooler_jobs_test {

namespace {

namespace sim = winsys::sim;

const std::u16string kPrinter = u"Job Printer";

class SpoolerJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::DriverSpec d;
    d.name = u"Job Driver";
    d.driverFile = {"", u"TOLVGR.DLL"};
    ASSERT_TRUE(sim::InstallDriver(d));
    sim::PrinterSpec p;
    p.name = kPrinter;
    p.driver = d.name;
    p.devmode = DevMode(u"printer", 8);
    ASSERT_TRUE(sim::InstallPrinter(p));
  }
  void TearDown() override {
    for (HANDLE h : open_) ClosePrinter(h);
  }

  // A DEVMODE with a recognisable device name and driver-extra bytes.
  static std::vector<BYTE> DevMode(const std::u16string& device, WORD extra) {
    std::vector<BYTE> dm(sizeof(DEVMODEW) + extra, 0xA5);
    DEVMODEW head{};
    std::memcpy(head.dmDeviceName, device.c_str(), (device.size() + 1) * sizeof(WCHAR));
    head.dmSize = sizeof(DEVMODEW);
    head.dmDriverExtra = extra;
    std::memcpy(dm.data(), &head, sizeof head);
    return dm;
  }

  HANDLE Open(PRINTER_DEFAULTSW* defaults = nullptr) {
    std::u16string name = kPrinter;
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, defaults));
    if (h) open_.push_back(h);
    return h;
  }
  void Close(HANDLE h) {
    EXPECT_TRUE(ClosePrinter(h));
    open_.erase(std::find(open_.begin(), open_.end(), h));
  }

  static DWORD StartDoc(HANDLE h, const WCHAR* name, const WCHAR* datatype = TEXT("RAW")) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(name), nullptr, const_cast<LPWSTR>(datatype)};
    return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  }
  static BOOL Write(HANDLE h, const std::string& bytes, DWORD* written) {
    return WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), written);
  }

  // EnumJobsW at a level into a buffer of the probed size.
  static std::vector<BYTE> EnumBlock(HANDLE h, DWORD level, DWORD* count, DWORD first = 0, DWORD most = 100) {
    DWORD needed = 0;
    EnumJobsW(h, first, most, level, nullptr, 0, &needed, count);
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(EnumJobsW(h, first, most, level, buffer.data(), needed, &needed, count));
    return buffer;
  }
  static std::vector<DWORD> QueueIds(HANDLE h) {
    DWORD count = 0;
    auto block = EnumBlock(h, 1, &count);
    std::vector<DWORD> ids;
    for (DWORD i = 0; i < count; ++i) ids.push_back(reinterpret_cast<JOB_INFO_1W*>(block.data())[i].JobId);
    return ids;
  }
  static std::vector<std::string> CallNames(const sim::JobRecord& job) {
    std::vector<std::string> names;
    for (const auto& c : job.calls) names.push_back(c.function);
    return names;
  }

  std::vector<HANDLE> open_;
};

std::string AsString(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(SpoolerJobs, RawJobKeepsItsBytesCallsAndQueueEntry) {
  HANDLE h = Open();
  DWORD id = StartDoc(h, TEXT("Report"));
  ASSERT_NE(id, 0u);
  DWORD written = 0;
  ASSERT_TRUE(StartPagePrinter(h));
  ASSERT_TRUE(Write(h, "%-12345X@PJL\r\n", &written));
  EXPECT_EQ(written, 14u);
  ASSERT_TRUE(Write(h, "", &written));
  EXPECT_EQ(written, 0u);
  ASSERT_TRUE(Write(h, "page", &written));
  ASSERT_TRUE(EndPagePrinter(h));

  // While spooling the queue shows it with JOB_STATUS_SPOOLING.
  std::vector<BYTE> info(4096);
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(h, id, 1, info.data(), static_cast<DWORD>(info.size()), &needed));
  EXPECT_TRUE(reinterpret_cast<JOB_INFO_1W*>(info.data())->Status & JOB_STATUS_SPOOLING);
  ASSERT_TRUE(EndDocPrinter(h));

  auto jobs = sim::Jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 1u);
  const auto& job = jobs[0];
  EXPECT_EQ(job.id, id);
  EXPECT_EQ(AsString(job.bytes), "%-12345X@PJL\r\npage");
  EXPECT_EQ(CallNames(job), (std::vector<std::string>{"StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                                                      "WritePrinter", "WritePrinter", "EndPagePrinter",
                                                      "EndDocPrinter"}));
  EXPECT_EQ(job.calls[2].requested, 14u);
  EXPECT_EQ(job.calls[2].done, 14u);
  EXPECT_EQ(job.pages, 1u);
  EXPECT_FALSE(job.spooling);
  EXPECT_TRUE(job.queued);  // nothing despools it
  EXPECT_EQ(job.datatype, u"RAW");
  EXPECT_EQ(job.devmode, DevMode(u"printer", 8));

  DWORD count = 0;
  auto block = EnumBlock(h, 2, &count);
  ASSERT_EQ(count, 1u);
  const auto* j2 = reinterpret_cast<JOB_INFO_2W*>(block.data());
  EXPECT_EQ(j2->JobId, id);
  EXPECT_EQ(std::u16string(j2->pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(j2->pDocument), u"Report");
  EXPECT_EQ(std::u16string(j2->pDatatype), u"RAW");
  EXPECT_EQ(std::u16string(j2->pDriverName), u"Job Driver");
  EXPECT_EQ(j2->Status & JOB_STATUS_SPOOLING, 0u);
  EXPECT_EQ(j2->Size, 18u);
  EXPECT_EQ(j2->TotalPages, 1u);
  EXPECT_EQ(j2->Position, 1u);
  ASSERT_NE(j2->pDevMode, nullptr);
  EXPECT_EQ(j2->pDevMode->dmDriverExtra, 8u);
  EXPECT_GE(j2->Submitted.wYear, 2000);

  // The printer counts its queued jobs.
  DWORD pneeded = 0;
  GetPrinterW(h, 2, nullptr, 0, &pneeded);
  std::vector<BYTE> pinfo(pneeded);
  ASSERT_TRUE(GetPrinterW(h, 2, pinfo.data(), pneeded, &pneeded));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(pinfo.data())->cJobs, 1u);
}

// A program that prints on one printer for a long time lets go of the
// records of jobs that are over: a job still spooling, or still queued, is kept.
TEST_F(SpoolerJobs, ForgetJobsDropsOnlyJobsThatAreOver) {
  HANDLE h = Open();
  const DWORD deleted = StartDoc(h, TEXT("Deleted"));
  ASSERT_NE(deleted, 0u);
  ASSERT_TRUE(EndDocPrinter(h));
  ASSERT_TRUE(SetJobW(h, deleted, 0, nullptr, JOB_CONTROL_DELETE));
  const DWORD queued = StartDoc(h, TEXT("Queued"));
  ASSERT_NE(queued, 0u);
  ASSERT_TRUE(EndDocPrinter(h));
  HANDLE other = Open();
  const DWORD spooling = StartDoc(other, TEXT("Spooling"));
  ASSERT_NE(spooling, 0u);
  // Deleting a job still spooling only marks it: it stays until its end.
  ASSERT_TRUE(SetJobW(h, spooling, 0, nullptr, JOB_CONTROL_DELETE));

  EXPECT_EQ(1u, sim::ForgetJobs(kPrinter));
  EXPECT_FALSE(sim::FindJob(deleted, nullptr));
  EXPECT_TRUE(sim::FindJob(queued, nullptr));
  EXPECT_TRUE(sim::FindJob(spooling, nullptr));
  EXPECT_EQ(0u, sim::ForgetJobs(kPrinter));
  EXPECT_EQ(0u, sim::ForgetJobs(u"No Such Printer"));

  ASSERT_TRUE(EndDocPrinter(other));
  EXPECT_EQ(1u, sim::ForgetJobs(kPrinter));
  EXPECT_EQ(1u, sim::Jobs(kPrinter).size());
  EXPECT_EQ(QueueIds(h), std::vector<DWORD>{queued});
}

TEST_F(SpoolerJobs, JobCallsRefuseWhatWindowsRefuses) {
  HANDLE h = Open();
  DWORD written = 7;
  struct Case {
    const char* call;
    BOOL result;
  };
  // Without a document every job call fails with ERROR_SPL_NO_STARTDOC.
  std::vector<Case> noDoc = {{"StartPagePrinter", StartPagePrinter(h)},
                             {"WritePrinter", Write(h, "x", &written)},
                             {"EndPagePrinter", EndPagePrinter(h)},
                             {"EndDocPrinter", EndDocPrinter(h)},
                             {"AbortPrinter", AbortPrinter(h)}};
  for (const auto& c : noDoc) {
    SCOPED_TRACE(c.call);
    EXPECT_FALSE(c.result);
  }
  EXPECT_EQ(written, 0u);
  SetLastError(0);
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));

  DOC_INFO_1W doc{const_cast<LPWSTR>(TEXT("d")), nullptr, const_cast<LPWSTR>(TEXT("RAW"))};
  struct StartCase {
    const char* what;
    HANDLE handle;
    DWORD level;
    const WCHAR* datatype;
    DWORD error;
  };
  const StartCase starts[] = {
      {"level 2", h, 2, TEXT("RAW"), ERROR_INVALID_LEVEL},
      {"unknown data type", h, 1, TEXT("PSCRIPT1"), ERROR_INVALID_DATATYPE},
      {"bad handle", reinterpret_cast<HANDLE>(0x1234), 1, TEXT("RAW"), ERROR_INVALID_HANDLE},
  };
  for (const auto& c : starts) {
    SCOPED_TRACE(c.what);
    doc.pDatatype = const_cast<LPWSTR>(c.datatype);
    SetLastError(0);
    EXPECT_EQ(StartDocPrinterW(c.handle, c.level, reinterpret_cast<LPBYTE>(&doc)), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(StartDocPrinterW(h, 1, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(sim::Jobs(kPrinter).empty());

  ASSERT_NE(StartDoc(h, TEXT("first")), 0u);
  SetLastError(0);
  EXPECT_EQ(StartDoc(h, TEXT("second")), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
  EXPECT_FALSE(WritePrinter(h, nullptr, 4, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  std::vector<BYTE> info(1024);
  DWORD needed = 0;
  struct GetCase {
    const char* what;
    DWORD id, level, error;
  };
  DWORD id = sim::Jobs(kPrinter)[0].id;
  const GetCase gets[] = {{"unknown id", id + 100, 1, ERROR_INVALID_PARAMETER},
                          {"level 3", id, 3, ERROR_INVALID_LEVEL}};
  for (const auto& c : gets) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_FALSE(GetJobW(h, c.id, c.level, info.data(), 1024, &needed));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(SetJobW(h, id + 100, 0, nullptr, JOB_CONTROL_PAUSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetJobW(h, id, 0, nullptr, 99));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetJobW(h, id, 3, info.data(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  DWORD count = 0;
  EXPECT_FALSE(EnumJobsW(h, 0, 1, 1, nullptr, 0, nullptr, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(EnumJobsW(h, 0, 1, 1, nullptr, 0, &needed, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SpoolerJobs, HandleDefaultsGiveTheJobItsDataTypeAndDevMode) {
  auto handleDm = DevMode(u"handle", 4);
  PRINTER_DEFAULTSW defaults{const_cast<LPWSTR>(TEXT("TEXT")), reinterpret_cast<DEVMODEW*>(handleDm.data()),
                             PRINTER_ACCESS_USE};
  HANDLE h = Open(&defaults);
  ASSERT_NE(StartDoc(h, TEXT("a"), nullptr), 0u);
  ASSERT_TRUE(EndDocPrinter(h));
  ASSERT_NE(StartDoc(h, TEXT("b"), TEXT("RAW")), 0u);  // the document's own type wins
  ASSERT_TRUE(EndDocPrinter(h));
  auto jobs = sim::Jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].datatype, u"TEXT");
  EXPECT_EQ(jobs[0].devmode, handleDm);
  EXPECT_EQ(jobs[1].datatype, u"RAW");

  std::u16string name = kPrinter;
  defaults.pDatatype = const_cast<LPWSTR>(TEXT("BOGUS"));
  HANDLE bad = nullptr;
  EXPECT_FALSE(OpenPrinterW(name.data(), &bad, &defaults));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATATYPE));
}

TEST_F(SpoolerJobs, TwoHandlesSpoolTwoJobsAndTheQueuePages) {
  HANDLE a = Open();
  HANDLE b = Open();
  DWORD ida = StartDoc(a, TEXT("a"));
  DWORD idb = StartDoc(b, TEXT("b"));
  ASSERT_NE(ida, idb);
  DWORD written = 0;
  ASSERT_TRUE(Write(b, "BBB", &written));
  ASSERT_TRUE(Write(a, "A", &written));
  ASSERT_TRUE(EndDocPrinter(b));
  Close(a);  // ends a's job as EndDocPrinter would
  auto jobs = sim::Jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(AsString(jobs[0].bytes), "A");
  EXPECT_EQ(AsString(jobs[1].bytes), "BBB");
  EXPECT_FALSE(jobs[0].spooling);
  EXPECT_EQ(jobs[0].calls.back().function, "ClosePrinter");
  EXPECT_EQ(QueueIds(b), (std::vector<DWORD>{ida, idb}));

  // FirstJob and NoJobs window the queue; a short buffer returns nothing.
  DWORD count = 0;
  auto block = EnumBlock(b, 1, &count, 1, 5);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(block.data())->JobId, idb);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(block.data())->Position, 2u);
  EnumBlock(b, 1, &count, 2, 5);
  EXPECT_EQ(count, 0u);
  DWORD needed = 0;
  EXPECT_FALSE(EnumJobsW(b, 0, 2, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> small(needed - 1);  // exactly one byte short: nothing may be written into it
  count = 9;
  EXPECT_FALSE(EnumJobsW(b, 0, 2, 2, small.data(), needed - 1, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(count, 0u);
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(EnumJobsW(b, 0, 2, 2, buffer.data(), needed, &needed, &count));
  EXPECT_EQ(count, 2u);
}

TEST_F(SpoolerJobs, ScriptedWritesAndInjectedFailures) {
  HANDLE h = Open();
  ASSERT_NE(StartDoc(h, TEXT("d")), 0u);
  ASSERT_TRUE(sim::ScriptWritePrinter(kPrinter, {{3, 0}, {0xFFFFFFFFu, ERROR_NOT_READY}, {0, 0}}));
  sim::FailCall("WritePrinter", ERROR_GEN_FAILURE, 1, 3);
  struct Step {
    BOOL result;
    DWORD written, error;
  };
  const Step steps[] = {
      {TRUE, 3, 0},                   // short write: 3 of 6 bytes
      {FALSE, 0, ERROR_NOT_READY},    // scripted failure takes nothing
      {TRUE, 0, 0},                   // a write that takes no byte
      {FALSE, 0, ERROR_GEN_FAILURE}, // an injected fault after three calls
      {TRUE, 6, 0},                   // then whole writes again
  };
  std::string text = "abcdef";
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    DWORD written = 99;
    SetLastError(0);
    EXPECT_EQ(Write(h, text, &written), steps[i].result);
    EXPECT_EQ(written, steps[i].written);
    if (!steps[i].result) {
      EXPECT_EQ(GetLastError(), steps[i].error);
    }
  }
  ASSERT_TRUE(EndDocPrinter(h));
  auto job = sim::Jobs(kPrinter)[0];
  EXPECT_EQ(AsString(job.bytes), "abcabcdef");
  ASSERT_EQ(job.calls.size(), 7u);
  EXPECT_EQ(job.calls[2].error, static_cast<DWORD>(ERROR_NOT_READY));
  EXPECT_EQ(job.calls[4].error, static_cast<DWORD>(ERROR_GEN_FAILURE));
  EXPECT_FALSE(sim::ScriptWritePrinter(u"No Such Printer", {}));
}

TEST_F(SpoolerJobs, JobControlCommands) {
  HANDLE h = Open();
  DWORD id = StartDoc(h, TEXT("d"));
  auto status = [&] {
    std::vector<BYTE> info(1024);
    DWORD needed = 0;
    EXPECT_TRUE(GetJobW(h, id, 1, info.data(), 1024, &needed));
    return reinterpret_cast<JOB_INFO_1W*>(info.data())->Status;
  };
  ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_PAUSE));
  EXPECT_TRUE(status() & JOB_STATUS_PAUSED);
  ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_FALSE(status() & JOB_STATUS_PAUSED);

  // Cancelled while spooling: writes fail, and the job leaves at EndDocPrinter.
  ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_TRUE(status() & JOB_STATUS_DELETING);
  DWORD written = 5;
  EXPECT_FALSE(Write(h, "x", &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_TRUE(QueueIds(h).empty());
  EXPECT_FALSE(sim::Jobs(kPrinter)[0].queued);

  // A spooled job leaves the queue once the port sent it (no bidi), or on
  // delete; RESTART clears what printing set.
  DWORD sent = StartDoc(h, TEXT("sent"));
  ASSERT_TRUE(EndDocPrinter(h));
  DWORD deleted = StartDoc(h, TEXT("deleted"));
  ASSERT_TRUE(EndDocPrinter(h));
  ASSERT_TRUE(SetJobW(h, sent, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER));
  ASSERT_TRUE(SetJobW(h, deleted, 0, nullptr, JOB_CONTROL_DELETE));
  EXPECT_TRUE(QueueIds(h).empty());
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(sent, &record));
  EXPECT_TRUE(record.status & JOB_STATUS_PRINTED);
  EXPECT_EQ(record.calls.back().function, "SetJobW");
  EXPECT_EQ(record.calls.back().requested, static_cast<DWORD>(JOB_CONTROL_SENT_TO_PRINTER));
}

TEST_F(SpoolerJobs, BidiAndKeptJobsWaitForTheLastPageEjected) {
  // Administer the printer: bidi on, printed jobs kept.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = Open(&admin);
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> pinfo(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, pinfo.data(), needed, &needed));
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(pinfo.data());
  p2->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  ASSERT_TRUE(SetPrinterW(h, 2, pinfo.data(), 0));

  DWORD id = StartDoc(h, TEXT("d"));
  ASSERT_TRUE(EndDocPrinter(h));
  ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER));
  sim::JobRecord r;
  ASSERT_TRUE(sim::FindJob(id, &r));
  EXPECT_FALSE(r.status & JOB_STATUS_PRINTED);
  ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED));
  ASSERT_TRUE(sim::FindJob(id, &r));
  EXPECT_TRUE(r.queued);  // kept
  EXPECT_EQ(r.status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE), DWORD{JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE});
  ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_RESTART));
  ASSERT_TRUE(sim::FindJob(id, &r));
  EXPECT_EQ(r.status & (JOB_STATUS_PRINTED | JOB_STATUS_RESTART), DWORD{JOB_STATUS_RESTART});

  // PRINTER_CONTROL_PURGE empties the queue; a job still spooling fails its
  // next write.
  DWORD spooling = StartDoc(h, TEXT("open"));
  ASSERT_NE(spooling, 0u);
  ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PURGE));
  DWORD written = 0;
  EXPECT_FALSE(Write(h, "x", &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_TRUE(QueueIds(h).empty());
}

TEST_F(SpoolerJobs, SetJobChangesNamePriorityAndPosition) {
  HANDLE h = Open();
  DWORD ids[3];
  for (DWORD& id : ids) {
    id = StartDoc(h, TEXT("d"));
    ASSERT_TRUE(EndDocPrinter(h));
  }
  JOB_INFO_1W info{};
  info.pDocument = const_cast<LPWSTR>(TEXT("renamed"));
  info.Priority = 50;
  info.Position = 1;
  ASSERT_TRUE(SetJobW(h, ids[2], 1, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(QueueIds(h), (std::vector<DWORD>{ids[2], ids[0], ids[1]}));
  sim::JobRecord r;
  ASSERT_TRUE(sim::FindJob(ids[2], &r));
  EXPECT_EQ(r.document, u"renamed");
  EXPECT_EQ(r.priority, 50u);
  // sim::Jobs keeps the order they were started in.
  EXPECT_EQ(sim::Jobs(kPrinter)[0].id, ids[0]);

  for (DWORD bad : {DWORD{0} + 100, DWORD{0} + MAX_PRIORITY + 1}) {
    info.Priority = bad;
    info.Position = 0;
    EXPECT_FALSE(SetJobW(h, ids[0], 1, reinterpret_cast<LPBYTE>(&info), 0));
  }
  for (DWORD good : {DWORD{MIN_PRIORITY}, DWORD{MAX_PRIORITY}}) {
    info.Priority = good;
    EXPECT_TRUE(SetJobW(h, ids[0], 1, reinterpret_cast<LPBYTE>(&info), 0));
    ASSERT_TRUE(sim::FindJob(ids[0], &r));
    EXPECT_EQ(r.priority, good);
  }
}

TEST_F(SpoolerJobs, AbortPrinterDeletesTheJobAndFreesTheHandle) {
  HANDLE h = Open();
  DWORD id = StartDoc(h, TEXT("d"));
  DWORD written = 0;
  ASSERT_TRUE(Write(h, "xyz", &written));
  ASSERT_TRUE(AbortPrinter(h));
  sim::JobRecord r;
  ASSERT_TRUE(sim::FindJob(id, &r));
  EXPECT_TRUE(r.aborted);
  EXPECT_FALSE(r.queued);
  EXPECT_EQ(AsString(r.bytes), "xyz");
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_NE(StartDoc(h, TEXT("again")), 0u);
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(QueueIds(h).size(), 1u);
}

}  // namespace

}  // namespace spooler_jobs_test
