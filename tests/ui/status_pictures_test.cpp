// The status pictures of the first page: the link picture polls the printer's
// "BidiLink" value every five seconds only while its page is active, never on
// drivers whose printers show a web page (feature -65486), and its timer ends
// when the page is left, reset or destroyed.
#include "control_page.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/status_monitor.h"
#include "ui/pages/status_pictures.h"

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
