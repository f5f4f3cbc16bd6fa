// The sheet pictures drawn from small hand-made jobs of library lines: a
// rectangle, pages placed by drawing axes, an image with and without its
// pixels, a glyph outline, and the lines the reader must refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/sheets/sheet_picture.h"

namespace {

const std::string kStart =
    "\x1B%-12345X@PJL JOB\r\n@PJL SET PAPER=A4\r\n"
    "ZK_Initialize pdl=7 dpi=600x600 raster=0x0 band=0x0 depth=24 pairs=- media=0 model=0 render=0,0,0 "
    "flags=0,0,0 codes=00\n";
const std::string kPage = "ZK_StartPage page20=20#00000000 printer=552#00000000 page48=48#00000000\n";
const std::string kShow = "ZK_ShowPage\nZK_EndPage value=0\n";

sheets::Job Read(const std::string& lines, const sheets::Options& options = {}) {
  sheets::Job job;
  std::string error;
  EXPECT_TRUE(sheets::ReadJob(lines, options, &job, &error)) << error;
  return job;
}

void ExpectBox(const sheets::Mark& m, double l, double t, double r, double b) {
  EXPECT_NEAR(l, m.left, 0.01);
  EXPECT_NEAR(t, m.top, 0.01);
  EXPECT_NEAR(r, m.right, 0.01);
  EXPECT_NEAR(b, m.bottom, 0.01);
}

TEST(SheetPicture, ARectangleInItsFillColourOnAnA4Frame) {
  const sheets::Job job = Read(kStart + kPage +
                               "ZK_SetSolidColor kind=2 color=4:0000FF\nZK_SetSolidColor kind=1 color=3:80\n"
                               "ZK_SetDrawMode mode=3\nZK_DrawRectangle rect=100,100,299,199 mode=1\n" + kShow +
                               "\x1B%-12345X@PJL EOJ\r\n");
  EXPECT_EQ(600, job.dpiX);
  EXPECT_EQ("A4", job.paperName);
  ASSERT_EQ(1u, job.sides.size());
  const sheets::Side& side = job.sides[0];
  ASSERT_EQ(1u, side.marks.size());
  EXPECT_EQ("rectangle", side.marks[0].kind);
  ExpectBox(side.marks[0], 100, 100, 299, 199);
  // The device bytes come blue first: 00 00 FF is red; grey 80 for the pen.
  EXPECT_NE(std::string::npos, side.svg.find("fill=\"#ff0000\"")) << side.svg;
  EXPECT_NE(std::string::npos, side.svg.find("stroke=\"#808080\""));
  // The paper frame: A4 at 600 dpi.
  EXPECT_NE(std::string::npos, side.svg.find("viewBox=\"0 0 4960.6299 7015.748\"")) << side.svg;
  EXPECT_NE(std::string::npos, side.svg.find("width=\"210mm\" height=\"297mm\""));
}

// Every page, and every job, starts from the printer's defaults: a colour,
// mode or line width set on the page before does not carry over.
TEST(SheetPicture, EachPageStartsFromThePrintersDefaults) {
  const std::string set = "ZK_SetSolidColor kind=2 color=4:800000\nZK_SetSolidColor kind=1 color=4:800000\n"
                          "ZK_SetLineWidth width=9\nZK_SetDrawMode mode=1\n";
  const std::string draw = "ZK_DrawRectangle rect=100,100,299,199 mode=1\n";
  const sheets::Job job = Read(kStart + kPage + set + draw + kShow + kPage + draw + kShow + "\x1B%-12345X@PJL EOJ\r\n" +
                               "\x1B%-12345X@PJL JOB NAME=\"second\"\r\n" + kPage + draw + kShow);
  ASSERT_EQ(3u, job.sides.size());
  EXPECT_NE(std::string::npos, job.sides[0].svg.find("#000080")) << job.sides[0].svg;
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(std::string::npos, job.sides[i].svg.find("#000080")) << i << job.sides[i].svg;
    EXPECT_NE(std::string::npos, job.sides[i].svg.find("fill=\"#000000\"")) << i << job.sides[i].svg;
  }
}

// Two pages on one side, the second turned: each page's drawing lands where
// its axis puts it; a new StartPage begins the next side.
TEST(SheetPicture, PagesLandWhereTheirAxesPutThem) {
  const std::string page = "ZK_InitPath\nZK_MovePoint at=0,0\nZK_AddLinePath n=3 points=100,0;100,50;0,50\n"
                           "ZK_ClosePath\nZK_SetDrawMode mode=2\nZK_DrawPath\n";
  const sheets::Job job = Read(kStart + kPage + "ZK_SetAxis m=0.5,0,0,0.5,10,20\n" + page +
                               "ZK_SetAxis m=0,1,-1,0,1000,0\n" + page + kShow + kPage +
                               "ZK_DrawLine n=1 points=5,5;15,25\n" + kShow);
  ASSERT_EQ(2u, job.sides.size());
  EXPECT_EQ(2, job.sides[0].axes);
  ASSERT_EQ(2u, job.sides[0].marks.size());
  ExpectBox(job.sides[0].marks[0], 10, 20, 60, 45);
  // (x, y) -> (1000 - y, x): the 100 x 50 page stands upright.
  ExpectBox(job.sides[0].marks[1], 950, 0, 1000, 100);
  EXPECT_NE(std::string::npos, job.sides[0].svg.find("matrix(0 1 -1 0 1000 0)"));
  // The second side starts again from no axis.
  EXPECT_EQ(0, job.sides[1].axes);
  ASSERT_EQ(1u, job.sides[1].marks.size());
  EXPECT_EQ("line", job.sides[1].marks[0].kind);
  ExpectBox(job.sides[1].marks[0], 5, 5, 15, 25);
}

