// An application that knows this driver switches the pass-through on and
// overrides pages per sheet and duplex with ExtEscape on a printer DC: the
// job is printed with the overrides, and the DC's settings are its own
// again once the document has ended.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_driver_fixture.h"

namespace {

namespace sim = winsys::sim;

std::vector<char> Control(uint16_t sub, uint16_t argument) {
  return {8, 0, 0, 0, static_cast<char>(sub & 0xFF), static_cast<char>(sub >> 8), static_cast<char>(argument & 0xFF),
          static_cast<char>(argument >> 8)};
}

class AppEscapesOnPrinterDc : public SamplePrinterDriver {
 protected:
  // The application's DEVMODE offers duplex; images need the job language off.
  std::vector<BYTE> ChangedJob(const DEVMODEW* application) override {
    std::vector<BYTE> devmode = Job(application);
    Set(devmode, 6, DDMTYPE_DWORD, Get(devmode, 6) | DM_DUPLEX);
    if (laterJob) Set(devmode, 1332, DDMTYPE_BOOL, 1);
    DeviceBuffer device{};
    for (const auto& change : jobChanges)
      EXPECT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, change.first, change.second)) << change.first;
    return devmode;
  }
  bool laterJob = false;  // the job version that offers the later application features
  int Escape(HDC dc, uint16_t code, uint16_t sub, uint16_t argument, uint16_t* answer = nullptr) {
    const std::vector<char> in = Control(sub, argument);
    return ExtEscape(dc, code, static_cast<int>(in.size()), in.data(), answer ? 2 : 0,
                     reinterpret_cast<LPSTR>(answer));
  }
  // The side ends that reached the job.
  int Sides(DWORD jobId) {
    sim::JobRecord record;
    EXPECT_TRUE(sim::FindJob(jobId, &record));
    std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
    int sides = 0;
    for (std::string line; std::getline(in, line);) sides += line.rfind("ZK_ShowPage", 0) == 0 ? 1 : 0;
    return sides;
  }
};

