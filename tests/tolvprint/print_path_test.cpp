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
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bmp_fixture.h"
#include "common/sim_file.h"
#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "core/settings_blocks.h"
#include "render/app_image_block.h"
#include "core/settings_model.h"
#include "standins/zk/zk_standin.h"
#include "tolvprint/sample_pages.h"
#include "tools/install/ddd_features.h"
#include "tools/sheets/sheet_picture.h"
#include "tools/tolvprint/fax_job.h"
#include "tools/tolvprint/job_report.h"
#include "tools/tolvprint/sample_document.h"
#include "ui/pages/job_prompt_dialog.h"
#include "tools/buildtree/build_tree.h"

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
    // The language monitor's pauses (after a job's queue empties, when its
    // port closes) pass on a virtual clock without holding up each print.
    sim::SetVirtualClock(SYSTEMTIME{2026, 3, 0, 2, 9, 0, 0, 0});
    std::string error;
    ASSERT_TRUE(tolv_sample::InstallDemoPrinter(&printer, tolv_build::BuildPath(TOLVLM_HOST), &error)) << error;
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

  // Runs `change` over the printer opened with full access and its settings model.
  void WithPrinterModel(const std::function<void(HANDLE, SettingsModel*)>& change) {
    HANDLE handle = nullptr;
    std::u16string name = printer.name;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &handle, &all));
    SettingsModel* model = ddm_Open(handle);
    EXPECT_NE(nullptr, model);
    if (model) {
      change(handle, model);
      ddm_Close(model);
    }
    ClosePrinter(handle);
  }

  // The fax product in place of the sample model, and `count` destinations
  // (two at most) in the printer's stores, where the start of a document
  // finds them.
  void UseFaxProductWithDestinations(size_t count = 2) {
    std::string error;
    ASSERT_TRUE(tolv_fax::UseFaxProduct(printer, tolv_build::BuildPath(TOLV_FAX_MODEL_DDD), &error)) << error;
    std::vector<std::u16string> numbers = {u"5551", u"5552"};
    numbers.resize(count);
    WithPrinterModel([&](HANDLE handle, SettingsModel* model) {
      std::string error;
      auto settings = std::make_unique<SettingsBuffer>();
      auto device = std::make_unique<DeviceBuffer>();
      ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), printer.name.c_str()));
      EXPECT_TRUE(tolv_fax::StoreDestinations(handle, model, settings.get(), device.get(), numbers, &error)) << error;
    });
  }

  // The printer's device settings with the driver's own job-start prompt on
  // (mode 0, its ask flag set, the texts kept from job to job).
  void PromptAtJobStart() {
    WithPrinterModel([](HANDLE handle, SettingsModel* model) {
      auto device = std::make_unique<DeviceBuffer>();
      ASSERT_EQ(1, prv_LoadDeviceBuffer(handle, device.get(), model));
      for (const auto& s : {std::make_pair(5203, 1), std::make_pair(5163, 0), std::make_pair(5164, 1),
                            std::make_pair(5168, 1)}) {
        const tolv_sample::JobSetting setting = Setting(static_cast<uint16_t>(s.first), s.second);
        EXPECT_EQ(0, ddm_SetValue(setting.id, nullptr, device.get(), setting.type,
                                  static_cast<int32_t>(ddm_NumericTypeSize(setting.type)), &setting.value))
            << s.first;
      }
      EXPECT_TRUE(prv_SetPrinterTable(handle, device->bytes, sizeof device->bytes, TABLE_PRINTER_DATA));
    });
  }

  Printed Print(const std::vector<tolv_sample::JobSetting>& settings, const tolv_sample::PrintSteps& steps = {},
                int pages = 8, const std::u16string& document = u"Report") {
    Printed out;
    const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(printer.name, settings);
    EXPECT_FALSE(devmode.empty());
    reset();
    std::string error;
    EXPECT_GT(tolv_sample::PrintDocument(printer.name, document, pages, reinterpret_cast<const DEVMODEW*>(devmode.data()),
                                         &error, nullptr, {}, steps),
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
// Eight up: each page turned as in the booklet, at half its scale, in a
// cell half the printable width across and a quarter of its length down;
// `row` counts cells up from the printable foot.
constexpr Matrix EighthAt(int column, int row) {
  return {0, -kFit / 2, kFit / 2, 0, kInset + column * kWidth / 2, 6600 - kInset - 1 - row * kLength / 4};
}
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

// (a, then b) of two axes.
Matrix Then(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3],        a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}
bool Near(const std::array<double, 6>& a, const Matrix& b) {
  for (size_t i = 0; i < 6; ++i)
    if (std::fabs(a[i] - b[i]) > 0.01) return false;
  return true;
}

// A line stroked with a dashed geometric pen under a world transform that
// scales by 2 and 3, which is taken away again.
bool ScaledDashedLine(HDC dc, int) {
  const XFORM scale = {2, 0, 0, 3, 0, 0};
  const LOGBRUSH solid = {BS_SOLID, 0, 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 2, &solid, 0, nullptr);
  if (!pen || !SetGraphicsMode(dc, GM_ADVANCED) || !SetWorldTransform(dc, &scale)) return false;
  HGDIOBJ old = SelectObject(dc, pen);
  const POINT line[3] = {{100, 100}, {300, 100}, {300, 200}};
  const bool drawn = Polyline(dc, line, 3) != FALSE;
  SelectObject(dc, old);
  DeleteObject(pen);
  return drawn && ModifyWorldTransform(dc, nullptr, MWT_IDENTITY) && SetGraphicsMode(dc, GM_COMPATIBLE);
}
// Every page of a side is stroked under its place combined with the pen's
// scale (the page's own place is checked with the pages).
void ExpectPenInPlace(const Printed& printed) {
  const Matrix pen = {2, 0, 0, 3, 0, 0};
  for (const sheets::Side& side : printed.job.sides) {
    for (const sample_pages::Placed& page : sample_pages::PagesOnSide(side)) {
      bool stroked = false;
      for (const std::array<double, 6>& axis : side.axisMatrices) stroked = stroked || Near(axis, Then(pen, page.axis));
      EXPECT_TRUE(stroked) << "page " << page.page;
    }
  }
}

// The application's escapes: the pass-through on (4209), then a JPEG of 8 x
// 7 pixels in one block (4210) on the first page.
std::vector<char> Control(uint16_t sub) { return {8, 0, 0, 0, static_cast<char>(sub), static_cast<char>(sub >> 8), 0, 0}; }
bool PassThroughOn(HDC dc) {
  const std::vector<char> on = Control(1);
  return ExtEscape(dc, 4209, static_cast<int>(on.size()), on.data(), 0, nullptr) == 1;
}
appimage::Bytes Jpeg() {
  appimage::Bytes bytes(650);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}
bool SendJpeg(HDC dc, int page) {
  if (page != 1) return true;
  appimage::Block block;
  block.height = 7;
  block.data = Jpeg();
  const appimage::Bytes escape = block.Build();
  return ExtEscape(dc, 4210, static_cast<int>(escape.size()), reinterpret_cast<const char*>(escape.data()), 0,
                   nullptr) > 0;
}
// The printer gets the image once, its bytes whole.
void ExpectJpegWhole(const Printed& printed) {
  const std::string image = "size=8x7 mask=0,0,0 source=1 kind=5";
  const size_t at = printed.bytes.find(image);
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(std::string::npos, printed.bytes.find(image, at + 1));
  const size_t end = printed.bytes.find('\n', at);
  EXPECT_NE(std::string::npos, printed.bytes.substr(at, end - at).find("data=0#-/" + appimage::Summary(Jpeg())));
}

constexpr uint32_t kTwoPass = 0x800000;  // feature word 1: two-sided jobs print in two passes
// Four long-edge backs (turned), then four fronts.
const std::vector<Matrix> kBacksThenFronts = {kTurned, kTurned, kTurned, kTurned,
                                              kStraight, kStraight, kStraight, kStraight};

// The sheets as index.html shows them: the sides (numbered as received) of
// each sheet in turn, front first.
void ExpectSheets(const std::vector<std::vector<int>>& want, const sheets::Job& job) {
  std::vector<std::string> files;
  for (const sheets::Side& side : job.sides) files.push_back(sheets::SideFileName(side.number));
  const std::string html = sheets::IndexHtml(job, files, "job");
  std::vector<std::vector<int>> got;
  for (size_t at = html.find("<div class=\"sheet\">"); at != std::string::npos;
       at = html.find("<div class=\"sheet\">", at + 1)) {
    got.emplace_back();
    const size_t end = html.find("</div>\n", at);
    for (size_t side = html.find(" (side ", at); side < end; side = html.find(" (side ", side + 1))
      got.back().push_back(std::atoi(html.c_str() + side + 7));
  }
  EXPECT_EQ(want, got);
}

// A cover sheet before the sides, on a one-sided sheet or, in a two-sided
// job, on the front of its own.
std::vector<Side> WithCover(std::vector<Side> sides, int sheetSide = 0) {
  sides.insert(sides.begin(), Side{sheetSide, {}});
  return sides;
}

// A fax to one destination with its cover sheet and `more` settings.
std::vector<tolv_sample::JobSetting> FaxWith(const std::vector<tolv_sample::JobSetting>& more) {
  std::vector<tolv_sample::JobSetting> settings = tolv_fax::JobSettings(1);
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}
// A fax to one destination, two-sided.
std::vector<tolv_sample::JobSetting> TwoPassFax() { return FaxWith({Setting(16, 2)}); }
// The cover's text records (no line ends: the library's lines are found by
// name) lie on the first side, after the job's header, in the order drawn:
// the recipient label, then the subject of the destination list.
void ExpectCoverInPlace(const Printed& printed) {
  const std::string& b = printed.bytes;
  auto text = [](const std::string& t) { return std::string(1, '\0') + static_cast<char>(t.size()) + t; };
  const size_t header = b.find("@PJL SET JOBPROP=\"@FANU="), start = b.find("ZK_StartPage");
  const size_t label = b.find(text("To:"), start), subject = b.find(text("Quarterly report"), start);
  const size_t shown = b.find("ZK_ShowPage", start), end = b.find("ZK_EndJob");
  ASSERT_NE(std::string::npos, header);
  ASSERT_NE(std::string::npos, label);
  ASSERT_NE(std::string::npos, subject);
  ASSERT_NE(std::string::npos, end);
  EXPECT_LT(header, start);
  EXPECT_LT(start, label);
  EXPECT_LT(label, subject);
  EXPECT_LT(subject, shown);
  EXPECT_LT(shown, end);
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
  // Two and eight up turn each page by a quarter, its top to the sheet's
  // left: turned to read them, a sheet shows its pages left to right, then
  // the next row down, as its booklets do (the sample model's page order,
  // 1, at both): the first page at the printable foot.
  std::vector<Side> twoUp;
  for (int p = 1; p <= 8; p += 2) twoUp.push_back({0, {{p, kLower}, {p + 1, kUpper}}});
  std::vector<Side> eightUp(1);
  for (int p = 0; p < 8; ++p) eightUp[0].pages.push_back({p + 1, EighthAt(p / 4, p % 4)});
  // Two pages a side, folded: the outer sheet first (8 and 1 on its front, 2
  // and 7 on its back), the higher page placed first.
  const std::vector<Side> booklet = {{1, {{8, kLower}, {1, kUpper}}},
                                     {2, {{7, kUpper}, {2, kLower}}},
                                     {1, {{6, kLower}, {3, kUpper}}},
                                     {2, {{5, kUpper}, {4, kLower}}}};

  struct Case {
    const char* what;
    std::vector<tolv_sample::JobSetting> settings;
    uint32_t features;
    std::vector<Side> sides;
    int sheets;        // sent to the printer, each once
    int copies;        // the printer makes of them (PJL QTY); 0: not checked
    const char* info;  // a line of the job information the trailer must carry
    const char* pjl;   // a line the PJL job header must carry
    const char* notPjl = nullptr;  // one it must not carry
    tolv_sample::PrintSteps steps = {};            // what the application does besides drawing
    std::function<void(const Printed&)> check = {};  // more of what the printer must receive
    bool fax = false;                              // printed on the fax product
    uint32_t features1 = 0;                        // the feature bits of word 1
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
      {"two up", {Setting(295, 2)}, 0, twoUp, 4, 1, "NUP=2", "DUPLEX=OFF"},
      {"eight up", {Setting(295, 8)}, 0, eightUp, 1, 1, "NUP=8", "DUPLEX=OFF"},
      {"booklet", {Setting(321, 2)}, 0, booklet, 2, 1, "PHYSICALPAGES=4", "DUPLEX=ON"},  // both sides
      // Whatever the duplex setting says, a booklet's sheets turn over their
      // short edge and a poster's tiles are one-sided: the header says so.
      {"booklet with long-edge duplex", {Setting(321, 2), Setting(16, 2)}, 0, booklet, 2, 1, "DUPLEXTYPE=TUMBLE",
       "BINDING=SHORTEDGE", "BINDING=LONGEDGE"},
      {"2x2 poster", {Setting(321, 1), Setting(296, 514)}, 0, poster, 32, 1, "POSTER=4", "DUPLEX=OFF"},
      {"2x2 poster with long-edge duplex", {Setting(321, 1), Setting(296, 514), Setting(16, 2)}, 0, poster, 32, 1,
       "DUPLEXTYPE=SIMPLEX", "DUPLEX=OFF", "BINDING="},
      // Before each page a dashed pen two units wide strokes a line under a
      // world transform that scales by 2 and 3: the stroke is drawn in the
      // page's place on the sheet, and the page after it too.
      {"booklet with a scaled dashed pen", {Setting(321, 2)}, 0,
       {{1, {{8, kLower}, {1, kUpper}}},
        {2, {{7, kUpper}, {2, kLower}}},
        {1, {{6, kLower}, {3, kUpper}}},
        {2, {{5, kUpper}, {4, kLower}}}},
       2, 1, "PHYSICALPAGES=4", "DUPLEX=ON", nullptr, {nullptr, nullptr, ScaledDashedLine}, ExpectPenInPlace},
      // The application sends a JPEG of 650 bytes (not whole rows of its 7)
      // on the first page: each side is buffered until its colour is known,
      // and the document replayed last page first.
      {"an application JPEG in automatic colour and reverse order",
       {Setting(270, 0), Setting(1312, 1), Setting(1333, 0)}, 0, OnePerSide({8, 7, 6, 5, 4, 3, 2, 1}, {0}, {kStraight}),
       8, 1, "PAGEORDER=NTO1", "DUPLEX=OFF", nullptr, {PassThroughOn, nullptr, SendJpeg}, ExpectJpegWhole},
      // A fax to two destinations with one cover for the group: one job,
      // the cover first, its bytes between the header and the job's end.
      {"a fax with a group cover",
       {Setting(270, 2), Setting(376, 1), Setting(377, 1), Setting(379, 1), Setting(380, 2), Setting(381, 0)}, 0,
       WithCover(OnePerSide(inOrder, {0}, {kStraight})), 9, 1, "JOBTYPE=VELOSEND", "DUPLEX=OFF", nullptr,
       {}, ExpectCoverInPlace, true},
      // Two-sided in two passes: the backs first, from the last sheet's,
      // then the fronts from the first sheet's; the sheets pair each front
      // with its back as the printer stacks them.
      {"two-pass long-edge duplex", {Setting(16, 2)}, 0,
       OnePerSide({8, 6, 4, 2, 1, 3, 5, 7}, {2, 2, 2, 2, 1, 1, 1, 1}, kBacksThenFronts),
       4, 1, "ESTIMATEDSHEETS=4", "IWASIDE2START=    5", nullptr, {},
       [](const Printed& printed) { ExpectSheets({{5, 4}, {6, 3}, {7, 2}, {8, 1}}, printed.job); }, false, kTwoPass},
      // A fax's cover sheet goes before the two passes, a sheet of its own.
      {"two-pass fax with its cover", TwoPassFax(), 0,
       WithCover(OnePerSide({8, 6, 4, 2, 1, 3, 5, 7}, {2, 2, 2, 2, 1, 1, 1, 1}, kBacksThenFronts), 1),
       5, 1, "ESTIMATEDSHEETS=5", "IWASIDE2START=    5", nullptr, {},
       [](const Printed& printed) { ExpectSheets({{1}, {6, 5}, {7, 4}, {8, 3}, {9, 2}}, printed.job); }, true,
       kTwoPass},
      // A booklet's or a poster's fax: the cover sheet comes first, a sheet
      // of its own, and the printer is told of it in the sheet estimate.
      {"a fax booklet with its cover", FaxWith({Setting(321, 2)}), 0, WithCover(booklet, 1), 3, 1,
       "ESTIMATEDSHEETS=3", "DUPLEX=ON", nullptr, {},
       [](const Printed& printed) { ExpectSheets({{1}, {2, 3}, {4, 5}}, printed.job); }, true},
      {"a fax poster with its cover", FaxWith({Setting(321, 1), Setting(296, 514)}), 0, WithCover(poster), 33, 1,
       "ESTIMATEDSHEETS=33", "DUPLEX=OFF", nullptr, {}, {}, true},
      // A fax goes out once: the copies it asks for are in no layout's
      // sheet estimate.
      {"a fax booklet of 2 copies", FaxWith({Setting(321, 2), Setting(12, 2)}), 0, WithCover(booklet, 1), 3, 1,
       "ESTIMATEDSHEETS=3", "DUPLEX=ON", nullptr, {}, {}, true},
      {"a fax poster of 3 copies", FaxWith({Setting(321, 1), Setting(296, 514), Setting(12, 3)}), 0,
       WithCover(poster), 33, 1, "ESTIMATEDSHEETS=33", "DUPLEX=OFF", nullptr, {}, {}, true},
      {"a fax of 2 copies at 4 up", FaxWith({Setting(295, 4), Setting(12, 2)}), 0, WithCover(fourUp), 3, 1,
       "ESTIMATEDSHEETS=3", "DUPLEX=OFF", nullptr, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(features->Use(c.features, c.features1));
    if (c.fax) {
      // The fax product, and as many destinations as the job names (380)
      // in the printer's stores, where the start of the document finds them.
      size_t count = 0;
      for (const tolv_sample::JobSetting& setting : c.settings)
        if (setting.id == 380) count = static_cast<size_t>(setting.value);
      ASSERT_NO_FATAL_FAILURE(UseFaxProductWithDestinations(count));
    }
    const Printed printed = Print(c.settings, c.steps);
    if (c.check) c.check(printed);
    ExpectSides(c.sides, printed.job);
    EXPECT_EQ(c.sheets, printed.job.sheets);
    if (c.copies) {
      EXPECT_EQ(c.copies, printed.job.copies);
    }
    EXPECT_NE(std::string::npos, printed.bytes.find("QVJOBINFO " + std::string(c.info) + "\n")) << c.info;
    EXPECT_NE(std::string::npos, printed.bytes.find("@PJL SET " + std::string(c.pjl) + "\n")) << c.pjl;
    if (c.notPjl) {
      EXPECT_EQ(std::string::npos, printed.bytes.find("@PJL SET " + std::string(c.notPjl))) << c.notPjl;
    }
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

// The text of the glyphs the printer drew on each page, in order.
std::vector<std::u16string> GlyphTextByPage(const std::string& prn) {
  std::vector<std::u16string> pages;
  size_t at = 0;
  while ((at = prn.find("\nZK_", at)) != std::string::npos) {
    ++at;
    if (prn.compare(at, 12, "ZK_StartPage") == 0) pages.emplace_back();
    const size_t value = prn.find(" value=", at), end = prn.find('\n', at);
    if (!pages.empty() && prn.compare(at, 15, "ZK_DrawDataFont") == 0 && value < end)
      pages.back() += static_cast<char16_t>(std::strtoul(prn.c_str() + value + 7, nullptr, 10) & 0xFFFF);
  }
  return pages;
}

// The driver's drawing between the brackets of escape `code` (on, then off).
std::vector<std::vector<std::string>> Bracketed(const std::vector<std::string>& calls, size_t from, ULONG code) {
  std::vector<std::vector<std::string>> inside;
  const std::string bracket = "DrvEscape(" + std::to_string(code) + ") -> ok";
  bool open = false;
  for (size_t i = from; i < calls.size(); ++i) {
    if (calls[i] == bracket) {
      open = !open;
      if (open) inside.emplace_back();
    } else if (open && calls[i].compare(0, 9, "DrvEscape") != 0) {
      inside.back().push_back(calls[i]);
    }
  }
  return inside;
}

// Stamps and the print annotation as the user-interface library draws them
// on the application's pages: a text stamp on every page and the annotation
// at the foot of every sheet, each drawn by the driver between the
// renderer's overlay brackets and received by the printer on its page.
TEST_F(PrintPath, StampsAndTheAnnotationReachThePrinterOnTheirPages) {
  std::vector<tolv_sample::JobSetting> settings = tolv_sample::TextStampSettings(u"DRAFT");
  const std::vector<tolv_sample::JobSetting> annotation = tolv_sample::AnnotationSettings();
  settings.insert(settings.end(), annotation.begin(), annotation.end());
  size_t from = sim::DriverCalls().size();
  const Printed text = Print(settings);
  const std::vector<std::u16string> pages = GlyphTextByPage(text.bytes);
  ASSERT_EQ(8u, pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::u16string number(1, static_cast<char16_t>(u'1' + i));
    EXPECT_NE(std::u16string::npos, pages[i].find(u"DRAFTTestUser : Report" + number + u" p."));
  }
  const std::vector<std::string> calls = sim::DriverCalls();
  const auto stamps = Bracketed(calls, from, 0x5003), lines = Bracketed(calls, from, 0x5008);
  ASSERT_EQ(8u, stamps.size());
  ASSERT_EQ(8u, lines.size());
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ((std::vector<std::string>{"DrvTextOut -> ok", "DrvStrokePath -> ok"}), stamps[i]);
    EXPECT_EQ(3u, lines[i].size());  // user and document, date and time, page number
  }

  // A logo: its file named in the document's exchange file, as the document
  // property sheet writes it (setting 1333 off: with it on, the start of the
  // document drops a logo).
  bmp_fixture::FileShape logo;
  logo.width = 24;
  logo.height = 16;
  const std::vector<uint8_t> bmp = bmp_fixture::Build(logo);
  CreateDirectoryW(TEXT("C:\\Stamps"), nullptr);
  ASSERT_TRUE(sim_file::Write(TEXT("C:\\Stamps\\logo.bmp"), bmp.data(), bmp.size()));
  const WCHAR* exchange = TEXT("C:\\Stamps\\report.dat");
  ASSERT_TRUE(sim_file::Write(exchange, "", 0));
  {
    HANDLE handle = nullptr;
    std::u16string name = printer.name;
    ASSERT_TRUE(OpenPrinterW(name.data(), &handle, nullptr));
    SettingsModel* model = ddm_Open(handle);
    ASSERT_NE(nullptr, model);
    auto stored = std::make_unique<SettingsBuffer>();
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_EQ(1, ddm_SetDefaults(model, stored.get(), device.get(), name.c_str()));
    const WCHAR* path = TEXT("C:\\Stamps\\logo.bmp");
    const uint16_t scale = 1000;
    EXPECT_EQ(ITEM_OK, ddm_SetValue(1857, stored.get(), device.get(), DDMTYPE_STRING, 2 * (lstrlenW(path) + 1), &path));
    EXPECT_EQ(ITEM_OK, ddm_SetValue(1856, stored.get(), device.get(), DDMTYPE_WORD, 2, &scale));
    EXPECT_EQ(1, prv_SaveBlocks(handle, model, exchange, 0, nullptr, 0, stored->bytes + kNdevOffset, nullptr, 0));
    ddm_Close(model);
    ClosePrinter(handle);
  }
  from = sim::DriverCalls().size();
  const Printed logos = Print({tolv_sample::JobTextOf(374, exchange), tolv_sample::JobTextOf(297, u"Logo"),
                               tolv_sample::JobTextOf(299, u""), Setting(303, 0x101), Setting(1288, 0),
                               Setting(1287, 0), Setting(1333, 0)});
  const auto drawn = Bracketed(sim::DriverCalls(), from, 0x5003);
  ASSERT_EQ(8u, drawn.size());
  for (const auto& inside : drawn) EXPECT_EQ((std::vector<std::string>{"DrvStretchBlt -> ok"}), inside);
  // 24 x 16 pixels at 3780 a metre: 151 x 100 dots at 600 dpi, on every page.
  size_t images = 0;
  for (size_t at = 0; (at = logos.bytes.find("ZK_DrawImage", at)) != std::string::npos; ++at)
    images += logos.bytes.compare(logos.bytes.find(" size=", at), 12, " size=24x16 ") == 0;
  EXPECT_EQ(8u, images);
}

// The annotation prints where the page puts it, inside the printable area:
// at the foot of each sheet, and on a poster at the poster's foot, enlarged
// with the page over the last row of tiles. Its three lines are drawn under
// axes of their own (the page's content under the side's first axis).
TEST_F(PrintPath, TheAnnotationPrintsInsideThePrintableArea) {
  struct Case {
    const char* what;
    std::vector<tolv_sample::JobSetting> settings;
    size_t tilesPerPage;  // sheet sides of one page
    size_t footTiles;     // of them, the last ones carry the page's foot
  } cases[] = {
      {"one page a sheet", {}, 1, 1},
      {"a 2x2 poster", {Setting(321, 1), Setting(296, 514)}, 4, 2},
      {"a 3x3 poster", {Setting(321, 1), Setting(296, 771)}, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tolv_sample::JobSetting> settings = tolv_sample::AnnotationSettings();
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    const Printed printed = Print(settings, {}, 2);
    ASSERT_EQ(2 * c.tilesPerPage, printed.job.sides.size());
    for (size_t i = 0; i < printed.job.sides.size(); ++i) {
      const sheets::Side& side = printed.job.sides[i];
      SCOPED_TRACE("side " + std::to_string(i + 1));
      const std::array<double, 4>& p = side.printable;
      ASSERT_LT(p[0], p[2]);
      size_t inside = 0;
      for (const sheets::Mark& m : side.marks) {
        if (m.kind != "glyph" || m.axis <= 0 || Near(side.axisMatrices[static_cast<size_t>(m.axis)],
                                                         side.axisMatrices[0]))
          continue;
        // Each line's height prints whole on a sheet, or the line is another
        // row's. (A poster's line may run on over the next tile of its row;
        // a glyph's right edge is only estimated from the glyphs' spacing.)
        const bool across = m.right > p[0] && m.left < p[2];
        const bool within = m.top >= p[1] && m.bottom <= p[3] && (c.tilesPerPage > 1 || m.left >= p[0]);
        const bool beyond = m.bottom <= p[1] || m.top >= p[3] || !across;
        EXPECT_TRUE((within && across) || (beyond && c.tilesPerPage > 1))
            << m.left << "," << m.top << " " << m.right << "," << m.bottom;
        inside += within && across;
      }
      const bool foot = i % c.tilesPerPage >= c.tilesPerPage - c.footTiles;
      if (foot) {
        EXPECT_GT(inside, 0u) << "the page's foot carries its annotation";
      } else {
        EXPECT_EQ(0u, inside);
      }
    }
  }
}

// An annotation line as the printer drew it: the characters drawn under an
// axis of its own (one that places no page), and their extent on the sheet.
struct PrintedLine {
  std::u16string text;
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};

// The annotation lines of each side, in the order the printer received them.
std::vector<std::vector<PrintedLine>> AnnotationLines(const Printed& printed) {
  // The characters drawn on each side under each of its axes.
  std::vector<std::vector<std::u16string>> texts;
  for (size_t at = 0; (at = printed.bytes.find("\nZK_", at)) != std::string::npos;) {
    ++at;
    if (printed.bytes.compare(at, 12, "ZK_StartPage") == 0) texts.emplace_back();
    if (texts.empty()) continue;
    if (printed.bytes.compare(at, 10, "ZK_SetAxis") == 0) texts.back().emplace_back();
    const size_t value = printed.bytes.find(" value=", at), end = printed.bytes.find('\n', at);
    if (printed.bytes.compare(at, 15, "ZK_DrawDataFont") == 0 && value < end && !texts.back().empty())
      texts.back().back() += static_cast<char16_t>(std::strtoul(printed.bytes.c_str() + value + 7, nullptr, 10));
  }
  std::vector<std::vector<PrintedLine>> sides;
  EXPECT_EQ(printed.job.sides.size(), texts.size());
  for (size_t i = 0; i < printed.job.sides.size() && i < texts.size(); ++i) {
    const sheets::Side& side = printed.job.sides[i];
    const std::vector<sample_pages::Placed> pages = sample_pages::PagesOnSide(side);
    EXPECT_EQ(side.axisMatrices.size(), texts[i].size());
    std::vector<PrintedLine> lines(std::min(side.axisMatrices.size(), texts[i].size()));
    for (size_t a = 0; a < lines.size(); ++a) {
      bool onPage = false;
      for (const sample_pages::Placed& page : pages) onPage = onPage || Near(side.axisMatrices[a], page.axis);
      if (!onPage) lines[a].text = texts[i][a];
    }
    for (const sheets::Mark& m : side.marks) {
      if (m.kind != "glyph" || m.axis < 0 || static_cast<size_t>(m.axis) >= lines.size() ||
          lines[static_cast<size_t>(m.axis)].text.empty())
        continue;
      PrintedLine& line = lines[static_cast<size_t>(m.axis)];
      line.left = std::fmin(line.left, m.left);
      line.top = std::fmin(line.top, m.top);
      line.right = std::fmax(line.right, m.right);
      line.bottom = std::fmax(line.bottom, m.bottom);
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const PrintedLine& l) { return l.text.empty(); }),
                lines.end());
    sides.push_back(std::move(lines));
  }
  return sides;
}

// A line's text for a message.
std::string Utf8(const std::u16string& text) {
  std::string out(text.size() * 3, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// No two annotation lines of a side meet.
void ExpectApart(const std::vector<PrintedLine>& lines) {
  for (size_t a = 0; a < lines.size(); ++a) {
    for (size_t b = a + 1; b < lines.size(); ++b) {
      const PrintedLine &p = lines[a], &q = lines[b];
      const bool overlap = p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
      EXPECT_FALSE(overlap) << Utf8(p.text) << " [" << p.left << ", " << p.right << "] over " << Utf8(q.text) << " ["
                            << q.left << ", " << q.right << "]";
    }
  }
}

// A booklet side carries two pages, each drawn whole into its half: each
// page's annotation comes out at the foot of its own half. No two
// annotation lines of a side overlap, and the page numbers they print are
// the side's own pages.
TEST_F(PrintPath, EachBookletPageCarriesItsOwnAnnotation) {
  std::vector<tolv_sample::JobSetting> settings = tolv_sample::AnnotationSettings();
  settings.push_back(Setting(321, 2));
  const Printed printed = Print(settings);
  ASSERT_EQ(4u, printed.job.sides.size());
  const std::vector<std::vector<PrintedLine>> sides = AnnotationLines(printed);
  ASSERT_EQ(4u, sides.size());
  for (size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE("side " + std::to_string(i + 1));
    const std::vector<PrintedLine>& lines = sides[i];
    ASSERT_EQ(6u, lines.size()) << "three lines a page";
    ExpectApart(lines);
    std::vector<int> numbers, own;
    for (const PrintedLine& line : lines) {
      const std::u16string& text = line.text;
      if (text.size() > 3 && text.compare(text.size() - 3, 3, u" p.") == 0)
        numbers.push_back(std::stoi(std::string(text.begin(), text.end() - 3)));
    }
    for (const sample_pages::Placed& page : sample_pages::PagesOnSide(printed.job.sides[i])) own.push_back(page.page);
    std::sort(numbers.begin(), numbers.end());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, numbers);
  }
}

// A document name long enough to reach the next line at the sheet's foot:
// the line of the user and the document is cut short with an ellipsis so
// that no two lines of a side meet, on every layout, while the date, the
// time and the page number print whole, each found by its text on every foot.
TEST_F(PrintPath, ALongDocumentNameIsCutBeforeTheNextAnnotationLine) {
  const std::u16string name42 = u"Minutes of the annual general meeting 2026";
  std::u16string name108 = u"Minutes of the annual general meeting of the members of the association held in the main";
  name108 += u" hall on 14 December";
  ASSERT_EQ(42u, name42.size());
  ASSERT_EQ(108u, name108.size());
  struct Layout {
    const char* what;
    std::vector<tolv_sample::JobSetting> settings;
    int pages;
    size_t linesASide;
    bool cuts42;  // the shorter name reaches the date on this layout's sides
  } layouts[] = {
      {"one page a sheet", {}, 2, 3, true},
      {"two up (the sheet turned: its foot is the longer edge)", {Setting(295, 2)}, 2, 3, false},
      {"four up", {Setting(295, 4)}, 4, 3, true},
      {"booklet", {Setting(321, 2)}, 4, 6, true},
      {"a 2x2 poster", {Setting(321, 1), Setting(296, 514)}, 1, 3, true},
  };
  for (const std::u16string& name : {name42, name108}) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(layout.what) + ", a name of " + std::to_string(name.size()));
      std::vector<tolv_sample::JobSetting> settings = tolv_sample::AnnotationSettings();
      settings.insert(settings.end(), layout.settings.begin(), layout.settings.end());
      const Printed printed = Print(settings, {}, layout.pages, name);
      const std::vector<std::vector<PrintedLine>> sides = AnnotationLines(printed);
      ASSERT_FALSE(sides.empty());
      const bool cuts = layout.cuts42 || name.size() > 42;
      for (size_t i = 0; i < sides.size(); ++i) {
        SCOPED_TRACE("side " + std::to_string(i + 1));
        const std::vector<PrintedLine>& lines = sides[i];
        ASSERT_EQ(layout.linesASide, lines.size());
        ExpectApart(lines);
        size_t users = 0, dates = 0, numbers = 0;
        for (const PrintedLine& line : lines) {
          const std::u16string& text = line.text;
          // The page number whole: digits, then " p.".
          numbers += text.size() > 3 && text.compare(text.size() - 3, 3, u" p.") == 0 &&
                     text.find_first_not_of(u"0123456789") == text.size() - 3;
          if (text.rfind(u"TestUser : ", 0) == 0) {
            ++users;
            if (!cuts) {
              EXPECT_EQ(u"TestUser : " + name, text) << Utf8(text);
              continue;
            }
            // The name is kept as far as it fits, then the ellipsis.
            ASSERT_GT(text.size(), 12u) << Utf8(text);
            EXPECT_EQ(u'\u2026', text.back()) << Utf8(text);
            const std::u16string kept = text.substr(11, text.size() - 12);
            EXPECT_EQ(0u, name.rfind(kept, 0)) << Utf8(text);
          }
          dates += text == u"03/02/2026 : 09:00";
        }
        EXPECT_EQ(layout.linesASide / 3, users);
        EXPECT_EQ(layout.linesASide / 3, dates);
        EXPECT_EQ(layout.linesASide / 3, numbers);
      }
    }
  }
}