// A 2 x 2 24-bit image stretched ten times: with its bytes at hand it is
// drawn as pixels; without them, or coded, as a box with the bytes' hash.
TEST(SheetPicture, AnImageAsPixelsOrAsABoxWithItsHash) {
  const std::string image = "ZK_DrawImage at=100,600 matrix=0.1,0,0,0.1,0,0 size=2x2 mask=0,0,0 source=1 kind=4 "
                            "palette=0,0,0#- format=1,8,%C data=0#-/12#b318c1e5 rows=2 tail=0\n";
  auto job = [&](int compression, bool withBytes) {
    std::string line = image;
    line.replace(line.find("%C"), 2, std::to_string(compression));
    sheets::Options options;
    if (withBytes)
      options.extras.imageData = [](size_t index, std::vector<uint8_t>* bytes) {
        *bytes = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
        return index == 0;
      };
    return Read(kStart + kPage + line + kShow, options);
  };
  const sheets::Job pixels = job(1, true);
  ASSERT_EQ(1u, pixels.sides[0].marks.size());
  ExpectBox(pixels.sides[0].marks[0], 100, 600, 120, 620);
  // A PNG of 2 x 2 pixels, 8 bits, RGB.
  EXPECT_NE(std::string::npos, pixels.sides[0].svg.find("href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIA"));
  EXPECT_NE(std::string::npos, pixels.sides[0].svg.find("matrix(10 0 0 10 100 600)"));
  for (const sheets::Job& box : {job(1, false), job(4, true)}) {
    const std::string& svg = box.sides[0].svg;
    EXPECT_EQ(std::string::npos, svg.find("data:image"));
    EXPECT_NE(std::string::npos, svg.find("12#b318c1e5"));
    // The label fits across its box of 2 x 2 (a sans-serif character is at
    // most 0.62 of the font size wide).
    const size_t text = svg.find("<text "), size = svg.find("font-size=\"", text);
    ASSERT_NE(std::string::npos, size);
    const double points = std::atof(svg.c_str() + size + 11);
    const size_t from = svg.find('>', text) + 1;
    const size_t characters = svg.find("</text>", from) - from;
    EXPECT_LE(points * 0.62 * static_cast<double>(characters), 2.0) << svg.substr(text, 160);
    EXPECT_GT(points, 0.0);
  }
}

// Indexed images at each depth decode through their palette; an image of no
// pixels or bytes that do not fill its rows stays a box; a mask is a box in
// the fill colour.
TEST(SheetPicture, IndexedImagesMasksAndShortBlocks) {
  struct Case {
    const char* size;
    int bits;
    size_t bytes;
    bool pixels;
  } cases[] = {
      {"8x1", 1, 1, true}, {"4x1", 2, 1, true}, {"2x1", 4, 1, true}, {"1x1", 8, 1, true},
      {"4x2", 8, 4, false},  // two rows of four need eight bytes
      {"0x0", 8, 1, false},
  };
  for (const Case& c : cases) {
    const std::string line = std::string("ZK_DrawImage at=0,0 matrix=1,0,0,1,0,0 size=") + c.size +
                             " mask=0,0,0 source=1 kind=11 palette=8,4,12#00000000 format=1," + std::to_string(c.bits) +
                             ",1 data=0#-/" + std::to_string(c.bytes) + "#00000000 rows=1 tail=0\n";
    sheets::Options options;
    options.extras.imageData = [&](size_t, std::vector<uint8_t>* b) {
      b->assign(c.bytes, 0x1B);
      return true;
    };
    options.extras.imagePalette = [](size_t, std::vector<uint8_t>* b) {
      *b = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
      return true;
    };
    const sheets::Job job = Read(kStart + kPage + line + kShow, options);
    EXPECT_EQ(c.pixels, job.sides[0].svg.find("data:image/png") != std::string::npos) << c.size << " " << c.bits;
  }
  const sheets::Job mask = Read(kStart + kPage + "ZK_SetSolidColor kind=2 color=4:00FF00\n" +
                                "ZK_DrawImageMask at=10,20 transform=0.5,0,0,0.5,0,0 size=8x4 polarity=1 "
                                "data=4#00000000\n" + kShow);
  ASSERT_EQ(1u, mask.sides[0].marks.size());
  ExpectBox(mask.sides[0].marks[0], 10, 20, 26, 28);
  EXPECT_NE(std::string::npos, mask.sides[0].svg.find("fill=\"#00ff00\" fill-opacity"));
}

// An outline glyph record: a square of four points, closed, then the end.
std::vector<uint8_t> SquareGlyph() {
  const float points[8] = {0, -10, 8, -10, 8, 0, 0, 0};
  const size_t n = 6;  // 1 2 2 2 5 6
  const size_t size = ((n + 1) / 2 + 8 * 4 + 19) / 4 * 4;
  std::vector<uint8_t> r(size, 0);
  r[0] = 1;
  const uint32_t s = static_cast<uint32_t>(size);
  std::memcpy(&r[4], &s, 4);
  const float em = 12;
  std::memcpy(&r[8], &em, 4);
  r[12] = 4;
  r[14] = static_cast<uint8_t>(n);
  std::memcpy(&r[16], points, sizeof points);
  r[48] = 0x12;
  r[49] = 0x22;
  r[50] = 0x56;
  return r;
}

TEST(SheetPicture, TextAsItsGlyphOutlines) {
  sheets::Options options;
  options.extras.glyphRecord = [](size_t index, std::vector<uint8_t>* bytes) {
    *bytes = SquareGlyph();
    return index == 0;
  };
  const sheets::Job job =
      Read(kStart + kPage + "ZK_DrawDataFont at=200,300 value=65 glyphs=52#00000000\n" + kShow, options);
  ASSERT_EQ(1u, job.sides[0].marks.size());
  EXPECT_EQ("glyph", job.sides[0].marks[0].kind);
  ExpectBox(job.sides[0].marks[0], 200, 290, 208, 300);
  EXPECT_NE(std::string::npos, job.sides[0].svg.find("d=\"M200 290L208 290L208 300L200 300Z\"")) << job.sides[0].svg;
}

