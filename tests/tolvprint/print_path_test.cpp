// The print path as the demo prints: an application prints the eight-page
// sample document through the GDI client, the driver renders it, the
// spooler sends the job through the language monitor and the USB port, and
// the printer stand-in receives it. Each layout is checked at the printer:
// which page lands on which sheet side, on the front or the back, at which
// place and scale, and how many sheets come out.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "standins/zk/zk_standin.h"
#include "tolvprint/sample_pages.h"
#include "tools/install/ddd_features.h"
#include "tools/sheets/sheet_picture.h"
#include "tools/tolvprint/fax_job.h"
#include "tools/tolvprint/sample_document.h"

namespace {

namespace sim = winsys::sim;
using Matrix = std::array<double, 6>;

constexpr uint32_t kDriverCopies = 0x10000;  // feature word 0: the driver makes collated copies

// A numeric setting of the job in its own value type.
tolv_sample::JobSetting Setting(uint16_t id, int32_t value) {
  const tolv_sample::JobSetting setting = tolv_sample::JobSettingOf(id, value);
  EXPECT_NE(0, setting.type) << id;
  return setting;
}

struct Printed {
  std::string bytes;  // what the printer received
  sheets::Job job;
};

class PrintPath : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tolv_sample::InstallDemoPrinter(&printer, TOLVLM_HOST, &error)) << error;
    ClosePrinter(printer.handle);
    printer.handle = nullptr;
    features = std::make_unique<tolv_install::DddFeatures>(printer.dddPath);
    // The drawing library stand-in keeps each page block it is given: the
    // side of the sheet the printer is told to print.
    zk = LoadLibraryW((printer.driverFolder + u"ZKzd220.DLL").c_str());
    ASSERT_NE(nullptr, zk);
    reset = reinterpret_cast<ZkTestResetFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_Reset")));
    pageBlock = reinterpret_cast<ZkTestPageBlockFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_PageBlock")));
    ASSERT_TRUE(reset && pageBlock);
  }
  void TearDown() override {
    if (zk) FreeLibrary(zk);
  }

  Printed Print(const std::vector<tolv_sample::JobSetting>& settings) {
    Printed out;
    const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(printer.name, settings);
    EXPECT_FALSE(devmode.empty());
    reset();
    std::string error;
    EXPECT_GT(tolv_sample::PrintDocument(printer.name, u"Report", 8, reinterpret_cast<const DEVMODEW*>(devmode.data()),
                                         &error),
              0)
        << error;
    EXPECT_TRUE(sim::DrainDespooler());
    const std::vector<BYTE> bytes = sim::PortBytes(tolv_sample::kPort);
    sim::ClearPortBytes(tolv_sample::kPort);
    out.bytes.assign(bytes.begin(), bytes.end());
    sheets::Options options;
    options.extras.pageBlock = [this](size_t index, std::vector<uint8_t>* block) {
      const int n = pageBlock(static_cast<int>(index), nullptr, 0);
      if (n < 0) return false;
      block->assign(static_cast<size_t>(n), 0);
      return pageBlock(static_cast<int>(index), block->data(), n) == n;
    };
    EXPECT_TRUE(sheets::ReadJob(out.bytes, options, &out.job, &error)) << error;
    return out;
  }

  tolv_install::SamplePrinter printer;
  std::unique_ptr<tolv_install::DddFeatures> features;
  HMODULE zk = nullptr;
  ZkTestResetFn reset = nullptr;
  ZkTestPageBlockFn pageBlock = nullptr;
};

// The sample printer's Letter sheet at 600 dpi: 215.9 x 279.4 mm, 5100 x
// 6600 pixels; its printable area is 207.5 x 271.0 mm, centred, so it
// starts 4.2 mm (99.2126 pixels) in from each edge.
constexpr double kInset = 42 * 600 / 254.0;
constexpr double kWidth = 2075 * 600 / 254.0;   // 4901.57
constexpr double kLength = 2710 * 600 / 254.0;  // 6401.57

