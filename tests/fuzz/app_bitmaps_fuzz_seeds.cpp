// Writes the seed corpus of the application-bitmap fuzz target into the
// folder given: in each printer job mode, DIBs of every format stretched and
// set on the page, blits from a DIB section with copying and other raster
// operations, masked blits, pattern blits with a hatched and a DIB pattern
// brush, all again under a complex clip and a turned world transform, and
// an application image block.
#include <cstdint>
#include <vector>

#include "render/app_image_block.h"
#include "seed_files.h"
#include "tests/fuzz/drawing_seeds.h"

namespace {

using drawseeds::Bytes;
using drawseeds::Input;
using drawseeds::Pattern;

enum : uint8_t { kStretchDib, kSetDib, kBitBlt, kStretchBlt, kPatBlt, kBrush, kClip, kTransform, kImageBlock };
// Raster operations: indexes into the target's table, or a ROP3 after 255.
enum : uint8_t {
  kSrcCopy = 0, kSrcAnd = 2, kSrcInvert = 3, kNotSrcCopy = 5, kPatCopy = 9, kPatInvert = 11, kDstInvert = 12, kBlackness = 13
};

Input& Stretch(Input& in, uint8_t format, int w, int h, uint8_t colours, bool colour, uint8_t rop) {
  in.Byte(kStretchDib).Dib(format, w, h, colours, Pattern(48, colour));
  return in.Values({300, 400, w * 6, h * 6, 0, 0, w, h}).Byte(1).Byte(rop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<Bytes> seeds;
  appimage::Block image;
  image.data = appimage::Bytes(96, 0xD8);
  const Bytes block = image.Build();
  for (uint8_t mode = 0; mode < drawseeds::kPrinterModes; ++mode) {
    Input formats(mode);
    for (uint8_t format = 0; format < 8; ++format)
      Stretch(formats, format, 40 + format * 9, format % 2 ? -30 : 30, 0, format % 3 != 0, kSrcCopy);
    // Stretched with other raster operations.
    Stretch(formats, 4, 24, 24, 0, true, kSrcAnd);
    Stretch(formats, 2, 24, -24, 0, false, kSrcInvert);
    // A large grey image and a large colour one: many rows of one band.
    Stretch(formats, 4, 256, 256, 0, false, kSrcCopy);
    Stretch(formats, 2, 200, -180, 16, true, kSrcCopy);
    formats.Byte(kSetDib).Dib(0, 33, 20, 0, Pattern(8, false)).Values({50, 60, 33, 20, 0, 0}).Byte(0).I16(20);
    seeds.push_back(formats.bytes);

    Input blits(mode);
    blits.Byte(kBitBlt).Byte(0).Dib(5, 32, 32, 0, Pattern(32, true)).Values({100, 100, 32, 32, 0, 0, 32, 32}).Byte(kSrcCopy).Byte(0);
    blits.Byte(kBitBlt).Byte(0).Dib(2, 64, 16, 0, Pattern(16, false)).Values({200, 100, 64, 16, 0, 0, 64, 16}).Byte(kSrcAnd).Byte(0);
    blits.Byte(kStretchBlt).Byte(1).Dib(4, 20, -20, 0, Pattern(24, true)).Values({300, 300, 200, 120, 2, 2, 16, 16})
        .Byte(kNotSrcCopy).Byte(3);
    blits.Byte(kBitBlt).Byte(0).Dib(4, 48, 48, 0, Pattern(40, true)).Values({400, 500, 48, 48, 0, 0, 48, 48})
        .Byte(255).Byte(0xB8).Byte(0);
    // Masked: the source where the mask is set, black elsewhere (the engine's
    // part), then the mask choosing between the source and the brush.
    blits.Byte(kBitBlt).Byte(2).Dib(4, 32, 32, 0, Pattern(24, true)).Values({600, 100, 32, 32, 0, 0, 32, 32})
        .Byte(kSrcCopy).Byte(0).Byte(31).Byte(31).Byte(0).Byte(0).Byte(kBlackness).Byte(3).Raw({0xF0, 0x0F, 0xAA, 0x55});
    blits.Byte(kBitBlt).Byte(2).Dib(2, 16, -16, 0, Pattern(16, false)).Values({700, 100, 16, 16, 0, 0, 16, 16})
        .Byte(kSrcAnd).Byte(0).Byte(15).Byte(15).Byte(0).Byte(0).Byte(kPatCopy).Byte(1).Raw({0xCC, 0x33});
    blits.Byte(kBrush).Byte(1).U32(0x3366CC).Byte(3);
    blits.Byte(kPatBlt).Values({500, 500, 300, 200}).Byte(kPatCopy);
    blits.Byte(kBrush).Byte(2).U32(0).Dib(2, 8, 8, 4, Pattern(8, true));
    blits.Byte(kPatBlt).Values({900, 500, 300, 200}).Byte(kPatInvert);
    blits.Byte(kPatBlt).Values({900, 900, 100, 100}).Byte(kDstInvert);
    seeds.push_back(blits.bytes);

    Input clipped(mode);
    clipped.Byte(kClip).Byte(2).Values({100, 100, 800, 300, 200, 150});
    Stretch(clipped, 4, 64, 64, 0, true, kSrcCopy);
    clipped.Byte(kBitBlt).Byte(0).Dib(5, 32, 32, 0, Pattern(16, true)).Values({150, 150, 32, 32, 0, 0, 32, 32}).Byte(kSrcInvert).Byte(0);
    // Turned a quarter, then scaled.
    clipped.Byte(kTransform).Byte(0).Values({0, 4096, -4096, 0, 2000, 100});
    Stretch(clipped, 2, 50, 40, 0, false, kSrcCopy);
    clipped.Byte(kTransform).Byte(1).Values({100, 100, 300, -300});
    Stretch(clipped, 0, 16, 16, 0, false, kSrcCopy);
    clipped.Byte(kImageBlock).I16(static_cast<int>(block.size())).Raw(block);
    seeds.push_back(clipped.bytes);
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