// A glyph without ink, a space's, draws nothing: an outline of no points,
// a bitmap of no set pixels.
TEST(SheetPicture, GlyphsWithoutInkDrawNothing) {
  std::vector<uint8_t> outline(20, 0);  // kind 1, no points, one operation: the end
  outline[0] = 1;
  outline[4] = 20;
  outline[14] = 1;
  outline[16] = 0x60;
  std::vector<uint8_t> bitmap(28, 0);  // kind 2, 10 x 3 pixels, none set
  bitmap[0] = 2;
  bitmap[4] = 28;
  bitmap[16] = 3;
  bitmap[18] = 10;
  bitmap[20] = 2;
  for (const std::vector<uint8_t>& record : {outline, bitmap}) {
    sheets::Options options;
    options.extras.glyphRecord = [record](size_t, std::vector<uint8_t>* bytes) {
      *bytes = record;
      return true;
    };
    const sheets::Job job = Read(kStart + kPage + "ZK_DrawDataFont at=10,20 value=65568 glyphs=20#00000000\n" + kShow,
                                 options);
    EXPECT_TRUE(job.sides[0].marks.empty()) << job.sides[0].svg;
    EXPECT_EQ(std::string::npos, job.sides[0].svg.find("<path"));
  }
}

// Without the glyph records (the lines carry only their hashes) the text is
// drawn from the glyphs' character codes in a generic face, each character
// at its glyph's place, its size told from the spacing (55 pixels apart:
// 100); a space draws nothing but ends a word, XML's characters are
// escaped, half a surrogate pair is the replacement character, and a glyph
// without a code is a small box.
TEST(SheetPicture, TextWithoutItsRecordsIsDrawnFromItsCodes) {
  const std::string glyphs = "ZK_DrawDataFont at=100,300 value=65601 glyphs=52#00000000\n"   // A
                             "ZK_DrawDataFont at=155,300 value=65568 glyphs=20#00000000\n"   // space
                             "ZK_DrawDataFont at=210,300 value=4294901798 glyphs=52#00000000\n"  // &, font 65535
                             "ZK_DrawDataFont at=265,300 value=120893 glyphs=52#00000000\n"  // U+D83D
                             "ZK_DrawDataFont at=320,300 value=65664 glyphs=52#00000000\n"   // U+0080
                             "ZK_DrawDataFont at=375,300 value=67583 glyphs=52#00000000\n"   // U+07FF
                             "ZK_DrawDataFont at=430,300 value=67584 glyphs=52#00000000\n"   // U+0800
                             "ZK_DrawDataFont at=400,500 value=65536 glyphs=52#00000000\n";  // no code
  const sheets::Job job = Read(kStart + kPage + "ZK_SetSolidColor kind=2 color=4:0000FF\n" + glyphs + kShow);
  const std::string& svg = job.sides[0].svg;
  // A word a text element, each character at its glyph's place.
  EXPECT_NE(std::string::npos,
            svg.find("<text x=\"100\" y=\"300\" font-family=\"sans-serif\" font-size=\"100\" fill=\"#ff0000\">A</text>\n"
                     "<text x=\"210 265 320 375 430\" y=\"300\" font-family=\"sans-serif\" font-size=\"100\" "
                     "fill=\"#ff0000\">&amp;\xEF\xBF\xBD\xC2\x80\xDF\xBF\xE0\xA0\x80</text>"))
      << svg;
  EXPECT_EQ(7u, job.glyphsFromCodes);
  ASSERT_EQ(2u, job.sides[0].marks.size());
  ExpectBox(job.sides[0].marks[0], 100, 225, 485, 300);
  ExpectBox(job.sides[0].marks[1], 400, 492, 406, 500);  // the box
}

// Every count and length a line gives is checked against what it holds.
TEST(SheetPicture, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"ZK_AddLinePath n=3 points=1,2;3,4", "holds 4 values, not 6"},
      {"ZK_AddLinePath n=1 points=1,2;3,4", "more than 2"},
      {"ZK_DrawLine n=1 points=1,2", "holds 2 values, not 4"},
      {"ZK_AddBezierPath n=1 points=1,2;3,4", "not 6"},
      {"ZK_DrawScanline n=1 runs=1,2", "not 3"},
      {"ZK_DrawRectangle rect=1,2,3", "not 4"},
      {"ZK_DrawRectangle rect=1,2,3,1e400", "bad number"},
      {"ZK_DrawRectangle rect=1,2,3,0x10", "bad number"},
      {"ZK_DrawRectangle mode=1", "no rect="},
      {"ZK_SetAxis m=1,0,0,1,0", "not 6"},
      {"ZK_SetSolidColor kind=2 color=5:000000", "colour"},
      {"ZK_SetSolidColor kind=2 color=4:00FG00", "colour"},
      {"ZK_AddLinePath n=65536 points=-", "out of range"},
      {"ZK_DrawImage at=0,0 matrix=1,0,0,1,0,0 size=65536x1 mask=0,0,0 source=1 kind=4 palette=0,0,0#- "
       "format=1,8,1 data=0#-/3#00000000 rows=1 tail=0",
       "size is out of range"},
      {"ZK_DrawImage at=0,0 matrix=1,0,0,1,0,0 size=1x1 mask=0,0,0 source=1 kind=4 palette=0,0,0#- "
       "format=1,8,1 data=3#00000000 rows=1 tail=0",
       "<mask>/<image>"},
      {"ZK_DrawImage at=0,0 matrix=1,0,0,1,0,0 size=1x1 mask=0,0,0 source=1 kind=4 palette=0,0,0#- "
       "format=1,8,1 data=0#-/3#<script> rows=1 tail=0",
       "<count>#<hash>"},
      {"ZK_DrawImage at=0,0 matrix=1,0,0,1,0,0 size=1x1 mask=0,0,0 source=1 kind=4 palette=0,0,0#- "
       "format=1,8,1 data=0#-/3#0000000 rows=1 tail=0",
       "<count>#<hash>"},
      {"ZK_SetLineType style=6 offset=0 dashes=4,-2", "negative dash"},
      {"ZK_DrawEllipseArc v=1,2,3,4,5", "not 6"},
      {"ZK_MovePoint at", "key=value"},
      {"ZK_MovePoint at=1", "not 2"},
      {"ZK_SetDrawMode mode=x", "bad number"},
      {"ZK_SetDrawMode mode=1.5", "out of range"},
      {"ZK_SetSolidColor kind=x color=3:00", "bad number"},
      {"ZK_AddRectanglePath size=1", "not 2"},
      {"ZK_Initialize pdl=7 dpi=600x10001", "dpi is out of range"},
      {"ZK_Initialize pdl=7 dpi=0x600", "dpi is out of range"},
      {"ZK_DrawDataFont at=0,0 value=4294967296 glyphs=1#0", "not a 32-bit number"},
      {"ZK_DrawDataFont at=0,0 value=-1 glyphs=1#0", "not a 32-bit number"},
  };
  for (const Case& c : cases) {
    sheets::Job job;
    std::string error;
    EXPECT_FALSE(sheets::ReadJob(kStart + kPage + c.line + "\n", {}, &job, &error)) << c.line;
    EXPECT_NE(std::string::npos, error.find("line 5: ")) << error;
    EXPECT_NE(std::string::npos, error.find(c.says)) << c.line << ": " << error;
  }
}

