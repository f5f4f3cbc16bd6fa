// The brush applier: solid colours, hatches, 1-bit mask patterns and raster
// patterns as the drawing library receives them, and the raster-operation tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/output_fixture.h"

namespace {

using outputtest::Bitmap;
using outputtest::OutputTest;

TEST(RasterOperationTables, Rop3ToR2AndMixToRop4) {
  const struct {
    uint8_t rop3;
    uint8_t r2;
  } rop3[] = {{0x00, 1},  {0x05, 2},  {0x0A, 3},  {0x0F, 4},  {0x50, 5},  {0x55, 6},  {0x5A, 7},  {0x5F, 8},
              {0xA0, 9},  {0xA5, 10}, {0xAA, 11}, {0xAF, 12}, {0xF0, 13}, {0xF5, 14}, {0xFA, 15}, {0xFF, 16},
              {0xCC, 13}, {0x66, 13}, {0x01, 13}};
  for (const auto& c : rop3) EXPECT_EQ(c.r2, bmp_R2FromRop3(c.rop3)) << std::hex << int(c.rop3);
  const struct {
    ULONG mix;
    uint32_t rop4;
  } mixes[] = {
      {0x0D0D, 0xF0F0},  // copy pen on both
      {0x1010, 0xFFFF},  // R2_WHITE is 16: its low four bits are 0
      {0x0101, 0x0000},  // black
      {0x0B0D, 0xAAF0},  // transparent background
      {0x060F, 0x55FA},  // not, merge pen
      {0xFFFF0D0D, 0xF0F0},  // bits above the two nibbles are ignored
  };
  for (const auto& c : mixes) EXPECT_EQ(c.rop4, bmp_MixToRop4(c.mix)) << std::hex << c.mix;
}

class BrushOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    brush = winsys::sim::CreateBrushObj(0xFFFFFFFF);
  }
  void TearDown() override {
    winsys::sim::DeleteBrushObj(brush);
    OutputTest::TearDown();
  }
  // Realizes the brush from a pattern as GDI would.
  bool Realize(ULONG format, LONG width, LONG height, std::vector<uint8_t> bits, std::vector<ULONG> palette,
               ULONG hatch) {
    pattern = bits;
    table = palette;
    SURFOBJ so = Bitmap(format, width, height, pattern, height ? static_cast<LONG>(bits.size() / height) : 0);
    XLATEOBJ xlate{};
    xlate.flXlate = XO_TABLE;
    xlate.cEntries = static_cast<ULONG>(table.size());
    xlate.pulXlate = table.data();
    return DrvRealizeBrush(brush, &device, &so, nullptr, &xlate, hatch) != FALSE;
  }
  BRUSHOBJ* brush = nullptr;
  std::vector<uint8_t> pattern;
  std::vector<ULONG> table;
};

TEST_F(BrushOutputTest, EachKindOfBrushBecomesItsCall) {
  const ULONG kBlueFirst = 0x000000FF;  // device bytes FF 00 00
  const ULONG kWhite = 0x00FFFFFF;
  struct Case {
    const char* name;
    ULONG solid;  // 0xFFFFFFFF: realized from the pattern below
    ULONG format;
    LONG width, height;
    std::vector<uint8_t> bits;
    std::vector<ULONG> palette;
    ULONG hatch;
    uint32_t rop4;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"solid colour", 0x00336699, 0, 0, 0, {}, {}, 0, 0xF0F0,
       {"ZK_SetRopMode(1,13)", "ZK_SetSolidColor(2,4,[996633])"}},
      {"hatch 0, opaque background", 0xFFFFFFFF, BMF_1BPP, 8, 8, std::vector<uint8_t>(32), {kWhite, kBlueFirst}, 0,
       0xF0F0, {"ZK_SetRopMode(1,13)", "ZK_SetHatchPattern(3,4,2,4,4,0,[ff0000],[ffffff],2,2)"}},
      {"hatch 5 over a background that leaves the page alone: transparent", 0xFFFFFFFF, BMF_1BPP, 8, 8,
       std::vector<uint8_t>(32), {kWhite, kBlueFirst}, 5, 0xAAF0,
       {"ZK_SetRopMode(1,13)", "ZK_SetHatchPattern(3,4,2,4,4,0,[ff0000],[ffffff],1,7)"}},
      {"1-bit pattern: entry 0 draws, entry 1 is the background", 0xFFFFFFFF, BMF_1BPP, 8, 2,
       {0xF0, 0, 0, 0, 0x0F, 0, 0, 0}, {kBlueFirst, kWhite}, 6, 0x5A5A,
       {"ZK_SetRopMode(1,7)", "ZK_SetMaskPattern(3,4,2,4,4,1,[ff0000],[ffffff],2,8,2,[f00f])"}},
      {"8-bit pattern of style 6 is a raster pattern, rows widened to 3 bytes", 0xFFFFFFFF, BMF_8BPP, 2, 1,
       {1, 0, 0, 0}, {0, 0x00112233}, 6, 0xF0F0,
       {"ZK_SetRopMode(1,13)", "ZK_SetRasterPattern(3,4,2,4,8,2,1,1,12,[332211000000000000000000])"}},
      {"4-bit pattern, high nibble first; an index past the table is black", 0xFFFFFFFF, BMF_4BPP, 3, 1,
       {0x12, 0x30, 0, 0}, {0, 0x00000001, 0x00000002}, 7, 0xF0F0,
       {"ZK_SetRopMode(1,13)",
        "ZK_SetRasterPattern(3,4,2,4,8,3,1,1,24,[010000020000000000000000000000000000000000000000])"}},
      {"a pattern of no rows is an empty raster pattern", 0xFFFFFFFF, BMF_8BPP, 4, 0, {}, {0}, 6, 0xF0F0,
       {"ZK_SetRopMode(1,13)", "ZK_SetRasterPattern(3,4,2,4,8,4,0,1,0,[])"}},
      {"24-bit pattern", 0xFFFFFFFF, BMF_24BPP, 1, 2, {1, 2, 3, 0, 4, 5, 6, 0}, {}, 8, 0xF0F0,
       {"ZK_SetRopMode(1,13)", "ZK_SetRasterPattern(3,4,2,4,8,1,2,1,8,[0102030405060000])"}},
  };
  const POINTL origin{3, 4};
  for (const Case& c : cases) {
    gst_Invalidate(pdev.graphics);
    Take();
    brush->iSolidColor = c.solid;
    if (c.solid == 0xFFFFFFFF) {
      ASSERT_TRUE(Realize(c.format, c.width, c.height, c.bits, c.palette, c.hatch)) << c.name;
    }
    EXPECT_TRUE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, &c.rop4)) << c.name;
    EXPECT_EQ(c.calls, Take()) << c.name;
  }
}

