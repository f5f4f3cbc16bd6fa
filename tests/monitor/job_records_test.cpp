// Ending the job records the port follows: what the status manager is told
// and which jobs the spooler hears about.
#include <cstring>

#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

class JobRecordsEndTest : public StatusTest {
 protected:
  // Two followed jobs of the spooler on the port's node, the port's job
  // information values filled, the printer printing (bit 0x8).
  void Follow(bool jobOpen) {
    node_ = Connect();
    ASSERT_NE(node_, nullptr);
    first_ = SpoolingJob();
    last_ = SpoolingJob();
    lm_AddJobRecord(first_, port_);
    lm_AddJobRecord(last_, port_);
    for (JobRecord* r = port_->jobHead; r; r = r->next) r->node = node_;
    port_->jobId = last_;
    if (jobOpen) {
      port_->jobNode = node_;
      lm_SetState(port_, ST_JOB | ST_HEADER_SENT);
      ASSERT_TRUE(stv_SetSendingJobInfo(port_, TRUE));
    }
    StatusValue* info = stv_Lookup("PrintingJobInfo2", port_, TRUE);
    ASSERT_NE(info, nullptr);
    const DWORD id = 99, pages = 5;
    std::memcpy(info->data + 288, &id, 4);
    std::memcpy(info->data + 292, &pages, 4);
    info->flags = 0x2;
    const DWORD printing[3] = {0, 0x800, 0x8 | 0x1};
    ASSERT_TRUE(stv_Store(stv_Find("PrinterStatus", port_), printing, TRUE));
    Recorder().Clear();
  }
  std::vector<BYTE> Delivered(const char* name) const {
    std::shared_ptr<const Delivery> d = Recorder().Last(name);
    return d ? d->data : std::vector<BYTE>{};
  }
  static DWORD At(const std::vector<BYTE>& data, size_t at) {
    DWORD v = 0;
    if (data.size() >= at + 4) std::memcpy(&v, data.data() + at, 4);
    return v;
  }

  ManagerNode* node_ = nullptr;
  DWORD first_ = 0, last_ = 0;
};

TEST_F(JobRecordsEndTest, EndReportsTheJobsAndEmptiesTheQueue) {
  for (bool jobOpen : {true, false}) {
    SCOPED_TRACE(jobOpen ? "job open, header sent" : "no job");
    Follow(jobOpen);
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(lm_EndJobRecords(port_, FALSE));
    // The oldest job's information ends: it reaches the node of the oldest
    // record (the id it carries), as an end: no job, no pages.
    std::vector<BYTE> info = Delivered("PrintingJobInfo2");
    ASSERT_EQ(info.size(), 320u);
    EXPECT_EQ(At(info, 288), 0u);
    EXPECT_EQ(At(info, 292), 0u);
    // The empty queue follows 200 ms later.
    EXPECT_EQ(Delivered("PrinterQueue"), LittleEndian({0}));
    EXPECT_EQ(GetTickCount64() - start, 200u);
    // No job is followed any more: the printing bit goes, as the manager sees it.
    EXPECT_EQ(Delivered("PrinterStatus"), LittleEndian({0, 0x800, 0x1}));
    EXPECT_EQ(port_->jobHead, nullptr);
    EXPECT_TRUE(lm_Has(port_, ST_JOB_END_DONE));
    EXPECT_EQ(JobControls(first_), std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED});
    if (jobOpen) {
      // The job being sent: its names are emptied and delivered as its end
      // to its own node, and its own notice waits for EndDocPort.
      EXPECT_EQ(Delivered("SendingJobInfo"), std::vector<BYTE>(292, 0));
      EXPECT_TRUE(JobControls(last_).empty());
      EXPECT_EQ(port_->ejectCount, 1u);
    } else {
      EXPECT_EQ(Recorder().Last("SendingJobInfo"), nullptr);
      EXPECT_EQ(JobControls(last_), std::vector<DWORD>{JOB_CONTROL_LAST_PAGE_EJECTED});
      EXPECT_EQ(port_->ejectCount, 0u);
    }
    lm_ClearState(port_, ST_JOB | ST_HEADER_SENT | ST_JOB_END_DONE);
    port_->jobNode = nullptr;
    port_->ejectCount = 0;
  }
}

// A cancel reaches the spooler only for the job being sent; the list ends
// either way, and a printer that was not printing is not told again.
TEST_F(JobRecordsEndTest, CancelDeletesTheJobBeingSent) {
  Follow(true);
  const DWORD idle[3] = {0, 0x800, 0x1};
  ASSERT_TRUE(stv_Store(stv_Find("PrinterStatus", port_), idle, TRUE));
  EXPECT_TRUE(lm_EndJobRecords(port_, TRUE));
  EXPECT_TRUE(lm_Has(port_, ST_JOB_DELETING | ST_JOB_END_DONE));
  EXPECT_EQ(JobControls(last_), std::vector<DWORD>{JOB_CONTROL_DELETE});
  EXPECT_EQ(ManagerJobStatus() & JS_CANCELLING, JS_CANCELLING);
  EXPECT_EQ(port_->jobHead, nullptr);
  EXPECT_EQ(Recorder().Last("PrinterStatus"), nullptr);
  // Without the header sent there is nothing to cancel at the printer.
  lm_ClearState(port_, ST_HEADER_SENT | ST_JOB_DELETING);
  lm_AddJobRecord(last_, port_);
  EXPECT_FALSE(lm_EndJobRecords(port_, TRUE));
  EXPECT_FALSE(lm_Has(port_, ST_JOB_DELETING));
}

}  // namespace
}  // namespace monitor_test
