// Writes the seed corpus of the DC DEVMODE fuzz target into the folder given:
// in the job modes in turn, the mode's job DEVMODE as it is, and with the changes an
// application makes (paper, orientation, copies, duplex, pages per sheet,
// resolution, a form name), with sizes that disagree with the driver's
// layout, with the fields it names out of range, and a ResetDC between pages
// to another paper and orientation.
#include <cstdint>
#include <vector>

#include "seed_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A patch: offset, then the bytes written there.
struct Patch {
  uint16_t offset;
  Bytes bytes;
};
Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

void Put(Bytes& seed, const std::vector<Patch>& patches) {
  seed.push_back(static_cast<uint8_t>(patches.size()));
  for (const Patch& p : patches) {
    const Bytes offset = U16(p.offset);
    seed.insert(seed.end(), offset.begin(), offset.end());
    seed.push_back(static_cast<uint8_t>(p.bytes.size()));
    seed.insert(seed.end(), p.bytes.begin(), p.bytes.end());
  }
}

// Public DEVMODE fields' offsets.
enum : uint16_t {
  kSize = 68, kDriverExtra = 70, kFields = 72, kOrientation = 76, kPaperSize = 78, kPaperLength = 80,
  kPaperWidth = 82, kScale = 84, kCopies = 86, kSource = 88, kQuality = 90, kColor = 92, kDuplex = 94,
  kYResolution = 96, kCollate = 100, kFormName = 102, kNup = 180
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::vector<std::vector<Patch>> firsts = {
      {},
      {{kFields, U32(0x3)}, {kOrientation, U16(2)}, {kPaperSize, U16(11)}},
      {{kFields, U32(0x0000FF0F)}, {kPaperSize, U16(256)}, {kPaperLength, U16(2970)}, {kPaperWidth, U16(1480)}},
      {{kFields, U32(0x0000010E)}, {kCopies, U16(999)}, {kScale, U16(400)}, {kDuplex, U16(3)}},
      {{kFields, U32(0x00010000)}, {kFormName, {'A', 0, '3', 0, 0, 0}}},
      {{kFields, U32(0x00402C00)}, {kQuality, U16(0xFFFF)}, {kYResolution, U16(1200)}, {kNup, U32(2)}},
      // Out of range: every field named, each value wrong.
      {{kFields, U32(0xFFFFFFFF)}, {kOrientation, U16(7)}, {kPaperSize, U16(0)}, {kCopies, U16(0)},
       {kSource, U16(999)}, {kColor, U16(9)}, {kDuplex, U16(0)}, {kCollate, U16(5)}},
      // Sizes that disagree with the layout: no private part, a short public
      // part, a private part of another size, one of another driver.
      {{kDriverExtra, U16(0)}},
      {{kSize, U16(156)}},
      {{kSize, U16(72)}, {kFields, U32(0xFFFFFFFF)}},
      {{kDriverExtra, U16(100)}},
      {{kSize, U16(220)}, {kDriverExtra, U16(5000)}},
      {{220, U32(0xDEADBEEF)}, {224, U32(0x12345678)}},
  };
  // Each change in one job mode (the modes in turn), every other one with a
  // ResetDC between pages to another paper and orientation.
  std::vector<Bytes> seeds;
  for (size_t i = 0; i < firsts.size(); ++i) {
    Bytes seed = {static_cast<uint8_t>(i % 7), static_cast<uint8_t>(i % 2)};
    Put(seed, firsts[i]);
    Put(seed, {{kFields, U32(0x3)}, {kOrientation, U16(2)}, {kPaperSize, U16(8)}});
    seeds.push_back(seed);
  }
  Bytes bare = {0, 2 | 4 | 1};
  Put(bare, {{kSize, U16(220)}, {kFields, U32(0x3)}, {kOrientation, U16(1)}, {kPaperSize, U16(9)}});
  Put(bare, {{kSize, U16(40)}});
  seeds.push_back(bare);
  return fuzz_WriteSeeds(argv[1], seeds);
}
