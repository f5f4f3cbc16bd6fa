// An application's page through the GDI client on the sample printer: a
// rectangle, an ellipse, a dashed polyline, a filled polygon under a complex
// clip, a 1-bit logo and a 24-bit photo. The drawing library's lines for the
// page are compared exactly with golden lines; the rectangle's and the
// logo's lines are also worked out here from the rules of the output.
//
// TOLV_UPDATE_GOLDEN=1 writes the golden file from the job instead.
//
// A photo drawn with StretchDIBits also reaches the library as coded blocks
// (the row coder and JPEG) that decode back to the block sent uncompressed.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_driver_fixture.h"
#include "render/jpeg_decoder.h"
#include "render/row_decoder.h"
#include "standins/zk/zk_standin.h"
#include "zk_lines.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;

using zklines::PageLines;
using zklines::Summary;

class OutputDocument : public FixedColourPrinterDriver {};

// Whether `part` appears in `whole` as consecutive lines.
bool Contains(const std::vector<std::string>& whole, const std::vector<std::string>& part) {
  for (size_t i = 0; i + part.size() <= whole.size(); ++i)
    if (std::equal(part.begin(), part.end(), whole.begin() + static_cast<ptrdiff_t>(i))) return true;
  return false;
}

TEST_F(OutputDocument, APageOfShapesClipsAndImagesReachesTheLibraryAsTheGoldenLines) {
  HDC dc = CreateJobDc();
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Output"), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &doc);
  ASSERT_GT(jobId, 0);
  ASSERT_GT(StartPage(dc), 0);

  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  SelectObject(dc, black);
  SelectObject(dc, red);
  EXPECT_TRUE(Rectangle(dc, 100, 100, 300, 200));
  EXPECT_TRUE(Ellipse(dc, 400, 100, 600, 250));
  SelectObject(dc, dashed);
  const POINT line[3] = {{100, 300}, {300, 350}, {500, 300}};
  EXPECT_TRUE(Polyline(dc, line, 3));
  // An L-shaped clip: two rectangles joined.
  HRGN clip = CreateRectRgn(100, 400, 300, 500);
  HRGN more = CreateRectRgn(200, 450, 400, 550);
  EXPECT_EQ(COMPLEXREGION, CombineRgn(clip, clip, more, RGN_OR));
  EXPECT_NE(ERROR, SelectClipRgn(dc, clip));
  SelectObject(dc, black);
  SelectObject(dc, green);
  const POINT polygon[4] = {{150, 380}, {380, 420}, {350, 560}, {120, 520}};
  EXPECT_TRUE(Polygon(dc, polygon, 4));
  EXPECT_NE(ERROR, SelectClipRgn(dc, nullptr));

  // A 16 x 2 logo, one bit a pixel, bottom-up: the bottom row first in memory.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } logoInfo = {{sizeof(BITMAPINFOHEADER), 16, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  const uint8_t logo[8] = {0xAA, 0x55, 0, 0, 0xF0, 0x0F, 0, 0};
  EXPECT_EQ(2, StretchDIBits(dc, 100, 700, 16, 2, 0, 0, 16, 2, logo, reinterpret_cast<BITMAPINFO*>(&logoInfo),
                             DIB_RGB_COLORS, SRCCOPY));
  // A 4 x 3 photo, 24 bits, top-down, stretched to 40 x 30.
  BITMAPINFO photoInfo{};
  photoInfo.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint8_t> photo(12 * 3);
  for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(3, StretchDIBits(dc, 100, 600, 40, 30, 0, 0, 4, 3, photo.data(), &photoInfo, DIB_RGB_COLORS, SRCCOPY));

  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(black), static_cast<HGDIOBJ>(dashed), static_cast<HGDIOBJ>(red),
                    static_cast<HGDIOBJ>(green), static_cast<HGDIOBJ>(clip), static_cast<HGDIOBJ>(more)})
    DeleteObject(o);

  const std::vector<std::string> lines = PageLines(jobId);

  // The rectangle, stroked and filled: the page's first clip resets the
  // device clip; a cosmetic pen of width 1, solid; copy pen (R2 13) for the
  // black pen (kind 1) and the red fill (kind 2, device bytes blue, green,
  // red: 00 00 FF); alternate filling; both drawn (mode 3) as one rectangle
  // through the second and fourth corners (GDI leaves out the right and
  // bottom edges: 299 and 199).
  const std::vector<std::string> rectangle = {
      "ZK_InitClip",
      "ZK_SetLineWidth width=1",
      "ZK_SetLineType style=1 offset=0 dashes=-",
      "ZK_SetRopMode rop=1 value=13",
      "ZK_SetSolidColor kind=1 color=4:000000",
      "ZK_SetSolidColor kind=2 color=4:0000FF",
      "ZK_SetFillMode mode=1",
      "ZK_SetDrawMode mode=3",
      "ZK_DrawRectangle rect=100,100,299,199 mode=1",
  };
  EXPECT_TRUE(Contains(lines, rectangle)) << "the rectangle's lines";

  // The logo, copied: raster operation kind 2 with ROP3 0xCC (204); the
  // path clip of the polygon is reset; an indexed image (kind 11) of 16 x 2
  // at one source pixel per target pixel, its palette of kind 8 with two
  // 3-byte entries (black, white), one bit per component, uncompressed, the
  // rows top row first, 2 bytes each.
  const std::vector<std::string> logoLines = {
      "ZK_SetRopMode rop=2 value=204",
      "ZK_InitClip",
      "ZK_DrawImage at=100,700 matrix=1,0,0,1,0,0 size=16x2 mask=0,0,0 source=1 kind=11 palette=8,2," +
          Summary({0, 0, 0, 0xFF, 0xFF, 0xFF}) + " format=1,1,1 data=0#-/" + Summary({0xF0, 0x0F, 0xAA, 0x55}) +
          " rows=2 tail=0",
  };
  EXPECT_TRUE(Contains(lines, logoLines)) << "the logo's lines";

  zklines::ExpectGoldenLines("output_document.txt", lines);
}

