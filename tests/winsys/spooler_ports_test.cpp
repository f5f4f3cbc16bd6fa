// The spooler's port side: port status set by monitors, Windows Sockets
// start-up, and the despooler over a port monitor without a language
// monitor (what the port took is recorded per port).
#include <gtest/gtest.h>
#include <winsock2.h>
#include <winsplp.h>
#include <winsys/sim.h>

#include "printer_standin.h"

// Its own names, apart from the other sources of its unity batch.
namespace spooler_ports_test {

namespace {

class SpoolerPortsTest : public testing::Test {
 protected:
  void SetUp() override {
    SYSTEMTIME start{2026, 3, 0, 2, 9, 0, 0, 0};
    winsys::sim::SetVirtualClock(start);
    printer_standin::Install();
    winsys::sim::AddPort(u"COM3", u"Local Port");
    winsys::sim::DriverSpec driver;
    driver.name = u"Plain Driver";
    ASSERT_TRUE(winsys::sim::InstallDriver(driver));
    winsys::sim::PrinterSpec printer;
    printer.name = u"Plain";
    printer.driver = u"Plain Driver";
    printer.port = u"COM3";
    ASSERT_TRUE(winsys::sim::InstallPrinter(printer));
  }
};

TEST_F(SpoolerPortsTest, SetPortLevelThree) {
  WCHAR text[] = u"Paper jam";
  PORT_INFO_3W info{PORT_STATUS_PAPER_JAM, nullptr, PORT_STATUS_TYPE_ERROR};
  struct Case {
    LPWSTR name;
    const char16_t* port;
    DWORD level;
    DWORD error;
  } refused[] = {
      {text, u"COM3", 3, ERROR_INVALID_NAME},
      {nullptr, u"COM3", 2, ERROR_INVALID_LEVEL},
      {nullptr, u"COM9", 3, ERROR_UNKNOWN_PORT},
  };
  for (const Case& c : refused) {
    SetLastError(0);
    EXPECT_FALSE(SetPortW(c.name, const_cast<LPWSTR>(c.port), c.level, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(winsys::sim::GetPortStatus(u"COM3").set);
  info.pszStatus = text;
  ASSERT_TRUE(SetPortW(nullptr, const_cast<LPWSTR>(u"com3"), 3, reinterpret_cast<LPBYTE>(&info)));
  auto status = winsys::sim::GetPortStatus(u"COM3");
  EXPECT_TRUE(status.set);
  EXPECT_EQ(status.status, static_cast<DWORD>(PORT_STATUS_PAPER_JAM));
  EXPECT_EQ(status.text, u"Paper jam");
  EXPECT_EQ(status.severity, static_cast<DWORD>(PORT_STATUS_TYPE_ERROR));
}

TEST_F(SpoolerPortsTest, WinsockStartupsAreCounted) {
  WSADATA data;
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 1), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  EXPECT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(winsys::sim::WinsockStartups(), 2);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), -1);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(SpoolerPortsTest, DespoolerOffersTheRestAfterShortWrites) {
  printer_standin::At(u"COM3").writes = {{3, 0}, {0, 0}, {5, 0}};
  std::vector<BYTE> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i);
  ASSERT_TRUE(winsys::sim::DespoolJob(u"Plain", 7, u"Doc", data, 4000));
  EXPECT_TRUE(winsys::sim::DespoolJob(u"Plain", 9, u"Second", {'z'}));  // queued behind the first
  EXPECT_FALSE(winsys::sim::DespoolJob(u"Missing", 8, u"Doc", data));
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  std::vector<BYTE> both = data;
  both.push_back('z');
  EXPECT_EQ(winsys::sim::PortBytes(u"com3"), both);
  auto jobs = winsys::sim::DespooledJobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].accepted, data);
  EXPECT_EQ(jobs[0].writeCalls, 6u);  // 3, 0, 5, then 3992, 4000, 2000
  auto printer = printer_standin::Snapshot(u"COM3");
  ASSERT_EQ(printer.documents.size(), 2u);
  EXPECT_EQ(printer.documents[0].jobId, 7u);
  EXPECT_EQ(printer.documents[0].docName, u"Doc");
  // The despooler is the spooler service, whatever the test's own side.
  EXPECT_EQ(winsys::sim::CurrentActingProcess(), winsys::sim::ActingProcess::Application);
  EXPECT_TRUE(printer.documents[0].bySpooler);
  EXPECT_EQ(printer.open, 0);
  winsys::sim::ClearPortBytes(u"COM3");
  EXPECT_TRUE(winsys::sim::PortBytes(u"COM3").empty());
}

