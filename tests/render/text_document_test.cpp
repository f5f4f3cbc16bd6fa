// An application's text through the GDI client on the sample printer:
// "Hello, world" in two sizes and in a face the printer's substitution
// table maps to a device font, a bold "楷体_GB2312" word (sent as glyph
// bitmaps), then one "l" whose glyph record is worked out by hand from the
// font's outline. The drawing library's lines for the page are compared
// exactly with golden lines.
//
// TOLV_UPDATE_GOLDEN=1 writes the golden file from the job instead.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>
#include <winsys/sim_font_engine.h>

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
#include "text_font_block.h"
#include "zk_lines.h"

namespace {

namespace sim = winsys::sim;

using zklines::PageLines;
using zklines::Summary;

// The value of " key=" in a line.
std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

class TextDocument : public FixedColourPrinterDriver {
 protected:
  // A job DC with its document and first page begun; null when they could not be.
  HDC StartJob(int* jobId) {
    HDC dc = CreateJobDc();
    if (!dc) return nullptr;
    DOCINFOW doc = {sizeof doc, TEXT("Text"), nullptr, nullptr, 0};
    *jobId = StartDocW(dc, &doc);
    if (*jobId <= 0 || StartPage(dc) <= 0) {
      DeleteDC(dc);
      return nullptr;
    }
    return dc;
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

  int jobId = 0;
  HDC dc = StartJob(&jobId);
  ASSERT_NE(nullptr, dc);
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

  // The hand-worked record of "l" at 128 pixels to the em.
  const std::vector<uint8_t> record = textfixture::DejaVuL128Record();
  EXPECT_EQ(Summary(record), Field(glyphs.back(), "glyphs")) << glyphs.back();
  EXPECT_EQ("100", Field(glyphs.back(), "at").substr(0, 3)) << glyphs.back();

  zklines::ExpectGoldenLines("text_document.txt", lines);
}

// A string in a large font costs the glyphs the page can show: of 23 'W' at
// 1500 pixels to the em in the bold Chinese face, drawn as glyph bitmaps
// (1484 pixels apart), a letter page at 600 dpi shows four, and the
// renderer has the engine make those four bitmaps, not 23.
TEST_F(TextDocument, ALargeFontCostsTheGlyphsThePageShows) {
  int jobId = 0;
  HDC dc = StartJob(&jobId);
  ASSERT_NE(nullptr, dc);
  // The fourth glyph's ink starts about 4450 pixels in, the fifth's 5930.
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), 4500);
  EXPECT_LT(GetDeviceCaps(dc, HORZRES), 5900);
  const WCHAR kaiti[] = {0x6977, 0x4F53, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  sim::FontEngineGlyphs();
  Write(dc, -1500, kaiti, 100, 100, std::u16string(23, u'W'), FW_BOLD);
  EXPECT_EQ(4u, sim::FontEngineGlyphs());
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  size_t drawn = 0;
  for (const std::string& l : PageLines(jobId)) drawn += l.rfind("ZK_DrawDataFont ", 0) == 0;
  EXPECT_EQ(4u, drawn);
}

}  // namespace
