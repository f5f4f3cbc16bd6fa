// Sheet sessions as a person has them: an application asks for the document
// sheet with DocumentPropertiesW (tolvui built with a fixture control table on
// its first tab), the printers folder opens the device sheet with
// PrinterProperties, and scripted steps click, type, answer message boxes and
// close the sheet. What the sheet hands back is compared byte for byte with
// what the settings core makes from the same changes.
#include <commctrl.h>
#include <compstui.h>
#include <prsht.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/settings_blocks.h"
#include "core/keyed_list.h"
#include "core/model_config.h"
#include "core/paper_checks.h"
#include "core/scrambler.h"
#include "core/user_store.h"
#include "sheet_core.h"
#include "tools/tolvprint/show_sheet.h"
#include "ui/pages/status_monitor.h"
#include "ui/shell/property_sheets.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

constexpr int kDuplexCombo = 1012, kColourCombo = 1615, kCopiesEdit = 1011, kCollateCheck = 1031;
constexpr int kPaperCombo = 1214, kSourceCombo = 1019;

struct SheetSessionTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvui.dll").c_str(), tolv_build::BuildPath(TOLVUI_FIXTURE)));
    // The spooler's initialisation of a new printer (its id and stored settings).
    LoadedUi ui(printer.driverFolder);
    ASSERT_TRUE(ui.Get<PFN_DrvPrinterEvent>("DrvPrinterEvent")(&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
  }

  // DocumentPropertiesW(DM_IN_PROMPT | DM_OUT_BUFFER) with an application's handle.
  LONG Prompt(std::vector<BYTE>* out) { return PromptSheet(&name, out); }

  // The control's window on the current page of a sheet.
  static HWND Control(HWND sheet, int id) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    return page ? GetDlgItem(page, id) : nullptr;
  }
  static std::u16string ComboText(HWND sheet, int id) {
    HWND combo = Control(sheet, id);
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return u"";
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
};


// An application's DEVMODE: the printer's, with the given settings changed.
std::vector<BYTE> ApplicationDevmode(HANDLE app, WCHAR* printerName, const std::vector<Change>& changes) {
  std::vector<BYTE> in(kDevmodeSize);
  EXPECT_EQ(DocumentPropertiesW(nullptr, app, printerName, reinterpret_cast<PDEVMODEW>(in.data()), nullptr,
                                DM_OUT_BUFFER),
            IDOK);
  auto settings = std::make_unique<SettingsBuffer>();
  std::memcpy(settings.get(), in.data(), kDevmodeSize);
  for (const Change& c : changes)
    ddm_SetValueArgTyped(settings.get(), nullptr, c.id, c.type, SettingArg::Number(static_cast<uint32_t>(c.value)));
  std::memcpy(in.data(), settings.get(), kDevmodeSize);
  return in;
}

TEST_F(SheetSessionTest, AClickAndATypedValueChangeTheSettingsAndOkHandsThemBack) {
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Off");
        EXPECT_EQ(GetDlgItemInt(GetParent(Control(sheet, kCopiesEdit)), kCopiesEdit, nullptr, FALSE), 1u);
      }),
      ui::Select(kDuplexCombo, u"Long Edge"),
      ui::Type(kCopiesEdit, u"3"),
      ui::Check([](HWND sheet) { EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Long Edge"); }),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(Short(out, 16), 2);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies, 3);
  EXPECT_EQ(out[kDevmodeSize], 0xEE);

  // The DEVMODE, the exchange file it names and the per-user record are what
  // the settings core makes from the same changes.
  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  ASSERT_NE(exchange[0], 0);
  EXPECT_NE(std::u16string(exchange).find(u"QVF"), std::u16string::npos);
  CoreResult core = CoreSettings(printer.handle, model, {{16, DDMTYPE_SHORT, 2}, {12, DDMTYPE_SHORT, 3}}, exchange);
  ExpectSameDevmode(out, core);
  EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer.handle, model, core));
  void* raw = nullptr;
  DWORD rawSize = 0;
  EXPECT_EQ(usr_ReadValueAlloc(printer.handle, model, &raw, &rawSize, nullptr, nullptr, TEXT("UserSettingInfo")), 0);
  if (raw) GlobalFree(raw);
  uint8_t stored[kUserSettingInfoSize] = {}, expected[kUserSettingInfoSize] = {};
  ASSERT_TRUE(usr_LoadUserSettingInfo(printer.handle, model, stored, 0, 0));
  ASSERT_TRUE(prv_CaptureUserSettings(printer.handle, model, core.device.get(), expected));
  // The sheet stores the record as a user's: group B of what was stored (the defaults) is kept.
  uint8_t defaults[kUserSettingInfoSize] = {};
  ASSERT_TRUE(usr_LoadUserSettingInfo(printer.handle, model, defaults, 3, 0));
  for (size_t i = 0; i < kUserSettingInfoSize; ++i)
    if (stored[i] != expected[i]) {
      ADD_FAILURE() << "user record byte " << i << ": " << int(stored[i]) << " != " << int(expected[i]);
      break;
    }
}

