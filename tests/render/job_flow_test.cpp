// A document printed by an application through the GDI client on the
// sample printer: what reaches the spooler job (the drawing-library
// stand-in writes one line per call), direct and side-buffered sides, blank
// pages, aborts, and the temp files a job leaves behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_driver_fixture.h"
#include "core/settings_blocks.h"
#include "render/device/pdev.h"
#include "render/device/ddi_entry.h"
#include "render/device/graphics_state.h"
#include "render/device/image_turn.h"
#include "render/job/job_flow.h"
#include "render/job/job_info.h"

namespace {

// A line of a library call, other than the library's own start-up line (the
// job header's and trailer's PJL lines and the stream header line have tests
// of their own).
bool CallLine(const std::string& line) {
  return line.rfind("ZK_Initialize", 0) != 0 && line.rfind("\x1b", 0) != 0 && line.rfind("@", 0) != 0 &&
         line.rfind(")", 0) != 0;
}


namespace sim = winsys::sim;

// The renderer's temporary files in the user's temporary folder.
size_t TempFiles() {
  WCHAR folder[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, folder)) return 0;
  std::u16string pattern = std::u16string(folder) + u"QVP*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  size_t count = 0;
  do ++count;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

class JobFlow : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
  }
  std::vector<BYTE> ChangedJob(const DEVMODEW* application) override {
    std::vector<BYTE> devmode = Job(application);
    DeviceBuffer device{};
    for (const auto& change : changes)
      EXPECT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, change.id, change.value)) << change.id;
    for (const auto& text : texts) {
      const WCHAR* value = text.second.c_str();
      EXPECT_EQ(1, ddm_StoreValue(text.first, Settings(devmode), &device, -1, DDMTYPE_STRING, &value)) << text.first;
    }
    return devmode;
  }
  void Setting(uint16_t id, int32_t value) { changes.push_back({id, value}); }
  void Text(uint16_t id, const std::u16string& value) { texts.push_back({id, value}); }

  // Prints `pages` pages (each drawn by `draw` when given) and answers the
  // calls that reached the job, one per line, without the library's own
  // start-up line.
  std::vector<std::string> Print(int pages, const std::function<void(HDC, int)>& draw = nullptr) {
    HDC dc = CreateJobDc();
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
      if (CallLine(line)) lines.push_back(line.substr(0, line.find(' ')));
    }
    return lines;
  }

  struct Change {
    uint16_t id;
    int32_t value;
  };
  std::vector<Change> changes;
  std::vector<std::pair<uint16_t, std::u16string>> texts;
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
  Setting(270, 2);  // fixed colour: drawn directly
  EXPECT_EQ(Expected(2), Print(2));
  EXPECT_EQ(1u, sim::Jobs(printer.name).size());
}

TEST_F(JobFlow, PagesWithoutDrawingAreDroppedOnlyWhenBlankPagesAreSkipped) {
  // Nothing of the job starts when every page is dropped: only the
  // library's own end is in the job.
  Setting(1334, 1);
  EXPECT_EQ(std::vector<std::string>{"ZK_Finalize"}, Print(2));
  changes.clear();
  Setting(1334, 0);
  EXPECT_EQ(Expected(3), Print(3));
}

TEST_F(JobFlow, AutomaticColourSidesGoThroughThePageStoreAndLeaveNoTempFile) {
  auto startPage = [&](int32_t mode, const std::function<void(HDC, int)>& draw = nullptr) {
    changes.clear();
    Setting(270, mode);
    Print(1, draw);
    sim::JobRecord record;
    EXPECT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
    const std::string bytes(record.bytes.begin(), record.bytes.end());
    const size_t at = bytes.find("ZK_StartPage");
    if (at == std::string::npos) return std::string();
    // The page blocks alone: the printer block follows the job's colour setting.
    std::string line = bytes.substr(at, bytes.find('\n', at) - at);
    const size_t printerAt = line.find(" printer=");
    return line.erase(printerAt, line.find(' ', printerAt + 1) - printerAt);
  };
  const std::string grey = startPage(1), colour = startPage(2);
  changes.clear();
  Setting(270, 0);
  EXPECT_EQ(Expected(2), Print(2));
  // A side whose colour never became known is played as a monochrome side.
  const std::string automatic = startPage(0);
  EXPECT_EQ(grey, automatic);
  EXPECT_NE(colour, automatic);
  EXPECT_EQ(0u, TempFiles());

  // An image decides the side's colour: a colour photo (direct or through a
  // palette) makes it a colour side, a grey one leaves it monochrome.
  auto photo = [](int bits, uint8_t blue, uint8_t green, uint8_t red) {
    return [=](HDC dc, int) {
      struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
      } info = {{sizeof(BITMAPINFOHEADER), 8, 8, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0},
                {{blue, green, red, 0}, {255, 255, 255, 0}}};
      std::vector<uint8_t> pixels(8 * 8 * 3);
      for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        pixels[i] = blue;
        pixels[i + 1] = green;
        pixels[i + 2] = red;
      }
      if (bits == 1) std::fill(pixels.begin(), pixels.end(), 0x0F);
      EXPECT_EQ(8, StretchDIBits(dc, 100, 100, 8, 8, 0, 0, 8, 8, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                                 DIB_RGB_COLORS, SRCCOPY));
    };
  };
  EXPECT_EQ(colour, startPage(0, photo(24, 10, 200, 30)));
  EXPECT_EQ(colour, startPage(0, photo(1, 200, 10, 10)));
  EXPECT_EQ(grey, startPage(0, photo(24, 120, 120, 120)));
  EXPECT_EQ(0u, TempFiles());
}


