// The graphics-state cache: which state changes reach the drawing library,
// and in which form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "tests/render/draw_double.h"
#include <winsys/sim.h>

namespace {

using drawdouble::Calls;

class GraphicsStateTest : public testing::Test {
 protected:
  void SetUp() override {
    Calls() = drawdouble::State();
    stream_.mode = kDrawModePrinter;  // every emitted change is one logged call
    gs_ = gst_Create(&pdev_, 1, &stream_.ch);
    ASSERT_NE(gs_, nullptr);
  }
  void TearDown() override { gst_Destroy(gs_); }
  std::vector<std::string>& Log() { return Calls().log; }

  Pdev pdev_{};
  drawdouble::MemoryStream stream_;
  GraphicsState* gs_ = nullptr;
};

const uint8_t kRed[3] = {0xFF, 0x00, 0x00};
const uint8_t kGrey80[3] = {0x80, 0x00, 0x00};

TEST_F(GraphicsStateTest, EmitsOnlyWhatDiffersFromTheLastChange) {
  struct Case {
    const char* name;
    std::function<void(GraphicsState*)> run;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"equal cap twice", [](GraphicsState* g) { gst_SetLineCap(g, 1), gst_SetLineCap(g, 1); },
       {"ZK_SetLineCap(1)"}},
      {"unequal caps", [](GraphicsState* g) { gst_SetLineCap(g, 1), gst_SetLineCap(g, 2); },
       {"ZK_SetLineCap(1)", "ZK_SetLineCap(2)"}},
      {"only the low byte is compared", [](GraphicsState* g) { gst_SetLineJoin(g, 2), gst_SetLineJoin(g, 0x102); },
       {"ZK_SetLineJoin(2)"}},
      {"first use: the zero-filled cache already holds 0",
       [](GraphicsState* g) { gst_SetLineWidth(g, 0.0f), gst_SetLineCap(g, 0), gst_SetFillMode(g, 0); },
       {}},
      {"after a page start: width 0 is the reset value, the miter limit is not",
       [](GraphicsState* g) {
         gst_SetLineWidth(g, 4.0f), gst_SetMiterLimit(g, 10.0f);
         gst_Invalidate(g);
         gst_SetLineWidth(g, 0.0f), gst_SetMiterLimit(g, 10.0f), gst_SetLineCap(g, 0);
       },
       {"ZK_SetLineWidth(4)", "ZK_SetMiterLimit(10)", "ZK_SetMiterLimit(10)", "ZK_SetLineCap(0)"}},
      {"the full clear forgets the pattern resolution",
       [](GraphicsState* g) {
         gst_SetPatternResolution(g, 1, 300), gst_Invalidate(g), gst_SetPatternResolution(g, 1, 300);
       },
       {"ZK_SetPatternResolution(300)", "ZK_SetPatternResolution(300)"}},
      {"without the full clear the pattern resolution stays",
       [](GraphicsState* g) {
         gst_SetResetMode(g, 0, 0);
         gst_SetPatternResolution(g, 1, 300), gst_Invalidate(g), gst_SetPatternResolution(g, 1, 300);
         gst_SetPatternResolution(g, 2, 300);
       },
       {"ZK_SetPatternResolution(300)", "ZK_SetPatternResolution(300)"}},
      {"a replay with caching off emits every setter, then caching resumes",
       [](GraphicsState* g) {
         gst_SetLineCap(g, 1);
         const int32_t old = gst_SwapCacheEnable(g, 0);
         gst_SetLineCap(g, 1), gst_SetSolidColor(g, 1, 4, kRed), gst_SetSolidColor(g, 1, 4, kRed);
         gst_SwapCacheEnable(g, old);
         gst_SetLineCap(g, 1), gst_SetSolidColor(g, 1, 4, kRed);
       },
       {"ZK_SetLineCap(1)", "ZK_SetLineCap(1)", "ZK_SetSolidColor(1,4,[ff0000])", "ZK_SetSolidColor(1,4,[ff0000])"}},
      {"a user dash is always emitted and the next style again",
       [](GraphicsState* g) {
         const float dashes[2] = {3.0f, 1.0f};
         gst_SetLineType(g, 2, 0, 0, nullptr);
         gst_SetLineType(g, 6, 0.0f, 2, dashes), gst_SetLineType(g, 6, 0.0f, 2, dashes);
         gst_SetLineType(g, 2, 0, 0, nullptr);
       },
       {"ZK_SetLineType(2,0,0,null)", "ZK_SetLineType(6,0,2,{3 1})", "ZK_SetLineType(6,0,2,{3 1})",
        "ZK_SetLineType(2,0,0,null)"}},
      {"integer dashes go as the same user dash",
       [](GraphicsState* g) {
         const int32_t dashes[2] = {3, 1};
         const std::vector<int32_t> many(256, 1);
         gst_SetLineTypeInt(g, 6, 0, 2, dashes);
         if (gst_SetLineTypeInt(g, 6, 0, 256, many.data()) != -1) gst_InitPath(g);
       },
       {"ZK_SetLineType(6,0,2,{3 1})"}},
      {"a fixed rectangle goes in whole pixels",
       [](GraphicsState* g) { gst_DrawRectangleFixed(g, {16, 32, 48, 64}); }, {"ZK_DrawRectangle(1,2,3,4,1)"}},
      {"equal styles", [](GraphicsState* g) { gst_SetLineType(g, 2, 0, 0, nullptr), gst_SetLineType(g, 2, 0, 0, nullptr); },
       {"ZK_SetLineType(2,0,0,null)"}},
      {"a rop mode differs by its value too",
       [](GraphicsState* g) { gst_SetRopMode(g, 0x1CC, 1), gst_SetRopMode(g, 0xCC, 1), gst_SetRopMode(g, 0xCC, 2); },
       {"ZK_SetRopMode(204,1)", "ZK_SetRopMode(204,2)"}},
      {"graphics mode", [](GraphicsState* g) { gst_SetGraphicsMode(g, 1, 0), gst_SetGraphicsMode(g, 1, 0); },
       {"ZK_SetGraphicsMode(0,1)"}},
      {"a raster pattern forgets the solid colour",
       [](GraphicsState* g) {
         const uint8_t bits[2] = {0xAA, 0x55};
         gst_SetSolidColor(g, 1, 4, kRed);
         gst_SetRasterPattern(g, 0, 0, 1, 4, 1, 8, 2, 0, 2, bits);
         gst_SetRasterPattern(g, 0, 0, 1, 4, 1, 8, 2, 0, 2, bits);
         gst_SetSolidColor(g, 1, 4, kRed);
       },
       {"ZK_SetSolidColor(1,4,[ff0000])", "ZK_SetRasterPattern(0,0,1,4,1,8,2,0,2,[aa55])",
        "ZK_SetSolidColor(1,4,[ff0000])"}},
      {"a solid colour forgets the raster pattern",
       [](GraphicsState* g) {
         const uint8_t bits[1] = {0xF0};
         gst_SetRasterPattern(g, 0, 0, 1, 4, 1, 8, 1, 0, 1, bits);
         gst_SetSolidColor(g, 1, 4, kRed);
         gst_SetRasterPattern(g, 0, 0, 1, 4, 1, 8, 1, 0, 1, bits);
       },
       {"ZK_SetRasterPattern(0,0,1,4,1,8,1,0,1,[f0])", "ZK_SetSolidColor(1,4,[ff0000])",
        "ZK_SetRasterPattern(0,0,1,4,1,8,1,0,1,[f0])"}},
  };
  for (const Case& c : cases) {
    gst_Destroy(gs_);
    gs_ = gst_Create(&pdev_, 1, &stream_.ch);
    ASSERT_NE(gs_, nullptr);
    Log().clear();
    c.run(gs_);
    EXPECT_EQ(Log(), c.calls) << c.name;
  }
}

