// The blit core and image output: where each ROP4 goes, rectangle fills,
// image kinds, black-and-white masks and their polarity, source clamping and
// the images held back for the colour library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/device/image_turn.h"
#include "tests/render/output_fixture.h"

namespace {

using outputtest::Bitmap;
using outputtest::OutputTest;

TEST(BlitRouting, EachRop4HasItsRoute) {
  using R = BlitRoute;
  const struct {
    uint32_t rop4;
    bool mask, brush;
    BlitRoute route;
  } cases[] = {
      {0x0000, false, false, R::kSolidFill}, {0xFFFF, false, false, R::kSolidFill},
      {0xAAAA, false, true, R::kNothing},    {0xCCCC, false, false, R::kImage},
      {0xCCF0, false, true, R::kEngine},     {0xF0CC, true, true, R::kEngine},
      {0xAAF0, true, true, R::kEngine},      {0xAAF0, false, true, R::kPattern},
      {0xCCAA, false, true, R::kNothing},    {0xCCAA, true, true, R::kImage},
      {0xCCAA, false, false, R::kImage},     {0xF0F0, false, true, R::kPattern},
      {0x5555, false, false, R::kPattern},   {0x5A5A, false, true, R::kPattern},
      {0x0505, false, true, R::kPattern},    {0xFAFA, false, true, R::kPattern},
      {0xB8B8, false, true, R::kImage},      {0x6666, false, false, R::kImage},
      {0x1CCCC, false, false, R::kImage},  // only the low 16 bits count
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.route, bmp_RouteRop4(c.rop4, c.mask, c.brush)) << std::hex << c.rop4 << " mask " << c.mask;
}

class BlitOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    brush = winsys::sim::CreateBrushObj(0x345678);  // device bytes 78 56 34
    Take();
  }
  void TearDown() override {
    for (CLIPOBJ* c : clips) winsys::sim::DeleteClipObj(c);
    winsys::sim::DeleteBrushObj(brush);
    OutputTest::TearDown();
  }
  CLIPOBJ* Clip(BYTE complexity, const RECTL& bounds) {
    clips.push_back(winsys::sim::CreateClipObj(complexity, bounds, {bounds}));
    return clips.back();
  }
  BOOL BitBlt(SURFOBJ* source, XLATEOBJ* xlate, RECTL target, POINTL from, uint32_t rop4, CLIPOBJ* clip = nullptr,
              SURFOBJ* mask = nullptr, POINTL maskFrom = {0, 0}) {
    return DrvBitBlt(&device, source, mask, clip, xlate, &target, &from, &maskFrom, withBrush ? brush : nullptr,
                     nullptr, rop4);
  }
  BRUSHOBJ* brush = nullptr;
  bool withBrush = true;
  std::vector<CLIPOBJ*> clips;
};

TEST_F(BlitOutputTest, RectangleFillsAndPatternRops) {
  CLIPOBJ* partial = Clip(DC_RECT, {50, 50, 200, 200});
  struct Case {
    const char* name;
    RECTL target;
    uint32_t rop4;
    CLIPOBJ* clip;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"whiteness cut by a partial rectangle clip fills the intersection, no device clip", {0, 0, 100, 100}, 0xFFFF,
       partial,
       {"ZK_InitClip()", "ZK_SetSolidColor(2,4,[ffffff])", "ZK_SetFillMode(1)", "ZK_SetRopMode(1,13)",
        "ZK_SetDrawMode(2)", "ZK_DrawRectangle(50,50,100,100,1)"}},
      {"blackness inside the clip", {60, 60, 70, 70}, 0x0000, partial,
       {"ZK_SetSolidColor(2,4,[000000])", "ZK_DrawRectangle(60,60,70,70,1)"}},
      {"a clip that misses the target draws nothing", {0, 0, 10, 10}, 0x0000, partial, {}},
      {"pattern invert fills with the brush", {60, 60, 70, 70}, 0x5A5A, partial,
       {"ZK_SetRopMode(1,7)", "ZK_SetSolidColor(2,4,[785634])", "ZK_DrawRectangle(60,60,70,70,1)"}},
      {"a pattern fill whose clip misses the target draws nothing", {0, 0, 10, 10}, 0xF0F0, partial, {}},
      {"destination invert leaves the brush alone", {60, 60, 70, 70}, 0x5555, partial,
       {"ZK_SetRopMode(1,6)", "ZK_DrawRectangle(60,60,70,70,1)"}},
      {"the destination as it is draws nothing", {60, 60, 70, 70}, 0xAAAA, partial, {}},
      {"source or destination with a brush and no mask draws nothing", {60, 60, 70, 70}, 0xCCAA, partial, {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(BitBlt(nullptr, nullptr, c.target, {0, 0}, c.rop4, c.clip)) << c.name;
    EXPECT_EQ(c.calls, Take()) << c.name;
  }
}

// Counts the engine's fallbacks and what was drawn before them.
struct EngineCalls {
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
  static BOOL BitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*,
                     DWORD rop4) {
    Seen().push_back("EngBitBlt " + std::to_string(drawdouble::Calls().log.size()) + " " + std::to_string(rop4));
    return TRUE;
  }
  static BOOL StretchBltRop(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, void*, POINTL*, RECTL*, RECTL*,
                            POINTL*, ULONG, BRUSHOBJ*, DWORD rop4) {
    Seen().push_back("EngStretchBltROP " + std::to_string(rop4));
    return FALSE;
  }
};

