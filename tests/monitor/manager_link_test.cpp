// The status-manager link over the status manager stand-in: which printers
// of a port get nodes and connections, the notification thread's events,
// and a printer's status changes as the manager and the spooler see them.
#include <cstring>
#include <functional>

#include "manager_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

// A printer that runs out of paper and gets it back, seen through the
// status manager's "PrinterStatus" and the spooler's port status at the
// polls of the thread that "Wake Up" keeps running (every 4,000 ms).
TEST_F(ManagerLinkTest, PaperOutAndBackReachesTheManagerAndTheSpooler) {
  const DWORD kReady = 0x1500, kPaperOut = 0x1002;
  SetPrinterCode(kReady);
  ASSERT_EQ(Request(u"Wake Up"), 0);
  Sleep(100);
  ASSERT_EQ(Nodes().size(), 1u);
  EXPECT_EQ(Registrations(), 1);  // the notification thread follows the manager
  EXPECT_NE(Log().find("Office MZ220 PrinterStatus 12"), std::string::npos);  // the snapshot
  std::vector<DWORD> ready = Words("PrinterStatus");
  ASSERT_EQ(ready.size(), 3u);
  winsys::sim::PortStatus readyPort = winsys::sim::GetPortStatus(u"USB001");
  EXPECT_EQ(readyPort.severity, 0u);

  struct Step {
    DWORD code;
    DWORD portStatus, severity;
  };
  for (const Step& step : {Step{kPaperOut, PORT_STATUS_PAPER_PROBLEM, PORT_STATUS_TYPE_ERROR}, Step{kReady, 0, 0}}) {
    Sleep(200);  // just after a poll
    SetPrinterCode(step.code);
    std::vector<DWORD> before = Words("PrinterStatus");
    Sleep(3000);  // the next poll is not due yet
    EXPECT_EQ(Words("PrinterStatus"), before) << step.code;
    Sleep(1000);
    std::vector<DWORD> after = Words("PrinterStatus");
    if (step.code == kPaperOut) {
      ASSERT_EQ(after.size(), 3u);
      EXPECT_NE(after, ready);
    } else {
      EXPECT_EQ(after, ready);
    }
    winsys::sim::PortStatus port = winsys::sim::GetPortStatus(u"USB001");
    EXPECT_EQ(port.status, step.portStatus) << step.code;
    EXPECT_EQ(port.severity, step.severity) << step.code;
  }
  ASSERT_EQ(Request(u"Stop Polling"), 0);
  Sleep(5000);
  EXPECT_FALSE(lm_Has(port_, ST_THREAD));
}