// OK when the exchange file cannot be written: the application is told the
// sheet failed rather than handed a DEVMODE naming an empty file.
TEST_F(SheetSessionTest, OkFailsWhenTheExchangeFileCannotBeWritten) {
  ScriptUi({ui::Select(kDuplexCombo, u"Long Edge"), ui::Ok()});
  winsys::sim::FailCall("file.write", ERROR_DISK_FULL, winsys::sim::kAlways);
  std::vector<BYTE> out;
  const LONG answer = Prompt(&out);
  winsys::sim::ClearFaults();
  EXPECT_NE(IDOK, answer);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
}

LONG_PTR CALLBACK RefusingHost(HANDLE, UINT function, LPARAM, LPARAM) {
  return function == CPSFUNC_ADD_HPROPSHEETPAGE ? 0 : 1;
}

// A document sheet whose start fails after the status monitor counted it
// takes its use back.
TEST_F(SheetSessionTest, ASheetThatCannotStartLeavesTheStatusMonitorUncounted) {
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  ASSERT_EQ(ITEM_OK, ddm_GetValue(5199, nullptr, device.get(), &type, &length, cell));
  ASSERT_TRUE(ddm_StoreByType(cell, type, 1));
  ASSERT_EQ(1, ddm_StoreValue(5199, nullptr, device.get(), -1, type, cell));
  ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  winsys::sim::ScriptShellExecute({33});
  LoadedUi ui(printer.driverFolder);
  auto sheets = ui.Get<LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM)>("DrvDocumentPropertySheets");
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer.handle;
  header.pszPrinterName = &name[0];
  header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.pfnComPropSheet = RefusingHost;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  EXPECT_EQ(-1, sheets(&info, 0));
  EXPECT_EQ(0u, info.UserData);
  void* data = nullptr;
  DWORD size = 0, valueType = 0;
  ASSERT_EQ(SMON_READ_OK, smon_ReadValue(printer.handle, &data, &size, &valueType, TEXT("ReferenceCounter")))
      << "the sheet did register";
  uint32_t counter = 0xFFFF;
  if (data && size == 4) std::memcpy(&counter, data, 4);
  if (data) GlobalFree(data);
  EXPECT_EQ(0u, counter) << "and took its use back";
}

