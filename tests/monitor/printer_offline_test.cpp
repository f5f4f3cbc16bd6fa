// A printer the status manager watches, printed to through the spooler, the
// built monitor and the port: it goes offline after the header of a job and
// comes back, and a later job is cancelled while it is sent. What the status
// manager was told is read from its log.
#include <winspool.h>

#include <algorithm>

#include "manager_fixture.h"

using namespace monitor_test;

namespace {

const std::u16string kMonitorName = u"Tolv Language Monitor";

class PrinterOfflineTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWorld();
    ASSERT_TRUE(winsys::sim::PlaceModule(u"C:\\Windows\\System32\\libtolvlm.so", TOLVLM_HOST));
    ASSERT_TRUE(winsys::sim::RegisterMonitorLibrary(kMonitorName, u"tolvlm.dll"));
    InstallPrinter(kPrinter, u"USB001", kMonitorName);
    WatchDriver(u"R314m for Verdalyne MZ220 b");
    ASSERT_TRUE(winsys::sim::PlaceModule(kAuxPath, TOLVAUX_LIBRARY));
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
  printer_standin::At(u"USB001").offlineAfter = "@PJL JOB NAME=";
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
  EXPECT_EQ(JobControls(first), std::vector<DWORD>{JOB_CONTROL_DELETE});

  printer_standin::SetOnline(u"USB001", true);
  printer_standin::SetStatusCode(u"USB001", printer_standin::kIdleCode);
  printer_standin::Lock();
  printer_standin::At(u"USB001").writes.push_back({});  // the header goes out; then the printer takes nothing for a while
  for (int i = 0; i < 8; ++i) printer_standin::At(u"USB001").writes.push_back({0, ERROR_TIMEOUT});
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
  EXPECT_EQ(JobControls(second), std::vector<DWORD>{JOB_CONTROL_DELETE});
  Sleep(10000);  // the port's threads have ended
}

}  // namespace
