// Pages placed on their sheets as an application prints them through the
// GDI client on the sample printer: N-up sides, posters and booklets reach
// the drawing-library stand-in with the axis of every page, and each way a
// job is produced gives its own call and side sequence.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_driver_fixture.h"
#include "zk_lines.h"

namespace {

namespace sim = winsys::sim;

class LayoutJob : public SamplePrinterDriver {
 protected:
  void Setting(uint16_t id, int32_t value) { jobChanges.push_back({id, value}); }

  // Prints `pages` pages, each with one rectangle (and what `draw` adds),
  // and answers the job's library calls, one per line (names only unless
  // `full`).
  // `before` runs at the start of each page, before anything is drawn.
  std::vector<std::string> Print(int pages, bool full = false, const std::function<void(HDC)>& draw = nullptr,
                                 const std::function<void(HDC)>& before = nullptr) {
    HDC dc = CreateJobDc();
    EXPECT_NE(nullptr, dc);
    if (!dc) return {};
    DOCINFOW doc = {sizeof doc, TEXT("Layout"), nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &doc);
    EXPECT_GT(jobId, 0);
    for (int page = 0; page < pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      if (before) before(dc);
      // The rectangle's left edge names the page.
      EXPECT_TRUE(Rectangle(dc, 100 + 10 * page, 100, 400, 200));
      if (draw) draw(dc);
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    sim::JobRecord record;
    EXPECT_TRUE(sim::FindJob(static_cast<DWORD>(jobId), &record));
    std::vector<std::string> lines;
    std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("ZK_", 0) != 0 || line.rfind("ZK_Initialize", 0) == 0) continue;
      lines.push_back(full ? line : line.substr(0, line.find(' ')));
    }
    return lines;
  }

};

// The job in short: J and E its start and end, [ ] a page start and end, S
// a show page, a an axis, and each page's rectangle as its page number.
std::string Sequence(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    const std::string name = line.substr(0, line.find(' '));
    if (name == "ZK_StartJob") out += "J";
    if (name == "ZK_EndJob") out += "E";
    if (name == "ZK_StartPage") out += "[";
    if (name == "ZK_EndPage") out += "]";
    if (name == "ZK_ShowPage") out += "S";
    if (name == "ZK_SetAxis") out += "a";
    if (name == "ZK_DrawRectangle") out += std::to_string((std::stoi(line.substr(line.find("rect=") + 5)) - 100) / 10);
  }
  return out;
}

using Matrix = std::vector<float>;

// The axes the job set, one list per sheet side.
std::vector<std::vector<Matrix>> AxesPerSide(const std::vector<std::string>& lines) {
  std::vector<std::vector<Matrix>> sides;
  for (const std::string& line : lines) {
    if (line.rfind("ZK_StartPage", 0) == 0) sides.emplace_back();
    if (line.rfind("ZK_SetAxis", 0) != 0 || sides.empty()) continue;
    Matrix m;
    std::istringstream in(line.substr(line.find("m=") + 2));
    for (std::string v; std::getline(in, v, ',');) m.push_back(std::stof(v));
    sides.back().push_back(m);
  }
  return sides;
}

void ExpectAxes(const std::vector<std::vector<Matrix>>& want, const std::vector<std::vector<Matrix>>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t side = 0; side < want.size(); ++side) {
    ASSERT_EQ(want[side].size(), got[side].size()) << "side " << side;
    for (size_t page = 0; page < want[side].size(); ++page)
      for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(want[side][page][i], got[side][page][i], 0.01) << "side " << side << ", axis " << page << ", entry " << i;
  }
}

// The sample printer's Letter sheet at 600 dpi: 8.5 x 11 inches (5100 x
// 6600 pixels) with its printable area 4.2 mm in from each edge.
constexpr float kInset = 42 * 600 / 254.0f;            // 99.2126
constexpr float kPrintableWidth = 2075 * 600 / 254.0f;   // 215.9 - 8.4 mm: 4901.57
constexpr float kPrintableLength = 2710 * 600 / 254.0f;  // 279.4 - 8.4 mm: 6401.57
constexpr float kLength = 6600;