// A document whose exchange file cannot be read starts its sheet with the
// default "NDEV001" area and no file named, not with blocks stored for the
// printer, which belong to no document.
TEST_F(SheetSessionTest, AnUnreadableExchangeFileGivesTheDefaultArea) {
  constexpr uint16_t kMarker = 1806;  // a text of the area
  std::vector<BYTE> marked(sizeof(SettingsBuffer), 0);
  ASSERT_EQ(1, prv_GetDefaultNdevBlock(printer.handle, marked.data() + kNdevOffset));
  DeviceBuffer scratch{};
  const WCHAR* mark = TEXT("Printer");
  ASSERT_EQ(1, ddm_StoreValue(kMarker, reinterpret_cast<SettingsBuffer*>(marked.data()), &scratch, -1, DDMTYPE_STRING,
                              &mark));
  for (int store : {BLOCKS_PRINTER_DATA, BLOCKS_USER_KEY})
    ASSERT_EQ(1, prv_SaveBlocks(printer.handle, model, nullptr, store, nullptr, 0, marked.data() + kNdevOffset,
                                nullptr, 0));
  HANDLE app = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
  std::vector<BYTE> in(kDevmodeSize);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(in.data()), nullptr,
                                      DM_OUT_BUFFER));
  auto settings = std::make_unique<SettingsBuffer>();
  std::memcpy(settings.get(), in.data(), kDevmodeSize);
  const WCHAR* missing = TEXT("C:\\missing.dat");
  ASSERT_EQ(ITEM_OK, ddm_SetValue(374, settings.get(), nullptr, DDMTYPE_STRING, 2 * (lstrlenW(missing) + 1), &missing));
  std::memcpy(in.data(), settings.get(), kDevmodeSize);
  SheetContext* sheet = psh_CreateSheet(app, reinterpret_cast<const DEVMODEW*>(in.data()), 0, nullptr);
  ASSERT_NE(nullptr, sheet);
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const WCHAR* text = nullptr;
  ASSERT_EQ(ITEM_OK, ddm_GetValue(374, sheet->working.settings, sheet->working.device, &type, &length, cell));
  std::memcpy(&text, cell, sizeof text);
  EXPECT_EQ(u"", std::u16string(text ? text : TEXT("?"))) << "the name is emptied";
  ASSERT_EQ(ITEM_OK, ddm_GetValue(kMarker, sheet->working.settings, sheet->working.device, &type, &length, cell));
  std::memcpy(&text, cell, sizeof text);
  EXPECT_EQ(u"", std::u16string(text ? text : TEXT("?"))) << "the default area";
  psh_FreeSheet(sheet);
  ClosePrinter(app);
}

TEST_F(SheetSessionTest, CancelChangesNothing) {
  const std::vector<BYTE> printerData = Value(u"PrinterData1");
  ScriptUi({ui::Select(kDuplexCombo, u"Long Edge"), ui::Click(kCollateCheck), ui::Cancel()});
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDCANCEL);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](BYTE b) { return b == 0xEE; }));
  EXPECT_EQ(Value(u"PrinterData1"), printerData);
  uint8_t stored[kUserSettingInfoSize] = {};
  void* value = nullptr;
  DWORD size = 0;
  EXPECT_EQ(usr_ReadValueAlloc(printer.handle, model, &value, &size, nullptr, nullptr, TEXT("UserSettingInfo")), 1);
  if (value) GlobalFree(value);
  (void)stored;
}

}  // namespace

namespace {

// The system's printing-preferences window as the common host's top group:
// its header shows Apply Now, and it adds the driver's sheet under itself.
struct PreferencesHost {
  PFNPROPSHEETUI driver = nullptr;
  DOCUMENTPROPERTYHEADER header{};
  int setResults = 0;
  ULONG_PTR lastResult = 0;
};
PreferencesHost* g_host = nullptr;

LONG CALLBACK HostCallback(PPROPSHEETUI_INFO info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                   reinterpret_cast<LPARAM>(g_host->driver),
                                   reinterpret_cast<LPARAM>(&g_host->header))
                 ? 1
                 : -1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      header->Flags = PSUIHDRF_EXACT_PTITLE;
      header->pTitle = const_cast<LPWSTR>(TEXT("Verdalyne MZ220 b Printing Preferences"));
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      ++g_host->setResults;
      g_host->lastResult = static_cast<ULONG_PTR>(reinterpret_cast<const SETRESULT_INFO*>(lParam)->Result);
      return 1;
    case PROPSHEETUI_REASON_DESTROY:
      return 1;
  }
  return -1;
}