TEST_F(AppEscapesOnPrinterDc, OverridesHoldForTheJobAndTheSettingsComeBack) {
  HDC dc = CreateJobDc();
  ASSERT_NE(nullptr, dc);
  char signature[4] = {};
  const std::vector<char> ask = Control(25989, 0);
  EXPECT_EQ(1, ExtEscape(dc, 4209, 8, ask.data(), 4, signature));
  EXPECT_EQ(0, std::string(signature, 4).compare("EPVQ"));
  // Pass-through off: the overrides are not taken.
  EXPECT_EQ(0, Escape(dc, 4212, 4868, 4));
  ASSERT_EQ(1, Escape(dc, 4209, 1, 0));
  ASSERT_EQ(1, Escape(dc, 4212, 4868, 4));     // 4 pages per sheet
  ASSERT_EQ(1, Escape(dc, 4212, 4866, 4882));  // long-edge duplex
  uint16_t pages = 0, duplex = 0;
  ASSERT_EQ(1, Escape(dc, 4212, 4867, 0, &pages));
  EXPECT_EQ(1, pages) << "the settings are the DC's own before the job";

  DOCINFOW doc = {sizeof doc, TEXT("Overrides"), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &doc);
  ASSERT_GT(jobId, 0);
  for (int page = 0; page < 5; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    Rectangle(dc, 100, 100, 400, 300);
    if (page == 0) {
      // The job's settings show the overrides once its output has started.
      EXPECT_EQ(1, Escape(dc, 4212, 4867, 0, &pages));
      EXPECT_EQ(4, pages);
      EXPECT_EQ(1, Escape(dc, 4212, 4865, 0, &duplex));
      EXPECT_EQ(4882, duplex);
    }
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  // Five pages four to a side make two sides.
  EXPECT_EQ(2, Sides(static_cast<DWORD>(jobId)));
  EXPECT_EQ(1, Escape(dc, 4212, 4867, 0, &pages));
  EXPECT_EQ(1, pages) << "restored after the job";
  EXPECT_EQ(1, Escape(dc, 4212, 4865, 0, &duplex));
  EXPECT_EQ(4881, duplex);
  EXPECT_TRUE(DeleteDC(dc));
}

// The colour sub-mode (escape 4211) decides each side's colour kind: 4611
// a monochrome page whatever it shows, 4612 a colour page, 4613 the page's
// own colours (a colour picture, or only black lines). The application
// features of this escape need the later job version.
TEST_F(AppEscapesOnPrinterDc, TheColourSubModeDecidesEachPagesColour) {
  laterJob = true;
  ASSERT_NO_FATAL_FAILURE(ChangePrinterSettings({{8205, 0x03010000}}));
  auto picture = [](HDC dc) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t pixels[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // red and green
    EXPECT_EQ(1, StretchDIBits(dc, 100, 300, 2, 1, 0, 0, 2, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY));
  };
  auto lines = [](HDC dc) { EXPECT_TRUE(Rectangle(dc, 100, 100, 400, 300)); };
  struct Page {
    uint16_t sub;
    std::function<void(HDC)> draw;
    const char* mode;
  } pages[] = {
      {4611, picture, "MONOCHROME"}, {4612, lines, "COLOR"}, {4613, picture, "COLOR"}, {4613, lines, "MONOCHROME"}};
  HDC dc = CreateJobDc();
  ASSERT_NE(nullptr, dc);
  ASSERT_EQ(1, Escape(dc, 4209, 1, 0));
  ASSERT_EQ(1, ExtEscape(dc, 4211, 2, "\x01\x12", 0, nullptr));  // 4609: the sub-mode on
  DOCINFOW doc = {sizeof doc, TEXT("Sub-mode"), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &doc);
  ASSERT_GT(jobId, 0);
  for (const Page& p : pages) {
    const char sub[2] = {static_cast<char>(p.sub & 0xFF), static_cast<char>(p.sub >> 8)};
    ASSERT_EQ(1, ExtEscape(dc, 4211, 2, sub, 0, nullptr)) << p.sub;
    ASSERT_GT(StartPage(dc), 0);
    p.draw(dc);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
  std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
  std::vector<std::string> modes;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(":MODE[");
    if (line.rfind("@PJL COMMENT QVJOBINFO PAGEINFO=", 0) == 0 && at != std::string::npos)
      modes.push_back(line.substr(at + 6, line.find(']', at) - at - 6));
  }
  std::vector<std::string> want;
  for (const Page& p : pages) want.push_back(p.mode);
  EXPECT_EQ(want, modes);
}

// Pages per sheet does not lay out a poster: a poster job keeps its size
// when the application overrides pages per sheet, and prints its tiles.
TEST_F(AppEscapesOnPrinterDc, APosterKeepsItsSizeWhenPagesPerSheetIsOverridden) {
  jobChanges = {{270, 2}, {321, 1}, {296, 514}};
  for (const uint16_t pages : {0, 2}) {
    HDC dc = CreateJobDc();
    ASSERT_NE(nullptr, dc);
    ASSERT_EQ(1, Escape(dc, 4209, 1, 0));
    if (pages) {
      ASSERT_EQ(1, Escape(dc, 4212, 4868, pages));
    }
    DOCINFOW doc = {sizeof doc, TEXT("Poster"), nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &doc);
    ASSERT_GT(jobId, 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(Rectangle(dc, 100, 100, 400, 300));
    EXPECT_GT(EndPage(dc), 0) << pages;
    EXPECT_GT(EndDoc(dc), 0) << pages;
    EXPECT_EQ(4, Sides(static_cast<DWORD>(jobId))) << "a 2 x 2 poster, pages per sheet " << pages;
    EXPECT_TRUE(DeleteDC(dc));
  }
}

}  // namespace