TEST_F(GraphicsStateTest, ValuesTakeTheIntegerFormOnlyWhenExactAndInRange) {
  struct Case {
    const char* name;
    std::function<int(GraphicsState*)> run;
    uint16_t op;
  };
  const Case cases[] = {
      {"width 3.0", [](GraphicsState* g) { return gst_SetLineWidth(g, 3.0f); }, DrawOp('A', 'D')},
      {"width 2.5", [](GraphicsState* g) { return gst_SetLineWidth(g, 2.5f); }, DrawOp('A', 'd')},
      {"width 32767", [](GraphicsState* g) { return gst_SetLineWidth(g, 32767.0f); }, DrawOp('A', 'D')},
      {"width 32768", [](GraphicsState* g) { return gst_SetLineWidth(g, 32768.0f); }, DrawOp('A', 'd')},
      {"width -32768", [](GraphicsState* g) { return gst_SetLineWidth(g, -32768.0f); }, DrawOp('A', 'D')},
      {"width -32769", [](GraphicsState* g) { return gst_SetLineWidth(g, -32769.0f); }, DrawOp('A', 'd')},
      {"miter 127", [](GraphicsState* g) { return gst_SetMiterLimit(g, 127.0f); }, DrawOp('A', 'G')},
      {"miter 128", [](GraphicsState* g) { return gst_SetMiterLimit(g, 128.0f); }, DrawOp('A', 'g')},
      {"miter -128", [](GraphicsState* g) { return gst_SetMiterLimit(g, -128.0f); }, DrawOp('A', 'G')},
      {"miter -129", [](GraphicsState* g) { return gst_SetMiterLimit(g, -129.0f); }, DrawOp('A', 'g')},
      {"point 0x7FFF0", [](GraphicsState* g) { return gst_MovePoint(g, {0x7FFF0, 0}); }, DrawOp('B', 'B')},
      {"point 0x80000", [](GraphicsState* g) { return gst_MovePoint(g, {0x80000, 0}); }, DrawOp('B', 'b')},
      {"point -0x80000", [](GraphicsState* g) { return gst_MovePoint(g, {0, -0x80000}); }, DrawOp('B', 'B')},
      {"point -0x80010", [](GraphicsState* g) { return gst_MovePoint(g, {0, -0x80010}); }, DrawOp('B', 'b')},
      {"rectangle 32767", [](GraphicsState* g) { return gst_DrawRectangle(g, {-32768, 0, 32767, 1}); },
       DrawOp('C', 'G')},
      {"rectangle 32768", [](GraphicsState* g) { return gst_DrawRectangle(g, {0, 0, 1, 32768}); }, DrawOp('C', 'g')},
      {"rectangle -32769", [](GraphicsState* g) { return gst_DrawRectangle(g, {-32769, 0, 1, 1}); },
       DrawOp('C', 'g')},
      {"clip -32769", [](GraphicsState* g) { return gst_SetRectangleClip(g, {0, -32769, 1, 1}); }, DrawOp('A', 'b')},
      {"clip in range", [](GraphicsState* g) { return gst_SetRectangleClip(g, {0, -32768, 32767, 1}); },
       DrawOp('A', 'B')},
      {"fixed rectangle with a fraction", [](GraphicsState* g) { return gst_DrawRectangleFixed(g, {0, 0, 0x18, 16}); },
       DrawOp('C', 'g')},
      {"fixed rectangle whole", [](GraphicsState* g) { return gst_DrawRectangleFixed(g, {0, 0, 0x7FFF0, 16}); },
       DrawOp('C', 'G')},
  };
  for (const Case& c : cases) {
    stream_.mode = kDrawModeRecord;
    stream_.bytes.clear();
    ASSERT_EQ(0, c.run(gs_)) << c.name;
    gst_Invalidate(gs_);
    ASSERT_GE(stream_.bytes.size(), 2u) << c.name;
    EXPECT_EQ(c.op, (stream_.bytes[0] << 8) | stream_.bytes[1]) << c.name;
  }
}