TEST_F(JobFlow, ADuplexSheetLeftHalfFilledGetsABlankBackOnlyWhenItsSidesAreReplayed) {
  struct Case {
    int32_t duplex, reverse;
    bool blankBack;
  } cases[] = {{2, 1, true}, {2, 0, false}, {1, 1, false}};
  for (const Case& c : cases) {
    changes.clear();
    Setting(16, c.duplex);
    Setting(1312, c.reverse);
    std::vector<std::string> want = Expected(3);
    // A blank sheet is its page setup, the sheet's own axis and end page; in
    // reverse order the last sheet's blank back comes first.
    if (c.blankBack)
      want.insert(want.begin() + kJobStart.size(), {"ZK_StartPage", "ZK_SetColorParameter", "ZK_SetAxis", "ZK_EndPage"});
    EXPECT_EQ(want, Print(3)) << c.duplex << " " << c.reverse;
  }
}

TEST_F(JobFlow, PagesFillTheSlotsOfASideAndTheLastSideMayStayHalfFilled) {
  struct Case {
    int32_t perSheet, pages, sides;
  } cases[] = {{1, 3, 3}, {4, 4, 1}, {4, 5, 2}, {2, 3, 2}, {32, 3, 1}};
  for (const Case& c : cases) {
    changes.clear();
    Setting(270, 2);
    Setting(295, c.perSheet);
    // Every further page of a side moves the axis to its own slot.
    std::vector<std::string> want = kJobStart;
    for (int side = 0, left = c.pages; side < c.sides; ++side, left -= c.perSheet) {
      want.insert(want.end(), kSide.begin(), kSide.end() - 2);
      want.insert(want.end(), static_cast<size_t>(std::min(left, c.perSheet) - 1), "ZK_SetAxis");
      want.insert(want.end(), kSide.end() - 2, kSide.end());
    }
    want.insert(want.end(), kJobEnd.begin(), kJobEnd.end());
    EXPECT_EQ(want, Print(c.pages)) << c.perSheet << " up, " << c.pages << " pages";
  }
}

TEST_F(JobFlow, ABlankFrontCoverComesBeforeTheFirstPage) {
  Setting(332, 2);
  Setting(333, 2);
  std::vector<std::string> want = Expected(2);
  want.insert(want.begin() + kJobStart.size(), {"ZK_StartPage", "ZK_SetColorParameter", "ZK_SetAxis", "ZK_EndPage"});
  EXPECT_EQ(want, Print(2));
}

TEST_F(JobFlow, AResetBetweenPagesKeepsOneJobGoing) {
  Setting(270, 0);  // automatic colour: the page store moves with the job
  const std::vector<std::string> lines = Print(2, [this](HDC dc, int page) {
    if (page != 0) return;
    DEVMODEW landscape = {};
    landscape.dmSize = sizeof landscape;
    landscape.dmFields = DM_ORIENTATION;
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    // Between the first page's end and the second's start, as applications do.
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_EQ(dc, ResetJobDc(dc, &landscape));
    EXPECT_GT(StartPage(dc), 0);
  });
  EXPECT_EQ(Expected(3), lines);
  EXPECT_EQ(1u, sim::Jobs(printer.name).size());
  EXPECT_EQ(0u, TempFiles());
}

bool FileExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(JobFlow, AFormRegistrationWritesItsCopyIntoFoldersMadeForIt) {
  // A form is its page setup and content: no show page, no end page.
  const std::vector<std::string> form = {"ZK_StartJob",     "ZK_SetRasterSmoothingMode", "ZK_StartPage",
                                         "ZK_SetColorParameter", "ZK_SetAxis",  "ZK_SetGraphicsMode",
                                         "ZK_AdjustStroke", "ZK_EndJob",                 "ZK_Finalize"};
  Setting(336, 1);
  Text(1829, u"C:\\Forms/Letters\u00A5Head");
  Text(338, u"letter");
  // While the copy is open the drawing records go to the printer and the file.
  std::vector<std::string> lines = Print(1);
  lines.resize(std::min(lines.size(), form.size() - 1));
  EXPECT_EQ(std::vector<std::string>(form.begin(), form.end() - 1), lines);
  HANDLE copy = CreateFileW(u"C:\\Forms\\Letters\\Head\\letter.nrk", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, copy);
  char bytes[4096];
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(copy, bytes, sizeof bytes, &got, nullptr));
  CloseHandle(copy);
  ASSERT_GE(got, 4u);
  EXPECT_EQ("EA", std::string(bytes, 2));         // the job's start
  EXPECT_EQ("EB", std::string(bytes + got - 2, 2));  // and its end

  // A name that is not a plain file name, or none, writes no copy at all.
  texts.back().second = u"..\\esc";
  EXPECT_EQ(form, Print(1));
  EXPECT_FALSE(FileExists(u"C:\\Forms\\esc.nrk"));
  EXPECT_FALSE(FileExists(u"C:\\esc.nrk"));
  texts.back().second = u"";
  EXPECT_EQ(form, Print(1));
  EXPECT_FALSE(FileExists(u"C:\\Forms\\Letters\\Head\\.nrk"));

  // A folder that cannot be made asks: OK prints without the copy, Cancel stops the job.
  HANDLE blocker = CreateFileW(u"C:\\Forms\\file", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, blocker);
  CloseHandle(blocker);
  texts.clear();
  Text(1829, u"C:\\Forms\\file\\Sub");
  Text(338, u"letter");
  sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(form, Print(1));
  sim::ScriptMessageBoxes({IDCANCEL});
  const std::vector<std::string> stopped = {"ZK_Finalize"};
  EXPECT_EQ(stopped, Print(1));
  EXPECT_EQ(2u, sim::MessageBoxLog().size());
  EXPECT_EQ(0u, sim::UnexpectedMessageBoxes());
}

