// The drawing entry points: argument checks, what a complete call draws on
// a page, the realized brush and the path geometry that recognises
// rectangles and ellipses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/device/ddi_entry.h"
#include "render/device/draw_entry.h"
#include "render/device/pdev.h"
#include "tests/render/output_fixture.h"
#include <winsys/sim.h>
#include <winsys/sim_gdi_draw.h>

namespace {

using winsys::sim::PathRecord;

// A surface whose PDEV passes the entry points' check.
struct DeviceSurface {
  Pdev pdev{};
  SURFOBJ so{};
  DeviceSurface() {
    pdev.magic = pdev.magicEnd = kPdevMagic;
    so.dhpdev = reinterpret_cast<DHPDEV>(&pdev);
    so.iType = STYPE_DEVICE;
  }
};

// A pattern surface over bytes the test owns, rows lDelta apart.
SURFOBJ Pattern(ULONG format, LONG width, LONG height, std::vector<uint8_t>& bits, LONG delta) {
  SURFOBJ so{};
  so.iType = STYPE_BITMAP;
  so.iBitmapFormat = format;
  so.sizlBitmap = {width, height};
  so.pvBits = so.pvScan0 = bits.empty() ? nullptr : bits.data();
  so.cjBits = static_cast<ULONG>(bits.size());
  so.lDelta = delta;
  return so;
}

struct BrushFixture : testing::Test {
  DeviceSurface device;
  BRUSHOBJ* brush = winsys::sim::CreateBrushObj(0xFFFFFFFF);
  XLATEOBJ xlate{};
  ~BrushFixture() override { winsys::sim::DeleteBrushObj(brush); }
  const RealizedBrush* Realized() { return static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush)); }
};

TEST_F(BrushFixture, PatternRowsArePaddedToFourBytes) {
  struct Case {
    const char* name;
    ULONG format;
    LONG width, height;
    uint32_t rowBytes;
    ULONG resultFormat;
  };
  const Case cases[] = {
      {"1-bit 8 wide", BMF_1BPP, 8, 8, 4, BMF_1BPP},
      {"1-bit 33 wide", BMF_1BPP, 33, 2, 8, BMF_1BPP},
      {"4-bit 9 wide", BMF_4BPP, 9, 1, 8, BMF_4BPP},
      {"8-bit 4 wide", BMF_8BPP, 4, 2, 4, BMF_8BPP},
      {"8-bit 5 wide", BMF_8BPP, 5, 2, 8, BMF_8BPP},
      {"16-bit 8 x 8 becomes 24-bit rows of 24 bytes", BMF_16BPP, 8, 8, 24, BMF_24BPP},
      {"24-bit 3 x 2: rows of 9 bytes padded to 12", BMF_24BPP, 3, 2, 12, BMF_24BPP},
      {"32-bit 1 wide", BMF_32BPP, 1, 1, 4, BMF_24BPP},
      {"zero height: no rows, no division", BMF_8BPP, 8, 0, 8, BMF_8BPP},
      {"zero height, 24-bit", BMF_24BPP, 3, 0, 12, BMF_24BPP},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bits(64 * 8, 0x5A);
    SURFOBJ pattern = Pattern(c.format, c.width, c.height, bits, 64);
    ASSERT_TRUE(DrvRealizeBrush(brush, &device.so, &pattern, nullptr, &xlate, 6)) << c.name;
    const RealizedBrush* rb = Realized();
    ASSERT_NE(rb, nullptr) << c.name;
    EXPECT_EQ(rb->format, c.resultFormat) << c.name;
    EXPECT_EQ(rb->width, c.width) << c.name;
    EXPECT_EQ(rb->height, c.height) << c.name;
    EXPECT_EQ(rb->palettePosition, c.rowBytes * c.height + 40) << c.name;
    EXPECT_EQ(rb->flags & BMF_TOPDOWN, BMF_TOPDOWN) << c.name;
  }
}

