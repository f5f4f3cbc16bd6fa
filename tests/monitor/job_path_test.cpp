// The road of a job through the monitor: pass-through on ports it does not
// serve, and the served job framed in PJL, with its empty, PostScript,
// reset and deleted variants.
#include <algorithm>
#include <cstring>
#include <deque>

#include "monitor_fixture.h"

using namespace monitor_test;
using namespace tolvlm;
using printer_standin::WriteStep;

namespace {

class JobPathTest : public MonitorTest {
 protected:
  // The bytes of the port's session for a job.
  static std::string JobBytes(const std::u16string& port, DWORD jobId) {
    for (const auto& doc : printer_standin::Snapshot(port).documents)
      if (doc.jobId == jobId) return Text(doc.bytes);
    return "<no session>";
  }
  static std::string Header(const std::string& jcid) {
    return kUelText +
           "@PJL USTATUS DEVICE=ON\r\n@PJL USTATUS JOB=ON\r\n@PJL USTATUS PAGE=ON\r\n@PJL INFO STATUS\r\n"
           "@PJL JOB NAME=\"" +
           jcid + "\"\r\n";
  }
  static std::string Trailer(const std::string& jcid) { return "@PJL EOJ NAME=\"" + jcid + "\"\r\n" + kUelText; }
};

TEST_F(JobPathTest, PassThroughGivesIdenticalBytesBelow) {
  printer_standin::DeviceIdFields foreign;
  foreign.model = "Quillmark 9";
  printer_standin::Edit(u"USB002")->deviceId = printer_standin::DeviceId(foreign);
  HANDLE closeEvent = CreateEventW(nullptr, TRUE, FALSE, u"Global\\LMCLOSE:Office MZ220");
  std::string stream = kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\n" + std::string("\x00\x01\xFF\x1B", 4) +
                       std::string(5000, 'p') + kUelText;
  for (const char16_t* name : {u"COM1", u"LPT1:", u"USB002"}) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    ResetEvent(closeEvent);
    DWORD job = SpoolingJob();
    PortRecord* port = Open(name);
    std::vector<BYTE> accepted = SendJob(port, job, Bytes(stream), {100, 7000});
    EXPECT_EQ(Text(accepted), stream);
    EXPECT_EQ(JobBytes(name, job), stream);
    auto printer = printer_standin::Snapshot(name);
    ASSERT_FALSE(printer.documents.empty());
    EXPECT_EQ(printer.documents.back().docName, u"Report");
    EXPECT_TRUE(printer.documents.back().ended);
    EXPECT_EQ(JobControls(job), std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED});
    // The status tool of a served printer lets go of a foreign one.
    bool usb = name[0] == 'U';
    EXPECT_EQ(WaitForSingleObject(closeEvent, 0), usb ? WAIT_OBJECT_0 : static_cast<DWORD>(WAIT_TIMEOUT));
    Close(port);
  }
  CloseHandle(closeEvent);
  // A port that knows no printer yet, and a job that names none: its bytes
  // pass all the same, and no printer's status tool is looked for.
  PortRecord* nameless = Open(u"USB002", u"");
  ASSERT_NE(nameless, nullptr);
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
  EXPECT_TRUE(table_->pfnStartDocPort(nameless, nullptr, 77, 1, reinterpret_cast<LPBYTE>(&doc)));
  EXPECT_EQ(Write(nameless, stream), stream.size());
  EXPECT_TRUE(table_->pfnEndDocPort(nameless));
  EXPECT_EQ(JobBytes(u"USB002", 77), stream);
}

TEST_F(JobPathTest, ServedJobIsFramedEndToEnd) {
  winsys::sim::SetTickCount(0x00ABCDEF);
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  printer_standin::Edit(u"USB001")->answerPjl = false;  // it reports the job's end below
  std::string body = "@PJL ENTER LANGUAGE=PCLXL\r\n" + std::string(9000, 'x');
  // The status manager follows the job: a polling thread runs with it.
  std::vector<BYTE> accepted = SendJob(port, job, Bytes(kUelText + body), {4096, 4096},
                                       [&] { EXPECT_TRUE(lm_Has(port, ST_THREAD | ST_POLL)); });
  EXPECT_EQ(Text(accepted), kUelText + body);
  std::string jcid = "035043310000F5F000ABCDEF";
  EXPECT_EQ(JobBytes(u"USB001", job), Header(jcid) + body + Trailer(jcid));
  EXPECT_EQ(Header(jcid).size(), 136u);
  EXPECT_FALSE(lm_Has(port, ST_JOB));
  // The printer reports the job's end itself: the spooler is not told before
  // it does. The job's record waits for the report; the thread's next pass
  // (at most 3,000 ms on) reads it: the notice goes, the record with it, and
  // the thread, with nothing left to follow, ends.
  EXPECT_TRUE(JobControls(job).empty());
  printer_standin::Send(u"USB001", printer_standin::ReplyFor("@PJL JOB NAME=\"" + jcid + "\"") +
                                       printer_standin::ReplyFor("@PJL EOJ NAME=\"" + jcid + "\""));
  Sleep(4000);
  EXPECT_EQ(JobControls(job), std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED});
  EXPECT_EQ(port->jobHead, nullptr);
  Sleep(4000);
  EXPECT_FALSE(lm_Has(port, ST_THREAD | ST_POLL | ST_LOWER_OPEN));
  EXPECT_EQ(port->jobWithNode, 0u);
  EXPECT_EQ(port->busy, 0u);
  // The printer's answers were read back on the way.
  EXPECT_GT(printer_standin::Snapshot(u"USB001").deviceIdQueries, 0);
}

