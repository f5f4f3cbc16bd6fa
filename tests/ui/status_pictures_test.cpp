// The status pictures of the first page: the link picture polls the printer's
// "BidiLink" value every five seconds only while its page is active, never on
// drivers whose printers show a web page (feature -65486), and its timer ends
// when the page is left, reset or destroyed.
#include "control_page.h"
#include "core/device_buffer_load.h"
#include "core/settings_blocks.h"
#include "tools/install/ddd_features.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/status_monitor.h"
#include "ui/pages/status_pictures.h"

namespace status_pictures_test {

namespace {

using namespace control_page;

constexpr uint16_t kStatusMonitor = 5199;
const PictureDescriptor kLinkPicture{nullptr, 0, pg_BidiPictureProc, kLinkPictureId, 0, 0, 0};

struct StatusPictures : ControlPage {
  tolv_install::SamplePrinter printer;
  SettingsModel* printerModel = nullptr;

  void TearDown() override {
    ControlPage::TearDown();
    if (printerModel) ddm_Close(printerModel);
    if (printer.handle) ClosePrinter(printer.handle);
  }
  void OpenLinkPage(bool webStatus) {
    SYSTEMTIME noon{2026, 3, 0, 10, 12, 0, 0, 0};
    winsys::sim::SetVirtualClock(noon);  // the timer's ticks come from the test
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
    printerModel = ddm_Open(printer.handle);
    ASSERT_NE(nullptr, printerModel);
    file.AddItem(4, kStatusMonitor, NamedItem("Status monitor"),
                 {Named("Off", dddw::Bool(false)), Named("On", dddw::Bool(true))});
    HANDLE handle = printer.handle;
    OpenPage({{nullptr, kStaticClass, kLinkPictureId, SS_LEFT | WS_VISIBLE}},
             {{kLinkPictureId, 0, nullptr, CTL_PICTURE, pg_BidiPictureHandler, &kLinkPicture, ID_NONE, ID_NONE,
               nullptr}},
             1, [handle, webStatus](SheetState* state) {
               state->printer = handle;
               if (webStatus) state->featureWords[1] |= 1u << (50 - 32);
             });
    Monitor(1);
  }
  void Monitor(int on) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, DDMTYPE_BOOL, static_cast<uint64_t>(on));
    ASSERT_EQ(1, ddm_StoreValue(kStatusMonitor, sheet->working.settings, sheet->working.device, -1, DDMTYPE_BOOL, cell));
  }
  void Link(DWORD value) {
    ASSERT_EQ(1, smon_WriteValue(printer.handle, printerModel, &value, sizeof value, REG_DWORD, TEXT("BidiLink")));
  }
  // Five seconds on the clock with the page's messages pumped, as its loop would.
  void Wait() {
    winsys::sim::AdvanceClock(kLinkPollMilliseconds);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  bool Shown() {
    HWND picture = Item(kLinkPictureId);
    return (GetWindowLongW(picture, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(picture);
  }
};

TEST_F(StatusPictures, TheLinkPicturePollsOnlyWhileItsPageIsActive) {
  OpenLinkPage(false);
  Link(1);
  Notify(PSN_SETACTIVE);
  EXPECT_TRUE(Shown());
  Link(0);
  EXPECT_TRUE(Shown()) << "until the next tick";
  Wait();
  EXPECT_FALSE(Shown());
  Link(1);
  Wait();
  EXPECT_TRUE(Shown());

  Notify(PSN_KILLACTIVE);  // another tab
  Link(0);
  Wait();
  Wait();
  EXPECT_TRUE(Shown()) << "no poll while the page is not active";
  Notify(PSN_SETACTIVE);
  EXPECT_FALSE(Shown()) << "brought up to date at activation";

  Notify(PSN_RESET);  // Cancel sends no PSN_KILLACTIVE
  Monitor(1);         // the reset took the working settings back
  Link(1);
  Wait();
  EXPECT_FALSE(Shown()) << "the timer ended at the reset";

  // The monitor switched off hides the picture whatever the printer says.
  Notify(PSN_SETACTIVE);
  EXPECT_TRUE(Shown());
  Monitor(0);
  Wait();
  EXPECT_FALSE(Shown());
  // No hand cursor while the monitor is off: the cursor message is not passed on.
  EXPECT_EQ(0, SendMessageW(Item(kLinkPictureId), WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(kLinkPictureId)),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(StatusPictures, NeverAPollOnDriversThatShowAWebPage) {
  OpenLinkPage(true);
  Link(1);
  Notify(PSN_SETACTIVE);
  EXPECT_FALSE(Shown());
  Wait();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(0, smon_IsEnabled(page));
}

// A tick that arrives for a picture whose sheet is gone changes nothing.
TEST_F(StatusPictures, ATickWithoutASheetDoesNothing) {
  HWND parent = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND picture = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLinkPictureId)), nullptr, nullptr);
  const ControlRecord record{kLinkPictureId, 0, nullptr, CTL_PICTURE, pg_BidiPictureHandler, &kLinkPicture,
                             ID_NONE, ID_NONE, nullptr};
  EXPECT_EQ(0, pg_BidiPictureProc(picture, WM_TIMER, kLinkTimerId, 0, &record));
  EXPECT_TRUE(GetWindowLongW(picture, GWL_STYLE) & WS_VISIBLE);
  DestroyWindow(parent);
}

}  // namespace

// ---------------------------------------------------------------- session

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

struct LinkSession : InitializedPrinterTest {
  HWND first = nullptr;  // the first tab's page, kept while other tabs are shown
  // The printing preferences as an application opens them, run by the
  // script given before, ending with OK.
  void RunPreferences() {
    HANDLE app = nullptr;
    ASSERT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
    std::vector<BYTE> out(kDevmodeSize + 16, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
                                        DM_IN_PROMPT | DM_OUT_BUFFER));
    ClosePrinter(app);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  }
  // The status monitor switched on in the printer's device settings.
  void MonitorOn() {
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    const uint32_t on = 1;
    ASSERT_EQ(0, ddm_SetValue(kStatusMonitor, nullptr, device.get(), DDMTYPE_BOOL, sizeof on, &on));
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  winsys::sim::UiStep Link(DWORD value) {
    return ui::Check([this, value](HWND) {
      ASSERT_EQ(1, smon_WriteValue(printer.handle, model, &value, sizeof value, REG_DWORD, TEXT("BidiLink")));
    });
  }
  winsys::sim::UiStep ExpectLink(bool shown, const char* why) {
    return ui::Check([this, shown, why](HWND sheet) {
      if (!first) first = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      HWND picture = GetDlgItem(first, kLinkPictureId);
      ASSERT_NE(nullptr, picture);
      EXPECT_EQ(shown, (GetWindowLongW(picture, GWL_STYLE) & WS_VISIBLE) != 0) << why;
    });
  }
};

winsys::sim::UiStep ToTab(int tab) {
  return ui::Check([tab](HWND sheet) { ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, tab, 0)); });
}