struct PreferencesTest : SheetSessionTest {
  PreferencesHost host;
  std::vector<BYTE> out = std::vector<BYTE>(kDevmodeSize, 0xEE);
  std::unique_ptr<LoadedUi> ui;
  void SetUp() override {
    SheetSessionTest::SetUp();
    ui = std::make_unique<LoadedUi>(printer.driverFolder);
    host.driver = ui->Get<PFNPROPSHEETUI>("DrvDocumentPropertySheets");
    host.header.cbSize = sizeof host.header;
    host.header.hPrinter = printer.handle;
    host.header.pszPrinterName = &name[0];
    host.header.pdmOut = reinterpret_cast<PDEVMODEW>(out.data());
    host.header.cbOut = kDevmodeSize;
    host.header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
    g_host = &host;
  }
  void TearDown() override {
    g_host = nullptr;
    ui.reset();
    SheetSessionTest::TearDown();
  }
  LONG Run() {
    HMODULE compstui = LoadLibraryW(TEXT("compstui.dll"));
    auto common = reinterpret_cast<PFN_CommonPropertySheetUIW>(
        reinterpret_cast<void*>(GetProcAddress(compstui, "CommonPropertySheetUIW")));
    DWORD result = 0;
    const LONG answer = common(nullptr, HostCallback, 0, &result);
    FreeLibrary(compstui);
    return answer;
  }
};

// Leaves the first tab and comes back to it.
winsys::sim::UiStep VisitSecondTab() {
  return ui::Check([](HWND sheet) {
    ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
    ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0));
  });
}

TEST_F(PreferencesTest, ApplyNowThenCancelKeepsTheAppliedSettings) {
  winsys::sim::ScriptMessageBoxes({IDYES});  // the short edge moves the binding edge to the top
  ScriptUi({
      ui::Check([](HWND sheet) { EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, 12321))); }),
      ui::Select(kDuplexCombo, u"Long Edge"),
      ui::Apply(),
      VisitSecondTab(),
      ui::Select(kDuplexCombo, u"Short Edge"),
      ui::Check([](HWND sheet) { EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Short Edge"); }),
      ui::Cancel(),
  });
  EXPECT_EQ(Run(), CPSUI_OK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(host.lastResult, static_cast<ULONG_PTR>(CPSUI_OK));
  EXPECT_EQ(Short(out, 16), 2);  // Long Edge, as applied; the later change is gone
}

TEST_F(PreferencesTest, OkOnASheetWithVisitedTabsReportsOnce) {
  ScriptUi({
      ui::Check([](HWND sheet) {
        for (WPARAM tab : {1, 2, 3, 0}) ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, tab, 0));
      }),
      ui::Select(kColourCombo, u"Greyscale"),
      ui::Ok(),
  });
  EXPECT_EQ(Run(), CPSUI_OK);
  // One report from the pages' Apply, one from the host as the sheet closes.
  EXPECT_EQ(host.setResults, 2);
  EXPECT_EQ(Short(out, 270), 1);
}

TEST_F(PreferencesTest, AnOutputBlockThatCannotTakeTheDevmodeGetsNothing) {
  host.header.cbOut = kDevmodeSize - 1;
  ScriptUi({ui::Select(kDuplexCombo, u"Long Edge"), ui::Ok()});
  Run();
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](BYTE b) { return b == 0xEE; }));
}

TEST_F(PreferencesTest, AReadOnlySheetShowsItsValuesAndKeepsOnlyTheUsableControls) {
  host.header.fMode |= DM_NOPERMISSION;
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Off");
        for (int id : {kDuplexCombo, kColourCombo, kCopiesEdit, kCollateCheck, 1698})
          EXPECT_FALSE(IsWindowEnabled(Control(sheet, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(Control(sheet, 3831)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDOK)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDCANCEL)));
      }),
      ui::Cancel(),
  });
  EXPECT_EQ(Run(), CPSUI_CANCEL);
}

}  // namespace

