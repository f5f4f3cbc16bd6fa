// Writes the seed corpus of the DIB readers' fuzz target into the folder
// given: well-formed DIBs of every depth, table and header the GDI client
// reads (bottom-up and top-down, masks after the header and inside a longer
// one, palette indexes), each for every operation of the target.
#include <cstdint>
#include <cstring>
#include <vector>

#include "seed_files.h"

namespace {

struct Shape {
  uint32_t headerSize;
  int32_t width, height;
  uint16_t bits;
  uint32_t compression, clrUsed;
  bool paletteIndexes;
};

void Put(std::vector<uint8_t>& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}

std::vector<uint8_t> Seed(unsigned op, const Shape& s) {
  // The header and its table or masks.
  std::vector<uint8_t> info(s.headerSize, 0);
  const uint16_t planes = 1;
  std::memcpy(info.data(), &s.headerSize, 4);
  std::memcpy(info.data() + 4, &s.width, 4);
  std::memcpy(info.data() + 8, &s.height, 4);
  std::memcpy(info.data() + 12, &planes, 2);
  std::memcpy(info.data() + 14, &s.bits, 2);
  std::memcpy(info.data() + 16, &s.compression, 4);
  std::memcpy(info.data() + 32, &s.clrUsed, 4);
  const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  if (s.compression == 3) {
    if (s.headerSize == 40) Put(info, masks, sizeof masks);
    else std::memcpy(info.data() + 40, masks, sizeof masks);
  }
  if (s.bits <= 8) {
    const uint32_t entries = s.clrUsed ? s.clrUsed : 1u << s.bits;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t entry[4] = {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 91), static_cast<uint8_t>(i * 13), 0};
      Put(info, entry, s.paletteIndexes ? 2 : 4);
    }
  }
  const uint32_t stride = (static_cast<uint32_t>(s.width) * s.bits + 31) / 32 * 4;
  const uint32_t rows = static_cast<uint32_t>(s.height < 0 ? -s.height : s.height);
  std::vector<uint8_t> seed(16, 0);
  seed[0] = static_cast<uint8_t>(op);
  seed[1] = static_cast<uint8_t>((s.paletteIndexes ? 1 : 0) | 0x20);
  seed[2] = static_cast<uint8_t>(info.size());
  seed[3] = static_cast<uint8_t>(info.size() >> 8);
  const int16_t args[6] = {1, 1, static_cast<int16_t>(s.width), static_cast<int16_t>(rows), 0, static_cast<int16_t>(rows)};
  std::memcpy(seed.data() + 4, args, sizeof args);
  Put(seed, info.data(), info.size());
  for (uint32_t i = 0; i < stride * rows; ++i) seed.push_back(static_cast<uint8_t>(i * 7 + 3));
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const Shape shapes[] = {
      {40, 9, 5, 1, 0, 0, false},  {40, 7, -3, 4, 0, 0, false}, {40, 5, 4, 8, 0, 3, false},
      {40, 5, 4, 8, 0, 0, true},   {40, 3, 2, 16, 0, 0, false}, {40, 3, 2, 16, 3, 0, false},
      {108, 3, 2, 16, 3, 0, false}, {40, 4, -2, 24, 0, 0, false}, {124, 2, 3, 32, 0, 0, false},
  };
  std::vector<std::vector<uint8_t>> seeds;
  for (unsigned op = 0; op < 7; ++op)
    for (const Shape& s : shapes) seeds.push_back(Seed(op, s));
  return fuzz_WriteSeeds(argv[1], seeds);
}