// "BidiLink" changed between five-second waits shows on the first tab while
// it is active, not while the second tab is.
TEST_F(LinkSession, TheFirstTabFollowsTheLinkOnlyWhileItIsActive) {
  MonitorOn();
  SYSTEMTIME noon{2026, 3, 0, 10, 12, 0, 0, 0};
  winsys::sim::SetVirtualClock(noon);
  winsys::sim::ScriptShellExecute({33});  // the sheet starts the status tool as it opens
  ScriptUi({
      ExpectLink(false, "no link value yet"),
      Link(1),
      ui::Wait(kLinkPollMilliseconds),
      ExpectLink(true, "linked"),
      Link(0),
      ui::Wait(kLinkPollMilliseconds),
      ExpectLink(false, "the link lost"),
      ToTab(1),
      Link(1),
      ui::Wait(kLinkPollMilliseconds),
      ui::Wait(kLinkPollMilliseconds),
      ExpectLink(false, "no poll while the second tab is active"),
      ToTab(0),
      ExpectLink(true, "brought up to date when the first tab is shown again"),
      ui::Ok(),
  });
  RunPreferences();
}

// Drivers whose printers show a web page never poll, whatever the printer says.
TEST_F(LinkSession, NeverAPollWithTheWebPageFeature) {
  MonitorOn();
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 1u << (50 - 32)));  // feature -65486
  SYSTEMTIME noon{2026, 3, 0, 10, 12, 0, 0, 0};
  winsys::sim::SetVirtualClock(noon);
  ScriptUi({
      Link(1),
      ui::Wait(kLinkPollMilliseconds),
      ExpectLink(false, "never polled"),
      ToTab(1),
      ToTab(0),
      ExpectLink(false, "not even at activation"),
      ui::Ok(),
  });
  RunPreferences();
  EXPECT_TRUE(winsys::sim::ShellExecuteLog().empty()) << "no status tool either";
  features.Use(0, 0);
}

}  // namespace

}  // namespace status_pictures_test