// One page a side, where the application drew it: at the printable corner, full size.
constexpr Matrix kStraight = {1, 0, 0, 1, kInset, kInset};
// The back of a long-edge sheet whose feed is not turned: the page turned
// by a half about the paper, (x, y) to (5100 - x, 6600 - y).
constexpr Matrix kTurned = {-1, 0, 0, -1, 5100 - kInset, 6600 - kInset};
// Four up: each page halved into a quarter of the printable area, left to
// right, then top to bottom; the right column starts half the printable
// width in (99.21 + 2450.79 = 2550), the lower row half its length down.
constexpr Matrix kQuarter[4] = {{0.5, 0, 0, 0.5, kInset, kInset},
                                {0.5, 0, 0, 0.5, kInset + kWidth / 2, kInset},
                                {0.5, 0, 0, 0.5, kInset, kInset + kLength / 2},
                                {0.5, 0, 0, 0.5, kInset + kWidth / 2, kInset + kLength / 2}};
// A booklet half: the page turned by a quarter (its top to the sheet's
// left) and fitted across half the printable length: 3200.79 / 4901.57 =
// 0.653. The lower half's page starts one pixel above the printable foot
// (6600 - 99.21 - 1), the upper half's half the printable length higher.
constexpr double kFit = (kLength / 2) / kWidth;
constexpr Matrix kLower = {0, -kFit, kFit, 0, kInset, 6600 - kInset - 1};
constexpr Matrix kUpper = {0, -kFit, kFit, 0, kInset, 6600 - kInset - 1 - kLength / 2};
// A 2 x 2 poster: the page at twice its size, each tile's sheet showing one
// quarter of it, row by row: the next column a printable width to the left,
// the next row a printable length up.
constexpr Matrix kTile[4] = {{2, 0, 0, 2, kInset, kInset},
                             {2, 0, 0, 2, kInset - kWidth, kInset},
                             {2, 0, 0, 2, kInset, kInset - kLength},
                             {2, 0, 0, 2, kInset - kWidth, kInset - kLength}};

struct Page {
  int page;
  Matrix axis;
};
struct Side {
  int sheetSide;  // 0 one-sided, 1 front, 2 back
  std::vector<Page> pages;
};

std::vector<Side> OnePerSide(const std::vector<int>& pages, const std::vector<int>& sheetSides,
                             const std::vector<Matrix>& axes) {
  std::vector<Side> sides;
  for (size_t i = 0; i < pages.size(); ++i)
    sides.push_back({sheetSides[i % sheetSides.size()], {{pages[i], axes[i % axes.size()]}}});
  return sides;
}

void ExpectSides(const std::vector<Side>& want, const sheets::Job& job) {
  ASSERT_EQ(want.size(), job.sides.size());
  for (size_t s = 0; s < want.size(); ++s) {
    SCOPED_TRACE("side " + std::to_string(s + 1));
    EXPECT_EQ(want[s].sheetSide, job.sides[s].sheetSide);
    const std::vector<sample_pages::Placed> got = sample_pages::PagesOnSide(job.sides[s]);
    ASSERT_EQ(want[s].pages.size(), got.size());
    for (size_t p = 0; p < got.size(); ++p) {
      EXPECT_EQ(want[s].pages[p].page, got[p].page) << "page " << p;
      for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(want[s].pages[p].axis[i], got[p].axis[i], 0.01)
            << "page " << want[s].pages[p].page << ", entry " << i;
    }
  }
}