TEST_F(GraphicsStateTest, CurrentPointIsKeptOnlyForWholePixels) {
  ASSERT_EQ(0, gst_MovePoint(gs_, {0x20, 0x30}));
  EXPECT_EQ(1, gs_->pointValid);
  EXPECT_EQ(2, gs_->pointX);
  EXPECT_EQ(3, gs_->pointY);
  ASSERT_EQ(0, gst_MovePoint(gs_, {0x18, 0x30}));  // 1.5 pixels
  EXPECT_EQ(0, gs_->pointValid);
  const FixPoint line[2] = {{0x40, 0x40}, {0x50, 0x60}};
  ASSERT_EQ(0, gst_AddLinePath(gs_, 2, line));
  EXPECT_EQ(1, gs_->pointValid);
  EXPECT_EQ(5, gs_->pointX);
  EXPECT_EQ(6, gs_->pointY);
  ASSERT_EQ(0, gst_AddLinePath(gs_, 0, line));
  EXPECT_EQ(1, gs_->pointValid) << "no points: the current point stays";
  EXPECT_EQ(5, gs_->pointX);
  ASSERT_EQ(0, gst_ClosePath(gs_));
  EXPECT_EQ(0, gs_->pointValid);
  EXPECT_EQ(Log(), (std::vector<std::string>{"ZK_MovePoint(2,3)", "ZK_MovePoint(1.5,3)",
                                             "ZK_AddLinePath(2,{4 4 5 6})", "ZK_AddLinePath(0,{})",
                                             "ZK_ClosePath()"}));
}

