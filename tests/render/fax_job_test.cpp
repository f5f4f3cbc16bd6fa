// Fax jobs on the fax product, driven as GDI drives the rendering library:
// one spooler job per destination with its own header and cover sheet, or
// one job for the group; the header blob from the settings UI's block or
// from the settings core; the cover drawn after a header held to the end.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fax_send_list.h"
#include "gdi_driver_fixture.h"
#include "core/byte_access.h"
#include "core/settings_blocks.h"
#include "tools/install/fax_send_list.h"
#include "render/device/ddi_entry.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;
using faxlist::SendList;
using faxlist::WText;

class FaxJob : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    // The fax product: its DDD in place of the sample model's.
    ASSERT_TRUE(CopyFileW(reinterpret_cast<const WCHAR*>(tolv_build::BuildPathU(TOLV_FAX_MODEL_DDD)),
                          (printer.driverFolder + u"VMZ220B.DDD").c_str(), FALSE));
    EnableDriver();
  }
  void TearDown() override {
    if (pdev) {
      if (pdev->headerBlock) GlobalFree(pdev->headerBlock);
      pdev->headerBlock = nullptr;
      library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    }
    if (jobId) EndDocPrinter(printer.handle);
    SamplePrinterDriver::TearDown();
  }
  // The PDEV enabled with this job DEVMODE and its document begun, the
  // spooler's job first, as GDI does.
  void BeginFax(std::vector<BYTE> devmode) {
    pdev = reinterpret_cast<Pdev*>(EnableJob(std::move(devmode)));
    ASSERT_NE(nullptr, pdev);
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    WCHAR name[] = TEXT("Fax");
    jobId = StartSpoolerJob(name);
    ASSERT_NE(0u, jobId);
    ASSERT_TRUE(DrvStartDoc(&surface, name, jobId));
  }
  // Prints `pages` pages of a fax with the given settings to the
  // destinations, as GDI drives the library; the send list goes in as
  // escape 0x5024 hands it over.
  // With `coverFails` the cover drawn at the job's start fails, and with it
  // every page.
  void Fax(std::vector<std::pair<uint16_t, int32_t>> settings, const std::vector<std::pair<WText, WText>>& to,
           int pages = 1, const std::vector<BYTE>& headerBlock = {}, bool coverFails = false) {
    std::vector<BYTE> devmode = Job();
    DeviceBuffer device{};
    settings.insert(settings.begin(), {{270, 2}, {376, 1}, {377, 1}, {379, 0}, {381, 0}});
    settings.push_back({380, static_cast<int32_t>(to.size())});
    for (const auto& s : settings) ASSERT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, s.first, s.second)) << s.first;
    for (const auto& t : std::vector<std::pair<uint16_t, const WCHAR*>>{
             {1805, u"1/31"}, {1806, u"Board"}, {1820, u"Ann"}, {1830, u"C:\\Docs\\plan.txt"}}) {
      const WCHAR* value = t.second;
      ASSERT_EQ(1, ddm_StoreValue(t.first, Settings(devmode), &device, -1, DDMTYPE_STRING, &value)) << t.first;
    }
    ASSERT_NO_FATAL_FAILURE(BeginFax(devmode));
    ASSERT_EQ(1u, pdev->faxJob);
    const std::vector<BYTE> list = SendList(to);
    ASSERT_EQ(0, fax_TakeSendList(pdev, list.data(), static_cast<uint32_t>(list.size())));
    if (!headerBlock.empty()) {
      pdev->headerBlock = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, headerBlock.size()));
      std::memcpy(pdev->headerBlock, headerBlock.data(), headerBlock.size());
      pdev->headerBlockSize = static_cast<uint32_t>(headerBlock.size());
    }
    for (int page = 0; page < pages; ++page) {
      ASSERT_TRUE(DrvStartPage(&surface));
      // A cover-only fax refuses every drawing call of the document.
      EXPECT_EQ(pdev->job.faxCoverOnly || coverFails ? -1 : 0, job_EnsurePageContent(pdev));
      ASSERT_EQ(!coverFails, DrvSendPage(&surface) != FALSE);
    }
    ASSERT_TRUE(DrvEndDoc(&surface, 0));
    EXPECT_EQ(TRUE, EndDocPrinter(printer.handle));
    jobId = 0;
  }
  // A fresh world for the next case of a table.
  void Fresh() {
    TearDown();
    pdev = nullptr;
    enabled = false;
    library = RenderingLibrary();
    dataAccess = nullptr;
    printer = tolv_install::SamplePrinter();
    sim::Reset();
    SetUp();
  }
  // The bytes of each spooler job of the printer, in order.
  std::vector<std::string> Jobs() {
    std::vector<std::string> jobs;
    for (const sim::JobRecord& r : sim::Jobs(printer.name)) jobs.emplace_back(r.bytes.begin(), r.bytes.end());
    return jobs;
  }
  Pdev* pdev = nullptr;
  SURFOBJ surface{};
  DWORD jobId = 0;
};

