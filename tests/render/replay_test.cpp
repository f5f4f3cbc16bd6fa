// Recorded jobs replayed in their final order: an application prints
// through the GDI client on the sample printer (its DDD given the features a
// case needs) and the pages are read back from what reached the spooler job:
// copies, collation, reverse order, two-pass duplex and covers. Then the side
// player and the two-pass count on a PDEV, step by step.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ddd_internal.h"
#include "gdi_driver_fixture.h"
#include "render/device/ddi_entry.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"
#include "render/job/output_channel.h"
#include "tools/install/ddd_features.h"

namespace {

namespace sim = winsys::sim;
using tolv_install::DddFeatures;

constexpr uint32_t kDriverCopies = 0x10000;           // feature word 0
constexpr uint32_t kCovers = 1u << (38 - 32);         // feature word 1: front, end and separator sheets
constexpr uint32_t kTwoPass = 1u << (55 - 32);        // feature word 1: two-pass duplex

class Replay : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    features = std::make_unique<DddFeatures>(printer.dddPath);
  }

  // Prints `pages` pages, page n marked by a rectangle n pixels wide, on a
  // DC made with the application's DEVMODE, and answers the job's bytes.
  std::string Print(int pages, const DEVMODEW* application = nullptr) {
    const size_t jobs = sim::Jobs(printer.name).size();
    HDC dc = CreateJobDc(application);
    EXPECT_NE(nullptr, dc);
    if (!dc) return {};
    DOCINFOW doc = {sizeof doc, TEXT("Replay"), nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &doc);
    EXPECT_GT(jobId, 0);
    for (int page = 1; page <= pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      EXPECT_TRUE(Rectangle(dc, 100, 100, 100 + page, 200));
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    sim::JobRecord record;
    EXPECT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
    EXPECT_EQ(jobs + 1, sim::Jobs(printer.name).size());  // one spooler job
    return std::string(record.bytes.begin(), record.bytes.end());
  }

  std::unique_ptr<DddFeatures> features;
};