TEST_F(PrintPath, EachLayoutReachesThePrinterInItsOrderAndPlaces) {
  const std::vector<int> inOrder = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<Side> fourUp(2);
  for (int p = 0; p < 8; ++p) fourUp[p / 4].pages.push_back({p + 1, kQuarter[p % 4]});
  for (Side& s : fourUp) s.sheetSide = 0;
  std::vector<Side> poster;
  for (int p = 1; p <= 8; ++p)
    for (const Matrix& tile : kTile) poster.push_back({0, {{p, tile}}});
  std::vector<int> twice = inOrder;
  twice.insert(twice.end(), inOrder.begin(), inOrder.end());

  struct Case {
    const char* what;
    std::vector<tolv_sample::JobSetting> settings;
    uint32_t features;
    std::vector<Side> sides;
    int sheets;        // sent to the printer, each once
    int copies;        // the printer makes of them (PJL QTY); 0: not checked
    const char* info;  // a line of the job information the trailer must carry
    const char* pjl;   // a line the PJL job header must carry
  };
  const Case cases[] = {
      {"direct", {}, 0, OnePerSide(inOrder, {0}, {kStraight}), 8, 1, "JOBCOPIES=1", "DUPLEX=OFF"},
      // The sample model leaves collated copies to the printer: the job is
      // sent once and the printer is asked for two.
      {"two collated copies made by the printer", {Setting(12, 2), Setting(18, 1)}, 0,
       OnePerSide(inOrder, {0}, {kStraight}), 8, 2, "JOBCOPIES=2", "QTY=2"},
      // With driver-made copies the pages are recorded and played once per
      // copy, the whole document before the next copy. (The sample model's
      // header entries are written for copies the printer makes, so its QTY
      // line is not this case's to check.)
      {"two collated copies made by the driver", {Setting(12, 2), Setting(18, 1)}, kDriverCopies,
       OnePerSide(twice, {0}, {kStraight}), 16, 0, "JOBCOPIES=1", "DUPLEX=OFF"},
      // Reverse order on long-edge duplex: the last sheet first, each sheet
      // back then front; the backs turned.
      {"reverse duplex", {Setting(16, 2), Setting(1312, 1)}, 0,
       OnePerSide({8, 7, 6, 5, 4, 3, 2, 1}, {2, 1}, {kTurned, kStraight}), 4, 1, "PAGEORDER=NTO1", "BINDING=LONGEDGE"},
      {"four up", {Setting(295, 4)}, 0, fourUp, 2, 1, "NUP=4", "DUPLEX=OFF"},
      // Two pages a side, folded: the outer sheet first (8 and 1 on its
      // front, 2 and 7 on its back), the higher page placed first.
      {"booklet", {Setting(321, 2)}, 0,
       {{1, {{8, kLower}, {1, kUpper}}},
        {2, {{7, kUpper}, {2, kLower}}},
        {1, {{6, kLower}, {3, kUpper}}},
        {2, {{5, kUpper}, {4, kLower}}}},
       2, 1, "PHYSICALPAGES=4", "DUPLEX=ON"},  // the printer is told to print both sides
      {"2x2 poster", {Setting(321, 1), Setting(296, 514)}, 0, poster, 32, 1, "POSTER=4", "DUPLEX=OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(features->Use(c.features, 0));
    const Printed printed = Print(c.settings);
    ExpectSides(c.sides, printed.job);
    EXPECT_EQ(c.sheets, printed.job.sheets);
    if (c.copies) {
      EXPECT_EQ(c.copies, printed.job.copies);
    }
    EXPECT_NE(std::string::npos, printed.bytes.find("QVJOBINFO " + std::string(c.info) + "\n")) << c.info;
    EXPECT_NE(std::string::npos, printed.bytes.find("@PJL SET " + std::string(c.pjl) + "\n")) << c.pjl;
  }
}

// An application prints as applications do: its DEVMODE from
// DocumentPropertiesW, then CreateDCW, a document of two pages with text,
// lines and an image, EndDoc and DeleteDC. The driver's user-interface
// library takes part through the document events: the PJL job header the
// printer receives is the one it built and handed the renderer, which filled
// in its placeholder; afterwards the library keeps nothing.
TEST_F(PrintPath, TheJobHeaderComesFromTheUserInterfaceLibrary) {
  ASSERT_TRUE(features->Use(0, 0x800000));  // feature 55: two-sided jobs print in two passes
  const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(printer.name, {Setting(12, 2), Setting(16, 2)});
  ASSERT_EQ(1576u, devmode.size());
  size_t blocks = 0;
  std::string prn;
  // The second job is measured: the first leaves the port's own state behind.
  for (int job = 0; job < 2; ++job) {
    blocks = sim::LiveGlobalBlocks();
    sim::ClearPortBytes(tolv_sample::kPort);
    std::string error;
    ASSERT_GT(tolv_sample::PrintDocument(printer.name, u"Minutes", 2,
                                         reinterpret_cast<const DEVMODEW*>(devmode.data()), &error),
              0)
        << error;
    ASSERT_TRUE(sim::DrainDespooler());
    const std::vector<BYTE> bytes = sim::PortBytes(tolv_sample::kPort);
    prn.assign(bytes.begin(), bytes.end());
  }
  std::vector<int> events;
  for (const sim::DocumentEventCall& e : sim::DocumentEventCalls()) {
    EXPECT_EQ(e.event == DOCUMENTEVENT_ENDDOCPOST ? 0 : 1, e.result) << e.event;
    events.push_back(e.event);
  }
  const std::vector<int> job = {1, 2, 5, 13, 6, 7, 6, 7, 8, 12, 10};
  EXPECT_EQ(job, std::vector<int>(events.end() - static_cast<long>(job.size()), events.end()));
  const std::vector<std::string> calls = sim::DriverCalls();
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "DrvEscape(" + std::to_string(0x5025) + ") -> ok"));
  // The header's two-sided placeholder is filled in with the sides of the first pass.
  for (const char* line : {"@PJL SET JOBNAME=Minutes\n", "@PJL SET QTY=2\n", "@PJL SET BINDING=LONGEDGE\n",
                           "@PJL SET IWASIDE2START=    2\n"})
    EXPECT_NE(std::string::npos, prn.find(line)) << line << prn.substr(0, 800);
  EXPECT_EQ(nullptr, GetModuleHandleW((printer.driverFolder + u"tolvui.dll").c_str()));
  EXPECT_EQ(0u, sim::OpenPrinterHandles());
  EXPECT_EQ(blocks, sim::LiveGlobalBlocks());
  features->Use(0, 0);
}

