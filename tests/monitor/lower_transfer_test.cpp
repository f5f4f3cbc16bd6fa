// Writes and reads through the port below: the queue of bytes the printer
// has not taken, retries on the winsys clock, the tail of the job data, and
// replies that arrive in pieces.
#include <cstring>

#include "monitor/status_values.h"
#include "monitor_fixture.h"

using namespace monitor_test;
using namespace tolvlm;
using printer_standin::WriteStep;

namespace {

class LowerTransferTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    port_ = Open(u"USB001");
  }
  std::string Pending() const { return std::string(reinterpret_cast<char*>(port_->pendingData), port_->pendingLength); }
  PortRecord* port_ = nullptr;
};

TEST_F(LowerTransferTest, QueuedWriteKeepsWhatThePrinterDidNotTake) {
  printer_standin::Edit(u"USB001")->writes = {WriteStep{4, 0}};
  DWORD written = 0;
  EXPECT_TRUE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("0123456789"), 10, &written, FALSE));
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(Pending(), "456789");
  // The queue goes out before anything new.
  EXPECT_TRUE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("A"), 1, &written, FALSE));
  EXPECT_EQ(port_->pendingLength, 0);
  EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received), "0123456789A");
  // Each call opened the port below for the monitor and closed it again.
  auto printer = printer_standin::Snapshot(u"USB001");
  ASSERT_EQ(printer.documents.size(), 2u);
  EXPECT_TRUE(printer.documents[1].ended);
  EXPECT_FALSE(lm_Has(port_, ST_LOWER_OPEN));
}

TEST_F(LowerTransferTest, QueueThatCannotBeSentGrowsAfterFiftyTries) {
  port_->pendingData = static_cast<BYTE*>(lm_Alloc(1));
  std::memcpy(port_->pendingData, "o", 1);
  port_->pendingLength = 1;
  auto& printer = printer_standin::At(u"USB001");
  for (int i = 0; i < 110; ++i) printer.writes.push_back(WriteStep{0, ERROR_TIMEOUT});
  DWORD start = GetTickCount();
  DWORD written = 5;
  EXPECT_FALSE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("new"), 3, &written, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(Pending(), "onew");
  EXPECT_EQ(GetTickCount() - start, 49000u);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").writes.size(), 60u);
  // With no memory for the longer queue, the queue stays as it was.
  winsys::sim::FailCall("HeapAlloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("more"), 4, &written, TRUE));
  EXPECT_EQ(Pending(), "onew");
}

TEST_F(LowerTransferTest, PrinterTakingNothingWithoutErrorQueuesOnlyWhenAsked) {
  auto& printer = printer_standin::At(u"USB001");
  for (int i = 0; i < 50; ++i) printer.writes.push_back(WriteStep{0, 0});
  DWORD written = 1;
  EXPECT_FALSE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("abc"), 3, &written, FALSE));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(port_->pendingLength, 0);
}

TEST_F(LowerTransferTest, EmptyQueuedWriteOpensAndClosesThePortBelow) {
  DWORD written = 9;
  EXPECT_TRUE(lm_WriteQueued(port_, nullptr, 0, &written, FALSE));
  EXPECT_EQ(written, 0u);
  auto printer = printer_standin::Snapshot(u"USB001");
  EXPECT_EQ(printer.calls, (std::vector<std::string>{"OpenPort", "StartDocPort 4294967295", "SetPortTimeOuts 10",
                                                     "EndDocPort"}));
}

