// The status value table: which values exist on a port, what the printer's
// condition words make of the spooler's port status, and how changed values
// reach the status manager's connections.
#include <thread>

#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

using StatusValuesTest = StatusTest;

TEST_F(StatusValuesTest, ValuesExistByModelMask) {
  struct Case {
    uint64_t mask;
    bool newerValues;  // "OppPowerSaveTime2" and "OppPaperType5"
  };
  for (Case c : {Case{0, false}, Case{0xF00000000ULL, false}, Case{0x100000000ULL, false},
                 Case{kSupportedModelBit, true}, Case{0x1, true}}) {
    port_->modelMask = c.mask;
    int present = 0;
    for (StatusValue* v = port_->statusTable; v->name; ++v) present += stv_Find(v->name, port_) != nullptr;
    EXPECT_EQ(present, c.newerValues ? 54 : 52) << std::hex << c.mask;
    EXPECT_EQ(stv_Find("OppPowerSaveTime2", port_) != nullptr, c.newerValues);
    EXPECT_EQ(stv_Find("OppPaperType5", port_) != nullptr, c.newerValues);
  }
  // Names are compared byte for byte.
  EXPECT_EQ(stv_Find("printerstatus", port_), nullptr);
  EXPECT_NE(stv_Find("PrinterStatus", port_), nullptr);
}

TEST_F(StatusValuesTest, ValuesWithoutStorageAreNeverCreatedNorPublished) {
  Connect();
  for (const char* name : {"PrinterName", "Port", "CurrentStatus", "PrinterStatusEx", "PortEx"}) {
    EXPECT_EQ(stv_Lookup(name, port_, TRUE), nullptr) << name;
    DWORD word = 1;
    EXPECT_FALSE(stv_Store(stv_Find(name, port_), &word, TRUE)) << name;
    stv_Find(name, port_)->changed = 1;
  }
  // A counted value has no size until its writer stores a whole block.
  EXPECT_EQ(stv_Lookup("PrinterOptConfig", port_, TRUE), nullptr);
  EXPECT_EQ(stv_Size(stv_Find("PrinterOptConfig", port_)), 0xFFFFFFFFu);
  stv_Find("PrinterOptConfig", port_)->changed = 1;
  EXPECT_EQ(stv_PublishChanged(port_), 0);
  EXPECT_TRUE(Recorder().Deliveries().empty());

  EXPECT_TRUE(dev_AddOption(8001, 8001, 1, port_));
  EXPECT_EQ(stv_Size(stv_Find("PrinterOptConfig", port_)), 12u);
}

// Each row: the condition words; the spooler's PORT_INFO_3 status and
// severity; the PRINTER_STATUS bits kept for the connection.
TEST_F(StatusValuesTest, ConditionWordsBecomePortStatus) {
  struct Case {
    DWORD words[3];
    DWORD supplyMark, feederMark;
    DWORD portStatus, severity, printerStatus;
  };
  const Case cases[] = {
      {{0, 0, 0x8}, 0, 0, 0, 0, 0x400},                        // printing
      {{0, 0x80, 0x8000}, 0, 0, 8, 1, 0x100000 | 0x400000},   // the first row that hits wins
      {{0, 0, 0x2}, 0, 0, 8, 2, 0x100000},                     // supply code without mark: 0x800
      {{0, 0, 0x2}, 1, 0, 10, 2, 0x20000},                     // with the mark: toner low
      {{0, 0, 0x4000}, 0, 0, 8, 2, 0x100000},                  // 0x4000 without mark: 0x80000
      {{0, 0, 0x4000}, 1, 0, 6, 2, 0x40000},                   // no toner
      {{0, 0, 0x4000000}, 0, 1, 3, 1, 0x10},                   // empty feeder: paper out
      {{0, 0, 0x4000000}, 0, 0, 5, 1, 0x40},                   // paper problem
      {{0, 0x100, 0}, 0, 0, 0, 0, 0x100000},                   // no answer
      {{0, 0x10000, 0}, 0, 0, 0, 0, 0},                        // the last row
      {{0, 0, 0}, 0, 0, 0, 0, 0},
  };
  ManagerNode* node = Connect();
  ASSERT_NE(node, nullptr);
  node->printer = node->printer ? node->printer : Handle(7);
  for (const Case& c : cases) {
    port_->supplyCodeMark = c.supplyMark;
    port_->feederEmptyMark = c.feederMark;
    ASSERT_TRUE(stv_PublishPortStatus(port_, node, c.words));
    winsys::sim::PortStatus status = winsys::sim::GetPortStatus(u"USB001");
    EXPECT_TRUE(status.set);
    EXPECT_EQ(status.status, c.portStatus) << std::hex << c.words[1] << " " << c.words[2];
    EXPECT_EQ(status.severity, c.severity) << std::hex << c.words[1] << " " << c.words[2];
    EXPECT_EQ(node->lastPrinterStatus, c.printerStatus) << std::hex << c.words[1] << " " << c.words[2];
    EXPECT_EQ(port_->portSeverity, c.severity);
  }
}

