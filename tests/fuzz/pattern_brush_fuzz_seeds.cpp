// Writes the seed corpus of the pattern-brush fuzz target into the folder
// given: the patterns GDI hands over for hatches and pattern brushes of
// each format (top-down and bottom-up, with their colour tables), and
// surfaces whose stride or size does not agree with their block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "seed_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One pattern: its head, its table and its block. A bottom-up surface's
// first row is the block's last.
Bytes Pattern(uint8_t format, int16_t width, int16_t height, int32_t stride, bool topDown, uint8_t hatch,
              uint16_t entries, size_t blockSize) {
  const uint16_t first = static_cast<uint16_t>(topDown || height == 0 ? 0 : (height - 1) * -stride);
  Bytes b(14);
  b[0] = format;
  std::memcpy(&b[1], &width, 2);
  std::memcpy(&b[3], &height, 2);
  std::memcpy(&b[5], &stride, 4);
  std::memcpy(&b[9], &first, 2);
  b[11] = static_cast<uint8_t>((topDown ? 1 : 0) | (entries ? 2 : 0));
  b[12] = hatch;
  b.push_back(static_cast<uint8_t>(entries));
  b.push_back(static_cast<uint8_t>(entries >> 8));
  for (uint16_t i = 0; i < entries; ++i) b.insert(b.end(), {static_cast<uint8_t>(i), 0x80, static_cast<uint8_t>(255 - i), 0});
  for (size_t i = 0; i < blockSize; ++i) b.push_back(static_cast<uint8_t>(i * 37 + 11));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  enum : uint8_t { k1 = 1, k4, k8, k16, k24, k32 };
  const std::vector<Bytes> seeds = {
      Pattern(k1, 8, 8, 4, true, 2, 2, 32),          // a hatch
      Pattern(k1, 8, 8, -4, false, 6, 2, 32),        // a monochrome pattern, bottom-up
      Pattern(k4, 8, 8, 4, true, 6, 16, 32),
      Pattern(k8, 8, 8, -8, false, 6, 256, 64),
      Pattern(k16, 8, 8, 16, true, 6, 0, 128),
      Pattern(k24, 3, 2, -12, false, 6, 0, 24),
      Pattern(k32, 4, 4, 16, true, 6, 0, 64),
      Pattern(k24, 3, 2, 12, true, 6, 0, 20),        // the last row runs past the block
      Pattern(k8, 8, 8, 64, true, 6, 4, 64),         // a stride larger than the block
      Pattern(k16, 8, 8, 0, true, 6, 0, 16),         // every row the same
      Pattern(k1, 40, 8, 4, true, 6, 2, 32),         // rows wider than their stride
      Pattern(7, 8, 8, 8, true, 6, 0, 64),           // a format the driver does not take
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
