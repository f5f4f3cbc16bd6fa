// The monitor's set-up and its port calls outside jobs: port kinds, opening
// and closing ports, reading, the port mode and the reset control codes.
#include <cstring>

#include "monitor_fixture.h"
#include "monitor/status_values.h"

using namespace monitor_test;
using namespace tolvlm;

namespace {

class PortEntryTest : public MonitorTest {};

TEST(PortKind, FromTheName) {
  struct Case {
    const char16_t* name;
    DWORD kind;
  } cases[] = {
      {u"USB001", KIND_PORT | KIND_USB},  {u"usb128", KIND_PORT | KIND_USB},  {u"USB0001", KIND_PORT | KIND_USB},
      {u"USB129", KIND_PORT | KIND_OTHER}, {u"USB000", KIND_PORT | KIND_OTHER}, {u"USB0", KIND_PORT | KIND_OTHER},
      {u"USB", KIND_PORT | KIND_OTHER},    {u"USB1", KIND_PORT | KIND_OTHER},   {u"USB01x", KIND_PORT | KIND_OTHER},
      {u"COM1", KIND_PORT | KIND_COM},     {u"com9", KIND_PORT | KIND_COM},     {u"COM1:", KIND_PORT | KIND_COM},
      {u"COM0", KIND_PORT | KIND_OTHER},   {u"COM", KIND_PORT | KIND_OTHER},    {u"LPT1:", KIND_PORT | KIND_OTHER},
      {u"\\\\srv\\prn", KIND_PORT | KIND_SHARE}, {u"\\\\srv\\a\\b", KIND_PORT | KIND_OTHER},
      {u"\\\\srv", KIND_PORT | KIND_OTHER}, {u"IP_10.0.0.5", KIND_PORT | KIND_OTHER},
      {u"USB4294967297", KIND_PORT | KIND_OTHER},  // a number that wraps to 1 in 32 bits
      {u"C:\\out.prn", KIND_PORT | KIND_OTHER},   // one backslash, but no share path
  };
  for (const Case& c : cases) {
    std::u16string name = c.name;
    EXPECT_EQ(lm_PortKind(name.c_str()), c.kind) << std::string(name.begin(), name.end());
  }
}

TEST_F(PortEntryTest, TimerMarks) {
  DWORD mark = 0;
  EXPECT_FALSE(lm_TimerElapsed(&mark, FALSE, 0));  // no mark set
  winsys::sim::SetTickCount(0x100000000ULL);      // the tick count reads 0
  lm_TimerElapsed(&mark, TRUE, 0);
  EXPECT_EQ(mark, 1u);
  winsys::sim::SetTickCount(0xFFFFFF00ULL);
  lm_TimerElapsed(&mark, TRUE, 0);
  winsys::sim::AdvanceClock(0x1FF);  // past the 32-bit wrap
  EXPECT_FALSE(lm_TimerElapsed(&mark, FALSE, 0x200));
  winsys::sim::AdvanceClock(1);
  EXPECT_TRUE(lm_TimerElapsed(&mark, FALSE, 0x200));
}

TEST_F(PortEntryTest, MonitorTableAndSetUp) {
  EXPECT_EQ(table_->cbSize, 0xA0u);
  EXPECT_NE(table_->pfnOpenPortEx, nullptr);
  EXPECT_NE(table_->pfnStartDocPort, nullptr);
  EXPECT_NE(table_->pfnWritePort, nullptr);
  EXPECT_NE(table_->pfnReadPort, nullptr);
  EXPECT_NE(table_->pfnEndDocPort, nullptr);
  EXPECT_NE(table_->pfnClosePort, nullptr);
  EXPECT_NE(table_->pfnGetPrinterDataFromPort, nullptr);
  EXPECT_NE(table_->pfnShutdown, nullptr);
  EXPECT_EQ(table_->pfnEnumPorts, nullptr);
  EXPECT_EQ(table_->pfnOpenPort, nullptr);
  EXPECT_EQ(table_->pfnSetPortTimeOuts, nullptr);
  EXPECT_EQ(table_->pfnXcvOpenPort, nullptr);
  EXPECT_EQ(table_->pfnSendRecvBidiDataFromPort, nullptr);

  struct Case {
    bool spooler, root, reg;
  } refused[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : refused) {
    MONITORINIT init = init_;
    if (!c.spooler) init.hSpooler = nullptr;
    if (!c.root) init.hckRegistryRoot = nullptr;
    if (!c.reg) init.pMonitorReg = nullptr;
    HANDLE handle = nullptr;
    SetLastError(0);
    EXPECT_EQ(InitializePrintMonitor2(&init, &handle), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The job status mask follows the system version.
  struct Version {
    DWORD major, minor;
    BOOL later;
  } versions[] = {{5, 0, FALSE}, {5, 1, TRUE}, {6, 0, TRUE}, {10, 0, TRUE}, {4, 9, FALSE}};
  for (const Version& v : versions) {
    winsys::sim::OsVersion os;
    os.major = v.major;
    os.minor = v.minor;
    winsys::sim::SetOsVersion(os);
    HANDLE handle = nullptr;
    ASSERT_NE(InitializePrintMonitor2(&init_, &handle), nullptr);
    EXPECT_EQ(lm_Globals().later50, v.later) << v.major << "." << v.minor;
    EXPECT_EQ(lm_Globals().jobStatusMask, v.later ? 0x1195u : 0x195u);
    table_->pfnShutdown(handle);
  }
}

TEST_F(PortEntryTest, DocumentInformationCopies) {
  // Level 1 has no mode or job id: an exact-size block is never read past.
  auto* one = static_cast<DOC_INFO_1W*>(malloc(sizeof(DOC_INFO_1W)));
  *one = DOC_INFO_1W{const_cast<LPWSTR>(u"One"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DOC_INFO_2W* copy = lm_CopyDocInfo(1, reinterpret_cast<BYTE*>(one));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy->pDocName), u"One");
  EXPECT_EQ(copy->pOutputFile, nullptr);
  EXPECT_EQ(copy->JobId, 0u);
  lm_FreeDocInfo(1, copy);
  free(one);
  DOC_INFO_2W two{const_cast<LPWSTR>(u"Two"), const_cast<LPWSTR>(u"C:\\out.prn"), nullptr, 3, 44};
  copy = lm_CopyDocInfo(2, reinterpret_cast<BYTE*>(&two));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy->pOutputFile), u"C:\\out.prn");
  EXPECT_EQ(copy->dwMode, 3u);
  EXPECT_EQ(copy->JobId, 44u);
  lm_FreeDocInfo(2, copy);
  EXPECT_EQ(lm_CopyDocInfo(3, reinterpret_cast<BYTE*>(&two)), nullptr);
  EXPECT_EQ(lm_CopyDocInfo(1, nullptr), nullptr);
}

TEST_F(PortEntryTest, PortWithoutPrinterName) {
  HANDLE handle = nullptr;
  ASSERT_TRUE(table_->pfnOpenPortEx(monitor_, printer_standin::UsbMonitorHandle(), const_cast<LPWSTR>(u"USB002"),
                                    nullptr, &handle, printer_standin::UsbMonitor()));
  open_.push_back(handle);
  auto* port = static_cast<PortRecord*>(handle);
  EXPECT_EQ(port->printerName, nullptr);
  EXPECT_EQ(port->driverModelMask, 0u);
  // The spooler's first call names its printer; the device ID's model is
  // then judged by that printer's driver.
  EXPECT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), 3, 2, nullptr));
  EXPECT_TRUE(table_->pfnEndDocPort(port));
  printer_standin::Edit(u"USB002")->deviceId = "MFG:NORVELTA;MDL:R314m for Verdalyne MZ220 b;";
  EXPECT_TRUE(lm_ReadDeviceId(port));
  EXPECT_EQ(port->driverModelMask, 0x0000004000000000ULL);
}