// A stamp of the longest text is set small enough that every glyph of it
// and its frame print inside the printable area, whatever its characters'
// widths (the widest capitals are wider than the size, narrow letters give
// a larger size).
TEST_F(PrintPath, TheLongestStampAndItsFrameFitThePage) {
  for (const char16_t c : {u'W', u'i', u'@'}) {
    SCOPED_TRACE(static_cast<char>(c));
    const Printed printed = Print(tolv_sample::TextStampSettings(std::u16string(64, c)), {}, 1);
    ASSERT_EQ(1u, printed.job.sides.size());
    const sheets::Side& side = printed.job.sides[0];
    const std::array<double, 4>& p = side.printable;
    ASSERT_LT(p[0], p[2]);
    size_t glyphs = 0, paths = 0;
    for (const sheets::Mark& m : side.marks) {
      if (m.kind != "glyph" && m.kind != "path") continue;
      ++(m.kind == "glyph" ? glyphs : paths);
      EXPECT_TRUE(m.left >= p[0] && m.right <= p[2] && m.top >= p[1] && m.bottom <= p[3])
          << m.kind << " " << m.left << "," << m.top << " " << m.right << "," << m.bottom;
    }
    EXPECT_GT(glyphs, 0u);
    EXPECT_GT(paths, 0u) << "the frame";
  }
}