namespace {

// The printers folder opens the device sheet through winspool's PrinterProperties.
struct DeviceSheetTest : SheetSessionTest {
  // The stored "PrinterData" with custom slot 0 at 1234 wide (the sheet makes
  // it 2100 from the spooler's forms) and signature `signature` (0: as loaded).
  void StoreDeviceSettings(uint32_t signatureDelta) {
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    ddm_SetValueArgTyped(nullptr, device.get(), 5889, DDMTYPE_WORD, SettingArg::Number(1234));
    uint32_t mark = 0;
    ASSERT_TRUE(ddm_GetUIntValue(8203, nullptr, device.get(), &mark));
    ddm_SetValueArgTyped(nullptr, device.get(), 8203, DDMTYPE_WORD, SettingArg::Number(mark + signatureDelta));
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  int32_t StoredSlotWidth() {
    auto device = std::make_unique<DeviceBuffer>();
    DWORD size = sizeof(DeviceBuffer);
    EXPECT_TRUE(prv_GetPrinterTable(printer.handle, TABLE_PRINTER_DATA, device.get(), &size));
    int32_t width = 0;
    ddm_GetIntValue(5889, nullptr, device.get(), &width);
    return width;
  }
  BOOL Properties(HANDLE handle) {
    HMODULE winspool = LoadLibraryW(TEXT("winspool.drv"));
    auto properties = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
        reinterpret_cast<void*>(GetProcAddress(winspool, "PrinterProperties")));
    const BOOL answer = properties ? properties(nullptr, handle) : FALSE;
    FreeLibrary(winspool);
    return answer;
  }
};

TEST_F(DeviceSheetTest, OkWritesTheDeviceSettingsWhenTheUserMayAndTheyAreNotNewer) {
  struct Case {
    const char* what;
    bool administrator;
    uint32_t signatureDelta;
    int32_t storedWidth;
  } cases[] = {
      {"an administrator's sheet", true, 0, 2100},
      {"a user without the right to change printer data", false, 0, 1234},
      {"stored settings with a higher signature", true, 1, 1234},
  };
  for (const Case& c : cases) {
    StoreDeviceSettings(c.signatureDelta);
    winsys::sim::DenyFullAccess(printer.name, !c.administrator);
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(&name[0], &handle, c.administrator ? &full : nullptr)) << c.what;
    ScriptUi({
        ui::Check([&](HWND sheet) {
          EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, 12321))) << c.what;  // no Apply Now here
        }),
        ui::Ok(),
    });
    EXPECT_TRUE(Properties(handle)) << c.what;
    ClosePrinter(handle);
    winsys::sim::DenyFullAccess(printer.name, false);
    EXPECT_EQ(StoredSlotWidth(), c.storedWidth) << c.what;
  }
}

// OK on the device sheet publishes what the printer can do for the
// directory service, one byte each.
TEST_F(DeviceSheetTest, OkPublishesTheDirectoryServiceValues) {
  DWORD type = 0;
  ASSERT_TRUE(Value(u"printDuplexSupported", &type, u"DsDriver").empty());
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(&name[0], &handle, &full));
  ScriptUi({ui::Ok()});
  EXPECT_TRUE(Properties(handle));
  ClosePrinter(handle);
  EXPECT_EQ(1u, Value(u"printDuplexSupported", &type, u"DsDriver").size());
  EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
  EXPECT_EQ(1u, Value(u"printStaplingSupported", &type, u"DsDriver").size());
}

TEST_F(DeviceSheetTest, PrinterPropertiesAnswersFalseWhenTheSheetCannotRun) {
  LoadedUi ui(printer.driverFolder);
  auto properties = ui.Get<BOOL(WINAPI*)(HWND, HANDLE)>("PrinterProperties");
  winsys::sim::SetSystemModuleAbsent(TEXT("compstui.dll"), true);
  EXPECT_FALSE(properties(nullptr, printer.handle));
  winsys::sim::SetSystemModuleAbsent(TEXT("compstui.dll"), false);
  ScriptUi({ui::Cancel()});
  EXPECT_FALSE(properties(nullptr, printer.handle));  // closed without a result
  ScriptUi({ui::Ok()});
  EXPECT_TRUE(properties(nullptr, printer.handle));
}

}  // namespace

