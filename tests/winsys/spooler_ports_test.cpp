// The spooler's port side: port status set by monitors, Windows Sockets
// start-up, and the despooler over a port monitor without a language
// monitor (what the port took is recorded per port).
#include <gtest/gtest.h>
#include <winsock2.h>
#include <winsplp.h>
#include <winsys/sim.h>

#include "printer_standin.h"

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