TEST_F(JobPathTest, DriverJobControlIdNamesTheJob) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  std::string body = "@PJL SET JOBPROP=\"@JCID=ABC123\"\r\n@PJL ENTER LANGUAGE=PCLXL\r\nDATA";
  SendJob(port, job, Bytes(kUelText + body));
  EXPECT_EQ(JobBytes(u"USB001", job), Header("ABC123") + body + Trailer("ABC123"));
}

// A stream that begins with the UEL but names no printer language: the
// trailer names a fresh id (made at EndDocPort, seconds after the header's),
// the job's record ends under that id, and the printer's report of the
// job's end under it brings the notice.
TEST_F(JobPathTest, FreshTrailerIdEndsTheJobAtThePrinter) {
  winsys::sim::SetTickCount(0x1000);
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  std::string body = "@PJL COMMENT no language named\r\nDATA";
  SendJob(port, job, Bytes(kUelText + body), {}, [] { Sleep(5000); });
  std::string header = "035043310000F5F000001000", trailer = "035043310000F5F000002388";
  EXPECT_EQ(JobBytes(u"USB001", job), Header(header) + body + Trailer(trailer));
  Sleep(4000);
  EXPECT_EQ(JobControls(job), std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED});
  EXPECT_EQ(port->jobHead, nullptr);
  Sleep(4000);  // the job's polling thread, with nothing left to follow, ends
  EXPECT_FALSE(lm_Has(port, ST_THREAD));
}

TEST_F(JobPathTest, EmptyServedJobSendsNoFraming) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  SendJob(port, job, {});
  EXPECT_EQ(JobBytes(u"USB001", job), "");
  // The record of the job is ended with both notices owed for it.
  EXPECT_EQ(JobControls(job), (std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED, JOB_CONTROL_LAST_PAGE_EJECTED}));
  EXPECT_EQ(port->jobHead, nullptr);
}

TEST_F(JobPathTest, ResetDuringAPostScriptJobEndsItAtThePrinter) {
  winsys::sim::SetTickCount(0x10);
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  Start(port, job);
  std::string body = "%!PS-Adobe-3.0\n/Times findfont\n";
  EXPECT_EQ(Write(port, body), body.size());
  BYTE init = PARALLEL_INIT;
  DWORD returned = 0;
  EXPECT_FALSE(table_->pfnGetPrinterDataFromPort(port, IOCTL_PAR_SET_INFORMATION, nullptr,
                                                 reinterpret_cast<LPWSTR>(&init), 1, nullptr, 0, &returned));
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  std::string jcid = "035043310000F5F000000010";
  // The reset trailer, and no normal trailer after it.
  EXPECT_EQ(JobBytes(u"USB001", job), Header(jcid) + body + "\x04" + kUelText + Trailer(jcid));
  EXPECT_FALSE(lm_Has(port, ST_RESET_SENT | ST_JOB_CANCELLED));
}