namespace {

// The group of one control in a tab picture, or "".
std::string ControlGroup(const std::string& svg, int id) {
  const std::string key = "data-id=\"" + std::to_string(id) + "\"";
  const size_t at = svg.find(key);
  if (at == std::string::npos) return "";
  const size_t start = svg.rfind("<g ", at), end = svg.find("</g>", at);
  return svg.substr(start, end - start);
}

TEST_F(SheetSessionTest, TheFirstTabsPictureShowsTheFixtureControls) {
  std::vector<tolv_show_sheet::TabPicture> pictures;
  std::string error;
  ASSERT_TRUE(tolv_show_sheet::CaptureSheet(printer, false, &pictures, &error)) << error;
  // Four tabs, then every dialog their buttons open, each once: the
  // fixture's first tab opens the colour sheet (so the colour tab's button
  // opens no new one) and the notice wizard; the layout dialog, Custom Size
  // (for the output paper) and the image sheet's three tabs of the second
  // (the sample model has no poster tab), the fonts dialog and the About
  // dialog of the last.
  ASSERT_EQ(pictures.size(), 17u);
  auto find = [&](const std::string& file) -> const tolv_show_sheet::TabPicture* {
    for (const auto& p : pictures)
      if (p.file == file) return &p;
    return nullptr;
  };
  const struct {
    const char* file;
    const char* title;
    const char* from;
  } dialogs[] = {
      {"tab-01-dialog-13551.svg", "Colour Settings: Colour Adjustment", "tab-01.svg"},
      {"tab-02-dialog-1352.svg", "Poster and Booklet", "tab-02.svg"},
      {"tab-02-dialog-1816.svg", "Custom Size", "tab-02.svg"},
      {"tab-02-dialog-13543.svg", "Image Settings: Margins", "tab-02.svg"},
      {"tab-04-dialog-3311.svg", "Fonts", "tab-04.svg"},
      {"about.svg", "About", "tab-04.svg"},
  };
  for (const auto& e : dialogs) {
    const tolv_show_sheet::TabPicture* p = find(e.file);
    ASSERT_NE(p, nullptr) << e.file;
    EXPECT_EQ(p->title, e.title);
    EXPECT_EQ(p->openedFrom, e.from);
  }
  EXPECT_EQ(find("tab-03-dialog-10871.svg"), nullptr) << "the colour sheet is drawn once";
  EXPECT_EQ(pictures[0].file, "tab-01.svg");
  EXPECT_EQ(pictures[0].title, "Basic");
  const std::string& svg = pictures[0].svg;
  if (const char* keep = getenv("TOLV_KEEP_PICTURE")) std::ofstream(keep) << svg;
  struct Expect {
    int id;
    const char* cls;
    const char* state;
    const char* text;
  } expected[] = {
      {kDuplexCombo, "COMBOBOX", "enabled", "Off"},
      {kColourCombo, "COMBOBOX", "enabled", "Auto Colour"},
      {kCopiesEdit, "EDIT", "enabled", "1"},
      // A check box is ticked for its setting's first option: the sample
      // printer collates, and the box shows it.
      {kCollateCheck, "BUTTON", "enabled checked\"", nullptr},
      {kPaperCombo, "COMBOBOX", "enabled", "Letter"},
  };
  for (const Expect& e : expected) {
    const std::string group = ControlGroup(svg, e.id);
    ASSERT_FALSE(group.empty()) << e.id;
    EXPECT_NE(group.find(std::string("data-class=\"") + e.cls + "\""), std::string::npos) << group;
    EXPECT_NE(group.find(std::string("data-state=\"") + e.state), std::string::npos) << group;
    if (e.text) {
      EXPECT_NE(group.find(std::string("data-text=\"") + e.text + "\""), std::string::npos) << group;
    }
  }
  // The label of the duplex combo box names its setting; the tab names and the sheet's buttons are drawn.
  EXPECT_NE(ControlGroup(svg, 1179).find("data-text=\""), std::string::npos);
  EXPECT_EQ(ControlGroup(svg, 1179).find("data-text=\"\""), std::string::npos);
  EXPECT_NE(svg.find(">Layout</text>"), std::string::npos);
  EXPECT_NE(ControlGroup(svg, IDOK).find("data-text=\"OK\""), std::string::npos);
  EXPECT_EQ(ControlGroup(svg, 12321), "");  // Apply Now is not shown to an application
  // The pictures themselves are checked on the sample model (tolvprint's tests).
}

}  // namespace

