// The printer's device ID and the packed status block of its STS entry:
// decoding, the values and port status they give, and the configuration
// answered to outside tools as "LM_" values.
#include <thread>

#include "status_fixture.h"

using namespace tolvlm;

namespace monitor_test {
namespace {

// Two blocks written field by field (big-endian) and encoded by hand.
// Idle printer: raw code 0x1601, hardware error 1/2, detail 3, 4 x 32 MB,
// cover word 0x00FF, supplies 0x7703 0x6420 0x7F00 0x0A09, byte 25 = 1,
// periodic word 0x0006, bin word 0x9000, paper word 0x0082, 2 KB units, 8 free.
const char kIdleBlock[] = "AAAWAQABAAIAAAADAAQA/3cDZCB/AAoJAAEAAAAGkAAAAAAAAAAAAAAAAAAAAAAAAIIAAAAAAAACCAAA..";
// Empty feeder: raw code 0x1002, no memory byte, cover word 0x00FE, supplies
// 0x0021 0 0 0, bin word 0x4000, paper word 0x2286, paper jam 5; characters
// outside the alphabet between the groups.
const char kEmptyFeederBlock[] = "AAAQ-AgAAAAAAAAAAAAAA/gAhAAAAAAAAAAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAIoYAAAAAAAUAAAAA.";

std::string DeviceIdWith(const std::string& sts, const std::string& model = "R314m for Verdalyne MZ220 b") {
  return "MFG:NORVELTA;MDL:" + model + ";CMD:PJL,PCLXL;STS:" + sts + ";";
}

using StatusBlockTest = StatusTest;

TEST_F(StatusBlockTest, DecodesHandEncodedBlocks) {
  struct Case {
    const char* sts;
    DWORD fwStatus;
    std::vector<BYTE> printerStatus;
    DWORD icon, hwError, hwDetail, cover, toner, supplies, periodic, paperJam, memory, extConfig;
    std::vector<BYTE> bins, noPaper;
    std::vector<WORD> options;
    DWORD freeBytes, feederMark;
  };
  const Case cases[] = {
      {kIdleBlock, 0x1601, LittleEndian({0, 0, 0x1}), 0, 0x00010002, 3, 0, 0x0AFF64FE, 0x0B010106,
       0x00FF0203, 0, 131072, 2,
       // count 1: {2001, kind 1, 0xFFFF, level 0xFE, flags 0x0F}
       {1, 0, 0, 0, 0xD1, 0x07, 1, 0, 0xFF, 0xFF, 0xFE, 0x0F, 0, 0, 0, 0},
       {0xD1, 0x07, 9, 0, 0, 0, 3, 0}, {8002}, 2 * 8 * 1024, 0},
      {kEmptyFeederBlock, 0x1002, LittleEndian({0, 0, 0x4000000}), 1, 0, 0, 1, 0, 0x0101010A, 0x00FF0201, 5, 131072,
       0, {1, 0, 0, 0, 0xD1, 0x07, 0xD1, 0x07, 0xFF, 0xFF, 0, 0x0F, 0, 0, 0, 0},
       {1, 0, 1, 0, 39, 0, 3, 0}, {8001}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sts);
    BYTE* block = dev_DecodeStatusBlock(c.sts, std::strlen(c.sts));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(dev_ApplyStatusBlock(block, port_));
    lm_Free(block);
    EXPECT_EQ(U32("FWStatus"), c.fwStatus);
    EXPECT_EQ(Data("PrinterStatus"), c.printerStatus);
    EXPECT_EQ(U32("IconState"), c.icon);
    EXPECT_EQ(U32("ErrHWError"), c.hwError);
    EXPECT_EQ(U32("ErrHWErrorDetail"), c.hwDetail);
    EXPECT_EQ(U32("ErrCoverOpen"), c.cover);
    EXPECT_EQ(U32("TonerRemain"), c.toner);
    EXPECT_EQ(U32("ErrSupplies"), c.supplies);
    EXPECT_EQ(U32("ErrPeriodicChange"), c.periodic);
    EXPECT_EQ(U32("ErrPaperJam"), c.paperJam);
    EXPECT_EQ(U32("PrinterMemory"), c.memory);
    EXPECT_EQ(U32("PrinterExtConfig"), c.extConfig);
    EXPECT_EQ(Data("PrinterBinConfig"), c.bins);
    EXPECT_EQ(Data("ErrNoPaper2"), c.noPaper);
    for (WORD key = 8001; key <= 8004; ++key)
      EXPECT_EQ(dev_HasOption(key, key, port_) != 0,
                std::find(c.options.begin(), c.options.end(), key) != c.options.end())
          << key;
    EXPECT_EQ(port_->freeBytes, c.freeBytes);
    EXPECT_EQ(port_->feederEmptyMark, c.feederMark);
  }
  // The same block again changes nothing but the firmware status.
  BYTE* again = dev_DecodeStatusBlock(kEmptyFeederBlock, sizeof(kEmptyFeederBlock) - 1);
  for (StatusValue* v = port_->statusTable; v->name; ++v) v->changed = 0;
  dev_ApplyStatusBlock(again, port_);
  lm_Free(again);
  std::vector<std::string> changed;
  for (StatusValue* v = port_->statusTable; v->name; ++v)
    if (v->changed) changed.push_back(v->name);
  EXPECT_EQ(changed, (std::vector<std::string>{"PrinterStatus", "FWStatus"}));
}

TEST_F(StatusBlockTest, StatusTextMustBe82CharactersOfWholeGroups) {
  const std::string good(kIdleBlock);
  const std::string eighty = good.substr(0, 80);
  struct Case {
    std::string text;
    bool decoded;
  };
  const Case cases[] = {
      {good, true},
      {eighty + ".", false},               // 81
      {eighty + "...", false},             // 83
      {eighty + "==", false},              // '=' is in the alphabet: a broken last group
      {eighty.substr(0, 78) + ".AB.", false},  // a group broken by a character outside
      {std::string(82, 'A'), false},       // 82 alphabet characters: no room for a 21st group
      {"...." + eighty.substr(0, 78), false},
      {good + ";MORE", true},              // the value ends at ';'
      {"..." + eighty.substr(0, 76) + "...", true},  // 19 whole groups: the rest stays zero
  };
  for (const Case& c : cases) {
    // Exactly sized, so a read past the value is caught.
    std::vector<char> text(c.text.begin(), c.text.end());
    BYTE* block = dev_DecodeStatusBlock(text.data(), text.size());
    EXPECT_EQ(block != nullptr, c.decoded) << c.text;
    lm_Free(block);
  }

  // A device ID whose STS is broken changes only the other entries' values.
  dev_ParseDeviceId(DeviceIdWith(eighty + "=").c_str(), port_);
  EXPECT_TRUE(Data("PrinterStatus").empty());
  EXPECT_TRUE(Data("FWStatus").empty());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Data("PrinterManufacturer").data())), "NORVELTA");
}