TEST_F(GraphicsStateTest, GreyIsCachedAsItsThreeByteValue) {
  ASSERT_EQ(0, gst_SetSolidColor(gs_, 1, 3, kGrey80));
  EXPECT_EQ(0x808080, gs_->cache->solidColor);
  // The pattern background makes no call of its own: its cache is seen directly.
  ASSERT_EQ(0, gst_SetBackgroundColor(gs_, 1, 3, 2, kGrey80));
  EXPECT_EQ(0x808080, gs_->cache->backColor);
  ASSERT_EQ(0, gst_SetBackgroundColor(gs_, 1, 4, 2, kRed));
  EXPECT_EQ(0xFF0000, gs_->cache->backColor);
  EXPECT_EQ(4, gs_->cache->backSpace);
  ASSERT_EQ(0, gst_SetBackgroundColor(gs_, 2, 4, 2, kRed));
  EXPECT_EQ(2, gs_->cache->backKind);
  ASSERT_EQ(0, gst_SetBackgroundColor(gs_, 2, 4, 1, kRed));
  EXPECT_EQ(1, gs_->cache->backThird);
  const uint8_t rgb[3] = {0x12, 0x34, 0x56};
  EXPECT_EQ(0x123456, gst_ColorValue(4, rgb));
}

// v = 0x112233: the background takes the bytes 33 22 11 (the value 0x332211),
// the mask is drawn in the bytes 11 22 33 (0x112233) over that background;
// afterwards a solid colour that was cached before is sent again.
TEST_F(GraphicsStateTest, AGreyMaskTurnsItsColourRoundAndForgetsTheSolidColour) {
  ASSERT_EQ(0, gst_SetSolidColor(gs_, 1, 4, kRed));
  ASSERT_EQ(0, gst_SetGreyMask(gs_, 1, 0x112233));
  EXPECT_EQ(0x332211, gs_->cache->backColor);
  EXPECT_EQ(2, gs_->cache->backThird);
  EXPECT_EQ(-1, gs_->cache->solidColor);
  ASSERT_EQ(0, gst_SetSolidColor(gs_, 1, 4, kRed));
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_NE(Log()[1].find("ZK_SetMaskPattern(0,0,1,4,"), std::string::npos) << Log()[1];
  EXPECT_NE(Log()[1].find("[112233],[332211]"), std::string::npos) << Log()[1];
  EXPECT_NE(Log()[1].find(",8,8,[bbbbeeeebbbbeeee]"), std::string::npos) << Log()[1];
  EXPECT_EQ(Log()[2], "ZK_SetSolidColor(1,4,[ff0000])");
}

// Flags a 2, b 1, c 3: (2 << 6) | (1 << 4) | 3 = 0x93, then d and e as 16-bit values.
TEST_F(GraphicsStateTest, JobStartFlagsByHand) {
  stream_.mode = kDrawModeRecord;
  ASSERT_EQ(0, gst_StartJob(gs_, 2, 1, 3, 0x0102, 0x0304));
  EXPECT_EQ(stream_.bytes, (std::vector<uint8_t>{'E', 'A', 0x93, 0x01, 0x02, 0x03, 0x04}));
}

TEST_F(GraphicsStateTest, AFailedChangeLeavesTheCacheAndIsTriedAgain) {
  Calls().failName = "ZK_SetLineCap";
  EXPECT_EQ(-1, gst_SetLineCap(gs_, 2));
  EXPECT_EQ(0, gs_->cache->lineCap);
  Calls().failName.clear();
  EXPECT_EQ(0, gst_SetLineCap(gs_, 2));
  EXPECT_EQ(0, gst_SetLineCap(gs_, 2));
  EXPECT_EQ(Log(), (std::vector<std::string>{"ZK_SetLineCap(2)", "ZK_SetLineCap(2)"}));
}

