// Status-monitor registration: the key fixed once per printer, the values the
// status tool reads, the count of open sheets and the start of the tool.
#include <cstring>
#include <memory>

#include "core/device_buffer_load.h"
#include "core/printer_id.h"
#include "ui/pages/status_monitor.h"
#include <shellapi.h>
#include "sheet_core.h"
#include "ui_fixture.h"

namespace {

struct StatusMonitorTest : SamplePrinterTest {
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  void SetUp() override {
    SamplePrinterTest::SetUp();
    ASSERT_EQ(prv_LoadDeviceBuffer(printer.handle, device.get(), model), 1);
  }
  // What a document sheet does when it opens and when it closes.
  int OpenSheet(HANDLE target, SettingsModel* m) {
    StatusMonitorRegistration r;
    if (!smon_CollectSettings(target, m, nullptr, device.get(), &r)) return 0;
    ++r.referenceCounter;
    return smon_Register(target, m, &r);
  }
  // The status-monitor key of the printer, as stored.
  WString FullKey(HANDLE target) {
    WCHAR path[kStatusKeyPathChars], full[kStatusFullKeyChars];
    EXPECT_EQ(smon_GetKeyPath(target, path), 1);
    EXPECT_EQ(smon_AppendSubKey(path, full), 1);
    return full;
  }
  bool ReadValue(const WString& key, const WCHAR* name, std::vector<BYTE>* data, DWORD* type = nullptr) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    DWORD size = 0, t = 0;
    bool ok = RegQueryValueExW(k, name, nullptr, &t, nullptr, &size) == ERROR_SUCCESS;
    data->assign(size, 0);
    ok = ok && RegQueryValueExW(k, name, nullptr, &t, data->data(), &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    if (type) *type = t;
    return ok;
  }
  uint32_t Counter(const WString& key) {
    std::vector<BYTE> data;
    EXPECT_TRUE(ReadValue(key, TEXT("ReferenceCounter"), &data));
    uint32_t v = 0;
    if (data.size() == 4) std::memcpy(&v, data.data(), 4);
    return v;
  }
  WString Text(const WString& key, const WCHAR* name) {
    std::vector<BYTE> data;
    DWORD type = 0;
    if (!ReadValue(key, name, &data, &type) || type != REG_SZ) return TEXT("<missing>");
    return WString(reinterpret_cast<const WCHAR*>(data.data()), data.size() / sizeof(WCHAR) - 1);
  }
};

TEST_F(StatusMonitorTest, SheetsOpenAndCloseTheCounterAndTheValuesAreWritten) {
  const WCHAR* address = TEXT("192.0.2.7");
  ASSERT_EQ(ddm_SetValue(8213, nullptr, device.get(), DDMTYPE_STRING, (lstrlenW(address) + 1) * 2, &address), ITEM_OK);
  const uint8_t version = 3;
  ASSERT_EQ(ddm_SetValue(8214, nullptr, device.get(), DDMTYPE_BYTE, 1, &version), ITEM_OK);

  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  const WString key = FullKey(printer.handle);
  EXPECT_EQ(Counter(key), 1u);
  // An address that fills its whole cell (42 characters, no terminator) is read no further.
  for (int i = 0; i < 84; ++i) device->bytes[5312 + i] = i % 2 ? 0 : 'A';
  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  EXPECT_EQ(Counter(key), 2u);
  EXPECT_EQ(Text(key, TEXT("DeviceAddress")), WString(42, 'A'));
  ASSERT_EQ(ddm_SetValue(8213, nullptr, device.get(), DDMTYPE_STRING, (lstrlenW(address) + 1) * 2, &address), ITEM_OK);
  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  ASSERT_EQ(smon_Unregister(printer.handle, model), 1);
  EXPECT_EQ(Text(key, TEXT("DeviceAddress")), WString(address));
  EXPECT_EQ(Text(key, TEXT("SNMPCNString")), WString());  // empty: written empty
  EXPECT_EQ(Text(key, TEXT("DataFileName")), WString(TEXT("VMZ220BM.DAT")));
  EXPECT_EQ(Text(key, TEXT("TessalyFileName")), WString(TEXT("VMZ220BS.DAT")));
  EXPECT_EQ(Text(key, TEXT("HelpFileID")), WString(TEXT("VMZ220B.HLP,1300")));
  std::vector<BYTE> data;
  DWORD type = 0;
  ASSERT_TRUE(ReadValue(key, TEXT("PollingInterval"), &data, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(data, std::vector<BYTE>({30, 0, 0, 0}));
  ASSERT_TRUE(ReadValue(key, TEXT("SNMPVersion"), &data, &type));
  EXPECT_EQ(data, std::vector<BYTE>({3, 0, 0, 0}));

  ASSERT_EQ(smon_Unregister(printer.handle, model), 1);
  EXPECT_EQ(Counter(key), 1u);
  ASSERT_EQ(smon_Unregister(printer.handle, model), 1);
  EXPECT_EQ(Counter(key), 0u);
  ASSERT_EQ(smon_Unregister(printer.handle, model), 1);
  EXPECT_EQ(Counter(key), 0u);  // never below 0
}

TEST_F(StatusMonitorTest, StoredCountersAreUsedOnlyWhenTheyAreWholeNumbers) {
  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  const WString key = FullKey(printer.handle);
  struct Case {
    DWORD type;
    std::vector<BYTE> stored;
    int32_t collected;
    uint32_t afterClose;
  } cases[] = {
      {REG_DWORD, {5, 0, 0, 0}, 5, 4},
      {REG_DWORD, {1, 0, 0, 0}, 1, 0},
      {REG_DWORD, {0, 0, 0, 0}, 0, 0},
      {REG_DWORD, {2, 0, 1, 0}, 0x10002, 1},  // the count is its low 16 bits
      {REG_BINARY, {7, 0}, 0, 0},             // under 4 bytes: missing
      {REG_SZ, {'7', 0, 0, 0}, 0, 0},         // not a number: missing
  };
  for (const Case& c : cases) {
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, TEXT("ReferenceCounter"), 0, c.type, c.stored.data(),
                             static_cast<DWORD>(c.stored.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
    StatusMonitorRegistration r;
    ASSERT_EQ(smon_CollectSettings(printer.handle, model, nullptr, device.get(), &r), 1);
    EXPECT_EQ(r.referenceCounter, c.collected) << c.type << " " << c.stored.size();
    ASSERT_EQ(smon_Unregister(printer.handle, model), 1);
    EXPECT_EQ(Counter(key), c.afterClose) << c.type << " " << c.stored.size();
  }
}

TEST_F(StatusMonitorTest, TheKeyStaysWhereItWasFirstComposed) {
  WCHAR path[kStatusKeyPathChars];
  EXPECT_EQ(smon_GetKeyPath(printer.handle, path), 0);  // nothing stored before the first registration
  winsys::sim::FailCall("GetPrinterW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(smon_StoreKeyPath(printer.handle, model, path), 0);  // the printer's name cannot be had
  void* data = nullptr;
  DWORD size = 0, type = 0;
  EXPECT_EQ(smon_ReadValue(printer.handle, &data, &size, &type, TEXT("ReferenceCounter")), SMON_READ_NOPATH);
  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  const WString before = FullKey(printer.handle);
  // A new printer id: the stored path keeps the key.
  WString prnid = TEXT("PRNID");
  ASSERT_EQ(DeletePrinterDataW(printer.handle, &prnid[0]), static_cast<DWORD>(ERROR_SUCCESS));
  uint8_t other[16];
  std::memset(other, 0x11, sizeof other);
  ASSERT_EQ(usr_StorePrinterId(printer.handle, other), 1);
  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  EXPECT_EQ(FullKey(printer.handle), before);
  EXPECT_EQ(Counter(before), 2u);

  // A stored path without its terminator ends inside the 520-byte buffer.
  std::vector<BYTE> unterminated(520);
  for (size_t i = 0; i < unterminated.size(); i += 2) unterminated[i] = 'K';
  winsys::sim::PrinterValue value;
  value.name = u"StatusMonitorKeyPath";
  value.type = REG_SZ;
  value.data = unterminated;
  ASSERT_TRUE(winsys::sim::SetPrinterValue(printer.name, value));
  std::memset(path, 0xAB, sizeof path);
  ASSERT_EQ(smon_GetKeyPath(printer.handle, path), 1);
  EXPECT_EQ(WString(path), WString(259, 'K'));
  value.data.resize(522);  // larger than the buffer: not read
  ASSERT_TRUE(winsys::sim::SetPrinterValue(printer.name, value));
  EXPECT_EQ(smon_GetKeyPath(printer.handle, path), 0);
}

// A value that cannot be written ends the registration there; the values
// before it stay.
TEST_F(StatusMonitorTest, AFailedWriteStopsTheRegistration) {
  ASSERT_EQ(OpenSheet(printer.handle, model), 1);
  const WString key = FullKey(printer.handle);
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str()), ERROR_SUCCESS);
  // Written in order: DeviceAddress, SNMPCNString, DataFileName, TessalyFileName, HelpFileID, PollingInterval ...
  winsys::sim::FailCall("RegSetValueExW", ERROR_ACCESS_DENIED, 1, 4);
  EXPECT_EQ(OpenSheet(printer.handle, model), 0);
  EXPECT_EQ(Text(key, TEXT("TessalyFileName")), WString(TEXT("VMZ220BS.DAT")));
  EXPECT_EQ(Text(key, TEXT("HelpFileID")), WString(TEXT("<missing>")));
  std::vector<BYTE> data;
  EXPECT_FALSE(ReadValue(key, TEXT("PollingInterval"), &data));
}

TEST_F(StatusMonitorTest, ADriverWithoutAHelpFileRegistersNoHelpId) {
  winsys::sim::DriverSpec driver;
  driver.name = u"No Help";
  driver.driverFile = {"", u"tolvgr.dll"};
  driver.dataFile = {"", u"VMZ220B.DDD"};
  driver.configFile = {"", u"tolvui.dll"};
  driver.dependentFiles = {{"", u"VMZ220BX.DDD"}, {"", u"VMZ220ST.DLL"}};
  ASSERT_TRUE(winsys::sim::InstallDriver(driver));
  winsys::sim::PrinterSpec spec;
  spec.name = u"No Help Printer";
  spec.driver = u"No Help";
  ASSERT_TRUE(winsys::sim::InstallPrinter(spec));
  WString name = TEXT("No Help Printer");
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE other = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &other, &all));
  SettingsModel* otherModel = ddm_Open(other);
  ASSERT_NE(otherModel, nullptr);
  EXPECT_EQ(smon_GetHelpFileId(other), WString());
  EXPECT_EQ(OpenSheet(other, otherModel), 1);
  const WString key = FullKey(other);
  EXPECT_EQ(Text(key, TEXT("HelpFileID")), WString(TEXT("<missing>")));
  EXPECT_EQ(Counter(key), 1u);  // the values after it were still written
  ddm_Close(otherModel);
  ClosePrinter(other);
}

TEST_F(StatusMonitorTest, TheToolStartsFromTheLibraryFolderOrAWarningNamesIt) {
  winsys::sim::ScriptShellExecute({33, 32});  // 33 is the first result that means started
  winsys::sim::ScriptMessageBoxes({IDOK});
  HWND owner = reinterpret_cast<HWND>(0x10);
  EXPECT_EQ(smon_LaunchTool(printer.handle, nullptr, 0), 1);
  EXPECT_EQ(smon_LaunchTool(printer.handle, owner, 1), 0);
  const auto calls = winsys::sim::ShellExecuteLog();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].hasOperation);
  EXPECT_EQ(calls[0].file, u"C:\\Drivers\\x64\\VMZSTAT");  // one separator after the folder
  EXPECT_EQ(calls[0].parameters, u"\"Verdalyne MZ220 b\"");
  EXPECT_EQ(calls[0].show, SW_SHOW);
  EXPECT_EQ(calls[1].parameters, u"\"Verdalyne MZ220 b\" -u");
  EXPECT_EQ(calls[1].owner, owner);
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"VMZSTAT.exe could not be started.");
  EXPECT_EQ(boxes[0].caption, u"Printing Preferences");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(boxes[0].owner, owner);
}

