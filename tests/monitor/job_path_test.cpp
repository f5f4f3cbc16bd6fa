// The road of a job through the monitor: pass-through on ports it does not
// serve, and the served job framed in PJL, with its empty, PostScript,
// reset and deleted variants.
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
}

TEST_F(JobPathTest, ServedJobIsFramedEndToEnd) {
  winsys::sim::SetTickCount(0x00ABCDEF);
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  std::string body = "@PJL ENTER LANGUAGE=PCLXL\r\n" + std::string(9000, 'x');
  // The status manager follows the job: a polling thread runs with it.
  std::vector<BYTE> accepted = SendJob(port, job, Bytes(kUelText + body), {4096, 4096},
                                       [&] { EXPECT_TRUE(lm_Has(port, ST_THREAD | ST_POLL)); });
  EXPECT_EQ(Text(accepted), kUelText + body);
  std::string jcid = "035043310000F5F000ABCDEF";
  EXPECT_EQ(JobBytes(u"USB001", job), Header(jcid) + body + Trailer(jcid));
  EXPECT_EQ(Header(jcid).size(), 136u);
  EXPECT_FALSE(lm_Has(port, ST_JOB));
  // The job's record waits for the printer to report the job's end; the
  // thread's next pass (at most 3,000 ms on) reads it: the notice goes, the
  // record with it, and the thread, with nothing left to follow, ends.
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
  printer_standin::Edit(u"USB001")->writes = {WriteStep{136, 0}, WriteStep{40, 0}};
  EXPECT_EQ(Write(port, first), 40u);
  EXPECT_EQ(port->unwrittenCount, 60u);

  // The spooler deletes the job and offers what is left of it in pieces.
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter.c_str()), &printer, nullptr));
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE));
  ClosePrinter(printer);
  BOOL result = FALSE;
  SetLastError(ERROR_GEN_FAILURE);
  EXPECT_EQ(Write(port, std::string(10, 'b'), &result), 10u);
  EXPECT_TRUE(result);
  EXPECT_TRUE(lm_Has(port, ST_JOB_DELETING));
  EXPECT_EQ(Write(port, std::string(50, 'c'), &result), 50u);
  EXPECT_TRUE(result);
  EXPECT_TRUE(table_->pfnEndDocPort(port));

  std::string jcid(port->jcid);
  EXPECT_EQ(JobBytes(u"USB001", job), Header(jcid) + std::string(40, 'a'));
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

// A header of which the printer took a single byte marks a stalling printer.
TEST_F(JobPathTest, HeaderStallMarksTheTime) {
  DWORD job = SpoolingJob();
  PortRecord* port = Open(u"USB001");
  Start(port, job);
  winsys::sim::SetTickCount(70000);
  printer_standin::Edit(u"USB001")->writes = {WriteStep{1, 0}};
  EXPECT_EQ(Write(port, "data"), 0u);
  EXPECT_EQ(port->stallTick, 70000u);
  EXPECT_FALSE(lm_Has(port, ST_HEADER_SENT));
  EXPECT_TRUE(lm_Has(port, ST_HEADER_PART));
  // Within 20 s of the stall the device ID is not asked again; the rest of
  // the header goes first, the data then follows it.
  const int queries = printer_standin::Snapshot(u"USB001").deviceIdQueries;
  EXPECT_EQ(Write(port, "data"), 4u);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, queries);
  EXPECT_EQ(JobBytes(u"USB001", job), Header(port->jcid) + "data");
  EXPECT_TRUE(table_->pfnEndDocPort(port));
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