size_t Count(const std::string& bytes, const std::string& what) {
  size_t n = 0;
  for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}
bool Has(const std::string& bytes, const std::string& what) { return bytes.find(what) != std::string::npos; }

// The fax attribute line of a destination number (quoted attributes).
std::string FaxLine(const std::string& number) { return "@PJL SET JOBPROP=\"@FANU=" + number; }
// The cover's text record of a text: its length and bytes close the "Dd" record.
std::string CoverText(const std::string& text) {
  return std::string(1, '\0') + static_cast<char>(text.size()) + text;
}

// The cover is the job's first side: after the header and the side's
// set-up, its file-name record, then its texts in the order drawn, all
// before the side is shown and the job ends. (The cover's records carry no
// line ends: the library's lines are found by name.)
void ExpectCoverInPlace(const std::string& job, const std::string& fileName, const std::vector<std::string>& texts) {
  const size_t header = job.find("\x1b%-12345X"), start = job.find("ZK_StartPage");
  ASSERT_NE(std::string::npos, header);
  ASSERT_NE(std::string::npos, start);
  EXPECT_LT(header, start);
  const size_t shown = job.find("ZK_ShowPage", start), end = job.find("ZK_EndJob");
  ASSERT_NE(std::string::npos, end);
  ASSERT_LT(shown, end);
  size_t at = job.find("ZK_SetGraphicsMode", start);
  std::vector<std::string> drawn = {fileName};
  for (const std::string& t : texts) drawn.push_back(CoverText(t));
  for (const std::string& d : drawn) {
    const size_t found = job.find(d, start);
    EXPECT_LT(at, found) << d << ": in the order drawn, after the side's set-up";
    EXPECT_LT(found, shown) << d << ": on the cover's side";
    at = found;
  }
}

TEST_F(FaxJob, EachDestinationGetsItsOwnJobHeaderAndCover) {
  Fax({}, {{u"5551", u"Bo"}, {u"5552", u"Cy"}});
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(2u, jobs.size());
  const char* numbers[] = {"5551", "5552"};
  const char* names[] = {"Bo", "Cy"};
  for (int i = 0; i < 2; ++i) {
    const std::string& job = jobs[static_cast<size_t>(i)];
    EXPECT_EQ(1u, Count(job, "@PJL SET JOBPROP=\"@FANU=")) << i;
    EXPECT_TRUE(Has(job, FaxLine(numbers[i]))) << i;
    EXPECT_TRUE(Has(job, CoverText(names[i]))) << i;
    EXPECT_TRUE(Has(job, CoverText(numbers[i]))) << i;
    EXPECT_TRUE(Has(job, "Eg" + std::string(1, '\0') + "\x04" "plan")) << i;
    EXPECT_FALSE(Has(job, CoverText(numbers[1 - i]))) << i;
    ExpectCoverInPlace(job, "Eg" + std::string(1, '\0') + "\x04" "plan", {"1/31", names[i], numbers[i], "Ann", "Plans"});
    // The header, then the cover and the page: two pages in the library.
    const size_t header = job.find("\x1b%-12345X"), cover = job.find("ZK_StartPage");
    ASSERT_NE(std::string::npos, cover);
    EXPECT_LT(header, cover);
    EXPECT_EQ(2u, Count(job, "ZK_StartPage")) << i;
    EXPECT_EQ(1u, Count(job, "ZK_EndJob")) << i;
    EXPECT_TRUE(Has(job, "@PJL COMMENT QVJOBINFO JOBTYPE=VELOSEND")) << i;
    // The cover is a side of its own on A4 (id 9), drawn in the identity.
    std::vector<std::string> calls;
    for (size_t at = job.find("ZK_", cover); at != std::string::npos && calls.size() < 7; at = job.find("ZK_", at + 1))
      calls.push_back(job.substr(at, job.find_first_of(" \n", at) - at));
    const std::vector<std::string> side = {"ZK_StartPage", "ZK_SetColorParameter", "ZK_SetGraphicsMode", "ZK_SetAxis",
                                           "ZK_SetAxis",   "ZK_ShowPage",          "ZK_EndPage"};
    EXPECT_EQ(side, calls) << i;
  }
}