// The job flow driven step by step on a PDEV of the sample printer, as the
// document entry points and the drawing entry points drive it.
class JobOnPdev : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    EnableDriver();
  }
  void TearDown() override {
    if (pdev) DrvEndDoc(&surface, ED_ABORTDOC);
    Close();
    SamplePrinterDriver::TearDown();
  }
  // Disables the PDEV and ends its spooler job.
  void Close() {
    if (pdev) library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    pdev = nullptr;
    if (jobId) EndDocPrinter(printer.handle);
    jobId = 0;
  }
  // A PDEV with the given settings and its spooler job open, as GDI has it
  // when the document starts.
  Pdev* Open(std::initializer_list<std::pair<uint16_t, int32_t>> settings = {}) {
    pdev = reinterpret_cast<Pdev*>(EnablePdevWith(settings));
    EXPECT_NE(nullptr, pdev);
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    WCHAR name[] = TEXT("Steps");
    jobId = StartSpoolerJob(name);
    EXPECT_NE(0u, jobId);
    return pdev;
  }
  std::vector<std::string> Lines() {
    sim::JobRecord record;
    EXPECT_TRUE(sim::FindJob(jobId, &record));
    std::vector<std::string> lines;
    std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
    for (std::string line; std::getline(in, line);)
      if (CallLine(line)) lines.push_back(line.substr(0, line.find(' ')));
    return lines;
  }
  Pdev* pdev = nullptr;
  SURFOBJ surface{};
  DWORD jobId = 0;
  WCHAR document[8] = TEXT("Steps");
};

TEST_F(JobOnPdev, AnAutomaticColourSideIsPlayedAsSoonAsItsColourIsKnown) {
  ASSERT_NE(nullptr, Open({{270, 0}}));
  ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
  ASSERT_TRUE(DrvStartPage(&surface));
  // The first drawing call begins the side in the page store.
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(RF_EXTENT | RF_SIDE | RF_SETUP, pdev->job.record);
  EXPECT_EQ(1u, TempFiles());
  EXPECT_EQ(kJobStart, Lines());
  // Colour is found: what the side holds so far is played, and the rest goes straight on.
  ASSERT_EQ(0, job_MarkPageColor(pdev));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(0u, pdev->job.record);
  EXPECT_EQ(0u, TempFiles());
  ASSERT_EQ(0, gst_InitPath(pdev->graphics));
  ASSERT_TRUE(DrvSendPage(&surface));
  ASSERT_TRUE(DrvEndDoc(&surface, 0));
  std::vector<std::string> want = Expected(1);
  want.insert(want.begin() + kJobStart.size() + 5, "ZK_InitPath");
  EXPECT_EQ(want, Lines());
}

TEST_F(JobOnPdev, AnAbortInTheMiddleOfAPageFreesEverythingAndLeavesNoTempFile) {
  // By the document's end, or by a step that fails while a page is begun.
  for (bool byEndDoc : {true, false}) {
    ASSERT_NE(nullptr, Open({{270, 0}}));
    ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
    ASSERT_TRUE(DrvStartPage(&surface));
    ASSERT_EQ(0, job_EnsurePageContent(pdev));
    ASSERT_EQ(1u, TempFiles());
    if (byEndDoc) {
      EXPECT_TRUE(DrvEndDoc(&surface, ED_ABORTDOC));
      EXPECT_EQ(nullptr, pdev->channel);
      EXPECT_EQ(0u, pdev->job.flags);
    } else {
      EXPECT_EQ(0, job_Abort(pdev));
      EXPECT_EQ(0u, TempFiles());  // at once, not when the DC goes
      EXPECT_EQ(nullptr, pdev->graphics);
      EXPECT_EQ(-1, job_Abort(pdev));
      EXPECT_FALSE(DrvSendPage(&surface));
      EXPECT_EQ(-1, job_EnsurePageContent(pdev));
      EXPECT_TRUE(DrvEndDoc(&surface, 0));
    }
    EXPECT_EQ(nullptr, pdev->graphics);
    EXPECT_EQ(0u, TempFiles());
    // Nothing of the page reached the job; the library's own end did.
    std::vector<std::string> want = kJobStart;
    want.push_back("ZK_Finalize");
    EXPECT_EQ(want, Lines()) << byEndDoc;
    Close();
  }
}

