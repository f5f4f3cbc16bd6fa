// The port threads' exchanges with the printer: the status-off message that
// ends the printer's unsolicited status, and what the polling thread finds
// of a job the moment it may look.
#include <atomic>

#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

using PortThreadsTest = StatusTest;

TEST_F(PortThreadsTest, StatusOffIsSentOnlyToAReadyPrinter) {
  struct Case {
    const char* what;
    bool deviceOk;
    DWORD second, third;
    bool sent;
  };
  const Case cases[] = {
      {"ready", true, 0, 0, true},
      {"other bits", true, 0x200, 0x8, true},
      {"offline", true, 0x100, 0, false},
      {"not the supported printer", false, 0, 0, false},
      {"third 0x1000", true, 0, 0x1000, false},
      {"third 0x200", true, 0, 0x200, false},
  };
  for (const Case& c : cases) {
    ResetTable();
    DWORD words[3] = {0, c.second, c.third};
    ASSERT_TRUE(stv_Store(stv_Find("PrinterStatus", port_), words, TRUE));
    if (c.deviceOk) lm_SetState(port_, ST_DEVICE_OK);
    else lm_ClearState(port_, ST_DEVICE_OK);
    size_t before = printer_standin::Snapshot(u"USB001").received.size();
    EXPECT_EQ(lm_SendUstatusOff(port_), c.sent ? TRUE : FALSE) << c.what;
    std::string sent = Text(printer_standin::Snapshot(u"USB001").received).substr(before);
    // Exactly the 35 bytes: UEL, the command and its line end, UEL.
    EXPECT_EQ(sent, c.sent ? kUelText + "@PJL USTATUSOFF\r\n" + kUelText : "") << c.what;
    EXPECT_FALSE(lm_Has(port_, ST_LOWER_OPEN)) << c.what;
  }
  // Nothing is known of the printer yet: sent when the device ID was good.
  ResetTable();
  lm_SetState(port_, ST_DEVICE_OK);
  EXPECT_TRUE(lm_SendUstatusOff(port_));
}


class PollingThreadTest : public StatusTest {
 protected:
  int32_t Request(const char16_t* name) { return MonitorTest::Request(port_, name); }
  int Queries() { return printer_standin::Snapshot(u"USB001").deviceIdQueries; }
  // The thread the scheduler counts now that it did not count in `before`.
  static DWORD NewThread(const std::vector<winsys::sim::ThreadWaits>& before) {
    for (const winsys::sim::ThreadWaits& t : winsys::sim::ThreadWaitCounts()) {
      bool known = false;
      for (const winsys::sim::ThreadWaits& b : before) known = known || b.threadId == t.threadId;
      if (!known) return t.threadId;
    }
    return 0;
  }
  static winsys::sim::ThreadWaits WaitsOf(DWORD threadId) {
    for (const winsys::sim::ThreadWaits& t : winsys::sim::ThreadWaitCounts())
      if (t.threadId == threadId) return t;
    ADD_FAILURE() << "thread " << threadId << " is not counted";
    return {};
  }
  // A pass waits for the port mutex or the wake event, on the locks around
  // the printer's answer and on the wake event again; every third pass syncs
  // the manager nodes too. A busy loop would run into the thousands.
  static constexpr uint64_t kWaitsPerPass = 5;
  bool ThreadGone() {
    lm_Lock(port_);
    bool gone = port_->wakeEvent == nullptr;
    lm_Unlock(port_);
    return gone && !lm_Has(port_, ST_THREAD | ST_POLL) &&
           WaitForSingleObject(port_->threadStoppedEvent, 0) == WAIT_OBJECT_0;
  }
};

TEST_F(PollingThreadTest, WakeUpPollsEveryFourSecondsUntilStopped) {
  ASSERT_NE(Connect(), nullptr);
  std::vector<winsys::sim::ThreadWaits> before = winsys::sim::ThreadWaitCounts();
  ASSERT_EQ(Request(u"Wake Up"), 0);
  EXPECT_TRUE(lm_Has(port_, ST_THREAD));
  DWORD pollThread = NewThread(before);
  ASSERT_NE(pollThread, 0u);
  Sleep(100);
  EXPECT_EQ(U32("PrinterExtStatus") & 0x10, 0x10u);  // a port thread runs
  // An idle virtual minute passes in the thread's waits: one device-ID read
  // every 4,000 ms, a few waits a pass, each pass ending blocked on the wake
  // event, never asleep on a lock outside winsys (a busy thread would keep
  // the clock from moving at all).
  int reads = Queries();
  winsys::sim::ThreadWaits start = WaitsOf(pollThread);
  Sleep(60000);
  winsys::sim::ThreadWaits end = WaitsOf(pollThread);
  reads = Queries() - reads;
  EXPECT_GE(reads, 14) << reads;
  EXPECT_LE(reads, 16) << reads;
  EXPECT_GE(end.blockedWaits - start.blockedWaits, 14u) << end.blockedWaits - start.blockedWaits;
  EXPECT_LE(end.waits - start.waits, 16u * kWaitsPerPass) << end.waits - start.waits;
  EXPECT_EQ(end.hostLockLooks, start.hostLockLooks);

  ASSERT_EQ(Request(u"Stop Polling"), 0);
  Sleep(4000);
  EXPECT_TRUE(ThreadGone());
  EXPECT_EQ(U32("PrinterExtStatus") & 0x10, 0u);
  int after = Queries();
  Sleep(20000);
  EXPECT_EQ(Queries(), after);  // no thread, no polling

  // Wake Up again starts a new thread; Suspend waits for its end.
  ASSERT_EQ(Request(u"Wake Up"), 0);
  EXPECT_TRUE(lm_Has(port_, ST_THREAD));
  EXPECT_EQ(Request(u"Suspend"), 0);
  EXPECT_TRUE(ThreadGone());
  EXPECT_EQ(port_->wakeRequest, 0u);
  EXPECT_EQ(port_->suspendRequest, 0u);
}