// The device ID is taken when it ends with ';', blanks after it allowed.
TEST_F(PortEntryTest, DeviceIdAcceptance) {
  PortRecord* port = Open(u"USB001");
  const std::string model = "MFG:NORVELTA;MDL:R314m for Verdalyne MZ220 b;";
  struct Case {
    std::string id;
    BOOL accepted;
  } cases[] = {
      {model, TRUE},
      {model + "   ", TRUE},
      {model + std::string(256, ' '), TRUE},
      {model + std::string(257, ' '), FALSE},
      {model + "X", FALSE},
      {"    ", FALSE},
      {"MFG:NORVELTA;MDL:MZ220;", TRUE},  // a part of the model's text names it too
      {"MFG:NORVELTA;MDL:Quillmark;", FALSE},
  };
  for (const Case& c : cases) {
    printer_standin::Edit(u"USB001")->deviceId = c.id;
    lm_SetState(port, ST_OFFLINE);
    EXPECT_EQ(lm_ReadDeviceId(port), c.accepted) << c.id;
    // A refused text changes nothing; a foreign model brings the printer online.
    bool answered = c.accepted || c.id.find("Quillmark") != std::string::npos;
    EXPECT_EQ(lm_Has(port, ST_OFFLINE), !answered) << c.id;
  }
}