TEST_F(FaxJob, AGroupCoverOrASingleDestinationMakesOneJob) {
  struct Case {
    const char* what;
    int32_t group, coverOnly;
    std::vector<std::pair<WText, WText>> to;
    std::vector<std::string> lines;  // destination numbers of the header
    std::vector<std::string> covered, notCovered;
    size_t pages;
  } cases[] = {
      {"the group's cover", 1, 0, {{u"5551", u"Bo"}, {u"5552", u"Cy"}}, {"5551", "5552"}, {"Board"}, {"5551", "Bo"}, 2},
      {"one destination", 0, 0, {{u"5551", u"Bo"}}, {"5551"}, {"Bo", "5551"}, {"Board"}, 2},
      {"the cover alone", 0, 1, {{u"5551", u"Bo"}}, {}, {"Bo"}, {}, 1},
  };
  for (const Case& c : cases) {
    Fax({{379, c.group}, {381, c.coverOnly}}, c.to);
    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(1u, jobs.size()) << c.what;
    const std::string& job = jobs[0];
    EXPECT_EQ(c.lines.size(), Count(job, "@FANU=")) << c.what;
    for (const std::string& n : c.lines) EXPECT_TRUE(Has(job, FaxLine(n))) << c.what << " " << n;
    for (const std::string& t : c.covered) EXPECT_TRUE(Has(job, CoverText(t))) << c.what << " " << t;
    for (const std::string& t : c.notCovered) EXPECT_FALSE(Has(job, CoverText(t))) << c.what << " " << t;
    EXPECT_EQ(c.pages, Count(job, "ZK_StartPage")) << c.what;
    std::vector<std::string> drawn = {"1/31"};
    drawn.insert(drawn.end(), c.covered.begin(), c.covered.end());
    drawn.insert(drawn.end(), {"Ann", "Plans"});
    ExpectCoverInPlace(job, "Eg" + std::string(1, '\0') + "\x04" "plan", drawn);
    Fresh();
  }
}

TEST_F(FaxJob, AFailingCoverStopsTheDestinationsAtTheAbort) {
  // Cover style 1 copies the package's cover template, which this printer
  // lacks: the first destination's cover fails and ends the job there.
  Fax({{377, 0}}, {{u"5551", u"Bo"}, {u"5552", u"Cy"}, {u"5553", u"Di"}});
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ(1u, Count(jobs[0], "ZK_StartPage"));  // the cover's, never shown
  EXPECT_FALSE(Has(jobs[0], "ZK_ShowPage"));
  EXPECT_FALSE(Has(jobs[0], "ZK_EndJob"));
  // A later destination's cover (a name the cover's font cannot set): the
  // earlier destinations are sent, its own job is closed, no later one starts.
  Fresh();
  Fax({{377, 1}}, {{u"5551", u"Bo"}, {u"5552", u"C\u00E9"}, {u"5553", u"Di"}});
  const std::vector<std::string> sent = Jobs();
  ASSERT_EQ(2u, sent.size());
  EXPECT_TRUE(Has(sent[0], "ZK_EndJob"));
  EXPECT_TRUE(Has(sent[1], FaxLine("5552")));
  EXPECT_FALSE(Has(sent[1], "ZK_EndJob"));
  for (const sim::JobRecord& r : sim::Jobs(printer.name)) EXPECT_FALSE(r.spooling);
  // A group cover whose side cannot be set up (the library refuses its
  // graphics mode) writes nothing more of itself and ends the job.
  Fresh();
  sim::FailCall("ZK_SetGraphicsMode", static_cast<DWORD>(-1));
  Fax({{379, 1}}, {{u"5551", u"Bo"}, {u"5552", u"Cy"}}, 1, {}, true);
  const std::vector<std::string> group = Jobs();
  ASSERT_EQ(1u, group.size());
  EXPECT_FALSE(Has(group[0], "Eg" + std::string(1, '\0') + "\x04" "plan"));
  EXPECT_FALSE(Has(group[0], "ZK_ShowPage"));
  EXPECT_FALSE(Has(group[0], "ZK_EndJob"));
}

