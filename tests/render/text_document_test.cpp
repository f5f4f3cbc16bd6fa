// An application's text through the GDI client on the sample printer:
// "Hello, world" in two sizes and in a face the printer's substitution
// table maps to a device font, a bold "楷体_GB2312" word (sent as glyph
// bitmaps), then one "l" whose glyph record is worked out here from the
// font's outline. The drawing library's lines for the page are compared
// exactly with golden lines.
//
// TOLV_UPDATE_GOLDEN=1 writes the golden file from the job instead.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/font_substitution.h"
#include "gdi_driver_fixture.h"
#include "zk_lines.h"

namespace {

namespace sim = winsys::sim;

using zklines::PageLines;
using zklines::Summary;

void PutF32(MutableByteSpan& w, size_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  w.PutU32(at, bits);
}

// The value of " key=" in a line.
std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

class TextDocument : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    sim::SetJobDevmodeSource([this](HANDLE, const std::u16string&, const DEVMODEW* application) {
      std::vector<BYTE> devmode = Job(application);
      SetColorMode(devmode, 2);  // fixed colour: the page is drawn directly
      return devmode;
    });
  }

  // Setting 270 in its own value type.
  void SetColorMode(std::vector<BYTE>& devmode, int32_t value) {
    DeviceBuffer device{};
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(ITEM_OK, ddm_GetValue(270, Settings(devmode), &device, &type, &length, cell));
    Set(devmode, 270, type, value);
  }


  // Text in a font of `height` (negative: the em) and face, at (x, y).
  void Write(HDC dc, LONG height, const WCHAR* face, int x, int y, const std::u16string& text,
             LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(nullptr, font);
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_TRUE(TextOutW(dc, x, y, reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<int>(text.size())));
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

TEST_F(TextDocument, HelloWorldReachesTheLibraryAsTheGoldenGlyphRecords) {
  // The sample model's table stands "Courier" in for "Courier New".
  WCHAR* table = fsub_Load(printer.handle);
  ASSERT_NE(nullptr, table);
  const WCHAR* substitute = fsub_FindSubstitute(table, TEXT("Courier New"));
  ASSERT_NE(nullptr, substitute);
  EXPECT_EQ(0, lstrcmpW(substitute, TEXT("Courier")));
  GlobalFree(table);

  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Text"), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &doc);
  ASSERT_GT(jobId, 0);
  ASSERT_GT(StartPage(dc), 0);
  const std::u16string hello = u"Hello, world";
  Write(dc, -50, TEXT("Arial"), 100, 100, hello);
  Write(dc, -100, TEXT("Arial"), 100, 300, hello);
  Write(dc, -50, TEXT("Courier New"), 100, 500, hello);
  const WCHAR kaiti[] = {0x6977, 0x4F53, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  Write(dc, -40, kaiti, 100, 650, u"Hi", FW_BOLD);
  Write(dc, -128, TEXT("Arial"), 100, 700, u"l");
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const std::vector<std::string> lines = PageLines(jobId);
  std::vector<std::string> glyphs;
  for (const std::string& l : lines)
    if (l.rfind("ZK_DrawDataFont ", 0) == 0) glyphs.push_back(l);
  ASSERT_EQ(3 * hello.size() + 2 + 1, glyphs.size());
  // Outline glyphs carry the character they stand for in their low 16 bits;
  // the bitmap glyphs of the bold Chinese face carry no value.
  const std::u16string characters = hello + hello + hello + u"Hil";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const uint32_t value = static_cast<uint32_t>(std::stoul(Field(glyphs[i], "value")));
    const bool bitmap = i == 3 * hello.size() || i == 3 * hello.size() + 1;
    EXPECT_EQ(bitmap ? 0u : uint32_t{characters[i]}, value & 0xFFFF) << glyphs[i];
  }

  // "l" of DejaVu Sans is one rectangle: in font units (2048 to the em)
  // from x 193 to 377 and from the baseline up to 1556. At 128 pixels to the
  // em a unit is 1/16 pixel, so in pixels the points are the units / 16,
  // y pointing down; four points, operations 1 2 2 2 5 6 packed in three
  // bytes, a record of (3 + 32 + 19) / 4 x 4 = 52 bytes; the em is
  // 128 x 72 / 600 = 15.36 points at the model's 600 dpi.
  std::vector<uint8_t> record(52, 0);
  MutableByteSpan w(record.data(), record.size());
  w.PutU8(0, 1);
  w.PutU32(4, 52);
  PutF32(w, 8, 15.36f);
  w.PutU16(12, 4);
  w.PutU16(14, 6);
  const float points[8] = {193 / 16.0f, -1556 / 16.0f, 377 / 16.0f, -1556 / 16.0f,
                           377 / 16.0f, 0.0f,          193 / 16.0f, 0.0f};
  for (int i = 0; i < 8; ++i) PutF32(w, 16 + 4 * i, points[i]);
  w.PutU8(48, 0x12);
  w.PutU8(49, 0x22);
  w.PutU8(50, 0x56);
  EXPECT_EQ(Summary(record), Field(glyphs.back(), "glyphs")) << glyphs.back();
  EXPECT_EQ("100", Field(glyphs.back(), "at").substr(0, 3)) << glyphs.back();

  const std::string golden = std::string(TOLV_RENDER_GOLDEN) + "/text_document.txt";
  if (std::getenv("TOLV_UPDATE_GOLDEN")) {
    std::ofstream out(golden, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
    GTEST_SKIP() << "golden lines written to " << golden;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::vector<std::string> expected;
  for (std::string l; std::getline(in, l);) expected.push_back(l);
  EXPECT_EQ(expected, lines);
}

}  // namespace