TEST_F(GraphicsStateTest, CountsThatWouldWrapTheirFieldFail) {
  std::vector<FixPoint> many(0x10000, FixPoint{16, 16});
  EXPECT_EQ(-1, gst_AddLinePath(gs_, 0x10000, many.data()));
  EXPECT_EQ(0, gst_AddLinePath(gs_, 0xFFFF, many.data()));
  std::vector<FixPoint> curves(3u * 0x10000, FixPoint{16, 16});
  EXPECT_EQ(-1, gst_AddBezierPath(gs_, 3u * 0x10000, curves.data()));
  EXPECT_EQ(-1, gst_AddBezierPath(gs_, 4, curves.data())) << "not whole segments";
  EXPECT_EQ(0, gst_AddBezierPath(gs_, 3, curves.data()));
  std::vector<float> dashes(256, 1.0f);
  EXPECT_EQ(-1, gst_SetLineType(gs_, 6, 0.0f, 256, dashes.data()));
  EXPECT_EQ(0, gst_SetLineType(gs_, 6, 0.0f, 255, dashes.data()));
}

TEST_F(GraphicsStateTest, CreateNeedsAPdevAValueAndTheOsVersion) {
  EXPECT_EQ(nullptr, gst_Create(nullptr, 1, &stream_.ch));
  EXPECT_EQ(nullptr, gst_Create(&pdev_, 0, &stream_.ch));
  EXPECT_EQ(nullptr, gst_Create(&pdev_, 1, nullptr));
  const struct {
    DWORD major, minor;
    int32_t osClass;
  } versions[] = {{4, 0, 1}, {5, 0, 2}, {5, 1, 3}, {6, 0, 3}, {10, 0, 3}};
  for (const auto& v : versions) {
    winsys::sim::OsVersion os;
    os.major = v.major;
    os.minor = v.minor;
    winsys::sim::SetOsVersion(os);
    GraphicsState* g = gst_Create(&pdev_, 1, &stream_.ch);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(v.osClass, g->osClass) << v.major << "." << v.minor;
    gst_Destroy(g);
  }
  winsys::sim::SetOsVersion(winsys::sim::OsVersion());
  EXPECT_EQ(1, gs_->cache->enable);
  EXPECT_EQ(1, gs_->resetMode);
}

// Worked out by hand: a page that draws two red lines of width 2.5 with round
// caps, the second one ending off the pixel grid. Width 2.5 is not whole, so
// it goes as a float; the cap, the colour and the width reach the library
// once; the second line's end (x 0x58 = 5.5 pixels) makes its path a float
// path and leaves no current point.
TEST_F(GraphicsStateTest, TwoLinesOfOnePenByHand) {
  auto line = [&](FixPoint from, FixPoint to) {
    gst_SetSolidColor(gs_, 1, 4, kRed);
    gst_SetLineWidth(gs_, 2.5f);
    gst_SetLineCap(gs_, 1);
    gst_InitPath(gs_);
    gst_MovePoint(gs_, from);
    gst_AddLinePath(gs_, 1, &to);
    gst_DrawPath(gs_);
  };
  stream_.mode = kDrawModeRecord;
  line({0x10, 0x10}, {0x40, 0x10});
  line({0x10, 0x20}, {0x58, 0x20});
  const std::vector<uint8_t> expected = {
      'A', 'M', 1,    4,    0xFF, 0x00, 0x00,                          // solid colour red
      'A', 'd', 0x40, 0x20, 0x00, 0x00,                                // width 2.5 as a float
      'A', 'E', 1,                                                     // round cap
      'B', 'A', 'B',  'B',  0x00, 0x01, 0x00, 0x01,                    // path, move to (1, 1)
      'B', 'P', 0x00, 0x01, 0x00, 0x04, 0x00, 0x01,                    // line to (4, 1)
      'B', 'D',                                                        // draw
      'B', 'A', 'B',  'B',  0x00, 0x01, 0x00, 0x02,                    // path, move to (1, 2)
      'B', 'p', 0x00, 0x01, 0x40, 0xB0, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // line to (5.5, 2)
      'B', 'D',
  };
  EXPECT_EQ(expected, stream_.bytes);
  EXPECT_EQ(0, gs_->pointValid);
}

}  // namespace