TEST_F(FaxJob, AHeldHeaderIsSentBeforeTheCoverAndCarriesTheSecondPassStart) {
  // Duplex on the fax product is two-pass: the header waits for the sides.
  Fax({{16, 2}, {379, 1}}, {{u"5551", u"Bo"}, {u"5552", u"Cy"}}, 3);
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(1u, jobs.size());
  const std::string& job = jobs[0];
  const size_t header = job.find("@PJL SET IWASIDE2START=");
  ASSERT_NE(std::string::npos, header);
  // Three pages and a blank back: the second pass starts after 2 sides.
  EXPECT_EQ("@PJL SET IWASIDE2START=    3", job.substr(header, 28));
  const size_t cover = job.find(CoverText("Board"));
  ASSERT_NE(std::string::npos, cover);
  EXPECT_LT(header, cover);
  // The job begins with that header; the job start made before it follows it.
  EXPECT_EQ(0u, job.find("\x1B%-12345X"));
  EXPECT_LT(header, job.find("ZK_StartJob"));
}

// A header block as the settings UI sends it: n slots of b bytes, the BKTP
// and IWASIDE2START offset arrays (all 0).
std::vector<BYTE> HeaderBlock(const std::vector<std::string>& texts, uint32_t slot) {
  const uint32_t n = static_cast<uint32_t>(texts.size());
  std::vector<BYTE> block(20 + n * (slot + 8), 0);
  MutableByteSpan w(block.data(), block.size());
  w.PutU32(0, n);
  w.PutU32(4, slot);
  w.PutU32(8, 20);
  w.PutU32(12, 20 + n * slot);
  w.PutU32(16, 20 + n * (slot + 4));
  for (uint32_t i = 0; i < n; ++i) {
    w.PutU32(20 + i * slot, static_cast<uint32_t>(texts[i].size()));
    w.Put(24 + i * slot, texts[i].data(), texts[i].size());
  }
  return block;
}

TEST_F(FaxJob, TheSettingsUiHeaderOfEachDestinationIsItsSlot) {
  Fax({}, {{u"5551", u"Bo"}, {u"5552", u"Cy"}}, 1, HeaderBlock({"\x1b%-12345X@PJL A\n", "\x1b%-12345X@PJL B\n"}, 64));
  std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(2u, jobs.size());
  EXPECT_TRUE(Has(jobs[0], "@PJL A\n"));
  EXPECT_FALSE(Has(jobs[0], "@PJL B\n"));
  EXPECT_TRUE(Has(jobs[1], "@PJL B\n"));
  EXPECT_FALSE(Has(jobs[0], "@FANU="));  // the core builds nothing

  // A block with fewer headers than destinations: the second destination
  // has no header, so its job carries nothing of the document.
  Fresh();
  Fax({}, {{u"5551", u"Bo"}, {u"5552", u"Cy"}}, 1, HeaderBlock({"\x1b%-12345X@PJL A\n"}, 64));
  jobs = Jobs();
  ASSERT_EQ(2u, jobs.size());
  EXPECT_TRUE(Has(jobs[0], "ZK_EndJob"));
  EXPECT_FALSE(Has(jobs[1], "ZK_StartPage"));
}

}  // namespace