// The sheet sides of a job as the printer gets them, one word each: the
// page's number, or "-" for a blank sheet.
std::string Sides(const std::string& job) {
  std::string sides, line, side;
  std::istringstream in(job);
  bool open = false;
  while (std::getline(in, line)) {
    const std::string name = line.substr(0, line.find(' '));
    if (name == "ZK_StartPage") {
      open = true;
      side = "-";
    } else if (open && name == "ZK_DrawRectangle") {
      // Page n's rectangle is n pixels wide: its right edge is inclusive.
      std::istringstream at(line.substr(line.find("rect=") + 5));
      float left = 0, top = 0, right = 0;
      char comma;
      at >> left >> comma >> top >> comma >> right;
      side = std::to_string(static_cast<int>(right - left + 1.5f));
    } else if (open && name == "ZK_EndPage") {
      sides += (sides.empty() ? "" : " ") + side;
      open = false;
    }
  }
  return sides;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Replay, RecordedJobsReachThePrinterInTheirFinalOrder) {
  using Settings = std::vector<std::pair<uint16_t, int32_t>>;
  const Settings copies = {{12, 2}, {18, 1}};
  // Custom papers by their width and length (settings 10 and 9).
  const int32_t kSizeFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  const Settings kSmallPaper = {{6, kSizeFields}, {8, 256}, {10, 1450}, {9, 2100}};
  const Settings kSmallestDuplexPaper = {{6, kSizeFields}, {8, 256}, {10, 1480}, {9, 2100}};
  auto with = [](Settings a, const Settings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    uint32_t word0, word1;
    Settings settings;
    int pages;
    const char* sides;
    const char* trailer;  // a line the trailer must hold
    int secondPass = 0;   // two-pass duplex: the page pass two starts at
  };
  const Case cases[] = {
      {"copies the printer makes", 0, 0, copies, 3, "1 2 3", "JOBCOPIES=2"},
      {"collated copies the driver makes", kDriverCopies, 0, copies, 3, "1 2 3 1 2 3", "JOBCOPIES=1"},
      {"the driver's copies in the sheet estimate", kDriverCopies, 0, copies, 3, "1 2 3 1 2 3", "ESTIMATEDSHEETS=6"},
      {"the printer's copies in the sheet estimate", 0, 0, copies, 3, "1 2 3", "ESTIMATEDSHEETS=6"},
      {"uncollated copies stay the printer's", kDriverCopies, 0, {{12, 2}, {18, 0}}, 3, "1 2 3", "PAGECOPIES=2"},
      {"reverse order", 0, 0, {{1312, 1}}, 3, "3 2 1", "PAGEORDER=NTO1"},
      {"reverse order of one page", 0, 0, {{1312, 1}}, 1, "1", "LOGICALPAGES=1"},
      {"reverse order of driver copies", kDriverCopies, 0, with(copies, {{1312, 1}}), 3, "3 2 1 3 2 1", "LOGICALPAGES=3"},
      {"reverse duplex: the odd sheet's blank back first", 0, 0, {{16, 2}, {1312, 1}}, 3, "- 3 2 1", "DUPLEXTYPE=DUPLEX"},
      // A paper outside the model's duplex size range (A5 to Ledger) cannot
      // be printed on both sides: its sheets get no blank backs.
      {"a paper too small for duplex: no blank back", 0, 0, with(kSmallPaper, {{16, 2}, {1312, 1}}), 3, "3 2 1",
       nullptr},
      {"the smallest paper for duplex", 0, 0, with(kSmallestDuplexPaper, {{16, 2}, {1312, 1}}), 3, "- 3 2 1",
       nullptr},
      {"duplex driver copies: each copy on sheets of its own", kDriverCopies, 0, with(copies, {{16, 2}}), 3,
       "1 2 3 - 1 2 3 -", nullptr},
      {"a blank front cover with each copy", kDriverCopies, 0, with(copies, {{332, 2}, {333, 2}}), 2, "- 1 2 - 1 2",
       nullptr},
      {"the front cover last in reverse", kDriverCopies, 0, with(copies, {{332, 2}, {1312, 1}}), 2, "2 1 - 2 1 -",
       nullptr},
      {"an end cover with each copy", kDriverCopies, kCovers, with(copies, {{405, 1}, {408, 2}}), 2, "1 2 - 1 2 -",
       nullptr},
      {"the end cover first in reverse", kDriverCopies, kCovers, with(copies, {{405, 1}, {1312, 1}}), 2,
       "- 2 1 - 2 1", nullptr},
      // Two-pass duplex: the back sides from the last sheet to the first,
      // then the front sides from the first sheet on.
      {"two-pass, the odd sheet's blank back", 0, kTwoPass, {{16, 2}}, 3, "- 2 1 3", nullptr, 3},
      {"two-pass copies: backs of every copy first", kDriverCopies, kTwoPass, with(copies, {{16, 2}}), 4,
       "4 2 4 2 1 3 1 3", nullptr, 5},
      {"two-pass cover sheet: its back after the last back", 0, kTwoPass, {{16, 2}, {332, 2}}, 4, "4 2 - - 1 3",
       nullptr, 4},
      {"two-pass in reverse order", 0, kTwoPass, {{16, 2}, {1312, 1}}, 4, "2 4 3 1", nullptr, 3},
      {"two-pass from a one-sided tray: no blank back, no side twice", 0, kTwoPass, {{16, 2}, {265, 4}}, 3, "2 1 3",
       nullptr, 2},
      // A separator is a sheet of its own: its back among the backs, its
      // front among the fronts, between the same sheets in both passes.
      {"two-pass with a separator before the second sheet", 0, kTwoPass | kCovers,
       {{16, 2}, {406, 1}, {409, 2}, {1834, 2}}, 4, "4 - 2 1 - 3", nullptr, 4},
      {"two-pass with separators before the first and third sheets", 0, kTwoPass | kCovers,
       {{16, 2}, {406, 1}, {409, 2}, {1834, 1}, {1835, 3}}, 5, "- - 4 2 - - 1 3 - 5", nullptr, 6},
      {"a separator sheet between the sheets of a job drawn as it comes", 0, kCovers,
       {{16, 2}, {406, 1}, {409, 2}, {1834, 2}}, 4, "1 2 - - 3 4", nullptr},
      {"a separator keeps its place in reverse order", 0, kCovers, {{1312, 1}, {406, 1}, {409, 2}, {1834, 2}}, 3,
       "3 2 - 1", "PAGEORDER=NTO1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(features->Use(c.word0, c.word1));
    jobChanges = c.settings;
    const std::string job = Print(c.pages);
    EXPECT_EQ(c.sides, Sides(job));
    // One job, started and ended once: its header before the first side,
    // its trailer after the last.
    EXPECT_EQ(1u, Count(job, "ZK_StartJob"));
    EXPECT_EQ(1u, Count(job, "@PJL JOB "));
    EXPECT_LT(job.find("@PJL JOB "), job.find("ZK_StartPage"));
    EXPECT_EQ(1u, Count(job, "@PJL EOJ"));
    EXPECT_LT(job.rfind("ZK_EndPage"), job.find("@PJL EOJ"));
    if (c.secondPass) {
      char line[64];
      std::snprintf(line, sizeof line, "@PJL SET IWASIDE2START=%5d\n", c.secondPass);
      EXPECT_NE(std::string::npos, job.find(line)) << line;
      EXPECT_LT(job.find(line), job.find("ZK_StartPage"));
    } else {
      EXPECT_EQ(std::string::npos, job.find("IWASIDE2START"));
    }
    if (c.trailer) {
      EXPECT_NE(std::string::npos, job.find("QVJOBINFO " + std::string(c.trailer) + "\n"));
    }
  }
}

TEST_F(Replay, AnApplicationsCollatedCopiesInReverseOrderComeOutAsOneJob) {
  ASSERT_TRUE(features->Use(kDriverCopies, 0));
  jobChanges = {{1312, 1}};  // reverse order has no DEVMODE field
  DEVMODEW application = {};
  application.dmSize = sizeof application;
  application.dmFields = DM_COPIES | DM_COLLATE;
  application.dmCopies = 2;
  application.dmCollate = DMCOLLATE_TRUE;
  const std::string job = Print(3, &application);
  EXPECT_EQ("3 2 1 3 2 1", Sides(job));
  EXPECT_EQ(1u, Count(job, "ZK_StartJob"));
  EXPECT_EQ(1u, Count(job, "ZK_EndJob"));
  // One header before the first side, one trailer after the last; the
  // trailer tells of no copies left to the printer.
  EXPECT_EQ(2u, Count(job, "\x1b%-12345X"));
  EXPECT_EQ(1u, Count(job, "@PJL JOB "));
  EXPECT_LT(job.find("@PJL JOB "), job.find("ZK_StartPage"));
  const size_t trailer = job.rfind("\x1b%-12345X");
  EXPECT_LT(job.rfind("ZK_EndPage"), trailer);
  EXPECT_EQ(1u, Count(job, "@PJL EOJ"));
  EXPECT_NE(std::string::npos, job.find("QVJOBINFO JOBCOPIES=1\n", trailer));
  EXPECT_NE(std::string::npos, job.find("QVJOBINFO PAGEORDER=NTO1\n", trailer));
}

// The side player on a PDEV of the sample printer, driven as the document
// entry points drive it: a reverse-order job records every side, and the
// test plays them back itself before the job ends.
class SidePlayer : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    EnableDriver();
  }
  void TearDown() override {
    if (pdev) {
      DrvEndDoc(&surface, ED_ABORTDOC);
      library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    }
    if (jobId) EndDocPrinter(printer.handle);
    SamplePrinterDriver::TearDown();
  }
  // Starts the document with the given settings and records `pages` sides;
  // `during` runs while side n is being recorded.
  void Record(std::initializer_list<std::pair<uint16_t, int32_t>> settings, int pages,
              const std::function<void(int)>& during = nullptr) {
    pdev = reinterpret_cast<Pdev*>(EnablePdevWith(settings));
    ASSERT_NE(nullptr, pdev);
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    WCHAR name[] = TEXT("Sides");
    jobId = StartSpoolerJob(name);
    ASSERT_NE(0u, jobId);
    ASSERT_TRUE(DrvStartDoc(&surface, name, jobId));
    for (int page = 0; page < pages; ++page) {
      ASSERT_TRUE(DrvStartPage(&surface));
      ASSERT_EQ(0, job_EnsurePageContent(pdev));
      if (during) during(page);
      ASSERT_TRUE(DrvSendPage(&surface));
    }
  }
  const uint8_t* Page48() const { return pdev->channel->zk->page48.body; }

  Pdev* pdev = nullptr;
  SURFOBJ surface{};
  DWORD jobId = 0;
};

