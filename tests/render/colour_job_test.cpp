// The colour pipeline in a print job of an application on the sample
// printer: made at the document's start from the job's settings, the
// profile message deciding whether the document prints, and the colour
// library loaded for the job and released at its end.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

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
    sim::SetJobDevmodeSource([this](HANDLE, const std::u16string&, const DEVMODEW* application) {
      std::vector<BYTE> devmode = Job(application);
      for (const Change& c : changes) Set(devmode, c.id, Type(devmode, c.id), c.value);
      DeviceBuffer device{};
      for (const auto& text : texts) {
        const WCHAR* value = text.second.c_str();
        EXPECT_EQ(1, ddm_StoreValue(text.first, Settings(devmode), &device, -1, DDMTYPE_STRING, &value));
      }
      return devmode;
    });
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
  int PrintOnePage() {
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, nullptr);
    EXPECT_NE(nullptr, dc);
    if (!dc) return 0;
    DOCINFOW doc = {sizeof doc, TEXT("Colours"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    if (job > 0) {
      EXPECT_GT(StartPage(dc), 0);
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

}  // namespace