TEST_F(StatusValuesTest, ConnectionOfAnotherModelSeesNotAvailable) {
  ManagerNode* node = Connect(0x1);
  ASSERT_NE(node, nullptr);
  const DWORD words[3] = {0, 0x80, 0};
  ASSERT_TRUE(stv_PublishPortStatus(port_, node, words));
  EXPECT_EQ(node->lastPrinterStatus, 0x1000u);
  // The spooler hears nothing of a printer whose first connection serves another model.
  EXPECT_EQ(winsys::sim::GetPortStatus(u"USB001").status, 0u);
  EXPECT_EQ(winsys::sim::GetPortStatus(u"USB001").severity, 0u);
  // A condition that is real (word1 & 0xF00) is passed on as it is.
  const DWORD idle[3] = {0, 0x800, 0x8};
  ASSERT_TRUE(stv_PublishPortStatus(port_, node, idle));
  EXPECT_EQ(node->lastPrinterStatus, 0x400u);

  // Nor does a node without printer or manager handle count.
  node->manager = nullptr;
  EXPECT_FALSE(stv_PublishPortStatus(port_, node, words));
}

TEST_F(StatusValuesTest, PortStatusIsSkippedWhileTheOpenPrinterMutexIsHeld) {
  ManagerNode* node = Connect();
  const DWORD jam[3] = {0, 0, 0x10000};
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"PAVLISP:OpenPrinterMutex");
    SetEvent(held);
    WaitForSingleObject(release, INFINITE);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  });
  WaitForSingleObject(held, INFINITE);
  EXPECT_FALSE(stv_PublishPortStatus(port_, node, jam));
  EXPECT_FALSE(winsys::sim::GetPortStatus(u"USB001").set);
  EXPECT_EQ(node->lastPrinterStatus, 0u);
  SetEvent(release);
  holder.join();
  EXPECT_TRUE(stv_PublishPortStatus(port_, node, jam));
  EXPECT_EQ(winsys::sim::GetPortStatus(u"USB001").status, 2u);
  CloseHandle(held);
  CloseHandle(release);
}