// On an incomplete last N-up sheet the decorations are drawn once: 3 pages
// at 2 up are 2 sheets, a stamp on each of the 3 pages and the annotation
// on each of the 2 sheets (the page added at the end of the document raises
// its own end of page, which draws nothing more).
TEST_F(PrintPath, AnIncompleteLastNupSheetGetsItsDecorationsOnce) {
  std::vector<tolv_sample::JobSetting> settings = tolv_sample::TextStampSettings(u"DRAFT");
  const std::vector<tolv_sample::JobSetting> annotation = tolv_sample::AnnotationSettings();
  settings.insert(settings.end(), annotation.begin(), annotation.end());
  settings.push_back(Setting(295, 2));
  const size_t from = sim::DriverCalls().size();
  const Printed printed = Print(settings, {}, 3);
  EXPECT_EQ(2, printed.job.sheets);
  const std::vector<std::string> calls = sim::DriverCalls();
  EXPECT_EQ(3u, Bracketed(calls, from, 0x5003).size()) << "stamps";
  EXPECT_EQ(2u, Bracketed(calls, from, 0x5008).size()) << "annotations";
}

// A reset right after the document started, to three collated copies: the
// header is built again and the printer is asked for three.
TEST_F(PrintPath, AResetRightAfterStartDocTakesItsCopies) {
  const std::vector<BYTE> reset = tolv_sample::ApplicationDevmode(printer.name, {Setting(12, 3), Setting(18, 1)});
  ASSERT_FALSE(reset.empty());
  tolv_sample::PrintSteps steps;
  steps.afterStart = [&](HDC dc) { return ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(reset.data())) == dc; };
  const Printed printed = Print({Setting(18, 1)}, steps, 2);
  EXPECT_EQ(3, printed.job.copies);
  EXPECT_NE(std::string::npos, printed.bytes.find("@PJL SET QTY=3\n")) << printed.bytes.substr(0, 600);
  EXPECT_EQ(std::string::npos, printed.bytes.find("@PJL SET QTY=1\n"));
}

