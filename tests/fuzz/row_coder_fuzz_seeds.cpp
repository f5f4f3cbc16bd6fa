// Writes the seed corpus of the row coder's fuzz target: coded streams of
// small images in each pixel mode (runs, literals, table flips), behind their
// header, and a few raw images.
#include <cstdint>
#include <vector>

#include "fuzz/row_coder_fuzz.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<std::vector<uint8_t>> seeds;
  for (int bits : {8, 24, 32}) {
    const int width = 37, height = 6;
    const size_t bpp = static_cast<size_t>(bits / 8);
    std::vector<uint8_t> image(static_cast<size_t>(width) * height * bpp);
    for (size_t i = 0; i < image.size(); ++i) {
      const size_t x = i / bpp % width, y = i / bpp / width;
      image[i] = static_cast<uint8_t>(y < 2 ? (i * 97) >> 3 : y < 4 ? x / 5 * 40 : (x + y) % 3 * 60);
    }
    std::vector<uint8_t> coded;
    if (!RowFuzzEncode(image.data(), width, height, bits, &coded)) return 1;
    std::vector<uint8_t> seed = RowFuzzHeader(bits, width, height);
    seed.insert(seed.end(), coded.begin(), coded.end());
    seeds.push_back(seed);
    seed = RowFuzzHeader(bits, width, height);
    seed.insert(seed.end(), image.begin(), image.end());
    seeds.push_back(seed);
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