// Which printers of the port get a node, and which of those a connection.
TEST_F(ManagerLinkTest, NodeRules) {
  struct Case {
    const char* what;
    std::function<void(ManagerLinkTest&)> arrange;
    size_t nodes;
    bool connected;
    bool terminating;
  };
  const Case cases[] = {
      {"watched, bidirectional", [](ManagerLinkTest&) {}, 1, true, false},
      {"another driver", [](ManagerLinkTest&) { RegisterPrinterDriverValue(kPrinter, u"Other Driver"); }, 0, false,
       false},
      {"not watched", [](ManagerLinkTest&) { RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\NORVELTA"); }, 1, false,
       false},
      {"manager absent", [](ManagerLinkTest& t) { t.failOpen_(-5); }, 1, false, false},
      {"manager names another port",
       [](ManagerLinkTest& t) {
         BYTE value[516] = {1};
         std::memcpy(value + 4, u"USB002", 12);
         t.setValue_(kPrinter.c_str(), "Port", value, sizeof(value));
       },
       0, false, false},
      {"manager names this port",
       [](ManagerLinkTest& t) {
         BYTE value[516] = {1};
         std::memcpy(value + 4, u"usb001", 12);
         t.setValue_(kPrinter.c_str(), "Port", value, sizeof(value));
       },
       1, true, false},
      {"manager terminating", [](ManagerLinkTest& t) { t.SetU32("TerminateManager", 1); }, 0, false, true},
  };
  for (const Case& c : cases) {
    c.arrange(*this);
    ASSERT_TRUE(lm_SyncManagerNodes(port_)) << c.what;
    std::vector<ManagerNode*> nodes = Nodes();
    EXPECT_EQ(nodes.size(), c.nodes) << c.what;
    if (!nodes.empty()) {
      EXPECT_EQ(nodes[0]->manager != nullptr, c.connected) << c.what;
    }
    EXPECT_EQ(Handles(), c.connected ? 1 : 0) << c.what;
    EXPECT_EQ(lm_Has(port_, ST_MANAGER_TERMINATING), c.terminating) << c.what;
    // Back to the start: no nodes, the fixture's world.
    for (ManagerNode* n : nodes) lm_RemoveManagerNode(n, port_);
    Sleep(10);
    lm_ClearState(port_, ST_MANAGER_TERMINATING);
    reset_();
    RegisterPrinterDriverValue(kPrinter, kDriver);
    WatchDriver(u"R314m for Verdalyne MZ220 b");
  }
  EXPECT_EQ(lm_NodeFor(port_, nullptr), nullptr);

  // A printer of the driver on another port gets no node here.
  winsys::sim::PrinterSpec other;
  other.name = u"Office B";
  other.driver = kDriver;
  other.port = u"USB002";
  ASSERT_TRUE(winsys::sim::InstallPrinter(other));
  RegisterPrinterDriverValue(other.name, kDriver);
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  std::vector<ManagerNode*> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(std::u16string(nodes[0]->printerName), kPrinter);
  lm_RemoveManagerNode(nodes[0], port_);
  Sleep(10);

  // A manager that could not be opened is connected by the next
  // reconnection, with its notification thread.
  failOpen_(-5);
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  ASSERT_EQ(Nodes().size(), 1u);
  EXPECT_EQ(Nodes()[0]->manager, nullptr);
  failOpen_(0);
  lm_ReconnectManagers(port_);
  ASSERT_EQ(Nodes().size(), 1u);
  EXPECT_NE(Nodes()[0]->manager, nullptr);
  Sleep(10);
  EXPECT_EQ(Handles(), 1);
  EXPECT_EQ(Registrations(), 1);
}

// Two printers of the driver on one port: both get nodes, only the one with
// bidirectional support receives status values.
TEST_F(ManagerLinkTest, OnlyTheBidirectionalPrinterReceivesValues) {
  const std::u16string second = u"Second MZ220";
  InstallPrinter(second, u"USB001");
  lm_ReadDeviceId(port_);  // values to publish
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  std::vector<ManagerNode*> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->nodeFlags & NODE_MUTED, 0u);
  EXPECT_EQ(nodes[1]->nodeFlags & NODE_MUTED, NODE_MUTED);
  std::string log = Log();
  EXPECT_NE(log.find("Office MZ220 "), std::string::npos);
  EXPECT_EQ(log.find("Second MZ220 "), std::string::npos);
  // The second printer leaves the port: its node goes at the next sync.
  winsys::sim::RemovePrinter(second);
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  EXPECT_EQ(Nodes().size(), 1u);
}