TEST_F(BrushFixture, PixelsAreTranslatedOrCopiedRowByRow) {
  // 2 x 2, 16-bit, bottom-up (negative lDelta): translated through the table.
  ULONG table[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
  xlate.flXlate = XO_TABLE;
  xlate.cEntries = 4;
  xlate.pulXlate = table;
  std::vector<uint8_t> bits = {2, 0, 3, 0, 0, 0, 1, 0};  // row 1 then row 0 in memory
  SURFOBJ pattern = Pattern(BMF_16BPP, 2, 2, bits, -4);
  pattern.pvScan0 = bits.data() + 4;
  ASSERT_TRUE(DrvRealizeBrush(brush, &device.so, &pattern, nullptr, &xlate, 6));
  const RealizedBrush* rb = Realized();
  const uint8_t* rows = reinterpret_cast<const uint8_t*>(rb) + 40;
  const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0, 0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0};
  EXPECT_EQ(0, std::memcmp(rows, expected, 16));
  EXPECT_EQ(rb->paletteCount, 4u);
  EXPECT_EQ(rb->palettePosition, 16u + 40u);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<const uint8_t*>(rb) + rb->palettePosition, table, sizeof table));
  EXPECT_EQ(0x00AABBCCu, XLATEOBJ_iXlate(&xlate, 3));
  EXPECT_EQ(0xFFFFFFFFu, XLATEOBJ_iXlate(&xlate, 4)) << "an index beyond the table";
}

TEST_F(BrushFixture, ThirtyTwoBitPixelsBecomeThreeBytes) {
  xlate.flXlate = XO_TRIVIAL;
  std::vector<uint8_t> bits = {0x56, 0x34, 0x12, 0x00, 0x03, 0x02, 0x01, 0x00};
  SURFOBJ pattern = Pattern(BMF_32BPP, 2, 1, bits, 8);
  ASSERT_TRUE(DrvRealizeBrush(brush, &device.so, &pattern, nullptr, &xlate, 6));
  const uint8_t* rows = reinterpret_cast<const uint8_t*>(Realized()) + 40;
  const uint8_t expected[8] = {0x56, 0x34, 0x12, 0x03, 0x02, 0x01, 0, 0};
  EXPECT_EQ(0, std::memcmp(rows, expected, 8));
}

TEST_F(BrushFixture, ABrushTheEngineCannotRealizeIsRefused) {
  BRUSHOBJ foreign{};  // not one of the engine's brushes: no realization can be allocated
  std::vector<uint8_t> bits(8);
  SURFOBJ pattern = Pattern(BMF_8BPP, 8, 1, bits, 8);
  EXPECT_FALSE(DrvRealizeBrush(&foreign, &device.so, &pattern, nullptr, &xlate, 6));
  EXPECT_EQ(nullptr, foreign.pvRbrush);
}

TEST_F(BrushFixture, HatchBrushesCarryNoPattern) {
  std::vector<uint8_t> bits(32);
  SURFOBJ pattern = Pattern(BMF_1BPP, 8, 8, bits, 4);
  ASSERT_TRUE(DrvRealizeBrush(brush, &device.so, &pattern, nullptr, &xlate, 5));
  EXPECT_EQ(Realized()->hatch, 5u);
  EXPECT_EQ(Realized()->palettePosition, 40u);
  EXPECT_EQ(Realized()->width, 0);
}

