// The requests of outside tools by value name: the dispatch and its answer
// convention, the thread-control requests, the printer queries, "GetPJL:".
#include <cstring>
#include <functional>
#include <map>

#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

struct Reply {
  BOOL result;
  DWORD error;
  DWORD returned;
  std::vector<BYTE> buffer;
};

class PortRequestsTest : public StatusTest {
 protected:
  // Asks `name` with a buffer of `size` bytes (none for 0), filled with 0xAA.
  Reply Ask(const std::u16string& name, DWORD size, PortRecord* port = nullptr) {
    Reply reply{};
    reply.buffer.assign(size, 0xAA);
    reply.returned = 0xEEEE;
    SetLastError(0);
    reply.result = table_->pfnGetPrinterDataFromPort(port ? port : port_, 0, const_cast<LPWSTR>(name.c_str()),
                                                     nullptr, 0,
                                                     reinterpret_cast<LPWSTR>(size ? reply.buffer.data() : nullptr),
                                                     size, &reply.returned);
    reply.error = GetLastError();
    return reply;
  }
  static int32_t Answer(const Reply& reply) {
    int32_t value = 0;
    std::memcpy(&value, reply.buffer.data(), 4);
    return value;
  }
};

TEST_F(PortRequestsTest, DispatchTable) {
  struct Case {
    const char16_t* name;
    DWORD size;
    DWORD error;
    DWORD returned;
    int64_t answer;  // INT64_MIN: the buffer stays untouched
  };
  constexpr int64_t kUntouched = INT64_MIN;
  const Case cases[] = {
      {u"IsWakeup", 4, ERROR_INVALID_PARAMETER, 4, 330},
      {u"IsWakeup", 3, ERROR_INVALID_PARAMETER, 4, kUntouched},  // answered only into 4 bytes
      {u"IsWakeupX", 4, ERROR_INVALID_PARAMETER, 0xEEEE, kUntouched},  // exact names only
      {u"isWakeup", 4, ERROR_INVALID_PARAMETER, 0xEEEE, kUntouched},   // case counts
      {u"Stop Polling", 4, ERROR_INVALID_PARAMETER, 4, RQ_NOT_ALLOWED},  // nothing to stop
      {u"Stop Polling", 3, ERROR_INSUFFICIENT_BUFFER, 4, kUntouched},
      {u"Wake Up", 3, ERROR_INSUFFICIENT_BUFFER, 4, kUntouched},
      {u"Suspend", 0, ERROR_INSUFFICIENT_BUFFER, 4, kUntouched},
      {u"Suspend", 4, ERROR_INVALID_PARAMETER, 4, 0},  // no thread: done at once
      {u"Refresh:Office MZ220", 3, ERROR_INSUFFICIENT_BUFFER, 4, kUntouched},
      {u"Refresh:Office MZ220", 4, ERROR_INVALID_PARAMETER, 4, RQ_NOT_ALLOWED},
      {u"Refresh", 4, ERROR_INVALID_PARAMETER, 0xEEEE, kUntouched},  // the colon belongs to the name
      {u"Probekit:Office MZ220", 2, ERROR_INVALID_PARAMETER, 4, kUntouched},
      {u"Probekit2:Office MZ220", 4, ERROR_INVALID_PARAMETER, 4, RQ_NOT_ALLOWED},  // no manager node
      {u"ProbekitUstatusRead:Office MZ220", 4, ERROR_INVALID_PARAMETER, 0xEEEE, kUntouched},
      {u"LM_UnitSerialStatus", 4, ERROR_INVALID_PARAMETER, 4, 0},  // never asked
      {u"LM_DisplayLangStatus", 3, ERROR_INSUFFICIENT_BUFFER, 4, kUntouched},
      {u"GetPJL:", 3, ERROR_INSUFFICIENT_BUFFER, 4, kUntouched},
      {u"LM_Nothing", 4, ERROR_INVALID_PARAMETER, 0xEEEE, kUntouched},
  };
  for (const Case& c : cases) {
    Reply reply = Ask(c.name, c.size);
    std::string label(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    label += " size " + std::to_string(c.size);
    EXPECT_FALSE(reply.result) << label;
    EXPECT_EQ(reply.error, c.error) << label;
    EXPECT_EQ(reply.returned, c.returned) << label;
    if (c.answer == kUntouched) {
      EXPECT_EQ(reply.buffer, std::vector<BYTE>(c.size, 0xAA)) << label;
    } else {
      EXPECT_EQ(Answer(reply), static_cast<int32_t>(c.answer)) << label;
    }
  }
  // The utility exchange's end always succeeds and ends the exchange.
  port_->busy = 1;
  EXPECT_TRUE(Ask(u"ProbekitUstatusEnd:Office MZ220", 0).result);
  EXPECT_EQ(port_->busy, 0u);
}

TEST_F(PortRequestsTest, WakeUpStopPollingAndBusyStates) {
  ASSERT_NE(Connect(), nullptr);  // keeps the polling thread that Wake Up starts alive
  EXPECT_EQ(Answer(Ask(u"Wake Up", 4)), 0);
  EXPECT_EQ(port_->wakeRequest, 1u);
  EXPECT_EQ(Answer(Ask(u"Wake Up", 4)), RQ_NOT_ALLOWED);
  EXPECT_EQ(Answer(Ask(u"Stop Polling", 4)), 0);
  EXPECT_EQ(Answer(Ask(u"Stop Polling", 4)), RQ_NOT_ALLOWED);

  // A manager that said it is ending is heard again once a tool asks.
  lm_SetState(port_, ST_MANAGER_TERMINATING);
  Ask(u"Wake Up", 4);
  EXPECT_FALSE(lm_Has(port_, ST_MANAGER_TERMINATING));

  // During a job: no suspend, no refresh.
  lm_SetState(port_, ST_JOB);
  EXPECT_EQ(Answer(Ask(u"Suspend", 4)), RQ_NOT_ALLOWED);
  EXPECT_EQ(Answer(Ask(u"Refresh:Office MZ220", 4)), RQ_BUSY);
  lm_ClearState(port_, ST_JOB);
  port_->busy = 1;
  EXPECT_EQ(Answer(Ask(u"Refresh:Office MZ220", 4)), RQ_BUSY);
  port_->busy = 0;
}

TEST_F(PortRequestsTest, ConfigurationNamesByPrefix) {
  // A name that begins with a configuration name is that value.
  Reply exact = Ask(u"LM_MemorySizeInMByte", 4);
  Reply longer = Ask(u"LM_MemorySizeInMByte_extra", 4);
  EXPECT_EQ(exact.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(exact.returned, 4u);
  EXPECT_EQ(longer.buffer, exact.buffer);
  EXPECT_NE(exact.buffer, std::vector<BYTE>(4, 0xAA));

  // Sizing: no buffer gives the size and ERROR_INSUFFICIENT_BUFFER.
  Reply sizing = Ask(u"LM_InputTray", 0);
  EXPECT_EQ(sizing.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GE(sizing.returned, 4u);
  EXPECT_EQ((sizing.returned - 4) % 32, 0u);
  BYTE one = 0xAA;
  DWORD returned = 0;
  EXPECT_FALSE(table_->pfnGetPrinterDataFromPort(port_, 0, const_cast<LPWSTR>(u"LM_InputTray"), nullptr, 0,
                                                 reinterpret_cast<LPWSTR>(&one), 0, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(returned, sizing.returned);

  // Offline: -1 as a u32.
  printer_standin::Edit(u"USB001")->online = false;
  winsys::sim::AdvanceClock(1000);
  Reply offline = Ask(u"LM_SysName", 64);
  EXPECT_EQ(offline.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Answer(offline), -1);
  EXPECT_EQ(offline.returned, 4u);
}

TEST_F(PortRequestsTest, PrinterQueries) {
  Reply serial = Ask(u"LM_UnitSerial", 16);
  EXPECT_EQ(serial.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(serial.buffer.data())), "A1B2C3D");
  EXPECT_EQ(Answer(Ask(u"LM_UnitSerialStatus", 4)), 0);
  std::string sent = Text(printer_standin::Snapshot(u"USB001").received);
  EXPECT_NE(sent.find(kUelText + "@PJL INFO UNITSERIAL\r\n" + kUelText), std::string::npos);

  Reply lang = Ask(u"LM_DisplayLang", 4);
  EXPECT_EQ(lang.buffer[0], 1);  // English
  EXPECT_EQ(lang.buffer[1], 0);
  EXPECT_EQ(Answer(Ask(u"LM_DisplayLangStatus", 4)), 0);

  // A printer that does not answer: status 1 and a zeroed buffer.
  // Ten reads, 300 ms apart.
  printer_standin::Edit(u"USB001")->answerPjl = false;
  DWORD start = GetTickCount();
  Reply silent = Ask(u"LM_UnitSerial", 8);
  EXPECT_EQ(GetTickCount() - start, 2700u);
  EXPECT_EQ(silent.buffer, std::vector<BYTE>(8, 0));
  EXPECT_EQ(Answer(Ask(u"LM_UnitSerialStatus", 4)), 1);

  // Offline.
  printer_standin::Edit(u"USB001")->online = false;
  Ask(u"LM_DisplayLang", 4);
  EXPECT_EQ(Answer(Ask(u"LM_DisplayLangStatus", 4)), static_cast<int32_t>(ERROR_DEVICE_NOT_CONNECTED));

  // Not a USB port.
  PortRecord* com = Open(u"COM1");
  ASSERT_NE(com, nullptr);
  Ask(u"LM_UnitSerial", 8, com);
  EXPECT_EQ(Answer(Ask(u"LM_UnitSerialStatus", 4, com)), 1);

  // Jobs queued for the printer: not asked.
  printer_standin::Edit(u"USB001")->online = true;
  SpoolingJob();
  size_t sentBefore = printer_standin::Snapshot(u"USB001").received.size();
  Ask(u"LM_UnitSerial", 8);
  EXPECT_EQ(Answer(Ask(u"LM_UnitSerialStatus", 4)), static_cast<int32_t>(ERROR_INVALID_PRINTER_STATE));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").received.size(), sentBefore);
}

// "GetPJL:" with the command's ANSI bytes packed into the UTF-16 characters
// after it, as outside tools send it.
std::u16string GetPjl(const std::string& command) {
  std::u16string name = u"GetPJL:";
  std::string packed = command + std::string(2, '\0');
  for (size_t i = 0; i + 1 < packed.size(); i += 2)
    name.push_back(static_cast<char16_t>(static_cast<unsigned char>(packed[i]) |
                                         (static_cast<unsigned char>(packed[i + 1]) << 8)));
  return name;
}

TEST_F(PortRequestsTest, GetPjlRelaysPackedCommand) {
  std::string command = "@PJL INFO STATUS\r\n";
  Reply reply = Ask(GetPjl(command), 64);
  EXPECT_EQ(reply.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(reply.returned, 4u);
  std::string expected = printer_standin::ReplyFor(command);
  ASSERT_LT(expected.size(), 64u);
  expected.resize(64, '\0');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.buffer.data()), 64), expected);
  std::string sent = Text(printer_standin::Snapshot(u"USB001").received);
  EXPECT_EQ(sent.substr(sent.size() - command.size()), command);
}


// Between two writes of a job the port is free, but the printer is in the
// middle of the job's data: a tool's command or query sent then would land
// inside the job. While a job is open they send nothing.
TEST_F(PortRequestsTest, NothingGoesToThePrinterInsideAJob) {
  auto sent = [] { return Text(printer_standin::Snapshot(u"USB001").received); };
  Start(port_, 7);
  Write(port_, "first half ");
  const std::string before = sent();
  ASSERT_NE(before.find("first half "), std::string::npos);
  Reply relay = Ask(GetPjl("@PJL INFO STATUS\r\n"), 16);
  EXPECT_EQ(relay.buffer, std::vector<BYTE>(16, 0xAA));
  Reply serial = Ask(u"LM_UnitSerial", 16);
  EXPECT_EQ(serial.buffer, std::vector<BYTE>(16, 0));
  EXPECT_EQ(Answer(Ask(u"LM_UnitSerialStatus", 4)), static_cast<int32_t>(ERROR_INVALID_PRINTER_STATE));
  Ask(u"LM_DisplayLang", 4);
  EXPECT_EQ(Answer(Ask(u"LM_DisplayLangStatus", 4)), static_cast<int32_t>(ERROR_INVALID_PRINTER_STATE));
  Write(port_, "second half");
  EXPECT_EQ(sent().substr(before.size(), 11), "second half");
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
  // What the job leaves for the printer may follow EndDocPort on the job's
  // port thread: the rest of a trailer the printer did not take, and the
  // status-off message with which that thread ends once nothing is left to
  // follow. It is all out when the thread is gone.
  for (int second = 0; second < 60 && lm_Has(port_, ST_THREAD); ++second) Sleep(1000);
  ASSERT_FALSE(lm_Has(port_, ST_THREAD));

  // Once the job ended they go out again.
  const size_t ended = sent().size();
  Ask(GetPjl("@PJL INFO STATUS\r\n"), 16);
  EXPECT_EQ(sent().substr(ended), "@PJL INFO STATUS\r\n");
}

// The status manager's values for the relay, read by name (from the port's
// threads too).
struct ManagerValueStore {
  void Set(const std::string& name, const std::string& value) {
    FixtureLock::Held held(lock);
    values[name] = value;
  }
  void Clear() {
    FixtureLock::Held held(lock);
    values.clear();
  }
  FixtureLock lock;
  std::map<std::string, std::string> values;
};
ManagerValueStore& ManagerValues() {
  static ManagerValueStore* store = new ManagerValueStore;  // outlives the threads of the last test
  return *store;
}
int ReadManagerValue(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  ManagerValueStore& store = ManagerValues();
  FixtureLock::Held held(store.lock);
  auto it = store.values.find(name);
  if (it == store.values.end()) return -36;
  *needed = static_cast<DWORD>(it->second.size());
  if (!buffer) return -33;
  if (size < it->second.size()) return -33;
  std::memcpy(buffer, it->second.data(), it->second.size());
  return 0;
}

class UtilityRelayTest : public PortRequestsTest {
 protected:
  void SetUp() override {
    PortRequestsTest::SetUp();
    ManagerValues().Clear();
    // The relay brings the port's printers up to date first: a printer that
    // talks both ways keeps its node heard.
    SetBidi(kPrinter, true);
    node_ = Connect();
    ASSERT_NE(node_, nullptr);
    node_->getStatus = ReadManagerValue;
    printer_standin::Edit(u"USB001")->deviceId = printer_standin::DeviceId({});
  }
  int32_t RwResult() const {
    std::shared_ptr<const Delivery> d = Recorder().Last("RWResult");
    if (!d || d->data.size() != 4) return 0x5555;
    int32_t v;
    std::memcpy(&v, d->data.data(), 4);
    return v;
  }
  ManagerNode* node_ = nullptr;
};

TEST_F(UtilityRelayTest, RelaySendsManagerDataAndHandsBackTheReply) {
  ManagerValues().Set("PKValue", "@PJL INFO STATUS\r\n");
  Reply reply = Ask(u"Probekit:Office MZ220", 4);
  EXPECT_EQ(reply.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Answer(reply), 0);
  EXPECT_EQ(RwResult(), 0);
  std::shared_ptr<const Delivery> pk = Recorder().Last("PKValue");
  ASSERT_NE(pk, nullptr);
  std::string expected = printer_standin::ReplyFor("@PJL INFO STATUS\r\n");
  EXPECT_EQ(std::string(pk->data.begin(), pk->data.end()), expected + std::string(1, '\0'));
  std::string sent = Text(printer_standin::Snapshot(u"USB001").received);
  EXPECT_EQ(sent.substr(sent.size() - 18), "@PJL INFO STATUS\r\n");

  // The second form sends and hands nothing back.
  Recorder().Clear();
  ManagerValues().Set("PKValue2", "@PJL SET X=1\r\n");
  EXPECT_EQ(Answer(Ask(u"Probekit2:Office MZ220", 4)), 0);
  EXPECT_EQ(Recorder().Last("PKValue"), nullptr);
  EXPECT_EQ(RwResult(), 0);
}

TEST_F(UtilityRelayTest, RelayAnswers) {
  ManagerValues().Set("PKValue", "@PJL INFO STATUS\r\n");
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char16_t* name;
    DWORD size;
    int32_t answer;  // also "RWResult"
  };
  const Case cases[] = {
      {"short buffer", [] {}, u"Probekit:Office MZ220", 2, ERROR_INSUFFICIENT_BUFFER},
      {"no such value", [] {}, u"Probekit2:Office MZ220", 4, RQ_NOT_ALLOWED},
      {"offline", [] { printer_standin::Edit(u"USB001")->online = false; }, u"Probekit:Office MZ220", 4, RQ_OFFLINE},
      {"other models", [this] { node_->modelMask = 0x1; }, u"Probekit:Office MZ220", 4, RQ_MODELS_APART},
      {"exchange busy", [this] { port_->busy = 1; }, u"Probekit:Office MZ220", 4, RQ_BUSY},
  };
  for (const Case& c : cases) {
    c.prepare();
    Recorder().Clear();
    Reply reply = Ask(c.name, c.size);
    EXPECT_EQ(reply.returned, 4u) << c.what;
    if (c.size >= 4) {
      EXPECT_EQ(Answer(reply), c.answer) << c.what;
    }
    EXPECT_EQ(RwResult(), c.answer) << c.what;
    printer_standin::Edit(u"USB001")->online = true;
    node_->modelMask = kSupportedModelBit;
    port_->busy = 0;
  }
  // Another printer's name: no node, nothing told to the manager.
  Recorder().Clear();
  EXPECT_EQ(Answer(Ask(u"Probekit:Other", 4)), RQ_NOT_ALLOWED);
  EXPECT_TRUE(Recorder().Deliveries().empty());
  // A printer without bidirectional support has a muted node: it hears nothing.
  SetBidi(kPrinter, false);
  EXPECT_EQ(Answer(Ask(u"Probekit:Office MZ220", 4)), 0);
  EXPECT_TRUE(Recorder().Deliveries().empty());
}

// Another user of the port (a job's writer, a poller) holds its mutex past the
// monitor's wait: the tool is told the port is busy and the printer hears
// nothing from it.
TEST_F(UtilityRelayTest, ARelayWhileThePortIsHeldIsBusy) {
  ManagerValues().Set("PKValue", "@PJL INFO STATUS\r\n");
  MutexHolder holder(port_->portMutex);
  ASSERT_TRUE(holder.Take());
  const size_t sentBefore = printer_standin::Snapshot(u"USB001").received.size();
  Recorder().Clear();
  EXPECT_EQ(Answer(Ask(u"Probekit:Office MZ220", 4)), RQ_BUSY);
  EXPECT_EQ(RwResult(), RQ_BUSY);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").received.size(), sentBefore);
  holder.Release();
  // Let go, the port answers again.
  EXPECT_EQ(Answer(Ask(u"Probekit:Office MZ220", 4)), 0);
}

TEST_F(UtilityRelayTest, ExchangeReadAndEnd) {
  // A read while no exchange is open.
  Reply read = Ask(u"ProbekitUstatusRead:Office MZ220", 4);
  EXPECT_EQ(read.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(RwResult(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(read.buffer, std::vector<BYTE>(4, 0xAA));
  // The exchange starts on a ready printer and refuses a second start.
  for (const char16_t* start : {u"ProbekitUstatusStart:Office MZ220", u"ProbekitUstatusStart_Send:Office MZ220",
                                u"ProbekitUstatusStart_MachineCheck:Office MZ220"}) {
    port_->busy = 0;
    Ask(start, 0);
    EXPECT_EQ(RwResult(), 0);
    EXPECT_EQ(port_->busy, 1u);
  }
  Reply again = Ask(u"ProbekitUstatusStart:Office MZ220", 0);
  EXPECT_EQ(again.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(RwResult(), RQ_BUSY);
  // Nor while jobs wait for the printer.
  port_->busy = 0;
  DWORD job = SpoolingJob();
  Ask(u"ProbekitUstatusStart:Office MZ220", 0);
  EXPECT_EQ(RwResult(), RQ_BUSY);
  EXPECT_EQ(port_->busy, 0u);
  for (HANDLE printer : spooling_) AbortPrinter(printer);
  (void)job;
  port_->busy = 1;
  // Within an exchange: "GetResponse" only reads what the printer sent.
  printer_standin::Edit(u"USB001")->pending = "@PJL INFO STATUS\r\nCODE=10001\r\n\f";
  ManagerValues().Set("ProbekitUstatusRead", "GetResponse");
  size_t before = printer_standin::Snapshot(u"USB001").received.size();
  Ask(u"ProbekitUstatusRead:Office MZ220", 4);
  EXPECT_EQ(RwResult(), 0);
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").received.size(), before);
  std::shared_ptr<const Delivery> pk = Recorder().Last("PKValue");
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(std::string(pk->data.begin(), pk->data.end()), std::string("@PJL INFO STATUS\r\nCODE=10001\r\n\f", 31) + '\0');
  EXPECT_TRUE(Ask(u"ProbekitUstatusEnd:Office MZ220", 0).result);
  EXPECT_EQ(RwResult(), 0);
  EXPECT_EQ(port_->busy, 0u);
}

// A job sets the busy flag an exchange's reads rely on: a read that comes
// while a job is open, or while jobs wait, sends nothing into the job's data.
TEST_F(UtilityRelayTest, ExchangeReadStaysOutOfJobs) {
  auto sent = [] { return printer_standin::Snapshot(u"USB001").received.size(); };
  ManagerValues().Set("ProbekitUstatusRead", "@PJL INFO STATUS\r\n");
  Start(port_, 7);
  Write(port_, "first half ");
  const size_t inside = sent();
  Ask(u"ProbekitUstatusRead:Office MZ220", 4);
  EXPECT_EQ(RwResult(), RQ_NOT_ALLOWED);
  EXPECT_EQ(sent(), inside);
  EXPECT_TRUE(table_->pfnEndDocPort(port_));
  for (int second = 0; second < 60 && lm_Has(port_, ST_THREAD); ++second) Sleep(1000);

  DWORD job = SpoolingJob();
  port_->busy = 1;  // an exchange is open
  const size_t waiting = sent();
  Ask(u"ProbekitUstatusRead:Office MZ220", 4);
  EXPECT_EQ(RwResult(), RQ_NOT_ALLOWED);
  EXPECT_EQ(sent(), waiting);
  for (HANDLE printer : spooling_) AbortPrinter(printer);
  (void)job;
  // With the jobs gone the exchange's read goes out.
  Ask(u"ProbekitUstatusRead:Office MZ220", 4);
  EXPECT_EQ(RwResult(), 0);
  EXPECT_GT(sent(), waiting);
  port_->busy = 0;
}

}  // namespace
}  // namespace monitor_test