// A second printer of the sample model whose driver is the renderer build
// in which the image spool takes its compression choice from the test.
class CodedImageDocument : public OutputDocument {
 protected:
  void SetUp() override {
    OutputDocument::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(zk.Load(printer.driverFolder));
    // Installed while the sample driver's stand-in is loaded: the second
    // driver shares its files, and installing copies them again.
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&choicePrinter, &error, u"Coded Images", u"LPT1:",
                                                   tolv_build::BuildPath(TOLVGR_CHOICE_HOST), u"", u"", false))
        << error;
    renderer = LoadLibraryW((choicePrinter.driverFolder + u"tolvgrb.dll").c_str());
    ASSERT_NE(nullptr, renderer);
    setChoice = reinterpret_cast<void (*)(uint8_t)>(
        reinterpret_cast<void*>(GetProcAddress(renderer, "TestSetCompressionChoice")));
    ASSERT_NE(nullptr, setChoice);
  }
  void TearDown() override {
    if (setChoice) setChoice(0);
    if (renderer) FreeLibrary(renderer);
    if (choicePrinter.handle) ClosePrinter(choicePrinter.handle);
    OutputDocument::TearDown();
  }

  struct Sent {
    std::string line;            // the image's ZK_DrawImage line
    std::vector<uint8_t> bytes;  // its image bytes
  };
  // A page with one photo of width x height, 24 bits, drawn at its own size
  // under the compression choice; what the library got for it.
  Sent PrintPhoto(uint8_t choice, const std::vector<uint8_t>& photo, int width, int height) {
    setChoice(choice);
    zk.reset();
    Sent sent;
    const std::vector<BYTE> job = ChangedJob(nullptr);
    HDC dc = CreateDCW(nullptr, choicePrinter.name.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(job.data()));
    EXPECT_NE(nullptr, dc);
    if (!dc) return sent;
    DOCINFOW doc = {sizeof doc, TEXT("Photo"), nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &doc);
    EXPECT_GT(jobId, 0);
    EXPECT_GT(StartPage(dc), 0);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(height, StretchDIBits(dc, 100, 600, width, height, 0, 0, width, height, photo.data(), &info,
                                    DIB_RGB_COLORS, SRCCOPY));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    for (const std::string& l : PageLines(jobId))
      if (l.rfind("ZK_DrawImage ", 0) == 0) sent.line = l;
    const int length = zk.imageData(0, nullptr, 0);
    EXPECT_GT(length, 0);
    EXPECT_EQ(-1, zk.imageData(1, nullptr, 0)) << "one image block";
    if (length > 0) {
      // The length comes without a buffer too, and a short buffer is filled
      // to its end, no further (the sanitizer sees an overrun).
      EXPECT_EQ(length, zk.imageData(0, nullptr, length));
      std::vector<uint8_t> head(static_cast<size_t>(length) - 1);
      EXPECT_EQ(length, zk.imageData(0, head.data(), length - 1));
      sent.bytes.resize(static_cast<size_t>(length));
      zk.imageData(0, sent.bytes.data(), length);
      EXPECT_TRUE(std::equal(head.begin(), head.end(), sent.bytes.begin()));
    }
    return sent;
  }

  // The value of " key=" in a line.
  static std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
  }

  tolv_install::SamplePrinter choicePrinter;
  HMODULE renderer = nullptr;
  void (*setChoice)(uint8_t) = nullptr;
  zklines::StandinControls zk;
};