TEST_F(BlitOutputTest, MixedRopsGoBackToTheEngineAfterThePendingImages) {
  OutputServices services{};
  services.engBitBlt = EngineCalls::BitBlt;
  services.engStretchBltRop = EngineCalls::StretchBltRop;
  services.prepareImage = [](Pdev*, ImageBlockCache*, int, uint32_t, uint32_t, int, int32_t, bool* hold) {
    *hold = true;
    return 0;
  };
  out_SetServices(&services);
  EngineCalls::Seen().clear();
  std::vector<uint8_t> bits(3, 0x7F);
  SURFOBJ photo = Bitmap(BMF_24BPP, 1, 1, bits, 4);
  ASSERT_TRUE(BitBlt(&photo, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC));
  EXPECT_EQ(1, pdev.imageCache->count) << "held back";
  EXPECT_TRUE(BitBlt(&photo, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCF0));
  EXPECT_EQ(0, pdev.imageCache->count);
  const std::vector<std::string> drawn = Take();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(0u, drawn.back().rfind("ZK_DrawImage(", 0)) << "the held image went out first";
  RECTL target{0, 0, 1, 1}, source{0, 0, 1, 1};
  EXPECT_FALSE(DrvStretchBltROP(&device, &photo, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &source,
                                nullptr, 0, brush, 0xCCF0))
      << "the engine's answer is the answer";
  EXPECT_EQ((std::vector<std::string>{"EngBitBlt " + std::to_string(drawn.size()) + " 52464",
                                      "EngStretchBltROP 52464"}),
            EngineCalls::Seen());
  out_SetServices(nullptr);
  EXPECT_FALSE(BitBlt(&photo, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCF0)) << "no engine to fall back on";
}

// An aborted job's page end draws nothing more, not even the images held
// back for the colour library.
TEST_F(BlitOutputTest, AnAbortedJobsPageEndDrawsNoHeldImage) {
  OutputServices services{};
  services.prepareImage = [](Pdev*, ImageBlockCache*, int, uint32_t, uint32_t, int, int32_t, bool* hold) {
    *hold = true;
    return 0;
  };
  out_SetServices(&services);
  std::vector<uint8_t> bits(3, 0x7F);
  SURFOBJ photo = Bitmap(BMF_24BPP, 1, 1, bits, 4);
  ASSERT_TRUE(BitBlt(&photo, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC));
  ASSERT_EQ(1, pdev.imageCache->count) << "held back";
  Take();
  pdev.job.flags |= JF_ABORTED;
  EXPECT_FALSE(DrvSendPage(&device));
  EXPECT_EQ(std::vector<std::string>{}, Take());
  pdev.job.flags &= ~JF_ABORTED;
  EXPECT_EQ(0, img_FlushPending(&pdev, true));
  EXPECT_FALSE(Take().empty()) << "the held image was still there";
}