TEST_F(LayoutJob, PagesPerSheetFillSidesSlotBySlot) {
  struct Case {
    int32_t perSheet;
    int pages;
    const char* sequence;
  } cases[] = {
      {4, 5, "J[a0a1a2a3S][a4S]E"},
      {4, 8, "J[a0a1a2a3S][a4a5a6a7S]E"},
      {2, 3, "J[a0a1S][a2S]E"},
  };
  for (const Case& c : cases) {
    jobChanges = {{270, 2}, {295, c.perSheet}};
    EXPECT_EQ(c.sequence, Sequence(Print(c.pages, true))) << c.perSheet << " up, " << c.pages << " pages";
  }
  // Four up, left to right and top to bottom. Each page is halved (a cell
  // is half the printable area each way); slot 1 starts half the printable
  // width to the right of the printable corner: 99.2126 + 4901.57 / 2 =
  // 2550, and slot 2 half its length lower: 99.2126 + 6401.57 / 2 = 3300.
  jobChanges = {{270, 2}, {295, 4}};
  const float right = kInset + kPrintableWidth / 2, low = kInset + kPrintableLength / 2;
  EXPECT_NEAR(2550.0f, right, 0.01);
  const std::vector<Matrix> side = {{0.5f, 0, 0, 0.5f, kInset, kInset},
                                    {0.5f, 0, 0, 0.5f, right, kInset},
                                    {0.5f, 0, 0, 0.5f, kInset, low},
                                    {0.5f, 0, 0, 0.5f, right, low}};
  ExpectAxes({side, side}, AxesPerSide(Print(8, true)));
}

