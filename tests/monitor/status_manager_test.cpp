// What the status manager hears from a port through its whole life: the
// port's opening and closing, the job status bits of its jobs, the values
// sent anew when the printer's model becomes known, and the utility relay
// that finds its printer's connection itself.
#include <algorithm>

#include "manager_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The port's values as it opens, before the printer was asked anything:
// idle as a port of its kind, the port's bits set in "PrinterExtStatus",
// no job status, the rest undetermined. A status tool that connects gets
// them; the port's closing clears the bits it set.
TEST_F(ManagerLinkTest, PortOpenAndCloseReachTheStatusTools) {
  auto value = [](PortRecord* port, const char* name) {
    StatusValue* v = stv_Find(name, port);
    return v && v->data ? std::vector<BYTE>(v->data, v->data + stv_Size(v)) : std::vector<BYTE>();
  };
  PortRecord* com = Open(u"COM1");
  ASSERT_NE(com, nullptr);
  struct Case {
    PortRecord* port;
    DWORD idle, ext;
  };
  for (const Case& c : {Case{port_, 0x800, 7}, Case{com, 0x400, 1}}) {
    EXPECT_EQ(value(c.port, "PrinterStatus"), LittleEndian({0, c.idle, 0}));
    EXPECT_EQ(value(c.port, "PrinterExtStatus"), LittleEndian({c.ext}));
    EXPECT_EQ(value(c.port, "JobStatus"), LittleEndian({0}));
    EXPECT_EQ(value(c.port, "TonerRemain"), LittleEndian({0xFFFFFFFF}));
    EXPECT_EQ(value(c.port, "ErrCoverOpen"), LittleEndian({0xFFFFFFFF}));
  }
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, 0);

  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  Sleep(10);
  Close(port_);
  EXPECT_EQ(Words("PrinterExtStatus"), std::vector<DWORD>{0});
  EXPECT_NE(Log().find("Office MZ220 PrinterExtStatus 4 0\n"), std::string::npos) << Log();
}

// The job's status bits belong to the status manager: set as the job
// starts, as its stream names its mode and while the printer cancels,
// cleared at its end; from the port's first job on.
TEST_F(ManagerLinkTest, JobStatusBitsReachTheManagerFromTheFirstJob) {
  DWORD job = SpoolingJob();
  Start(port_, job);
  EXPECT_EQ(Words("JobStatus"), std::vector<DWORD>{JS_ACTIVE});
  Write(port_, kUelText + "@PJL JOB MODE=PRINTER\r\n@PJL ENTER LANGUAGE=PCLXL\r\nDATA");
  EXPECT_EQ(Words("JobStatus"), std::vector<DWORD>{JS_ACTIVE | JS_MODE_PRINTER});
  struct Step {
    uint32_t code;
    DWORD bits;
  };
  for (Step step : {Step{printer_standin::kCancellingCode, JS_ACTIVE | JS_MODE_PRINTER | JS_CANCELLING},
                    Step{0x1005, JS_ACTIVE | JS_MODE_PRINTER}}) {
    SetPrinterCode(step.code);
    ASSERT_TRUE(lm_TakeMutex(port_));
    lm_ReadDeviceId(port_);
    lm_ReleaseMutex(port_);
    EXPECT_EQ(Words("JobStatus"), std::vector<DWORD>{step.bits}) << std::hex << step.code;
  }
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
  EXPECT_EQ(Words("JobStatus"), std::vector<DWORD>{0});
  Sleep(8000);  // the job's polling thread ends
  EXPECT_FALSE(lm_Has(port_, ST_THREAD));
}

// Jobs still followed after their data went out, on a printer that goes
// away: the manager sees them cancelled for a moment; with no job open the
// bit does not stay.
TEST_F(ManagerLinkTest, PrinterGoneAfterTheJobShowsTheCancelOnlyForAMoment) {
  printer_standin::Edit(u"USB001")->answerPjl = false;  // the printer never reports the job's end
  DWORD job = SpoolingJob();
  Start(port_, job);
  Write(port_, kUelText + "@PJL ENTER LANGUAGE=PCLXL\r\nDATA");
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
  ASSERT_NE(port_->jobHead, nullptr);
  printer_standin::SetOnline(u"USB001", false);
  Sleep(5000);  // the job's polling thread finds the printer gone
  EXPECT_EQ(port_->jobHead, nullptr);
  EXPECT_NE(Log().find("Office MZ220 JobStatus 4 4\n"), std::string::npos);
  EXPECT_EQ(Words("JobStatus"), std::vector<DWORD>{0});
  Sleep(8000);  // the thread ends
  EXPECT_FALSE(lm_Has(port_, ST_THREAD));
}

