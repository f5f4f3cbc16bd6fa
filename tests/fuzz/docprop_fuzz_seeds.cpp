// Writes the seed corpus of the exchange-file fuzz target into the folder
// given: files with and without a fax list, and a short one.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "docprop_seed_files.h"
#include "seed_files.h"

using docprop_seeds::ExchangeFile;

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::vector<uint8_t> seeds[] = {ExchangeFile(3976, 5, 2), ExchangeFile(3976, 0, -1), ExchangeFile(16, 3, 0),
                                        std::vector<uint8_t>(22, 0)};
  return fuzz_WriteSeeds(argv[1], seeds);
}
