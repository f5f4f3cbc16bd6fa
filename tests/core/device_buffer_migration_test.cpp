#include "core/device_buffer_migration.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ddd_reader.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/buildtree/build_tree.h"

namespace {

using WString = std::basic_string<WCHAR>;
const WCHAR* kDataFile = TEXT("C:\\Drivers\\VMZ220B.DDD");

WString Host(const char* name) {
  std::string s = std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name;
  return WString(s.begin(), s.end());
}

class DeviceBufferMigration : public testing::Test {
 protected:
  SettingsModel* model = nullptr;
  std::unique_ptr<DeviceBuffer> defaults = std::make_unique<DeviceBuffer>();
  std::unique_ptr<DeviceBuffer> stored = std::make_unique<DeviceBuffer>();
  std::unique_ptr<DeviceBuffer> out = std::make_unique<DeviceBuffer>();
  uint32_t mark = 0, version = 0, code = 0;

  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Drivers"), nullptr));
    ASSERT_TRUE(CopyFileW(Host("VMZ220B.DDD").c_str(), kDataFile, FALSE));
    ASSERT_TRUE(CopyFileW(Host("VMZ220BX.DDD").c_str(), TEXT("C:\\Drivers\\VMZ220BX.DDD"), FALSE));
    winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\tolvui.dll"));
    mod_ForgetFolder();
    model = ddm_OpenFromDataFile(kDataFile);
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(1, ddm_SetDefaults(model, nullptr, defaults.get(), TEXT("DummyName")));
    mark = Get(defaults.get(), 8203);
    version = Get(defaults.get(), 8204);
    code = Get(defaults.get(), 5137);
    *stored = *defaults;
  }
  void TearDown() override {
    if (model) {
      EXPECT_EQ(1, ddm_Close(model));
    }
    mod_ForgetFolder();
  }

  static uint32_t Get(DeviceBuffer* buffer, uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    EXPECT_EQ(0, ddm_GetValue(id, nullptr, buffer, &type, &length, cell)) << id;
    uint32_t v = 0;
    ddm_ReadUIntByType(cell, type, &v);
    return v;
  }
  static WString Text(DeviceBuffer* buffer, uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};  // the value cell is 8 bytes whatever the pointer size
    EXPECT_EQ(0, ddm_GetValue(id, nullptr, buffer, &type, &length, cell)) << id;
    const WCHAR* text = nullptr;
    std::memcpy(&text, cell, sizeof text);
    return text ? WString(text) : WString();
  }
  static void Put(DeviceBuffer* buffer, uint16_t id, uint32_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, nullptr, buffer, &type, &length, cell)) << id;
    ASSERT_EQ(1, ddm_StoreByType(cell, type, value));
    ASSERT_EQ(1, ddm_StoreValue(id, nullptr, buffer, -1, type, cell)) << id;
  }
  void Header(uint32_t storedMark, uint32_t storedVersion, uint32_t storedCode) {
    Put(stored.get(), 8203, storedMark);
    Put(stored.get(), 8204, storedVersion);
    Put(stored.get(), 5137, storedCode);
  }
  static void PutU16(DeviceBuffer* buffer, size_t at, uint16_t v) {
    buffer->bytes[at] = static_cast<BYTE>(v);
    buffer->bytes[at + 1] = static_cast<BYTE>(v >> 8);
  }
  static void PutText(DeviceBuffer* buffer, size_t at, const char* text) {
    for (size_t i = 0; i < 15; ++i) PutU16(buffer, at + 2 * i, i < std::strlen(text) ? text[i] : 0);
  }
};

TEST_F(DeviceBufferMigration, TakenConvertedOrReplacedByHeader) {
  ASSERT_EQ(0u, code);  // the sample model's code: group 0
  struct Case {
    int32_t markDelta;
    uint32_t version;
    uint32_t code;
    int result;
  } cases[] = {
      {0, 21048, 0, DBM_UNCHANGED},
      {0, 21047, 0, DBM_DEFAULTS},       // current mark, other version
      {1, 21048, 0, DBM_DEFAULTS},       // a newer layout
      {-1, 0x5140, 5, DBM_DEFAULTS},     // another model
      {-1, 0x5100, 5, DBM_DEFAULTS},     // counts as current only for group 0x350
      {-1, 0x5140, 0, DBM_CONVERTED},
      {-1, 0x4002, 0x77, DBM_CONVERTED}, // below 0x4003 every code counts as current
  };
  for (const Case& c : cases) {
    *stored = *defaults;
    Put(stored.get(), 8210, 4321);  // a stored value the conversion keeps
    Header(static_cast<uint32_t>(static_cast<int32_t>(mark) + c.markDelta), c.version, c.code);
    std::memset(out->bytes, 0xCC, sizeof out->bytes);
    EXPECT_EQ(c.result, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), model)) << c.version;
    if (c.result == DBM_UNCHANGED) {
      EXPECT_EQ(0, std::memcmp(out->bytes, stored->bytes, sizeof out->bytes));
    }
    if (c.result == DBM_DEFAULTS) {
      EXPECT_EQ(0, std::memcmp(out->bytes, defaults->bytes, sizeof out->bytes));
    }
    if (c.result == DBM_CONVERTED) {
      EXPECT_EQ(mark, Get(out.get(), 8203));
      EXPECT_EQ(version, Get(out.get(), 8204));
      EXPECT_EQ(code, Get(out.get(), 5137));
      if (c.version >= 0x5000) {
        EXPECT_EQ(4321u, Get(out.get(), 8210));
      }
    }
  }
  EXPECT_EQ(DBM_FAILED, prv_UpgradeStoredDeviceBuffer(nullptr, out.get(), model));
  EXPECT_EQ(DBM_FAILED, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), nullptr));
}