TEST_F(StatusValuesTest, PublishingFollowsEachValuesType) {
  ManagerNode* other = Connect(0x1, Handle(2));  // serves another model
  RegisterPrinterDriverValue(u"Second MZ220", kDriver);
  ManagerNode* same = tolvlm::lm_NodeFor(port_, u"Second MZ220");
  ASSERT_NE(same, nullptr);
  same->manager = Handle(1);
  same->updateStatus = RecordUpdate;
  same->modelMask = kSupportedModelBit;
  ASSERT_NE(same, other);

  const DWORD unknownWords[3] = {0, 0, 0x4000};  // word1 & 0x11F00 is 0
  stv_Store(stv_Find("PrinterStatus", port_), unknownWords, TRUE);
  stv_Find("PrinterStatus", port_)->changed = 1;
  EXPECT_TRUE(stv_StoreU32("PageCount", 1234, port_));  // type 9: sharing nodes only
  EXPECT_TRUE(stv_StoreU32("IconState", 2, port_));     // type 1: every node
  EXPECT_EQ(stv_PublishChanged(port_), 3);

  auto to = [](HANDLE manager) {
    std::vector<std::pair<std::string, std::vector<BYTE>>> got;
    for (const Delivery& d : Recorder().Deliveries())
      if (d.manager == manager) got.push_back({d.name, d.data});
    return got;
  };
  auto mine = to(Handle(1)), theirs = to(Handle(2));
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0], std::make_pair(std::string("PrinterStatus"), LittleEndian({0, 0, 0x4000})));
  // The table's order is the order of publishing.
  EXPECT_EQ(mine[1], std::make_pair(std::string("PageCount"), LittleEndian({1234})));
  EXPECT_EQ(mine[2].first, "IconState");
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_EQ(theirs[0], std::make_pair(std::string("PrinterStatus"), LittleEndian({0, 0x200, 0})));
  EXPECT_EQ(theirs[1].first, "IconState");
  // Published values are no longer changed; kept values keep their data.
  EXPECT_EQ(stv_PublishChanged(port_), 0);
  EXPECT_EQ(U32("PageCount"), 1234u);

  // A muted node is skipped; a failing call leaves the value for the next pass.
  Recorder().Clear();
  other->nodeFlags |= NODE_MUTED;
  Recorder().SetResult(5);
  EXPECT_TRUE(stv_StoreU32("IconState", 1, port_));
  EXPECT_EQ(stv_PublishChanged(port_), 0);
  EXPECT_EQ(to(Handle(2)).size(), 0u);
  EXPECT_EQ(stv_Find("IconState", port_)->changed, 1u);
  Recorder().SetResult(0);
  EXPECT_EQ(stv_PublishChanged(port_), 1);

  // A node without a manager ends the delivery of a type-1 value.
  same->manager = nullptr;
  EXPECT_TRUE(stv_StoreU32("IconState", 0, port_));
  EXPECT_EQ(stv_PublishChanged(port_), 0);
}

TEST_F(StatusValuesTest, JobValuesWithoutTheirJobStayChanged) {
  Connect();
  ManagerNode* node = port_->managerNodes;
  port_->jobNode = node;
  // Type 6 goes to the job's node only.
  EXPECT_TRUE(stv_StoreU32("JobStatus", 0x4, port_));
  // Type 2: the job id at byte 288 names no job record.
  StatusValue* info = stv_Lookup("PrintingJobInfo2", port_, TRUE);
  ASSERT_NE(info, nullptr);
  DWORD id = 12;
  std::memcpy(info->data + 288, &id, 4);
  info->changed = 1;
  EXPECT_EQ(stv_PublishChanged(port_), 1);
  EXPECT_EQ(Recorder().Names(), std::vector<std::string>{"JobStatus"});
  EXPECT_EQ(info->changed, 1u);
  EXPECT_NE(info->data, nullptr);
  port_->jobNode = nullptr;

  // Type 5 goes once to each node of the port's job records.
  Recorder().Clear();
  lm_AddJobRecord(14, port_);
  lm_AddJobRecord(15, port_);
  ASSERT_TRUE(port_->jobHead && port_->jobHead->next);
  port_->jobHead->node = node;
  port_->jobHead->next->node = node;
  EXPECT_TRUE(stv_StoreU32("PrinterQueue", 2, port_));
  EXPECT_EQ(stv_PublishChanged(port_), 1);
  EXPECT_EQ(Recorder().Names(), std::vector<std::string>{"PrinterQueue"});
  EXPECT_EQ(node->nodeFlags & NODE_SERVED, 0u);
  EXPECT_TRUE(Data("PrinterQueue").empty());  // not kept after delivery
  // A job record without a node keeps the value for later.
  port_->jobHead->next->node = nullptr;
  EXPECT_TRUE(stv_StoreU32("PrinterQueue", 1, port_));
  EXPECT_EQ(stv_PublishChanged(port_), 0);
  EXPECT_EQ(stv_Find("PrinterQueue", port_)->changed, 1u);
  // Only values of four bytes take a u32.
  EXPECT_FALSE(stv_StoreU32("PrinterStatus", 1, port_));
}