// What the manager and outside tools signal reaches the node's thread.
TEST_F(ManagerLinkTest, NotificationThreadFollowsTheManager) {
  struct Case {
    const char* what;
    std::function<void(ManagerLinkTest&)> signal;
    bool nodeStays;
    bool terminating;
  };
  auto named = [](const char16_t* name) {
    return [name](ManagerLinkTest&) {
      HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
      ASSERT_NE(event, nullptr);
      SetEvent(event);
      CloseHandle(event);
    };
  };
  const Case cases[] = {
      {"manager terminates", [](ManagerLinkTest& t) { t.SetU32("TerminateManager", 1); }, false, true},
      {"printer deleted", named(u"QOWLAPPWD:DEL_PRN:Office MZ220"), false, false},
      {"manager restarted", named(u"Global\\QOWLAPSDB:START_STATUS"), false, false},
      {"port set to this port",
       [](ManagerLinkTest& t) {
         BYTE value[516] = {1};
         std::memcpy(value + 4, u"USB001", 12);
         t.setValue_(kPrinter.c_str(), "Port", value, sizeof(value));
       },
       true, false},
      {"port set to another port",
       [](ManagerLinkTest& t) {
         BYTE value[516] = {1};
         std::memcpy(value + 4, u"USB002", 12);
         t.setValue_(kPrinter.c_str(), "Port", value, sizeof(value));
       },
       false, false},
      {"a job changed, none waits", named(u"Global\\PWDJOBEVENT:Office MZ220"), true, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(lm_SyncManagerNodes(port_)) << c.what;
    Sleep(10);
    ASSERT_EQ(Registrations(), 1) << c.what;
    c.signal(*this);
    Sleep(100);
    EXPECT_EQ(Nodes().size(), c.nodeStays ? 1u : 0u) << c.what;
    EXPECT_EQ(Registrations(), c.nodeStays ? 1 : 0) << c.what;
    EXPECT_EQ(lm_Has(port_, ST_MANAGER_TERMINATING), c.terminating) << c.what;
    for (ManagerNode* n : Nodes()) lm_RemoveManagerNode(n, port_);
    Sleep(10);
    EXPECT_EQ(Handles(), 0) << c.what;
    lm_ClearState(port_, ST_MANAGER_TERMINATING);
    reset_();
  }
  // A status tool changes "PrinterExtStatus": the monitor wakes its polling.
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  Sleep(10);
  SetU32("PrinterExtStatus", 0x20);
  Sleep(100);
  EXPECT_EQ(port_->wakeRequest, 1u);
  EXPECT_TRUE(lm_Has(port_, ST_THREAD));
  ASSERT_EQ(Request(u"Stop Polling"), 0);
  Sleep(5000);
}

// A printer in error with a job waiting for it: a job change makes the
// notification thread start the job-watch thread, which reads the device ID
// every 3,000 ms and ends once no job waits.
TEST_F(ManagerLinkTest, JobWatchFollowsAnErrorWhileJobsWait) {
  const DWORD kPaperOut = 0x1002;
  SetPrinterCode(kPaperOut);
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  Sleep(10);
  ASSERT_EQ(Registrations(), 1);

  HANDLE jobEvent = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\PWDJOBEVENT:Office MZ220");
  ASSERT_NE(jobEvent, nullptr);
  // No job waits: the change starts nothing.
  SetEvent(jobEvent);
  Sleep(100);
  EXPECT_FALSE(lm_Has(port_, ST_THREAD));

  // The watch ends when no job waits any more, or gives way to a job that
  // starts on the port.
  for (bool jobStarts : {false, true}) {
    SCOPED_TRACE(jobStarts ? "a job starts" : "the job leaves the queue");
    // With a job waiting, the thread reads the device ID: paper out, an
    // error at the port, so the watch starts.
    DWORD job = SpoolingJob();
    SetEvent(jobEvent);
    Sleep(100);
    EXPECT_EQ(port_->portSeverity, 1u);
    EXPECT_TRUE(lm_Has(port_, ST_THREAD | ST_POLL));
    EXPECT_EQ(port_->jobWatchStarted, 1u);
    ASSERT_EQ(Words("PrinterExtStatus").size(), 1u);
    EXPECT_EQ(Words("PrinterExtStatus")[0] & 0x10, 0x10u);
    int queries = printer_standin::Snapshot(u"USB001").deviceIdQueries;
    Sleep(9000);
    EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries - queries, 3);

    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter.c_str()), &printer, &access));
    if (jobStarts) {
      Start(port_, job);
      EXPECT_EQ(port_->jobWatchStarted, 0u);  // stopped; the job's polling thread took over
      EXPECT_TRUE(lm_Has(port_, ST_THREAD));
      EXPECT_TRUE(table_->pfnEndDocPort(port_));
    } else {
      ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE));
    }
    Sleep(jobStarts ? 8000 : 3000);
    EXPECT_FALSE(lm_Has(port_, ST_THREAD | ST_POLL));
    EXPECT_EQ(port_->jobWatchStarted, 0u);
    EXPECT_EQ(port_->wakeEvent, nullptr);
    EXPECT_EQ(WaitForSingleObject(port_->threadStoppedEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(Words("PrinterExtStatus")[0] & 0x10, 0u);
    SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE);
    ClosePrinter(printer);
  }
  CloseHandle(jobEvent);
}

// The job being sent, as the manager sees it: its document name while it
// is sent, nothing once it ended.
TEST_F(ManagerLinkTest, SendingJobInfoFollowsAServedJob) {
  DWORD job = SpoolingJob();
  Start(port_, job);
  BYTE value[400] = {};
  ASSERT_EQ(getValue_(kPrinter.c_str(), "SendingJobInfo", value, sizeof(value)), 292);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value)), "Report");
  DWORD id = 0;
  std::memcpy(&id, value + 288, 4);
  EXPECT_EQ(id, job);
  Write(port_, kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\nDATA");
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
  ASSERT_EQ(getValue_(kPrinter.c_str(), "SendingJobInfo", value, sizeof(value)), 292);
  EXPECT_EQ(std::vector<BYTE>(value, value + 292), std::vector<BYTE>(292, 0));
  Sleep(8000);  // the job's polling thread ends
  EXPECT_FALSE(lm_Has(port_, ST_THREAD));
}