TEST_F(CodedImageDocument, APhotoReachesTheLibraryAsCodedBlocksThatDecodeBack) {
  const int w = 120, h = 80;
  const std::vector<uint8_t> photo = jpeg_test::Photo(w, h);

  // The block as it goes without compression: direct colour, 3 bytes a pixel.
  const Sent plain = PrintPhoto(1, photo, w, h);
  ASSERT_EQ(static_cast<size_t>(w) * h * 3, plain.bytes.size()) << plain.line;
  EXPECT_EQ("4", Field(plain.line, "kind"));
  EXPECT_EQ("1,8,1", Field(plain.line, "format"));

  // The row coder keeps every byte; JPEG keeps the picture within its
  // tolerance and sends it as kind 5.
  const struct {
    uint8_t choice;
    const char* kind;
    const char* format;
  } cases[] = {{8, "4", "1,8,8"}, {4, "5", "1,8,4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.choice});
    const Sent coded = PrintPhoto(c.choice, photo, w, h);
    EXPECT_EQ(c.kind, Field(coded.line, "kind"));
    EXPECT_EQ(c.format, Field(coded.line, "format"));
    EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), Field(coded.line, "size"));
    ASSERT_LT(coded.bytes.size(), plain.bytes.size());
    if (c.choice == 8) {
      RowDecoder decoder(w, h, 3);
      std::vector<uint8_t> decoded;
      std::string error;
      ASSERT_TRUE(decoder.Decode(coded.bytes.data(), coded.bytes.size(), &decoded, &error)) << error;
      EXPECT_EQ(plain.bytes, decoded);
    } else {
      int dw = 0, dh = 0, dc = 0;
      const std::vector<uint8_t> decoded = jpeg_test::DecodeJpeg(coded.bytes.data(), coded.bytes.size(), &dw, &dh, &dc);
      ASSERT_EQ(w, dw);
      ASSERT_EQ(h, dh);
      ASSERT_EQ(3, dc);
      double mean = 0;
      int worst = 0;
      jpeg_test::Compare(decoded, plain.bytes, &mean, &worst);
      EXPECT_LT(mean, 2.5);
      EXPECT_LE(worst, 40);
    }
  }
}

}  // namespace
