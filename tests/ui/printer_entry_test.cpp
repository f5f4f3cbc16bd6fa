// tolvui as the spooler calls it without a sheet: the initialisation event at
// printer installation, the driver upgrade, DrvConvertDevMode and
// DevQueryPrintEx; and the message formatter behind DevQueryPrintEx.
#include <cstring>

#include "core/devmode_conversion.h"
#include "ui/shell/devmode_entry.h"
#include "ui/shell/printer_events.h"
#include "ui_fixture.h"

namespace {

struct PrinterEntryTest : SamplePrinterTest {
  void SetUp() override {
    winsys::sim::SetPrinterInitializeEvent(true);
    SamplePrinterTest::SetUp();
  }
  // The driver's forms: the custom slots' names, nothing for papers that are built-in forms.
  std::vector<WString> DriverForms() const {
    std::vector<WString> out;
    for (const WString& name : FormNames())
      if (name.rfind(TEXT("Custom"), 0) == 0) out.push_back(name);
    return out;
  }
};

TEST_F(PrinterEntryTest, InitialisationAddsTheMissingFormsAndWritesThePrinterData) {
  EXPECT_EQ(winsys::sim::LastPrinterEventResult(), TRUE);
  // Every sample paper but the custom slots is a built-in form; the user-defined size never is one.
  const std::vector<WString> expected = {TEXT("Custom1"), TEXT("Custom2"), TEXT("Custom3"), TEXT("Custom4"),
                                         TEXT("Custom5")};
  EXPECT_EQ(DriverForms(), expected);
  DWORD needed = 0;
  WString name = TEXT("Custom2");
  GetFormW(printer.handle, &name[0], 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetFormW(printer.handle, &name[0], 1, buffer.data(), needed, &needed));
  const FORM_INFO_1W* form = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  EXPECT_EQ(form->Flags, static_cast<DWORD>(FORM_PRINTER));
  EXPECT_EQ(form->Size.cx, 210000);  // a custom slot is registered as A4
  EXPECT_EQ(form->Size.cy, 297000);
  // Imageable area from the margins (4.2 mm on each side).
  EXPECT_EQ(form->ImageableArea.left, 4200);
  EXPECT_EQ(form->ImageableArea.top, 4200);
  EXPECT_EQ(form->ImageableArea.right, 210000 - 4200);
  EXPECT_EQ(form->ImageableArea.bottom, 297000 - 4200);

  DWORD type = 0;
  const std::vector<BYTE> driver = Value(u"SPLUserModePrinterDriver", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(WString(reinterpret_cast<const WCHAR*>(driver.data())), WString(TEXT("tolvgr.dll")));
  const std::vector<BYTE> id = Value(u"PRNID");
  ASSERT_EQ(id.size(), 16u);
  const std::vector<BYTE> owner = Value(u"SupportJobOwnerTool", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(owner, std::vector<BYTE>({0, 0, 0, 0}));  // the sample lacks the job owner tool
  // The status monitor's key: the per-user base key and the id in hexadecimal.
  const std::vector<BYTE> path = Value(u"StatusMonitorKeyPath", &type);
  ASSERT_FALSE(path.empty());
  WString expectedPath = TEXT("Software\\Verdalyne\\MZ220 b\\");
  static const char kHex[] = "0123456789ABCDEF";
  for (BYTE b : id) {
    expectedPath += static_cast<WCHAR>(kHex[b >> 4]);
    expectedPath += static_cast<WCHAR>(kHex[b & 15]);
  }
  EXPECT_EQ(WString(reinterpret_cast<const WCHAR*>(path.data())), expectedPath);
  EXPECT_FALSE(Value(u"PrinterData").empty() && Value(u"PrinterDataSize").empty());

  // A second initialisation, and an upgrade, add nothing.
  LoadedUi ui(printer.driverFolder);
  auto event = ui.Get<PFN_DrvPrinterEvent>("DrvPrinterEvent");
  WString printerName = Name();
  EXPECT_EQ(event(&printerName[0], PRINTER_EVENT_INITIALIZE, 0, 0), TRUE);
  EXPECT_EQ(winsys::sim::UpgradePrinterDriver(printer.name), TRUE);
  EXPECT_EQ(DriverForms(), expected);
  EXPECT_EQ(Value(u"PRNID"), id);
  // Events it does not handle and printers it cannot open still answer TRUE.
  WString unknown = TEXT("No Such Printer");
  EXPECT_EQ(event(&unknown[0], PRINTER_EVENT_INITIALIZE, 0, 0), TRUE);
  EXPECT_EQ(event(&printerName[0], PRINTER_EVENT_DELETE, 0, 0), TRUE);
}

TEST_F(PrinterEntryTest, AFormAlreadyThereIsNotAddedAgain) {
  // A printer installed with the switch off, one custom form made by hand.
  winsys::sim::SetPrinterInitializeEvent(false);
  winsys::sim::PrinterSpec spec;
  spec.name = u"Second";
  spec.driver = tolv_install::kSampleDriverName;
  ASSERT_TRUE(winsys::sim::InstallPrinter(spec));
  struct {
    HANDLE handle = nullptr;
  } second;
  WString secondName = TEXT("Second");
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(&secondName[0], &second.handle, &all));
  for (const WString& name : DriverForms()) {
    WString n = name;
    ASSERT_TRUE(DeleteFormW(second.handle, &n[0]));
  }
  WString own = TEXT("Custom3");
  FORM_INFO_1W form{FORM_USER, &own[0], SIZEL{100000, 100000}, RECTL{0, 0, 100000, 100000}};
  ASSERT_TRUE(AddFormW(second.handle, 1, reinterpret_cast<BYTE*>(&form)));
  EXPECT_EQ(winsys::sim::UpgradePrinterDriver(u"Second"), TRUE);
  EXPECT_EQ(DriverForms().size(), 5u);
  DWORD needed = 0;
  GetFormW(second.handle, &own[0], 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetFormW(second.handle, &own[0], 1, buffer.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<const FORM_INFO_1W*>(buffer.data())->Size.cx, 100000);  // kept as it was
  ClosePrinter(second.handle);
}

// Installed without the initialisation event, so the library is first loaded
// with the trace switched on.
using QuietInstallTest = SamplePrinterTest;

TEST_F(QuietInstallTest, RefusalsKeepTheirLastErrorAcrossTheTraceLine) {
  TraceCallsOn(printer.driverFolder);
  LoadedUi ui(printer.driverFolder);
  auto upgrade = ui.Get<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
  auto convert = ui.Get<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  WString name = Name();
  DRIVER_UPGRADE_INFO_1 info{&name[0], nullptr};
  WString unknown = TEXT("No Such Printer");
  DRIVER_UPGRADE_INFO_1 missing{&unknown[0], nullptr};

  struct UpgradeCase {
    DWORD level;
    DRIVER_UPGRADE_INFO_1* info;
  } upgrades[] = {{2, &info}, {1, nullptr}, {1, &missing}};
  for (const UpgradeCase& c : upgrades) {
    SetLastError(0);
    EXPECT_EQ(upgrade(c.level, reinterpret_cast<LPBYTE>(c.info)), FALSE) << c.level;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.level;
  }

  std::vector<BYTE> out(kDevmodeSize + 16, 0xEE);
  struct ConvertCase {
    LPWSTR printer;
    LONG size;
    bool withSize;
    DWORD error;
    LONG sizeAfter;
  } converts[] = {
      {&name[0], 1575, true, ERROR_INSUFFICIENT_BUFFER, 1576},
      {&name[0], -5, true, ERROR_INSUFFICIENT_BUFFER, 1576},
      {nullptr, 1576, true, ERROR_INVALID_PARAMETER, 1576},
      {&name[0], 0, false, ERROR_INVALID_PARAMETER, 0},
      {&unknown[0], 1576, true, ERROR_INVALID_PARAMETER, 1576},
  };
  for (const ConvertCase& c : converts) {
    LONG size = c.size;
    SetLastError(0);
    EXPECT_EQ(convert(c.printer, nullptr, reinterpret_cast<PDEVMODEW>(out.data()), c.withSize ? &size : nullptr,
                      CDM_DRIVER_DEFAULT),
              FALSE)
        << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.size;
    if (c.withSize) { EXPECT_EQ(size, c.sizeAfter) << c.size; }
  }
  EXPECT_EQ(out[0], 0xEE);  // nothing written by a refusal

  // The trace saw the refusals.
  HANDLE log = CreateFileW(TEXT("C:\\DEBUG_LOG\\WIN2000\\DDI_PRNUI_TRACE_LOG.txt"), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  CloseHandle(log);

  // A conversion that works: the driver's defaults, 1576 bytes, nothing beyond.
  LONG size = static_cast<LONG>(out.size());
  ASSERT_EQ(convert(&name[0], nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size, CDM_DRIVER_DEFAULT), TRUE);
  EXPECT_EQ(size, 1576);
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(out.data());
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 1356);
  EXPECT_EQ(out[kDevmodeSize], 0xEE);
}

// A form the spooler refuses makes the answer 0; the others are still added.
TEST_F(QuietInstallTest, AFailingFormDoesNotStopTheOthers) {
  EXPECT_EQ(frm_RegisterDriverForms(printer.handle, nullptr), 0);
  winsys::sim::FailCall("AddFormW", ERROR_ACCESS_DENIED, 1, 1);
  EXPECT_EQ(frm_RegisterDriverForms(printer.handle, model), 0);
  std::vector<WString> added;
  for (const WString& name : FormNames())
    if (name.rfind(TEXT("Custom"), 0) == 0) added.push_back(name);
  EXPECT_EQ(added, std::vector<WString>({TEXT("Custom1"), TEXT("Custom3"), TEXT("Custom4"), TEXT("Custom5")}));
  EXPECT_EQ(frm_RegisterDriverForms(printer.handle, model), 1);  // the missing one comes next time
  size_t custom = 0;
  for (const WString& name : FormNames()) custom += name.rfind(TEXT("Custom"), 0) == 0 ? 1 : 0;
  EXPECT_EQ(custom, 5u);
  // The migration reports a refused "SupportJobOwnerTool", its last printer-data write.
  ASSERT_EQ(upg_MigratePrinterData(printer.handle, model, 1), 1);
  int lastRefused = -1;
  for (int skip = 0; skip < 400; ++skip) {
    winsys::sim::FailCall("SetPrinterDataW", ERROR_ACCESS_DENIED, 1, skip);
    const int result = upg_MigratePrinterData(printer.handle, model, 1);
    const size_t refused = winsys::sim::InjectedFaults("SetPrinterDataW");
    winsys::sim::ClearFaults();
    if (refused == 0) break;  // every write went through
    lastRefused = result;
  }
  EXPECT_EQ(lastRefused, 0);
  EXPECT_EQ(upg_MigratePrinterData(printer.handle, model, 1), 1);
  EXPECT_EQ(Value(u"SupportJobOwnerTool"), std::vector<BYTE>({0, 0, 0, 0}));
}

TEST_F(PrinterEntryTest, AnUpgradeWhoseModelCannotOpenClosesThePrinter) {
  const size_t handles = winsys::sim::OpenPrinterHandles();
  ASSERT_TRUE(DeleteFileW(printer.dddPath.c_str()));
  EXPECT_EQ(winsys::sim::UpgradePrinterDriver(printer.name), FALSE);
  EXPECT_EQ(winsys::sim::OpenPrinterHandles(), handles);
}

TEST_F(PrinterEntryTest, DevQueryPrintExNamesTheReasonWithinTheBuffer) {
  LoadedUi ui(printer.driverFolder);
  auto query = ui.Get<PFN_DevQueryPrintEx>("DevQueryPrintEx");
  EXPECT_EQ(query(nullptr), FALSE);
  DEVQUERYPRINT_INFO info{};
  info.cbSize = sizeof info;
  info.Level = 1;
  info.hPrinter = printer.handle;
  EXPECT_EQ(query(&info), TRUE);  // no DEVMODE: nothing to refuse

  std::vector<BYTE> good(kDevmodeSize);
  LONG size = kDevmodeSize;
  WString name = Name();
  ASSERT_EQ(ui.Get<PFN_DrvConvertDevMode>("DrvConvertDevMode")(&name[0], nullptr,
                                                                 reinterpret_cast<PDEVMODEW>(good.data()), &size,
                                                                 CDM_DRIVER_DEFAULT),
            TRUE);
  info.pDevMode = reinterpret_cast<DEVMODEW*>(good.data());
  EXPECT_EQ(query(&info), TRUE);

  std::vector<BYTE> bad = good;
  reinterpret_cast<DEVMODEW*>(bad.data())->dmSpecVersion = 0x0100;
  info.pDevMode = reinterpret_cast<DEVMODEW*>(bad.data());
  WCHAR text[12];
  std::memset(text, 0xAB, sizeof text);
  info.pszErrorStr = text;
  info.cchErrorStr = 10;
  EXPECT_EQ(query(&info), FALSE);
  EXPECT_EQ(WString(text), WString(TEXT("Invalid D")));
  EXPECT_EQ(info.cchNeeded, 27u);
  EXPECT_EQ(text[10], 0xABAB);
}

TEST(DqpFormatMessage, ExpandsBoundsAndReportsTheNeededCount) {
  struct Case {
    DWORD capacity;
    bool buffer;
    const WCHAR* expected;
    DWORD written;
  } cases[] = {
      {64, true, TEXT("a b-7 ff FF 4294967295 q% "), 26},
      {27, true, TEXT("a b-7 ff FF 4294967295 q% "), 26},
      {26, true, TEXT("a b-7 ff FF 4294967295 q%"), 25},
      {1, true, TEXT(""), 0},
      {0, true, nullptr, 0},
      {64, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    std::memset(out, 0xAB, sizeof out);
    DWORD needed = 0;
    const DWORD written = dqp_FormatMessage(nullptr, c.buffer ? out : nullptr, c.capacity, &needed,
                                            TEXT("%c%s%d %x %X %u %q%%%s"), 'a', TEXT(" b"), -7, 255, 255, -1,
                                            static_cast<const WCHAR*>(nullptr));
    EXPECT_EQ(written, c.written) << c.capacity;
    EXPECT_EQ(needed, 27u) << c.capacity;
    if (c.expected)
      EXPECT_EQ(WString(out), WString(c.expected)) << c.capacity;
    else
      EXPECT_EQ(out[0], 0xABAB) << c.capacity;  // nothing written
  }
}

}  // namespace