TEST_F(StatusBlockTest, ModelTextsOfTheTwoWalks) {
  struct Case {
    std::string id;
    bool identity;
    std::string model;
  };
  const Case cases[] = {
      {"MFG:X;MDL:MZ220;", true, "R314m for Verdalyne MZ220 b"},
      {"MFG:X;MDL:MZ220;", false, "MZ220"},
      {"MFG:X;MDL:;", true, "R314m for Verdalyne MZ220 b"},
      {"MFG:X;MDL:", true, "R314m for Verdalyne MZ220 b"},  // an entry right at the end
      {"MANUFACTURER:X;MODEL:MZ220;", true, "R314m for Verdalyne MZ220 b"},
      {"MANUFACTURER:X;MODEL:MZ220;", false, ""},
      {"MFG:X;MDL:QX900;", true, "QX900"},
      {"MFG:X;MDL:" + std::string(62, 'Q') + ";", false, std::string(62, 'Q')},
      {"MFG:X;MDL:" + std::string(63, 'Q') + ";", false, std::string(63, 'Q')},
      {"MFG:X;mdl:MZ220;", true, ""},  // keys are case sensitive
      {"MFG:X; MDL:MZ220;", true, ""},  // no blanks are skipped
  };
  for (const Case& c : cases) {
    ResetTable();
    std::memset(port_->configBlock.systemName, 0, 64);
    if (c.identity) dev_ParseIdentity(c.id.c_str(), port_);
    else dev_ParseDeviceId(c.id.c_str(), port_);
    std::vector<BYTE> model = Data("PrinterModel");
    EXPECT_EQ(model.empty() ? "" : std::string(reinterpret_cast<const char*>(model.data())), c.model) << c.id;
    EXPECT_EQ(std::string(port_->configBlock.systemName), c.model) << c.id;
  }
  // Texts longer than their fields are cut.
  ResetTable();
  const std::string longModel(100, 'M');
  dev_ParseDeviceId(("MFG:" + std::string(70, 'F') + ";MDL:" + longModel + ";CMD:PJL;").c_str(), port_);
  EXPECT_EQ(Data("PrinterManufacturer"), std::vector<BYTE>(32, 'F'));  // its first 32 bytes are published
  EXPECT_EQ(std::string(port_->configBlock.systemName), std::string(63, 'M'));
  EXPECT_EQ(Data("EmulationInfo"), LittleEndian({0}));
  ResetTable();
}