// A bitmap glyph record: 10 x 3 pixels, two bytes a row, its origin above
// the base line; each set pixel is a square.
TEST(SheetPicture, BitmapGlyphsAsTheirPixels) {
  std::vector<uint8_t> r(28, 0x11);
  const uint32_t kind = 2, size = 28;
  const float origin[2] = {1, -3};
  std::memcpy(&r[0], &kind, 4);
  std::memcpy(&r[4], &size, 4);
  std::memcpy(&r[8], origin, 8);
  r[16] = 3;
  r[17] = 0;
  r[18] = 10;
  r[19] = 0;
  r[20] = 2;
  r[21] = 1;
  const uint8_t rows[6] = {0x80, 0x00, 0x00, 0x00, 0x00, 0x40};  // (0, 0) and (9, 2)
  std::memcpy(&r[22], rows, 6);
  sheets::Options options;
  options.extras.glyphRecord = [r](size_t, std::vector<uint8_t>* bytes) {
    *bytes = r;
    return true;
  };
  const sheets::Job job =
      Read(kStart + kPage + "ZK_DrawDataFont at=100,50 value=0 glyphs=28#00000000\n" + kShow, options);
  ASSERT_EQ(1u, job.sides[0].marks.size());
  ExpectBox(job.sides[0].marks[0], 101, 47, 111, 50);
  r[20] = 1;  // a row length that does not fit the width
  sheets::Job refused;
  std::string error;
  options.extras.glyphRecord = [r](size_t, std::vector<uint8_t>* bytes) {
    *bytes = r;
    return true;
  };
  EXPECT_FALSE(sheets::ReadJob(kStart + kPage + "ZK_DrawDataFont at=0,0 value=0 glyphs=28#0\n", options, &refused,
                               &error));
  EXPECT_NE(std::string::npos, error.find("rows overrun")) << error;
}

// Glyph records come from outside too: their size and counts must fit.
TEST(SheetPicture, GlyphRecordsThatOverrunAreRefused) {
  auto refuse = [](std::vector<uint8_t> record, const char* says) {
    sheets::Options options;
    options.extras.glyphRecord = [record](size_t, std::vector<uint8_t>* bytes) {
      *bytes = record;
      return true;
    };
    sheets::Job job;
    std::string error;
    EXPECT_FALSE(sheets::ReadJob(kStart + kPage + "ZK_DrawDataFont at=0,0 value=0 glyphs=1#0\n", options, &job,
                                 &error));
    EXPECT_NE(std::string::npos, error.find(says)) << error;
  };
  std::vector<uint8_t> r = SquareGlyph();
  r[4] = static_cast<uint8_t>(r.size() + 1);  // its size beyond the bytes
  refuse(r, "size field");
  r = SquareGlyph();
  r[12] = 5;  // five points in the room of four
  refuse(r, "overrun");
  r = SquareGlyph();
  r[50] = 0x22;  // five point operations over four points
  refuse(r, "more points");
  r = SquareGlyph();
  r[49] = 0x27;  // operation 7
  refuse(r, "unknown operation");
}

// Path pieces: empty lists, a rectangle from the current point, Beziers
// (their control points count for the box), the solid line type.
TEST(SheetPicture, PathPiecesAndTheirBoxes) {
  const sheets::Job job = Read(
      kStart + kPage +
      "ZK_SetLineType style=1 offset=0 dashes=-\nZK_InitPath\nZK_MovePoint at=100,200\n"
      "ZK_AddLinePath n=0 points=-\nZK_AddRectanglePath size=30,40\nZK_SetDrawMode mode=2\nZK_DrawPath\n"
      "ZK_DrawBezier n=1 start=0,0 points=0,10;10,10;30,40\n"
      "ZK_InitPath\nZK_MovePoint at=5,5\nZK_AddBezierPath n=1 points=5,9;60,70;7,8\nZK_DrawPath\n" + kShow);
  ASSERT_EQ(3u, job.sides[0].marks.size());
  ExpectBox(job.sides[0].marks[0], 100, 200, 130, 240);
  ExpectBox(job.sides[0].marks[1], 0, 0, 30, 40);
  ExpectBox(job.sides[0].marks[2], 5, 5, 60, 70);
  EXPECT_EQ(std::string::npos, job.sides[0].svg.find("dasharray"));
}