// The status manager goes away during a job: the job's polling thread ends
// and the port's job state is reset, the queue dropped. A header not yet
// sent whole stays due: the printer gets exactly one whole header before
// the job's first byte, whether the manager left before any byte of it,
// while the printer held part of it (its rest lost with the queue, so it
// goes again whole behind its UEL; a PostScript job carries no UEL of its
// own that would end the cut header), or after it.
TEST_F(ManagerLinkTest, ManagerLeavingKeepsTheHeaderDueUntilItWentWhole) {
  const std::string stream = "%!PS-Adobe-3.0\nshowpage\n";
  struct Case {
    const char* when;
    std::string before;  // offered before the manager leaves
    DWORD takes;         // bytes the printer takes of the first write (0: all)
    size_t lost;         // header bytes the printer got before the whole header
  } cases[] = {{"before the header", "", 0, 0},
               {"mid header", stream, 7, 7},
               {"after the header", "%!PS-Adobe-3.0\n", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    DWORD job = SpoolingJob();
    const size_t received = printer_standin::Snapshot(u"USB001").received.size();
    Start(port_, job);
    ASSERT_TRUE(lm_Has(port_, ST_THREAD));
    if (c.takes) printer_standin::Edit(u"USB001")->writes = {printer_standin::WriteStep{c.takes, 0}};
    std::string accepted;
    if (!c.before.empty()) accepted = c.before.substr(0, Write(port_, c.before));
    EXPECT_EQ(lm_Has(port_, ST_HEADER_PART), c.takes != 0);
    SetU32("TerminateManager", 1);
    ASSERT_EQ(WaitForSingleObject(port_->threadStoppedEvent, 60000), WAIT_OBJECT_0);
    for (int call = 0; call < 20 && accepted.size() < stream.size(); ++call)
      accepted += stream.substr(accepted.size(), Write(port_, stream.substr(accepted.size())));
    EXPECT_EQ(accepted, stream);
    EXPECT_TRUE(table_->pfnEndDocPort(port_));
    std::string jcid(port_->jcid);
    std::string header = kUelText +
                         "@PJL USTATUS DEVICE=ON\r\n@PJL USTATUS JOB=ON\r\n@PJL USTATUS PAGE=ON\r\n@PJL INFO STATUS\r\n"
                         "@PJL JOB NAME=\"" + jcid + "\"\r\n";
    EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received).substr(received),
              header.substr(0, c.lost) + header + stream + "@PJL EOJ NAME=\"" + jcid + "\"\r\n" + kUelText);
    Sleep(1000);  // the node goes once its thread saw the port thread's end (500 ms steps)
    ASSERT_TRUE(Nodes().empty());
    SetU32("TerminateManager", 0);  // the next job finds the manager back
  }
}

// The status manager goes away while a job's writer holds the port's mutex
// for longer than the polling thread's 30-second waits: the thread, told to
// stop, waits for the writer before it resets the job's state, so the job
// stays open and its port busy while the writer works. Once the writer lets
// go the thread ends, and the job goes on with its one header.
TEST_F(ManagerLinkTest, PollingThreadStopsOnlyOnceTheWriterLetsGo) {
  DWORD job = SpoolingJob();
  const size_t received = printer_standin::Snapshot(u"USB001").received.size();
  Start(port_, job);
  ASSERT_TRUE(lm_Has(port_, ST_THREAD));
  const std::string first = "%!PS-Adobe-3.0\n", rest = "showpage\n";
  ASSERT_EQ(Write(port_, first), first.size());
  MutexHolder writer(port_->portMutex);
  ASSERT_TRUE(writer.Take());
  SetU32("TerminateManager", 1);
  Sleep(120000);
  EXPECT_TRUE(lm_Has(port_, ST_THREAD));
  EXPECT_TRUE(lm_Has(port_, ST_JOB | ST_HEADER_SENT));
  EXPECT_EQ(lm_Flag(port_->busy), 1u);
  writer.Release();
  ASSERT_EQ(WaitForSingleObject(port_->threadStoppedEvent, 60000), WAIT_OBJECT_0);
  EXPECT_FALSE(lm_Has(port_, ST_JOB));  // the thread's end reset the job's state
  ASSERT_EQ(Write(port_, rest), rest.size());
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
  std::string jcid(port_->jcid);
  EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received).substr(received),
            kUelText +
                "@PJL USTATUS DEVICE=ON\r\n@PJL USTATUS JOB=ON\r\n@PJL USTATUS PAGE=ON\r\n@PJL INFO STATUS\r\n"
                "@PJL JOB NAME=\"" + jcid + "\"\r\n" + first + rest + "@PJL EOJ NAME=\"" + jcid + "\"\r\n" + kUelText);
}