TEST_F(JobOnPdev, ARecordedSideKeepsItsPageSetupAsABlock) {
  ASSERT_NE(nullptr, Open({{270, 0}, {8, DMPAPER_A4}, {6, DM_PAPERSIZE | DM_ORIENTATION}}));
  ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  pdev->job.flags &= ~JF_CONTENT;
  ASSERT_EQ(0, job_CloseRecordedSide(pdev));
  ASSERT_EQ(0, chn_OpenSideForRead(pdev->channel, 0));
  PageBlockHeader header{};
  ASSERT_EQ(0, chn_NextBlock(pdev->channel, &header));
  EXPECT_EQ(kBlockPageSetup, header.kind);
  ASSERT_EQ(kPageSetupBlockSize, header.length);
  PageSetupBlock block{};
  ASSERT_EQ(0, chn_ReadBlockData(pdev->channel, kPageSetupBlockSize, &block));
  EXPECT_EQ(kSetupMonochrome, block.kind);  // colour not known yet
  EXPECT_EQ(9, block.paperId);              // the DDD's number of A4
  EXPECT_EQ(0.0f, block.width);
  EXPECT_EQ(9, block.paper.code);
  EXPECT_EQ(2100, block.paper.width);
  EXPECT_EQ(2970, block.paper.length);
  EXPECT_EQ(2, block.contentFlag);
  EXPECT_EQ(0, block.sideInSheet);
  EXPECT_EQ(pdev->geometry.currentSource, block.source);
}

TEST(PaperId, FixedPapersSendTheirIdCustomOnesTheirSize) {
  struct Case {
    uint16_t dddId;
    bool custom;
    int16_t width, length;
    int result;
    uint8_t id;
    float w, l;
  } cases[] = {
      {9, false, 2100, 2970, 0, 9, 0, 0},
      {0xFFFF, true, 2100, 2970, 0, 2, 0, 0},  // exactly A4: its id, no size
      {0xFFFF, true, 2100, 2969, 0, 255, 210.0f, 296.9f},
      {0xFFFF, true, 2101, 2970, 0, 255, 210.1f, 297.0f},
      {0xFFFF, false, 2100, 2970, -1, 0, 0, 0},  // a fixed paper without an id
      {9, true, 2100, 2970, -1, 0, 0, 0},        // a custom paper with one
  };
  for (const Case& c : cases) {
    uint8_t id = 0xAA;
    float w = -1, l = -1;
    EXPECT_EQ(c.result, psu_PaperId(c.dddId, c.custom, c.width, c.length, &id, &w, &l)) << c.width << "x" << c.length;
    if (c.result != 0) continue;
    EXPECT_EQ(c.id, id);
    EXPECT_FLOAT_EQ(c.w, w);
    EXPECT_FLOAT_EQ(c.l, l);
  }
}