TEST_F(JobPathTest, DeletedJobIsDroppedAndCancelledAtThePrinter) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  Start(port, job);
  std::string first(100, 'a');
  printer_standin::Edit(u"USB001")->writes = {WriteStep{136, 0}, WriteStep{40, 0}, WriteStep{10, 0}};
  EXPECT_EQ(Write(port, first), 40u);
  EXPECT_EQ(port->unwrittenCount, 60u);
  // Offering less than was left is how a deleting spooler goes on; this job
  // is not being deleted: its bytes go.
  EXPECT_EQ(Write(port, std::string(30, 'b')), 10u);
  EXPECT_FALSE(lm_Has(port, ST_JOB_DELETING));
  EXPECT_EQ(port->unwrittenCount, 20u);

  // The spooler deletes the job and offers what is left of it in pieces.
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter.c_str()), &printer, nullptr));
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE));
  ClosePrinter(printer);
  // What was left, offered whole again, is the spooler trying again: it goes.
  printer_standin::Edit(u"USB001")->writes = {WriteStep{5, 0}};
  EXPECT_EQ(Write(port, std::string(20, 'b')), 5u);
  EXPECT_FALSE(lm_Has(port, ST_JOB_DELETING));
  EXPECT_EQ(port->unwrittenCount, 15u);
  BOOL result = FALSE;
  SetLastError(ERROR_GEN_FAILURE);
  EXPECT_EQ(Write(port, std::string(10, 'b'), &result), 10u);
  EXPECT_TRUE(result);
  EXPECT_TRUE(lm_Has(port, ST_JOB_DELETING));
  EXPECT_EQ(Write(port, std::string(50, 'c'), &result), 50u);
  EXPECT_TRUE(result);
  EXPECT_TRUE(table_->pfnEndDocPort(port));

  // It gave the port's mutex up while it waited, and holds it no longer.
  HANDLE probe = CreateThread(
      nullptr, 0,
      [](LPVOID mutex) -> DWORD {
        if (WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) return 1;
        ReleaseMutex(mutex);
        return 0;
      },
      port->portMutex, 0, nullptr);
  ASSERT_NE(probe, nullptr);
  WaitForSingleObject(probe, INFINITE);
  DWORD taken = 1;
  GetExitCodeThread(probe, &taken);
  CloseHandle(probe);
  EXPECT_EQ(taken, 0u);

  std::string jcid(port->jcid);
  EXPECT_EQ(JobBytes(u"USB001", job), Header(jcid) + std::string(40, 'a') + std::string(15, 'b'));
  // The monitor deleted the job at the spooler as the printer's job ended.
  std::vector<DWORD> controls = JobControls(job);
  EXPECT_NE(std::find(controls.begin(), controls.end(), static_cast<DWORD>(JOB_CONTROL_DELETE)), controls.end());
}

TEST_F(JobPathTest, ProbeBusyAndMissingPort) {
  PortRecord* port = Open(u"USB001");
  DOC_INFO_2W probe{};
  EXPECT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), 3, 2,
                                      reinterpret_cast<LPBYTE>(&probe)));
  EXPECT_TRUE(lm_Has(port, ST_PROBE_START));
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_FALSE(lm_Has(port, ST_PROBE_START));
  EXPECT_TRUE(printer_standin::Snapshot(u"USB001").documents.empty());

  // A level-2 start without document information is a probe too.
  EXPECT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), 3, 2, nullptr));
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_TRUE(printer_standin::Snapshot(u"USB001").documents.empty());

  // A level-2 start with a document name is a job, and so is a level-1 start
  // without one.
  for (DWORD level : {2u, 1u}) {
    DOC_INFO_2W named{level == 2 ? const_cast<LPWSTR>(u"Named") : nullptr, nullptr, nullptr, 0, 0};
    EXPECT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), 10 + level, level,
                                        reinterpret_cast<LPBYTE>(&named)));
    EXPECT_FALSE(lm_Has(port, ST_PROBE_START)) << level;
    EXPECT_TRUE(lm_Has(port, ST_JOB)) << level;
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    auto documents = printer_standin::Snapshot(u"USB001").documents;
    EXPECT_TRUE(std::any_of(documents.begin(), documents.end(),
                            [&](const printer_standin::Document& d) { return d.jobId == 10 + level; }))
        << level;
  }

  // Each start takes the name the spooler gives the port's printer; none, or
  // the same name spelled otherwise, keeps the one it has.
  struct Naming {
    const char16_t* given;
    std::u16string kept;
  } namings[] = {{u"Second MZ220", u"Second MZ220"}, {u"Annex MZ220", u"Annex MZ220"}, {nullptr, u"Annex MZ220"},
                 {u"", u"Annex MZ220"}, {u"ANNEX mz220", u"Annex MZ220"}};
  for (const Naming& n : namings) {
    EXPECT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(n.given), 3, 2, nullptr));
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    EXPECT_EQ(std::u16string(port->printerName), n.kept);
  }

  Start(port, 4);
  DOC_INFO_2W info{const_cast<LPWSTR>(u"Second"), nullptr, nullptr, 0, 0};
  SetLastError(0);
  EXPECT_FALSE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), 5, 1,
                                       reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  EXPECT_TRUE(table_->pfnEndDocPort(port));

  for (auto call : {0, 1, 2}) {
    SetLastError(0);
    DWORD written = 0;
    BYTE byte = 0;
    BOOL ok = call == 0   ? table_->pfnStartDocPort(nullptr, nullptr, 1, 1, reinterpret_cast<LPBYTE>(&info))
              : call == 1 ? table_->pfnWritePort(nullptr, &byte, 1, &written)
                          : table_->pfnEndDocPort(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// What the printer did not take of the trailer goes out after the job,
// through the port mutex, until the queue is empty (no polling thread could
// start to carry it).
TEST_F(JobPathTest, TrailerLeftInTheQueueIsSentAfterTheJob) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  Start(port, job);
  EXPECT_FALSE(lm_Has(port, ST_THREAD));
  std::string body = "%!PS-Adobe-3.0\nshowpage\n";
  Write(port, body);
  printer_standin::Edit(u"USB001")->writes = {WriteStep{50, 0}};  // one byte of the trailer left
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_EQ(port->pendingLength, 0);
  std::string jcid(port->jcid);
  EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received), Header(jcid) + body + Trailer(jcid));
}