// A fax to two destinations as the demo sends it: each destination's own
// spooler job, its PJL fax line naming it alone, its cover sheet naming its
// recipient, then the document.
TEST_F(PrintPath, AFaxToEachDestinationIsAJobOfItsOwn) {
  std::string error;
  ASSERT_TRUE(tolv_fax::UseFaxProduct(printer, TOLV_FAX_MODEL_DDD, &error)) << error;
  HANDLE handle = nullptr;
  std::u16string name = printer.name;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &handle, &all));
  SettingsModel* model = ddm_Open(handle);
  ASSERT_NE(nullptr, model);
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), name.c_str()));
  EXPECT_TRUE(tolv_fax::StoreDestinations(handle, model, settings.get(), device.get(), {u"5551", u"5552"}, &error))
      << error;
  ddm_Close(model);
  ClosePrinter(handle);
  const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(printer.name, tolv_fax::JobSettings(2));
  ASSERT_GT(tolv_sample::PrintDocument(printer.name, u"Plans", 1, reinterpret_cast<const DEVMODEW*>(devmode.data()),
                                       &error),
            0)
      << error;
  const std::vector<sim::JobRecord> jobs = sim::Jobs(printer.name);
  ASSERT_EQ(2u, jobs.size());
  for (size_t i = 0; i < 2; ++i) {
    const std::string bytes(jobs[i].bytes.begin(), jobs[i].bytes.end());
    const std::string number = i == 0 ? "5551" : "5552", other = i == 0 ? "5552" : "5551";
    EXPECT_NE(std::string::npos, bytes.find("@FANU=" + number + "{")) << i;
    EXPECT_EQ(std::string::npos, bytes.find("@FANU=" + other)) << i;
    EXPECT_NE(std::string::npos, bytes.find(i == 0 ? "Recipient 1" : "Recipient 2")) << i;
  }
  sim::DrainDespooler();
}

}  // namespace
