// The document events of printer DCs: GDI loads the printer's configuration
// file for each DC and sends its DrvDocumentEvent every step of the DC's
// life, with what each event carries; the DEVMODE it answers goes to the
// graphics driver, and a failing event stops what it precedes.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstring>

#include "winsys/gdi_driver/fakedrv.h"
#include "winsys/gdi_driver/fakeui.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace gdi_document_events_test {

namespace {

namespace sim = winsys::sim;
using Strings = std::vector<std::string>;

const WCHAR* kPrinter = TEXT("Event Printer");

// A DEVMODE of `size` public and `extra` private bytes, each private byte `fill`.
std::vector<BYTE> Devmode(WORD size, WORD extra, BYTE fill) {
  std::vector<BYTE> dm(static_cast<size_t>(size) + extra, fill);
  std::memset(dm.data(), 0, size);
  std::memcpy(&dm[offsetof(DEVMODEW, dmSize)], &size, sizeof size);
  std::memcpy(&dm[offsetof(DEVMODEW, dmDriverExtra)], &extra, sizeof extra);
  return dm;
}
const DEVMODEW* As(const std::vector<BYTE>& dm) { return reinterpret_cast<const DEVMODEW*>(dm.data()); }

// A printer on the fake graphics driver with this configuration file.
void InstallPrinter(const std::u16string& printer, const std::u16string& driverName, const sim::DriverFile& config) {
  sim::DriverSpec driver;
  driver.name = driverName;
  driver.driverFile = {tolv_build::BuildPath(FAKEDRV_HOST), u"fakedrv.dll"};
  driver.dataFile = {"", u"fake.ddd"};
  driver.configFile = config;
  ASSERT_TRUE(sim::InstallDriver(driver));
  sim::PrinterSpec spec;
  spec.name = printer;
  spec.driver = driverName;
  ASSERT_TRUE(sim::InstallPrinter(spec));
}

class DocumentEvents : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallPrinter(kPrinter, u"Event Driver", {tolv_build::BuildPath(FAKEUI_HOST), u"fakeui.dll"}));
    drv = LoadLibraryW((sim::DriverFolder() + u"fakedrv.dll").c_str());
    ui = LoadLibraryW((sim::DriverFolder() + u"fakeui.dll").c_str());
    ASSERT_TRUE(drv && ui);
    driverScript = reinterpret_cast<PFN_fakedrv_Script>(reinterpret_cast<void*>(GetProcAddress(drv, "fakedrv_Script")))();
    uiScript = reinterpret_cast<PFN_fakeui_Script>(reinterpret_cast<void*>(GetProcAddress(ui, "fakeui_Script")))();
    *driverScript = FakeDriverScript();
    *uiScript = FakeUiScript();
  }
  void TearDown() override {
    // Every DEVMODE the library handed out came back; its DC loads are gone.
    EXPECT_EQ(0, uiScript->outstanding);
    EXPECT_EQ(1, sim::ModuleLoadCount(ui));
    EXPECT_EQ(0u, sim::LiveGdiObjects());
    EXPECT_EQ(0u, sim::OpenPrinterHandles());
    FreeLibrary(ui);
    FreeLibrary(drv);
  }
  HDC Create(const DEVMODEW* dm = nullptr) { return CreateDCW(nullptr, kPrinter, nullptr, dm); }
  std::vector<int> Events() {
    std::vector<int> events;
    for (const FakeUiEvent& e : uiScript->events) events.push_back(e.event);
    uiScript->events.clear();
    return events;
  }
  HMODULE drv = nullptr, ui = nullptr;
  FakeDriverScript* driverScript = nullptr;
  FakeUiScript* uiScript = nullptr;
};

