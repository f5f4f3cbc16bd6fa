// Writes the seed corpus of the escape receiver's fuzz target: a header set
// of two headers, a print annotation, a document name and a short block,
// each behind the byte that picks its escape and the output size.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "seed_files.h"

namespace {

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> Seed(uint8_t pick, uint16_t outSize, const std::vector<uint8_t>& input) {
  std::vector<uint8_t> seed = {pick, static_cast<uint8_t>(outSize), static_cast<uint8_t>(outSize >> 8)};
  seed.insert(seed.end(), input.begin(), input.end());
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  // Picks into the target's code list: 18 is 0x5025, 10 is 0x5007, 16 is 0x5023, 23 is 0x502D.
  const uint32_t slot = 32;
  std::vector<uint8_t> headers(20 + 2 * (slot + 8), 0);
  PutU32(headers, 0, 2);
  PutU32(headers, 4, slot);
  PutU32(headers, 8, 20);
  PutU32(headers, 12, 20 + 2 * slot);
  PutU32(headers, 16, 28 + 2 * slot);
  PutU32(headers, 20, 9);
  std::memcpy(&headers[24], "@PJL JOB\n", 9);
  PutU32(headers, 20 + slot, 4);
  std::memcpy(&headers[24 + slot], "@PJL", 4);
  PutU32(headers, 20 + 2 * slot, 5);
  PutU32(headers, 28 + 2 * slot, 6);

  std::vector<uint8_t> annotation(768, 0);
  annotation[0] = 1;
  for (size_t at : {16u, 144u, 208u, 732u, 754u}) annotation[at] = 'a';

  std::vector<uint8_t> name;
  for (char c : std::string("Quarterly report")) name.insert(name.end(), {static_cast<uint8_t>(c), 0});

  const std::vector<std::vector<uint8_t>> seeds = {Seed(18, 0, headers), Seed(10, 0, annotation),
                                                   Seed(16, 0, name), Seed(23, 0, {1, 2, 3})};
  return fuzz_WriteSeeds(argv[1], seeds);
}
