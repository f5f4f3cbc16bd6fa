// Writes the seed corpus of the player's fuzz target into the folder given:
// pages recorded with the recorder (state changes, patterns, paths, shapes,
// images, text, job and page records), the records only the player reads,
// each behind the two control bytes of the target.
#include <cstdio>
#include <string>
#include <vector>

#include "render/job/recorder.h"
#include "tests/render/draw_double.h"

namespace {

bool Save(const char* folder, int index, uint8_t control0, uint8_t control1, const std::vector<uint8_t>& stream) {
  const std::string path = std::string(folder) + "/seed" + std::to_string(index);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint8_t control[2] = {control0, control1};
  bool ok = std::fwrite(control, 1, 2, f) == 2 &&
            (stream.empty() || std::fwrite(stream.data(), 1, stream.size(), f) == stream.size());
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> StatePage() {
  drawdouble::MemoryStream m;
  DrawChannel* c = &m.ch;
  const float axis[6] = {1, 0, 0, -1, 0, 7000};
  const uint16_t dashes[2] = {4, 2};
  const float floatDashes[2] = {0.5f, 1.5f};
  const uint8_t bits[4] = {0xAA, 0x55, 0xAA, 0x55};
  const uint8_t raster[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  rec_StartJob(c, 0x40, 1, 1);
  rec_StartPage(c);
  rec_SetAxis(c, axis);
  rec_InitClip(c);
  rec_SetRectangleClip(c, -10, 5, 100, 200);
  rec_SetRectangleClipF(c, 0.5f, 10.5f, 99.5f, 0.25f);
  rec_SetLineWidth(c, 3);
  rec_SetLineWidthF(c, 0.75f);
  rec_SetLineCap(c, 1);
  rec_SetLineJoin(c, 2);
  rec_SetMiterLimit(c, 10);
  rec_SetMiterLimitF(c, 4.5f);
  rec_SetLineType(c, 6, 1, 2, dashes);
  rec_SetLineTypeF(c, 6, 0.25f, 2, floatDashes);
  rec_SetLineType(c, 2, 0, 0, nullptr);
  rec_AdjustStroke(c, 1);
  rec_SetFillMode(c, 1);
  rec_SetDrawMode(c, 2);
  rec_SetRopMode(c, 0xCC, 0);
  rec_SetSolidColor(c, 1, 4, 0x102030);
  rec_SetSolidColor(c, 1, 3, 0x80);
  rec_SetBackgroundColor(c, 0, 4, 1, 0xFFFFFF);
  rec_SetHatchPattern(c, 0, 0, 2, 4, 0x31, 0xFF0000);
  rec_SetHatchPatternF(c, 0.5f, 1.5f, 3, 3, 0x12, 0x40);
  rec_SetMaskPattern(c, 1, 1, 1, 4, 0x00FF00, 16, 2, bits);
  rec_SetMaskPatternF(c, 1.5f, 1.5f, 1, 3, 0x20, 8, 4, bits);
  rec_SetRasterPattern(c, 0, 0, 1, 4, 8, 2, 2, 0, sizeof raster, raster);
  rec_SetGraphicsMode(c, 1, 1);
  rec_SetPatternResolution(c, 0, 600);
  rec_EndPage(c);
  rec_ShowPage(c);
  rec_EndJob(c);
  return m.bytes;
}

std::vector<uint8_t> PathPage() {
  drawdouble::MemoryStream m;
  DrawChannel* c = &m.ch;
  const int32_t points[8] = {0, 0, 100, 0, 100, 100, -5, 70};
  const int32_t fixed[6] = {16, 32, 48, 64, 80, 96};
  const float arc[6] = {0, 0, 50, 50, 10, 20};
  const float rect[4] = {1, 2, 3, 4};
  rec_InitPath(c);
  rec_MovePoint(c, 10, 20);
  rec_MovePointF(c, 10.5f, 20.5f);
  rec_AddLinePath(c, 4, points);
  rec_AddLinePathFrom(c, 2, points, 0, 0);
  rec_AddLinePathF(c, 3, fixed);
  rec_AddBezierPath(c, 1, fixed);
  rec_ClosePath(c);
  rec_ClipPath(c);
  rec_DrawPath(c);
  rec_DrawEllipseArc(c, arc);
  rec_DrawRectangle(c, 0, 0, 10, 10);
  rec_DrawRectangleF(c, rect);
  return m.bytes;
}

std::vector<uint8_t> ImagePage() {
  drawdouble::MemoryStream m;
  DrawChannel* c = &m.ch;
  std::vector<uint8_t> pixels(3 * 8 * 4 + 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 29);
  ZkImageMaskArgs mask{};
  mask.width = 16, mask.height = 2, mask.length = 4, mask.transform[0] = 16, mask.transform[3] = 2;
  rec_DrawImageMask(c, mask);
  rec_ImageData(c, pixels.data(), 4);
  ZkImageArgs image{};
  image.width = 8, image.height = 4, image.maskFlag = 2, image.maskKind = 1, image.maskBytes = 4;
  image.sourceFlag = 2, image.imageKind = 3, image.bitsPerComponent = 8, image.compression = 1;
  image.dataBytes = 96;
  rec_DrawImage(c, image);
  rec_ImageData(c, pixels.data(), static_cast<uint32_t>(pixels.size()));
  const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
  ZkImageArgs paletted = image;
  paletted.maskFlag = 1, paletted.maskBytes = 0, paletted.imageKind = 8, paletted.paletteKind = 1;
  paletted.paletteEntries = 2, paletted.paletteBytes = 6, paletted.palette = palette, paletted.compression = 4;
  paletted.dataBytes = 4;
  rec_DrawImage(c, paletted);
  rec_PutImageCompression(c, paletted);
  rec_ImageData(c, pixels.data(), 4);
  ZkImageArgs empty{};
  empty.maskFlag = 1, empty.sourceFlag = 1, empty.compression = 1;
  rec_DrawImage(c, empty);
  std::vector<uint8_t> glyphs(24);
  glyphs[4] = 24;
  rec_DrawDataFont(c, 10, 20, 3, glyphs.data());
  rec_DrawDataFontAt(c, 5, 6, glyphs.data());
  return m.bytes;
}

// The records no part of the system writes: shapes, lines, runs and the
// records read over without a call.
std::vector<uint8_t> PlayOnly() {
  std::vector<uint8_t> s;
  auto op = [&](const char* two) { s.insert(s.end(), two, two + 2); };
  auto zeros = [&](size_t n) { s.insert(s.end(), n, 0x3F); };
  op("Bv"), zeros(8);
  op("BV"), zeros(4);
  for (const char* shape : {"Br", "Bs", "Bo", "Bw", "Cc", "Cd", "Ch", "Cj"}) op(shape), zeros(24);
  for (const char* shape : {"Cb", "Ce"}) op(shape), zeros(20);
  op("CA"), s.insert(s.end(), {0, 1}), zeros(8);
  op("Ca"), s.insert(s.end(), {0, 1}), zeros(16);
  op("Cf"), s.insert(s.end(), {0, 1}), zeros(8 + 24);
  op("C,"), s.insert(s.end(), {0, 2, 0x41, 0x81, 0x05, 0xC0, 0x01, 0x01, 0x02, 0x03});
  op("DI"), zeros(8);
  op("DH"), s.insert(s.end(), {0, 0, 0, 1, 0, 0, 0, 6, 9, 9});
  op("DA"), zeros(28), s.insert(s.end(), {2, 7, 7, 1, 1});
  op("DC"), zeros(8), s.insert(s.end(), {1, 0, 1}), zeros(4), s.insert(s.end(), {0, 1, 5, 1, 0, 0, 0, 0, 0, 3, 0x40, 0, 0}), zeros(16);
  op("DD"), zeros(8), s.insert(s.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 0, 0}), zeros(16);
  s.push_back(0);
  op("AQ");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::vector<uint8_t> pages[] = {StatePage(), PathPage(), ImagePage(), PlayOnly()};
  int index = 0;
  for (const auto& page : pages) {
    // A whole buffer and straight reads; small buffers and short reads; a failing call.
    if (!Save(argv[1], index++, 0xF0, 0, page) || !Save(argv[1], index++, 0x03, 0, page) ||
        !Save(argv[1], index++, 0x51, 0x80 | 13, page))
      return 1;
  }
  return 0;
}