// The first device ID that names the model gives every connection the
// values anew (the job status among them, which only a snapshot carries);
// the same model again, or a model change while jobs are followed, does not.
TEST_F(ManagerLinkTest, ModelBecomingKnownSendsTheValuesAnew) {
  ASSERT_TRUE(lm_SyncManagerNodes(port_));
  Sleep(10);
  EXPECT_EQ(Log().find("JobStatus"), std::string::npos);  // a model not known yet shares no value
  ASSERT_TRUE(lm_ReadDeviceId(port_));
  EXPECT_EQ(Count(Log(), "Office MZ220 JobStatus 4 0\n"), 1u);
  ASSERT_TRUE(lm_ReadDeviceId(port_));
  EXPECT_EQ(Count(Log(), "JobStatus"), 1u);
  lm_SetPortModelMask(port_, 0);
  lm_AddJobRecord(3, port_);
  ASSERT_TRUE(lm_ReadDeviceId(port_));
  EXPECT_EQ(Count(Log(), "JobStatus"), 1u);
  lm_Lock(port_);
  lm_FreeJobRecords(port_);
  lm_Unlock(port_);
}

// The relay and the exchange find their printer's node and connection
// themselves: a printer the port has no node for yet, and a node whose
// manager was not reachable before.
TEST_F(ManagerLinkTest, RelayAndExchangeBringTheirPrinterUpToDate) {
  const std::string command = "@PJL INFO STATUS\r\n";
  for (const char16_t* request : {u"Probekit:Office MZ220", u"Probekit2:Office MZ220",
                                  u"ProbekitUstatusStart:Office MZ220"}) {
    for (bool nodeBefore : {false, true}) {
      SCOPED_TRACE(testing::Message() << (request[8] == '2' ? "second relay" : request[8] == ':' ? "relay" : "exchange")
                                      << (nodeBefore ? ", node without connection" : ", no node"));
      for (ManagerNode* n : Nodes()) lm_RemoveManagerNode(n, port_);
      Sleep(10);
      reset_();
      if (nodeBefore) {
        failOpen_(-5);
        ASSERT_TRUE(lm_SyncManagerNodes(port_));
        ASSERT_EQ(Nodes().size(), 1u);
        ASSERT_EQ(Nodes()[0]->manager, nullptr);
        failOpen_(0);
      }
      for (const char* name : {"PKValue", "PKValue2"})
        setValue_(kPrinter.c_str(), name, reinterpret_cast<const BYTE*>(command.data()),
                  static_cast<DWORD>(command.size()));
      Request(request);
      EXPECT_EQ(Words("RWResult"), std::vector<DWORD>{0});
      port_->busy = 0;  // the exchange's start holds the port
    }
  }
}

// A reply that fills the relay's buffer exactly (or nearly, or more) comes
// back whole, with its terminator after it.
TEST_F(ManagerLinkTest, RelayReplyOfTheBuffersSizeKeepsItsLastByte) {
  const std::string command = "@PJL INFO ID\r\n";
  for (size_t size : {8191u, 8192u, 8193u}) {
    // The command to send (the reply takes the value's place afterwards).
    setValue_(kPrinter.c_str(), "PKValue", reinterpret_cast<const BYTE*>(command.data()),
              static_cast<DWORD>(command.size()));
    std::string reply(size - 1, 'R');
    reply += 'Z';
    printer_standin::Lock();
    printer_standin::Edit(u"USB001")->answers["@PJL INFO ID"] = reply;
    printer_standin::Unlock();
    EXPECT_EQ(Request(u"Probekit:Office MZ220"), 0) << size;
    std::vector<BYTE> value(size + 16, 0xAA);
    int stored = getValue_(kPrinter.c_str(), "PKValue", value.data(), static_cast<DWORD>(value.size()));
    ASSERT_EQ(stored, static_cast<int>(size + 1)) << size;
    EXPECT_EQ(std::string(value.begin(), value.begin() + size), reply) << size;
    EXPECT_EQ(value[size], 0) << size;
  }
}

}  // namespace
}  // namespace monitor_test