// Printing preferences opened as a person does, with the status monitor on:
// the registration follows the device settings of each opening, and an
// address or community name cleared since the last one is written empty, so
// the tool stops watching the old device.
struct StatusMonitorSession : InitializedPrinterTest {
  void StoreDevice(const WCHAR* address, const WCHAR* community) {
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(ITEM_OK, ddm_GetValue(5199, nullptr, device.get(), &type, &length, cell));
    ASSERT_TRUE(ddm_StoreByType(cell, type, 1));
    ASSERT_EQ(1, ddm_StoreValue(5199, nullptr, device.get(), -1, type, cell));
    ASSERT_EQ(ddm_SetValue(8213, nullptr, device.get(), DDMTYPE_STRING, (lstrlenW(address) + 1) * 2, &address), ITEM_OK);
    ASSERT_EQ(ddm_SetValue(8212, nullptr, device.get(), DDMTYPE_STRING, (lstrlenW(community) + 1) * 2, &community),
              ITEM_OK);
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  std::u16string Registered(const WCHAR* value) {
    void* data = nullptr;
    DWORD size = 0, type = 0;
    if (smon_ReadValue(printer.handle, &data, &size, &type, value) != SMON_READ_OK) return u"<missing>";
    std::u16string text = type == REG_SZ && size >= 2 ? std::u16string(static_cast<const WCHAR*>(data), size / 2 - 1)
                                                      : u"<not text>";
    GlobalFree(data);
    return text;
  }
};

TEST_F(StatusMonitorSession, AClearedAddressReplacesTheRegisteredOne) {
  const struct {
    const WCHAR* address;
    const WCHAR* community;
  } openings[] = {{TEXT("192.0.2.7"), TEXT("office")}, {TEXT(""), TEXT("")}};
  for (const auto& o : openings) {
    StoreDevice(o.address, o.community);
    winsys::sim::ScriptShellExecute({33});  // the status tool starts
    winsys::sim::ScriptUi({winsys::sim::ui::Cancel()});
    std::vector<BYTE> out;
    sheet_core::PromptSheet(&name, &out);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_EQ(Registered(TEXT("DeviceAddress")), std::u16string(o.address));
    EXPECT_EQ(Registered(TEXT("SNMPCNString")), std::u16string(o.community));
  }
}

}  // namespace