TEST_F(SidePlayer, ASideIsPlayedOnlyInsideAnOpenExtent) {
  ASSERT_NO_FATAL_FAILURE(Record({{1312, 1}}, 2));
  ASSERT_EQ(RF_EXTENT, pdev->job.record);
  EXPECT_EQ(0, job_PlaySide(pdev, 1, kPlaySetup));
  EXPECT_EQ(0, job_PlaySide(pdev, 1, kPlaySetup, nullptr, 0, 0, -1));
  EXPECT_EQ(-1, job_PlaySide(pdev, 1, kPlaySetup, nullptr, 1, 0, -1));  // its own partner
  EXPECT_EQ(-1, job_PlaySide(pdev, 2, kPlaySetup));                     // not recorded
  // No side at all: nothing to play.
  EXPECT_EQ(0, job_PlaySide(pdev, kNoSide, kPlaySetup, nullptr, kNoSide, 0, -1));
  EXPECT_EQ(1u, pdev->job.colorKind);
  pdev->job.record = 0;
  EXPECT_EQ(0, job_PlaySide(pdev, 0, kPlaySetup));
  EXPECT_EQ(-1, job_Replay(pdev));
  pdev->job.record = RF_EXTENT;
  pdev->job.flags &= ~JF_OUTPUT;
  EXPECT_EQ(-1, job_PlaySide(pdev, 0, kPlaySetup));
  pdev->job.flags |= JF_OUTPUT;
}