TEST_F(BrushOutputTest, BrushesThatCannotBeSentAreRefused) {
  const POINTL origin{0, 0};
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, &origin, nullptr, nullptr)) << "no brush";
  BRUSHOBJ unrealized{0xFFFFFFFF, nullptr, 0};
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, &origin, &unrealized, nullptr)) << "nothing realized";
  ASSERT_TRUE(Realize(BMF_1BPP, 8, 8, std::vector<uint8_t>(32), {0x00FFFFFF}, 2));
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, nullptr)) << "a hatch needs two colours";
  ASSERT_TRUE(Realize(BMF_1BPP, 32768, 1, std::vector<uint8_t>(4096), {0, 0x00FFFFFF}, 6));
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, nullptr)) << "wider than the record";
  ASSERT_TRUE(Realize(BMF_8BPP, 4, 32768, std::vector<uint8_t>(4 * 32768), {0}, 6));
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, nullptr)) << "taller than the record";
  ASSERT_TRUE(Realize(BMF_8BPP, 4, 32767, std::vector<uint8_t>(4 * 32767), {0}, 6));
  EXPECT_TRUE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, nullptr)) << "the tallest that fits";
}

TEST_F(BrushOutputTest, APipelineFailureFailsTheBrush) {
  OutputServices services{};
  services.convertColors = [](Pdev*, const uint8_t*, uint8_t*, uint32_t, uint32_t, int, bool) { return -1; };
  out_SetServices(&services);
  brush->iSolidColor = 0;
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, nullptr, brush, nullptr));
  brush->iSolidColor = 0xFFFFFFFF;
  ASSERT_TRUE(Realize(BMF_1BPP, 8, 8, std::vector<uint8_t>(32), {0, 0x00FFFFFF}, 1));
  EXPECT_FALSE(bmp_ApplyBrush(&pdev, kUseFill, nullptr, brush, nullptr));
  EXPECT_TRUE(Take().empty());
}

TEST_F(BrushOutputTest, AStampInTheStampColourModeIsAGreyMaskInTheStampColour) {
  outputtest::Settings()[301] = 0x12FF8000;  // only the low three bytes count
  OutputServices services{};
  services.decorationDrawing = [](Pdev*) { return true; };
  services.stampColorMode = [](Pdev*) { return true; };
  out_SetServices(&services);
  brush->iSolidColor = 0x00000000;
  const POINTL origin{5, 5};
  ASSERT_TRUE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, nullptr));
  EXPECT_EQ(std::vector<std::string>{"ZK_SetMaskPattern(0,0,3,4,4,1,[ff8000],[0080ff],1,8,8,[bbbbeeeebbbbeeee])"},
            Take());
  services.stampColorMode = [](Pdev*) { return false; };
  ASSERT_TRUE(bmp_ApplyBrush(&pdev, kUseFill, &origin, brush, nullptr));
  EXPECT_EQ(std::vector<std::string>{"ZK_SetSolidColor(2,4,[000000])"}, Take()) << "stamp colour mode off";
}

TEST_F(BrushOutputTest, ColoursPassThePipelineAndAGreyAnswerSendsOneByte) {
  OutputServices services{};
  services.convertColors = [](Pdev*, const uint8_t* in, uint8_t* out, uint32_t pixels, uint32_t rows, int cls, bool) {
    EXPECT_EQ(kColorGraphics, cls);
    for (uint32_t i = 0; i < pixels * rows; ++i) out[i] = static_cast<uint8_t>(~in[3 * i]);
    return static_cast<int>(kColorGrey);
  };
  out_SetServices(&services);
  brush->iSolidColor = 0x00000040;
  ASSERT_TRUE(bmp_ApplyBrush(&pdev, kUseStroke, nullptr, brush, nullptr));
  brush->iSolidColor = 0xFFFFFFFF;
  ASSERT_TRUE(Realize(BMF_8BPP, 2, 1, {0, 1, 0, 0}, {0x00000010, 0x00000020}, 6));
  ASSERT_TRUE(bmp_ApplyBrush(&pdev, kUseFill, nullptr, brush, nullptr));
  // The raster pattern's buffer is a third of the 3-byte one: 4 x 3 / 3 bytes.
  EXPECT_EQ((std::vector<std::string>{"ZK_SetSolidColor(1,3,[bf])",
                                      "ZK_SetRasterPattern(0,0,2,3,8,2,1,1,4,[efdf0000])"}),
            Take());
}

}  // namespace
