// The PJL job header block and the fax send list of a document, as the
// renderer (here a driver that records the escapes) receives them: one
// header for a job, one per fax destination or one for all of them, and the
// document's whole "VSND001" list from the printer's stores.
#include <cstring>

#include "core/byte_access.h"
#include "core/ddd_internal.h"
#include "core/pjl_header.h"
#include "core/settings_blocks.h"
#include "recorded_printer.h"
#include "tools/install/fax_send_list.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;

// A "VSND001" list of destinations with these fax numbers.
std::vector<BYTE> SendList(const std::vector<std::u16string>& numbers) {
  std::vector<tolv_install::FaxDestinationText> destinations;
  for (const std::u16string& number : numbers) destinations.push_back({number, u""});
  return tolv_install::FaxSendList(u"", destinations);
}

struct HeaderBlock {
  uint32_t n = 0, b = 0, first = 0, bktp = 0, side = 0;
  std::vector<std::string> texts;
  std::vector<int32_t> bktpAt, sideAt;
};

// Reads a block as the renderer does; every length is checked against its slot.
HeaderBlock Read(const std::vector<BYTE>& bytes) {
  HeaderBlock h;
  ByteSpan s(bytes.data(), bytes.size());
  EXPECT_TRUE(s.U32(0, h.n) && s.U32(4, h.b) && s.U32(8, h.first) && s.U32(12, h.bktp) && s.U32(16, h.side));
  EXPECT_EQ(20 + h.n * (h.b + 8), bytes.size());
  for (uint32_t i = 0; i < h.n && bytes.size() == 20 + h.n * (h.b + 8); ++i) {
    int32_t length = -1, bktp = 0, side = 0;
    EXPECT_TRUE(s.I32(20 + h.b * i, length));
    EXPECT_TRUE(length >= 0 && static_cast<uint32_t>(length) <= h.b - 4) << length;
    h.texts.emplace_back(reinterpret_cast<const char*>(bytes.data()) + 24 + h.b * i,
                         static_cast<size_t>(length < 0 ? 0 : length));
    s.I32(h.bktp + 4 * i, bktp);
    s.I32(h.side + 4 * i, side);
    h.bktpAt.push_back(bktp);
    h.sideAt.push_back(side);
  }
  return h;
}

struct JobHeadersTest : RecordedPrinterTest {
  void SetUp() override {
    RecordedPrinterTest::SetUp();
    if (HasFatalFailure()) return;
    // The fax product, with three destinations kept in the printer's stores.
    ASSERT_TRUE(CopyFileW(reinterpret_cast<const WCHAR*>(tolv_build::BuildPathU(TOLV_FAX_MODEL_DDD)),
                          (recorded.driverFolder + u"VMZ220B.DDD").c_str(), FALSE));
    SettingsModel* faxModel = ddm_Open(recorded.handle);
    ASSERT_NE(nullptr, faxModel);
    std::vector<BYTE> ndev(kNdevDataSize);
    const std::vector<BYTE> list = SendList({u"5551", u"5552", u"5553"});
    EXPECT_EQ(1, prv_GetDefaultNdevBlock(recorded.handle, ndev.data()));
    EXPECT_EQ(1, prv_SaveBlocks(recorded.handle, faxModel, nullptr, BLOCKS_PRINTER_DATA, list.data(),
                                static_cast<DWORD>(list.size()), ndev.data(), nullptr, 0));
    ddm_Close(faxModel);
  }
  // One document with these settings; the header block the renderer got.
  HeaderBlock Print(uint32_t faxProduct, std::initializer_list<std::pair<uint16_t, int32_t>> settings) {
    script->faxProduct = faxProduct;
    HDC dc = Create(Devmode(settings));
    EXPECT_NE(nullptr, dc);
    if (!dc) return {};
    DOCINFOW doc = {sizeof doc, TEXT("Fax"), nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &doc), 0);
    EXPECT_EQ(1, EndDoc(dc));
    EXPECT_TRUE(DeleteDC(dc));
    const RecordedEscape* block = Last(0x5025);
    EXPECT_NE(nullptr, block);
    return block ? Read(block->in) : HeaderBlock();
  }
};

