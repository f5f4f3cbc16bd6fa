// The drawing axes of pages on their sheet, worked on an A4 sheet at
// 254 dpi, where a tenth of a millimetre is one pixel: a 2016 x 2886
// printable area 42 from each edge.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "render/device/pdev.h"
#include "render/job/layout_transforms.h"

namespace {

PaperGeometry A4() {
  PaperGeometry p{};
  p.code = 9;
  p.width = 2100;
  p.length = 2970;
  p.printableWidth = 2016;
  p.printableLength = 2886;
  p.offsetLeft = p.offsetTop = 42;
  p.marginLeft = p.marginRight = p.marginTop = p.marginBottom = 42;
  return p;
}

// One page per sheet, portrait, nothing moved or scaled.
PageGeometry Sheet() {
  PageGeometry g{};
  g.side = g.current = g.previous = A4();
  g.scalePercent = 100;
  g.pagesPerSheet = 1;
  g.gridColumns = g.gridRows = 1;
  g.landscape = 1;
  g.resolutionX = g.resolutionY = 254;
  g.tileColumns = g.tileRows = 1;
  return g;
}

PageGeometry NUp(uint16_t pages, uint16_t columns, uint16_t rows, int32_t order) {
  PageGeometry g = Sheet();
  g.pagesPerSheet = pages;
  g.gridColumns = columns;
  g.gridRows = rows;
  g.slotOrder = order;
  g.gridRotated = pages == 2 || pages == 8 || pages == 32;
  g.slotRotation = g.gridRotated;
  return g;
}

std::string Text(const LayoutMatrix& m) {
  char text[160];
  std::snprintf(text, sizeof text, "(%g, %g, %g, %g, %g, %g)", m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5]);
  return text;
}

void ExpectMatrix(const LayoutMatrix& want, const LayoutMatrix& got, const std::string& what) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(want.m[i], got.m[i], 0.01) << what << ": " << Text(got);
}

LayoutMatrix Slot(const PageGeometry& g, int slot, int side = 0) {
  LayoutMatrix m{};
  EXPECT_EQ(0, lay_SlotMatrix(&m, &g, slot, side, nullptr));
  return m;
}

TEST(LayoutMatrixTest, ProductAndPixelCorrection) {
  // T(10, 20) then a half turn about (100, 50): the point goes through the
  // move first.
  ExpectMatrix({{-1, 0, 0, -1, 90, 30}}, lay_Then({{1, 0, 0, 1, 10, 20}}, {{-1, 0, 0, -1, 100, 50}}), "product");
  ExpectMatrix({{0, 2, -2, 0, 0, 0}}, lay_Then({{2, 0, 0, 2, 0, 0}}, {{0, 1, -1, 0, 0, 0}}), "scale then turn");
  struct Case {
    LayoutMatrix in, out;
  } cases[] = {
      {{{-1, 0, 0, -1, 100, 50}}, {{-1, 0, 0, -1, 99, 49}}},
      {{{0, 1, -1, 0, 100, 0}}, {{0, 1, -1, 0, 99, 0}}},
      {{{1, 0, 0, 1, 10, 10}}, {{1, 0, 0, 1, 10, 10}}},
      {{{1, 0, 0, -1, 10, 10}}, {{1, 0, 0, -1, 9, 10}}},
      {{{-1, 0, 0, 1, 10, 10}}, {{-1, 0, 0, 1, 10, 9}}},
      {{{0, -1, 1, 0, 10, 10}}, {{0, -1, 1, 0, 10, 9}}},
      {{{0, 1, 1, 0, 10, 10}}, {{0, 1, 1, 0, 9, 9}}},
      {{{0, -1, -1, 0, 10, 10}}, {{0, -1, -1, 0, 10, 10}}},
      {{{1, 1, 0, -1, 10, 10}}, {{1, 1, 0, -1, 10, 10}}},  // skewed: left alone
  };
  for (const Case& c : cases) {
    LayoutMatrix m = c.in;
    lay_PixelCorrect(&m);
    ExpectMatrix(c.out, m, Text(c.in));
  }
}

