// Writes the seed corpus of the BMP loader's fuzz target into the folder
// given: a file of every kind the loader takes or refuses.
#include <vector>

#include "common/bmp_fixture.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<std::vector<uint8_t>> seeds;
  for (const bmp_fixture::FileShape& shape : bmp_fixture::Kinds()) seeds.push_back(bmp_fixture::Build(shape));
  return fuzz_WriteSeeds(argv[1], seeds);
}