TEST_F(JobOnPdev, TheSnapshotRefusesValuesOutsideTheirListsAndDerivesTheJobsWay) {
  using Settings = std::vector<std::pair<uint16_t, int32_t>>;
  struct Case {
    const char* what;
    Settings settings;
    int result;
    std::function<void(const JobLayout&, const PageGeometry&)> check;
  };
  auto grid = [](uint16_t columns, uint16_t rows, int rotated) {
    return [=](const JobLayout& l, const PageGeometry& g) {
      EXPECT_EQ(columns, g.gridColumns);
      EXPECT_EQ(rows, g.gridRows);
      EXPECT_EQ(rotated, g.gridRotated);
      EXPECT_EQ(0, l.paperMayChange);  // several pages share a sheet's paper and source
      EXPECT_EQ(0, l.sourceMayChange);
    };
  };
  const Case cases[] = {
      {"defaults: automatic colour, simplex, not recorded", {}, 0,
       [](const JobLayout& l, const PageGeometry& g) {
         EXPECT_EQ(0, l.colorMode);
         EXPECT_EQ(1, l.sides);
         EXPECT_EQ(1u, l.pagesPerSheet);
         EXPECT_EQ(0u, l.recorded);
         EXPECT_EQ(1, l.sourceMayChange);
         EXPECT_EQ(600, g.resolutionX);
       }},
      {"1 up", {{295, 1}}, 0, [](const JobLayout&, const PageGeometry& g) { EXPECT_EQ(1, g.gridRows); }},
      {"2 up", {{295, 2}}, 0, grid(1, 2, 1)},
      {"4 up", {{295, 4}}, 0, grid(2, 2, 0)},
      {"8 up", {{295, 8}}, 0, grid(2, 4, 1)},
      {"16 up", {{295, 16}}, 0, grid(4, 4, 0)},
      {"32 up", {{295, 32}}, 0, grid(4, 8, 1)},
      {"0 up", {{295, 0}}, -1, nullptr},
      {"3 up", {{295, 3}}, -1, nullptr},
      {"64 up", {{295, 64}}, -1, nullptr},
      {"poster 3 x 3", {{321, 1}, {296, 771}}, 0,
       [](const JobLayout& l, const PageGeometry& g) {
         EXPECT_EQ(3, l.posterColumns);
         EXPECT_EQ(3, g.tileRows);
       }},
      {"poster of an unknown size", {{321, 1}, {296, 600}}, -1, nullptr},
      {"layout 3", {{321, 3}}, -1, nullptr},
      {"booklet", {{321, 2}, {322, 1}, {295, 4}}, 0,
       [](const JobLayout& l, const PageGeometry& g) {
         EXPECT_EQ(1, l.booklet);
         EXPECT_EQ(2, g.bookletBinding);
         EXPECT_EQ(1u, g.pagesPerSheet);  // a booklet places its own pages
         EXPECT_EQ(0, l.sourceMayChange);
       }},
      {"a stamp override taken", {{1296, 1}, {351, 77}}, 0,
       [](const JobLayout& l, const PageGeometry&) {
         EXPECT_EQ(77, l.stampOverride[0]);
         EXPECT_EQ(-1, l.stampOverride[1]);
         EXPECT_EQ(1u, l.stampOverrideTaken);
       }},
      {"colour 3 with detection", {{270, 3}, {1289, 1}}, 0,
       [](const JobLayout& l, const PageGeometry&) { EXPECT_EQ(0, l.colorMode); }},
      {"colour 3 without detection", {{270, 3}, {1289, 0}}, 0,
       [](const JobLayout& l, const PageGeometry&) { EXPECT_EQ(2, l.colorMode); }},
      {"colour 4", {{270, 4}}, -1, nullptr},
      {"colour count flag 2", {{270, 0}, {4129, 1}, {5153, 1}, {5126, 0x205}}, -1, nullptr},
      {"colour count flag 1", {{270, 0}, {4129, 1}, {5153, 1}, {5126, 0x105}}, 0,
       [](const JobLayout& l, const PageGeometry&) {
         EXPECT_EQ(1, l.colorCountMode);
         EXPECT_EQ(5, l.colorCountValue);
         EXPECT_EQ(1, l.colorCountFlag);
       }},
      {"duplex long edge", {{16, 2}}, 0,
       [](const JobLayout& l, const PageGeometry& g) {
         EXPECT_EQ(2, l.sides);
         EXPECT_EQ(2, g.duplexBinding);
       }},
      {"duplex 4", {{16, 4}}, -1, nullptr},
      {"reverse order is recorded", {{1312, 1}}, 0,
       [](const JobLayout& l, const PageGeometry&) { EXPECT_EQ(1u, l.recorded); }},
      {"job version below", {{8205, 0x02FFFFFF}}, 0,
       [](const JobLayout& l, const PageGeometry&) { EXPECT_EQ(0x03000000u, l.jobVersion); }},
      {"job version above", {{8205, 0x03020000}}, 0,
       [](const JobLayout& l, const PageGeometry&) { EXPECT_EQ(0x03010000u, l.jobVersion); }},
      {"scaling 401 %", {{1281, 1}, {263, 401}}, -1, nullptr},
      {"scaling 24 %", {{1281, 1}, {263, 24}}, -1, nullptr},
      {"scaling 400 %", {{1281, 1}, {263, 400}}, 0,
       [](const JobLayout&, const PageGeometry& g) { EXPECT_EQ(400, g.scalePercent); }},
      {"401 % without scaling", {{1281, 0}, {263, 401}}, 0,
       [](const JobLayout&, const PageGeometry& g) { EXPECT_EQ(100, g.scalePercent); }},
      {"front cover 3", {{332, 3}}, -1, nullptr},
      {"booklet division 3", {{446, 3}}, -1, nullptr},
      {"binding rotation 3", {{437, 3}}, 0, nullptr},
      {"binding rotation 4", {{437, 4}}, -1, nullptr},
      {"slot order 7", {{264, 7}}, -1, nullptr},
      {"orientation 3", {{294, 3}}, -1, nullptr},
      {"alignment 4", {{382, 4}}, 0, [](const JobLayout&, const PageGeometry& g) { EXPECT_EQ(4, g.alignment); }},
      {"alignment 5 falls back", {{382, 5}}, 0, [](const JobLayout&, const PageGeometry& g) { EXPECT_EQ(0, g.alignment); }},
      {"landscape 2 up is not rotated", {{294, 2}, {295, 2}}, 0,
       [](const JobLayout&, const PageGeometry& g) { EXPECT_EQ(0, g.slotRotation); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, Open());
    for (const auto& s : c.settings) ASSERT_EQ(ITEM_OK, SetSetting(&pdev->settings, pdev->device, s.first, s.second));
    pdev->layout = JobLayout{};
    pdev->geometry = PageGeometry{};
    int result = job_SnapshotLayout(pdev);
    if (result == 0) result = job_SnapshotGeometry(pdev);
    EXPECT_EQ(c.result, result);
    if (c.check && result == 0) c.check(pdev->layout, pdev->geometry);
    Close();
  }
}


TEST_F(JobOnPdev, ADirectSideHandsTheLibraryItsPaperTrayAndColour) {
  struct Case {
    int32_t colorMode, source;
    uint8_t tray, colour, colourCode;
  } cases[] = {{2, 1, 1, 2, 0}, {1, 2, 2, 1, 4}, {2, 3, 3, 2, 0}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, Open({{270, c.colorMode}, {265, c.source}, {8, DMPAPER_A4}, {6, DM_PAPERSIZE}}));
    ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
    ASSERT_TRUE(DrvStartPage(&surface));
    ASSERT_EQ(0, job_EnsurePageContent(pdev));
    const uint8_t* page = pdev->channel->zk->page48.body;
    EXPECT_EQ(9, page[24]);  // A4's paper id
    EXPECT_EQ(1, page[25]);  // a fixed size
    EXPECT_EQ(c.tray, page[26]);
    EXPECT_EQ(c.colour, page[30]);
    EXPECT_EQ(c.colourCode, page[31]);
    EXPECT_EQ(0, page[32]);  // not a blank sheet
    int32_t width = 0;
    std::memcpy(&width, page, 4);
    EXPECT_EQ(4961, width);  // 210 mm at 600 dpi
    ASSERT_TRUE(DrvEndDoc(&surface, ED_ABORTDOC));
    Close();
  }
}