// A header of which the printer took a single byte marks a stalling printer:
// for 20 s from then the device ID is not asked again, the rest of the
// header goes first and the data follows it; from then on it is asked. The
// stall of another write (the last job's trailer) spares the next job's
// header no look at the printer.
TEST_F(JobPathTest, HeaderStallMarksTheTime) {
  auto queries = [] { return printer_standin::Snapshot(u"USB001").deviceIdQueries; };
  DWORD at = 70000;
  for (DWORD later : {0u, 19999u, 20000u}) {
    SCOPED_TRACE(later);
    DWORD job = SpoolingJob();
    PortRecord* port = Open(u"USB001");
    winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);  // WritePort alone meets the printer
    Start(port, job);
    winsys::sim::SetTickCount(at);
    printer_standin::Edit(u"USB001")->writes = {WriteStep{1, 0}};
    EXPECT_EQ(Write(port, "data"), 0u);
    EXPECT_EQ(port->stallTick, at);
    EXPECT_FALSE(lm_Has(port, ST_HEADER_SENT));
    EXPECT_TRUE(lm_Has(port, ST_HEADER_PART));
    winsys::sim::SetTickCount(at + later);
    const int before = queries();
    EXPECT_EQ(Write(port, "data"), 4u);
    EXPECT_EQ(queries() - before, later >= 20000 ? 1 : 0);
    EXPECT_EQ(JobBytes(u"USB001", job), Header(port->jcid) + "data");
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    Close(port);
    at += 100000;
  }

  PortRecord* port = Open(u"USB001");
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  winsys::sim::SetTickCount(at);
  Start(port, SpoolingJob());
  Write(port, "data");
  printer_standin::Edit(u"USB001")->writes = {WriteStep{1, 0}};
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_EQ(port->stallTick, at);
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  Start(port, SpoolingJob());
  const int before = queries();
  EXPECT_EQ(Write(port, "data"), 4u);
  EXPECT_EQ(queries() - before, 1);
  EXPECT_TRUE(table_->pfnEndDocPort(port));
}

// A job write the printer times out on costs the spooler's thread a second
// before it offers the rest again; a write that went, or failed otherwise,
// costs nothing. Under the write budget a failed write is a stall, which
// costs a second more.
TEST_F(JobPathTest, OnlyATimedOutOrStalledWriteCostsTime) {
  struct Case {
    WriteStep step;
    DWORD moved, cost, budgetCost;
  } cases[] = {
      {WriteStep{2, ERROR_TIMEOUT}, 2, 1000, 2000},
      {WriteStep{}, 6, 0, 0},
      {WriteStep{2, ERROR_GEN_FAILURE}, 2, 0, 1000},
  };
  for (DWORD mode : {1u, 3u}) {
    SetPortMode(mode);
    SetFreeUnits(u"USB001", 200);
    PortRecord* port = Open(u"USB001");
    winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
    Start(port, SpoolingJob());
    ASSERT_EQ(port->portMode, mode);
    EXPECT_EQ(Write(port, "first"), 5u);
    for (const Case& c : cases) {
      printer_standin::Edit(u"USB001")->writes = {c.step};
      DWORD start = GetTickCount();
      EXPECT_EQ(Write(port, "second"), c.moved) << mode << " " << c.step.error;
      EXPECT_EQ(GetTickCount() - start, mode == 3 ? c.budgetCost : c.cost) << mode << " " << c.step.error;
    }
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    Close(port);
  }
}

// At the job's end a printer whose input buffer is full is asked again every
// 3 s, the port's mutex given up meanwhile, at most 100 times.
TEST_F(JobPathTest, EndAsksAFullPrinterAHundredTimesAtMost) {
  SetFreeUnits(u"USB001", 0);
  PortRecord* port = Open(u"USB001");
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  Start(port, SpoolingJob());
  EXPECT_EQ(Write(port, "data"), 4u);
  const int before = printer_standin::Snapshot(u"USB001").deviceIdQueries;
  const DWORD start = GetTickCount();
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries - before, 101);
  EXPECT_EQ(GetTickCount() - start, 100u * 3000);
}

