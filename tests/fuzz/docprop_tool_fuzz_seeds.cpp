// Writes the seed corpus of the tool's exchange-file target into the folder
// given: the block sizes a tool asks for (none, too small, enough), then
// files with and without a fax list, with an empty thumbnail block, and a
// short one.
#include <cstdint>
#include <vector>

#include "docprop_seed_files.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::vector<uint8_t> files[] = {docprop_seeds::ExchangeFile(3976, 5, 2), docprop_seeds::ExchangeFile(3976, 0, -1),
                                        docprop_seeds::ExchangeFile(16, 3, 0), std::vector<uint8_t>(22, 0)};
  const uint16_t asks[][3] = {{0, 0, 0}, {4000, 25, 0}, {4000, 25, 2926}, {24, 20, 1442}, {0xFFFF, 0xFFFF, 0xFFFF}};
  std::vector<std::vector<uint8_t>> seeds;
  for (size_t f = 0; f < sizeof files / sizeof files[0]; ++f) {
    const uint16_t* ask = asks[f % (sizeof asks / sizeof asks[0])];
    std::vector<uint8_t> seed;
    for (int i = 0; i < 3; ++i) {
      seed.push_back(static_cast<uint8_t>(ask[i]));
      seed.push_back(static_cast<uint8_t>(ask[i] >> 8));
    }
    seed.insert(seed.end(), files[f].begin(), files[f].end());
    seeds.push_back(seed);
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