TEST_F(BlitOutputTest, ImageKindsAndTheirRows) {
  ULONG rgbPalette[3] = {0x000000, 0xFF0000, 0x00FF00};
  ULONG bw[2] = {0x000000, 0xFFFFFF};
  ULONG wide[2] = {0xAABBCC, 0x112233};
  XLATEOBJ indexed{0, XO_TABLE, 0, 0, 3, rgbPalette};
  XLATEOBJ mono{0, XO_TABLE, 0, 0, 2, bw};
  XLATEOBJ table16{0, XO_TABLE, 0, 0, 2, wide};
  XLATEOBJ trivial{0, XO_TRIVIAL, 0, 0, 0, nullptr};
  struct Case {
    const char* name;
    ULONG format;
    LONG width;
    std::vector<uint8_t> bits;
    XLATEOBJ* xlate;
    LONG fromX;
    RECTL target;
    std::string image;  // empty: refused
  };
  const Case cases[] = {
      {"24-bit without translation: copied", BMF_24BPP, 2, {1, 2, 3, 4, 5, 6, 0, 0}, nullptr, 0, {10, 20, 14, 22},
       "ZK_DrawImage(10,20,{0.5 0 0 0.5 0 0},2,1,0,0,0,1,4,0,0,0,null,1,8,1,6,null,[010203040506],0)"},
      {"8-bit: indexed with its palette", BMF_8BPP, 3, {0, 1, 2, 0}, &indexed, 0, {0, 0, 3, 1},
       "ZK_DrawImage(0,0,{1 0 0 1 0 0},3,1,0,0,0,1,11,8,3,9,[0000000000ff00ff00],1,8,1,3,null,[000102],0)"},
      {"1-bit from bit 3: moved to the byte boundary", BMF_1BPP, 16, {0x16, 0xC0}, &mono, 3, {0, 0, 10, 1},
       "ZK_DrawImage(0,0,{1 0 0 1 0 0},10,1,0,0,0,1,11,8,2,6,[000000ffffff],1,1,1,2,null,[b600],0)"},
      {"4-bit from an odd pixel", BMF_4BPP, 4, {0x12, 0x34}, &indexed, 1, {0, 0, 3, 1},
       "ZK_DrawImage(0,0,{1 0 0 1 0 0},3,1,0,0,0,1,11,8,3,9,[0000000000ff00ff00],1,4,1,2,null,[2340],0)"},
      {"32-bit translated pixel by pixel", BMF_32BPP, 1, {0x44, 0x33, 0x22, 0x11}, &trivial, 0, {0, 0, 1, 1},
       "ZK_DrawImage(0,0,{1 0 0 1 0 0},1,1,0,0,0,1,4,0,0,0,null,1,8,1,3,null,[443322],0)"},
      {"16-bit through the table", BMF_16BPP, 2, {1, 0, 0, 0}, &table16, 0, {0, 0, 2, 1},
       "ZK_DrawImage(0,0,{1 0 0 1 0 0},2,1,0,0,0,1,4,0,0,0,null,1,8,1,6,null,[332211ccbbaa],0)"},
      {"8-bit without a translation is refused", BMF_8BPP, 3, {0, 1, 2, 0}, nullptr, 0, {0, 0, 3, 1}, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bits = c.bits;
    SURFOBJ source = Bitmap(c.format, c.width, 1, bits, static_cast<LONG>(bits.size()));
    const BOOL ok = BitBlt(&source, c.xlate, c.target, {c.fromX, 0}, 0xCCCC);
    EXPECT_EQ(!c.image.empty(), ok != FALSE) << c.name;
    const std::vector<std::string> calls = Take();
    if (!c.image.empty()) {
      ASSERT_FALSE(calls.empty()) << c.name;
      EXPECT_EQ(c.image, calls.back()) << c.name;
    }
  }
}

TEST_F(BlitOutputTest, PalettesAndSourcesThatCannotBeReadSafelyAreRefused) {
  std::vector<ULONG> entries(300, 0);
  XLATEOBJ none{0, XO_TABLE, 0, 0, 0, entries.data()};
  XLATEOBJ tooMany{0, XO_TABLE, 0, 0, 300, entries.data()};
  XLATEOBJ noTable{0, XO_TABLE, 0, 0, 2, nullptr};
  std::vector<uint8_t> bits(400, 0);
  SURFOBJ eight = Bitmap(BMF_8BPP, 100, 4, bits, 100);
  EXPECT_FALSE(BitBlt(&eight, &none, {0, 0, 10, 1}, {0, 0}, 0xCCCC)) << "no palette entries";
  EXPECT_FALSE(BitBlt(&eight, &tooMany, {0, 0, 10, 1}, {0, 0}, 0xCCCC)) << "more entries than an index reaches";
  EXPECT_FALSE(BitBlt(&eight, &noTable, {0, 0, 10, 1}, {0, 0}, 0xCCCC)) << "a table without entries";
  XLATEOBJ fine{0, XO_TABLE, 0, 0, 256, entries.data()};
  EXPECT_TRUE(BitBlt(&eight, &fine, {0, 0, 10, 1}, {0, 0}, 0xCCCC));
  // Clamping: the part of the source region that lies on the surface.
  struct Clamp {
    const char* name;
    POINTL from;
    LONG width;
    std::string head;  // empty: refused
  };
  const Clamp clamps[] = {
      {"origin left of the surface", {-10, 0}, 50, "ZK_DrawImage(0,0,{0.800000012 0 0 1 0 0},40,1"},
      {"region past the right edge", {90, 0}, 50, "ZK_DrawImage(0,0,{0.200000003 0 0 1 0 0},10,1"},
      {"nothing left of the region", {100, 0}, 50, ""},
      {"entirely left of the surface", {-50, 0}, 50, ""},
      {"a region of no width", {0, 0}, 0, ""},
  };
  auto drewImage = [](const std::vector<std::string>& calls) {
    for (const std::string& c : calls)
      if (c.rfind("ZK_DrawImage", 0) == 0) return true;
    return false;
  };
  for (const Clamp& c : clamps) {
    Take();
    RECTL target{0, 0, 50, 1}, source{c.from.x, c.from.y, c.from.x + c.width, c.from.y + 1};
    const BOOL ok =
        DrvStretchBlt(&device, &eight, nullptr, nullptr, &fine, nullptr, nullptr, &target, &source, nullptr, 0);
    EXPECT_EQ(!c.head.empty(), ok != FALSE) << c.name;
    const std::vector<std::string> calls = Take();
    if (!c.head.empty()) {
      ASSERT_FALSE(calls.empty()) << c.name;
      EXPECT_EQ(0u, calls.back().rfind(c.head, 0)) << c.name << ": " << calls.back().substr(0, 80);
    } else {
      EXPECT_FALSE(drewImage(calls)) << c.name;
    }
  }
  // A source rectangle of the largest extent is cut to the surface, not refused.
  RECTL target{0, 0, 50, 1}, everything{0, 0, INT32_MAX, INT32_MAX};
  ASSERT_TRUE(
      DrvStretchBlt(&device, &eight, nullptr, nullptr, &fine, nullptr, nullptr, &target, &everything, nullptr, 0));
  EXPECT_EQ(0u, Take().back().rfind("ZK_DrawImage(0,0,{2 0 0 4 0 0},100,4", 0));
  SURFOBJ huge = Bitmap(BMF_8BPP, 70000, 1, bits, 0);
  EXPECT_FALSE(BitBlt(&huge, &fine, {0, 0, 70000, 1}, {0, 0}, 0xCCCC)) << "wider than the image record";
  std::vector<uint8_t> wideBits(8192, 0);
  SURFOBJ widest = Bitmap(BMF_1BPP, 65535, 1, wideBits, 8192);
  EXPECT_TRUE(BitBlt(&widest, &fine, {0, 0, 65535, 1}, {0, 0}, 0xCCCC)) << "the widest the record carries";
}

TEST_F(BlitOutputTest, BlackAndWhiteSourcesUnderASolidBrushAreMasks) {
  ULONG whiteFirst[2] = {0xFFFFFF, 0x000000};
  ULONG blackFirst[2] = {0x000000, 0xFFFFFF};
  ULONG grey[2] = {0x000000, 0x808080};
  ULONG shortTable[1] = {0xFFFFFF};
  XLATEOBJ wf{0, XO_TABLE, 0, 0, 2, whiteFirst}, bf{0, XO_TABLE, 0, 0, 2, blackFirst}, gr{0, XO_TABLE, 0, 0, 2, grey};
  XLATEOBJ st{0, XO_TABLE, 0, 0, 1, shortTable};
  struct Case {
    const char* name;
    ULONG format;
    std::vector<uint8_t> bits;
    XLATEOBJ* xlate;
    uint32_t rop4;
    std::string last;
  };
  const Case cases[] = {
      {"1-bit, white first, ROP3 B8: polarity 0", BMF_1BPP, {0xF0}, &wf, 0xB8B8,
       "ZK_DrawImageMask(0,0,{1 0 0 1 0 0},8,1,0,1,[f0])"},
      {"1-bit, black first, ROP3 B8: polarity 1", BMF_1BPP, {0xF0}, &bf, 0xB8B8,
       "ZK_DrawImageMask(0,0,{1 0 0 1 0 0},8,1,1,1,[f0])"},
      {"1-bit, white first, ROP3 E2: polarity 1", BMF_1BPP, {0xF0}, &wf, 0xE2E2,
       "ZK_DrawImageMask(0,0,{1 0 0 1 0 0},8,1,1,1,[f0])"},
      {"8-bit: a bit where the palette says white; an index past the table is black", BMF_8BPP,
       {0, 1, 0, 5, 0, 0, 0, 0}, &bf, 0xE2E2, "ZK_DrawImageMask(0,0,{1 0 0 1 0 0},8,1,0,1,[40])"},
      {"8-bit over a one-entry table", BMF_8BPP, {0, 1, 0, 0, 0, 0, 0, 0}, &st, 0xB8B8,
       "ZK_DrawImageMask(0,0,{1 0 0 1 0 0},8,1,1,1,[bf])"},
      {"4-bit, high nibble first", BMF_4BPP, {0x01, 0x10, 0x00, 0x00}, &bf, 0xE2E2,
       "ZK_DrawImageMask(0,0,{1 0 0 1 0 0},8,1,0,1,[60])"},
      {"a grey palette is no mask", BMF_1BPP, {0xF0}, &gr, 0xB8B8,
       "ZK_DrawImage(0,0,{1 0 0 1 0 0},8,1,0,0,0,1,11,8,2,6,[000000808080],1,1,1,1,null,[f0],0)"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bits = c.bits;
    SURFOBJ source = Bitmap(c.format, 8, 1, bits, static_cast<LONG>(bits.size()));
    gst_Invalidate(pdev.graphics);
    Take();
    ASSERT_TRUE(BitBlt(&source, c.xlate, {0, 0, 8, 1}, {0, 0}, c.rop4)) << c.name;
    const std::vector<std::string> calls = Take();
    ASSERT_FALSE(calls.empty()) << c.name;
    EXPECT_EQ(c.last, calls.back()) << c.name;
    const bool mask = c.last.rfind("ZK_DrawImageMask", 0) == 0;
    // A mask draws in the brush's colour with the copy-pen operation.
    const std::string rop = mask ? "ZK_SetRopMode(1,13)" : "ZK_SetRopMode(2," + std::to_string(c.rop4 & 0xFF) + ")";
    EXPECT_EQ(rop, calls.front()) << c.name;
    EXPECT_EQ("ZK_SetSolidColor(2,4,[785634])", calls[1]) << c.name;
  }
  // 24-bit: white pixels set bits.
  std::vector<uint8_t> rgb = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF};
  SURFOBJ photo = Bitmap(BMF_24BPP, 3, 1, rgb, 9);
  ASSERT_TRUE(BitBlt(&photo, nullptr, {0, 0, 3, 1}, {0, 0}, 0xE2E2));
  EXPECT_EQ("ZK_DrawImageMask(0,0,{1 0 0 1 0 0},3,1,0,1,[a0])", Take().back());
}

TEST_F(BlitOutputTest, SourceRegionsAndRasterOperationsOfTheImagePath) {
  std::vector<uint8_t> bits(20);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i);
  std::vector<ULONG> table(256, 0);
  XLATEOBJ palette{0, XO_TABLE, 0, 0, 256, table.data()};
  SURFOBJ source = Bitmap(BMF_8BPP, 20, 1, bits, 20);
  // A stretch reads from its source rectangle's corner, whichever way round it is given.
  RECTL target{0, 0, 5, 1}, inverted{15, 0, 10, 1};
  ASSERT_TRUE(
      DrvStretchBlt(&device, &source, nullptr, nullptr, &palette, nullptr, nullptr, &target, &inverted, nullptr, 0));
  const std::string image = Take().back();
  EXPECT_NE(std::string::npos, image.find(",[0a0b0c0d0e],0)")) << image;
  // Without a mask the differing bytes of 0xCCAA leave the ROP3 of the low byte.
  withBrush = false;
  ASSERT_TRUE(BitBlt(&source, &palette, {0, 0, 2, 1}, {3, 0}, 0xCCAA));
  const std::vector<std::string> calls = Take();
  EXPECT_EQ("ZK_SetRopMode(2,170)", calls.front());
  EXPECT_NE(std::string::npos, calls.back().find(",[0304],0)")) << calls.back();
}