TEST_F(PortEntryTest, OpenRefusals) {
  HANDLE handle = nullptr;
  auto open = [&](const char16_t* name, LPMONITOR2 lower) {
    handle = nullptr;
    SetLastError(0);
    BOOL ok = table_->pfnOpenPortEx(monitor_, printer_standin::UsbMonitorHandle(), const_cast<LPWSTR>(name),
                                    const_cast<LPWSTR>(kPrinter.c_str()), &handle, lower);
    if (ok) open_.push_back(handle);
    return ok;
  };
  EXPECT_FALSE(open(u"NExx:", printer_standin::LocalMonitor()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINT_MONITOR));
  // The refused name is compared exactly: the local stand-in then refuses it.
  EXPECT_FALSE(open(u"nexx:", printer_standin::LocalMonitor()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
  EXPECT_EQ(lm_Globals().ports, nullptr);
  EXPECT_EQ(winsys::sim::WinsockStartups(), 0);

  EXPECT_TRUE(open(u"usb001", printer_standin::UsbMonitor()));
  EXPECT_EQ(winsys::sim::WinsockStartups(), 1);
  EXPECT_FALSE(open(u"USB001", printer_standin::UsbMonitor()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  EXPECT_TRUE(open(u"USB002", printer_standin::UsbMonitor()));
  EXPECT_EQ(winsys::sim::WinsockStartups(), 1);
  PortRecord* port = lm_FindPort(u"USB001");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->signature, kPortSignature);
  EXPECT_EQ(port->kind, KIND_PORT | KIND_USB);
  EXPECT_EQ(std::u16string(port->portName), u"usb001");
  EXPECT_EQ(port->driverModelMask, 0x0000004000000000ULL);
  EXPECT_EQ(port->stallTick, kStallClear);

  // Sockets run from the first open port to the last close.
  Close(port);
  EXPECT_EQ(winsys::sim::WinsockStartups(), 1);
  Close(lm_FindPort(u"USB002"));
  EXPECT_EQ(winsys::sim::WinsockStartups(), 0);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").open, 0);
}

TEST_F(PortEntryTest, CloseOfUnknownHandles) {
  SetLastError(0);
  EXPECT_FALSE(table_->pfnClosePort(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  PortRecord* port = Open(u"USB001");
  PortRecord stranger{};
  EXPECT_TRUE(table_->pfnClosePort(&stranger));
  EXPECT_EQ(lm_Globals().ports, port);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").open, 1);
}

TEST_F(PortEntryTest, ReadPortOpensTheLowerPortAroundOneRead) {
  PortRecord* port = Open(u"USB001");
  printer_standin::Edit(u"USB001")->pending = "@PJL INFO STATUS\r\nCODE=10001\r\n\f";
  BYTE buffer[256] = {};
  DWORD read = 0;
  ASSERT_TRUE(table_->pfnReadPort(port, buffer, sizeof(buffer), &read));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read), "@PJL INFO STATUS\r\nCODE=10001\r\n\f");
  auto printer = printer_standin::Snapshot(u"USB001");
  ASSERT_EQ(printer.documents.size(), 1u);
  EXPECT_EQ(printer.documents[0].jobId, kMonitorJobId);
  EXPECT_EQ(printer.documents[0].level, 3u);
  EXPECT_EQ(printer.documents[0].docName, u"PAVLIS Doc");
  EXPECT_TRUE(printer.documents[0].ended);
  EXPECT_FALSE(lm_Has(port, ST_LOWER_OPEN));
  // USB time-outs set after the lower StartDocPort.
  ASSERT_EQ(printer.timeouts.size(), 1u);
  EXPECT_EQ(printer.timeouts[0].ReadIntervalTimeout, 0xFFFFFFFFu);
  EXPECT_EQ(printer.timeouts[0].WriteTotalTimeoutConstant, 10000u);

  SetLastError(0);
  EXPECT_FALSE(table_->pfnReadPort(nullptr, buffer, sizeof(buffer), &read));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A USB read that fails with ERROR_GEN_FAILURE before a byte came is an
// empty read: no bytes are reported that were never read.
TEST_F(PortEntryTest, GeneralFailureReadIsAnEmptyRead) {
  PortRecord* port = Open(u"USB001");
  printer_standin::Edit(u"USB001")->readErrors = {ERROR_GEN_FAILURE, ERROR_GEN_FAILURE};
  BYTE buffer[256];
  std::memset(buffer, 0xEE, sizeof(buffer));
  DWORD read = 77;
  EXPECT_TRUE(table_->pfnReadPort(port, buffer, sizeof(buffer), &read));
  EXPECT_EQ(read, 0u);

  // Another failure is the caller's to see.
  printer_standin::Edit(u"USB001")->readErrors = {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED};
  EXPECT_FALSE(table_->pfnReadPort(port, buffer, sizeof(buffer), &read));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // The same failure on a COM port is no empty read.
  PortRecord* com = Open(u"COM1");
  printer_standin::Edit(u"COM1")->readErrors = {ERROR_GEN_FAILURE, ERROR_GEN_FAILURE};
  EXPECT_FALSE(table_->pfnReadPort(com, buffer, sizeof(buffer), &read));
}

TEST_F(PortEntryTest, PortModeTakenAtEachJobAndDroppedAtItsEnd) {
  PortRecord* port = Open(u"COM1");
  SendJob(port, 1, Bytes("a"));
  EXPECT_EQ(port->portMode, 1u);

  SetPortMode(3);
  DOC_INFO_2W info{const_cast<LPWSTR>(u"Report"), nullptr, nullptr, 0, 0};
  ASSERT_TRUE(table_->pfnStartDocPort(port, const_cast<LPWSTR>(kPrinter.c_str()), 2, 1,
                                      reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(port->portMode, 3u);
  ASSERT_TRUE(table_->pfnEndDocPort(port));
  EXPECT_EQ(port->portMode, 1u);
}

// Reset codes never reach the port below; a PostScript job gets the reset
// trailer that ends it at the printer.
TEST_F(PortEntryTest, ResetCodesStayAboveThePortBelow) {
  PortRecord* port = Open(u"USB001");
  std::strcpy(port->jcid, "035043310000F5F000000001");
  port->postscriptJob = 1;
  BYTE init = PARALLEL_INIT;
  DWORD returned = 0;
  EXPECT_FALSE(table_->pfnGetPrinterDataFromPort(port, IOCTL_PAR_SET_INFORMATION, nullptr,
                                                 reinterpret_cast<LPWSTR>(&init), 1, nullptr, 0, &returned));
  EXPECT_TRUE(lm_Has(port, ST_RESET_SENT));
  EXPECT_EQ(port->afterReset, 1u);
  auto printer = printer_standin::Snapshot(u"USB001");
  EXPECT_EQ(Text(printer.received), "\x04" + kUelText + "@PJL EOJ NAME=\"035043310000F5F000000001\"\r\n" + kUelText);
  EXPECT_EQ(printer.deviceIdQueries, 0);

  port->postscriptJob = 0;
  EXPECT_FALSE(table_->pfnGetPrinterDataFromPort(port, 7, nullptr, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").received.size(), printer.received.size());
  EXPECT_FALSE(table_->pfnGetPrinterDataFromPort(port, 6, nullptr, nullptr, 0, nullptr, 0, &returned));
  std::vector<std::string> passed;
  for (const auto& call : printer_standin::Snapshot(u"USB001").calls)
    if (call.compare(0, 22, "GetPrinterDataFromPort") == 0) passed.push_back(call);
  EXPECT_EQ(passed, std::vector<std::string>{"GetPrinterDataFromPort 6"});

  // Other codes pass to the port below.
  char id[2048] = {};
  EXPECT_TRUE(table_->pfnGetPrinterDataFromPort(port, IOCTL_PAR_QUERY_DEVICE_ID, nullptr, nullptr, 0,
                                                reinterpret_cast<LPWSTR>(id), sizeof(id), &returned));
  EXPECT_EQ(std::string(id, returned), printer_standin::Snapshot(u"USB001").deviceId);
}

}  // namespace

namespace {

// A port thread that still works on the record for a while after it was
// told to stop: ClosePort waits for it to end before the record goes.
struct SlowThread {
  PortRecord* port;
  LONG ended;
};

DWORD WINAPI SlowPortThread(LPVOID param) {
  auto* slow = static_cast<SlowThread*>(param);
  WaitForSingleObject(slow->port->wakeEvent, INFINITE);
  Sleep(10000);
  // The record is still there: the poll bit was cleared by ClosePort.
  slow->ended = lm_Has(slow->port, ST_POLL) ? 2 : 1;
  SetEvent(slow->port->threadStoppedEvent);
  return 0;
}

TEST_F(PortEntryTest, ClosePortWaitsForThePortThread) {
  PortRecord* port = Open(u"USB001");
  SlowThread slow{port, 0};
  port->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  lm_SetState(port, ST_THREAD | ST_POLL);
  port->portThread = CreateThread(nullptr, 16384, SlowPortThread, &slow, 0, nullptr);
  ASSERT_NE(port->portThread, nullptr);
  HANDLE wake = port->wakeEvent;
  DWORD start = GetTickCount();
  Close(port);
  EXPECT_EQ(slow.ended, 1);
  EXPECT_GE(GetTickCount() - start, 10000u);
  CloseHandle(wake);
}

// A port closed while it follows jobs tells the printer's status tool to
// let go, unless the printer lists the option (1, 1): then no status tool
// follows it.
TEST_F(PortEntryTest, ClosePortWithJobsTellsTheStatusToolUnlessTheOptionIsListed) {
  HANDLE closeEvent = CreateEventW(nullptr, TRUE, FALSE, u"Global\\LMCLOSE:Office MZ220");
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "option listed" : "option not listed");
    ResetEvent(closeEvent);
    PortRecord* port = Open(u"USB001");
    ASSERT_NE(port, nullptr);
    lm_AddJobRecord(5, port);
    if (listed) {
      lm_Lock(port);
      dev_AddOption(1, 1, 0, port);
      lm_Unlock(port);
    }
    DWORD start = GetTickCount();
    Close(port);
    EXPECT_EQ(WaitForSingleObject(closeEvent, 0), listed ? static_cast<DWORD>(WAIT_TIMEOUT) : WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount() - start >= 1300, !listed);  // the tool gets a second to let go
  }
  CloseHandle(closeEvent);
}

}  // namespace