TEST_F(JobOnPdev, APrintedFrontCoverFeedsItsSidesFromTheCoverSource) {
  // Tray 2 prints both sides; the bypass tray (4) one side only.
  struct Case {
    int32_t duplex, coverSource;
    std::vector<int16_t> sources;  // sides 0, 1, 2
  } cases[] = {
      {1, 2, {2, 1, 1}},  // simplex: the first side alone
      {2, 2, {2, 2, 1}},  // duplex: the cover's two sides
      {2, 4, {4, 1, 1}},  // a one-sided cover source: side 0 alone
  };
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, Open({{16, c.duplex}, {332, 1}, {333, c.coverSource}, {265, 1}}));
    ASSERT_EQ(0, job_SnapshotLayout(pdev));
    for (uint16_t side = 0; side < c.sources.size(); ++side) {
      pdev->job.side = side;
      EXPECT_EQ(c.sources[side], job_SelectPaperSource(pdev)) << c.duplex << " " << c.coverSource << " " << side;
    }
    EXPECT_EQ(0, pdev->layout.frontCoverMode);  // spent
    Close();
  }
}

TEST_F(JobOnPdev, DecorationsAreDrawnWithoutBeginningAPage) {
  ASSERT_NE(nullptr, Open({{270, 2}}));
  ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
  ASSERT_TRUE(DrvStartPage(&surface));
  EXPECT_EQ(-1, job_SetDecorationMode(pdev, 0, 1));  // no side begun yet
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  // The annotation: drawn, and it ignores the clip.
  ASSERT_EQ(0, job_SetDecorationMode(pdev, 0, 1));
  EXPECT_TRUE(job_IsDecorationDrawing(pdev));
  EXPECT_EQ(1, job_DecorationSkipsClip(pdev));
  // Stamp mode without a stamp kind counts as no decoration, even with the annotation on.
  EXPECT_EQ(-1, job_SetDecorationMode(pdev, 1, 0));
  EXPECT_FALSE(job_IsDecorationDrawing(pdev));
  EXPECT_EQ(0, job_DecorationSkipsClip(pdev));
  EXPECT_EQ(0, job_GetStampColorMode(pdev));
  ASSERT_EQ(0, job_SetDecorationMode(pdev, 0, 0));  // stamp mode off
  EXPECT_TRUE(job_IsDecorationDrawing(pdev));
  ASSERT_EQ(0, job_SetDecorationMode(pdev, 0, 0));  // annotation off
  EXPECT_FALSE(job_IsDecorationDrawing(pdev));
  // While a decoration is drawn after the page ended, no new page begins.
  ASSERT_TRUE(DrvSendPage(&surface));
  pdev->job.annotation = 1;
  EXPECT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(0u, pdev->job.flags & (JF_SIDE | JF_CONTENT));
}

TEST_F(JobOnPdev, AJobWhosePagesMayLieTurnedKeepsATurningBufferWhileItRuns) {
  struct Case {
    const char* what;
    int32_t setting, value;
    bool turned;
  } cases[] = {
      {"one page a sheet", 295, 1, false},
      {"two pages a sheet", 295, 2, true},
      {"four pages a sheet", 295, 4, false},
      {"a booklet", 321, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, Open({{270, 2}, {c.setting, c.value}}));
    ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
    ImgRowBuffer* buffer = pdev->turnBuffer;
    EXPECT_EQ(c.turned, buffer != nullptr);
    ASSERT_TRUE(DrvStartPage(&surface));
    ASSERT_EQ(0, job_EnsurePageContent(pdev));
    EXPECT_EQ(c.turned ? buffer : nullptr, job_ImageTurnBuffer(pdev));
    ASSERT_TRUE(DrvSendPage(&surface));
    // A reset between pages moves the buffer with the job.
    std::vector<BYTE> devmode = Job();
    GDIINFO caps{};
    DEVINFO info{};
    Pdev* fresh = reinterpret_cast<Pdev*>(EnablePdev(devmode, &caps, &info));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0, job_MoveJob(fresh, pdev));
    EXPECT_EQ(buffer, fresh->turnBuffer);
    EXPECT_EQ(nullptr, pdev->turnBuffer);
    EXPECT_EQ(0, job_MoveJob(pdev, fresh));
    library.disablePdev(reinterpret_cast<DHPDEV>(fresh));
    ASSERT_TRUE(DrvEndDoc(&surface, 0));
    EXPECT_EQ(nullptr, pdev->turnBuffer);
    Close();
  }
  // The layout the first page starts with decides: a job made for two pages
  // a sheet that prints one page a sheet turns nothing.
  ASSERT_NE(nullptr, Open({{270, 2}, {295, 2}}));
  ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
  ASSERT_NE(nullptr, pdev->turnBuffer);
  ASSERT_EQ(ITEM_OK, SetSetting(&pdev->settings, pdev->device, 295, 1));
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(nullptr, job_ImageTurnBuffer(pdev));
}