// The device ID read from the printer: accepted, recognised, decoded and
// published to the spooler's port status and the status manager.
TEST_F(StatusBlockTest, DeviceIdReachesSpoolerAndStatusManager) {
  ManagerNode* node = Connect();
  ASSERT_NE(node, nullptr);
  auto& printer = printer_standin::At(u"USB001");
  printer.deviceId = DeviceIdWith(kEmptyFeederBlock);
  ASSERT_TRUE(lm_ReadDeviceId(port_));
  EXPECT_TRUE(lm_Has(port_, ST_DEVICE_OK));
  // Paper out on the spooler's port, for the connection too.
  winsys::sim::PortStatus status = winsys::sim::GetPortStatus(u"USB001");
  EXPECT_EQ(status.status, 3u);
  EXPECT_EQ(status.severity, 1u);
  EXPECT_EQ(node->lastPrinterStatus, 0x10u);
  std::shared_ptr<const Delivery> words = Recorder().Last("PrinterStatus");
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->data, LittleEndian({0, 0, 0x4000000}));
  ASSERT_NE(Recorder().Last("PrinterModel"), nullptr);
  EXPECT_EQ(Recorder().Last("PrinterModel")->data.size(), 64u);
  EXPECT_EQ(Recorder().Last("PrinterManufacturer")->data.size(), 32u);

  // A device ID that does not end with ';' is not taken.
  printer.deviceId = DeviceIdWith(kIdleBlock) + "X";
  EXPECT_FALSE(lm_ReadDeviceId(port_));
  EXPECT_EQ(U32("FWStatus"), 0x1002u);

  // Another model: "not available", and its own model text.
  Recorder().Clear();
  printer.deviceId = "MFG:OTHER;MDL:QX900;";
  EXPECT_FALSE(lm_ReadDeviceId(port_));
  EXPECT_FALSE(lm_Has(port_, ST_DEVICE_OK));
  EXPECT_EQ(Data("PrinterStatus"), LittleEndian({0, 0x200, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Data("PrinterModel").data())), "QX900");
  ASSERT_NE(Recorder().Last("PrinterStatus"), nullptr);
  EXPECT_EQ(Recorder().Last("PrinterStatus")->data, LittleEndian({0, 0x200, 0}));
  EXPECT_EQ(node->lastPrinterStatus, 0x1000u);
  // Asked again, nothing new is published.
  Recorder().Clear();
  EXPECT_FALSE(lm_ReadDeviceId(port_));
  EXPECT_TRUE(Recorder().Deliveries().empty());
}

