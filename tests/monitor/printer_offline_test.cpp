// A printer the status manager watches, printed to through the spooler, the
// built monitor and the port: it goes offline after the header of a job and
// comes back, and a later job is cancelled while it is sent, by the printer
// or by a person through the spooler's queue. What the status manager was
// told is read from its log.
#include <winspool.h>

#include <algorithm>
#include <ostream>

#include "manager_fixture.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace printer_offline_test {

using namespace monitor_test;

namespace {

const std::u16string kMonitorName = u"Tolv Language Monitor";

class PrinterOfflineTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWorld();
    ASSERT_TRUE(winsys::sim::PlaceModule(u"C:\\Windows\\System32\\libtolvlm.so", tolv_build::BuildPath(TOLVLM_HOST)));
    ASSERT_TRUE(winsys::sim::RegisterMonitorLibrary(kMonitorName, u"tolvlm.dll"));
    InstallPrinter(kPrinter, u"USB001", kMonitorName);
    WatchDriver(u"R314m for Verdalyne MZ220 b");
    ASSERT_TRUE(winsys::sim::PlaceModule(kAuxPath, tolv_build::BuildPath(TOLVAUX_LIBRARY)));
    aux_ = LoadLibraryW(kAuxPath);
    ASSERT_NE(aux_, nullptr);
    reset_ = reinterpret_cast<AuxResetFn>(reinterpret_cast<void*>(GetProcAddress(aux_, "AuxTest_Reset")));
    log_ = reinterpret_cast<AuxLogFn>(reinterpret_cast<void*>(GetProcAddress(aux_, "AuxTest_Log")));
    ASSERT_TRUE(reset_ && log_);
    reset_();
  }
  void TearDown() override { FreeLibrary(aux_); }

  DWORD Print(const std::string& data) { return SpoolRawJob(kPrinter, data); }
  std::string Log() {
    std::string text(static_cast<size_t>(log_(nullptr, 0)) + 1, '\0');
    log_(text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    return text;
  }
  // The lines of one value in a part of the log, in order, without the
  // printer's name.
  static std::vector<std::string> Lines(const std::string& log, const std::string& name) {
    std::vector<std::string> lines;
    const std::string prefix = "Office MZ220 " + name + " ";
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find('\n', at);
      std::string line = log.substr(at, end - at);
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
      at = end == std::string::npos ? log.size() : end + 1;
    }
    return lines;
  }

  static std::vector<DWORD> JobControls(DWORD jobId) { return JobControlsOf(jobId); }
  // Whether the spooler removed the job as deleted.
  static bool Deleted(DWORD jobId) {
    winsys::sim::JobRecord job;
    return winsys::sim::FindJob(jobId, &job) && !job.queued && (job.status & JOB_STATUS_DELETED);
  }

  // Whether `wanted` occurs in `lines` in its order (other lines between).
  static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& line : lines)
      if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
  }

  HMODULE aux_ = nullptr;
  AuxResetFn reset_ = nullptr;
  AuxLogFn log_ = nullptr;
};

// The printer goes offline right after the job's header: the port's
// thread finds it gone, tells the manager so ({0, 0x100, 0}) and cancels the
// job it followed (the job status shows the cancel, the spooler deletes the
// job). It comes back idle, and the next job shows it so; while that job
// goes out the printer cancels it (status code 4 and the host's cancel).
TEST_F(PrinterOfflineTest, OfflineAfterTheHeaderThenBackAndACancel) {
  const std::string body = "@PJL ENTER LANGUAGE=PCLXL\r\n" + std::string(6000, 'z');
  printer_standin::Lock();
  printer_standin::Edit(u"USB001")->offlineAfter = "@PJL JOB NAME=";
  printer_standin::Unlock();
  DWORD first = Print(kUelText + body);
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  const std::string offline = Log();
  EXPECT_TRUE(InOrder(Lines(offline, "PrinterStatus"), {"12 0 0 8", "12 0 100 0"}));
  std::vector<std::string> jobStatus = Lines(offline, "JobStatus");
  EXPECT_TRUE(InOrder(jobStatus, {"4 1", "4 5", "4 0"}));
  ASSERT_FALSE(jobStatus.empty());
  EXPECT_EQ(jobStatus.back(), "4 0");
  EXPECT_EQ(Lines(offline, "PrinterExtStatus").back(), "4 0");  // the port closed
  // The job stays in the queue, deleting, until the port is done with it,
  // so the notice the monitor's EndDocPort owes it still reaches it.
  EXPECT_EQ(JobControls(first), (std::vector<DWORD>{JOB_CONTROL_DELETE, JOB_CONTROL_LAST_PAGE_EJECTED}));
  EXPECT_TRUE(Deleted(first));

  printer_standin::SetOnline(u"USB001", true);
  printer_standin::SetStatusCode(u"USB001", printer_standin::kIdleCode);
  printer_standin::Lock();
  printer_standin::Edit(u"USB001")->writes.push_back({});  // the header goes out; then the printer takes nothing for a while
  for (int i = 0; i < 8; ++i) printer_standin::Edit(u"USB001")->writes.push_back({0, ERROR_TIMEOUT});
  printer_standin::Unlock();
  DWORD second = Print(kUelText + body);
  Sleep(3500);
  printer_standin::SetStatusCode(u"USB001", printer_standin::kCancellingCode);
  printer_standin::Send(u"USB001", "@PJL USTATUS JOB\r\nRESULT=HOST_CANCELED\r\n\f");
  Sleep(3500);
  printer_standin::SetStatusCode(u"USB001", printer_standin::kIdleCode);
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  const std::string back = Log().substr(offline.size());
  std::vector<std::string> status = Lines(back, "PrinterStatus");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), "12 0 0 1");  // idle, as the new connection first hears
  EXPECT_TRUE(InOrder(status, {"12 0 0 9", "12 0 0 1"}));
  EXPECT_EQ(std::count(status.begin(), status.end(), "12 0 100 0"), 0);
  EXPECT_TRUE(InOrder(Lines(back, "FWStatus"), {"4 1500", "4 800", "4 1500"}));
  EXPECT_EQ(Lines(back, "PrinterMemory").front(), "4 20000");  // 128 MB, in KB
  jobStatus = Lines(back, "JobStatus");
  EXPECT_TRUE(InOrder(jobStatus, {"4 1", "4 5", "4 0"}));
  EXPECT_EQ(jobStatus.back(), "4 0");
  EXPECT_EQ(JobControls(second), (std::vector<DWORD>{JOB_CONTROL_DELETE, JOB_CONTROL_LAST_PAGE_EJECTED}));
  EXPECT_TRUE(Deleted(second));
  Sleep(10000);  // the port's threads have ended
}