TEST_F(StatusValuesTest, SnapshotForANewConnection) {
  ManagerNode* node = Connect();
  EXPECT_EQ(stv_SendSnapshot(port_, nullptr), -1);
  EXPECT_TRUE(stv_StoreU32("IconState", 2, port_));          // type 1
  EXPECT_TRUE(stv_StoreU32("PageCount", 7, port_));          // type 9
  EXPECT_TRUE(stv_StoreU32("JobStatus", 1, port_));          // type 6
  stv_ResetPrinterStatus(port_, FALSE);                       // type 8
  EXPECT_TRUE(stv_StoreU32("PrinterQueue", 1, port_));       // type 5: not in snapshots
  ASSERT_NE(stv_Lookup("SendingJobInfo", port_, TRUE), nullptr);  // flags 0
  ASSERT_NE(stv_Lookup("SpooledFileInfo", port_, TRUE), nullptr);
  EXPECT_EQ(stv_SendSnapshot(port_, node), 4);
  EXPECT_EQ(Recorder().Names(), (std::vector<std::string>{"PrinterStatus", "JobStatus", "PageCount", "IconState"}));
  // A connection of another model gets nothing.
  Recorder().Clear();
  node->modelMask = 0x1;
  EXPECT_EQ(stv_SendSnapshot(port_, node), 0);
  EXPECT_TRUE(Recorder().Deliveries().empty());
}