// An application prints with the job-start prompt on: the user's answers in
// the driver's dialog reach the printer in the job's owner line (the login
// of group 1 sends the owner as unknown); Cancel sends nothing at all.
TEST_F(PrintPath, TheJobStartPromptsAnswersReachThePrinter) {
  ASSERT_NO_FATAL_FAILURE(PromptAtJobStart());
  ASSERT_TRUE(features->Use(0x2000000, 0));  // feature 25: the job's owner goes in an owner line
  const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(printer.name, {});
  ASSERT_FALSE(devmode.empty());
  struct Case {
    const char* what;
    std::vector<sim::UiStep> steps;
    const char* ownerLine;  // null: Cancel, no job
  } cases[] = {
      {"group 0", {sim::ui::Type(IDC_JSP_NAME, u"Ann Lee"), sim::ui::Type(IDC_JSP_ACCOUNT, u"Sales"), sim::ui::Ok()},
       ":Ann Lee"},
      {"cancelled", {sim::ui::Type(IDC_JSP_NAME, u"Bob"), sim::ui::Cancel()}, nullptr},
      // The user's choice of group 1 is kept for the jobs after this one.
      {"group 1", {sim::ui::Click(IDC_JSP_GROUP1), sim::ui::Type(IDC_JSP_LOGIN, u"ann"), sim::ui::Ok()},
       ":UnknownUser"},
  };
  for (const Case& c : cases) {
    sim::ClearPortBytes(tolv_sample::kPort);
    const size_t jobs = sim::Jobs(printer.name).size();
    sim::ScriptUi(c.steps);
    if (!c.ownerLine) sim::ScriptMessageBoxes({IDOK});
    std::string error;
    const int job = tolv_sample::PrintDocument(printer.name, u"Minutes", 1,
                                               reinterpret_cast<const DEVMODEW*>(devmode.data()), &error);
    EXPECT_EQ(0u, sim::PendingUiSteps()) << c.what;
    ASSERT_TRUE(sim::DrainDespooler());
    const std::vector<BYTE> bytes = sim::PortBytes(tolv_sample::kPort);
    const std::string prn(bytes.begin(), bytes.end());
    if (!c.ownerLine) {
      EXPECT_EQ(0, job) << c.what;
      EXPECT_TRUE(prn.empty()) << c.what;
      EXPECT_EQ(jobs, sim::Jobs(printer.name).size()) << c.what;
      continue;
    }
    EXPECT_GT(job, 0) << c.what << ": " << error;
    const size_t owner = prn.find("@JOAU=");
    ASSERT_NE(std::string::npos, owner) << c.what << prn.substr(0, 800);
    EXPECT_NE(std::string::npos, prn.find(c.ownerLine, owner)) << c.what << prn.substr(owner, 80);
  }
  features->Use(0, 0);
}