TEST_F(DeviceBufferMigration, FieldFixUps) {
  Header(mark - 1, 0x5030, 0);
  Put(stored.get(), 4097, 1);
  const WCHAR owner[] = TEXT("Owner");
  const WCHAR* text = owner;
  ASSERT_EQ(1, ddm_StoreValue(8209, nullptr, stored.get(), -1, DDMTYPE_STRING, &text));
  ASSERT_EQ(DBM_CONVERTED, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), model));
  EXPECT_EQ(1u, Get(out.get(), 4362));
  EXPECT_EQ(WString(owner), Text(out.get(), 8213));

  // A model group the tray fix-up does not know fails the conversion: defaults.
  *stored = *defaults;
  Header(mark - 1, 0x5003, 0);
  Put(stored.get(), 4101, 1);
  EXPECT_EQ(DBM_DEFAULTS, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), model));
  EXPECT_EQ(0, std::memcmp(out->bytes, defaults->bytes, sizeof out->bytes));
}

// Before version 0x5010 one owner kind (5127) chose the job owner's text; then
// 5163 came to choose between 5127 and a second kind (5178). A converted
// buffer must name the same owner text as before.
TEST_F(DeviceBufferMigration, OwnerKindOfAnOlderVersion) {
  // 5127 then takes its default from the driver data: the sample model's
  // first type, 0 (unused while 5163 is 1).
  const uint32_t kindDefault = 0;
  struct Case {
    uint32_t version, kind, secondKind;
    uint32_t selector, kindAfter, secondKindAfter;
  } cases[] = {
      {0x500F, 0, 0, 0, 0, 0},
      {0x500F, 1, 0, 0, 7, 0},            // the first text: kind 7 reads it while 5163 is 0
      {0x500F, 5, 0, 1, kindDefault, 7},  // the second text: now through 5178
      {0x500F, 5, 7, 1, kindDefault, 7},
      {0x500F, 6, 3, 1, 6, 3},
      {0x5010, 5, 0, 0, 5, 0},            // a current layout is left alone
  };
  for (const Case& c : cases) {
    *stored = *defaults;
    Header(mark - 1, c.version, 0);
    Put(stored.get(), 5163, 0);
    Put(stored.get(), 5127, c.kind);
    Put(stored.get(), 5178, c.secondKind);
    ASSERT_EQ(DBM_CONVERTED, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), model)) << c.kind;
    EXPECT_EQ(c.selector, Get(out.get(), 5163)) << c.version << " " << c.kind;
    EXPECT_EQ(c.kindAfter, Get(out.get(), 5127)) << c.version << " " << c.kind;
    EXPECT_EQ(c.secondKindAfter, Get(out.get(), 5178)) << c.version << " " << c.kind;
  }
}

TEST_F(DeviceBufferMigration, OldCustomPaperSlotsAreKept) {
  // From 0x4006: ten 34-byte slots at 1608.
  Header(mark - 1, 0x4006, 0);
  for (int i = 0; i < 10; ++i) {
    PutU16(stored.get(), 1608 + 34 * i, static_cast<uint16_t>(1000 + i));
    PutU16(stored.get(), 1610 + 34 * i, static_cast<uint16_t>(2000 + i));
    PutText(stored.get(), 1612 + 34 * i, i == 9 ? "FifteenCharName" : "Slot");
  }
  ASSERT_EQ(DBM_CONVERTED, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), model));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(1000u + i, Get(out.get(), static_cast<uint16_t>(5889 + i)));
    EXPECT_EQ(2000u + i, Get(out.get(), static_cast<uint16_t>(5909 + i)));
  }
  EXPECT_EQ(WString(TEXT("Slot")), Text(out.get(), 5929));
  EXPECT_EQ(WString(TEXT("FifteenCharName")), Text(out.get(), 5938));  // 15 characters, no terminator

  // Below 0x4006: five slots in three arrays.
  *stored = *defaults;
  Header(mark - 1, 0x4005, 0);
  for (int i = 0; i < 5; ++i) {
    PutU16(stored.get(), 896 + 2 * i, static_cast<uint16_t>(300 + i));
    PutU16(stored.get(), 906 + 2 * i, static_cast<uint16_t>(400 + i));
    PutText(stored.get(), 916 + 30 * i, "Old");
  }
  ASSERT_EQ(DBM_CONVERTED, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), model));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(300u + i, Get(out.get(), static_cast<uint16_t>(5889 + i)));
    EXPECT_EQ(400u + i, Get(out.get(), static_cast<uint16_t>(5909 + i)));
    EXPECT_EQ(WString(TEXT("Old")), Text(out.get(), static_cast<uint16_t>(5929 + i)));
  }
}