// A pattern's size, stride and first row come with its block of bits and
// need not agree with it: every row must lie inside the block.
TEST_F(BrushFixture, RowsOutsideTheirBlockAreRefused) {
  struct Case {
    const char* name;
    ULONG format;
    LONG width, height, delta;
    size_t blockSize;
    ptrdiff_t firstRow;  // of pvScan0 in the block
    bool ok;
  };
  const Case cases[] = {
      {"24-bit rows that fill the block", BMF_24BPP, 3, 2, 12, 21, 0, true},
      {"the last row one byte past it", BMF_24BPP, 3, 2, 12, 20, 0, false},
      {"bottom-up, the first row last", BMF_8BPP, 4, 3, -4, 12, 8, true},
      {"bottom-up, the last row before the block", BMF_8BPP, 4, 3, -4, 12, 4, false},
      {"a stride beyond the block", BMF_8BPP, 8, 8, 64, 64, 0, false},
      {"the first row beyond the block", BMF_8BPP, 1, 1, 4, 8, 9, false},
      {"the first row ending with the block", BMF_8BPP, 1, 1, 4, 8, 7, true},
      {"one row repeated", BMF_16BPP, 8, 8, 0, 16, 0, true},
      {"1-bit rows wider than the block", BMF_1BPP, 40, 1, 4, 4, 0, false},
      {"16-bit pixels wider than the block", BMF_16BPP, 3, 1, 8, 5, 0, false},
      {"32-bit pixels that fill it", BMF_32BPP, 2, 1, 8, 8, 0, true},
      {"no block", BMF_8BPP, 4, 1, 4, 0, 0, false},
      {"no rows, no block", BMF_8BPP, 4, 0, 4, 0, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bits(c.blockSize, 0x5A);
    SURFOBJ pattern = Pattern(c.format, c.width, c.height, bits, c.delta);
    if (!bits.empty()) pattern.pvScan0 = bits.data() + c.firstRow;
    EXPECT_EQ(c.ok ? TRUE : FALSE, DrvRealizeBrush(brush, &device.so, &pattern, nullptr, &xlate, 6)) << c.name;
  }
}

TEST_F(BrushFixture, RefusesWhatCannotBeRealizedSafely) {
  std::vector<uint8_t> bits(64);
  ULONG table[257] = {};
  struct Case {
    const char* name;
    ULONG format;
    LONG width, height;
    ULONG entries;
    bool ok;
  };
  const Case cases[] = {
      {"256 palette entries", BMF_8BPP, 8, 1, 256, true},
      {"257 palette entries", BMF_8BPP, 8, 1, 257, false},
      {"unknown format", 7, 8, 1, 0, false},
      {"negative width", BMF_8BPP, -1, 1, 0, false},
      {"negative height", BMF_8BPP, 8, -1, 0, false},
      {"size beyond 32 bits", BMF_32BPP, 0x10000, 0x10000, 0, false},
  };
  for (const Case& c : cases) {
    xlate.flXlate = c.entries ? XO_TABLE : 0;
    xlate.cEntries = c.entries;
    xlate.pulXlate = table;
    SURFOBJ pattern = Pattern(c.format, c.width, c.height, bits, 8);
    EXPECT_EQ(c.ok ? TRUE : FALSE, DrvRealizeBrush(brush, &device.so, &pattern, nullptr, &xlate, 6)) << c.name;
  }
  SURFOBJ pattern = Pattern(BMF_8BPP, 8, 1, bits, 8);
  Pdev broken{};
  SURFOBJ badTarget{};
  badTarget.dhpdev = reinterpret_cast<DHPDEV>(&broken);
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(brush, &badTarget, &pattern, nullptr, &xlate, 6));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvRealizeBrush(brush, &device.so, &pattern, nullptr, nullptr, 6));
  EXPECT_FALSE(DrvRealizeBrush(nullptr, &device.so, &pattern, nullptr, &xlate, 6));
  EXPECT_FALSE(DrvRealizeBrush(brush, &device.so, nullptr, nullptr, &xlate, 6));
  EXPECT_FALSE(DrvRealizeBrush(brush, nullptr, &pattern, nullptr, &xlate, 6));

  uint32_t row = 0;
  EXPECT_FALSE(drw_PatternRowBytes(BMF_8BPP, -1, &row));
  EXPECT_FALSE(drw_PatternRowBytes(BMF_32BPP, 0x7FFFFFFF, &row)) << "a row beyond 32 bits";
  EXPECT_TRUE(drw_PatternRowBytes(BMF_1BPP, 0x7FFFFFFF, &row));
  EXPECT_EQ(0x10000000u, row);
}