TEST(SheetPicture, ThePaperComesFromTheHeaderOrTheCaller) {
  std::string a3 = kStart;
  a3.replace(a3.find("A4"), 2, "A3");
  EXPECT_NEAR(297, Read(a3 + kPage + kShow).paperWidthMm, 1e-9);
  // A vertical resolution of 0 is the horizontal one.
  std::string dpi = kStart;
  dpi.replace(dpi.find("600x600"), 7, "300x0");
  const sheets::Job low = Read(dpi + kPage + kShow);
  EXPECT_EQ(300, low.dpiY);
  EXPECT_NE(std::string::npos, low.sides[0].svg.find("viewBox=\"0 0 2480.315 3507.874\"")) << low.sides[0].svg;
  sheets::Options options;
  options.paperWidthMm = 100;
  options.paperHeightMm = 150;
  const sheets::Job job = Read(a3 + kPage + kShow, options);
  EXPECT_NE(std::string::npos, job.sides[0].svg.find("width=\"100mm\" height=\"150mm\""));
}

TEST(SheetPicture, TwoSidedJobsPairFrontAndBackInTheIndex) {
  std::string duplex = kStart + "@PJL SET DUPLEX=ON\r\n" + kPage + kShow + kPage + kShow + kPage + kShow;
  const sheets::Job job = Read(duplex);
  ASSERT_TRUE(job.duplex);
  const std::string html =
      sheets::IndexHtml(job, {"side-001.svg", "side-002.svg", "side-003.svg"}, "<job>");
  EXPECT_NE(std::string::npos, html.find("sheet 1 front (side 1)</div><div class=\"side\"><img src=\"side-002.svg\""));
  EXPECT_NE(std::string::npos, html.find("sheet 2 front (side 3)"));
  EXPECT_NE(std::string::npos, html.find("&lt;job&gt;"));
  EXPECT_EQ(std::string::npos, html.find("<job>"));
}

}  // namespace