// A write that moves part of what it was given and then fails (a slow
// printer's time-out): the printer took those bytes and never gets them
// again. The rest waits in the queue, also when the caller asked for no
// queueing: a text the printer began to read has to be finished.
TEST_F(LowerTransferTest, BytesAFailedWriteMovedNeverGoAgain) {
  struct Case {
    std::string queued, data;
    BOOL queueOnFailure;
    WriteStep step;  // the printer's first write
    BOOL result;
    DWORD error, written;
    std::string pending, delivered;  // the queue after the call; all the printer got once it was sent
  } cases[] = {
      {"", "abcdef", TRUE, {3, ERROR_TIMEOUT}, FALSE, ERROR_TIMEOUT, 3, "def", "abcdef"},
      {"", "abcdef", FALSE, {3, ERROR_TIMEOUT}, FALSE, ERROR_TIMEOUT, 3, "def", "abcdef"},
      {"", "abcdef", FALSE, {6, ERROR_TIMEOUT}, TRUE, 0, 6, "", "abcdef"},
      {"queue", "new", TRUE, {2, ERROR_TIMEOUT}, FALSE, ERROR_TIMEOUT, 0, "euenew", "queuenew"},
      {"queue", "new", FALSE, {2, 0}, FALSE, 0, 0, "eue", "queue"},
      {"queue", "new", FALSE, {5, ERROR_TIMEOUT}, TRUE, 0, 3, "", "queuenew"},
      {"queue", "new", TRUE, {4, ERROR_TIMEOUT}, FALSE, ERROR_TIMEOUT, 0, "enew", "queuenew"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queued + "|" + c.data + "|" + std::to_string(c.step.accept));
    lm_DropPending(port_);
    if (!c.queued.empty()) {
      port_->pendingData = static_cast<BYTE*>(lm_Alloc(c.queued.size()));
      std::memcpy(port_->pendingData, c.queued.data(), c.queued.size());
      port_->pendingLength = static_cast<LONG>(c.queued.size());
    }
    const size_t before = printer_standin::Snapshot(u"USB001").received.size();
    printer_standin::Edit(u"USB001")->writes = {c.step};
    DWORD written = 99;
    EXPECT_EQ(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>(c.data.data()), static_cast<DWORD>(c.data.size()),
                             &written, c.queueOnFailure),
              c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(Pending(), c.pending);
    EXPECT_TRUE(lm_WriteQueued(port_, nullptr, 0, &written, FALSE));
    EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received).substr(before), c.delivered);
  }
  // On a port other than USB a write that moved bytes counts as taken, a
  // failure with them is no error; a write that moved nothing is.
  PortRecord* com = Open(u"COM1");
  for (DWORD moves : {2u, 0u}) {
    com->pendingData = static_cast<BYTE*>(lm_Alloc(5));
    std::memcpy(com->pendingData, "queue", 5);
    com->pendingLength = 5;
    printer_standin::Edit(u"COM1")->writes.assign(50, WriteStep{moves, ERROR_TIMEOUT});
    DWORD written = 9;
    EXPECT_FALSE(lm_WriteQueued(com, reinterpret_cast<const BYTE*>("new"), 3, &written, FALSE));
    EXPECT_EQ(GetLastError(), moves ? 0u : static_cast<DWORD>(ERROR_TIMEOUT)) << moves;
    EXPECT_EQ(com->pendingLength, moves ? 3 : 5);
    lm_DropPending(com);
  }
}

TEST_F(LowerTransferTest, OneByteWriteMarksAStall) {
  winsys::sim::SetTickCount(5000);
  printer_standin::Edit(u"USB001")->writes = {WriteStep{1, 0}};
  DWORD written = 0;
  EXPECT_TRUE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("xyz"), 3, &written, FALSE));
  EXPECT_EQ(port_->stallTick, 5000u);
  EXPECT_EQ(Pending(), "yz");
}