TEST_F(SidePlayer, AnAxisBlockIsSetThroughTheTransformWhenAsked) {
  const float recorded[6] = {0, 1, -1, 0, 5, 7};  // a quarter turn and an offset
  ASSERT_NO_FATAL_FAILURE(Record({{1312, 1}}, 1, [&](int) {
    ASSERT_EQ(0, chn_WriteBlock(pdev->channel, kBlockAxis, sizeof recorded, recorded));
  }));
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  auto axisAfter = [&](uint32_t flags, const LayoutMatrix* transform) {
    EXPECT_EQ(0, gst_SetAxis(pdev->graphics, identity));
    EXPECT_EQ(0, job_PlaySide(pdev, 0, flags, transform, kNoSide, 0, -1));
    std::vector<float> axis(6);
    gst_GetAxis(pdev->graphics, axis.data());
    return axis;
  };
  EXPECT_EQ(std::vector<float>(identity, identity + 6), axisAfter(kPlaySetup, nullptr));
  EXPECT_EQ(std::vector<float>(recorded, recorded + 6), axisAfter(kPlaySetup | kPlayAxis, nullptr));
  // The recorded axis first, then the slot's scale and offset.
  const LayoutMatrix slot = {{2, 0, 0, 3, 100, 200}};
  EXPECT_EQ((std::vector<float>{0, 3, -2, 0, 110, 221}), axisAfter(kPlaySetup | kPlayAxis, &slot));
}

TEST_F(SidePlayer, ABlockOfAnUnknownKindStopsTheSide) {
  ASSERT_NO_FATAL_FAILURE(Record({{1312, 1}}, 2, [&](int page) {
    if (page == 1) {
      ASSERT_EQ(0, chn_WriteBlock(pdev->channel, 4, 0, nullptr));
    }
  }));
  EXPECT_EQ(-1, job_PlaySide(pdev, 1, kPlaySetup));
  EXPECT_EQ(0, job_PlaySide(pdev, 0, kPlaySetup));  // the store is not left half-read
  EXPECT_NE(0, job_Replay(pdev));
}