// A person deletes the job in the printer's queue while the port is still
// sending it (the printer takes nothing for a while): the spooler offers
// the port no more of it and ends it there, keeping it in the queue as
// deleting until then. The monitor's EndDocPort finds it deleting: the job
// status shows the cancel, no normal trailer goes out (a PostScript job gets
// the reset trailer), and the port waits until the printer is idle again;
// only then does the job leave the queue.
struct DeleteCase {
  const char* language;
  bool resetTrailer;
  friend void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.language; }
};

class UserDeleteTest : public PrinterOfflineTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(UserDeleteTest, JobDeletedWhileThePortSendsIt) {
  const std::string body = std::string("@PJL ENTER LANGUAGE=") + GetParam().language + "\r\n" + std::string(6000, 'z');
  const int kStalls = 8;
  printer_standin::Lock();
  printer_standin::Edit(u"USB001")->writes.push_back({});  // the header goes out, then the printer takes nothing
  for (int i = 0; i < kStalls; ++i) printer_standin::Edit(u"USB001")->writes.push_back({0, ERROR_TIMEOUT});
  printer_standin::Unlock();
  DWORD job = Print(kUelText + body);
  Sleep(3500);
  HANDLE queue = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter.c_str()), &queue, nullptr));
  auto status = [&] {
    BYTE buffer[1024];
    DWORD needed = 0;
    if (!GetJobW(queue, job, 1, buffer, sizeof buffer, &needed)) return DWORD{0xFFFFFFFF};
    return reinterpret_cast<JOB_INFO_1W*>(buffer)->Status & (JOB_STATUS_PRINTING | JOB_STATUS_DELETING);
  };
  EXPECT_EQ(status(), DWORD{JOB_STATUS_PRINTING});
  ASSERT_TRUE(SetJobW(queue, job, 0, nullptr, JOB_CONTROL_DELETE));
  EXPECT_EQ(status(), DWORD{JOB_STATUS_PRINTING | JOB_STATUS_DELETING});
  Sleep(12000);  // the monitor waits for the printer: the job is still there
  EXPECT_EQ(status(), DWORD{JOB_STATUS_PRINTING | JOB_STATUS_DELETING});
  printer_standin::SetStatusCode(u"USB001", printer_standin::kIdleCode);
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  EXPECT_EQ(status(), DWORD{0xFFFFFFFF});
  ClosePrinter(queue);
  EXPECT_TRUE(Deleted(job));
  // The person's deletion, the monitor's own at the printer's cancel, and
  // the notice its EndDocPort owes; never sent to the printer.
  EXPECT_EQ(JobControls(job),
            (std::vector<DWORD>{JOB_CONTROL_DELETE, JOB_CONTROL_DELETE, JOB_CONTROL_LAST_PAGE_EJECTED}));

  auto sent = winsys::sim::DespooledJobs();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].ended);
  EXPECT_LT(sent[0].writeCalls, DWORD{kStalls});  // the spooler stopped offering the job
  auto printer = printer_standin::Snapshot(u"USB001");
  std::string received = Text(printer.received);
  EXPECT_NE(received.find("@PJL JOB NAME="), std::string::npos);
  EXPECT_EQ(received.find(std::string(100, 'z')), std::string::npos);
  size_t eoj = received.find("@PJL EOJ");
  if (GetParam().resetTrailer) {
    ASSERT_NE(eoj, std::string::npos);
    EXPECT_EQ(received.substr(eoj - kUelText.size() - 1, kUelText.size() + 1), "\x04" + kUelText);
  } else {
    EXPECT_EQ(eoj, std::string::npos);
  }
  ASSERT_FALSE(printer.documents.empty());
  EXPECT_TRUE(printer.documents.back().ended);

  std::vector<std::string> jobStatus = Lines(Log(), "JobStatus");
  EXPECT_TRUE(InOrder(jobStatus, {"4 1", "4 5", "4 0"}));
  ASSERT_FALSE(jobStatus.empty());
  EXPECT_EQ(jobStatus.back(), "4 0");
  Sleep(10000);  // the port's threads have ended
}

INSTANTIATE_TEST_SUITE_P(Languages, UserDeleteTest,
                         testing::Values(DeleteCase{"PCLXL", false}, DeleteCase{"POSTSCRIPT", true}),
                         [](const testing::TestParamInfo<DeleteCase>& info) {
                           return std::string(info.param.language);
                         });

}  // namespace

}  // namespace printer_offline_test