TEST_F(LowerTransferTest, JobDataKeepsTheTailOfItsFirst4096Bytes) {
  ASSERT_TRUE(lm_OpenForMonitor(port_));
  std::vector<BYTE> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  DWORD written = 0;
  EXPECT_TRUE(lm_WriteJobData(port_, data.data(), static_cast<DWORD>(data.size()), &written));
  EXPECT_EQ(written, 10000u);
  EXPECT_EQ(port_->tailValid, 1u);
  EXPECT_EQ(std::memcmp(port_->tail, data.data() + 4016, 80), 0);
  EXPECT_EQ(port_->tail[80], 0);

  // 4095 bytes are all looked at, and nothing past them.
  std::unique_ptr<BYTE[]> exact(new BYTE[4095]);
  std::memcpy(exact.get(), data.data(), 4095);
  EXPECT_TRUE(lm_WriteJobData(port_, exact.get(), 4095, &written));
  EXPECT_EQ(std::memcmp(port_->tail, data.data() + 4015, 80), 0);

  EXPECT_TRUE(lm_WriteJobData(port_, reinterpret_cast<const BYTE*>("short"), 5, &written));
  EXPECT_STREQ(port_->tail, "short");
  // One byte more than the tail holds: its first byte is left out.
  std::string over(81, 't');
  over[0] = 'F';
  EXPECT_TRUE(lm_WriteJobData(port_, reinterpret_cast<const BYTE*>(over.data()), 81, &written));
  EXPECT_EQ(std::string(port_->tail), over.substr(1));
  EXPECT_TRUE(lm_WriteJobData(port_, reinterpret_cast<const BYTE*>("short"), 5, &written));

  // A cancelled write, or one whose connection was reset, ends the call with
  // its error and keeps the tail.
  for (DWORD error : {static_cast<DWORD>(ERROR_PRINT_CANCELLED), 10054u}) {
    printer_standin::Edit(u"USB001")->writes = {WriteStep{0, error}};
    EXPECT_FALSE(lm_WriteJobData(port_, reinterpret_cast<const BYTE*>("later"), 5, &written));
    EXPECT_EQ(GetLastError(), error);
    EXPECT_EQ(port_->lastWriteError, error);
    EXPECT_STREQ(port_->tail, "short");
  }
}

// Under the write budget a job's buffer goes at most 4,096 bytes a write;
// the spooler offers the rest again. The free bytes the printer reported
// shrink by what went, and the tail holds the end of what was offered.
TEST_F(LowerTransferTest, BudgetedJobDataGoesAtMost4096BytesAWrite) {
  ASSERT_TRUE(lm_OpenForMonitor(port_));
  port_->portMode = 0x3;
  port_->unitKb = 64;
  port_->freeUnits = 9;
  port_->freeBytes = 9 * 64 * 1024;
  for (DWORD length : {10000u, 4095u}) {
    std::vector<BYTE> data(length);
    for (DWORD i = 0; i < length; ++i) data[i] = static_cast<BYTE>('a' + i % 26);
    const DWORD freeBefore = port_->freeBytes;
    DWORD written = 0;
    EXPECT_TRUE(lm_WriteJobChunk(port_, data.data(), length, &written));
    const DWORD offered = length < 4096 ? length : 4096;
    EXPECT_EQ(written, offered);
    EXPECT_EQ(port_->freeBytes, freeBefore - offered);
    EXPECT_EQ(std::memcmp(port_->tail, data.data() + offered - 80, 80), 0);
  }
}