TEST_F(SidePlayer, APageSetupTakesTheSourceOverrideAndThePartnersColour) {
  // Automatic colour: side 0 turns out colour, side 1 stays monochrome.
  ASSERT_NO_FATAL_FAILURE(Record({{1312, 1}, {270, 0}}, 2, [&](int page) {
    if (page == 0) {
      ASSERT_EQ(0, job_MarkPageColor(pdev));
    }
  }));
  struct Case {
    uint16_t side, partner;
    int16_t source;
    uint8_t colour, tray;
  } cases[] = {
      {1, kNoSide, -1, 1, 0xFF},
      {0, kNoSide, -1, 2, 0xFF},
      {1, 0, -1, 2, 0xFF},  // a booklet pair is colour when either page is
      {1, kNoSide, 9, 1, 9},
  };
  ASSERT_EQ(0, job_PlaySide(pdev, 1, kPlaySetup));
  const uint8_t recordedTray = Page48()[26];
  for (const Case& c : cases) {
    EXPECT_EQ(0, job_PlaySide(pdev, c.side, kPlaySetup, nullptr, c.partner, 0, c.source)) << c.side;
    EXPECT_EQ(c.colour, Page48()[30]) << c.side << " " << c.partner;
    EXPECT_EQ(c.tray == 0xFF ? recordedTray : c.tray, Page48()[26]) << c.source;
  }
}

TEST_F(SidePlayer, ACoverSheetIsASheetOfItsOwn) {
  // Duplex, two sides: the second is the back of the first sheet.
  ASSERT_NO_FATAL_FAILURE(Record({{1312, 1}, {16, 2}}, 2));
  pdev->layout.reverseOrder = 0;
  pdev->layout.endCover = 1;
  pdev->layout.endCoverSource = 1;
  ASSERT_EQ(0, job_PlaySide(pdev, 1, kPlaySetup));
  EXPECT_EQ(2, Page48()[33]);  // a back side
  ASSERT_EQ(0, job_Replay(pdev));
  EXPECT_EQ(1, Page48()[33]);  // the end cover, played after it, is a front
}

TEST_F(SidePlayer, TheEndCoverOfADirectJobIsASheetOfItsOwn) {
  // One page drawn directly on the front of a duplex sheet.
  ASSERT_NO_FATAL_FAILURE(Record({{270, 2}, {16, 2}}, 1));
  ASSERT_EQ(0u, pdev->job.record);
  pdev->layout.endCover = 1;
  pdev->layout.endCoverSource = 1;
  ASSERT_EQ(0, job_End(pdev));
  EXPECT_EQ(1, Page48()[32]);  // a blank sheet
  EXPECT_EQ(1, Page48()[33]);  // on the front of a sheet
}

TEST(TwoPassCount, PassOneHoldsTheBackSidesOfEveryCopyAndCover) {
  struct Case {
    const char* what;
    uint16_t sides;
    int16_t copies;
    int32_t driverCopies, frontCover;
    uint32_t endCover, twoPass;
    uint16_t count;
  } cases[] = {
      {"six sides", 6, 1, 0, 0, 0, 0, 3},
      {"ten sides, two driver copies", 10, 2, 1, 0, 0, 0, 10},
      {"copies the printer makes", 10, 2, 0, 0, 0, 0, 5},
      {"an odd side count", 5, 1, 0, 0, 0, 0, 2},
      {"one side", 1, 1, 0, 0, 0, 0, 0},
      {"blank covers per copy", 4, 2, 1, 2, 1, 0, 8},
      {"a printed front cover is a side", 4, 1, 0, 1, 0, 0, 2},
      {"more than the header can carry", 200, 999, 1, 0, 0, 0, 65533},
      {"two-pass dropped: still only counted", 6, 1, 0, 0, 0, 0x100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pdev = std::make_unique<Pdev>();
    pdev->job.flags = JF_OPEN | JF_OUTPUT;
    pdev->job.record = RF_EXTENT;
    pdev->job.extentSides = c.sides;
    pdev->job.twoPass = c.twoPass;
    pdev->job.twoPassPaperSet = 1;
    pdev->layout.twoPassDuplex = c.twoPass ? 0 : 1;
    pdev->layout.copies = c.copies;
    pdev->layout.driverCopies = c.driverCopies;
    pdev->layout.frontCoverMode = c.frontCover;
    pdev->layout.endCover = c.endCover;
    pdev->layout.reverseOrder = 1;
    // No channel and no graphics state: counting must not play a side.
    EXPECT_EQ(0, job_CountTwoPassSides(pdev.get()));
    EXPECT_EQ(c.count, pdev->job.twoPassSides);
    EXPECT_EQ(c.twoPass, pdev->job.twoPass);
    EXPECT_EQ(0u, pdev->job.twoPassPaperSet);
  }
}

}  // namespace