TEST_F(JobHeadersTest, OneHeaderOrOnePerDestinationOrOneForAll) {
  struct Case {
    const char* what;
    uint32_t faxProduct;
    int32_t oneForAll, destinations;
    std::vector<std::vector<std::string>> numbers;  // the fax numbers each header names
  } cases[] = {
      {"a print job", 0, 0, 3, {{}}},
      {"one header per destination", 1, 0, 3, {{"5551"}, {"5552"}, {"5553"}}},
      {"one header for all", 1, 1, 3, {{"5551", "5552", "5553"}}},
      // More destinations than the list holds: one header for each it holds.
      {"setting 380 past the list", 1, 0, 5, {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    script->escapes.clear();
    const HeaderBlock h = Print(c.faxProduct, {{16, 2}, {379, c.oneForAll}, {380, c.destinations}});
    ASSERT_EQ(c.numbers.size(), h.n) << c.what;
    ASSERT_EQ(h.n, h.texts.size()) << c.what;
    EXPECT_EQ((std::vector<uint32_t>{20, 20 + h.b * h.n, 20 + h.b * h.n + 4 * h.n}),
              (std::vector<uint32_t>{h.first, h.bktp, h.side}))
        << c.what;
    for (uint32_t i = 0; i < h.n; ++i) {
      const std::string& text = h.texts[i];
      EXPECT_EQ(0u, text.find("\x1B%-12345X@PJL")) << c.what;
      for (const char* number : {"5551", "5552", "5553"}) {
        const bool named = std::find(c.numbers[i].begin(), c.numbers[i].end(), number) != c.numbers[i].end();
        EXPECT_EQ(named, text.find(std::string("@FANU=") + number) != std::string::npos)
            << c.what << " header " << i << " " << number << "\n" << text;
      }
      // Each header's two-sided placeholder is found by its own entry.
      ASSERT_GT(h.sideAt[i], 0) << c.what;
      EXPECT_EQ(0u, text.compare(static_cast<size_t>(h.sideAt[i]), 23, "@PJL SET IWASIDE2START=")) << c.what;
    }
    // A fax job also hands over its whole destination list.
    const RecordedEscape* list = Last(0x5024);
    EXPECT_EQ(c.faxProduct != 0, list != nullptr) << c.what;
    if (list) {
      EXPECT_EQ(SendList({u"5551", u"5552", u"5553"}), list->in) << c.what;
    }
  }
}

// Headers whose block would not fit 32 bits are not built: the job goes on,
// and the renderer builds its own.
TEST_F(JobHeadersTest, ABlockTooLargeForItsSizesIsNotBuilt) {
  // The driver data's header base size so large that three slots overflow.
  const std::u16string path = recorded.driverFolder + u"VMZ220B.DDD";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  std::vector<uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD done = 0;
  ASSERT_TRUE(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
  DddImage image{};
  ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &image, nullptr, 2));
  const int64_t at = image.index->entryStart[2];
  ddd_Close(&image);
  ASSERT_GE(at, 0);
  const uint32_t base = 700000000;
  std::memcpy(&bytes[static_cast<size_t>(at)], &base, sizeof base);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
  CloseHandle(file);
  SettingsModel* huge = ddm_Open(recorded.handle);
  ASSERT_NE(nullptr, huge);
  const int32_t b = pjl_EstimateHeaderSize(huge->main, huge->linked);
  ddm_Close(huge);
  ASSERT_GT(b, 0);
  ASSERT_GT(3 * (static_cast<int64_t>(b) + 8), 0xFFFFFFFFll);
  script->faxProduct = 1;
  HDC dc = Create(Devmode({{379, 0}, {380, 3}}));
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Fax"), nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &doc), 0);
  EXPECT_EQ(nullptr, Last(0x5025));
  EXPECT_NE(nullptr, Last(0x5024));
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