// "Refresh:" asks the printer for the groups of values the manager names:
// the queries go out once and the replies are read in five passes 300 ms
// apart; without a port thread the port's job state is reset afterwards,
// with one it stays for the thread.
TEST_F(ManagerLinkTest, RefreshQueriesThePrinterForTheManagersGroups) {
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  Sleep(10);
  // A group the device ID answers: only the printer's condition is asked.
  const char icon[] = "IconState";
  setValue_(kPrinter.c_str(), "RefreshStatus", reinterpret_cast<const BYTE*>(icon), sizeof(icon));
  for (bool online : {false, true}) {
    printer_standin::Lock();
    printer_standin::Edit(u"USB001")->online = online;
    printer_standin::Unlock();
    EXPECT_EQ(Request(u"Refresh:Office MZ220"), online ? 0 : RQ_OFFLINE) << online;
  }
  const char groups[] = "UnitSerial";
  setValue_(kPrinter.c_str(), "RefreshStatus", reinterpret_cast<const BYTE*>(groups), sizeof(groups));
  for (bool thread : {false, true}) {
    SCOPED_TRACE(thread ? "polling thread" : "no thread");
    if (thread) {
      ASSERT_EQ(Request(u"Wake Up"), 0);
      Sleep(100);
    }
    size_t before = printer_standin::Snapshot(u"USB001").received.size();
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Request(u"Refresh:Office MZ220"), 0);
    if (!thread) {
      EXPECT_EQ(GetTickCount64() - start, 1200u);
    }
    std::string sent = Text(printer_standin::Snapshot(u"USB001").received).substr(before);
    EXPECT_NE(sent.find(kUelText + "@PJL INFO UNITSERIAL\r\n" + kUelText), std::string::npos) << sent;
    EXPECT_EQ(lm_Has(port_, ST_DEVICE_OK), thread);
  }
  ASSERT_EQ(Request(u"Stop Polling"), 0);
  Sleep(5000);
}

// The manager renames the printer: the node follows the new name, and the
// printer-deleted event of the new name is the one that ends it.
TEST_F(ManagerLinkTest, RenamedPrinterIsFollowedUnderItsNewName) {
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  Sleep(10);
  ASSERT_EQ(Registrations(), 1);
  BYTE name[520] = {};
  std::memcpy(name, u"Office MZ221", 24);
  setValue_(kPrinter.c_str(), "PrinterName", name, sizeof(name));
  Sleep(100);
  ASSERT_EQ(Nodes().size(), 1u);
  EXPECT_EQ(std::u16string(Nodes()[0]->printerName), u"Office MZ221");
  HANDLE deleted = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"QOWLAPPWD:DEL_PRN:Office MZ221");
  ASSERT_NE(deleted, nullptr);
  SetEvent(deleted);
  CloseHandle(deleted);
  Sleep(100);
  EXPECT_TRUE(Nodes().empty());
}

// A removed node leaves no job record pointing at it.
TEST_F(ManagerLinkTest, RemovedNodeIsForgottenByJobRecords) {
  ManagerNode* node = lm_NodeFor(port_, kPrinter.c_str());
  ASSERT_NE(node, nullptr);
  port_->jobNode = node;
  lm_AddJobRecord(11, port_);
  lm_AddJobRecord(12, port_);
  ASSERT_TRUE(lm_RemoveManagerNode(node, port_));
  EXPECT_FALSE(lm_RemoveManagerNode(node, port_));
  EXPECT_EQ(port_->jobNode, nullptr);
  for (JobRecord* r = port_->jobHead; r; r = r->next) EXPECT_EQ(r->node, nullptr) << r->jobId;
  lm_Lock(port_);
  lm_FreeJobRecords(port_);
  lm_Unlock(port_);
}

}  // namespace
}  // namespace monitor_test