TEST(DrawEntry, MissingArgumentsAreRefused) {
  DeviceSurface device;
  RECTL rect{0, 0, 10, 10};
  PATHOBJ* path = winsys::sim::CreatePathObj(0, {{PD_BEGINSUBPATH, {{0, 0}, {16, 16}}}});
  LINEATTRS cosmetic{}, geometric{};
  geometric.fl = LA_GEOMETRIC;
  SURFOBJ bitmap{};
  bitmap.iType = STYPE_BITMAP;
  struct Case {
    const char* name;
    std::function<BOOL()> call;
  };
  const Case cases[] = {
      {"bitblt without rectangle",
       [&] {
         return DrvBitBlt(&device.so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          0xF0F0);
       }},
      {"stretchblt without destination",
       [&] {
         return DrvStretchBlt(nullptr, &bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, &rect, nullptr, 0);
       }},
      {"stretchblt without destination rectangle",
       [&] {
         return DrvStretchBlt(&device.so, &bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr,
                              0);
       }},
      {"stretchblt without source rectangle",
       [&] {
         return DrvStretchBlt(&device.so, &bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr,
                              0);
       }},
      {"stretchbltrop without destination",
       [&] {
         return DrvStretchBltROP(nullptr, &bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, &rect, nullptr,
                                 0, nullptr, 0xCCCC);
       }},
      {"copybits without source", [&] { return DrvCopyBits(&device.so, nullptr, nullptr, nullptr, &rect, nullptr); }},
      {"copybits without rectangle",
       [&] { return DrvCopyBits(&device.so, &bitmap, nullptr, nullptr, nullptr, nullptr); }},
      {"copybits from a bitmap to a bitmap",
       [&] { return DrvCopyBits(&bitmap, &bitmap, nullptr, nullptr, &rect, nullptr); }},
      {"stroke, geometric without transform",
       [&] { return DrvStrokePath(&device.so, path, nullptr, nullptr, nullptr, nullptr, &geometric, 0); }},
      {"stroke without line attributes",
       [&] { return DrvStrokePath(&device.so, path, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
      {"stroke without surface",
       [&] { return DrvStrokePath(nullptr, path, nullptr, nullptr, nullptr, nullptr, &cosmetic, 0); }},
      {"stroke without path",
       [&] { return DrvStrokePath(&device.so, nullptr, nullptr, nullptr, nullptr, nullptr, &cosmetic, 0); }},
      {"fill without path", [&] { return DrvFillPath(&device.so, nullptr, nullptr, nullptr, nullptr, 0, 0); }},
      {"stroke and fill without path",
       [&] {
         return DrvStrokeAndFillPath(&device.so, nullptr, nullptr, nullptr, nullptr, &cosmetic, nullptr, nullptr, 0, 0);
       }},
      {"stroke and fill without surface",
       [&] {
         return DrvStrokeAndFillPath(nullptr, path, nullptr, nullptr, nullptr, &cosmetic, nullptr, nullptr, 0, 0);
       }},
      {"stroke and fill, geometric without transform",
       [&] {
         return DrvStrokeAndFillPath(&device.so, path, nullptr, nullptr, nullptr, &geometric, nullptr, nullptr, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError()) << c.name;
  }
  winsys::sim::DeletePathObj(path);
}

// The same entry points with every argument they need, on a page of a
// document: each draws.
class DrawEntryOnAPage : public outputtest::OutputTest {};

TEST_F(DrawEntryOnAPage, ACompleteCallDraws) {
  RECTL rect{0, 0, 10, 10};
  PATHOBJ* path = winsys::sim::CreatePathObj(0, {{PD_BEGINSUBPATH | PD_ENDSUBPATH, {{0, 0}, {160, 16}}}});
  BRUSHOBJ* brush = winsys::sim::CreateBrushObj(0x102030);
  LINEATTRS cosmetic{};
  std::vector<uint8_t> bits(4, 0x7F);
  SURFOBJ bitmap = outputtest::Bitmap(BMF_24BPP, 1, 1, bits, 4);
  POINTL origin{0, 0};
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    const char* drawn;  // the call that reaches the drawing library last
  } cases[] = {
      {"bitblt of a pattern",
       [&] { return DrvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &rect, &origin, nullptr, brush, nullptr,
                              0xF0F0); },
       "ZK_DrawRectangle("},
      {"stretchblt", [&] { return DrvStretchBlt(&device, &bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, &rect,
                                                &rect, nullptr, 0); },
       "ZK_DrawImage("},
      {"copybits from a bitmap to the device",
       [&] { return DrvCopyBits(&device, &bitmap, nullptr, nullptr, &rect, &origin); }, "ZK_DrawImage("},
      {"stroke, cosmetic",
       [&] { return DrvStrokePath(&device, path, nullptr, nullptr, brush, nullptr, &cosmetic, 0x0D0D); },
       "ZK_DrawPath("},
      {"fill", [&] { return DrvFillPath(&device, path, nullptr, brush, nullptr, 0x0D0D, FP_ALTERNATEMODE); },
       "ZK_DrawPath("},
      {"stroke and fill, cosmetic",
       [&] { return DrvStrokeAndFillPath(&device, path, nullptr, nullptr, brush, &cosmetic, brush, nullptr, 0x0D0D,
                                         FP_WINDINGMODE); },
       "ZK_DrawPath("},
  };
  for (const Case& c : cases) {
    Take();
    EXPECT_TRUE(c.call()) << c.name;
    const std::vector<std::string> drawn = Take();
    bool found = false;
    for (const std::string& line : drawn) found = found || line.rfind(c.drawn, 0) == 0;
    EXPECT_TRUE(found) << c.name;
  }
  winsys::sim::DeleteBrushObj(brush);
  winsys::sim::DeletePathObj(path);
}

// A rectangle starting with a horizontal edge, in 28.4.
std::vector<POINTFIX> Box(FIX l, FIX t, FIX r, FIX b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

TEST(PathGeometry, ClassifiesEllipsesRectanglesAndTheRest) {
  const FLONG closed = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
  const XFORML identity{1, 0, 0, 1, 0, 0}, scale{2, 0, 0, 2, 0, 0};
  XFORMOBJ* same = winsys::sim::CreateXformObj(identity);
  XFORMOBJ* scaled = winsys::sim::CreateXformObj(scale);
  FLOAT_LONG dash[2] = {};
  LINEATTRS cosmetic{}, geometric{}, styled{};
  geometric.fl = LA_GEOMETRIC;
  styled.cstyle = 2;
  styled.pstyle = dash;
  struct Case {
    const char* name;
    FLONG pathFlags;
    std::vector<PathRecord> records;
    const LINEATTRS* line;
    XFORMOBJ* xform;
    int mode;
    int shape;
  };
  const Case cases[] = {
      {"filled rectangle", 0, {{closed, Box(0, 0, 160, 80)}}, nullptr, nullptr, kPathFill, kShapeRectangle},
      {"filled rectangle with a second subpath", 0, {{closed, Box(0, 0, 160, 80)}, {closed, Box(0, 0, 16, 16)}},
       nullptr, nullptr, kPathFill, kShapeGeneral},
      {"rectangle not closed", 0, {{PD_BEGINSUBPATH, Box(0, 0, 160, 80)}}, nullptr, nullptr, kPathFill,
       kShapeGeneral},
      {"rectangle starting with a vertical edge", 0, {{closed, {{0, 0}, {0, 80}, {160, 80}, {160, 0}}}}, nullptr,
       nullptr, kPathFill, kShapeGeneral},
      {"four Bezier points", 0, {{closed | PD_BEZIERS, Box(0, 0, 160, 80)}}, nullptr, nullptr, kPathFill,
       kShapeGeneral},
      {"a line", 0, {{PD_BEGINSUBPATH, {{0, 0}, {160, 80}}}}, &cosmetic, nullptr, kPathStroke, kShapeGeneral},
      {"filled ellipse", PO_ELLIPSE | PO_BEZIERS, {{closed | PD_BEZIERS, Box(0, 0, 160, 80)}}, nullptr, nullptr,
       kPathFill, kShapeEllipse},
      {"ellipse, cosmetic pen", PO_ELLIPSE, {{closed, Box(0, 0, 160, 80)}}, &cosmetic, nullptr, kPathStroke,
       kShapeEllipse},
      {"ellipse, geometric pen", PO_ELLIPSE, {{closed | PD_BEZIERS, Box(0, 0, 16, 16)}}, &geometric, same,
       kPathStroke, kShapeGeneral},
      {"ellipse, styled pen", PO_ELLIPSE, {{closed | PD_BEZIERS, Box(0, 0, 16, 16)}}, &styled, nullptr,
       kPathStrokeAndFill, kShapeGeneral},
      {"ellipse stroked without line attributes", PO_ELLIPSE, {{closed, Box(0, 0, 160, 80)}}, nullptr, nullptr,
       kPathStroke, kShapeGeneral},
      {"rectangle, geometric pen, identity", 0, {{closed, Box(0, 0, 160, 80)}}, &geometric, same, kPathStroke,
       kShapeRectangle},
      {"rectangle, geometric pen, scaled", 0, {{closed, Box(0, 0, 160, 80)}}, &geometric, scaled, kPathStroke,
       kShapeGeneral},
      {"rectangle, styled cosmetic pen", 0, {{closed, Box(0, 0, 160, 80)}}, &styled, nullptr, kPathStrokeAndFill,
       kShapeGeneral},
  };
  for (const Case& c : cases) {
    PATHOBJ* path = winsys::sim::CreatePathObj(c.pathFlags, c.records);
    EXPECT_EQ(c.shape, pth_Classify(path, c.line, c.xform, c.mode)) << c.name;
    winsys::sim::DeletePathObj(path);
  }
  XFORMOBJ foreign{};
  EXPECT_EQ(0xFFFFFFFFu, XFORMOBJ_iGetXform(&foreign, nullptr)) << "not one of the engine's transforms";
  winsys::sim::DeleteXformObj(same);
  winsys::sim::DeleteXformObj(scaled);
}

TEST(PathGeometry, SnapshotSizeAndRectangleClip) {
  PATHOBJ* two = winsys::sim::CreatePathObj(0, {{PD_BEGINSUBPATH, Box(0, 0, 16, 16)}, {0, {{1, 1}, {2, 2}}}});
  uint32_t records = 0;
  EXPECT_EQ((2u * 2 + 6) * 8, pth_SnapshotSize(two, &records));
  EXPECT_EQ(2u, records);
  PATHOBJ* empty = winsys::sim::CreatePathObj(0, {});
  EXPECT_EQ(0u, pth_SnapshotSize(empty, &records));
  EXPECT_EQ(0u, records);

  PATHOBJ* box = winsys::sim::CreatePathObj(0, {{PD_CLOSEFIGURE, Box(0, 0, 160, 160)}});
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = {0, 0, 10, 10};
  const RECTL inside{1, 1, 10, 10}, across{1, 1, 11, 10};
  EXPECT_EQ(0, pth_NeedsRectClip(box, &clip, &inside));
  EXPECT_EQ(1, pth_NeedsRectClip(box, &clip, &across));
  EXPECT_EQ(1, pth_NeedsRectClip(nullptr, &clip, &across));
  EXPECT_EQ(0, pth_NeedsRectClip(two, &clip, &across));
  clip.iDComplexity = DC_COMPLEX;
  EXPECT_EQ(0, pth_NeedsRectClip(box, &clip, &across));

  // The clip bounds (pixels) meet a rectangle in 28.4.
  RECTL out{};
  clip.rclBounds = {1, 2, 3, 4};
  pth_ClipRect(&out, RECTL{0, 40, 40, 100}, &clip);
  EXPECT_EQ(16, out.left);
  EXPECT_EQ(40, out.top);
  EXPECT_EQ(40, out.right);
  EXPECT_EQ(64, out.bottom);
  clip.rclBounds = {-0x10000000, 0, 0x10000000, 1};  // beyond 28.4: saturated, not wrapped
  pth_ClipRect(&out, RECTL{INT32_MIN + 1, 0, INT32_MAX - 1, 16}, &clip);
  EXPECT_EQ(INT32_MIN + 1, out.left);
  EXPECT_EQ(INT32_MAX - 1, out.right);

  PATHOBJ* bent = winsys::sim::CreatePathObj(0, {{0, {{0, 0}, {5, 5}, {9, 0}, {5, 5}}}});
  EXPECT_TRUE(pth_SecondEqualsFourth(bent));
  RECTFX bounds{};
  PATHOBJ_vGetBounds(bent, &bounds);
  EXPECT_EQ(0, bounds.xLeft);
  EXPECT_EQ(0, bounds.yTop);
  EXPECT_EQ(9, bounds.xRight);
  EXPECT_EQ(5, bounds.yBottom);
  EXPECT_FALSE(pth_SecondEqualsFourth(box));
  EXPECT_FALSE(pth_SecondEqualsFourth(empty));
  PATHOBJ* three = winsys::sim::CreatePathObj(0, {{0, {{0, 0}, {5, 5}, {9, 0}}}});
  EXPECT_FALSE(pth_SecondEqualsFourth(three)) << "no fourth point";
  winsys::sim::DeletePathObj(three);
  winsys::sim::DeletePathObj(bent);
  for (PATHOBJ* p : {two, empty, box}) winsys::sim::DeletePathObj(p);
}

TEST(PathGeometry, AnUnchangedClipPathIsKnownAgain) {
  const FLONG closed = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
  PATHOBJ* a = winsys::sim::CreatePathObj(0, {{closed, Box(0, 0, 160, 80)}, {closed, Box(16, 16, 32, 32)}});
  PATHOBJ* sameAsA = winsys::sim::CreatePathObj(0, {{closed, Box(0, 0, 160, 80)}, {closed, Box(16, 16, 32, 32)}});
  PATHOBJ* moved = winsys::sim::CreatePathObj(0, {{closed, Box(0, 0, 160, 80)}, {closed, Box(16, 16, 32, 48)}});
  PATHOBJ* empty = winsys::sim::CreatePathObj(0, {});
  HANDLE heap = GetProcessHeap();
  ClipPathCache cache{};
  pth_ResetClipCache(&cache, heap);
  EXPECT_EQ(kClipUnknown, cache.kind);
  EXPECT_EQ(kClipPathChanged, pth_CacheClipPath(&cache, heap, a, nullptr, 0, 0));
  EXPECT_EQ(kClipPathUnchanged, pth_CacheClipPath(&cache, heap, sameAsA, nullptr, 0, 0));
  EXPECT_EQ(kClipPathChanged, pth_CacheClipPath(&cache, heap, moved, nullptr, 0, 0));
  EXPECT_EQ(kClipPathEmpty, pth_CacheClipPath(&cache, heap, empty, nullptr, 0, 0));

  // A snapshot made by the caller: compared as it is, and kept as a copy
  // whose entries point into the copy.
  uint32_t records = 0;
  const uint32_t size = pth_SnapshotSize(a, &records);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(pth_Snapshot(block.data(), a, size, records));
  EXPECT_EQ(kClipPathChanged, pth_CacheClipPath(&cache, heap, nullptr, block.data(), size, records));
  EXPECT_EQ(kClipPathUnchanged, pth_CacheClipPath(&cache, heap, nullptr, block.data(), size, records));
  EXPECT_FALSE(pth_Snapshot(block.data(), moved, size - 8, records)) << "a size that does not fit the path";
  EXPECT_FALSE(pth_Snapshot(block.data(), moved, 16, records)) << "a size smaller than the entries";
  const auto* kept = static_cast<const PathSnapshotEntry*>(cache.snapshot);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(kept[1].points),
            static_cast<const uint8_t*>(cache.snapshot) + 2 * sizeof(PathSnapshotEntry) + 4 * sizeof(POINTFIX));
  EXPECT_EQ(16, kept[1].points[0].x);

  pth_ResetClipCache(&cache, heap);
  EXPECT_EQ(nullptr, cache.snapshot);
  EXPECT_EQ(0u, cache.size);
  for (PATHOBJ* p : {a, sameAsA, moved, empty}) winsys::sim::DeletePathObj(p);
}

TEST(PathGeometry, MatrixProductInLayoutOrder) {
  const float a[6] = {2, 0, 0, 3, 10, 20};  // scale, then move
  const float b[6] = {0, 1, -1, 0, 5, 7};   // quarter turn, then move
  float out[6];
  pth_MultiplyMatrix(out, a, b);
  const float expected[6] = {0, 2, -3, 0, -20 + 5, 10 + 7};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(expected[i], out[i]) << i;
}

// A geometric pen's transform joins the drawing matrix: a scale keeps only
// its diagonal (its offsets dropped), a general matrix counts whole; the
// identity and cosmetic lines leave the matrix alone.
TEST(PathGeometry, APensTransformJoinsTheDrawingMatrix) {
  const float current[6] = {1, 0, 0, 1, 100, 200};
  LINEATTRS geometric{}, cosmetic{};
  geometric.fl = LA_GEOMETRIC;
  struct Case {
    const char* name;
    XFORML pen;
    const LINEATTRS* line;
    int answer;
    float out[6];
  } cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}, &geometric, 0, {9, 9, 9, 9, 9, 9}},
      {"cosmetic", {2, 0, 0, 2, 0, 0}, &cosmetic, 0, {9, 9, 9, 9, 9, 9}},
      {"scale: offsets dropped", {2, 0, 0, 3, 5, 6}, &geometric, 1, {2, 0, 0, 3, 100, 200}},
      {"general", {0, 1, -1, 0, 5, 6}, &geometric, 1, {0, 1, -1, 0, 105, 206}},
      {"offset only", {1, 0, 0, 1, 5, 6}, &geometric, 1, {1, 0, 0, 1, 105, 206}},
  };
  for (const Case& c : cases) {
    XFORMOBJ* xo = winsys::sim::CreateXformObj(c.pen);
    float out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(c.answer, pth_SetPenTransform(c.line, current, xo, out)) << c.name;
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(c.out[i], out[i]) << c.name << " " << i;
    winsys::sim::DeleteXformObj(xo);
  }
  XFORMOBJ foreign{};
  float out[6] = {};
  EXPECT_EQ(-1, pth_SetPenTransform(&geometric, current, &foreign, out));
}

}  // namespace
