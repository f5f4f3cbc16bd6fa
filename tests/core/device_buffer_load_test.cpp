#include "core/device_buffer_load.h"

#include <gtest/gtest.h>

#include "tests/core/office_printer.h"
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ddd_reader.h"
#include "core/model_config.h"
#include "core/device_buffer_migration.h"
#include "core/printer_id.h"
#include "core/user_store.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"

namespace {


struct DeviceBufferLoad : OfficePrinter {
  std::unique_ptr<DeviceBuffer> defaults = std::make_unique<DeviceBuffer>();
  std::unique_ptr<DeviceBuffer> out = std::make_unique<DeviceBuffer>();
  void SetUp() override {
    OfficePrinter::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(1, ddm_SetDefaults(model, nullptr, defaults.get(), TEXT("DummyName")));
  }
  static void Put(DeviceBuffer* buffer, uint16_t id, uint32_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, nullptr, buffer, &type, &length, cell)) << id;
    ASSERT_EQ(1, ddm_StoreByType(cell, type, value));
    ASSERT_EQ(1, ddm_StoreValue(id, nullptr, buffer, -1, type, cell)) << id;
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
};

TEST_F(DeviceBufferLoad, NothingStoredGivesTheDefaults) {
  std::memset(out->bytes, 0xCC, sizeof out->bytes);
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  EXPECT_EQ(0, std::memcmp(out->bytes, defaults->bytes, sizeof out->bytes));
  EXPECT_EQ(0, prv_LoadDeviceBuffer(nullptr, out.get(), model));
  EXPECT_EQ(0, prv_LoadDeviceBuffer(printer, nullptr, model));
  EXPECT_EQ(0, prv_QueryOneTimeFixup(printer));
}

TEST_F(DeviceBufferLoad, CurrentLayoutIsTakenWhateverItsVersion) {
  auto stored = std::make_unique<DeviceBuffer>(*defaults);
  Put(stored.get(), 8204, 0x5100);
  Put(stored.get(), 8210, 4321);
  ASSERT_EQ(1, prv_SetPrinterTable(printer, stored->bytes, sizeof stored->bytes, TABLE_PRINTER_DATA));
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  // Unchanged apart from the user's own fields.
  uint8_t record[kUserSettingInfoSize] = {};
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, record, 0, 0));
  ASSERT_EQ(1, prv_ApplyUserSettings(stored.get(), record, 0));
  EXPECT_EQ(0, std::memcmp(out->bytes, stored->bytes, sizeof out->bytes));
  EXPECT_EQ(0x5100u, Get(out.get(), 8204));
}

TEST_F(DeviceBufferLoad, OlderLayoutIsUpgradedAndShortDataFallsBack) {
  auto stored = std::make_unique<DeviceBuffer>(*defaults);
  Put(stored.get(), 8203, kDeviceBufferMark - 1);
  Put(stored.get(), 8204, 0x5140);
  Put(stored.get(), 8210, 4321);
  ASSERT_EQ(1, prv_SetPrinterTable(printer, stored->bytes, sizeof stored->bytes, TABLE_PRINTER_DATA));
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  EXPECT_EQ(kDeviceBufferMark, Get(out.get(), 8203));
  EXPECT_EQ(4321u, Get(out.get(), 8210));

  // A stored value of a few bytes reads as zeros beyond them: mark 0, version 0
  // counts as the current model and converts from the old layout.
  const BYTE shortData[4] = {0x38, 0x15, 0, 0};
  ASSERT_EQ(1, prv_SetPrinterTable(printer, shortData, sizeof shortData, TABLE_PRINTER_DATA));
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  EXPECT_EQ(kDeviceBufferMark, Get(out.get(), 8203));
}

TEST_F(DeviceBufferLoad, UserModeDriverNameIsRecorded) {
  WCHAR* expected = nullptr;
  ASSERT_EQ(DDD_OK, ddd_GetHeaderString(model->main, 2, &expected));
  ASSERT_NE(nullptr, expected);
  ASSERT_EQ(1, prv_SetUserModeDriver(printer));
  winsys::sim::PrinterValue value;
  ASSERT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"SPLUserModePrinterDriver", &value));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), value.type);
  const std::u16string name(expected);
  ASSERT_EQ((name.size() + 1) * 2, value.data.size());  // with its terminator
  EXPECT_EQ(0, std::memcmp(value.data.data(), name.c_str(), value.data.size()));
  GlobalFree(expected);
  EXPECT_EQ(0, prv_SetUserModeDriver(nullptr));
}