// A publisher on another thread reads the values under the port lock, and
// the status block changes every value under that lock too: the lock alone
// orders the block after a publishing that came first. (The publisher tells
// the test it is done through a plain flag, which orders nothing; under
// ThreadSanitizer a value changed outside the lock is then a data race.)
struct Publisher {
  PortRecord* port;
  int published;
  HANDLE done;
};

DWORD WINAPI PublishThenWait(LPVOID parameter) {
  auto* p = static_cast<Publisher*>(parameter);
  lm_Lock(p->port);
  stv_MarkAllChanged(p->port);
  lm_Unlock(p->port);
  stv_PublishChanged(p->port);
  __atomic_store_n(&p->published, 1, __ATOMIC_RELAXED);
  WaitForSingleObject(p->done, INFINITE);
  return 0;
}

TEST_F(StatusBlockTest, BlockChangesValuesUnderThePublishersLock) {
  Connect();
  // Both blocks decoded first: after the publisher's flag the test touches
  // nothing the publisher touched but the values.
  BYTE* idle = dev_DecodeStatusBlock(kIdleBlock, std::strlen(kIdleBlock));
  BYTE* emptyFeeder = dev_DecodeStatusBlock(kEmptyFeederBlock, std::strlen(kEmptyFeederBlock));
  ASSERT_TRUE(idle && emptyFeeder);
  dev_ApplyStatusBlock(idle, port_);
  Publisher publisher{port_, 0, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, PublishThenWait, &publisher, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  while (!__atomic_load_n(&publisher.published, __ATOMIC_RELAXED)) std::this_thread::yield();
  dev_ApplyStatusBlock(emptyFeeder, port_);
  lm_Free(idle);
  lm_Free(emptyFeeder);
  SetEvent(publisher.done);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(publisher.done);
  ASSERT_NE(Recorder().Last("FWStatus"), nullptr);
  EXPECT_EQ(Recorder().Last("FWStatus")->data, LittleEndian({0x1601}));
  EXPECT_EQ(U32("FWStatus"), 0x1002u);
}

// Which status codes tell that the printer is done with what it was sent.
TEST_F(StatusBlockTest, IdleCodesAcknowledgeTheCancel) {
  struct Case {
    uint32_t raw;
    uint8_t jobState;
    DWORD acknowledged;
  };
  const Case cases[] = {
      {0x1308, 0, 1}, {0x1300, 0, 1}, {49, 0, 1},     {0x1104, 0, 1}, {0x1601, 0, 1},  // 43 45 49 50 52
      {0x1002, 0, 0}, {0x102, 0, 1},  {0x1002, 2, 1}, {0x1005, 2, 0}, {0x1005, 0, 0},  // 22, 7, job state 2, 40
  };
  for (const Case& c : cases) {
    printer_standin::StatusFields fields;
    fields.statusCode = c.raw;
    fields.jobState = c.jobState;
    std::string text = printer_standin::StatusText(fields);
    port_->cancelAcknowledged = 0;
    BYTE* block = dev_DecodeStatusBlock(text.c_str(), text.size());
    ASSERT_NE(block, nullptr);
    dev_ApplyStatusBlock(block, port_);
    lm_Free(block);
    EXPECT_EQ(port_->cancelAcknowledged, c.acknowledged) << std::hex << c.raw << " " << int(c.jobState);
  }
}

TEST_F(StatusBlockTest, ConfigurationIsAnsweredPerPortWithinASecond) {
  PortRecord* second = Open(u"USB002");
  ASSERT_NE(second, nullptr);
  second->modelMask = kSupportedModelBit;
  printer_standin::Edit(u"USB001")->deviceId = DeviceIdWith(kIdleBlock);
  printer_standin::DeviceIdFields fields;
  fields.status.memoryUnits = 1;
  fields.status.binWord = 0;
  printer_standin::Edit(u"USB002")->deviceId = printer_standin::DeviceId(fields);

  auto ask = [&](PortRecord* port, const char16_t* name, DWORD size, std::vector<BYTE>* out, DWORD* returned) {
    out->assign(size ? size : 1, 0xAA);
    *returned = 0;
    // Requests answer into the buffer and fail with ERROR_INVALID_PARAMETER.
    BOOL result = table_->pfnGetPrinterDataFromPort(port, 0, const_cast<LPWSTR>(name), nullptr, 0,
                                                    reinterpret_cast<LPWSTR>(size ? out->data() : nullptr), size,
                                                    returned);
    return !result && GetLastError() == ERROR_INVALID_PARAMETER;
  };
  std::vector<BYTE> buffer;
  DWORD returned = 0;
  int reads = printer_standin::Snapshot(u"USB001").deviceIdQueries;
  ASSERT_TRUE(ask(port_, u"LM_MemorySizeInMByte", 4, &buffer, &returned));
  EXPECT_EQ(buffer, LittleEndian({128}));
  ASSERT_TRUE(ask(second, u"LM_MemorySizeInMByte", 4, &buffer, &returned));
  EXPECT_EQ(buffer, LittleEndian({32}));  // each port answers from its own printer
  ASSERT_TRUE(ask(port_, u"LM_MemorySizeInKByte", 4, &buffer, &returned));
  EXPECT_EQ(buffer, LittleEndian({131072}));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, reads + 1);

  // Fresh for 999 ms, stale from 1,000 ms on.
  winsys::sim::AdvanceClock(999);
  ASSERT_TRUE(ask(port_, u"LM_SysName", 64, &buffer, &returned));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), "R314m for Verdalyne MZ220 b");
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, reads + 1);
  winsys::sim::AdvanceClock(1);
  ASSERT_TRUE(ask(port_, u"LM_SysName", 64, &buffer, &returned));
  EXPECT_EQ(printer_standin::Snapshot(u"USB001").deviceIdQueries, reads + 2);

  // Sizes: two zero bytes for the unset words; the tray list by its count.
  ASSERT_TRUE(ask(port_, u"LM_HardDisk", 4, &buffer, &returned));
  EXPECT_EQ(buffer, (std::vector<BYTE>{0, 0, 0xAA, 0xAA}));
  EXPECT_EQ(returned, 2u);
  EXPECT_FALSE(ask(port_, u"LM_InputTray", 0, &buffer, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(returned, 36u);  // one tray
  ASSERT_TRUE(ask(port_, u"LM_InputTray", 200, &buffer, &returned));
  EXPECT_EQ(returned, 36u);
  EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 36),
            LittleEndian({1, 1, 3, 1, 0, 10000, 0xFFFFFFFF, 0xFFFFFFFF, 3}));
  EXPECT_EQ(buffer[36], 0xAA);  // nothing past the list
  ASSERT_TRUE(ask(second, u"LM_InputTray", 200, &buffer, &returned));
  EXPECT_EQ(returned, 4u);  // no bin: count 0
  ask(port_, u"LM_Unknown", 4, &buffer, &returned);
  EXPECT_EQ(buffer, std::vector<BYTE>(4, 0xAA));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(cfg_Lookup(port_, nullptr, buffer.data(), 4, &returned));

  // Offline: the u32 answer goes only into a buffer that holds it.
  printer_standin::Edit(u"USB001")->online = false;
  winsys::sim::AdvanceClock(1000);
  for (DWORD size : {1u, 2u, 3u}) {
    ask(port_, u"LM_HardDisk", size, &buffer, &returned);
    EXPECT_EQ(returned, 4u) << size;
    EXPECT_EQ(buffer, std::vector<BYTE>(size, 0xAA)) << size;
  }
  ASSERT_TRUE(ask(port_, u"LM_HardDisk", 4, &buffer, &returned));
  EXPECT_EQ(buffer, LittleEndian({0xFFFFFFFF}));
  EXPECT_EQ(returned, 4u);
}

}  // namespace
}  // namespace monitor_test