TEST_F(BlitOutputTest, AMaskedBlitCarriesTheMaskRowsBeforeTheImage) {
  std::vector<uint8_t> rgb(8 * 3, 0x10), maskBits = {0x0A, 0xA0};
  SURFOBJ photo = Bitmap(BMF_24BPP, 8, 1, rgb, 24);
  SURFOBJ mask = Bitmap(BMF_1BPP, 16, 1, maskBits, 2);
  ASSERT_TRUE(BitBlt(&photo, nullptr, {0, 0, 8, 1}, {0, 0}, 0xCCAA, nullptr, &mask, {4, 0}));
  const std::vector<std::string> calls = Take();
  EXPECT_EQ("ZK_SetRopMode(3,52394)", calls.front());
  std::string pixels;
  for (int i = 0; i < 24; ++i) pixels += "10";
  EXPECT_EQ("ZK_DrawImage(0,0,{1 0 0 1 0 0},8,1,1,0,1,1,4,0,0,0,null,1,8,1,24,[aa],[" + pixels + "],0)", calls.back());
  EXPECT_FALSE(BitBlt(&photo, nullptr, {0, 0, 8, 1}, {0, 0}, 0xCCAA, nullptr, &mask, {9, 0}))
      << "a mask region past the mask surface";
}

int& PathRequests() {
  static int requests = 0;
  return requests;
}