TEST_F(PollingThreadTest, ThreadEndsWithoutNodesAndClosePortJoinsIt) {
  // The port's printer has another driver: no manager node, nothing to keep awake.
  RegisterPrinterDriverValue(kPrinter, u"Other Driver");
  ASSERT_EQ(Request(u"Wake Up"), 0);
  Sleep(1000);
  ASSERT_EQ(port_->managerNodes, nullptr);
  EXPECT_TRUE(ThreadGone());
  // A running thread is stopped and joined by ClosePort.
  RegisterPrinterDriverValue(kPrinter, kDriver);
  ASSERT_NE(Connect(), nullptr);
  port_->wakeRequest = 0;
  ASSERT_EQ(Request(u"Wake Up"), 0);
  Sleep(5000);
  EXPECT_TRUE(lm_Has(port_, ST_THREAD));
  PortRecord* port = port_;
  port_ = nullptr;
  Close(port);
  EXPECT_EQ(winsys::sim::RunningThreads(), 0u);
}

TEST_F(PollingThreadTest, SuspendAfterJobRecordsSendsStatusOff) {
  SetBidi(kPrinter, true);  // the manager hears of the printer's jobs
  ManagerNode* node = Connect();
  ASSERT_NE(node, nullptr);
  lm_SetState(port_, ST_DEVICE_OK);
  ASSERT_EQ(Request(u"Wake Up"), 0);
  Sleep(100);
  DWORD job = SpoolingJob();
  lm_Lock(port_);
  lm_AddJobRecord(job, port_);
  port_->jobHead->node = node;
  lm_Unlock(port_);
  size_t before = printer_standin::Snapshot(u"USB001").received.size();
  EXPECT_EQ(Request(u"Suspend"), 0);
  EXPECT_TRUE(ThreadGone());
  std::string sent = Text(printer_standin::Snapshot(u"USB001").received).substr(before);
  EXPECT_NE(sent.find("@PJL USTATUSOFF\r\n"), std::string::npos);
  // The waiting jobs were ended: each one's notice, the empty queue for the
  // manager, and the records gone.
  EXPECT_EQ(JobControls(job), std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED});
  std::shared_ptr<const Delivery> queue = Recorder().Last("PrinterQueue");
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->data, LittleEndian({0}));
  EXPECT_EQ(port_->jobHead, nullptr);
}

// What the polling thread found of the job when it read the manager's job
// status, its first look at the job under the port's mutex.
struct JobSeen {
  bool seen = false;
  DWORD writeSeen = 0;
  LONG languageState = 0;
  std::string trailerJcid;
};
struct FirstLook {
  PortRecord* port = nullptr;
  DWORD spooler = 0;  // the thread of the job calls
  std::atomic<bool> armed{false}, watching{false};
  JobSeen seen;
};
FirstLook g_look;

int WatchingRead(HANDLE manager, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  if (g_look.watching && std::string(name) == "JobStatus" && GetCurrentThreadId() != g_look.spooler) {
    PortRecord* port = g_look.port;
    g_look.seen = JobSeen{true, port->writeSeen, port->languageState, port->trailerJcid};
  }
  return RecordRead(manager, name, buffer, size, needed);
}

// Runs when the port's mutex is given up: the first time StartDocPort does,
// the polling thread is woken and the clock runs on (a second at most)
// until it has taken the mutex and looked at the job.
void LetThePollerIn(void*) {
  if (GetCurrentThreadId() != g_look.spooler || !g_look.armed.exchange(false)) return;
  lm_Lock(g_look.port);
  if (g_look.port->wakeEvent) SetEvent(g_look.port->wakeEvent);
  lm_Unlock(g_look.port);
  g_look.watching = true;
  for (int step = 0; step <= 100 && !g_look.seen.seen; ++step) winsys::sim::AdvanceClock(step ? 10 : 0);
  g_look.watching = false;
}

// StartDocPort gives the port's mutex up to the polling thread, which reads
// the reply parser's and the status decoder's state of the job at once: the
// job's own state is fresh by then, not the last job's (its data written,
// its language, its trailer's id).
TEST_F(PollingThreadTest, NewJobsStateIsFreshWhenThePollerFirstLooks) {
  ManagerNode* node = Connect();
  ASSERT_NE(node, nullptr);
  node->getStatus = WatchingRead;
  Start(port_, 7);
  ASSERT_TRUE(lm_Has(port_, ST_THREAD));
  const std::string stream = kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\nDATA";
  ASSERT_EQ(Write(port_, stream), kUelLength);  // the header went, the driver's UEL is dropped
  ASSERT_EQ(Write(port_, stream.substr(kUelLength)), stream.size() - kUelLength);
  ASSERT_TRUE(table_->pfnEndDocPort(port_));
  ASSERT_NE(port_->writeSeen, 0u);

  g_look.port = port_;
  g_look.spooler = GetCurrentThreadId();
  g_look.seen = JobSeen{};
  g_look.armed = true;
  winsys::sim::SetMutexReleaseHook(port_->portMutex, LetThePollerIn, nullptr);
  Start(port_, 8);
  winsys::sim::SetMutexReleaseHook(port_->portMutex, nullptr, nullptr);
  EXPECT_FALSE(g_look.armed);
  ASSERT_TRUE(g_look.seen.seen);
  EXPECT_EQ(g_look.seen.writeSeen, 0u);
  EXPECT_EQ(g_look.seen.languageState, 0);
  EXPECT_EQ(g_look.seen.trailerJcid, "");
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
}

}  // namespace
}  // namespace monitor_test
