// The recorded drawing stream: what the recorder writes in each channel mode,
// what the player makes of it (and of damaged streams), and that a page drawn
// directly and the same page recorded and played make the same calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/job/player.h"
#include "render/job/recorder.h"
#include "tests/render/draw_double.h"
#include <winsys/sim.h>

namespace draw_stream_test {

using drawdouble::Calls;
using drawdouble::MemoryStream;

namespace {

std::string Hex(const std::vector<uint8_t>& b) {
  std::string s;
  char x[4];
  for (uint8_t c : b) {
    std::snprintf(x, sizeof x, "%02x", c);
    s += x;
  }
  return s;
}

std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Opcode bytes as hex.
std::string Op(const char* two) { return Hex({static_cast<uint8_t>(two[0]), static_cast<uint8_t>(two[1])}); }

// An image head without mask or source, uncompressed.
ZkImageArgs Uncompressed() {
  ZkImageArgs i{};
  i.maskFlag = 1, i.sourceFlag = 1, i.compression = 1;
  return i;
}

// A glyph block: four bytes, its total length (little-endian), then the rest.
std::vector<uint8_t> GlyphBlock(uint32_t length) {
  std::vector<uint8_t> g(length);
  g[0] = 1, g[1] = 2, g[2] = 3, g[3] = 4;
  for (int i = 0; i < 4; ++i) g[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  for (uint32_t i = 8; i < length; ++i) g[i] = static_cast<uint8_t>(i * 7);
  return g;
}

class DrawStream : public testing::Test {
 protected:
  void SetUp() override { Calls() = drawdouble::State(); }
  void TearDown() override { EXPECT_EQ(m.out.pooled, 0u) << "pool blocks left"; }

  int Play(uint32_t chunk = 1024) {
    m.pos = 0;
    std::vector<uint8_t> buffer(chunk);
    return ply_PlayPage(&m.ch, chunk, buffer.data());
  }
  int PlayHex(const std::string& hex, uint32_t chunk = 1024) {
    m.bytes = Bytes(hex);
    return Play(chunk);
  }
  std::vector<std::string>& Log() { return Calls().log; }

  MemoryStream m;
};

// ---- the recorder's bytes -----------------------------------------------------------

TEST_F(DrawStream, RecordsAreWrittenBigEndianInRecordOrder) {
  const uint16_t dashes[3] = {1, 2, 0x0304};
  const int32_t fixedPoint[2] = {160, -32};
  const struct {
    const char* what;
    std::function<int(DrawChannel*)> emit;
    std::string bytes;
  } cases[] = {
      {"clip", [](DrawChannel* c) { return rec_SetRectangleClip(c, -10, 5, 100, 200); }, Op("AB") + "fff60005006400c8"},
      {"clip from floats, stored left top right bottom",
       [](DrawChannel* c) { return rec_SetRectangleClipF(c, 1.0f, -2.0f, 10.0f, 1.5f); },
       Op("Ab") + "3f800000" + "3fc00000" + "41200000" + "c0000000"},
      {"line type without dashes", [](DrawChannel* c) { return rec_SetLineType(c, 0x102, 9, 3, nullptr); },
       Op("AH") + "02"},
      {"dashed line type", [&](DrawChannel* c) { return rec_SetLineType(c, 6, 7, 3, dashes); },
       Op("AH") + "06" + "0007" + "03" + "0001" + "0002" + "0304"},
      {"28.4 line path", [&](DrawChannel* c) { return rec_AddLinePathF(c, 1, fixedPoint); },
       Op("Bp") + "0001" + "41200000" + "c0000000"},
      {"graphics mode, first flag", [](DrawChannel* c) { return rec_SetGraphicsMode(c, 1, 0); }, "464601"},
      {"graphics mode, second flag", [](DrawChannel* c) { return rec_SetGraphicsMode(c, 0, 5); }, "464604"},
      {"rgb colour", [](DrawChannel* c) { return rec_SetSolidColor(c, 1, 4, 0x123456); }, Op("AM") + "0104123456"},
      {"grey colour", [](DrawChannel* c) { return rec_SetSolidColor(c, 1, 3, 0x1280); }, Op("AM") + "010380"},
      {"job start", [](DrawChannel* c) { return rec_StartJob(c, 0xC1, 0x10002, 3); }, Op("EA") + "c1" + "0002" + "0003"},
      {"pattern resolution", [](DrawChannel* c) { return rec_SetPatternResolution(c, 9, 600); }, Op("FA") + "09" + "0258"},
      {"rop", [](DrawChannel* c) { return rec_SetRopMode(c, 0x1CC, 0xA1B2C3D4); }, Op("AL") + "cc" + "a1b2c3d4"},
      {"one-byte states take the low byte", [](DrawChannel* c) { return rec_SetLineCap(c, 0x201); }, Op("AE") + "01"},
  };
  for (const auto& c : cases) {
    m.bytes.clear();
    EXPECT_EQ(c.emit(&m.ch), 0) << c.what;
    EXPECT_EQ(Hex(m.bytes), Hex(Bytes(c.bytes))) << c.what;
  }
  EXPECT_TRUE(Log().empty()) << "mode 2 calls nothing";
}

TEST_F(DrawStream, RawWritersAndCallerErrors) {
  const uint8_t raw[3] = {0xAB, 0xCD, 0xEF};
  ASSERT_EQ(rec_PutU8(&m.ch, 0x12) | rec_PutU16(&m.ch, 0x3456) | rec_PutU32(&m.ch, 0x789ABCDE) |
                rec_PutFloat(&m.ch, -2.0f) | rec_PutBytes(&m.ch, raw, 3) | rec_PutBytes(&m.ch, nullptr, 0),
            0);
  EXPECT_EQ(Hex(m.bytes), "12" "3456" "789abcde" "c0000000" "abcdef");
  // Arrays and blocks the caller promised but did not pass are refused before anything is written.
  const std::vector<uint8_t> shortGlyphs = GlyphBlock(8);
  std::vector<uint8_t> tooShort = shortGlyphs;
  tooShort[4] = 7;
  m.bytes.clear();
  for (int16_t mode : {kDrawModePrinter, kDrawModeRecord}) {
    m.mode = mode;
    EXPECT_EQ(rec_PutBytes(&m.ch, nullptr, 3), -1);
    EXPECT_EQ(rec_AddLinePath(&m.ch, 2, nullptr), -1);
    EXPECT_EQ(rec_AddLinePathF(&m.ch, 1, nullptr), -1);
    EXPECT_EQ(rec_AddBezierPath(&m.ch, 1, nullptr), -1);
    EXPECT_EQ(rec_SetLineType(&m.ch, 6, 0, 2, nullptr), -1);
    EXPECT_EQ(rec_SetMaskPattern(&m.ch, 0, 0, 1, 3, 0, 8, 2, nullptr), -1);
    EXPECT_EQ(rec_SetRasterPattern(&m.ch, 0, 0, 1, 4, 8, 1, 1, 0, 3, nullptr), -1);
    EXPECT_EQ(rec_ImageData(&m.ch, nullptr, 1), -1);
    EXPECT_EQ(rec_DrawDataFont(&m.ch, 0, 0, 0, tooShort.data()), -1);
    EXPECT_EQ(rec_DrawDataFont(&m.ch, 0, 0, 0, nullptr), -1);
    EXPECT_EQ(rec_SendJobHeader(&m.ch, nullptr, 8, true), -1);
  }
  EXPECT_TRUE(m.bytes.empty());
  EXPECT_TRUE(Log().empty());
  // A glyph block of exactly its eight-byte head is whole.
  m.mode = kDrawModeRecord;
  EXPECT_EQ(rec_DrawDataFont(&m.ch, 0, 0, 0, shortGlyphs.data()), 0);
  EXPECT_EQ(m.bytes.size(), 2u + 12u + 8u);
}

TEST_F(DrawStream, ColourSpaceOtherThanGreyOrRgbFailsAfterTheBytesBeforeIt) {
  EXPECT_EQ(rec_SetSolidColor(&m.ch, 1, 5, 0x123456), -1);
  EXPECT_EQ(Hex(m.bytes), Op("AM") + "0105");
  m.mode = kDrawModePrinter;
  EXPECT_EQ(rec_SetSolidColor(&m.ch, 1, 5, 0x123456), -1);
  EXPECT_TRUE(Log().empty()) << "the library is not called with an invalid space";
}

TEST_F(DrawStream, PatternsCarryTheBackgroundRegisters) {
  // Mode flag 1 makes background mode 2; a grey is kept as its byte times 0x010101.
  rec_SetBackgroundColor(&m.ch, 0, 3, 1, 0x7F);
  ASSERT_EQ(rec_SetHatchPattern(&m.ch, -1, 2, 5, 4, 0x3A, 0xAABBCC), 0);
  EXPECT_EQ(Hex(m.bytes), Op("AN") + "ffff0002" + "05" + "04aabbcc" + "3a" + "02" + "03" + "7f");
  EXPECT_EQ(m.context.backgroundColor, 0x7F7F7Fu);
  m.bytes.clear();
  rec_SetBackgroundColor(&m.ch, 0, 4, 2, 0x010203);
  ASSERT_EQ(rec_SetHatchPattern(&m.ch, 0, 0, 1, 3, 0, 0x11), 0);
  EXPECT_EQ(Hex(m.bytes), Op("AN") + "00000000" + "01" + "0311" + "00" + "01" + "04" + "010203");
  // An invalid background space fails the pattern emitters.
  rec_SetBackgroundColor(&m.ch, 0, 7, 0, 0);
  EXPECT_EQ(rec_SetHatchPattern(&m.ch, 0, 0, 1, 3, 0, 0x11), -1);
  const uint8_t bits[2] = {0xF0, 0x0F};
  EXPECT_EQ(rec_SetMaskPattern(&m.ch, 0, 0, 1, 3, 0, 9, 1, bits), -1);
}

TEST_F(DrawStream, JobBlobPayloadAndPageStartSizes) {
  std::vector<uint8_t> blob(108);
  blob[0] = 108, blob[4] = 100;
  for (size_t i = 8; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(rec_SendJobHeader(&m.ch, blob.data(), 108, true), 0);
  EXPECT_EQ(m.bytes, std::vector<uint8_t>(blob.begin() + 8, blob.end()));
  EXPECT_EQ(rec_SendJobHeader(&m.ch, blob.data(), 7, true), -1);

  m.bytes.clear();
  m.context.printer = nullptr;
  EXPECT_EQ(rec_StartPage(&m.ch), -1) << "no printer block";
  m.context.printer = &m.printer;
  ASSERT_EQ(rec_StartPage(&m.ch), 0);
  EXPECT_EQ(m.bytes.size(), 622u);
  EXPECT_EQ(m.bytes[2], 48);
  EXPECT_EQ(m.bytes[2 + 48 + 552], 20);
}

TEST_F(DrawStream, ImageTailGoesWithTheHeadOnlyWhenUncompressed) {
  ZkImageArgs image = Uncompressed();
  image.width = 2, image.height = 2;
  ASSERT_EQ(rec_DrawImage(&m.ch, image), 0);
  const size_t head = 2 + 32 + 4 + 1 + 1;
  EXPECT_EQ(m.bytes.size(), head) << "no source: the record ends at the source flag";

  image.sourceFlag = 2;
  image.imageKind = 8, image.paletteKind = 1, image.paletteEntries = 2, image.paletteBytes = 6;
  const uint8_t palette[6] = {1, 2, 3, 4, 5, 6};
  image.palette = palette;
  image.bitsPerComponent = 8;
  image.dataBytes = 4;
  m.bytes.clear();
  ASSERT_EQ(rec_DrawImage(&m.ch, image), 0);
  const std::string tail = "08" "01" "0002" "0006" "010203040506" "01" "08" "01" "00000004";
  EXPECT_EQ(Hex(m.bytes).substr(2 * head), tail);

  image.compression = 4;
  m.bytes.clear();
  ASSERT_EQ(rec_DrawImage(&m.ch, image), 0);
  EXPECT_EQ(m.bytes.size(), head);
  ASSERT_EQ(rec_PutImageCompression(&m.ch, image), 0);
  EXPECT_EQ(Hex(m.bytes).substr(2 * head), "08" "01" "0002" "0006" "010203040506" "01" "08" "04" "00000004");

  // Straight to the printer the tail is never written: the direct call holds the whole image.
  m.mode = kDrawModePrinter;
  m.bytes.clear();
  ASSERT_EQ(rec_PutImageCompression(&m.ch, image), 0);
  EXPECT_TRUE(m.bytes.empty());
}

// ---- channel modes --------------------------------------------------------------------

TEST_F(DrawStream, ModeDecidesBetweenCallAndRecordAndCallsFirst) {
  // Each write notes how many calls had been made before it.
  std::vector<size_t> callsAtWrite;
  struct Probe {
    MemoryStream* m;
    std::vector<size_t>* at;
  } probe{&m, &callsAtWrite};
  m.ch.owner = &probe;
  m.ch.write = [](void* o, uint32_t n, const void* b) {
    auto* p = static_cast<Probe*>(o);
    p->at->push_back(Calls().log.size());
    const uint8_t* bytes = static_cast<const uint8_t*>(b);
    p->m->bytes.insert(p->m->bytes.end(), bytes, bytes + n);
    return static_cast<int64_t>(n);
  };
  const struct {
    int16_t mode;
    bool calls, writes;
  } modes[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, true}, {4, true, true}, {5, false, false}};
  for (const auto& c : modes) {
    m.mode = c.mode;
    m.bytes.clear();
    Log().clear();
    callsAtWrite.clear();
    EXPECT_EQ(rec_SetLineWidth(&m.ch, 3), 0) << c.mode;
    EXPECT_EQ(Log().size(), c.calls ? 1u : 0u) << c.mode;
    EXPECT_EQ(Hex(m.bytes), c.writes ? Op("AD") + "0003" : "") << c.mode;
    if (c.calls && c.writes) {
      EXPECT_EQ(callsAtWrite, std::vector<size_t>{1}) << "the call comes first";
    }
  }
  // A failing call writes nothing, in mode 4 as in mode 1.
  m.mode = kDrawModePrinterAndFile;
  m.bytes.clear();
  Calls().failName = "ZK_SetLineWidth";
  EXPECT_EQ(rec_SetLineWidth(&m.ch, 3), -1);
  EXPECT_TRUE(m.bytes.empty());
}

TEST_F(DrawStream, FailedWriteAnswersMinusOne) {
  m.failWriteAt = 0;
  EXPECT_EQ(rec_InitPath(&m.ch), -1);
  EXPECT_EQ(rec_PutU8(&m.ch, 1), -1);
  // A long block fails where the channel refuses it; the head written before it stays.
  m.failWriteAt = 20;
  const uint8_t raster[300] = {};
  EXPECT_EQ(rec_SetRasterPattern(&m.ch, 0, 0, 1, 4, 8, 4, 4, 0, sizeof raster, raster), -1);
  EXPECT_EQ(m.bytes.size(), 18u);
}

TEST_F(DrawStream, DirectImageWaitsForItsLastDataBlock) {
  m.mode = kDrawModePrinter;
  ZkImageMaskArgs mask{};
  mask.width = 8, mask.height = 3, mask.length = 3;
  ASSERT_EQ(rec_DrawImageMask(&m.ch, mask), 0);
  const uint8_t rows[3] = {0x81, 0x42, 0x24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Log().empty()) << "drawn before block " << i;
    ASSERT_EQ(rec_ImageData(&m.ch, rows + i, 1), 0);
  }
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_NE(Log()[0].find("[814224]"), std::string::npos) << Log()[0];
  EXPECT_EQ(rec_ImageData(&m.ch, rows, 1), -1) << "a fourth block has no image";
  // A block beyond the expected count is refused without writing past the buffer.
  ASSERT_EQ(rec_DrawImageMask(&m.ch, mask), 0);
  EXPECT_EQ(rec_ImageData(&m.ch, rows, 2), 0);
  EXPECT_EQ(rec_ImageData(&m.ch, rows, 2), -1);
  EXPECT_EQ(Log().size(), 1u);
}

// ---- round trip -----------------------------------------------------------------------

TEST_F(DrawStream, PlayedRecordingMakesTheCallsOfTheDirectPage) {
  const float axis[6] = {1, 0, 0, -1, 0.5f, 7000.25f};
  const float rect[4] = {1.5f, 2.5f, 300.75f, -4};
  const float arc[6] = {1, 2, 3, 4, 5, 6};
  const int32_t points[6] = {1, -2, 300, 40000, -32768, 7};
  const int32_t fixed[6] = {16, 33, -160, 8, 1, -1};
  const uint16_t dashes[2] = {5, 10};
  const float floatDashes[3] = {0.5f, 1, 2};
  const uint8_t maskBits[6] = {0xF0, 0x80, 0x0F, 0x01, 0xAA, 0x55};
  const uint8_t raster[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  const std::vector<uint8_t> glyphs = GlyphBlock(21);
  std::vector<uint8_t> pixels(3 * 40 * 20);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31);

  ZkImageArgs image = Uncompressed();
  image.left = 10, image.top = 20;
  image.matrix[0] = 40, image.matrix[3] = 20;
  image.width = 40, image.height = 20;
  image.maskFlag = 2, image.maskKind = 1, image.maskBytes = 100;
  image.sourceFlag = 2, image.imageKind = 3, image.bitsPerComponent = 8;
  image.dataBytes = static_cast<uint32_t>(pixels.size());
  ZkImageArgs paletted = image;
  paletted.maskFlag = 1, paletted.maskBytes = 0;
  paletted.imageKind = 9, paletted.paletteKind = 2, paletted.paletteEntries = 2, paletted.paletteBytes = 6;
  paletted.palette = palette;
  paletted.dataBytes = 40 * 20;
  ZkImageMaskArgs mask{};
  mask.x = 1, mask.y = 2, mask.width = 16, mask.height = 3, mask.polarity = 7, mask.length = 6;
  mask.transform[0] = 16;

  const std::vector<std::function<int(DrawChannel*)>> page = {
      [&](DrawChannel* c) { return rec_StartJob(c, 0x80, 1, 2); },
      [&](DrawChannel* c) { return rec_StartPage(c); },
      [&](DrawChannel* c) { return rec_SetAxis(c, axis); },
      [&](DrawChannel* c) { return rec_InitClip(c); },
      [&](DrawChannel* c) { return rec_SetRectangleClip(c, -10, 5, 100, 200); },
      [&](DrawChannel* c) { return rec_SetRectangleClipF(c, 1.9f, -2.9f, 1e10f, 3); },
      [&](DrawChannel* c) { return rec_ClipPath(c); },
      [&](DrawChannel* c) { return rec_SetLineWidth(c, 0x10005); },
      [&](DrawChannel* c) { return rec_SetLineWidthF(c, 0.25f); },
      [&](DrawChannel* c) { return rec_SetLineCap(c, 2); },
      [&](DrawChannel* c) { return rec_SetLineJoin(c, 1); },
      [&](DrawChannel* c) { return rec_SetMiterLimit(c, 10); },
      [&](DrawChannel* c) { return rec_SetMiterLimitF(c, 2.5f); },
      [&](DrawChannel* c) { return rec_SetLineType(c, 6, 3, 2, dashes); },
      [&](DrawChannel* c) { return rec_SetLineType(c, 1, 3, 2, dashes); },
      [&](DrawChannel* c) { return rec_SetLineTypeF(c, 6, 0.75f, 3, floatDashes); },
      [&](DrawChannel* c) { return rec_AdjustStroke(c, 1); },
      [&](DrawChannel* c) { return rec_SetFillMode(c, 2); },
      [&](DrawChannel* c) { return rec_SetDrawMode(c, 3); },
      [&](DrawChannel* c) { return rec_SetRopMode(c, 0xCC, 0xDEADBEEF); },
      [&](DrawChannel* c) { return rec_SetSolidColor(c, 1, 4, 0x123456); },
      [&](DrawChannel* c) { return rec_SetSolidColor(c, 2, 3, 0x80); },
      [&](DrawChannel* c) { return rec_SetBackgroundColor(c, 0, 4, 1, 0xA0B0C0); },
      [&](DrawChannel* c) { return rec_SetHatchPattern(c, 3, -4, 2, 4, 0x5C, 0x010203); },
      [&](DrawChannel* c) { return rec_SetHatchPatternF(c, 3.7f, -4.7f, 2, 3, 0x5C, 0x44); },
      [&](DrawChannel* c) { return rec_SetMaskPattern(c, 8, 9, 1, 4, 0xFF0000, 12, 3, maskBits); },
      [&](DrawChannel* c) { return rec_SetBackgroundColor(c, 0, 3, 0, 0x33); },
      [&](DrawChannel* c) { return rec_SetMaskPatternF(c, -8.5f, 9.5f, 1, 3, 0x10, 12, 3, maskBits); },
      [&](DrawChannel* c) { return rec_SetRasterPattern(c, 1, 2, 1, 4, 8, 2, 1, 0, sizeof raster, raster); },
      [&](DrawChannel* c) { return rec_SetGraphicsMode(c, 7, 0); },
      [&](DrawChannel* c) { return rec_SetPatternResolution(c, 1, 300); },
      [&](DrawChannel* c) { return rec_InitPath(c); },
      [&](DrawChannel* c) { return rec_MovePoint(c, -5, 70000); },
      [&](DrawChannel* c) { return rec_MovePointF(c, 0.125f, -3); },
      [&](DrawChannel* c) { return rec_AddLinePath(c, 3, points); },
      [&](DrawChannel* c) { return rec_AddLinePathFrom(c, 2, points, 9, 9); },
      [&](DrawChannel* c) { return rec_AddLinePathF(c, 3, fixed); },
      [&](DrawChannel* c) { return rec_AddBezierPath(c, 1, fixed); },
      [&](DrawChannel* c) { return rec_ClosePath(c); },
      [&](DrawChannel* c) { return rec_DrawPath(c); },
      [&](DrawChannel* c) { return rec_DrawEllipseArc(c, arc); },
      [&](DrawChannel* c) { return rec_DrawRectangle(c, 1, 2, -3, 4); },
      [&](DrawChannel* c) { return rec_DrawRectangleF(c, rect); },
      [&](DrawChannel* c) { return rec_DrawImageMask(c, mask); },
      [&](DrawChannel* c) { return rec_ImageData(c, maskBits, 2); },
      [&](DrawChannel* c) { return rec_ImageData(c, maskBits + 2, 4); },
      [&](DrawChannel* c) { return rec_DrawImage(c, image); },
      [&](DrawChannel* c) { return rec_ImageData(c, pixels.data(), 100); },  // the mask
      [&](DrawChannel* c) { return rec_ImageData(c, pixels.data(), 1000); },
      [&](DrawChannel* c) { return rec_ImageData(c, pixels.data() + 1000, 1400); },
      [&](DrawChannel* c) { return rec_DrawImage(c, paletted); },
      [&](DrawChannel* c) { return rec_ImageData(c, pixels.data() + 5, 800); },
      [&](DrawChannel* c) {
        ZkImageArgs compressed = paletted;
        compressed.compression = 4;
        return rec_DrawImage(c, compressed) | rec_PutImageCompression(c, compressed) |
               rec_ImageData(c, pixels.data(), 800);
      },
      [&](DrawChannel* c) { return rec_DrawDataFont(c, 1.5f, 2.5f, 77, glyphs.data()); },
      [&](DrawChannel* c) { return rec_DrawDataFontAt(c, 65535, 3, glyphs.data()); },
      [&](DrawChannel* c) { return rec_DrawDataFontAtF(c, -1.25f, 3, glyphs.data()); },
      [&](DrawChannel* c) { return rec_EndPage(c); },
      [&](DrawChannel* c) { return rec_ShowPage(c); },
      [&](DrawChannel* c) { return rec_EndJob(c); },
  };

  MemoryStream direct;
  for (MemoryStream* s : {&direct, &m}) {
    s->context.page48.body[0] = 7, s->context.page20.body[1] = 9;
    s->printer.printer = 0x1234;
    s->color.colorModel = 3;
  }
  direct.mode = kDrawModePrinter;
  for (size_t i = 0; i < page.size(); ++i) ASSERT_EQ(page[i](&direct.ch), 0) << "direct call " << i;
  EXPECT_TRUE(direct.bytes.empty());
  const std::vector<std::string> directLog = Log();

  Log().clear();
  for (size_t i = 0; i < page.size(); ++i) ASSERT_EQ(page[i](&m.ch), 0) << "record " << i;
  EXPECT_TRUE(Log().empty());
  m.context.backgroundSpace = m.context.backgroundMode = 0;  // the player works from what the records carry
  m.context.backgroundColor = 0;
  ASSERT_EQ(Play(), kPlayDone);
  EXPECT_EQ(Log(), directLog);
  // The same from a small buffer over a store that answers in short pieces:
  // blocks are read straight into their destination across many refills.
  Log().clear();
  m.readPiece = 5;
  ASSERT_EQ(Play(16), kPlayDone);
  EXPECT_EQ(Log(), directLog);
  EXPECT_EQ(m.context.backgroundColor, 0x333333u) << "a played mask pattern sets the registers";
  EXPECT_EQ(direct.out.pooled, 0u);
}

// ---- the player --------------------------------------------------------------------------

TEST_F(DrawStream, PlayerReadsTheFormatsValues) {
  const struct {
    const char* what;
    std::string stream;
    std::string call;
  } cases[] = {
      {"signed 16-bit", Op("AB") + "fffe000100020003", "ZK_SetRectangleClip(1,-2,1,2,3)"},
      {"float truncated", Op("Ab") + "bfc00000" + "3fc00000" + "7f800000" + "ff800000",
       "ZK_SetRectangleClip(1,-1,1,2147483647,-2147483648)"},
      {"grey widened", Op("AM") + "020380", "ZK_SetSolidColor(2,3,[80])"},
      {"rgb", Op("AM") + "0204123456", "ZK_SetSolidColor(2,4,[123456])"},
      {"dashed, no dashes", Op("AH") + "06" + "0002" + "00", "ZK_SetLineType(6,2,0,null)"},
      {"not dashed", Op("AH") + "02", "ZK_SetLineType(2,0,0,null)"},
      {"graphics mode flags", "464605", "ZK_SetGraphicsMode(1,1)"},
      {"job kind from the flag byte", Op("EA") + "c0" + "0001" + "0002",
       "ZK_StartJob(3)|ZK_SetRasterSmoothingMode(1,2)"},
      {"pattern resolution drops its first byte", Op("FA") + "ff" + "012c", "ZK_SetPatternResolution(300)"},
      {"filler between records", "00" + Op("BA") + "0000" + Op("BD"), "ZK_InitPath()|ZK_DrawPath()"},
      {"lone class byte at the end", Op("BA") + "41", "ZK_InitPath()"},
      {"empty point list", Op("BP") + "0000", "ZK_AddLinePath(0,{})"},
      {"empty raster pattern", Op("AP") + "00010002" + "010408" + "00000000" + "00" + "00000000",
       "ZK_SetRasterPattern(1,2,1,4,8,0,0,0,0,[])"},
      {"scanline runs read over", Op("C,") + "0001" + "41" + "8105" + "c001" + Op("BC"), "ZK_ClosePath()"},
      {"image without source draws nothing", Op("Cq") + std::string(64, '0') + "00020002" + "01" + "01" + Op("BC"),
       "ZK_ClosePath()"},
      {"records without a call", Op("DI") + "0001000200000000" + Op("DH") + "00000000" + "00000006abcd" +
                                     Op("DA") + std::string(56, '0') + "02abcd0102" + Op("BC"),
       "ZK_ClosePath()"},
      {"glyph runs; DC keeps its colour", Op("DC") + "0000000000000000" + "01" + "0001" + "00000000" + "0002abcd" +
                                              "01" + "0000" + "0000" + "0003" + "40" + "0000" + std::string(32, '0') +
                                              Op("DD") + "0000000000000000" + "01" + "0000" + "0000" + "01" + "0000" +
                                              "0000" + "0004" + "010203" + "0000" + std::string(32, '0'),
       ""},
  };
  for (const auto& c : cases) {
    Log().clear();
    EXPECT_EQ(PlayHex(c.stream), kPlayDone) << c.what;
    std::string joined;
    for (const std::string& line : Log()) joined += (joined.empty() ? "" : "|") + line;
    EXPECT_EQ(joined, c.call) << c.what;
  }
  EXPECT_EQ(m.context.backgroundColor, 0x404040u);

  // A played mask pattern leaves its background in the registers.
  Log().clear();
  ASSERT_EQ(PlayHex(Op("AO") + "0001fffe" + "02" + "03" + "ff" + "01" + "0009" + "0001" + "c080" + "02" + "04" + "010203"),
            kPlayDone);
  EXPECT_EQ(Log(), std::vector<std::string>{"ZK_SetMaskPattern(1,-2,2,3,4,1,[ff],[010203],2,9,1,[c080])"});
  EXPECT_EQ(m.context.backgroundColor, 0x010203u);
  EXPECT_EQ(m.context.backgroundSpace, 4);
  EXPECT_EQ(m.context.backgroundMode, 2);
}

TEST_F(DrawStream, VarintsReadSignAndMagnitude) {
  const struct {
    std::vector<uint8_t> bytes;
    int64_t value;
  } cases[] = {{{0x41}, -1}, {{0x81, 0x05}, 133}, {{0xC0, 0x01}, -1}, {{0x3F}, 63}, {{0xFF, 0xFF, 0x7F}, -1048575}};
  for (const auto& c : cases) {
    DrawVarint v;
    size_t used = 0;
    while (used < c.bytes.size() && !v.Take(c.bytes[used])) ++used;
    EXPECT_EQ(used + 1, c.bytes.size());
    EXPECT_EQ(v.Value(), c.value);
  }
}

TEST_F(DrawStream, ValuesAcrossBufferRefillsAreReadWhole) {
  // A float whose four bytes start at byte 1022 of a 1,024-byte buffer.
  std::string stream(2 * 1020, '0');
  stream += Op("Ad") + "3fc00000";
  ASSERT_EQ(PlayHex(stream), kPlayDone);
  ASSERT_EQ(Log(), std::vector<std::string>{"ZK_SetLineWidth(1.5)"});
  // The same with a store that answers in pieces of three bytes.
  Log().clear();
  m.readPiece = 3;
  ASSERT_EQ(Play(), kPlayDone);
  EXPECT_EQ(Log(), std::vector<std::string>{"ZK_SetLineWidth(1.5)"});
}

TEST_F(DrawStream, LongBlockReadOverAcrossRefills) {
  // A "DH" block of 3,000 bytes is read over through several refills; the record after it plays.
  std::string stream = Op("DH") + "00000000" + "00000bb8";
  stream += std::string(2 * (3000 - 4), 'a');
  stream += Op("BD");
  ASSERT_EQ(PlayHex(stream), kPlayDone);
  EXPECT_EQ(Log(), std::vector<std::string>{"ZK_DrawPath()"});
  // A buffer too small for any record, or none, is refused.
  std::vector<uint8_t> buffer(8);
  EXPECT_EQ(ply_PlayPage(&m.ch, 7, buffer.data()), kPlayStoreFailed);
  EXPECT_EQ(ply_PlayPage(&m.ch, 8, nullptr), kPlayStoreFailed);
  m.pos = 0;
  EXPECT_EQ(ply_PlayPage(&m.ch, 8, buffer.data()), kPlayDone);
}

TEST_F(DrawStream, LongDataBlockIsReadAcrossRefills) {
  std::vector<uint8_t> pixels(5000);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13 + i / 256);
  ZkImageArgs image = Uncompressed();
  image.width = 100, image.height = 50, image.sourceFlag = 2, image.imageKind = 3, image.bitsPerComponent = 8;
  image.dataBytes = 5000;
  ASSERT_EQ(rec_DrawImage(&m.ch, image), 0);
  ASSERT_EQ(rec_ImageData(&m.ch, pixels.data(), 5000), 0);
  ASSERT_EQ(rec_ShowPage(&m.ch), 0);
  for (uint32_t piece : {UINT32_MAX, 700u}) {
    Log().clear();
    m.readPiece = piece;
    ASSERT_EQ(Play(), kPlayDone);
    ASSERT_EQ(Log().size(), 2u);
    std::string expected;
    drawdouble::Bytes(expected, pixels.data(), pixels.size());
    EXPECT_NE(Log()[0].find(expected), std::string::npos);
    EXPECT_EQ(Log()[1], "ZK_ShowPage()");
  }
}

// Image data goes straight into the room the pending image holds for it;
// when no image waits for it (the pool refused the room) it is read over and
// the play goes on; a store that fails inside it drops the waiting image.
TEST_F(DrawStream, ImageDataWithoutItsImageIsReadOver) {
  std::vector<uint8_t> pixels(1500);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 5);
  ZkImageArgs image = Uncompressed();
  image.width = 500, image.height = 1, image.sourceFlag = 2, image.imageKind = 3, image.bitsPerComponent = 8;
  image.dataBytes = static_cast<uint32_t>(pixels.size());
  ASSERT_EQ(rec_DrawImage(&m.ch, image), 0);
  ASSERT_EQ(rec_ImageData(&m.ch, pixels.data(), image.dataBytes), 0);
  ASSERT_EQ(rec_DrawPath(&m.ch), 0);

  winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, winsys::sim::kAlways);
  EXPECT_EQ(Play(), kPlayDone);
  winsys::sim::ClearFaults();
  EXPECT_EQ(Log(), std::vector<std::string>{"ZK_DrawPath()"});

  // The store fails after the first kilobyte of the data.
  Log().clear();
  const auto read = m.ch.read;
  m.ch.read = [](void* o, uint32_t n, void* b) {
    auto* s = static_cast<MemoryStream*>(o);
    if (s->pos >= 1100) return -1;
    const size_t k = std::min<size_t>(n, 1100 - s->pos);
    std::memcpy(b, s->bytes.data() + s->pos, k);
    s->pos += k;
    return static_cast<int>(k);
  };
  EXPECT_EQ(Play(), kPlayStoreFailed);
  m.ch.read = read;
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(m.out.pooled, 0u) << "the waiting image is dropped";
}

TEST_F(DrawStream, DamagedStreamsAnswerTheirCodes) {
  const struct {
    const char* what;
    std::string stream;
    int result;
    size_t calls;  // calls made before the play stopped
  } cases[] = {
      {"last record ends exactly", Op("BA") + Op("AD") + "0001", kPlayDone, 2},
      {"cut inside a record", Op("Aa") + "3f800000" + "3f800000" + "3f800000", kPlayBadStream, 0},
      {"second byte without a slot", Op("BA") + Op("Az") + Op("BA"), kPlayBadStream, 1},
      {"class byte out of range", "47" + Op("BA"), kPlayBadStream, 0},
      {"refused record stops the play", Op("AQ") + Op("BA"), kPlayRefused, 0},
      {"B0 refused", "4230" + Op("BA"), kPlayRefused, 0},
      {"invalid colour space", Op("AM") + "0105" + "123456", kPlayRefused, 0},
      {"invalid background space", Op("An") + "0000000000000000" + "01" + "0311" + "00" + "02" + "09", kPlayRefused, 0},
      {"DH length below its own head", Op("DH") + "00000000" + "00000003", kPlayRefused, 0},
      {"DH block of its head alone", Op("DH") + "00000000" + "00000004" + Op("BA"), kPlayDone, 1},
      {"Cf cut inside its start point", Op("Cf") + "0000" + "3f800000", kPlayBadStream, 0},
      {"DE glyph block shorter than its head", Op("DE") + "000000000000000000000000" + "0102030407000000",
       kPlayRefused, 0},
      {"image rows of height 0", Op("Cq") + std::string(64, '0') + "00000000" + "01" + "02" + "03" + "01" + "08" +
                                     "01" + "00000004" + "01020304",
       kPlayRefused, 0},
      // Recorded lengths beyond the segment are refused before anything is allocated.
      {"point count past the segment", Op("BP") + "ffff" + "00010002", kPlayBadStream, 0},
      {"image data past the segment", Op("Cq") + std::string(64, '0') + "00010001" + "01" + "02" + "03" + "01" + "08" +
                                          "01" + "7fffffff" + "00",
       kPlayBadStream, 0},
      {"mask pattern past the segment", Op("AO") + "00000000" + "01" + "0311" + "01" + "ffff" + "ffff" + "00",
       kPlayBadStream, 0},
      {"glyph block past the segment", Op("DE") + "000000000000000000000000" + "01020304ffffff00" + "00",
       kPlayBadStream, 0},
      {"DH block past the segment", Op("DH") + "00000000" + "0003ffff" + "00", kPlayBadStream, 0},
      {"raster length past the segment", Op("AP") + "00000000" + "010408" + "00020002" + "00" + "ffffffff",
       kPlayBadStream, 0},
  };
  for (const auto& c : cases) {
    Log().clear();
    // A stream cut short must not get as far as asking for memory.
    winsys::sim::ClearFaults();
    if (c.result == kPlayBadStream) winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, winsys::sim::kAlways);
    EXPECT_EQ(PlayHex(c.stream), c.result) << c.what;
    EXPECT_EQ(winsys::sim::InjectedFaults("GlobalAlloc"), 0u) << c.what;
    winsys::sim::ClearFaults();
    EXPECT_EQ(Log().size(), c.calls) << c.what;
  }
}