TEST_F(JobOnPdev, AFaxJobKeepsItsDestinationsAndCarriesItsSettingsOverAReset) {
  ASSERT_NE(nullptr, Open({{376, 1}, {377, 1}, {379, 0}, {380, 2}, {381, 0}}));
  pdev->faxJob = 1;  // as a fax model's PDEV has it
  ASSERT_TRUE(DrvStartDoc(&surface, document, jobId));
  EXPECT_EQ(1u, pdev->job.faxPerDestination);  // a cover sheet and two destinations

  // A whole "VSND001" list of two destinations, then one that claims three.
  std::vector<BYTE> list(kFaxHeaderSize + 2 * kFaxDestinationSize, 0);
  for (int i = 0; i < 7; ++i) list[2 * i] = static_cast<BYTE>("VSND001"[i]);
  list[16] = 2;
  EXPECT_EQ(0, job_SetFaxDestinations(pdev, static_cast<DWORD>(list.size()), list.data()));
  EXPECT_EQ(2, pdev->job.faxSendCount);
  list[16] = 3;
  EXPECT_EQ(-1, job_SetFaxDestinations(pdev, static_cast<DWORD>(list.size()), list.data()));
  EXPECT_EQ(nullptr, pdev->job.faxSendList);
  EXPECT_EQ(-1, job_SetFaxDestinations(pdev, 0, list.data()));
  list[16] = 2;
  EXPECT_EQ(0, job_SetFaxDestinations(pdev, static_cast<DWORD>(list.size()), list.data()));  // freed with the job

  // DrvResetPDEV before the first page: the new settings take the fax ones.
  std::vector<BYTE> devmode = Job();
  GDIINFO caps{};
  DEVINFO info{};
  Pdev* fresh = reinterpret_cast<Pdev*>(EnablePdev(devmode, &caps, &info));
  ASSERT_NE(nullptr, fresh);
  job_CopyFaxSettings(fresh, pdev);
  for (uint16_t id : {376, 377, 380}) EXPECT_EQ(job_Setting(pdev, id), job_Setting(fresh, id)) << id;
  library.disablePdev(reinterpret_cast<DHPDEV>(fresh));
}

}  // namespace

namespace {

size_t Occurrences(const std::string& bytes, const std::string& what) {
  size_t n = 0;
  for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}

TEST_F(JobFlow, EachJobIsFramedByItsHeaderAndATrailerWithOnePageLinePerSide) {
  Setting(270, 2);
  Print(3);
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
  const std::string bytes(record.bytes.begin(), record.bytes.end());
  const size_t header = bytes.find("\x1b%-12345X@PJL JOB MODE=PRINTER\n");
  const size_t trailer = bytes.rfind("\x1b%-12345X@PJL COMMENT QVJOBINFO VERSION=1.1.0\n");
  ASSERT_NE(std::string::npos, header);
  ASSERT_NE(std::string::npos, trailer);
  EXPECT_LT(header, bytes.find("ZK_SetPatternResolution"));
  EXPECT_LT(bytes.rfind("ZK_EndPage"), trailer);
  EXPECT_EQ(3u, Occurrences(bytes, "@PJL COMMENT QVJOBINFO PAGEINFO=SIZE["));
  for (const char* line : {"@PJL COMMENT QVJOBINFO PDLTYPE=PDL[ZKPL]:VERSION[0.0.0]\n",
                           "@PJL COMMENT QVJOBINFO JOBTYPE=PRINT\n", "@PJL COMMENT QVJOBINFO LOGICALPAGES=3\n",
                           "@PJL COMMENT QVJOBINFO PHYSICALPAGES=3\n", "@PJL COMMENT QVJOBINFO END\n@PJL EOJ\n"})
    EXPECT_NE(std::string::npos, bytes.find(line, trailer)) << line;
  // A blank front cover is a page record of its own, left out of the printed pages.
  changes.clear();
  Setting(270, 2);
  Setting(332, 2);
  Print(3);
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
  const std::string covered(record.bytes.begin(), record.bytes.end());
  EXPECT_EQ(4u, Occurrences(covered, "@PJL COMMENT QVJOBINFO PAGEINFO=SIZE["));
  EXPECT_EQ(1u, Occurrences(covered, "MODE[EMPTY]"));
  EXPECT_EQ(1u, Occurrences(covered, "@PJL COMMENT QVJOBINFO PHYSICALPAGES=3\n"));
}

TEST_F(JobFlow, ABookletWithTheTrayMarkHoldsItsHeaderUntilItsSidesAreKnown) {
  // Five pages make a booklet of 2 sheets, 4 sheet sides.
  Setting(321, 2);
  Setting(446, 1);
  Setting(1328, 1);
  Print(5);
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
  const std::string bytes(record.bytes.begin(), record.bytes.end());
  const size_t mark = bytes.find("@PJL SET JOBPROP=\"@BKTP=4\"\n");
  ASSERT_NE(std::string::npos, mark);
  EXPECT_LT(mark, bytes.find("ZK_StartPage"));
}

}  // namespace