TEST_F(SpoolerPortsTest, JobsOfPortsWithoutAPortMonitorStayQueued) {
  winsys::sim::PrinterSpec printer;
  printer.name = u"Unowned";
  printer.driver = u"Plain Driver";
  printer.port = u"LPT2:";
  ASSERT_TRUE(winsys::sim::InstallPrinter(printer));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Unowned"), &h, nullptr));
  DOC_INFO_1W info{const_cast<LPWSTR>(u"Doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("abc"), 3, &written));
  ASSERT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  ASSERT_TRUE(winsys::sim::DrainDespooler());
  EXPECT_TRUE(winsys::sim::DespooledJobs().empty());
  winsys::sim::JobRecord job;
  ASSERT_TRUE(winsys::sim::FindJob(id, &job));
  EXPECT_TRUE(job.queued);
}

}  // namespace

// A port monitor of the test whose port watches the job it sends: at each
// write it reads the job's status through the spooler, and at a chosen write
// the job's owner deletes it (or prints a second document and deletes that
// one while it waits for the port).
namespace watching {

struct Port {
  int deleteAtWrite = 0;          // 1-based; 0: the job is not deleted
  bool deleteNextDocument = false;
  DWORD nextDocument = 0;
  bool nextFoundAfterDelete = true;
  std::vector<DWORD> started;     // job ids of StartDocPort
  std::vector<DWORD> statusAtWrite;
  bool foundAtEnd = false;
  DWORD statusAtEnd = 0;
  DWORD jobId = 0;
  int writes = 0;
};
Port g_port;
int g_handle;

const char16_t kPrinter[] = u"Watched";

// The job's status as the spooler answers it; false when it has left the queue.
bool JobStatus(DWORD id, DWORD* status) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr)) return false;
  BYTE buffer[1024];
  DWORD needed = 0;
  bool found = GetJobW(h, id, 1, buffer, sizeof buffer, &needed) != FALSE;
  if (found) *status = reinterpret_cast<JOB_INFO_1W*>(buffer)->Status;
  ClosePrinter(h);
  return found;
}

bool Delete(DWORD id) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr)) return false;
  BOOL ok = SetJobW(h, id, 0, nullptr, JOB_CONTROL_DELETE);
  ClosePrinter(h);
  return ok != FALSE;
}

DWORD Spool(const std::string& data) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr)) return 0;
  DOC_INFO_1W info{const_cast<LPWSTR>(u"Doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
  DWORD written = 0;
  WritePrinter(h, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written);
  EndDocPrinter(h);
  ClosePrinter(h);
  return id;
}

BOOL WINAPI OpenPort(HANDLE, LPWSTR, PHANDLE port) {
  *port = &g_port;
  return TRUE;
}
BOOL WINAPI StartDocPort(HANDLE, LPWSTR, DWORD jobId, DWORD, LPBYTE) {
  g_port.started.push_back(jobId);
  g_port.jobId = jobId;
  return TRUE;
}
BOOL WINAPI WritePort(HANDLE, LPBYTE, DWORD size, LPDWORD written) {
  *written = size;
  ++g_port.writes;
  DWORD status = 0;
  g_port.statusAtWrite.push_back(JobStatus(g_port.jobId, &status) ? status : 0xFFFFFFFF);
  if (g_port.writes == g_port.deleteAtWrite) Delete(g_port.jobId);
  if (g_port.deleteNextDocument && g_port.writes == 1) {
    g_port.nextDocument = Spool("second");
    Delete(g_port.nextDocument);
    g_port.nextFoundAfterDelete = JobStatus(g_port.nextDocument, &status);
  }
  return TRUE;
}
BOOL WINAPI EndDocPort(HANDLE) {
  g_port.foundAtEnd = JobStatus(g_port.jobId, &g_port.statusAtEnd);
  return TRUE;
}
BOOL WINAPI ClosePort(HANDLE) { return TRUE; }

MONITOR2 Table() {
  MONITOR2 table{};
  table.cbSize = sizeof table;
  table.pfnOpenPort = OpenPort;
  table.pfnStartDocPort = StartDocPort;
  table.pfnWritePort = WritePort;
  table.pfnEndDocPort = EndDocPort;
  table.pfnClosePort = ClosePort;
  return table;
}
MONITOR2 g_table = Table();

}  // namespace watching