// Held-back images: the colour library's grouping decides, the cache keeps
// them with their clip, and they go out in order before anything else.
class HeldImagesTest : public BlitOutputTest {
 protected:
  void SetUp() override {
    BlitOutputTest::SetUp();
    withBrush = false;  // a plain copy, as GDI sends one
    services.prepareImage = [](Pdev*, ImageBlockCache*, int, uint32_t, uint32_t, int, int32_t, bool* hold) {
      *hold = true;
      return 0;
    };
    PathRequests() = 0;
    services.clipPath = [](CLIPOBJ*) {
      ++PathRequests();
      return winsys::sim::CreatePathObj(
          0, {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
               {outputtest::Px(0, 0), outputtest::Px(4, 0), outputtest::Px(4, 4)}}});
    };
    services.deletePath = winsys::sim::DeletePathObj;
    out_SetServices(&services);
  }
  OutputServices services{};
};

TEST_F(HeldImagesTest, AreDrawnInOrderUnderTheirOwnClips) {
  std::vector<uint8_t> a = {1, 1, 1, 0}, b = {2, 2, 2, 0};
  SURFOBJ first = Bitmap(BMF_24BPP, 1, 1, a, 4), second = Bitmap(BMF_24BPP, 1, 1, b, 4);
  ASSERT_TRUE(BitBlt(&first, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC)) << "without a clip: held as trivial";
  ASSERT_TRUE(BitBlt(&second, nullptr, {0, 1, 1, 2}, {0, 0}, 0xCCCC, Clip(DC_COMPLEX, {0, 0, 4, 4})));
  EXPECT_EQ(std::vector<std::string>{"ZK_SetRopMode(2,204)"}, Take()) << "nothing drawn yet";
  EXPECT_EQ(2, pdev.imageCache->count);
  ASSERT_EQ(0, img_FlushPending(&pdev, true));
  EXPECT_EQ(1, PathRequests()) << "the clip path is taken once, when the image is held; the copy is drawn";
  EXPECT_EQ(0, pdev.imageCache->count);
  EXPECT_EQ((std::vector<std::string>{
                "ZK_InitClip()",
                "ZK_DrawImage(0,0,{1 0 0 1 0 0},1,1,0,0,0,1,4,0,0,0,null,1,8,1,3,null,[010101],0)",
                "ZK_InitPath()", "ZK_MovePoint(0,0)", "ZK_AddLinePath(2,{4 0 4 4})", "ZK_ClosePath()",
                "ZK_SetDrawMode(2)", "ZK_ClipPath(2)",
                "ZK_DrawImage(0,1,{1 0 0 1 0 0},1,1,0,0,0,1,4,0,0,0,null,1,8,1,3,null,[020202],0)"}),
            Take());
}

