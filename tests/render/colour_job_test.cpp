// The colour pipeline in a print job of an application on the sample
// printer: made at the document's start from the job's settings, the
// profile message deciding whether the document prints, the colour library
// loaded for the job and released at its end, and an application's drawing
// reaching the drawing library with its colours adjusted in each colour mode.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_driver_fixture.h"
#include "standins/nie/nie_standin.h"

namespace {

namespace sim = winsys::sim;

class ColourJob : public SamplePrinterDriver {
 protected:
  struct Change {
    uint16_t id;
    int32_t value;
  };
  std::vector<Change> changes;
  std::vector<std::pair<uint16_t, std::u16string>> texts;
  HMODULE nie = nullptr;

  void SetUp() override {
    SamplePrinterDriver::SetUp();
    nie = LoadLibraryW((printer.driverFolder + u"VNIE.DLL").c_str());
    ASSERT_NE(nullptr, nie);
    Control<NieTestResetFn>("NieTest_Reset")();
  }
  std::vector<BYTE> ChangedJob(const DEVMODEW* application) override {
    std::vector<BYTE> devmode = Job(application);
    for (const Change& c : changes) Set(devmode, c.id, Type(devmode, c.id), c.value);
    DeviceBuffer device{};
    for (const auto& text : texts) {
      const WCHAR* value = text.second.c_str();
      EXPECT_EQ(1, ddm_StoreValue(text.first, Settings(devmode), &device, -1, DDMTYPE_STRING, &value));
    }
    return devmode;
  }
  void TearDown() override {
    if (nie) FreeLibrary(nie);
    SamplePrinterDriver::TearDown();
  }
  uint16_t Type(std::vector<BYTE>& devmode, uint16_t id) {
    DeviceBuffer device{};
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, Settings(devmode), &device, &type, &length, &cell)) << id;
    return type;
  }
  template <typename T>
  T Control(const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(nie, name)));
  }
  std::vector<std::string> LibraryCalls() {
    std::string text(4096, '\0');
    text.resize(static_cast<size_t>(Control<NieTestLogFn>("NieTest_Log")(&text[0], 4096)));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find(' ')));
    return lines;
  }
  // Starts a document; answers StartDocW's answer and ends what it began.
  int PrintOnePage(const std::function<void(HDC)>& draw = nullptr) {
    HDC dc = CreateJobDc();
    EXPECT_NE(nullptr, dc);
    if (!dc) return 0;
    DOCINFOW doc = {sizeof doc, TEXT("Colours"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    if (job > 0) {
      EXPECT_GT(StartPage(dc), 0);
      if (draw) draw(dc);
      EXPECT_GT(EndPage(dc), 0);
      EXPECT_GT(EndDoc(dc), 0);
    }
    EXPECT_TRUE(DeleteDC(dc));
    return job;
  }
};

TEST_F(ColourJob, AnUnreadableProfileAsksWhetherToPrintWithoutIt) {
  changes = {{293, 2}, {286, 2}, {1303, 1}};
  texts = {{1832, u"C:\\profiles\\gone.icc"}};
  sim::ScriptMessageBoxes({IDCANCEL, IDOK});
  EXPECT_LE(PrintOnePage(), 0);  // Cancel: the document does not start
  EXPECT_GT(PrintOnePage(), 0);  // OK: it prints without the profile
  const auto boxes = sim::MessageBoxLog();
  ASSERT_EQ(2u, boxes.size());
  for (const auto& box : boxes) {
    EXPECT_EQ(u"Error", box.caption);
    EXPECT_NE(std::u16string::npos, box.text.find(u"C:\\profiles\\gone.icc")) << std::string(box.text.begin(), box.text.end());
  }
}

TEST_F(ColourJob, TheColourLibraryServesOneJob) {
  changes = {{293, 2}, {270, 2}, {291, 1}};
  EXPECT_GT(PrintOnePage(), 0);
  EXPECT_EQ((std::vector<std::string>{"NIE_LoadNIE32", "NIE_DeleteParam32", "NIE_FreeNIE32"}), LibraryCalls());
  // Without the setting the library is not loaded at all.
  Control<NieTestResetFn>("NieTest_Reset")();
  changes = {{293, 2}, {270, 2}, {291, 0}};
  EXPECT_GT(PrintOnePage(), 0);
  EXPECT_TRUE(LibraryCalls().empty());
}

// The lines of the drawing library that carry the page's colours.
std::vector<std::string> ColourLines(int jobId) {
  sim::JobRecord record;
  EXPECT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
  std::vector<std::string> lines;
  std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ZK_SetSolidColor", 0) == 0) lines.push_back(line);
    if (line.rfind("ZK_DrawImage ", 0) == 0) {
      // The image's kind and data: what the colour pipeline made of it.
      const size_t kind = line.find(" kind="), data = line.find(" data=");
      lines.push_back("ZK_DrawImage" + line.substr(kind, line.find(' ', kind + 1) - kind) +
                      line.substr(data, line.find(' ', data + 1) - data));
    }
  }
  return lines;
}

