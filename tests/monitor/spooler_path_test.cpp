// The built library as the spooler uses it: loaded from the driver's
// monitor name through InitializePrintMonitor2, with jobs printed through
// the spooler and sent by its despooler over the printer stand-in.
#include <algorithm>
#include <winspool.h>

#include "monitor_fixture.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace spooler_path_test {

using namespace monitor_test;

namespace {

const std::u16string kMonitorName = u"Tolv Language Monitor";

class SpoolerPathTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWorld();
    ASSERT_TRUE(winsys::sim::PlaceModule(u"C:\\Windows\\System32\\libtolvlm.so", tolv_build::BuildPath(TOLVLM_HOST)));
    ASSERT_TRUE(winsys::sim::RegisterMonitorLibrary(kMonitorName, u"tolvlm.dll"));
  }

  DWORD Print(const std::u16string& printer, const std::string& data) { return SpoolRawJob(printer, data); }
};

TEST_F(SpoolerPathTest, ServedJobThroughTheSpooler) {
  InstallPrinter(kPrinter, u"USB001", kMonitorName);
  ASSERT_NE(winsys::sim::LanguageMonitorOf(kPrinter), nullptr);
  winsys::sim::SetTickCount(0x2000);
  std::string body = "@PJL ENTER LANGUAGE=PCLXL\r\n" + std::string(20000, 'z');
  DWORD job = Print(kPrinter, kUelText + body);
  ASSERT_TRUE(winsys::sim::DrainDespooler());

  std::string jcid = "035043310000F5F000002000";
  std::string header = kUelText +
                       "@PJL USTATUS DEVICE=ON\r\n@PJL USTATUS JOB=ON\r\n@PJL USTATUS PAGE=ON\r\n@PJL INFO STATUS\r\n"
                       "@PJL JOB NAME=\"" + jcid + "\"\r\n";
  std::string trailer = "@PJL EOJ NAME=\"" + jcid + "\"\r\n" + kUelText;
  // Two threads race here, both rightly: the job's polling thread, reading
  // the printer's report of the job's end, stops and turns the printer's
  // unsolicited status off; the spooler, its queue empty, closes the port,
  // after which the thread stops without it. The status-off message is all
  // that may follow the trailer.
  std::string sent = Text(winsys::sim::PortBytes(u"USB001"));
  std::string expected = header + body + trailer;
  if (sent.size() > expected.size()) expected += kUelText + "@PJL USTATUSOFF\r\n" + kUelText;
  EXPECT_EQ(sent, expected);
  auto jobs = winsys::sim::DespooledJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].started && jobs[0].ended);
  EXPECT_EQ(Text(jobs[0].accepted), kUelText + body);

  // The port sent the job; the printer's report of its end, read by the
  // job's polling thread, became the monitor's last-page-ejected notice.
  Sleep(4000);
  winsys::sim::JobRecord record;
  ASSERT_TRUE(winsys::sim::FindJob(job, &record));
  std::vector<DWORD> controls = JobControlsOf(job);
  // (The thread may read the job's end while the port still sends the
  // trailer: the two notices come in either order.)
  std::sort(controls.begin(), controls.end());
  EXPECT_EQ(controls, (std::vector<DWORD>{JOB_CONTROL_SENT_TO_PRINTER, JOB_CONTROL_LAST_PAGE_EJECTED}));
  EXPECT_FALSE(record.queued);
  EXPECT_EQ(winsys::sim::WinsockStartups(), 0);  // the port was closed when the queue was empty
}

// The monitor reads its settings through the spooler's registry callbacks
// under its own key: the job's thread takes the printing priority.
TEST_F(SpoolerPathTest, PrintingPriorityFromTheMonitorKey) {
  InstallPrinter(kPrinter, u"USB001", kMonitorName);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Tolv Language Monitor", 0,
                          KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  DWORD priority = THREAD_PRIORITY_ABOVE_NORMAL;
  RegSetValueExW(key, u"PrintingPriority", 0, REG_DWORD, reinterpret_cast<BYTE*>(&priority), 4);
  RegCloseKey(key);
  DWORD job = Print(kPrinter, kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\nx");
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  // The job's own writes (the port thread that follows it writes at its own priority).
  int written = 0;
  for (const auto& doc : printer_standin::Snapshot(u"USB001").documents)
    if (doc.jobId == job) written = doc.writePriority;
  EXPECT_EQ(written, THREAD_PRIORITY_ABOVE_NORMAL);
}

TEST_F(SpoolerPathTest, PassThroughOnAComPortThroughTheSpooler) {
  InstallPrinter(kPrinter, u"COM1", kMonitorName);
  std::string data = kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\n" + std::string(3000, '\x1B');
  Print(kPrinter, data);
  Print(kPrinter, "second");
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  EXPECT_EQ(Text(winsys::sim::PortBytes(u"COM1")), data + "second");
  auto printer = printer_standin::Snapshot(u"COM1");
  ASSERT_EQ(printer.documents.size(), 2u);
  EXPECT_EQ(printer.open, 0);
}

TEST_F(SpoolerPathTest, MonitorLoadFailures) {
  // A driver without a monitor name, and a monitor name without a library.
  InstallPrinter(kPrinter, u"USB001");
  SetLastError(0);
  EXPECT_EQ(winsys::sim::LanguageMonitorOf(kPrinter), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINT_MONITOR));
  InstallPrinter(u"Other", u"USB001", u"No Such Monitor");
  EXPECT_EQ(winsys::sim::LanguageMonitorOf(u"Other"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINT_MONITOR));
  // A job of a printer whose monitor cannot load never starts at the port:
  // it stays queued, never marked sent.
  DWORD job = Print(u"Other", "data");
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  auto jobs = winsys::sim::DespooledJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_FALSE(jobs[0].started);
  EXPECT_EQ(jobs[0].startError, static_cast<DWORD>(ERROR_UNKNOWN_PRINT_MONITOR));
  winsys::sim::JobRecord record;
  ASSERT_TRUE(winsys::sim::FindJob(job, &record));
  EXPECT_TRUE(record.queued);
  EXPECT_EQ(record.status & (JOB_STATUS_PRINTING | JOB_STATUS_PRINTED), 0u);
  EXPECT_TRUE(JobControlsOf(job).empty());
  EXPECT_TRUE(winsys::sim::PortBytes(u"USB001").empty());
}

}  // namespace

}  // namespace spooler_path_test