TEST_F(DrawStream, RefusalsAndFailuresOfThePlay) {
  EXPECT_EQ(PlayHex(Op("AQ")), kPlayRefused);
  EXPECT_EQ(PlayHex(Op("DF")), kPlayRefused);
  EXPECT_EQ(m.debug, (std::vector<std::string>{"Store Data Error|BC Command", "Store Data Error|FE Command"}));

  // A library call that fails stops the play after it.
  Calls().failName = "ZK_InitPath";
  EXPECT_EQ(PlayHex(Op("BC") + Op("BA") + Op("BD")), kPlayRefused);
  EXPECT_EQ(Log(), (std::vector<std::string>{"ZK_ClosePath()", "ZK_InitPath()"}));
  // An image drawn with its data succeeds whatever the library answers; without data it fails.
  Calls().failName = "ZK_DrawImageMask";
  EXPECT_EQ(PlayHex(Op("Cp") + std::string(16, '0') + "00000000" + "00" + std::string(48, '0') + "00000001" + "ff"), kPlayDone);
  EXPECT_EQ(PlayHex(Op("Cp") + std::string(16, '0') + "00000000" + "00" + std::string(48, '0') + "00000000"), kPlayRefused);
  // Page start: only -1 fails.
  Calls().failName = "ZK_StartPage";
  Calls().failResult = 5;
  const std::string page = Op("Ec") + std::string(2 * 620, '0');
  EXPECT_EQ(PlayHex(page), kPlayDone);
  Calls().failResult = -1;
  EXPECT_EQ(PlayHex(page), kPlayRefused);

  // The store failing: -1, at once or inside a record.
  Calls().failName.clear();
  m.failRead = true;
  EXPECT_EQ(PlayHex(Op("BA")), kPlayStoreFailed);
  m.failRead = false;
  m.ch.read = [](void* o, uint32_t n, void* b) {
    auto* s = static_cast<MemoryStream*>(o);
    if (s->pos >= 3) return -1;
    std::memcpy(b, s->bytes.data(), 3);
    s->pos = 3;
    return 3;
  };
  EXPECT_EQ(PlayHex(Op("AD") + "00" + "01"), kPlayStoreFailed);
}

}  // namespace

}  // namespace draw_stream_test