TEST_F(ColourJob, AnApplicationsColoursAreAdjustedInEachColourMode) {
  // One brightness of +20 for text, graphics and images adds 10 to every
  // channel; the fill is (100, 50, 200), the image's pixels (0, 0, 0) and
  // (240, 128, 16).
  auto draw = [](HDC dc) {
    HBRUSH brush = CreateSolidBrush(RGB(100, 50, 200));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_TRUE(PatBlt(dc, 100, 100, 200, 100, PATCOPY));
    SelectObject(dc, old);
    DeleteObject(brush);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t pixels[8] = {0, 0, 0, 16, 128, 240, 0, 0};  // blue, green, red; rows of 4-byte multiples
    EXPECT_EQ(1, StretchDIBits(dc, 100, 300, 2, 1, 0, 0, 2, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY));
  };
  // The data summaries of the adjusted image: 3 bytes a pixel (10,10,10 and
  // 250,138,26 as blue, green, red 26,138,250) in colour, one inverted grey
  // byte a pixel in greyscale.
  auto summary = [](const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    char text[32];
    std::snprintf(text, sizeof text, "%zu#%08x", bytes.size(), h);
    return std::string(text);
  };
  const std::string colourImage = " data=0#-/" + summary({10, 10, 10, 26, 138, 250});
  // grey = ((B * 28 + G * 151 + R * 77) >> 8) ^ 0xFF: (10,10,10) -> 245; (26,138,250) -> 159 ^ 255 = 96
  const std::string greyImage = " data=0#-/" + summary({245, 96});
  // The fill's bytes as the device keeps them: blue 210, green 60, red 110.
  const std::string fill = "ZK_SetSolidColor kind=2 color=4:D23C6E";
  struct Case {
    const char* what;
    int mode;
    std::vector<std::string> lines;
  } cases[] = {
      {"automatic colour", 0, {fill, "ZK_DrawImage kind=4" + colourImage}},
      {"greyscale: the fill stays a colour, the image turns grey", 1, {fill, "ZK_DrawImage kind=3" + greyImage}},
      {"colour", 2, {fill, "ZK_DrawImage kind=4" + colourImage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    changes = {{293, 2}, {270, c.mode}, {273, 7}, {274, 20}};
    const int jobId = PrintOnePage(draw);
    ASSERT_GT(jobId, 0);
    EXPECT_EQ(c.lines, ColourLines(jobId));
  }
}

// A job that counts its colours (automatic colour, settings 4129 and 5153,
// the count flag in setting 5126) tells the job information how many
// colours each colour page has: a picture of red, blue, black and white
// has three (white is never counted), or two where black is not counted.
TEST_F(ColourJob, AColourPageTellsHowManyColoursItHas) {
  auto draw = [](HDC dc) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t pixels[12] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255};  // blue, green, red
    EXPECT_EQ(1, StretchDIBits(dc, 100, 300, 4, 1, 0, 0, 4, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY));
  };
  struct Case {
    int32_t kind;  // low byte of setting 5126: 1 leaves black out
    const char* colours;
  } cases[] = {{0, "COLORS[3]"}, {1, "COLORS[2]"}};
  for (const Case& c : cases) {
    // The counting settings are the printer's own.
    ASSERT_NO_FATAL_FAILURE(ChangePrinterSettings({{4129, 1}, {5153, 1}, {5126, 0x100 | c.kind}}));
    changes = {{270, 0}};
    const int jobId = PrintOnePage(draw);
    ASSERT_GT(jobId, 0);
    sim::JobRecord record;
    ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
    const std::string job(record.bytes.begin(), record.bytes.end());
    EXPECT_NE(std::string::npos, job.find("MODE[COLOR]:" + std::string(c.colours) + ":")) << c.kind;
  }
}

TEST_F(ColourJob, BandsOfOnePictureReachTheColourLibraryTogether) {
  // Three 24-bit bands of one width, then a fill: the bands are held back,
  // the library builds its parameters from all three, converts each, and the
  // fill comes after them.
  changes = {{293, 2}, {270, 2}, {291, 1}};
  const int jobId = PrintOnePage([](HDC dc) {
    BITMAPINFO info{};
    std::vector<uint8_t> band(8 * 3 * 4, 0x40);
    for (int height : {2, 3, 4}) {
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      EXPECT_EQ(height, StretchDIBits(dc, 0, 10 * height, 8, height, 0, 0, 8, height, band.data(), &info,
                                      DIB_RGB_COLORS, SRCCOPY));
    }
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_TRUE(PatBlt(dc, 100, 100, 20, 20, PATCOPY));
    SelectObject(dc, old);
    DeleteObject(brush);
  });
  ASSERT_GT(jobId, 0);
  EXPECT_EQ((std::vector<std::string>{"NIE_LoadNIE32", "NIE_CreateParam_Begin32", "NIE_CreateParam32",
                                      "NIE_CreateParam32", "NIE_CreateParam32", "NIE_CreateParam_End32",
                                      "NIE_ColorConvert32", "NIE_ColorConvert32", "NIE_ColorConvert32",
                                      "NIE_DeleteParam32", "NIE_DeleteParam32", "NIE_FreeNIE32"}),
            LibraryCalls());
  std::vector<std::string> order;
  for (const std::string& line : ColourLines(jobId)) order.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ((std::vector<std::string>{"ZK_DrawImage", "ZK_DrawImage", "ZK_DrawImage", "ZK_SetSolidColor"}), order);
}

}  // namespace