TEST_F(LowerTransferTest, WriteBudgetWaitsForFreeUnits) {
  ASSERT_TRUE(lm_OpenForMonitor(port_));
  port_->portMode = 0x3;
  port_->unitKb = 0;  // no unit size: no units, so the device ID is read first
  port_->freeUnits = 9;
  port_->freeBytes = 100000;
  // The device ID's status block then reports the free units: just the
  // five a write needs.
  printer_standin::DeviceIdFields fields;
  fields.status.unitKb = 1;
  fields.status.freeUnits = 5;
  printer_standin::Edit(u"USB001")->deviceId = printer_standin::DeviceId(fields);
  DWORD queries = printer_standin::Snapshot(u"USB001").deviceIdQueries;
  DWORD written = 0;
  EXPECT_TRUE(lm_WriteBudgeted(port_, reinterpret_cast<const BYTE*>("data"), 4, &written));
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, static_cast<int>(queries) + 1);

  port_->unitKb = 1;
  port_->freeBytes = 5 * 1024;
  port_->freeUnits = 5;
  lm_SetState(port_, ST_JOB);  // during a job the free bytes shrink by what went
  EXPECT_TRUE(lm_WriteBudgeted(port_, reinterpret_cast<const BYTE*>("more"), 4, &written));
  lm_ClearState(port_, ST_JOB);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(port_->freeBytes, 5u * 1024 - 4);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, static_cast<int>(queries) + 1);

  port_->freeUnits = 4;  // below the need without a status manager
  fields.status.freeUnits = 4;  // and the printer says so too
  printer_standin::Edit(u"USB001")->deviceId = printer_standin::DeviceId(fields);
  EXPECT_TRUE(lm_WriteBudgeted(port_, reinterpret_cast<const BYTE*>("none"), 4, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(port_->writeStalled, 1u);
  EXPECT_EQ(Text(printer_standin::Snapshot(u"USB001").received), "datamore");
}

// Under the write budget a write first asks the printer for its free input
// buffer. A printer that does not answer gets nothing, and the queue is
// dropped with it (it is the printer's no longer): its bytes never go, not
// even once the printer answers again before the tries are over.
TEST_F(LowerTransferTest, QueueDroppedByTheBudgetsQueryNeverGoes) {
  SetFreeUnits(u"USB001", 9);
  port_->pendingData = static_cast<BYTE*>(lm_Alloc(6));
  std::memcpy(port_->pendingData, "queued", 6);
  port_->pendingLength = 6;
  port_->portMode = 0x3;
  port_->unitKb = 1;
  port_->freeUnits = 9;
  port_->freeBytes = 1024;  // one unit left by the last writes: the printer is asked first
  printer_standin::Edit(u"USB001")->missedQueries = 1;
  DWORD written = 9;
  EXPECT_FALSE(lm_WriteQueued(port_, reinterpret_cast<const BYTE*>("new"), 3, &written, TRUE));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(Pending(), "new");
  auto printer = printer_standin::Snapshot(u"USB001");
  EXPECT_EQ(printer.missedQueries, 0);
  EXPECT_EQ(Text(printer.received), "");
}

TEST_F(LowerTransferTest, RepliesSplitOverReadsAreJoined) {
  auto& printer = printer_standin::At(u"USB001");
  printer.readChunk = 7;
  printer.pending = "@PJL INFO STATUS\r\nCODE=10001\r\n\f@PJL USTATUS DEVICE\r\nCODE=1";
  EXPECT_TRUE(lm_ReadReplies(port_, FALSE));
  ASSERT_NE(port_->replyRemainder, nullptr);
  EXPECT_STREQ(port_->replyRemainder, "CODE=1");  // the reply's command line was taken
  printer_standin::Edit(u"USB001")->pending = "0001\r\n\f";
  EXPECT_TRUE(lm_ReadReplies(port_, FALSE));
  EXPECT_EQ(port_->replyRemainder, nullptr);
  EXPECT_TRUE(printer_standin::Snapshot(u"USB001").pending.empty());

  // A reply that has not ended is kept up to 64 KB; beyond that it is no
  // printer's reply, and it is dropped.
  printer_standin::Edit(u"USB001")->readChunk = 1024;
  for (size_t size : {65536u, 65537u}) {
    printer_standin::Edit(u"USB001")->pending = "@" + std::string(size - 1, 'x');
    EXPECT_TRUE(lm_ReadReplies(port_, FALSE));
    EXPECT_EQ(port_->replyRemainder ? std::strlen(port_->replyRemainder) : 0, size == 65536 ? size : 0) << size;
    lm_Free(port_->replyRemainder);
    port_->replyRemainder = nullptr;
    rpl_ResetParser(port_, FALSE);
  }
}

// Draining the back channel reads until the printer has nothing more; a
// printer that had more than 4,500 bytes to say is given 4 s and read once
// more.
TEST_F(LowerTransferTest, DrainingWaitsOnlyForAChattyPrinter) {
  struct Case {
    size_t bytes;
    DWORD chunk, wait;
  } cases[] = {{4500, 1024, 0}, {4501, 1024, 4000}, {3, 1, 0}};
  for (const Case& c : cases) {
    printer_standin::Edit(u"USB001")->readChunk = c.chunk;
    printer_standin::Edit(u"USB001")->pending = std::string(c.bytes, 'r');
    DWORD start = GetTickCount();
    EXPECT_TRUE(lm_DrainBackChannel(port_));
    EXPECT_EQ(GetTickCount() - start, c.wait) << c.bytes;
    EXPECT_EQ(printer_standin::Snapshot(u"USB001").pending, "") << c.bytes;
  }
  // A printer that says as much again while it is waited for is waited for
  // once more, and read once more.
  printer_standin::Edit(u"USB001")->pending = std::string(4501, 'r');
  HANDLE talker = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        Sleep(2000);
        printer_standin::Edit(u"USB001")->pending += std::string(4501, 's');
        return 0;
      },
      nullptr, 0, nullptr);
  ASSERT_NE(talker, nullptr);
  DWORD start = GetTickCount();
  EXPECT_TRUE(lm_DrainBackChannel(port_));
  EXPECT_EQ(GetTickCount() - start, 8000u);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").pending, "");
  WaitForSingleObject(talker, INFINITE);
  CloseHandle(talker);
}