TEST_F(HeldImagesTest, ARectangleClipIsKeptWithoutAPath) {
  std::vector<uint8_t> a = {1, 1, 1, 0};
  SURFOBJ band = Bitmap(BMF_24BPP, 1, 1, a, 4);
  ASSERT_TRUE(BitBlt(&band, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC, Clip(DC_RECT, {0, 0, 1, 1})));
  Take();
  ASSERT_EQ(0, img_FlushPending(&pdev, true));
  EXPECT_EQ(0, PathRequests());
  const std::vector<std::string> calls = Take();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("ZK_InitClip()", calls.front()) << "the target lies inside the rectangle: no clip";
}

TEST_F(HeldImagesTest, AComplexClipWithoutItsPathCannotBeHeld) {
  services.clipPath = [](CLIPOBJ*) -> PATHOBJ* { return nullptr; };
  std::vector<uint8_t> a = {1, 1, 1, 0};
  SURFOBJ band = Bitmap(BMF_24BPP, 1, 1, a, 4);
  EXPECT_FALSE(BitBlt(&band, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC, Clip(DC_COMPLEX, {0, 0, 4, 4})));
  EXPECT_EQ(0, pdev.imageCache->count);
  for (const std::string& c : Take()) EXPECT_NE(0u, c.rfind("ZK_DrawImage", 0)) << "nothing drawn: " << c;
}

TEST(ImageBlockCache, TheSpoolAndCacheNeedTheirSlots) {
  ImageSpool* spool = reinterpret_cast<ImageSpool*>(1);
  ImageBlockCache* cache = reinterpret_cast<ImageBlockCache*>(1);
  SettingsBuffer settings{};
  EXPECT_EQ(-1, img_CreateSpool(&spool, &cache, nullptr, nullptr));
  EXPECT_EQ(nullptr, spool);
  EXPECT_EQ(nullptr, cache) << "both slots cleared";
  EXPECT_EQ(-1, img_CreateSpool(nullptr, &cache, &settings, nullptr));
  EXPECT_EQ(-1, img_CreateSpool(&spool, nullptr, &settings, nullptr));
  ASSERT_EQ(0, img_CreateSpool(&spool, &cache, &settings, nullptr));
  EXPECT_EQ(kDrawImageUncompressed, spool->compression);
  EXPECT_EQ(0, img_DestroySpool(&spool, &cache));
  EXPECT_EQ(nullptr, spool);
  EXPECT_EQ(nullptr, cache);
}

TEST(ImageBlockCache, BlocksComeOffOnlyAtTheEnds) {
  ImageBlockCache cache{};
  EXPECT_EQ(nullptr, img_CacheAppend(nullptr));
  ImageBlock* a = img_CacheAppend(&cache);
  ImageBlock* b = img_CacheAppend(&cache);
  ImageBlock* c = img_CacheAppend(&cache);
  ASSERT_TRUE(a && b && c);
  b->data = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_EQ(3, cache.count);
  EXPECT_EQ(-1, img_CacheRemove(&cache, b, true)) << "not at an end";
  EXPECT_EQ(-1, img_CacheRemove(nullptr, a, true));
  EXPECT_EQ(0, img_CacheRemove(&cache, c, true));
  EXPECT_EQ(0, img_CacheRemove(&cache, a, true));
  EXPECT_EQ(b, cache.first);
  EXPECT_EQ(b, cache.last);
  EXPECT_EQ(0, img_CacheClear(&cache));
  EXPECT_EQ(nullptr, cache.first);
  EXPECT_EQ(0, cache.count);
  EXPECT_EQ(-1, img_CacheClear(nullptr));
  Pdev withoutCache{};
  EXPECT_EQ(0, img_FlushPending(&withoutCache, true));
  EXPECT_EQ(0, img_FlushPending(nullptr, true));
}

TEST(OutputServicesTable, PuttingATableInForceAnswersThePreviousOne) {
  OutputServices a{}, b{};
  EXPECT_EQ(nullptr, out_SetServices(&a)) << "the defaults were in force";
  EXPECT_EQ(&a, out_SetServices(&b));
  EXPECT_EQ(&b, &out_Services());
  EXPECT_EQ(&b, out_SetServices(nullptr));
  EXPECT_EQ(nullptr, out_SetServices(nullptr));
}

