// Writes the seed corpus of the packed DIB fuzz target into the folder given:
// the pixel blocks of the BMP fixtures' files (each without its 14-byte file
// header), of every depth and table the pictures use.
#include <vector>

#include "common/bmp_fixture.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  using bmp_fixture::FileShape;
  std::vector<FileShape> shapes(6);
  shapes[1].bits = 1;
  shapes[1].tableEntries = 2;
  shapes[2].bits = 8;
  shapes[2].clrUsed = 3;
  shapes[2].tableEntries = 3;
  shapes[3].bits = 16;
  shapes[3].compression = 3;
  shapes[4].bits = 32;
  shapes[4].compression = 3;
  shapes[4].clrUsed = 2;
  shapes[4].tableEntries = 2;
  shapes[5].bits = 4;
  shapes[5].height = -3;
  shapes[5].tableEntries = 16;
  std::vector<std::vector<uint8_t>> seeds;
  for (const FileShape& s : shapes) {
    const std::vector<uint8_t> file = bmp_fixture::Build(s);
    seeds.emplace_back(file.begin() + 14, file.end());
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