namespace {

TEST_F(JobOnPdev, TheJobValuesOfTheCommentLinesFollowTheJob) {
  ASSERT_NE(nullptr, Open());
  struct Case {
    const char* what;
    std::function<void(Pdev*)> set;
    std::function<void(const JobInfoJob&)> check;
  };
  auto copies = [](int32_t job, int32_t page) {
    return [=](const JobInfoJob& j) {
      EXPECT_EQ(job, j.jobCopies);
      EXPECT_EQ(page, j.pageCopies);
    };
  };
  const Case cases[] = {
      {"collated copies", [](Pdev* p) { p->layout.copies = 3, p->layout.collate = 1; }, copies(3, 1)},
      {"uncollated copies", [](Pdev* p) { p->layout.copies = 3; }, copies(1, 3)},
      {"copies of a stored job", [](Pdev* p) { p->layout.copies = 3, p->layout.jobType = 2; }, copies(3, 1)},
      {"copies the driver makes", [](Pdev* p) { p->layout.copies = 3, p->layout.driverCopies = 1; }, copies(1, 1)},
      {"a secured job", [](Pdev* p) { p->layout.jobType = 1; },
       [](const JobInfoJob& j) { EXPECT_EQ(1, j.storedJobType); }},
      {"a personal box job", [](Pdev* p) { p->layout.jobType = 3; },
       [](const JobInfoJob& j) { EXPECT_EQ(5, j.storedJobType); }},
      {"long-edge duplex", [](Pdev* p) { p->geometry.duplexBinding = 2; },
       [](const JobInfoJob& j) { EXPECT_EQ(1, j.duplex); }},
      {"short-edge duplex", [](Pdev* p) { p->geometry.duplexBinding = 1; },
       [](const JobInfoJob& j) { EXPECT_EQ(2, j.duplex); }},
      {"a booklet of fixed sub-booklets",
       [](Pdev* p) { p->layout.booklet = 1, p->layout.bookletDivision = 1, p->layout.bookletDivisionValue = 5; },
       [](const JobInfoJob& j) {
         EXPECT_EQ(2, j.bookletType);
         EXPECT_EQ(5, j.bookletThreshold);
         EXPECT_EQ(2, j.duplex);
       }},
      {"a booklet undivided", [](Pdev* p) { p->layout.booklet = 1, p->layout.bookletDivisionValue = 5; },
       [](const JobInfoJob& j) {
         EXPECT_EQ(1, j.bookletType);
         EXPECT_EQ(0, j.bookletThreshold);
       }},
      {"a fax with its cover",
       [](Pdev* p) { p->faxJob = 1, p->job.faxCover = 1, p->job.faxDelayed = 1, p->layout.copies = 2, p->job.sheet = 2; },
       [](const JobInfoJob& j) {
         EXPECT_EQ(1, j.jobType);
         EXPECT_EQ(3, j.storedJobType);
         EXPECT_EQ(3u, j.estimatedSheets);
       }},
      {"the cover alone", [](Pdev* p) { p->faxJob = 1, p->job.faxCover = p->job.faxCoverOnly = 1, p->job.sheet = 1; },
       [](const JobInfoJob& j) {
         EXPECT_EQ(0, j.jobType);
         EXPECT_EQ(1u, j.estimatedSheets);
       }},
      // A booklet's or a poster's fax: its cover sheet counts once, and the
      // pages once, whatever copies the job asks for (a fax goes out once).
      {"a booklet fax with its cover",
       [](Pdev* p) { p->faxJob = 1, p->job.faxCover = 1, p->layout.booklet = 1, p->layout.copies = 2, p->job.side = 5; },
       [](const JobInfoJob& j) { EXPECT_EQ(2u + 1, j.estimatedSheets); }},
      {"a booklet fax of the cover alone",
       [](Pdev* p) { p->faxJob = 1, p->job.faxCover = p->job.faxCoverOnly = 1, p->layout.booklet = 1, p->job.side = 4; },
       [](const JobInfoJob& j) { EXPECT_EQ(1u, j.estimatedSheets); }},
      {"a poster fax with its cover",
       [](Pdev* p) {
         p->faxJob = 1, p->job.faxCover = 1, p->layout.poster = 1, p->layout.posterColumns = 2,
         p->layout.posterRows = 3, p->layout.copies = 3, p->job.sheet = 2;
       },
       [](const JobInfoJob& j) { EXPECT_EQ(2u * 6 + 1, j.estimatedSheets); }},
      {"a poster that is no fax, in 3 copies",
       [](Pdev* p) {
         p->job.faxCover = 1, p->layout.poster = 1, p->layout.posterColumns = p->layout.posterRows = 2,
         p->layout.copies = 3, p->job.sheet = 2;
       },
       [](const JobInfoJob& j) { EXPECT_EQ(3u * 2 * 4, j.estimatedSheets); }},
  };
  const JobLayout layout = pdev->layout;
  const PageGeometry geometry = pdev->geometry;
  const JobState job = pdev->job;
  const uint32_t fax = pdev->faxJob;
  for (const Case& c : cases) {
    c.set(pdev);
    const JobInfoJob values = job_InfoValues(pdev);
    EXPECT_STREQ("0.0.0", values.pdlVersion) << c.what;
    SCOPED_TRACE(c.what);
    c.check(values);
    pdev->layout = layout;
    pdev->geometry = geometry;
    pdev->job = job;
    pdev->faxJob = fax;
  }
}

}  // namespace