TEST_F(StatusValuesTest, ResetsWhenTheConditionIsUnknown) {
  Connect();
  lm_SetState(port_, ST_OFFLINE);
  EXPECT_TRUE(stv_ResetPrinterStatus(port_, FALSE));
  EXPECT_EQ(Data("PrinterStatus"), LittleEndian({0, 0x800, 0}));  // idle on USB
  EXPECT_TRUE(stv_ResetErrorValues(port_, FALSE));
  for (const char* name : {"ErrCoverOpen", "ErrSupplies", "ErrSupplies2", "ErrPaperJam", "ErrHWError"})
    EXPECT_EQ(U32(name), 0xFFFFFFFFu) << name;
  EXPECT_EQ(Data("ErrNoPaper2"), std::vector<BYTE>(8, 0xFF));
  EXPECT_TRUE(stv_ResetUndeterminedValues(port_, FALSE));
  std::vector<BYTE> bins = Data("PrinterBinConfig");
  ASSERT_EQ(bins.size(), 76u);
  EXPECT_EQ(bins[0], 6);
  // bin 2001 {2001, 2001, 0xFFFF, 0xFF}, then bins 1 to 5 {n, 3, 9, 0xF9}
  EXPECT_EQ(std::vector<BYTE>(bins.begin() + 4, bins.begin() + 16),
            (std::vector<BYTE>{0xD1, 0x07, 0xD1, 0x07, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<BYTE>(bins.begin() + 64, bins.begin() + 76),
            (std::vector<BYTE>{5, 0, 3, 0, 9, 0, 0xF9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Data("PrinterDisplay"), std::vector<BYTE>(132, 0));
  EXPECT_EQ(U32("TonerRemain"), 0xFFFFFFFFu);
  std::shared_ptr<const Delivery> cover = Recorder().Last("ErrCoverOpen");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->data, LittleEndian({0xFFFFFFFF}));

  // A known, readable printer keeps the values its status block set.
  lm_ClearState(port_, ST_OFFLINE);
  EXPECT_TRUE(stv_StoreU32("ErrSupplies", 0x01010101, port_));
  EXPECT_TRUE(stv_StoreU32("ErrPaperJam", 5, port_));
  EXPECT_TRUE(stv_ResetErrorValues(port_, FALSE));
  EXPECT_EQ(U32("ErrSupplies"), 0x01010101u);
  EXPECT_EQ(U32("ErrPaperJam"), 0xFFFFFFFFu);  // no jam in the words

  // Each of the three makes the condition unknown on its own.
  struct Case {
    bool offline;
    DWORD word1;
    uint64_t mask;
    bool unknown;
  };
  for (Case c : {Case{false, 0, kSupportedModelBit, false}, Case{true, 0, kSupportedModelBit, true},
                 Case{false, 0x100, kSupportedModelBit, true}, Case{false, 0, 0x1, true}}) {
    if (c.offline) lm_SetState(port_, ST_OFFLINE);
    else lm_ClearState(port_, ST_OFFLINE);
    port_->modelMask = c.mask;
    const DWORD words[3] = {0, c.word1, 0};
    stv_Store(stv_Find("PrinterStatus", port_), words, TRUE);
    const DWORD toner = 0x64646464;
    stv_Store(stv_Find("TonerRemain", port_), &toner, TRUE);
    EXPECT_TRUE(stv_ResetUndeterminedValues(port_, FALSE));
    EXPECT_EQ(U32("TonerRemain"), c.unknown ? 0xFFFFFFFFu : 0x64646464u) << c.offline << c.word1 << c.mask;
  }
}

int ReadJobStatus(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  static const DWORD kAtManager = JS_ACTIVE;
  *needed = 4;
  if (std::string(name) != "JobStatus" || size < 4) return 1;
  std::memcpy(buffer, &kAtManager, 4);
  return 0;
}

TEST_F(StatusValuesTest, JobStatusChangesAtTheStatusManager) {
  ManagerNode* node = Connect();
  EXPECT_FALSE(stv_ChangeJobStatus(port_, JS_CANCELLING, TRUE));  // no job node, no value
  stv_ResetJobStatus(port_);  // the port's own value: 0
  EXPECT_FALSE(stv_ChangeJobStatus(port_, JS_CANCELLING, TRUE));  // no job node
  port_->jobNode = node;
  node->getStatus = nullptr;
  EXPECT_FALSE(stv_ChangeJobStatus(port_, JS_CANCELLING, TRUE));  // the node cannot read values
  node->getStatus = ReadJobStatus;
  node->manager = nullptr;
  EXPECT_FALSE(stv_ChangeJobStatus(port_, JS_CANCELLING, TRUE));  // nor without its manager
  node->manager = Handle(1);
  EXPECT_TRUE(Recorder().Deliveries().empty());
  EXPECT_TRUE(stv_ChangeJobStatus(port_, JS_CANCELLING, TRUE));
  ASSERT_NE(Recorder().Last("JobStatus"), nullptr);
  EXPECT_EQ(Recorder().Last("JobStatus")->data, LittleEndian({JS_ACTIVE | JS_CANCELLING}));
  EXPECT_EQ(U32("JobStatus"), 0u);  // the port's own value is put back
  // Bits the manager already has, or lacks, change nothing.
  Recorder().Clear();
  EXPECT_FALSE(stv_ChangeJobStatus(port_, JS_ACTIVE, TRUE));
  EXPECT_FALSE(stv_ChangeJobStatus(port_, JS_CANCELLING, FALSE));
  EXPECT_TRUE(Recorder().Deliveries().empty());

  // The printer's status code 4 sets the cancelling bit there; other codes clear it.
  for (uint32_t raw : {0x800u, 0x1601u}) {
    Recorder().Clear();
    printer_standin::StatusFields fields;
    fields.statusCode = raw;
    std::string text = printer_standin::StatusText(fields);
    BYTE* block = dev_DecodeStatusBlock(text.c_str(), text.size());
    ASSERT_NE(block, nullptr);
    dev_ApplyStatusBlock(block, port_);
    lm_Free(block);
    std::shared_ptr<const Delivery> sent = Recorder().Last("JobStatus");
    if (raw == 0x800) {
      ASSERT_NE(sent, nullptr);
      EXPECT_EQ(sent->data, LittleEndian({JS_ACTIVE | JS_CANCELLING}));
    } else {
      EXPECT_EQ(sent, nullptr);  // the manager's value has no cancelling bit to clear
    }
  }
  port_->jobNode = nullptr;
}

TEST_F(StatusValuesTest, ResetForAJob) {
  ManagerNode* node = Connect();
  lm_SetState(port_, ST_JOB | ST_OFFLINE | ST_HEADER_SENT | ST_CLOSING);
  lm_AddJobRecord(3, port_);
  port_->busy = 1;
  port_->receiving = 1;
  const DWORD jam[3] = {0, 0, 0x10000};
  ASSERT_TRUE(stv_PublishPortStatus(port_, node, jam));
  ASSERT_EQ(winsys::sim::GetPortStatus(u"USB001").status, 2u);
  std::string unfinished = "@PJL USTATUS DEVICE\r\nCODE=1";
  size_t cursor = 0;
  DWORD word = 0;
  ASSERT_EQ(rpl_ParseReplies(unfinished.c_str(), &cursor, port_, &word, FALSE), 1);

  stv_ResetForJob(port_);
  EXPECT_EQ(port_->state, (ST_JOB | ST_OFFLINE | ST_HEADER_SENT | ST_CLOSING) & kStateKeptOverJobs);
  EXPECT_EQ(port_->jobHead, nullptr);
  EXPECT_EQ(port_->busy, 0u);
  EXPECT_EQ(port_->receiving, 0u);
  EXPECT_EQ(port_->reply.lastResult, 5u);
  EXPECT_EQ(port_->reply.savedText, nullptr);
  EXPECT_EQ(U32("ErrPaperJam"), 0xFFFFFFFFu);  // no jam in the (empty) words
  EXPECT_EQ(winsys::sim::GetPortStatus(u"USB001").status, 0u);  // the jam is gone from the spooler
  EXPECT_EQ(node->lastPrinterStatus, 0u);
}


// "SendingJobInfo" names the spooler's job while it is sent and nothing once
// it has ended; the names are cut to their fields.
TEST_F(StatusValuesTest, SendingJobInfoFollowsTheSpoolerJob) {
  ManagerNode* node = Connect();
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(stv_SetSendingJobInfo(port_, TRUE));  // no job connection
  port_->jobNode = node;
  node->printerOpened = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE own = node->printer;
  node->printer = nullptr;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter.c_str()), &printer, nullptr));
  std::u16string document(300, u'd');
  document[254] = u'e';
  document[255] = u'x';
  DOC_INFO_1W doc{document.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(id, 0u);
  DWORD needed = 0;
  GetJobW(printer, id, 1, nullptr, 0, &needed);
  std::vector<BYTE> job(needed);
  ASSERT_TRUE(GetJobW(printer, id, 1, job.data(), needed, &needed));
  std::u16string user(reinterpret_cast<JOB_INFO_1W*>(job.data())->pUserName);
  user.resize(std::min<size_t>(user.size(), 31));
  port_->jobId = id;
  lm_AddJobRecord(id + 500, port_);  // an earlier job the printer has not finished
  lm_AddJobRecord(id, port_);
  port_->jobHead->node = node;
  port_->jobHead->next->node = node;

  ASSERT_TRUE(stv_SetSendingJobInfo(port_, TRUE));
  EXPECT_NE(node->printer, nullptr);  // opened for the job's names
  std::shared_ptr<const Delivery> sent = Recorder().Last("SendingJobInfo");
  ASSERT_NE(sent, nullptr);
  ASSERT_EQ(sent->data.size(), 292u);
  std::vector<BYTE> expected(292, 0);
  std::memset(expected.data(), 'd', 254);
  expected[254] = 'e';  // 255 characters, then the terminator
  for (size_t i = 0; i < user.size(); ++i) expected[256 + i] = static_cast<BYTE>(user[i]);
  std::memcpy(expected.data() + 288, &id, 4);
  EXPECT_EQ(sent->data, expected);
  EXPECT_EQ(stv_Find("SendingJobInfo", port_)->flags, 0x2u);
  EXPECT_FALSE(Data("SendingJobInfo").empty());  // kept while the job is sent
  EXPECT_FALSE(lm_Has(port_, ST_JOB_INFO_MISSING));

  EXPECT_EQ(port_->jobHead->jobId, id + 500);  // the start closed no job out
  lm_CompleteFirstJob(port_);
  Recorder().Clear();
  ASSERT_TRUE(stv_SetSendingJobInfo(port_, FALSE));
  sent = Recorder().Last("SendingJobInfo");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->data, std::vector<BYTE>(292, 0));  // no names, no job
  EXPECT_TRUE(Data("SendingJobInfo").empty());
  EXPECT_FALSE(stv_SetSendingJobInfo(port_, FALSE));  // nothing left to end
  // The end of sending says nothing of printing: the job is still followed.
  ASSERT_NE(port_->jobHead, nullptr);
  EXPECT_EQ(port_->jobHead->jobId, id);

  // A job the spooler does not know: empty names, marked missing, and held
  // back until a job record of that id exists.
  Recorder().Clear();
  port_->jobId = id + 1000;
  ASSERT_TRUE(stv_SetSendingJobInfo(port_, TRUE));
  EXPECT_TRUE(lm_Has(port_, ST_JOB_INFO_MISSING));
  EXPECT_TRUE(Recorder().Deliveries().empty());
  std::vector<BYTE> missing = Data("SendingJobInfo");
  ASSERT_EQ(missing.size(), 292u);
  EXPECT_EQ(std::vector<BYTE>(missing.begin(), missing.begin() + 288), std::vector<BYTE>(288, 0));
  EXPECT_EQ(stv_Find("SendingJobInfo", port_)->changed, 1u);

  lm_ClearState(port_, ST_JOB_INFO_MISSING);
  port_->jobNode = nullptr;
  CloseHandle(node->printerOpened);
  node->printerOpened = nullptr;
  ClosePrinter(node->printer);
  node->printer = own;
  EndDocPrinter(printer);
  ClosePrinter(printer);
}