TEST(LayoutSlotTest, TraversalCodesAndCells) {
  struct Code {
    int pages, order, rotation, code;
  } codes[] = {
      {1, 0, 0, 4}, {2, 0, 1, 5}, {2, 1, 1, 1}, {2, 0, 0, 1}, {2, 3, 0, 5}, {2, 4, 1, 1},
      {4, 3, 0, 4}, {4, 4, 0, 5}, {4, 5, 0, 6}, {4, 6, 0, 7}, {8, 3, 1, 1}, {8, 4, 1, 0},
      {8, 5, 1, 5}, {8, 6, 1, 4},
      // An order of the smaller layouts: on a turned grid it runs as two up
      // does in that order; on an upright one it takes the first N-up order.
      {8, 0, 1, 5}, {8, 1, 1, 1}, {32, 2, 1, 5}, {16, 0, 0, 4}, {4, 1, 0, 4},
  };
  for (const Code& c : codes)
    EXPECT_EQ(c.code, lay_TraversalCode(c.pages, c.order, c.rotation)) << c.pages << " up, order " << c.order;

  // The cell of page t on a 3 x 2 grid, for each code.
  struct Cell {
    int code, t, column, row;
  } cells[] = {
      {0, 4, 1, 1}, {1, 4, 2, 0}, {2, 4, 1, 1}, {3, 4, 0, 0},
      {4, 4, 1, 0}, {5, 4, 2, 1}, {6, 4, 1, 0}, {7, 4, 0, 1},
  };
  for (const Cell& c : cells) {
    int column = -1, row = -1;
    lay_Cell(c.code, c.t, 3, 2, &column, &row);
    EXPECT_EQ(c.column, column) << "code " << c.code;
    EXPECT_EQ(c.row, row) << "code " << c.code;
  }

  // Four up in order 3: left to right, top to bottom (rows count from the
  // sheet's foot). Worked by hand: the fit factor is 1443 / 2886 = 0.5 and
  // slot 0 lands at the printable corner (42, 42).
  const PageGeometry g = NUp(4, 2, 2, 3);
  const LayoutMatrix want[4] = {{{0.5f, 0, 0, 0.5f, 42, 42}},
                                {{0.5f, 0, 0, 0.5f, 1050, 42}},
                                {{0.5f, 0, 0, 0.5f, 42, 1485}},
                                {{0.5f, 0, 0, 0.5f, 1050, 1485}}};
  const int32_t rects[4][4] = {{42, 42, 1050, 1485}, {1050, 42, 2058, 1485}, {42, 1485, 1050, 2928},
                               {1050, 1485, 2058, 2928}};
  for (int slot = 0; slot < 4; ++slot) {
    ExpectMatrix(want[slot], Slot(g, slot), "slot " + std::to_string(slot));
    int32_t rect[4] = {};
    ASSERT_EQ(0, lay_SlotRect(rect, &g, slot, 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rects[slot][i], rect[i]) << "slot " << slot;
  }
  // Slots beyond the grid wrap onto it.
  ExpectMatrix(want[1], Slot(g, 5), "slot 5");
}

TEST(LayoutSlotTest, OnePageScalingGutterAndBackSide) {
  struct Case {
    const char* what;
    void (*change)(PageGeometry&);
    int side;
    LayoutMatrix want;
  } cases[] = {
      {"at the printable offset", [](PageGeometry&) {}, 0, {{1, 0, 0, 1, 42, 42}}},
      {"scaled to 50 %: scale 0.5, fit factor 1",
       [](PageGeometry& g) {
         g.scaling = 1;
         g.scalePercent = 50;
       },
       0, {{0.5f, 0, 0, 0.5f, 42, 42}}},
      {"gutter of 200 at the left edge moves the page", [](PageGeometry& g) {
         g.gutterKind = 1;
         g.gutterValues[0] = 200;
       },
       0, {{1, 0, 0, 1, 200, 42}}},
      {"gutter with fit shrinks the page into what is left", [](PageGeometry& g) {
         g.gutterKind = 1;
         g.gutterValues[0] = 200;
         g.fit = 1;
       },
       0, {{1858.0f / 2016, 0, 0, 1858.0f / 2016, 200, 42}}},
      {"a binding turn of kind 3 turns the page about its printable centre", [](PageGeometry& g) {
         g.bindingRotation = 3;
       },
       0, {{-1, 0, 0, -1, 2057, 2927}}},
      {"kind 2 turns a side that lies portrait", [](PageGeometry& g) { g.bindingRotation = 2; }, 0,
       {{-1, 0, 0, -1, 2057, 2927}}},
      {"kind 1 only turns a side that lies landscape", [](PageGeometry& g) { g.bindingRotation = 1; }, 0,
       {{1, 0, 0, 1, 42, 42}}},
      {"the back of a long-edge sheet is turned about the paper", [](PageGeometry& g) { g.duplexBinding = 2; },
       1, {{-1, 0, 0, -1, 2058, 2928}}},
      {"the back of a short-edge sheet fed straight is not", [](PageGeometry& g) { g.duplexBinding = 1; }, 1,
       {{1, 0, 0, 1, 42, 42}}},
      {"the back takes gutter 2 at the mirrored edge", [](PageGeometry& g) {
         g.duplexBinding = 2;
         g.gutterKind = 1;
         g.gutterValues[0] = 200;
         g.gutterValues[1] = 300;
       },
       1, {{-1, 0, 0, -1, 2316, 2928}}},
      {"gutter kind 2 sits at the right edge of the front", [](PageGeometry& g) {
         g.duplexBinding = 2;
         g.gutterKind = 2;
         g.gutterValues[0] = 200;
       },
       0, {{1, 0, 0, 1, -116, 42}}},
      {"and at the left edge of a long-edge back", [](PageGeometry& g) {
         g.duplexBinding = 2;
         g.gutterKind = 2;
         g.gutterValues[1] = 200;
       },
       1, {{-1, 0, 0, -1, 1900, 2928}}},
      {"gutter kind 3 at the head stays at the head of a long-edge back", [](PageGeometry& g) {
         g.duplexBinding = 2;
         g.gutterKind = 3;
         g.gutterValues[1] = 200;
       },
       1, {{-1, 0, 0, -1, 2058, 2770}}},
      {"and goes to the foot of a short-edge back", [](PageGeometry& g) {
         g.duplexBinding = 1;
         g.gutterKind = 3;
         g.gutterValues[1] = 200;
       },
       1, {{1, 0, 0, 1, 42, -116}}},
      {"a shift moves the printable area", [](PageGeometry& g) {
         g.shiftKind = 1;
         g.shiftValues[0] = 10;
         g.shiftValues[1] = 20;
       },
       0, {{1, 0, 0, 1, 52, 22}}},
      {"a side without printable area keeps the page's size", [](PageGeometry& g) {
         g.side.printableWidth = g.side.printableLength = 0;
       },
       0, {{1, 0, 0, 1, 42, -5730}}},
      {"a side without printable length is fitted by its width", [](PageGeometry& g) {
         g.side.printableWidth = 1008;
         g.side.printableLength = 0;
       },
       0, {{2, 0, 0, 2, 42, -11502}}},
  };
  for (const Case& c : cases) {
    PageGeometry g = Sheet();
    c.change(g);
    const LayoutMatrix m = Slot(g, 0, c.side);
    for (float v : m.m) EXPECT_TRUE(std::isfinite(v)) << c.what;
    ExpectMatrix(c.want, m, c.what);
  }
}

TEST(LayoutSlotTest, AlignmentPlacesThePageInItsCellAndMirrorsOnTheBack) {
  // At 50 % the page leaves 1008 x 1443 free in its cell.
  struct Case {
    int32_t kind;
    float dx, dy;
  } cases[] = {{0, 42, 42}, {1, 1050, 42}, {2, 1050, 1485}, {3, 42, 1485}, {4, 546, 763.5f}, {9, 42, 42}};
  for (const Case& c : cases) {
    PageGeometry g = Sheet();
    g.scaling = 1;
    g.scalePercent = 50;
    g.alignment = c.kind;
    ExpectMatrix({{0.5f, 0, 0, 0.5f, c.dx, c.dy}}, Slot(g, 0), "kind " + std::to_string(c.kind));
  }
  // The back of a long-edge sheet mirrors left and right: kind 1 becomes 0
  // before the half turn.
  PageGeometry g = Sheet();
  g.scaling = 1;
  g.scalePercent = 50;
  g.alignment = 1;
  g.duplexBinding = 2;
  ExpectMatrix({{-0.5f, 0, 0, -0.5f, 2058, 2928}}, Slot(g, 0, 1), "back");

  // On any back side the page sits where the mirrored kind puts it on a
  // front: left and right swap when the binding edge runs along the page's
  // height, head and foot otherwise. The back of a long-edge sheet is then
  // turned about the paper.
  static const int32_t kAcross[5] = {1, 0, 3, 2, 4}, kAlong[5] = {3, 2, 1, 0, 4};
  struct Mirror {
    int32_t binding, rotation;
    const int32_t* map;
  } mirrors[] = {{2, 0, kAcross}, {2, 1, kAlong}, {1, 0, kAlong}, {1, 1, kAcross}};
  for (const Mirror& c : mirrors) {
    for (int32_t kind = 0; kind <= 5; ++kind) {
      PageGeometry back = Sheet();
      back.scaling = 1;
      back.scalePercent = 50;
      back.duplexBinding = c.binding;
      back.slotRotation = c.rotation;
      back.alignment = kind;
      PageGeometry front = back;
      front.alignment = kind <= 4 ? c.map[kind] : kind;
      LayoutMatrix want = Slot(front, 0, 0);
      if (c.binding == 2) want = lay_Then(want, {{-1, 0, 0, -1, 2100, 2970}});
      ExpectMatrix(want, Slot(back, 0, 1),
                   "binding " + std::to_string(c.binding) + " rotation " + std::to_string(c.rotation) + " kind " +
                       std::to_string(kind));
    }
  }
}

TEST(LayoutSlotTest, AShiftFollowsTheGrid) {
  // Shift (10, 20): along the page's axes, turned by a quarter on grids that
  // lie turned (2, 8 and 32 up).
  struct Case {
    uint16_t pages, columns, rows;
    float dx, dy;
  } cases[] = {{1, 1, 1, 10, -20}, {2, 1, 2, -20, -10}, {4, 2, 2, 10, -20}, {8, 2, 4, -20, -10}, {32, 4, 8, -20, -10}};
  for (const Case& c : cases) {
    PageGeometry g = NUp(c.pages, c.columns, c.rows, 3);
    const LayoutMatrix plain = Slot(g, 0);
    g.shiftKind = 1;
    g.shiftValues[0] = 10;
    g.shiftValues[1] = 20;
    const LayoutMatrix shifted = Slot(g, 0);
    EXPECT_NEAR(c.dx, shifted.m[4] - plain.m[4], 0.01) << c.pages << " up";
    EXPECT_NEAR(c.dy, shifted.m[5] - plain.m[5], 0.01) << c.pages << " up";
  }
}

TEST(LayoutSlotTest, RefusesSlotsSidesAndMissingArguments) {
  const PageGeometry g = Sheet();
  LayoutMatrix m{};
  int32_t rect[4];
  EXPECT_EQ(0, lay_SlotMatrix(&m, &g, 31, 1, nullptr));
  EXPECT_EQ(-1, lay_SlotMatrix(&m, &g, 32, 0, nullptr));
  EXPECT_EQ(-1, lay_SlotMatrix(&m, &g, -1, 0, nullptr));
  EXPECT_EQ(-1, lay_SlotMatrix(&m, &g, 0, 2, nullptr));
  EXPECT_EQ(-1, lay_SlotMatrix(&m, &g, 0, -1, nullptr));
  EXPECT_EQ(-1, lay_SlotMatrix(&m, nullptr, 0, 0, nullptr));
  EXPECT_EQ(-1, lay_SlotMatrix(nullptr, &g, 0, 0, nullptr));
  EXPECT_EQ(0, lay_SlotRect(rect, &g, 31, 0));
  EXPECT_EQ(-1, lay_SlotRect(rect, &g, 32, 0));
  EXPECT_EQ(-1, lay_SlotRect(rect, &g, 0, 2));
  EXPECT_EQ(-1, lay_SlotRect(nullptr, &g, 0, 0));
  EXPECT_EQ(-1, lay_Identity(nullptr));
  EXPECT_EQ(-1, lay_BuildSlotInput(nullptr, &g));
  EXPECT_EQ(1, lay_IsPageRotated(nullptr));
  // Without a PDEV nothing is answered.
  EXPECT_EQ(-1, lay_CurrentSlotMatrix(nullptr, &m));
  EXPECT_EQ(-1, lay_SheetMatrix(nullptr, &m));
  EXPECT_EQ(-1, lay_SheetMatrixAt(nullptr, &m, 0, 0, 0));
  EXPECT_EQ(-1, lay_OffsetMatrix(nullptr, &m, 0, 0, 0));
  EXPECT_EQ(-1, lay_CurrentSlotRect(nullptr, rect, 0));
  auto pdev = std::make_unique<Pdev>();
  pdev->geometry = g;
  EXPECT_EQ(-1, lay_SheetMatrix(pdev.get(), nullptr));
  EXPECT_EQ(-1, lay_OffsetMatrix(pdev.get(), nullptr, 0, 0, 0));
  // A geometry without a resolution moves nothing and divides by nothing.
  pdev->geometry.resolutionX = pdev->geometry.resolutionY = 0;
  ASSERT_EQ(0, lay_OffsetAxis(pdev.get(), 100, 50, &m));
  ExpectMatrix({{1, 0, 0, 1, 0, 0}}, m, "no resolution");
  // A resolution of 0 makes every length 0.
  EXPECT_EQ(0.0f, lay_Pixels(2100, 0));
  EXPECT_FLOAT_EQ(4960.6299f, lay_Pixels(2100, 600));
}

TEST(LayoutSheetTest, OffsetAndSheetAxesFollowThePagesRotation) {
  auto pdev = std::make_unique<Pdev>();
  pdev->geometry = Sheet();
  LayoutMatrix m{};
  // Drawing moved by (100, 50) pixels lands at the printable corner plus the move.
  ASSERT_EQ(0, lay_OffsetAxis(pdev.get(), 100, 50, &m));
  ExpectMatrix({{1, 0, 0, 1, 142, 92}}, m, "offset");
  ASSERT_EQ(0, lay_SheetMatrix(pdev.get(), &m));
  ExpectMatrix({{1, 0, 0, 1, 0, 0}}, m, "sheet");
  ASSERT_EQ(0, lay_SheetMatrixAt(pdev.get(), &m, 0, 0, 0));
  ExpectMatrix({{1, 0, 0, 1, 42, 42}}, m, "sheet at");
  // A booklet turns the offset axis about the paper once, and back again
  // when it binds on its second edge.
  pdev->layout.booklet = 1;
  pdev->geometry.bookletBinding = 1;
  ASSERT_EQ(0, lay_OffsetMatrix(pdev.get(), &m, 100, 50, 0));
  ExpectMatrix({{-1, 0, 0, -1, 1958, 2878}}, m, "booklet");
  pdev->geometry.bookletBinding = 2;
  ASSERT_EQ(0, lay_OffsetMatrix(pdev.get(), &m, 100, 50, 0));
  ExpectMatrix({{1, 0, 0, 1, 142, 92}}, m, "booklet bound on its second edge");
  // Outside booklets one page per sheet follows the binding turn; N-up does not.
  pdev->layout.booklet = 0;
  pdev->geometry.bindingRotation = 3;
  ASSERT_EQ(0, lay_OffsetMatrix(pdev.get(), &m, 100, 50, 0));
  ExpectMatrix({{-1, 0, 0, -1, 1958, 2878}}, m, "binding turn");
  pdev->geometry.pagesPerSheet = 4;
  ASSERT_EQ(0, lay_OffsetMatrix(pdev.get(), &m, 100, 50, 0));
  ExpectMatrix({{1, 0, 0, 1, 142, 92}}, m, "binding turn, 4 up");
  pdev->geometry.bindingRotation = 0;

  struct Case {
    int32_t booklet, landscape, sideLandscape;
    uint16_t pages;
    int rotated;
  } cases[] = {
      {0, 1, 0, 1, 0}, {0, 1, 1, 1, 1}, {0, 2, 0, 4, 1}, {0, 1, 0, 2, 1}, {0, 2, 0, 2, 0}, {1, 1, 0, 1, 1}, {1, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    pdev->layout.booklet = c.booklet;
    pdev->geometry.landscape = c.landscape;
    pdev->geometry.sideLandscape = c.sideLandscape;
    pdev->geometry.pagesPerSheet = c.pages;
    pdev->geometry.gridRotated = c.pages == 2;
    EXPECT_EQ(c.rotated, lay_IsPageRotated(pdev.get()))
        << c.booklet << " " << c.landscape << " " << c.sideLandscape << " " << c.pages;
  }
}

TEST(LayoutPosterTest, TilesCutThePosterPageInRows) {
  // Two by two: the page is drawn twice its size, each tile showing one
  // quarter of it.
  PageGeometry g = Sheet();
  g.tileColumns = g.tileRows = 2;
  PosterTileWalk walk{};
  ASSERT_EQ(0, lay_PosterTileWalk(&g, &walk, nullptr));
  ExpectMatrix({{2, 0, 0, 2, 42, 42}}, walk.base, "base");
  EXPECT_EQ(1, walk.columnFirst);
  EXPECT_EQ(1, walk.rowStep);
  EXPECT_EQ(1, walk.columnEnd);
  EXPECT_EQ(1, walk.rowEnd);
  const float tiles[4][2] = {{42, 42}, {-1974, 42}, {42, -2844}, {-1974, -2844}};
  for (int i = 0; i < 4; ++i) {
    LayoutMatrix m{};
    ASSERT_EQ(0, lay_TileMatrix(walk, i, &m));
    ExpectMatrix({{2, 0, 0, 2, tiles[i][0], tiles[i][1]}}, m, "tile " + std::to_string(i));
  }
  LayoutMatrix m{};
  EXPECT_EQ(-1, lay_TileMatrix(walk, 4, &m));
  EXPECT_EQ(-1, lay_TileMatrix(walk, -1, &m));
  g.tileColumns = 0;
  EXPECT_EQ(-1, lay_PosterTileWalk(&g, &walk, nullptr));
  EXPECT_EQ(-1, lay_PosterTileWalk(nullptr, &walk, nullptr));

  // A quarter-turned poster walks its rows from the foot.
  g = Sheet();
  g.tileColumns = g.tileRows = 3;
  g.landscape = 2;
  ASSERT_EQ(0, lay_PosterTileWalk(&g, &walk, nullptr));
  EXPECT_EQ(0, walk.columnFirst);
  EXPECT_EQ(-1, walk.rowStep);
  EXPECT_EQ(2, walk.rowStart);
  EXPECT_EQ(0, walk.rowEnd);
}

TEST(LayoutPosterTest, MarkPenIsAQuarterPoint) {
  struct Case {
    int32_t rx, ry, width, insetX, insetY;
  } cases[] = {{600, 600, 2, 2, 2}, {0, 0, 2, 2, 2}, {1200, 600, 3, 3, 2}, {300, 300, 1, 1, 1}};
  for (const Case& c : cases) {
    const MarkPen pen = lay_MarkPen(c.rx, c.ry);
    EXPECT_EQ(c.width, pen.width) << c.rx << "x" << c.ry;
    EXPECT_EQ(c.insetX, pen.insetX) << c.rx << "x" << c.ry;
    EXPECT_EQ(c.insetY, pen.insetY) << c.rx << "x" << c.ry;
  }
}

}  // namespace