namespace {

// The open-time check's warning comes once the page is there: posted to the
// page, it is shown over it before the person does anything. The
// application's DEVMODE asks for A3 from the bypass, which the sheet-wide
// pass turns into A3 from the automatically selected source.
TEST_F(SheetSessionTest, OpenTimeWarningsAreShownOverThePage) {
  HANDLE app = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
  std::vector<BYTE> in = ApplicationDevmode(app, &name[0], {{8, DDMTYPE_SHORT, 8}, {13, DDMTYPE_SHORT, 4}});
  ScriptUi({
      ui::Check([](HWND sheet) {
        const auto log = winsys::sim::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].owner, reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
        EXPECT_TRUE(log[0].flags & MB_ICONWARNING);
        EXPECT_EQ(ComboText(sheet, kSourceCombo), u"Automatically Select");
        EXPECT_EQ(ComboText(sheet, kPaperCombo), u"A3");
      }),
      ui::Cancel(),
  });
  winsys::sim::ScriptMessageBoxes({IDOK});
  std::vector<BYTE> out(kDevmodeSize);
  EXPECT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()),
                                reinterpret_cast<PDEVMODEW>(in.data()), DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            IDCANCEL);
  ClosePrinter(app);
}

// A change the rules object to is put to the person: declined, nothing
// changes; accepted, the change and what the rule forces are made.
TEST_F(SheetSessionTest, AConflictIsDeclinedThenAccepted) {
  ScriptUi({
      ui::Select(kSourceCombo, u"Bypass Tray"),
      ui::Select(kPaperCombo, u"A3"),  // A3 cannot come from the bypass: the question is declined
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kPaperCombo), u"Letter");
        EXPECT_EQ(ComboText(sheet, kSourceCombo), u"Bypass Tray");
      }),
      ui::Select(kPaperCombo, u"A3"),  // accepted this time
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kPaperCombo), u"A3");
        EXPECT_EQ(ComboText(sheet, kSourceCombo), u"Automatically Select");
      }),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  winsys::sim::ScriptMessageBoxes({IDNO, IDYES});
  HANDLE app = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
  out.assign(kDevmodeSize, 0xEE);
  EXPECT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
                                DM_IN_PROMPT | DM_OUT_BUFFER),
            IDOK);
  ClosePrinter(app);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  EXPECT_EQ(Short(out, 8), 8);  // A3
  EXPECT_EQ(Short(out, 13), 7);  // the source the rule forces
}

}  // namespace