TEST_F(LowerTransferTest, ReadsOfOtherPortsAndFailedOpens) {
  PortRecord* com = Open(u"COM1");
  printer_standin::Edit(u"COM1")->pending = "x";
  EXPECT_TRUE(lm_ReadReplies(com, FALSE));
  EXPECT_EQ(printer_standin::Snapshot(u"COM1").pending, "x");  // not a USB port: nothing read
  BYTE* none = nullptr;
  DWORD noneCapacity = 0, noneLength = 0;
  EXPECT_TRUE(lm_ReadAll(com, &none, &noneCapacity, &noneLength));
  EXPECT_EQ(noneLength, 0u);
  EXPECT_EQ(printer_standin::Snapshot(u"COM1").pending, "x");

  // A printer that keeps failing with ERROR_GEN_FAILURE ends the reading.
  printer_standin::Edit(u"USB001")->readErrors.assign(8, ERROR_GEN_FAILURE);
  EXPECT_TRUE(lm_ReadReplies(port_, FALSE));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").readErrors.size(), 7u);

  BYTE* buffer = static_cast<BYTE*>(lm_Alloc(4));
  DWORD capacity = 4, length = 0;
  printer_standin::Edit(u"USB001")->readErrors.clear();
  printer_standin::Edit(u"USB001")->pending = std::string(5000, 'r');
  EXPECT_TRUE(lm_ReadAll(port_, &buffer, &capacity, &length));
  EXPECT_EQ(length, 5000u);
  EXPECT_EQ(capacity, 4u + 8192u);
  EXPECT_EQ(buffer[4999], 'r');

  // A port below that another holds: the printer counts as offline, nothing
  // is read.
  HANDLE other = nullptr;
  ASSERT_TRUE(printer_standin::UsbMonitor()->pfnOpenPort(printer_standin::UsbMonitorHandle(),
                                                         const_cast<LPWSTR>(u"USB001"), &other));
  DOC_INFO_1W theirs{const_cast<LPWSTR>(u"Theirs"), nullptr, nullptr};
  ASSERT_TRUE(printer_standin::UsbMonitor()->pfnStartDocPort(other, const_cast<LPWSTR>(u"Other"), 99, 1,
                                                             reinterpret_cast<LPBYTE>(&theirs)));
  printer_standin::Send(u"USB001", "@PJL INFO STATUS\r\nCODE=10001\r\n\f");
  port_->portMode = 1;
  EXPECT_FALSE(lm_ReadReplies(port_, FALSE));
  EXPECT_TRUE(lm_Has(port_, ST_OFFLINE));
  EXPECT_EQ(port_->portMode, 0u);
  length = 0;
  EXPECT_FALSE(lm_ReadAll(port_, &buffer, &capacity, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").pending, "@PJL INFO STATUS\r\nCODE=10001\r\n\f");
  printer_standin::UsbMonitor()->pfnEndDocPort(other);
  printer_standin::UsbMonitor()->pfnClosePort(other);
  lm_Free(buffer);
}

}  // namespace