namespace {

TEST_F(FaxJob, ASendListIsTakenOnlyWhenItsTagAndCountMatchItsBytes) {
  ASSERT_NO_FATAL_FAILURE(BeginFax(Job()));
  const std::vector<BYTE> two = SendList({{u"1", u"a"}, {u"2", u"b"}});
  struct Case {
    const char* what;
    std::vector<BYTE> block;
    int result;
    uint16_t count;
  };
  std::vector<Case> cases = {{"two destinations", two, 0, 2}, {"none", SendList({}), 0, 0}};
  auto with = [&](const char* what, size_t size, size_t at, BYTE value) {
    std::vector<BYTE> b = two;
    b.resize(size);
    if (at < b.size()) b[at] = value;
    cases.push_back({what, b, -1, 0});
  };
  with("one byte short", two.size() - 1, SIZE_MAX, 0);
  with("one byte over", two.size() + 1, SIZE_MAX, 0);
  with("a count of three", two.size(), 16, 3);
  with("a count of one", two.size(), 16, 1);
  with("another tag", two.size(), 12, '2');
  with("the header alone, short", kFaxHeaderSize - 1, 16, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, fax_TakeSendList(pdev, c.block.data(), static_cast<uint32_t>(c.block.size()))) << c.what;
    EXPECT_EQ(c.count, pdev->job.faxSendCount) << c.what;
    EXPECT_EQ(c.result == 0, pdev->job.faxSendList != nullptr) << c.what;
  }
  EXPECT_EQ(-1, fax_TakeSendList(pdev, nullptr, static_cast<uint32_t>(two.size())));
  EXPECT_EQ(-1, fax_TakeSendList(pdev, two.data(), 0));
  ASSERT_TRUE(DrvEndDoc(&surface, ED_ABORTDOC));
}

}  // namespace

namespace {

// An application faxing through the GDI client, with the destination list
// handed over as the settings UI does: escape 0x5024 after StartDoc.
TEST_F(FaxJob, AFaxToTwoDestinationsThroughTheGdiClient) {
  // GDI enables the driver itself.
  library.disableDriver();
  enabled = false;
  std::vector<BYTE> devmode = Job();
  for (const auto& s : std::vector<std::pair<uint16_t, int32_t>>{
           {270, 2}, {376, 1}, {377, 1}, {379, 0}, {380, 2}, {381, 0}})
    Set(devmode, s.first, DDMTYPE_WORD, s.second);
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Fax"), nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  const std::vector<BYTE> list = SendList({{u"5551", u"Bo"}, {u"5552", u"Cy"}});
  EXPECT_EQ(1, ExtEscape(dc, 0x5024, static_cast<int>(list.size()), reinterpret_cast<LPCSTR>(list.data()), 0, nullptr));
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_TRUE(Rectangle(dc, 100, 100, 400, 300));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(2u, jobs.size());
  for (int i = 0; i < 2; ++i) {
    const std::string number = i == 0 ? "5551" : "5552", other = i == 0 ? "5552" : "5551";
    EXPECT_TRUE(Has(jobs[i], FaxLine(number))) << i;
    EXPECT_FALSE(Has(jobs[i], FaxLine(other))) << i;
    EXPECT_TRUE(Has(jobs[i], CoverText(number))) << i;
    EXPECT_TRUE(Has(jobs[i], CoverText("To:"))) << i;  // the cover's labels from the resource file
    EXPECT_EQ(2u, Count(jobs[i], "ZK_StartPage")) << i;
    EXPECT_EQ(1u, Count(jobs[i], "ZK_EndJob")) << i;
  }
}

}  // namespace

namespace {

TEST_F(FaxJob, AFaxWhoseListNeverCameHasNoHeaderAndStopsAtItsFirstPage) {
  std::vector<BYTE> devmode = Job();
  Set(devmode, 376, DDMTYPE_WORD, 0);
  Set(devmode, 380, DDMTYPE_WORD, 1);
  ASSERT_NO_FATAL_FAILURE(BeginFax(devmode));
  ASSERT_TRUE(DrvStartPage(&surface));
  EXPECT_EQ(-1, job_EnsurePageContent(pdev));
  EXPECT_TRUE(job_IsAborted(pdev));
  EXPECT_FALSE(DrvSendPage(&surface));
  EXPECT_TRUE(DrvEndDoc(&surface, 0));
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(1u, jobs.size());
  EXPECT_FALSE(Has(jobs[0], "@PJL"));
  EXPECT_FALSE(Has(jobs[0], "ZK_StartPage"));
}

}  // namespace
