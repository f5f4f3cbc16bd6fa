// Writes the seed corpus of the application image fuzz target into the folder
// given: image blocks as the escape tests build them (a JPEG's first block,
// a continuation, a palette, a clip, a declared size).
#include <vector>

#include "render/app_image_block.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<appimage::Bytes> seeds;
  appimage::Block first;
  first.data = appimage::Bytes(64, 0xD8);
  seeds.push_back(first.Build());
  appimage::Block next = first;
  next.offset = 64;
  next.total = 128;
  next.id = 1;
  seeds.push_back(next.Build());
  appimage::Block palette;
  palette.bits = 8;
  palette.colours = 4;
  palette.quads = 4;
  palette.compression = 5;
  palette.clip = true;
  palette.data = appimage::Bytes(20, 0x89);
  seeds.push_back(palette.Build());
  appimage::Block declared = first;
  declared.declaredSize = 120;
  seeds.push_back(declared.Build());
  return fuzz_WriteSeeds(argv[1], seeds);
}