TEST_F(JobPathTest, HeaderTakenInPartIsNoStall) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  Start(port, job);
  printer_standin::Edit(u"USB001")->writes = {WriteStep{5, 0}};
  EXPECT_EQ(Write(port, "data"), 0u);
  EXPECT_EQ(port->stallTick, kStallClear);
  EXPECT_EQ(port->pendingLength, 131);
  EXPECT_TRUE(table_->pfnEndDocPort(port));
}

// A printer that takes 7 bytes a write, as the spooler feeds it (each call
// offers again what the last one left): the header reaches it whole before
// any byte of the job, then the job and the trailer. When the printer misses
// a device ID query part way through the header, the rest of the header is
// lost with the queue: the header goes again whole, and the driver's UEL is
// dropped only in front of the job, where the header carries one (also when
// the spooler offers it alone). When the printer names a model the monitor
// does not know part way through, the printer has begun reading the header:
// its rest still goes before the job. Bytes the spooler offers that are no
// UEL are the job's, all of them, a UEL after the job's first bytes too.
TEST_F(JobPathTest, SlowPrinterGetsTheHeaderWholeBeforeTheJob) {
  const std::string body = "@PJL ENTER LANGUAGE=PCLXL\r\nDATA";
  enum After { kNothing, kMissesQuery, kForeignModel };
  struct Case {
    After after;  // what the printer does after the first write
    std::string first, rest;  // the first buffer offered; what is offered after it
  } cases[] = {{kNothing, kUelText + body, kUelText + body},
               {kMissesQuery, kUelText + body, kUelText + body},
               {kMissesQuery, kUelText + body, "123456789ABC"},
               {kNothing, kUelText + body, kUelText},
               {kNothing, kUelText + body, "ABCDEFG" + kUelText + "Z"},
               {kForeignModel, kUelText + body, kUelText + body}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.after) + " " + c.rest);
    DWORD job = SpoolingJob();
    PortRecord* port = Open(u"USB001");
    winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);  // WritePort alone meets the printer
    const size_t before = printer_standin::Snapshot(u"USB001").received.size();
    Start(port, job);
    printer_standin::Edit(u"USB001")->writes.assign(80, WriteStep{7, 0});
    EXPECT_EQ(Write(port, c.first), 0u);
    EXPECT_FALSE(lm_Has(port, ST_HEADER_SENT));  // 7 bytes of it went out
    EXPECT_TRUE(lm_Has(port, ST_HEADER_PART));
    if (c.after == kMissesQuery) {
      printer_standin::SetOnline(u"USB001", false);
      EXPECT_EQ(Write(port, c.rest), 0u);
      EXPECT_FALSE(lm_Has(port, ST_HEADER_PART | ST_HEADER_SENT));
      printer_standin::SetOnline(u"USB001", true);
    }
    if (c.after == kForeignModel) {
      printer_standin::DeviceIdFields foreign;
      foreign.model = "Quillmark 9";
      printer_standin::SetDeviceId(u"USB001", printer_standin::DeviceId(foreign));
    }
    std::string accepted;
    for (int call = 0; call < 100 && accepted.size() < c.rest.size(); ++call)
      accepted += c.rest.substr(accepted.size(), Write(port, c.rest.substr(accepted.size())));
    EXPECT_EQ(accepted, c.rest);
    if (c.after == kForeignModel) {
      EXPECT_FALSE(lm_Has(port, ST_DEVICE_OK));
    }
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    printer_standin::SetDeviceId(u"USB001", printer_standin::DeviceId({}));
    std::string jcid(port->jcid);
    std::string job_ = c.rest.compare(0, kUelLength, kUelText) == 0 ? c.rest.substr(kUelLength) : c.rest;
    // What the printer received, the trailer's rest sent after the job among
    // it; before it, at most the part of the header that was lost.
    std::string lost = c.after == kMissesQuery ? Header(jcid).substr(0, 7) : "";
    EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received).substr(before),
              lost + Header(jcid) + job_ + Trailer(jcid));
    Close(port);
  }
}