TEST_F(DocumentEvents, EveryStepOfADcSendsItsEventWithWhatItCarries) {
  const std::vector<BYTE> app = Devmode(220, 0, 0), job = Devmode(220, 80, 7), reset = Devmode(220, 0, 0);
  uiScript->handOut = job;
  HDC dc = Create(As(app));
  ASSERT_NE(nullptr, dc);
  // The application's DEVMODE went to the library, the library's to the driver.
  EXPECT_EQ(job, driverScript->lastDevmode);
  ASSERT_EQ(2u, uiScript->events.size());
  const FakeUiEvent& pre = uiScript->events[0];
  EXPECT_FALSE(pre.hdc);
  EXPECT_EQ(app, pre.devmode);
  EXPECT_EQ(std::u16string(kPrinter), pre.device);
  EXPECT_TRUE(uiScript->events[1].hdc);
  EXPECT_TRUE(uiScript->events[1].handedBack);
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_CREATEDCPOST}), Events());

  DOCINFOW doc = {sizeof doc, TEXT("Report"), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &doc);
  ASSERT_GT(jobId, 0);
  ASSERT_EQ(2u, uiScript->events.size());
  EXPECT_EQ(u"Report", uiScript->events[0].document);
  EXPECT_EQ(static_cast<DWORD>(jobId), uiScript->events[1].jobId);
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_STARTDOCPRE, DOCUMENTEVENT_STARTDOCPOST}), Events());

  EXPECT_EQ(1, StartPage(dc));
  EXPECT_EQ(1, EndPage(dc));
  driverScript->lastDevmode.clear();
  EXPECT_EQ(dc, ResetDCW(dc, As(reset)));
  EXPECT_EQ(job, driverScript->lastDevmode);
  ASSERT_EQ(4u, uiScript->events.size());
  EXPECT_EQ(reset, uiScript->events[2].devmode);
  EXPECT_TRUE(uiScript->events[3].handedBack);
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_ENDPAGE, DOCUMENTEVENT_RESETDCPRE,
                              DOCUMENTEVENT_RESETDCPOST, DOCUMENTEVENT_ENDDOCPRE, DOCUMENTEVENT_ENDDOCPOST,
                              DOCUMENTEVENT_DELETEDC}),
            Events());
  const auto log = sim::DocumentEventCalls();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(std::u16string(kPrinter), log.front().printer);
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS, log.front().result);
}

// A program that draws on one DC for a long time empties the logs of the
// calls made so far; what it calls afterwards is logged again.
TEST_F(DocumentEvents, ForgetGdiCallsEmptiesTheCallLogs) {
  const std::vector<BYTE> app = Devmode(220, 0, 0);
  HDC dc = Create(As(app));
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Long"), nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_FALSE(sim::DocumentEventCalls().empty());
  ASSERT_FALSE(sim::DriverCalls().empty());
  sim::ForgetGdiCalls();
  EXPECT_TRUE(sim::DocumentEventCalls().empty());
  EXPECT_TRUE(sim::DriverCalls().empty());
  EXPECT_TRUE(sim::EngineCalls().empty());
  EXPECT_EQ(1, StartPage(dc));
  ASSERT_EQ(1u, sim::DocumentEventCalls().size());
  EXPECT_EQ(DOCUMENTEVENT_STARTPAGE, sim::DocumentEventCalls()[0].event);
  const auto calls = sim::DriverCalls();
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "DrvEnablePDEV -> ok") == calls.end());
  EXPECT_EQ(1, EndPage(dc));
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
}

// Without a DEVMODE of the library's, the application's goes to the driver.
TEST_F(DocumentEvents, WithoutADevmodeFromTheLibraryTheApplicationsGoesToTheDriver) {
  const std::vector<BYTE> app = Devmode(220, 12, 3);
  HDC dc = Create(As(app));
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(app, driverScript->lastDevmode);
  EXPECT_FALSE(uiScript->events[1].handedBack);
  EXPECT_TRUE(DeleteDC(dc));
}