// A job deleted while its port sends it stays queued, deleting and
// printing, until the port's EndDocPort returned: the port's monitor can
// still read it there. The spooler offers the port no more of it, and then
// removes it (never marked sent). A job not yet at the port leaves the queue
// at once and never reaches it.
TEST_F(SpoolerPortsTest, JobDeletedWhileThePortSendsIt) {
  struct Case {
    int deleteAtWrite;
    int writes;  // WritePort calls the job got
  } cases[] = {{0, 3}, {1, 1}, {3, 3}};
  const DWORD kSent = JOB_STATUS_PRINTING;
  const DWORD kDeleting = JOB_STATUS_PRINTING | JOB_STATUS_DELETING;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleteAtWrite);
    winsys::sim::Reset();
    ASSERT_TRUE(winsys::sim::AddPortMonitor(u"Watching Port", &watching::g_table, &watching::g_handle));
    ASSERT_TRUE(winsys::sim::AddPort(u"WP1", u"Watching Port"));
    winsys::sim::DriverSpec driver;
    driver.name = u"Plain Driver";
    ASSERT_TRUE(winsys::sim::InstallDriver(driver));
    winsys::sim::PrinterSpec printer;
    printer.name = watching::kPrinter;
    printer.driver = u"Plain Driver";
    printer.port = u"WP1";
    ASSERT_TRUE(winsys::sim::InstallPrinter(printer));
    watching::g_port = {};
    watching::g_port.deleteAtWrite = c.deleteAtWrite;
    watching::g_port.deleteNextDocument = c.deleteAtWrite == 0;

    DWORD id = watching::Spool(std::string(10000, 'x'));  // three pieces of 4,096 bytes at most
    ASSERT_TRUE(winsys::sim::DrainDespooler());
    const watching::Port& port = watching::g_port;
    EXPECT_EQ(port.writes, c.writes);
    ASSERT_FALSE(port.statusAtWrite.empty());
    EXPECT_EQ(port.statusAtWrite[0], kSent);
    ASSERT_TRUE(port.foundAtEnd);
    EXPECT_EQ(port.statusAtEnd, c.deleteAtWrite ? kDeleting : kSent);
    winsys::sim::JobRecord job;
    ASSERT_TRUE(winsys::sim::FindJob(id, &job));
    EXPECT_FALSE(job.queued);
    if (c.deleteAtWrite) {
      EXPECT_EQ(job.status & (JOB_STATUS_DELETED | JOB_STATUS_PRINTED), DWORD{JOB_STATUS_DELETED});
      for (const auto& call : job.calls) EXPECT_NE(call.requested, DWORD{JOB_CONTROL_SENT_TO_PRINTER});
    } else {
      EXPECT_EQ(job.status & (JOB_STATUS_DELETED | JOB_STATUS_PRINTED | JOB_STATUS_PRINTING),
                DWORD{JOB_STATUS_PRINTED});
      // The second document, deleted while it waited, never reached the port.
      EXPECT_NE(port.nextDocument, 0u);
      EXPECT_FALSE(port.nextFoundAfterDelete);
      EXPECT_EQ(port.started, std::vector<DWORD>{id});
    }
    auto despooled = winsys::sim::DespooledJobs();
    ASSERT_EQ(despooled.size(), 1u);
    EXPECT_TRUE(despooled[0].ended);
  }
}

}  // namespace spooler_ports_test
