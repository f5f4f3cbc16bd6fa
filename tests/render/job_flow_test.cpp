// A document printed by an application through the GDI client on the
// sample printer: what reaches the spooler job (the drawing-library
// stand-in writes one line per call), direct and side-buffered sides, blank
// pages, aborts, and the temp files a job leaves behind.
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

class JobFlow : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    sim::SetJobDevmodeSource([this](HANDLE, const std::u16string&, const DEVMODEW* application) {
      std::vector<BYTE> devmode = Job(application);
      for (const auto& change : changes) Set(devmode, change.id, change.type, change.value);
      return devmode;
    });
  }
  void Setting(uint16_t id, uint16_t type, int32_t value) { changes.push_back({id, type, value}); }

  // Prints `pages` pages (each drawn by `draw` when given) and answers the
  // calls that reached the job, one per line, without the library's own
  // start-up line.
  std::vector<std::string> Print(int pages, const std::function<void(HDC, int)>& draw = nullptr) {
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, nullptr);
    EXPECT_NE(nullptr, dc);
    if (!dc) return {};
    DOCINFOW doc = {sizeof doc, TEXT("Flow"), nullptr, nullptr, 0};
    jobId = StartDocW(dc, &doc);
    EXPECT_GT(jobId, 0);
    for (int page = 0; page < pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      if (draw) draw(dc, page);
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    return JobLines();
  }
  std::vector<std::string> JobLines() {
    sim::JobRecord record;
    EXPECT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
    std::vector<std::string> lines;
    std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("ZK_Initialize", 0) == 0) continue;
      lines.push_back(line.substr(0, line.find(' ')));
    }
    return lines;
  }

  struct Change {
    uint16_t id, type;
    int32_t value;
  };
  std::vector<Change> changes;
  int jobId = 0;
};

// One sheet side as the library sees it: the page start with its colour
// parameters, the page's axis and graphics modes, show page and end page.
const std::vector<std::string> kSide = {"ZK_StartPage",    "ZK_SetColorParameter", "ZK_SetAxis", "ZK_SetGraphicsMode",
                                        "ZK_AdjustStroke", "ZK_ShowPage",          "ZK_EndPage"};
const std::vector<std::string> kJobStart = {"ZK_StartJob", "ZK_SetRasterSmoothingMode", "ZK_SetPatternResolution"};
const std::vector<std::string> kJobEnd = {"ZK_EndJob", "ZK_Finalize"};

std::vector<std::string> Expected(int sides) {
  std::vector<std::string> lines = kJobStart;
  for (int i = 0; i < sides; ++i) lines.insert(lines.end(), kSide.begin(), kSide.end());
  lines.insert(lines.end(), kJobEnd.begin(), kJobEnd.end());
  return lines;
}

TEST_F(JobFlow, TwoBlankPagesMakeOneJobWithTwoPagesInTheLibrary) {
  EXPECT_EQ(Expected(2), Print(2));
  EXPECT_EQ(1u, sim::Jobs(printer.name).size());
}

}  // namespace