// A failing event stops the call it precedes; what was under way ends cleanly.
TEST_F(DocumentEvents, AFailingEventStopsWhatItPrecedes) {
  struct Case {
    int failing;
    std::vector<int> events;  // sent from CreateDC to the last one
    Strings driver;           // the driver calls from StartDoc on
  } cases[] = {
      {DOCUMENTEVENT_STARTDOCPRE, {1, 2, 5}, {}},
      {DOCUMENTEVENT_STARTDOCPOST, {1, 2, 5, 13, 9}, {"DrvStartDoc", "DrvEndDoc 1"}},
      {DOCUMENTEVENT_STARTPAGE, {1, 2, 5, 13, 6}, {"DrvStartDoc"}},
      {DOCUMENTEVENT_ENDPAGE, {1, 2, 5, 13, 6, 7}, {"DrvStartDoc", "DrvStartPage"}},
  };
  for (const Case& c : cases) {
    *uiScript = FakeUiScript();
    uiScript->answers[c.failing] = DOCUMENTEVENT_FAILURE;
    HDC dc = Create();
    ASSERT_NE(nullptr, dc);
    driverScript->calls.clear();
    DOCINFOW doc = {sizeof doc, TEXT("Stopped"), nullptr, nullptr, 0};
    const size_t jobs = sim::Jobs(kPrinter).size();
    const int job = StartDocW(dc, &doc);
    if (job > 0) {
      EXPECT_EQ(c.failing == DOCUMENTEVENT_STARTPAGE ? SP_ERROR : 1, StartPage(dc));
      if (c.failing != DOCUMENTEVENT_STARTPAGE) {
        EXPECT_EQ(SP_ERROR, EndPage(dc)) << c.failing;
      }
    } else {
      EXPECT_EQ(static_cast<DWORD>(ERROR_PRINT_CANCELLED), GetLastError());
      EXPECT_EQ(c.failing == DOCUMENTEVENT_STARTDOCPRE ? jobs : jobs + 1, sim::Jobs(kPrinter).size()) << c.failing;
      if (c.failing == DOCUMENTEVENT_STARTDOCPOST) {
        EXPECT_TRUE(sim::Jobs(kPrinter).back().aborted);
      }
    }
    EXPECT_EQ(c.failing <= DOCUMENTEVENT_STARTDOCPRE || c.failing == DOCUMENTEVENT_STARTDOCPOST, job <= 0)
        << c.failing;
    EXPECT_EQ(c.events, Events()) << c.failing;
    EXPECT_EQ(c.driver, driverScript->calls) << c.failing;
    // A document still open is dropped at DeleteDC, its library told first.
    EXPECT_TRUE(DeleteDC(dc));
    const std::vector<int> last = Events();
    EXPECT_EQ(DOCUMENTEVENT_DELETEDC, last.back()) << c.failing;
    EXPECT_EQ(job > 0, last.size() == 2 && last[0] == DOCUMENTEVENT_ABORTDOC) << c.failing;
  }
}

TEST_F(DocumentEvents, ARefusedCreationOrResetKeepsNothing) {
  // The library refuses the DC: nothing else happens, not even its deletion.
  uiScript->answers[DOCUMENTEVENT_CREATEDCPRE] = DOCUMENTEVENT_FAILURE;
  EXPECT_EQ(nullptr, Create());
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_CREATEDCPRE}), Events());
  EXPECT_TRUE(driverScript->calls.empty());
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, sim::DocumentEventCalls().back().result);
  // The driver refuses the DC after the library made its record of it: the
  // library gets its DEVMODE back and deletes its record.
  uiScript->answers.clear();
  uiScript->handOut = Devmode(220, 4, 1);
  driverScript->failEnablePdev = true;
  EXPECT_EQ(nullptr, Create());
  ASSERT_EQ(3u, uiScript->events.size());
  EXPECT_TRUE(uiScript->events[1].handedBack);
  EXPECT_FALSE(uiScript->events[2].hdc);
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_DELETEDC}),
            Events());
  // A refused reset keeps the PDEV the DC has.
  driverScript->failEnablePdev = false;
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  Events();
  uiScript->answers[DOCUMENTEVENT_RESETDCPRE] = DOCUMENTEVENT_FAILURE;
  driverScript->calls.clear();
  EXPECT_EQ(nullptr, ResetDCW(dc, nullptr));
  EXPECT_TRUE(driverScript->calls.empty());
  EXPECT_EQ((std::vector<int>{DOCUMENTEVENT_RESETDCPRE}), Events());
  EXPECT_TRUE(DeleteDC(dc));
}

// A configuration file without DrvDocumentEvent (here the graphics driver
// itself) gets no events, and is not kept loaded.
TEST_F(DocumentEvents, AConfigurationFileWithoutTheEntryGetsNoEvents) {
  ASSERT_NO_FATAL_FAILURE(InstallPrinter(u"Quiet Printer", u"Quiet Driver", {tolv_build::BuildPath(FAKEDRV_HOST), u"fakedrv.dll"}));
  const std::vector<BYTE> app = Devmode(220, 8, 5);
  HDC dc = CreateDCW(nullptr, TEXT("Quiet Printer"), nullptr, As(app));
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(app, driverScript->lastDevmode);
  EXPECT_EQ(2, sim::ModuleLoadCount(drv));  // the test's and the DC's graphics driver: no second load
  DOCINFOW doc = {sizeof doc, TEXT("Quiet"), nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &doc), 0);
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(sim::DocumentEventCalls().empty());
  EXPECT_TRUE(uiScript->events.empty());
}

}  // namespace

}  // namespace gdi_document_events_test