namespace {

// A job of as many sides as `where` has entries, the page block of side i
// naming `where[i]` as its side of the sheet (0 one-sided, 1 front, 2
// back); -1 leaves the page block out.
sheets::Job Placed(const std::vector<int>& where, const std::string& header = "") {
  std::string lines = kStart + header;
  for (size_t i = 0; i < where.size(); ++i) lines += kPage + kShow;
  sheets::Options options;
  options.extras.pageBlock = [where](size_t index, std::vector<uint8_t>* block) {
    if (index >= where.size() || where[index] < 0) return false;
    block->assign(48, 0);
    (*block)[0] = 48;
    (*block)[37] = static_cast<uint8_t>(where[index]);
    return true;
  };
  return Read(lines, options);
}

TEST(SheetPicture, SidesShareASheetWhereThePageSetupPutsThemOnItsTwoSides) {
  struct Case {
    const char* what;
    std::vector<int> where;
    std::string header;
    int sheets;
    const char* labels;  // each side's label in the index, in order
    const char* sides = nullptr;  // the side (in the order received) under each label, when checked
  } cases[] = {
      {"one-sided", {0, 0, 0}, "", 3, "1 2 3"},
      {"one front", {1}, "", 1, "1f"},
      // The page blocks say what each side is, whatever the header says.
      {"one-sided page blocks in a duplex job", {0, 0, 0}, "@PJL SET DUPLEX=ON\r\n", 3, "1 2 3"},
      {"front and back, the last front alone", {1, 2, 1}, "", 2, "1f 1b 2f"},
      {"reverse order: each back before its front", {2, 1, 2, 1}, "", 2, "1b 1f 2b 2f"},
      {"two fronts never share a sheet", {1, 1, 2, 2}, "", 3, "1f 2f 2b 3b"},
      // Not every page block at hand: the PJL header's duplex line pairs the sides.
      {"no page blocks, duplex in the header", {-1, -1, -1}, "@PJL SET DUPLEX=ON\r\n", 2, "1f 1b 2f"},
      // (each side still labelled as its own page block says)
      {"a page block missing, one-sided header", {1, -1, 2}, "", 3, "1f 2 3b"},
      // A two-pass job: the backs first, from the last sheet's, then the
      // fronts from the first sheet's; each front shares a sheet with the
      // back printed last but as many before.
      {"two-pass", {2, 2, 1, 1}, "@PJL SET IWASIDE2START=    3\r\n", 2, "1f 1b 2f 2b", "3 2 4 1"},
      {"two-pass after a cover sheet", {1, 2, 2, 2, 1, 1, 1}, "@PJL SET IWASIDE2START=    4\n", 4,
       "1f 2f 2b 3f 3b 4f 4b", "1 5 4 6 3 7 2"},
      {"two-pass without page blocks", {-1, -1, -1, -1}, "@PJL SET DUPLEX=ON\n@PJL SET IWASIDE2START=    3\n", 2,
       "1f 1b 2f 2b", "3 2 4 1"},
      // Two-pass dropped, or a placeholder never filled in: sides in the order received.
      {"two-pass dropped", {1, 2, 1, 2}, "@PJL SET IWASIDE2START=65535\n", 2, "1f 1b 2f 2b", "1 2 3 4"},
      {"two-pass unfilled", {1, 2, 1, 2}, "@PJL SET IWASIDE2START=     \n", 2, "1f 1b 2f 2b", "1 2 3 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sheets::Job job = Placed(c.where, c.header);
    EXPECT_EQ(c.sheets, job.sheets);
    std::vector<std::string> files;
    for (const sheets::Side& side : job.sides) files.push_back(sheets::SideFileName(side.number));
    const std::string html = sheets::IndexHtml(job, files, "job");
    std::string labels, order;
    for (size_t at = html.find("<br>sheet "); at != std::string::npos; at = html.find("<br>sheet ", at + 1)) {
      const size_t side = html.find(" (side ", at);
      const std::string label = html.substr(at + 10, side - at - 10);
      labels += (labels.empty() ? "" : " ") + label.substr(0, label.find(' ')) +
                (label.find("front") != std::string::npos ? "f" : label.find("back") != std::string::npos ? "b" : "");
      order += (order.empty() ? "" : " ") + html.substr(side + 7, html.find(')', side) - side - 7);
    }
    EXPECT_EQ(c.labels, labels);
    if (c.sides) {
      EXPECT_EQ(c.sides, order);
    }
    const size_t sides = c.where.size();
    const bool twoSided = std::string(c.labels).find_first_of("fb") != std::string::npos;
    EXPECT_NE(std::string::npos, html.find(std::to_string(sides) + (sides == 1 ? " sheet side on " : " sheet sides on ") +
                                           std::to_string(c.sheets) + (c.sheets == 1 ? " sheet" : " sheets") +
                                           (twoSided ? " (two-sided" : ", paper")))
        << html;
    EXPECT_EQ(std::string::npos, html.find("copies the printer makes"));
  }
  // Fewer picture names than sides: only the named sides are shown.
  const std::string shortIndex = sheets::IndexHtml(Placed({1, 2, 1}), {"side-001.svg"}, "job");
  EXPECT_NE(std::string::npos, shortIndex.find("side-001.svg"));
  EXPECT_EQ(std::string::npos, shortIndex.find("(side 2)"));
  // A page block of another size, or naming no side of a sheet, is not read.
  for (size_t size : {47u, 49u}) {
    sheets::Options options;
    options.extras.pageBlock = [size](size_t, std::vector<uint8_t>* block) {
      block->assign(size, 0);
      (*block)[0] = 48;
      (*block)[37] = 1;
      return true;
    };
    EXPECT_EQ(-1, Read(kStart + kPage + kShow, options).sides[0].sheetSide) << size;
  }
  EXPECT_EQ(-1, Placed({3}).sides[0].sheetSide);
  EXPECT_EQ(2, Placed({2}).sides[0].sheetSide);
}

TEST(SheetPicture, TheCopiesThePrinterMakesComeFromTheHeader) {
  struct Case {
    const char* line;
    int copies;
  } cases[] = {
      {"@PJL SET QTY=2\r\n", 2}, {"@PJL SET QTY=10\n", 10}, {"@PJL SET QTY=65535\n", 65535}, {"@PJL SET QTY=0\n", 1},
      {"@PJL SET QTY=65536\n", 1}, {"@PJL SET QTY=2x\n", 1},      {"@PJL SET QTY=\n", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.copies, Read(kStart + c.line + kPage + kShow).copies) << c.line;
  // The job information says the order: collated, or each page's copies together.
  const struct {
    const char* info;
    const char* said;
  } orders[] = {
      {"", "each sheet 2 times (copies"},
      {"@PJL COMMENT QVJOBINFO JOBCOPIES=2\n", "the whole set 2 times over, each copy whole in turn"},
      {"@PJL COMMENT QVJOBINFO JOBCOPIES=1\n", "each sheet 2 times in a row, each page's copies together"},
  };
  for (const auto& o : orders) {
    const sheets::Job twice = Read(kStart + "@PJL SET QTY=2\n" + kPage + kShow + o.info);
    EXPECT_NE(std::string::npos, sheets::IndexHtml(twice, {"side-001.svg"}, "job").find(o.said)) << o.info;
  }
  // A fax goes out once: the copies its header asks for are not made.
  const sheets::Job fax = Read(kStart + "@PJL SET JOBPROP=\"@FANU=5551234{20}{30}\"\r\n@PJL SET QTY=2\n" + kPage + kShow);
  EXPECT_EQ(1, fax.copies);
  EXPECT_EQ(2, fax.faxCopiesAsked);
  EXPECT_NE(std::string::npos, sheets::IndexHtml(fax, {"side-001.svg"}, "job").find("sent once as a fax (the 2 copies"));
}

}  // namespace

namespace {

// Bytes of the recorded drawing stream: big-endian fields.
struct Stream {
  std::string bytes;
  Stream& Op(const char* op) {
    bytes += op;
    return *this;
  }
  Stream& U8(uint8_t v) {
    bytes += static_cast<char>(v);
    return *this;
  }
  Stream& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
  Stream& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
  Stream& F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return U32(u);
  }
  // A placed text: its top left, each character 50 pixels on.
  Stream& Text(float x, float y, const std::string& text) {
    Op("Dd").F32(x).F32(y).U8(2).U16(static_cast<uint16_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) F32(50);
    U16(static_cast<uint16_t>(text.size()));
    bytes += text;
    return *this;
  }
};

// A fax cover's fixed start, then a font and a size (an em of 100 pixels).
Stream CoverStart() {
  Stream s;
  s.Op("AR").Op("AK").U8(2).Op("AL").U8(1).U32(13).Op("AM").U8(2).U8(4).U8(0).U8(0).U8(0);
  s.Op("DA").U16(5).Op("Db").F32(100).F32(0).F32(0).F32(-100).F32(0).F32(0);
  return s;
}

const std::string kAxis = "ZK_SetAxis m=1,0,0,1,0,0\n";

// A fax cover's text records come as bytes between the library's lines, up
// to the next line (a length of ten is a line-end byte inside them).
TEST(SheetPicture, AFaxCoverIsDrawnFromItsTextRecords) {
  Stream cover = CoverStart();
  cover.Text(413, 1600, "To:").Text(803, 1580, "Recipient1").Op("Eg").U16(3);
  cover.bytes += "abc";
  for (int i = 0; i < 6; ++i) cover.F32(i == 0 || i == 3 ? 1 : 0);
  cover.U8(0).U8(0);  // and a filler byte
  const sheets::Job job = Read(kStart + kPage + kAxis + cover.bytes + kShow + kPage + kShow);
  ASSERT_EQ(2u, job.sides.size());
  const sheets::Side& side = job.sides[0];
  EXPECT_EQ((std::vector<std::string>{"To:", "Recipient1"}), side.texts);
  EXPECT_TRUE(side.unreadBlocks.empty());
  // Each character at its place, the text's top where the record puts it.
  EXPECT_NE(std::string::npos, side.svg.find("<text x=\"803 853 903 953 1003 1053 1103 1153 1203 1253\" y=\"1666\""))
      << side.svg;
  EXPECT_NE(std::string::npos, side.svg.find("font-size=\"100\" fill=\"#000000\">Recipient1</text>"));
  ASSERT_FALSE(side.marks.empty());
  ExpectBox(side.marks.back(), 803, 1580, 1303, 1680);
  EXPECT_TRUE(job.sides[1].texts.empty());
  // ANSI letters above ASCII are shown as the characters they stand for.
  const sheets::Job latin = Read(kStart + kPage + kAxis + CoverStart().Text(1, 1, "\x80" "Caf\xE9").bytes + kShow);
  EXPECT_EQ(std::vector<std::string>{"\xC2\x80" "Caf\xC3\xA9"}, latin.sides[0].texts);
  EXPECT_NE(std::string::npos, latin.sides[0].svg.find(">\xC2\x80" "Caf\xC3\xA9</text>"));
}

// The page block's printable area bounds what is drawn, when it lies on the
// paper; the job information's poster line gives the tiles; the monitor's
// job line its name.
TEST(SheetPicture, ThePrintableAreaPosterTilesAndJobNames) {
  struct Area {
    int32_t width, length, pw, pl, left, top;
    bool kept;
  } const areas[] = {
      {5000, 7000, 4800, 6800, 100, 100, true},  {5000, 7000, 5000, 7000, 0, 0, true},
      {5000, 7000, 4901, 6800, 100, 100, false}, {5000, 7000, 4800, 6901, 100, 100, false},
      {5000, 7000, 4800, 6800, -1, 100, false},  {5000, 7000, 4800, 6800, 100, -1, false},
      {5000, 7000, 0, 6800, 100, 100, false},
  };
  for (const Area& a : areas) {
    sheets::Options options;
    options.extras.pageBlock = [a](size_t, std::vector<uint8_t>* block) {
      block->assign(48, 0);
      (*block)[0] = 48;
      const int32_t v[6] = {a.width, a.length, a.pw, a.pl, a.left, a.top};
      std::memcpy(block->data() + 4, v, sizeof v);
      return true;
    };
    const sheets::Side side = Read(kStart + kPage + kShow, options).sides[0];
    SCOPED_TRACE(std::to_string(a.pw) + "x" + std::to_string(a.pl) + " at " + std::to_string(a.left) + "," +
                 std::to_string(a.top));
    EXPECT_EQ(a.kept, side.printable[2] > 0);
    EXPECT_EQ(a.kept, side.svg.find("clip-path=\"url(#printable)\"") != std::string::npos);
    if (a.kept) {
      EXPECT_EQ(static_cast<double>(a.left), side.printable[0]);
      EXPECT_EQ(static_cast<double>(a.top + a.pl), side.printable[3]);
    }
  }
  struct Tiles {
    const char* line;
    int tiles;
  } const tiles[] = {{"4", 4}, {"999", 999}, {"1", 0}, {"1000", 0}, {"", 0}, {"4x", 0}};
  for (const Tiles& t : tiles)
    EXPECT_EQ(t.tiles, Read(kStart + "@PJL COMMENT QVJOBINFO POSTER=" + t.line + "\n" + kPage + kShow).posterTiles)
        << t.line;
  EXPECT_NE(std::string::npos,
            sheets::IndexHtml(Read(kStart + "@PJL COMMENT QVJOBINFO POSTER=4\n" + kPage + kShow), {"a"}, "job")
                .find("each page over 4 sheets, one tile a sheet"));
  struct Name {
    const char* line;
    const char* name;
  } const names[] = {{"\"a b\"", "a b"}, {"\"\"", "(no name)"}, {"\"", "\""}, {"plain", "plain"}};
  for (const Name& n : names)
    EXPECT_EQ(n.name, Read(std::string("@PJL JOB NAME=") + n.line + "\r\n" + kStart + kPage + kShow).jobs[0].name)
        << n.line;
}

// Bytes between the lines that are no cover's records, or whose records
// break off, are drawn as a labelled box and counted; never read past.
TEST(SheetPicture, ABlockThePictureCannotReadIsALabelledBox) {
  struct Case {
    const char* what;
    std::string block;
  } cases[] = {
      {"no cover's records", "\x01\x02 raw template bytes\n"},
      {"an unknown record", CoverStart().Op("Zz").bytes},
      {"widths beyond the block", CoverStart().Op("Dd").F32(1).F32(1).U8(2).U16(400).bytes},
      {"a text beyond the block", CoverStart().Op("Dd").F32(1).F32(1).U8(2).U16(0).U16(90).bytes + "short"},
      {"a colour space that is none", Stream().Op("AR").Op("AM").U8(2).U8(5).U8(0).U8(0).U8(0).bytes},
      {"a file name beyond the block", Stream().Op("Eg").U16(200).bytes},
      {"a cut record", CoverStart().Op("Db").F32(1).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sheets::Job job = Read(kStart + kPage + kAxis + c.block + kShow);
    ASSERT_EQ(1u, job.sides.size());
    EXPECT_EQ(std::vector<size_t>{c.block.size()}, job.sides[0].unreadBlocks);
    EXPECT_TRUE(job.sides[0].texts.empty());
    EXPECT_NE(std::string::npos,
              job.sides[0].svg.find("a block of " + std::to_string(c.block.size()) + " bytes this picture cannot read"));
  }
  // A block at the very end of the bytes (no line follows it).
  const std::string tail = CoverStart().Text(1, 1, "A").bytes;
  const sheets::Job last = Read(kStart + kPage + kAxis + tail);
  EXPECT_EQ(std::vector<std::string>{"A"}, last.sides[0].texts);
  const sheets::Job cut = Read(kStart + kPage + kAxis + tail.substr(0, tail.size() - 1));
  EXPECT_EQ(std::vector<size_t>{tail.size() - 1}, cut.sides[0].unreadBlocks);
}

// A back is drawn as a person sees it after turning the sheet over its
// binding edge: the printer turns the sheet over the edge it feeds first
// (the short one, the long one when its feed is turned), so a back bound
// on the other edge arrives turned by a half and is turned back.
TEST(SheetPicture, BacksAreDrawnAsAPersonTurningTheSheetSeesThem) {
  struct Case {
    const char* binding;
    uint8_t rotatedFeed;
    bool turned;
    const char* said;
  } cases[] = {
      {"LONGEDGE", 0, true, "over its long edge (like the page of a book). The printer receives it upside down"},
      {"SHORTEDGE", 0, false, "over its short edge (like a calendar or a notepad). It is drawn as the printer receives"},
      {"LONGEDGE", 1, false, "over its long edge (like the page of a book). It is drawn as the printer receives"},
      {"SHORTEDGE", 1, true, "over its short edge (like a calendar or a notepad). The printer receives it upside down"},
      {"", 0, false, "over its binding edge. It is drawn as the printer receives"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.binding) + (c.rotatedFeed ? " turned feed" : ""));
    std::string lines = kStart + (*c.binding ? "@PJL SET BINDING=" + std::string(c.binding) + "\r\n" : "");
    for (int i = 0; i < 2; ++i) lines += kPage + kShow;
    sheets::Options options;
    options.extras.pageBlock = [c](size_t index, std::vector<uint8_t>* block) {
      block->assign(48, 0);
      (*block)[0] = 48;
      (*block)[4 + 28] = c.rotatedFeed;
      (*block)[4 + 33] = static_cast<uint8_t>(index + 1);
      return true;
    };
    const sheets::Job job = Read(lines, options);
    ASSERT_EQ(2u, job.sides.size());
    EXPECT_FALSE(job.sides[0].turned) << "a front is as sent";
    EXPECT_EQ(c.turned, job.sides[1].turned);
    EXPECT_EQ(c.turned, job.sides[1].svg.find("<g transform=\"rotate(180 2480.315 3507.874)\">") != std::string::npos)
        << job.sides[1].svg.substr(0, 600);
    EXPECT_EQ(std::string::npos, job.sides[0].svg.find("rotate(180"));
    const std::string html = sheets::IndexHtml(job, {"side-001.svg", "side-002.svg"}, "job");
    EXPECT_NE(std::string::npos, html.find(c.said)) << html;
  }
  // One-sided jobs say nothing of backs.
  EXPECT_EQ(std::string::npos, sheets::IndexHtml(Placed({0, 0}), {"a", "b"}, "job").find("Each back"));
}

// Several spooler jobs in the bytes (a fax sends one to each destination):
// each side belongs to its job, no sheet spans two jobs, and the index heads
// each job's sheets with its destination.
TEST(SheetPicture, EachSpoolerJobHasItsOwnSheetsAndHeading) {
  const std::string job1 = "\x1B%-12345X@PJL JOB NAME=\"first\"\r\n@PJL SET JOBPROP=\"@FANU=555 12{20}{30}\"\r\n";
  const std::string job2 = "\x1B%-12345X@PJL JOB NAME=\"second\"\r\n@PJL SET JOBPROP=\"@FANU=+49 7{20}{30}\"\r\n";
  const std::string lines = job1 + kStart + kPage + kShow + job2 + kStart + kPage + kShow + kPage + kShow;
  sheets::Options options;
  options.extras.pageBlock = [](size_t index, std::vector<uint8_t>* block) {
    block->assign(48, 0);
    (*block)[0] = 48;
    (*block)[4 + 33] = static_cast<uint8_t>(index == 1 ? 2 : index == 0 ? 1 : 0);  // front, back, one-sided
    return true;
  };
  const sheets::Job job = Read(lines, options);
  ASSERT_EQ(2u, job.jobs.size());
  EXPECT_EQ("first", job.jobs[0].name);
  EXPECT_EQ("555 12", job.jobs[0].faxNumber);
  EXPECT_EQ("+49 7", job.jobs[1].faxNumber);
  ASSERT_EQ(3u, job.sides.size());
  EXPECT_EQ(0u, job.sides[0].job);
  EXPECT_EQ(1u, job.sides[1].job);
  EXPECT_EQ(1u, job.sides[2].job);
  EXPECT_EQ(3, job.sheets) << "a back of the second job is no back of the first job's sheet";
  EXPECT_EQ(1, job.jobs[0].sheets);
  EXPECT_EQ(2, job.jobs[1].sheets);
  const std::string html = sheets::IndexHtml(job, {"side-001.svg", "side-002.svg", "side-003.svg"}, "job");
  const size_t first = html.find("<h2>Job 1 of 2: fax to 555 12 (1 sheet, job name \"first\")</h2>");
  const size_t second = html.find("<h2>Job 2 of 2: fax to +49 7 (2 sheets, job name \"second\")</h2>");
  ASSERT_NE(std::string::npos, first) << html;
  ASSERT_NE(std::string::npos, second) << html;
  EXPECT_LT(first, html.find("side-001.svg"));
  EXPECT_LT(html.find("side-001.svg"), second);
  EXPECT_LT(second, html.find("side-002.svg"));
  // One job that is no fax gets no heading.
  EXPECT_EQ(std::string::npos, sheets::IndexHtml(Read(kStart + kPage + kShow), {"a"}, "job").find("<h2>"));
}

}  // namespace