TEST_F(HeldImagesTest, AFatalCodingAnswerStillSendsTheRestThenFails) {
  services.compressBlock = [](Pdev*, ImageSpool*, ImageDescriptor*, uint8_t*, int, int32_t) {
    return static_cast<int>(kCompressFatal);
  };
  std::vector<uint8_t> a = {1, 1, 1, 0};
  SURFOBJ band = Bitmap(BMF_24BPP, 1, 1, a, 4);
  ASSERT_TRUE(BitBlt(&band, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC));
  ASSERT_TRUE(BitBlt(&band, nullptr, {0, 1, 1, 2}, {0, 0}, 0xCCCC));
  Take();
  EXPECT_EQ(-1, img_FlushPending(&pdev, true));
  EXPECT_EQ(0, pdev.imageCache->count);
  int images = 0;
  for (const std::string& c : Take()) images += c.rfind("ZK_DrawImage(", 0) == 0;
  EXPECT_EQ(2, images);
}

TEST_F(HeldImagesTest, AFailedColourPassDiscardsThePendingImagesAndFailsTheNextDrawing) {
  services.processPending = [](Pdev*, ImageBlockCache*, bool) { return -6; };
  std::vector<uint8_t> a = {1, 1, 1, 0};
  SURFOBJ band = Bitmap(BMF_24BPP, 1, 1, a, 4);
  ASSERT_TRUE(BitBlt(&band, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC));
  Take();
  EXPECT_FALSE(BitBlt(nullptr, nullptr, {0, 0, 5, 5}, {0, 0}, 0xFFFF)) << "the fill that needed the flush";
  EXPECT_EQ(0, pdev.imageCache->count);
  EXPECT_TRUE(Take().empty());
}

}  // namespace