// The refresh groups of a ';'-separated list of names, as a connection sees
// the values; a pending job-end wait moves the queue values to group 0x2.
TEST_F(StatusValuesTest, GroupsOfNamedValues) {
  ManagerNode* other = Connect(0x0000000F00000000ULL);  // a model without the *2/*5 options
  const struct {
    const char* text;
    const ManagerNode* node;
    DWORD groups;
  } cases[] = {
      {"TonerRemain;PrinterDisplay", nullptr, 0x9},
      {"UnitSerial;", nullptr, 0x10},
      {";;DisplayLang", nullptr, 0x20},
      {"Nope;OppPaperSort;PrinterModel", nullptr, 0x6},
      {"unitserial;Toner;TonerRemainX", nullptr, 0},  // whole names, case kept
      {"", nullptr, 0},
      {"OppPaperType5", nullptr, 0x4},
      {"OppPaperType5;OppPowerSaveTime2", other, 0},  // not on that connection's model
      {"PrinterQueue;PrintingJobInfo2;PrinterName", nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(stv_GroupsOfNames(c.text, c.node, port_), c.groups) << c.text;
  EXPECT_EQ(stv_GroupsOfNames(nullptr, nullptr, port_), 0u);
  std::string longName(70, 'A');
  EXPECT_EQ(stv_GroupsOfNames((longName + ";UnitSerial").c_str(), nullptr, port_), 0x10u);

  port_->jobEndWaitPending = 1;
  EXPECT_EQ(stv_GroupsOfNames("PrinterQueue", nullptr, port_), 0x2u);
  port_->jobEndWaitPending = 0;
  EXPECT_EQ(stv_GroupsOfNames("PrintingJobInfo2", nullptr, port_), 0x2u);  // for good
}

// The printing bit of "PrinterStatus" follows the job; only a change is published.
TEST_F(StatusValuesTest, JobActivityInThePrinterStatus) {
  ManagerNode* node = Connect();
  HANDLE own = node->printer;
  node->printer = own ? own : Handle(7);
  ASSERT_TRUE(stv_SetJobActive(port_, TRUE));  // created on demand
  EXPECT_EQ(Data("PrinterStatus"), LittleEndian({0, 0, 0x8}));
  ASSERT_NE(Recorder().Last("PrinterStatus"), nullptr);
  EXPECT_EQ(Recorder().Last("PrinterStatus")->data, LittleEndian({0, 0, 0x8}));
  EXPECT_EQ(node->lastPrinterStatus, 0x400u);  // PRINTING at the spooler

  Recorder().Clear();
  EXPECT_FALSE(stv_SetJobActive(port_, TRUE));
  EXPECT_TRUE(Recorder().Deliveries().empty());

  // Other condition bits stay as they are.
  StatusValue* status = stv_Find("PrinterStatus", port_);
  const std::vector<BYTE> busy = LittleEndian({0x80, 0x400, 0x8 | 0x200});
  ASSERT_TRUE(stv_Store(status, busy.data(), TRUE));
  ASSERT_TRUE(stv_SetJobActive(port_, FALSE));
  EXPECT_EQ(Data("PrinterStatus"), LittleEndian({0x80, 0x400, 0x200}));
  EXPECT_EQ(Recorder().Last("PrinterStatus")->data, LittleEndian({0x80, 0x400, 0x200}));
  EXPECT_EQ(node->lastPrinterStatus, 0x100000u | 0x200u);
  EXPECT_FALSE(stv_SetJobActive(port_, FALSE));
  node->printer = own;
}

// "PrinterExtStatus" says what kind of port the printer is on; it is
// published only when someone listens.
TEST_F(StatusValuesTest, ExtendedStatusByKindOfPort) {
  EXPECT_TRUE(stv_UpdateExtStatus(port_));
  EXPECT_EQ(U32("PrinterExtStatus"), 7u);
  EXPECT_TRUE(Recorder().Deliveries().empty());
  ManagerNode* node = Connect();
  HANDLE own = node->printer;
  node->printer = own ? own : Handle(7);
  ASSERT_TRUE(stv_UpdateExtStatus(port_));
  ASSERT_NE(Recorder().Last("PrinterExtStatus"), nullptr);
  EXPECT_EQ(Recorder().Last("PrinterExtStatus")->data, LittleEndian({7}));
  EXPECT_EQ(stv_Find("PrinterExtStatus", port_)->changed, 0u);
  node->printer = own;

  PortRecord* com = Open(u"COM1");
  ASSERT_NE(com, nullptr);
  EXPECT_TRUE(stv_UpdateExtStatus(com));
  tolvlm::StatusValue* ext = stv_Find("PrinterExtStatus", com);
  ASSERT_TRUE(ext && ext->data);
  DWORD value = 0;
  std::memcpy(&value, ext->data, 4);
  EXPECT_EQ(value, 1u);
}

// The printer's input bins (ids below 1000) in "PrinterBinConfig": the
// port's own value, or the status manager's while the port has none; only
// whole records are read.
TEST_F(StatusValuesTest, InputBinsOfThePortOrTheManager) {
  auto bins = [](std::initializer_list<WORD> ids, DWORD count) {
    std::vector<BYTE> value = LittleEndian({count});
    for (WORD id : ids) {
      std::vector<BYTE> record(12, 0);
      record[0] = static_cast<BYTE>(id);
      record[1] = static_cast<BYTE>(id >> 8);
      value.insert(value.end(), record.begin(), record.end());
    }
    return value;
  };
  ManagerNode* node = Connect();
  struct Case {
    const char* what;
    std::vector<BYTE> port, manager;  // empty: no value
    DWORD bins;
  };
  const Case cases[] = {
      {"the port's value", bins({2001, 1, 999, 1000}, 4), bins({1, 2, 3, 4, 5}, 5), 2},
      {"the manager's value", {}, bins({1, 2, 2001, 3}, 4), 3},
      {"a count beyond the records", {}, bins({1, 2}, 10), 2},
      {"a value shorter than its count", {}, LittleEndian({1}), 0},
      {"neither", {}, {}, 0},
  };
  for (const Case& c : cases) {
    Recorder().Clear();
    ResetTable();
    if (!c.port.empty()) {
      auto* block = static_cast<BYTE*>(lm_Alloc(c.port.size()));
      std::memcpy(block, c.port.data(), c.port.size());
      stv_Replace(stv_Find("PrinterBinConfig", port_), block, static_cast<DWORD>(c.port.size()));
    }
    if (!c.manager.empty()) Recorder().Add({node->manager, "PrinterBinConfig", c.manager});
    EXPECT_EQ(lm_CountInputBins(port_, node), c.bins) << c.what;
  }
  EXPECT_EQ(lm_CountInputBins(port_, nullptr), 0u);

  // The manager's sizing call may answer 0, -33 or -36 with the size; any
  // other answer, or no size, leaves the bins unknown.
  ResetTable();
  Recorder().Clear();
  Recorder().Add({node->manager, "PrinterBinConfig", bins({1, 2}, 2)});
  static int sizingAnswer;
  static DWORD sizingSize;
  node->getStatus = [](HANDLE manager, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
    if (buffer) return RecordRead(manager, name, buffer, size, needed);
    *needed = sizingSize;
    return sizingAnswer;
  };
  struct Sizing {
    int answer;
    DWORD size;
    DWORD bins;
  };
  for (Sizing c : {Sizing{0, 28, 2}, Sizing{-33, 28, 2}, Sizing{-36, 28, 2}, Sizing{-2, 28, 0}, Sizing{-33, 0, 0}}) {
    sizingAnswer = c.answer;
    sizingSize = c.size;
    EXPECT_EQ(lm_CountInputBins(port_, node), c.bins) << c.answer << " " << c.size;
  }
}

}  // namespace
}  // namespace monitor_test