// A write that moves part of the header, or of its rest, and then fails (a
// slow printer's time-out): the printer took those bytes and never gets them
// again; the rest follows them. When the printer then misses a device ID
// query, the rest is lost: the header goes again whole, behind the UEL it
// opens with. A failing write in the job's data or its trailer sends no
// byte twice either.
TEST_F(JobPathTest, FailingWriteSendsNoHeaderByteTwice) {
  const std::string stream = kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\nDATA";
  // The printer takes 7 bytes a write: the 136-byte header takes writes 0 to
  // 19, the job's 31 bytes writes 20 to 24, the trailer the writes after.
  struct Case {
    size_t write;  // the write that fails
    DWORD moves;   // after moving this many bytes
    bool missesQuery;
  } cases[] = {{0, 5, false},  {0, 5, true},   {1, 3, false},  {6, 1, false}, {12, 6, true},
               {19, 3, false}, {22, 4, false}, {26, 4, false}, {3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.write) + "/" + std::to_string(c.moves) + (c.missesQuery ? " missing" : ""));
    DWORD job = SpoolingJob();
    PortRecord* port = Open(u"USB001");
    winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);  // WritePort alone meets the printer
    const size_t before = printer_standin::Snapshot(u"USB001").received.size();
    Start(port, job);
    std::deque<WriteStep> writes(80, WriteStep{7, 0});
    writes[c.write] = WriteStep{c.moves, ERROR_TIMEOUT};
    printer_standin::Edit(u"USB001")->writes = writes;
    std::string accepted;
    bool missed = false;
    for (int call = 0; call < 100 && accepted.size() < stream.size(); ++call) {
      if (c.missesQuery && !missed && printer_standin::Snapshot(u"USB001").writes.size() < 80 - c.write) {
        printer_standin::SetOnline(u"USB001", false);
        EXPECT_EQ(Write(port, stream.substr(accepted.size())), 0u);
        printer_standin::SetOnline(u"USB001", true);
        missed = true;
      }
      accepted += stream.substr(accepted.size(), Write(port, stream.substr(accepted.size())));
    }
    EXPECT_EQ(accepted, stream);
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    EXPECT_EQ(port->pendingLength, 0);
    std::string jcid(port->jcid);
    std::string lost = c.missesQuery ? Header(jcid).substr(0, 7 * c.write + c.moves) : "";
    EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received).substr(before),
              lost + Header(jcid) + stream.substr(kUelLength) + Trailer(jcid));
    Close(port);
  }
}

// A job that ends while the printer holds part of its header: the next job
// on the port gets its own header whole, in front of its data.
TEST_F(JobPathTest, NextJobGetsItsHeaderAfterACutOne) {
  PortRecord* port = Open(u"USB001");
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  DWORD first = SpoolingJob();
  Start(port, first);
  printer_standin::Edit(u"USB001")->writes = {WriteStep{7, 0}};
  const std::string stream = kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\nDATA";
  EXPECT_EQ(Write(port, stream), 0u);
  EXPECT_TRUE(lm_Has(port, ST_HEADER_PART));
  EXPECT_TRUE(table_->pfnEndDocPort(port));  // the rest and the trailer go after it
  std::string firstJcid(port->jcid);
  EXPECT_EQ(port->pendingLength, 0);

  DWORD second = SpoolingJob();
  std::vector<BYTE> accepted = SendJob(port, second, Bytes(stream));
  EXPECT_EQ(Text(accepted), stream);
  std::string jcid(port->jcid);
  EXPECT_NE(jcid, firstJcid);
  EXPECT_EQ(JobBytes(u"USB001", second), Header(jcid) + stream.substr(kUelLength) + Trailer(jcid));
}