namespace {

// What the compression stage was handed: the image as it goes out.
struct Captured {
  ImageDescriptor image;
  std::vector<uint8_t> data;
  bool forceGrey = false;
};
Captured& Last() {
  static Captured c;
  return c;
}

class ImageStagesTest : public BlitOutputTest {
 protected:
  void SetUp() override {
    BlitOutputTest::SetUp();
    withBrush = false;
    Last() = Captured();
    services.compressBlock = [](Pdev*, ImageSpool*, ImageDescriptor* image, uint8_t* data, int, int32_t) {
      Last().image = *image;
      Last().data.assign(data, data + image->head.dataBytes);
      return static_cast<int>(kCompressNone);
    };
    out_SetServices(&services);
  }
  OutputServices services{};
};

TEST_F(ImageStagesTest, AMasksColourIsClassifiedBeforeThePipelineTakesItAsSuch) {
  static std::vector<std::string> steps;
  steps.clear();
  services.classify = [](Pdev*, const uint8_t*, uint32_t, uint32_t, const uint8_t*, uint32_t, int, int) {
    steps.push_back("classify");
    return 0;
  };
  services.convertColors = [](Pdev*, const uint8_t* in, uint8_t* out, uint32_t, uint32_t, int, bool classified) {
    steps.push_back(classified ? "classified colour" : "colour");
    std::memcpy(out, in, 3);
    return static_cast<int>(kColorRgb);
  };
  withBrush = true;
  ULONG blackFirst[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ bw{0, XO_TABLE, 0, 0, 2, blackFirst};
  std::vector<uint8_t> bits = {0xF0};
  SURFOBJ logo = Bitmap(BMF_1BPP, 8, 1, bits, 1);
  ASSERT_TRUE(BitBlt(&logo, &bw, {0, 0, 8, 1}, {0, 0}, 0xB8B8));
  EXPECT_EQ((std::vector<std::string>{"classify", "classified colour"}), steps);
  // A fill's colour is not classified: the pipeline tests it itself.
  steps.clear();
  ASSERT_TRUE(BitBlt(nullptr, nullptr, {0, 0, 8, 1}, {0, 0}, 0xF0F0));
  EXPECT_EQ(std::vector<std::string>{"colour"}, steps);
}

TEST_F(ImageStagesTest, AGreyAnswerMakesGreyKinds) {
  services.convertImage = [](Pdev*, uint8_t* data, uint32_t w, uint32_t h, uint8_t* palette, uint32_t count, int kind,
                             int, bool forceGrey) {
    Last().forceGrey = forceGrey;
    if (kind == 4)
      for (uint32_t i = 0; i < w * h; ++i) data[i] = data[3 * i];
    else
      for (uint32_t i = 0; i < count; ++i) palette[i] = palette[3 * i];
    return static_cast<int>(kColorGrey);
  };
  std::vector<uint8_t> rgb = {9, 9, 9, 7, 7, 7, 0, 0};
  SURFOBJ photo = Bitmap(BMF_24BPP, 2, 1, rgb, 8);
  ASSERT_TRUE(BitBlt(&photo, nullptr, {0, 0, 2, 1}, {0, 0}, 0xCCCC));
  EXPECT_EQ(3, Last().image.head.imageKind);
  EXPECT_EQ((std::vector<uint8_t>{9, 7}), Last().data) << "a third of the bytes";
  EXPECT_EQ("ZK_DrawImage(0,0,{1 0 0 1 0 0},2,1,0,0,0,1,3,0,0,0,null,1,8,1,2,null,[0907],0)", Take().back());

  ULONG bw[2] = {0xFFFFFF, 0x000000};
  XLATEOBJ mono{0, XO_TABLE, 0, 0, 2, bw};
  std::vector<uint8_t> bits = {0x80};
  SURFOBJ logo = Bitmap(BMF_1BPP, 8, 1, bits, 1);
  ASSERT_TRUE(BitBlt(&logo, &mono, {0, 0, 8, 1}, {0, 0}, 0x8888));
  EXPECT_TRUE(Last().forceGrey) << "black and white under another operation than a copy";
  EXPECT_EQ("ZK_DrawImage(0,0,{1 0 0 1 0 0},8,1,0,0,0,1,10,8,2,2,[ff00],1,1,1,1,null,[80],0)", Take().back());
  ASSERT_TRUE(BitBlt(&logo, &mono, {0, 0, 8, 1}, {0, 0}, 0xCCCC));
  EXPECT_FALSE(Last().forceGrey) << "a plain copy keeps its palette";
}

TEST_F(ImageStagesTest, TheColourAnswerOfAnImageDecidesItsFate) {
  std::vector<uint8_t> rgb = {9, 9, 9, 0};
  SURFOBJ photo = Bitmap(BMF_24BPP, 1, 1, rgb, 4);
  services.convertImage = [](Pdev*, uint8_t*, uint32_t, uint32_t, uint8_t*, uint32_t, int, int, bool) {
    return static_cast<int>(kColorRgb);
  };
  EXPECT_TRUE(BitBlt(&photo, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC));
  EXPECT_EQ(4, Last().image.head.imageKind);
  services.convertImage = [](Pdev*, uint8_t*, uint32_t, uint32_t, uint8_t*, uint32_t, int, int, bool) { return -1; };
  Take();
  EXPECT_FALSE(BitBlt(&photo, nullptr, {0, 0, 1, 1}, {0, 0}, 0xCCCC));
  for (const std::string& c : Take()) EXPECT_NE(0u, c.rfind("ZK_DrawImage", 0)) << c;
}

TEST_F(ImageStagesTest, AJobThatCodesImagesWidensFourBitRowsToBytes) {
  pdev.imageSpool->compression = 8;
  ULONG table[16] = {};
  XLATEOBJ palette{0, XO_TABLE, 0, 0, 16, table};
  std::vector<uint8_t> bits = {0x12, 0x34, 0x50, 0, 0x67, 0x89, 0xA0, 0};
  SURFOBJ source = Bitmap(BMF_4BPP, 5, 2, bits, 4);
  ASSERT_TRUE(BitBlt(&source, &palette, {0, 0, 5, 2}, {0, 0}, 0xCCCC));
  EXPECT_EQ(8, Last().image.head.bitsPerComponent);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Last().data);
}

ImgRowBuffer*& PageTurnBuffer() {
  static ImgRowBuffer* buffer = nullptr;
  return buffer;
}

TEST_F(ImageStagesTest, ImagesOfTurnedPagesAreTurnedOnceLargerThan64) {
  PageTurnBuffer() = img_CreateRowBuffer();
  ASSERT_NE(nullptr, PageTurnBuffer());
  services.turnBuffer = [](Pdev*) { return PageTurnBuffer(); };
  const uint32_t w = 65, h = 66;
  std::vector<uint8_t> pixels(w * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) pixels[y * w + x] = static_cast<uint8_t>(x * 3 + y);
  std::vector<ULONG> grey(256);
  XLATEOBJ palette{0, XO_TABLE, 0, 0, 256, grey.data()};
  SURFOBJ source = Bitmap(BMF_8BPP, w, h, pixels, w);
  ASSERT_TRUE(BitBlt(&source, &palette, {10, 20, 10 + 130, 20 + 66}, {0, 0}, 0xCCCC));
  const ZkImageArgs& head = Last().image.head;
  EXPECT_EQ(h, head.width);
  EXPECT_EQ(w, head.height);
  EXPECT_EQ(10.0f, head.left);
  EXPECT_EQ(86.0f, head.top) << "the target's bottom";
  const float m[6] = {head.matrix[0], head.matrix[1], head.matrix[2], head.matrix[3], head.matrix[4], head.matrix[5]};
  EXPECT_EQ((std::vector<float>{0.0f, 0.5f, -1.0f, 0.0f, 0.0f, 0.0f}), std::vector<float>(m, m + 6));
  bool same = true;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) same = same && Last().data[x * h + (h - 1 - y)] == pixels[y * w + x];
  EXPECT_TRUE(same) << "row x holds source column x from the bottom row up";

  EXPECT_EQ(w * h, PageTurnBuffer()->capacity) << "turned in the page's buffer";

  SURFOBJ small = Bitmap(BMF_8BPP, 64, 66, pixels, 64);
  ASSERT_TRUE(BitBlt(&small, &palette, {0, 0, 64, 66}, {0, 0}, 0xCCCC));
  EXPECT_EQ(64, Last().image.head.width) << "64 wide is not turned";
  img_FreeRowBuffer(PageTurnBuffer());
  PageTurnBuffer() = nullptr;
}

}  // namespace