// A model over a small in-memory DDD: the model code default and the option
// mask are the DDD's.
struct CodedModel {
  DddImage main{}, linked{};
  SettingsModel model{};
  CodedModel(uint16_t modelCode, uint32_t optionMask) {
    dddw::DddFile f;
    f.SetEntry(12, {optionMask});
    dddw::Paper custom;  // the custom paper's smallest size gives the custom slots' defaults
    custom.name = dddw::S("Custom");
    custom.sizeKey = custom.printableKey = custom.marginKey = custom.fourthKey = f.AddPairs(900, 1480, 2160, 3560);
    f.Add(10, 9, custom);
    f.AddItem(4, 5137, dddw::Item{dddw::S("Model"), 0, 1, 0, {}, {}, {}, 0, {}},
              {dddw::Option{dddw::S("m"), 0, 0, 0, {}, {}, dddw::U16(modelCode), 0}});
    const dddw::Bytes bytes = f.Build();
    EXPECT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
    model.main = &main;
    model.linked = &linked;
  }
  ~CodedModel() { ddd_CloseBoth(&main, &linked); }
};

TEST_F(DeviceBufferMigration, HeaderCasesOfModelCodeAndGroup) {
  const uint32_t kOther = 0x25;
  struct Case {
    uint16_t modelCode;
    uint32_t version;
    int result;
  } cases[] = {
      {0x73, 0x4005, DBM_CONVERTED},   // another code counts as the current model
      {0x73, 0x4004, DBM_DEFAULTS},    // neither 0x4005 nor below 0x4003
      {0x73, 0x5100, DBM_DEFAULTS},    // 0x5100 only for group 0x350
      {0x351, 0x5100, DBM_CONVERTED},
      {0x35F, 0x5100, DBM_CONVERTED},
      {0x351, 0x4005, DBM_DEFAULTS},   // 0x4005 only for code 0x73
      {0x351, 0x5101, DBM_DEFAULTS},
      {0x74, 0x4005, DBM_DEFAULTS},
  };
  for (const Case& c : cases) {
    CodedModel m(c.modelCode, 0);
    auto own = std::make_unique<DeviceBuffer>();
    ASSERT_EQ(1, ddm_SetDefaults(&m.model, nullptr, own.get(), TEXT("DummyName")));
    ASSERT_EQ(c.modelCode, Get(own.get(), 5137));
    *stored = *own;
    Put(stored.get(), 8210, 4321);
    Put(stored.get(), 8203, mark - 1);
    Put(stored.get(), 8204, c.version);
    Put(stored.get(), 5137, kOther);
    std::memset(out->bytes, 0xCC, sizeof out->bytes);
    EXPECT_EQ(c.result, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), &m.model))
        << std::hex << c.modelCode << " " << c.version;
    if (c.result == DBM_CONVERTED) {
      EXPECT_EQ(c.modelCode, Get(out.get(), 5137)) << std::hex << c.modelCode << " " << c.version;
      EXPECT_EQ(4321u, Get(out.get(), 8210)) << std::hex << c.modelCode << " " << c.version;
    } else {
      EXPECT_EQ(0, std::memcmp(out->bytes, own->bytes, sizeof out->bytes)) << std::hex << c.version;
    }
  }
}

TEST_F(DeviceBufferMigration, VersionOneHundredTurnsOnMaskedOption) {
  // Data version 0x100: 4103 is turned on when the option mask has its bit.
  struct Case {
    uint32_t mask;
    uint32_t expected;
  } cases[] = {{1u << (4103 - 4097), 1}, {0, 0}, {~(1u << (4103 - 4097)), 0}};
  for (const Case& c : cases) {
    CodedModel m(0x73, c.mask);
    auto own = std::make_unique<DeviceBuffer>();
    ASSERT_EQ(1, ddm_SetDefaults(&m.model, nullptr, own.get(), TEXT("DummyName")));
    *stored = *own;
    Put(stored.get(), 4103, 0);
    Put(stored.get(), 8203, mark - 1);
    Put(stored.get(), 8204, 0x100);
    ASSERT_EQ(DBM_CONVERTED, prv_UpgradeStoredDeviceBuffer(stored.get(), out.get(), &m.model)) << c.mask;
    EXPECT_EQ(c.expected, Get(out.get(), 4103)) << std::hex << c.mask;
    EXPECT_EQ(0x73u, Get(out.get(), 5137));
  }
}

}  // namespace