// The port below is taken by another user when the job starts. A COM or LPT
// job fails with the port's error; a USB job starts, and its writes open the
// port below once it is free: a served job's first write waits (nothing
// written), a passed-through one fails until then. Ports other than USB get
// their own time-outs.
TEST_F(JobPathTest, PortBelowTakenByAnother) {
  printer_standin::DeviceIdFields foreign;
  foreign.model = "Quillmark 9";
  printer_standin::SetDeviceId(u"USB002", printer_standin::DeviceId(foreign));
  const std::string stream = "%!PS-Adobe-3.0\nshowpage\n";
  for (const char16_t* name : {u"COM1", u"USB001", u"USB002"}) {
    const std::u16string portName = name;
    SCOPED_TRACE(std::string(portName.begin(), portName.end()));
    const bool usb = portName[0] == 'U';
    LPMONITOR2 below = usb ? printer_standin::UsbMonitor() : printer_standin::LocalMonitor();
    HANDLE other = nullptr;
    ASSERT_TRUE(below->pfnOpenPort(usb ? printer_standin::UsbMonitorHandle() : printer_standin::LocalMonitorHandle(),
                                   const_cast<LPWSTR>(name), &other));
    DOC_INFO_1W theirs{const_cast<LPWSTR>(u"Theirs"), nullptr, nullptr};
    DWORD job = SpoolingJob();
    PortRecord* port = Open(name);
    ASSERT_NE(port, nullptr);
    if (usb) lm_ReadDeviceId(port);  // the port knows its printer from an earlier look
    ASSERT_TRUE(below->pfnStartDocPort(other, const_cast<LPWSTR>(u"Other"), 99, 1, reinterpret_cast<LPBYTE>(&theirs)));
    winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);  // WritePort alone meets the printer
    DOC_INFO_2W info{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW"), 0, 0};
    SetLastError(0);
    BOOL started = table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), job, 1,
                                           reinterpret_cast<LPBYTE>(&info));
    if (!usb) {
      EXPECT_FALSE(started);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
      EXPECT_FALSE(lm_Has(port, ST_JOB));
      EXPECT_EQ(port->busy, 0u);
    } else {
      ASSERT_TRUE(started);
      BOOL wrote = TRUE;
      EXPECT_EQ(Write(port, stream, &wrote), 0u);
      EXPECT_EQ(wrote, portName == u"USB001");
    }
    ASSERT_TRUE(below->pfnEndDocPort(other));
    ASSERT_TRUE(below->pfnClosePort(other));
    if (!usb) {
      std::vector<BYTE> accepted = SendJob(port, job, Bytes(stream));
      EXPECT_EQ(Text(accepted), stream);
      // The port's time-outs, set once it is open for the job.
      std::vector<std::string> calls = printer_standin::Snapshot(name).calls;
      EXPECT_NE(std::find(calls.begin(), calls.end(), "SetPortTimeOuts 100"), calls.end());
    } else {
      std::string accepted;
      for (int call = 0; call < 20 && accepted.size() < stream.size(); ++call)
        accepted += stream.substr(accepted.size(), Write(port, stream.substr(accepted.size())));
      EXPECT_EQ(accepted, stream);
      EXPECT_TRUE(table_->pfnEndDocPort(port));
      std::vector<std::string> calls = printer_standin::Snapshot(name).calls;
      EXPECT_EQ(std::find(calls.begin(), calls.end(), "SetPortTimeOuts 100"), calls.end());
    }
    std::string jcid(port->jcid);
    EXPECT_EQ(JobBytes(name, job), portName == u"USB001" ? Header(jcid) + stream + Trailer(jcid) : stream);
    // The job's opening of the port below: the one that failed, the one
    // that went (and for the passed-through job the write that failed).
    std::vector<std::string> calls = printer_standin::Snapshot(name).calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartDocPort " + std::to_string(job)),
              portName == u"USB002" ? 3 : 2);
    Close(port);
  }
}

// The printer's stale answers are dropped as a job starts, unless records
// of earlier jobs wait for them: then the replies are the printer's word on
// those jobs.
TEST_F(JobPathTest, StaleRepliesAreDroppedOnlyWhenNoJobWaitsForThem) {
  PortRecord* port = Open(u"USB001");
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);  // nothing else reads the replies
  printer_standin::Send(u"USB001", printer_standin::UstatusDevice(10001, "READY"));
  Start(port, SpoolingJob());
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").pending, "");
  Write(port, "%!PS-Adobe-3.0\nshowpage\n");
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  ASSERT_NE(port->jobHead, nullptr);  // the job waits for the printer's report of its end
  const std::string replies = printer_standin::Snapshot(u"USB001").pending;
  EXPECT_NE(replies.find("END\r\n"), std::string::npos);
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  Start(port, SpoolingJob());
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").pending, replies);
  EXPECT_TRUE(table_->pfnEndDocPort(port));
}

// Under the write budget the printer is asked for its free input buffer
// before a write while fewer than five units are left. A printer that does
// not answer as the rest of a cut header waits loses the rest: the header
// goes again whole, behind its UEL, before the job.
TEST_F(JobPathTest, BudgetQueryMissedMidHeaderSendsTheHeaderAgain) {
  SetPortMode(3);
  SetFreeUnits(u"USB001", 5);  // a write leaves fewer than five units: the next one asks first
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);  // WritePort alone meets the printer
  Start(port, job);
  ASSERT_EQ(port->portMode, 3u);
  printer_standin::Edit(u"USB001")->writes = {WriteStep{7, 0}};
  const std::string stream = "%!PS-Adobe-3.0\nshowpage\n";
  EXPECT_EQ(Write(port, stream), 0u);
  ASSERT_TRUE(lm_Has(port, ST_HEADER_PART));
  printer_standin::Edit(u"USB001")->missedQueries = 3;  // every try of a job's query
  std::string accepted;
  for (int call = 0; call < 20 && accepted.size() < stream.size(); ++call)
    accepted += stream.substr(accepted.size(), Write(port, stream.substr(accepted.size())));
  EXPECT_EQ(accepted, stream);
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").missedQueries, 0);
  std::string jcid(port->jcid);
  EXPECT_EQ(JobBytes(u"USB001", job), Header(jcid).substr(0, 7) + Header(jcid) + stream + Trailer(jcid));
}