namespace {

constexpr int kCopiesSpin = 1029, kLayoutOff = 1763, kPosterRadio = 1769, kFinishingButton = 1003,
              kColourSheetButton = 1355, kDefaultsButton = 3833;

// A person's whole session on the first tab, every generic control in turn:
// a paper picked, copies typed and stepped, a check box clicked, a modal
// dialog closed with OK and a nested sheet with Cancel, the defaults refused
// at their confirmation, a radio button clicked, and OK. The application asks
// for a poster, which only the defaults check questions. What the sheet hands
// back is what the settings core makes from the accepted changes.
TEST_F(SheetSessionTest, AFullSessionOfEveryGenericControl) {
  HANDLE app = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
  std::vector<BYTE> in = ApplicationDevmode(app, &name[0], {{321, DDMTYPE_WORD, 1}});

  std::u16string dialogTitle;
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kPaperCombo), u"Letter");
        EXPECT_EQ(IsDlgButtonChecked(GetParent(Control(sheet, kPosterRadio)), kPosterRadio),
                  static_cast<UINT>(BST_CHECKED));
      }),
      ui::Select(kPaperCombo, u"A4"),
      ui::Type(kCopiesEdit, u"3"),
      ui::Click(kCopiesSpin),  // one step up from the typed 3
      ui::Click(kCollateCheck),
      ui::Click(kFinishingButton),
      ui::Check([&](HWND dialog) {
        WCHAR title[64] = {};
        GetWindowTextW(dialog, title, 64);
        dialogTitle = title;
      }),
      ui::Click(1092),
      ui::Click(kColourSheetButton),
      ui::Cancel(),
      ui::Click(kDefaultsButton),  // the confirmation of the layout's change is refused
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kPaperCombo), u"A4");
        HWND page = GetParent(Control(sheet, kCopiesEdit));
        EXPECT_EQ(GetDlgItemInt(page, kCopiesEdit, nullptr, FALSE), 4u);
        EXPECT_EQ(IsDlgButtonChecked(page, kPosterRadio), static_cast<UINT>(BST_CHECKED));
      }),
      ui::Click(kLayoutOff),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDNO});  // the defaults' question declined
  std::vector<BYTE> out(kDevmodeSize + 16, 0xEE);
  ASSERT_EQ(DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()),
                                reinterpret_cast<PDEVMODEW>(in.data()), DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            IDOK);
  ClosePrinter(app);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  EXPECT_EQ(dialogTitle, u"Binding");
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"Layout"), std::u16string::npos) << "the defaults would change the layout";
  EXPECT_EQ(Short(out, 12), 4);
  EXPECT_EQ(Short(out, 321), 0);
  EXPECT_EQ(out[kDevmodeSize], 0xEE);

  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  CoreResult core = CoreSettings(printer.handle, model,
                                 {{8, DDMTYPE_SHORT, Short(out, 8)},
                                  {12, DDMTYPE_SHORT, 4},
                                  {18, DDMTYPE_SHORT, 0}},
                                 exchange);
  ExpectSameDevmode(out, core);
  EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer.handle, model, core));
}

}  // namespace

namespace {

constexpr int kDuplexPicture = 3838, kTray1PaperCombo = 1018;

// The tooltip text of an input tray's tool on the current page, or "<none>".
std::u16string TrayTip(HWND sheet, UINT_PTR source) {
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  struct Find {
    HWND page;
    UINT_PTR source;
    std::u16string text = u"<none>";
  } find{page, source};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM l) -> BOOL {
        auto* f = reinterpret_cast<Find*>(l);
        WCHAR cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (std::u16string(cls) != u"tooltips_class32") return TRUE;
        WCHAR text[256] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        info.hwnd = f->page;
        info.uId = f->source;
        info.lpszText = text;
        if (!SendMessageW(w, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return TRUE;
        info.lpszText = text;
        SendMessageW(w, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
        f->text = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.text;
}

// A click on the duplex picture moves duplex to its next selectable value;
// the tooltip of tray 1 names its paper and type, and follows a change of
// its paper when the page becomes active again.
TEST_F(SheetSessionTest, APictureClickAndATrayTooltipThatFollowsItsPaper) {
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Off");
        EXPECT_EQ(TrayTip(sheet, 1), u"LetterPlain");
        EXPECT_EQ(TrayTip(sheet, 4), u"Bypass");  // the bypass is named from setting 265
        EXPECT_EQ(TrayTip(sheet, 3), u"") << "tray 3 is not installed";
      }),
      ui::Click(kDuplexPicture),
      ui::Check([](HWND sheet) { EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Long Edge"); }),
      ui::Select(kTray1PaperCombo, u"A4"),
      ui::Check([](HWND sheet) {
        EXPECT_EQ(TrayTip(sheet, 1), u"LetterPlain") << "brought up to date when the page becomes active";
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
        EXPECT_EQ(TrayTip(sheet, 1), u"A4Plain");
      }),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(Short(out, 16), 2);
}

}  // namespace