TEST_F(DeviceBufferLoad, PerUserSettingsAndPrinterId) {
  // A current buffer: the printer gets its id.
  auto stored = std::make_unique<DeviceBuffer>(*defaults);
  ASSERT_EQ(1, prv_SetPrinterTable(printer, stored->bytes, sizeof stored->bytes, TABLE_PRINTER_DATA));
  uint8_t id[16] = {};
  EXPECT_EQ(0, usr_ReadPrinterId(printer, id));
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  EXPECT_EQ(1, usr_ReadPrinterId(printer, id));

  // An old buffer's per-user values become the user's record.
  EXPECT_EQ(0, usr_HasUserSettingInfo(printer, model));
  Put(stored.get(), 8203, kDeviceBufferMark - 1);
  Put(stored.get(), 8204, 0x4005);
  ASSERT_EQ(1, prv_SetPrinterTable(printer, stored->bytes, sizeof stored->bytes, TABLE_PRINTER_DATA));
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  Put(stored.get(), 8204, 0x4004);
  ASSERT_EQ(1, prv_SetPrinterTable(printer, stored->bytes, sizeof stored->bytes, TABLE_PRINTER_DATA));
  ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model));
  EXPECT_EQ(1, usr_HasUserSettingInfo(printer, model));
}

TEST_F(DeviceBufferLoad, RewriteStoresDefaultUserFieldsOnly) {
  auto device = std::make_unique<DeviceBuffer>(*defaults);
  EXPECT_EQ(0, prv_UpgradeDeviceBuffer(printer, device.get(), model, 0));
  winsys::sim::PrinterValue value;
  EXPECT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"SPLUserModePrinterDriver", &value));
  DWORD size = 0;
  EXPECT_EQ(0, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, nullptr, &size) && size);

  const auto before = std::make_unique<DeviceBuffer>(*device);
  ASSERT_EQ(1, prv_UpgradeDeviceBuffer(printer, device.get(), model, 1));
  EXPECT_EQ(0, std::memcmp(device->bytes, before->bytes, sizeof device->bytes));  // the user's fields are back
  auto stored = std::make_unique<DeviceBuffer>();
  size = sizeof stored->bytes;
  ASSERT_EQ(1, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, stored->bytes, &size));
  EXPECT_EQ(kDeviceBufferSize, size);
  uint8_t record[kUserSettingInfoSize] = {};
  ASSERT_EQ(1, usr_InitUserSettingInfo(ddd_HasFeature(model->main, 0x2000000) ? 1 : 0, record));
  ASSERT_EQ(1, prv_ApplyUserSettings(before.get(), record, 0));
  EXPECT_EQ(0, std::memcmp(stored->bytes, before->bytes, sizeof stored->bytes));
  EXPECT_EQ(0, prv_UpgradeDeviceBuffer(nullptr, device.get(), model, 1));
}

TEST_F(DeviceBufferLoad, WithoutFullAccessLoadsReadOnlyAndAppliesEnforcedValues) {
  // Enforced values are applied after an upgrade; values that are only defaults are not.
  OverrideItem items[] = {{4356, 3, OVR_ENFORCED}, {4357, 4, OVR_DEFAULT}};
  OverrideTable table = {2, 0, items, nullptr};
  struct Restore {
    SettingsModel* model;
    OverrideTable* own;
    ~Restore() { model->overrides = own; }  // the model frees only its own table
  } restore{model, model->overrides};
  model->overrides = &table;
  winsys::sim::DenyFullAccess(u"Office");

  auto stored = std::make_unique<DeviceBuffer>(*defaults);
  Put(stored.get(), 4356, 1);
  Put(stored.get(), 4357, 1);
  Put(stored.get(), 8210, 4321);
  struct Case {
    uint32_t markDelta, version;
  } cases[] = {{1, 0x5140}, {0, kDeviceBufferVersion}, {1, 0x4004}};  // the old one last: see below
  for (const Case& c : cases) {
    Put(stored.get(), 8203, kDeviceBufferMark - c.markDelta);
    Put(stored.get(), 8204, c.version);
    ASSERT_EQ(1, prv_SetPrinterTable(printer, stored->bytes, sizeof stored->bytes, TABLE_PRINTER_DATA));
    std::memset(out->bytes, 0xCC, sizeof out->bytes);
    ASSERT_EQ(1, prv_LoadDeviceBuffer(printer, out.get(), model)) << c.version;
    EXPECT_EQ(kDeviceBufferMark, Get(out.get(), 8203)) << c.version;
    EXPECT_EQ(3u, Get(out.get(), 4356)) << c.version;
    EXPECT_EQ(1u, Get(out.get(), 4357)) << c.version;
    if (c.version >= 0x5000) {
      EXPECT_EQ(4321u, Get(out.get(), 8210)) << c.version;
    }
    // The load only reads: the stored buffer stays as it was, and a buffer that
    // carries the printer id gets none when the spooler refused full access. (An
    // older buffer's per-user values are still moved to the user's record,
    // whose key makes an id of its own.)
    auto after = std::make_unique<DeviceBuffer>();
    DWORD size = sizeof after->bytes;
    ASSERT_EQ(1, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, after->bytes, &size));
    EXPECT_EQ(kDeviceBufferSize, size);
    EXPECT_EQ(0, std::memcmp(after->bytes, stored->bytes, sizeof after->bytes)) << c.version;
    uint8_t id[16] = {};
    if (c.version >= 0x4005) {
      EXPECT_EQ(0, usr_ReadPrinterId(printer, id)) << c.version;
    }
  }
}

}  // namespace