// Another printer on the port, whose driver is not the model's: its jobs
// are served as the port's printer is the model, but they have no status
// manager node. Whether the spooler deletes such a job is read through the
// printer opened by its name: a deleted one is cancelled at the printer and
// gets no trailer of its own.
TEST_F(JobPathTest, JobWithoutANodeIsFollowedByItsPrintersName) {
  const std::u16string plain = u"Plain Printer";
  winsys::sim::DriverSpec driver;
  driver.name = u"Plain Driver";
  ASSERT_TRUE(winsys::sim::InstallDriver(driver));
  winsys::sim::PrinterSpec spec;
  spec.name = plain;
  spec.driver = driver.name;
  spec.port = u"USB001";
  ASSERT_TRUE(winsys::sim::InstallPrinter(spec));
  RegisterPrinterDriverValue(plain, driver.name);
  const std::string stream = "%!PS-Adobe-3.0\nshowpage\n";
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted);
    PortRecord* port = Open(u"USB001");
    ASSERT_TRUE(lm_ReadDeviceId(port));  // the port's own printer is the model
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(plain.c_str()), &printer, nullptr));
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Plain"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    DOC_INFO_2W info{const_cast<LPWSTR>(u"Plain"), nullptr, const_cast<LPWSTR>(u"RAW"), 0, 0};
    ASSERT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(plain.c_str()), job, 1,
                                        reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(port->jobNode, nullptr);
    EXPECT_EQ(Write(port, stream), stream.size());
    if (deleted) {
      ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE));
    }
    EXPECT_TRUE(table_->pfnEndDocPort(port));
    AbortPrinter(printer);
    ClosePrinter(printer);
    std::string jcid(port->jcid);
    EXPECT_EQ(JobBytes(u"USB001", job), stream + (deleted ? "\x04" + kUelText + Trailer(jcid) : Trailer(jcid)));
    Close(port);
  }
}

// Another user of the port holds its mutex (a tool's exchange, a poller): a
// USB job's start waits for it, however long, and meets the printer only
// once it has it.
TEST_F(JobPathTest, StartWaitsForThePortsMutex) {
  PortRecord* port = Open(u"USB001");
  MutexHolder holder(port->portMutex);
  ASSERT_TRUE(holder.Take());
  struct Starter {
    LPMONITOR2 table;
    PortRecord* port;
    DWORD job;
    BOOL result;
  } starter{table_, port, SpoolingJob(), FALSE};
  HANDLE starting = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* s = static_cast<Starter*>(p);
        DOC_INFO_2W info{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW"), 0, 0};
        s->result = s->table->pfnStartDocPort(s->port, const_cast<LPWSTR>(kPrinter.c_str()), s->job, 1,
                                              reinterpret_cast<LPBYTE>(&info));
        return 0;
      },
      &starter, 0, nullptr);
  ASSERT_NE(starting, nullptr);
  Sleep(65000);  // two of its 30-second waits for the mutex end
  EXPECT_EQ(WaitForSingleObject(starting, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  auto printer = printer_standin::Snapshot(u"USB001");
  EXPECT_TRUE(printer.documents.empty());
  EXPECT_EQ(printer.deviceIdQueries, 0);
  holder.Release();
  ASSERT_EQ(WaitForSingleObject(starting, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(starter.result);
  EXPECT_TRUE(lm_Has(port, ST_JOB));
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  CloseHandle(starting);
}

TEST_F(JobPathTest, WaitingJobsOfThePrinter) {
  PortRecord* port = Open(u"USB001");
  EXPECT_EQ(lm_CountWaitingJobs(port), 0u);
  SpoolingJob();
  SpoolingJob();
  EXPECT_EQ(lm_CountWaitingJobs(port), 2u);
}

TEST_F(JobPathTest, OfflinePrinterTakesNothingAndCostsTimeOnly) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  // Only WritePort meets the printer going offline here: no polling thread
  // gets there first.
  winsys::sim::FailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  Start(port, job);
  printer_standin::Edit(u"USB001")->online = false;
  DWORD start = GetTickCount();
  EXPECT_EQ(Write(port, "data"), 0u);
  EXPECT_TRUE(lm_Has(port, ST_OFFLINE));
  EXPECT_EQ(Write(port, "data"), 0u);
  EXPECT_GE(GetTickCount() - start, 14000u);
  printer_standin::Edit(u"USB001")->online = true;
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  // The header never went out; the data neither.
  EXPECT_EQ(JobBytes(u"USB001", job), Trailer(port->jcid));
}

}  // namespace