// A fax to two destinations as the demo sends it, on every layout: each
// destination's own spooler job with its job header, its PJL fax line
// naming it alone, its cover sheet naming its recipient first, then the
// document's sheet sides; what the run's summary reads from the printer's
// bytes finds the two jobs and their numbers.
TEST_F(PrintPath, AFaxToEachDestinationIsAJobOfItsOwnOnEveryLayout) {
  ASSERT_NO_FATAL_FAILURE(UseFaxProductWithDestinations());
  struct Case {
    const char* what;
    std::vector<tolv_sample::JobSetting> settings;
    size_t sides;  // of the document in each job, after its cover
  } cases[] = {
      {"plain", {}, 8},
      {"two copies", {Setting(12, 2), Setting(18, 1)}, 8},
      {"two up", {Setting(295, 2)}, 4},
      {"four up", {Setting(295, 4)}, 2},
      {"booklet", {Setting(321, 2)}, 4},
      {"2x2 poster", {Setting(321, 1), Setting(296, 514)}, 32},
      {"long-edge duplex", {Setting(16, 2)}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tolv_sample::JobSetting> settings = tolv_fax::JobSettings(2);
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    const size_t before = sim::Jobs(printer.name).size();
    const Printed printed = Print(settings);
    const std::vector<sim::JobRecord> jobs = sim::Jobs(printer.name);
    ASSERT_EQ(before + 2, jobs.size());
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE("destination " + std::to_string(i + 1));
      const std::string bytes(jobs[before + i].bytes.begin(), jobs[before + i].bytes.end());
      const std::string number = i == 0 ? "5551" : "5552", other = i == 0 ? "5552" : "5551";
      const size_t header = bytes.find("@PJL ENTER LANGUAGE="), fax = bytes.find("@FANU=" + number + "{");
      ASSERT_NE(std::string::npos, header);
      ASSERT_NE(std::string::npos, fax);
      EXPECT_LT(fax, header);
      EXPECT_EQ(std::string::npos, bytes.find("@FANU=" + other));
      // The cover first: its recipient on the job's first sheet side.
      const size_t recipient = bytes.find(i == 0 ? "Recipient 1" : "Recipient 2");
      ASSERT_NE(std::string::npos, recipient);
      EXPECT_LT(header, recipient);
      EXPECT_LT(recipient, bytes.find("ZK_ShowPage"));
      size_t pages = 0;
      for (size_t at = bytes.find("ZK_StartPage"); at != std::string::npos; at = bytes.find("ZK_StartPage", at + 1))
        ++pages;
      EXPECT_EQ(1 + c.sides, pages);
    }
    // The summary counts the jobs the printer received by their headers,
    // and names each one's destination.
    const std::vector<std::string> headers = tolvprint::HeadersAsReceived(printed.bytes);
    ASSERT_EQ(2u, headers.size());
    std::vector<std::string> numbers = {tolvprint::FaxDestination(headers[0]), tolvprint::FaxDestination(headers[1])};
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ((std::vector<std::string>{"5551", "5552"}), numbers);
    ASSERT_EQ(2u, printed.job.jobs.size());
    EXPECT_EQ(2 * (1 + c.sides), printed.job.sides.size());
  }
}

}  // namespace