// The margins an application's page sends with escape 0x5010 place the
// page when the job takes them (setting 387): the page's corner moves to
// the left and top margins, unless the margins leave no room on the paper.
TEST_F(LayoutJob, EscapeMarginsPlaceThePage) {
  auto margins = [](uint16_t left, uint16_t right, uint16_t top, uint16_t bottom) {
    return [=](HDC dc) {
      const uint16_t record[5] = {0xEE, left, right, top, bottom};  // a paper id the job DEVMODE does not name
      EXPECT_EQ(1, ExtEscape(dc, 0x5010, sizeof record, reinterpret_cast<LPCSTR>(record), 0, nullptr));
    };
  };
  const float mm = 600 / 25.4f;
  struct Case {
    const char* what;
    int32_t taken;  // setting 387
    std::function<void(HDC)> before;
    float x, y;
  } cases[] = {
      {"taken", 1, margins(100, 50, 200, 80), 10 * mm, 20 * mm},
      {"not taken", 0, margins(100, 50, 200, 80), kInset, kInset},
      {"none sent", 1, nullptr, kInset, kInset},
      {"no room across", 1, margins(1100, 1059, 200, 80), kInset, kInset},
      {"no room down", 1, margins(100, 50, 2000, 794), kInset, kInset},
      {"just room", 1, margins(1100, 1058, 2000, 793), 110 * mm, 200 * mm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = {{270, 2}, {387, c.taken}};
    ExpectAxes({{{1, 0, 0, 1, c.x, c.y}}}, AxesPerSide(Print(1, true, nullptr, c.before)));
  }
}

TEST_F(LayoutJob, TheBackOfADuplexSheetIsTurnedUnlessItsFeedTurnsIt) {
  // Turned about the paper: (x, y) to (5100 - x, 6600 - y), from the printable corner.
  const Matrix straight = {1, 0, 0, 1, kInset, kInset};
  const Matrix turned = {-1, 0, 0, -1, 5100 - kInset, kLength - kInset};
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, int32_t>> settings;
    bool turned;
  } cases[] = {
      {"long edge", {{16, 2}}, true},
      {"long edge, the source feeds turned", {{16, 2}, {1352, 1}}, false},
      {"short edge", {{16, 3}}, false},
      {"short edge, the source feeds turned", {{16, 3}, {1352, 1}}, true},
      // From the bypass the source's record decides: it pairs Letter (its
      // first paper) with property 4, a paper fed straight.
      {"long edge from the bypass", {{16, 2}, {265, 4}, {1352, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = c.settings;
    jobChanges.push_back({270, 2});
    ExpectAxes({{straight}, {c.turned ? turned : straight}}, AxesPerSide(Print(2, true)));
  }
}

// The page block tells the printer whether the sheet is fed turned: from
// the bypass tray (source 4) its record's feed property for the paper says
// so (Letter is paired with property 4, fed straight; Legal has none, so it
// is turned unless setting 438 is 1, the long edge first); from any other
// source setting 1352.
TEST_F(LayoutJob, ThePageBlockTellsWhetherTheSourceFeedsTheSheetTurned) {
  constexpr int32_t kByPaperSize = DM_ORIENTATION | DM_PAPERSIZE;  // the paper by its code, not by a form name
  zklines::StandinControls zk;
  ASSERT_TRUE(zk.Load(printer.driverFolder));
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, int32_t>> settings;
    uint8_t turned;
  } cases[] = {
      {"Legal from the bypass, short edge first", {{265, 4}, {6, kByPaperSize}, {8, DMPAPER_LEGAL}, {438, 2}}, 1},
      {"Legal from the bypass, long edge first", {{265, 4}, {6, kByPaperSize}, {8, DMPAPER_LEGAL}, {438, 1}}, 0},
      {"Letter from the bypass, whatever 1352 says", {{265, 4}, {1352, 1}}, 0},
      {"tray 1 with 1352 on", {{265, 1}, {1352, 1}}, 1},
      {"tray 1 with 1352 off", {{265, 1}, {1352, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = c.settings;
    jobChanges.push_back({270, 2});
    zk.reset();
    Print(1, true);
    uint8_t block[48];
    ASSERT_EQ(48, zk.pageBlock(0, block, sizeof block));
    EXPECT_EQ(c.turned, block[32]);  // the body's rotation byte, after the block's 4-byte size
  }
}

TEST_F(LayoutJob, APosterPageIsPlayedOncePerTile) {
  // Two by two: the page is drawn at twice its size and each tile shows one
  // quarter, row by row.
  jobChanges = {{270, 2}, {321, 1}, {296, 514}};
  const std::vector<std::string> lines = Print(1, true);
  EXPECT_EQ("J[a0S][a0S][a0S][a0S]E", Sequence(lines));
  const float left = kInset - kPrintableWidth, up = kInset - kPrintableLength;
  ExpectAxes({{{2, 0, 0, 2, kInset, kInset}},
              {{2, 0, 0, 2, left, kInset}},
              {{2, 0, 0, 2, kInset, up}},
              {{2, 0, 0, 2, left, up}}},
             AxesPerSide(lines));
}

TEST_F(LayoutJob, ATwelvePageBookletTakesThreeSheets) {
  jobChanges = {{270, 2}, {321, 2}};
  const std::vector<std::string> lines = Print(12, true);
  // The outer sheet first; on each side the higher page brings the page
  // start and the lower one ends it.
  EXPECT_EQ("J[a11a0S][a10a1S][a9a2S][a8a3S][a7a4S][a6a5S]E", Sequence(lines));
  // Each page is turned by a quarter into one half of the sheet: the half
  // is half the printable length across and the printable width along, so
  // the fit is 3200.79 / 4901.57 = 0.653. Page (0, 0) of the lower half
  // lands at the sheet's printable left, one pixel above its printable foot
  // (6600 - 99.21 - 1); the upper half starts half the printable length higher.
  const float f = (kPrintableLength / 2) / kPrintableWidth;
  EXPECT_NEAR(0.653012f, f, 1e-5);
  const Matrix lower = {0, -f, f, 0, kInset, kLength - kInset - 1};
  const Matrix upper = {0, -f, f, 0, kInset, kLength - kInset - 1 - kPrintableLength / 2};
  // Binding on the first edge puts the higher page of the first side in the lower half.
  ExpectAxes({{lower, upper}, {upper, lower}, {lower, upper}, {upper, lower}, {lower, upper}, {upper, lower}},
             AxesPerSide(lines));
}

// Lines drawn on each side: slot borders and poster marks.
std::vector<std::vector<std::string>> PathsPerSide(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> sides;
  std::string at;
  for (const std::string& line : lines) {
    if (line.rfind("ZK_StartPage", 0) == 0) sides.emplace_back();
    if (line.rfind("ZK_MovePoint", 0) == 0) at = line.substr(line.find("at=") + 3);
    if (line.rfind("ZK_AddLinePath", 0) == 0 && !sides.empty())
      sides.back().push_back(at + ">" + line.substr(line.find("points=") + 7));
  }
  return sides;
}

TEST_F(LayoutJob, SlotBordersAndPosterMarks) {
  // Borders around the used slots of each side (two up: the lower and the
  // upper half of the printable area, the sample model's first slot the
  // lower), one pixel inside each slot.
  jobChanges = {{270, 2}, {295, 2}, {1337, 1}};
  std::vector<std::vector<std::string>> paths = PathsPerSide(Print(3, true));
  const std::vector<std::string> upper = {"100,100>4999,100", "4999,100>4999,3298", "4999,3298>100,3298",
                                          "100,3298>100,100"};
  const std::vector<std::string> lower = {"100,3300>4999,3300", "4999,3300>4999,6499", "4999,6499>100,6499",
                                          "100,6499>100,3300"};
  std::vector<std::string> both = lower;
  both.insert(both.end(), upper.begin(), upper.end());
  EXPECT_EQ((std::vector<std::vector<std::string>>{both, lower}), paths);

  // Twelve cut marks on every tile of a poster, each tile's the same: drawn
  // on the tile's sheet, not cut out of the poster page. A quarter-point
  // pen, two pixels in from the printable edges, marks 10 mm (236 pixels) long.
  jobChanges = {{270, 2}, {321, 1}, {296, 514}, {1285, 1}};
  const std::vector<std::string> lines = Print(1, true);
  paths = PathsPerSide(lines);
  ASSERT_EQ(4u, paths.size());
  ASSERT_EQ(12u, paths[0].size());
  EXPECT_EQ("2,6399>238,6399", paths[0][0]);
  EXPECT_EQ("4899,2>4899,238", paths[0][7]);
  for (const auto& side : paths) EXPECT_EQ(paths[0], side);
  const std::vector<std::vector<Matrix>> axes = AxesPerSide(lines);
  ASSERT_EQ(4u, axes.size());
  for (const auto& side : axes) {
    ASSERT_EQ(3u, side.size());  // the tile's page, the marks' sheet, the identity after them
    ExpectAxes({{{1, 0, 0, 1, kInset, kInset}, {1, 0, 0, 1, 0, 0}}}, {{side[1], side[2]}});
  }
}

// The value of a key ("key=value") of each line of a call.
std::vector<std::string> Values(const std::vector<std::string>& lines, const std::string& call, const std::string& key) {
  std::vector<std::string> values;
  for (const std::string& line : lines) {
    if (line.rfind(call + " ", 0) != 0) continue;
    const size_t at = line.find(" " + key + "=");
    values.push_back(at == std::string::npos ? "" : line.substr(at + key.size() + 2, line.find(' ', at + 1) - at - key.size() - 2));
  }
  return values;
}

TEST_F(LayoutJob, BookletsAndPostersPlaceOnePageASideWhateverPagesPerSheetSays) {
  // Pages per sheet (setting 295, which application escape 4212 can also
  // set) is not a layout of booklets and posters: their sides are those of
  // one page per sheet.
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, int32_t>> settings;
    int pages;
  } cases[] = {
      {"booklet", {{270, 2}, {321, 2}}, 4},
      {"booklet in automatic colour", {{270, 0}, {321, 2}}, 5},
      {"booklet divided as it fills", {{270, 2}, {321, 2}, {446, 2}, {323, 1}}, 6},
      {"poster", {{270, 2}, {321, 1}, {296, 514}}, 2},
      {"poster in reverse", {{270, 2}, {321, 1}, {296, 514}, {1312, 1}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = c.settings;
    jobChanges.push_back({295, 1});
    const std::vector<std::string> one = Print(c.pages, true);
    ASSERT_FALSE(one.empty());
    for (int32_t perSheet : {2, 4}) {
      SCOPED_TRACE(std::to_string(perSheet) + " pages per sheet");
      jobChanges.back().second = perSheet;
      const std::vector<std::string> lines = Print(c.pages, true);
      EXPECT_EQ(Sequence(one), Sequence(lines));
      EXPECT_EQ(Values(one, "ZK_StartPage", "page48"), Values(lines, "ZK_StartPage", "page48"));
      ExpectAxes(AxesPerSide(one), AxesPerSide(lines));
    }
  }
}

// (a, then b) of two axes in their stored order.
Matrix Then(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3],        a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

Matrix AxisOf(const std::string& line) {
  Matrix m;
  std::istringstream in(line.substr(line.find("m=") + 2));
  for (std::string v; std::getline(in, v, ',');) m.push_back(std::stof(v));
  return m;
}

void ExpectMatrix(const Matrix& want, const Matrix& got, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], got[i], 0.01) << what << ", entry " << i;
}

// A geometric dashed pen under a world transform that scales by 2 and 3
// strokes under the page's placement combined with the pen's scale, and the
// page's placement comes back for what follows, however the job places its
// pages: direct, N-up, recorded, booklet or poster.
TEST_F(LayoutJob, AScaledPenStrokesInThePagesPlacement) {
  const Matrix pen = {2, 0, 0, 3, 0, 0};
  auto draw = [](HDC dc) {
    ASSERT_EQ(GM_COMPATIBLE, SetGraphicsMode(dc, GM_ADVANCED));
    const XFORM scale = {2, 0, 0, 3, 0, 0};
    ASSERT_TRUE(SetWorldTransform(dc, &scale));
    const LOGBRUSH brush = {BS_SOLID, 0, 0};
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 2, &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, dashed);
    const POINT line[3] = {{100, 300}, {200, 300}, {200, 400}};
    EXPECT_TRUE(Polyline(dc, line, 3));
    SelectObject(dc, old);
    DeleteObject(dashed);
    ASSERT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
    ASSERT_EQ(GM_ADVANCED, SetGraphicsMode(dc, GM_COMPATIBLE));
    EXPECT_TRUE(Rectangle(dc, 1000, 100, 1100, 200));
  };
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, int32_t>> settings;
    int pages, strokes;
  } cases[] = {
      {"direct", {{270, 2}}, 1, 1},
      {"two up", {{270, 2}, {295, 2}}, 2, 2},
      {"two up in reverse", {{270, 2}, {295, 2}, {1312, 1}}, 2, 2},
      {"booklet", {{270, 2}, {321, 2}}, 4, 4},
      {"booklet in automatic colour", {{270, 0}, {321, 2}}, 2, 2},
      {"poster", {{270, 2}, {321, 1}, {296, 514}}, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = c.settings;
    const std::vector<std::string> lines = Print(c.pages, true, draw);
    Matrix placement, current;
    int strokes = 0;
    bool stroked = false;  // between the stroke and the page's next shape
    for (const std::string& line : lines) {
      if (line.rfind("ZK_SetAxis", 0) == 0) {
        placement = stroked ? placement : current;
        current = AxisOf(line);
      } else if (line.rfind("ZK_DrawPath", 0) == 0 && !placement.empty()) {
        ExpectMatrix(Then(pen, placement), current, "the stroke");
        stroked = true;
        ++strokes;
      } else if (line.rfind("ZK_DrawRectangle", 0) == 0 && stroked) {
        ExpectMatrix(placement, current, "the rectangle after the stroke");
        stroked = false;
      } else if (line.rfind("ZK_StartPage", 0) == 0) {
        current.clear();
      }
    }
    EXPECT_EQ(c.strokes, strokes);
  }
}

TEST_F(LayoutJob, AnImageOfATurnedPageIsSentTurnedOnceLargerThan64) {
  // A colour photo of w x h pixels.
  auto photo = [](int w, int h) {
    return [w, h](HDC dc) {
      BITMAPINFO info = {};
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      std::vector<uint8_t> pixels(static_cast<size_t>((w * 3 + 3) / 4 * 4 * h));
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
      EXPECT_EQ(h, StretchDIBits(dc, 500, 500, w, h, 0, 0, w, h, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY));
    };
  };
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, int32_t>> settings;
    int w, h;
    const char* size;
  } cases[] = {
      {"one page a sheet lies straight", {{270, 2}}, 100, 80, "100x80"},
      {"two pages a sheet lie turned", {{270, 2}, {295, 2}}, 100, 80, "80x100"},
      {"four pages a sheet lie straight", {{270, 2}, {295, 4}}, 100, 80, "100x80"},
      {"a booklet's pages lie turned", {{270, 2}, {321, 2}}, 100, 80, "80x100"},
      {"64 high is not turned", {{270, 2}, {295, 2}}, 100, 64, "100x64"},
      {"64 wide is not turned", {{270, 2}, {295, 2}}, 64, 80, "64x80"},
      // Automatic colour holds the side until its colour is known; the
      // image is turned all the same.
      {"a side-buffered turned page", {{270, 0}, {295, 2}}, 100, 80, "80x100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = c.settings;
    const std::vector<std::string> lines = Print(1, true, photo(c.w, c.h));
    EXPECT_EQ(std::vector<std::string>{c.size}, Values(lines, "ZK_DrawImage", "size"));
  }
}

TEST_F(LayoutJob, ABookletsPrintedCoverSheetIsFedFromTheCoverSource) {
  // The page block of each side (its hash): it carries the side's tray.
  auto pageBlocks = [&](std::vector<std::pair<uint16_t, int32_t>> settings) {
    jobChanges = {{270, 2}, {321, 2}};
    jobChanges.insert(jobChanges.end(), settings.begin(), settings.end());
    return Values(Print(8, true), "ZK_StartPage", "page48");
  };
  const std::vector<std::string> tray1 = pageBlocks({{265, 1}});
  const std::vector<std::string> tray2 = pageBlocks({{265, 2}});
  ASSERT_EQ(4u, tray1.size());
  ASSERT_EQ(4u, tray2.size());
  EXPECT_NE(tray1[0], tray2[0]);
  // A printed front cover from tray 2: the outer sheet (pages 8 and 1, 2
  // and 7) from tray 2, the inner sheet from tray 1.
  EXPECT_EQ((std::vector<std::string>{tray2[0], tray2[1], tray1[2], tray1[3]}),
            pageBlocks({{265, 1}, {332, 1}, {333, 2}}));
}

// A printed front cover from a tray that cannot print both sides is a
// sheet of its own with nothing on its back: the booklet's other pages
// fold into the sheets after it, each sheet a front and a back again.
TEST_F(LayoutJob, ABookletsOneSidedCoverIsASheetOfItsOwn) {
  zklines::StandinControls zk;
  ASSERT_TRUE(zk.Load(printer.driverFolder));
  struct Case {
    const char* what;
    int coverTray;  // setting 333; tray 4 cannot print both sides
    bool reverse;
    int pages;
    const char* sequence;
    const char* faces;  // per sheet side: F front, B back, as the page block tells the printer
    std::vector<std::pair<uint16_t, int32_t>> more = {};
  } cases[] = {
      // Two-sided cover: the usual booklet, the cover sheet's back holds pages 2 and 7.
      {"two-sided cover", 2, false, 8, "J[a7a0S][a6a1S][a5a2S][a4a3S]E", "FBFB"},
      // One-sided: page 1 alone on the cover sheet's front; pages 2 to 8 (8
      // blank) make a booklet of two sheets after it.
      {"one-sided cover", 4, false, 8, "J[a0S][a1S][a7a2S][a6a3S][a5a4S]E", "FFBFB"},
      {"one-sided cover, seven pages", 4, false, 7, "J[a0S][a1S][a2S][a6a3S][a5a4S]E", "FFBFB"},
      {"one-sided cover, five pages", 4, false, 5, "J[a0S][a4a1S][a3a2S]E", "FFB"},
      // In reverse order the inner sheet comes first and the cover last.
      {"one-sided cover in reverse", 4, true, 8, "J[a5a4S][a6a3S][a7a2S][a1S][a0S]E", "FBFBF"},
      // Sub-booklets of one sheet as it fills: the cover's takes pages 1 and
      // 2 on its one side, the next sheet pages 3 to 6.
      {"one-sided cover, divided", 4, false, 6, "J[a1a0S][a5a2S][a4a3S]E", "FFB", {{446, 2}, {323, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobChanges = {{270, 2}, {321, 2}, {265, 1}, {332, 1}, {333, c.coverTray}};
    if (c.reverse) jobChanges.push_back({1312, 1});
    jobChanges.insert(jobChanges.end(), c.more.begin(), c.more.end());
    zk.reset();
    EXPECT_EQ(c.sequence, Sequence(Print(c.pages, true)));
    // Bytes 30 and 37 of a page block: the tray code and the side of the sheet (1 front, 2 back).
    std::string faces;
    std::vector<int> trays;
    uint8_t block[48];
    for (int i = 0; zk.pageBlock(i, block, sizeof block) == 48; ++i) {
      faces += block[37] == 1 ? "F" : block[37] == 2 ? "B" : "?";
      trays.push_back(block[30]);
    }
    EXPECT_EQ(c.faces, faces);
    ASSERT_EQ(faces.size(), trays.size());
    if (trays.empty()) continue;
    // The cover sheet's sides from the cover tray, every other side from tray 1.
    const size_t cover = c.reverse ? trays.size() - 1 : 0;
    const size_t coverSides = c.coverTray == 4 ? 1 : 2;
    for (size_t i = 0; i < trays.size(); ++i) {
      const bool onCover = c.reverse ? i + coverSides > cover : i < coverSides;
      EXPECT_EQ(onCover, trays[i] == trays[cover]) << "side " << i;
    }
  }
}

TEST_F(LayoutJob, EachWayOfProducingAJobGivesItsSides) {
  struct Case {
    const char* way;
    std::vector<std::pair<uint16_t, int32_t>> settings;
    int pages;
    const char* sequence;
  } cases[] = {
      {"direct", {{270, 2}}, 3, "J[a0S][a1S][a2S]E"},
      {"side-buffered", {{270, 0}}, 3, "J[a0S][a1S][a2S]E"},
      {"recorded and replayed in reverse", {{270, 2}, {1312, 1}}, 3, "J[a2S][a1S][a0S]E"},
      {"recorded four up, in reverse", {{270, 2}, {295, 4}, {1312, 1}}, 5, "J[a4S][a0a1a2a3S]E"},
      {"booklet", {{270, 2}, {321, 2}}, 4, "J[a3a0S][a2a1S]E"},
      {"booklet with blank halves", {{270, 2}, {321, 2}}, 3, "J[a0S][a2a1S]E"},
      {"booklet of one page", {{270, 2}, {321, 2}}, 1, "J[a0S]E"},
      // Sub-booklets of one sheet, each played as soon as its pages are in.
      {"booklet divided as it fills", {{270, 2}, {321, 2}, {446, 2}, {323, 1}}, 6, "J[a3a0S][a2a1S][a4S][a5S]E"},
      {"booklet divided as it fills, evenly", {{270, 2}, {321, 2}, {446, 2}, {323, 1}}, 8,
       "J[a3a0S][a2a1S][a7a4S][a6a5S]E"},
      // Recorded (reverse order): divided at the end, the last sub-booklet
      // first and each unmirrored, so its sheets come out inner first.
      {"booklet in reverse, divided at the end", {{270, 2}, {321, 2}, {446, 2}, {323, 1}, {1312, 1}}, 6,
       "J[a5S][a4S][a2a1S][a3a0S]E"},
      {"poster", {{270, 2}, {321, 1}, {296, 514}}, 1, "J[a0S][a0S][a0S][a0S]E"},
      {"poster of two pages", {{270, 0}, {321, 1}, {296, 514}}, 2, "J[a0S][a0S][a0S][a0S][a1S][a1S][a1S][a1S]E"},
  };
  for (const Case& c : cases) {
    jobChanges = c.settings;
    const std::vector<std::string> lines = Print(c.pages, true);
    EXPECT_EQ(c.sequence, Sequence(lines)) << c.way;
  }
}

}  // namespace
