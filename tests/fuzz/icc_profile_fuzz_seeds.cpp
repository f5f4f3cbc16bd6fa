// Writes the seed corpus of the ICC profile fuzz target into the folder given:
// display profiles with each curve form, scanner profiles with lut8 and lut16
// to XYZ and Lab.
#include <vector>

#include "render/icc_profile_builder.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  using namespace icc_test;
  const std::vector<Bytes> seeds = {
      MatrixProfile(kSrgbPrimaries, Curve({})).Build(),
      MatrixProfile(kSrgbPrimaries, Curve({0x0233})).Build(),
      MatrixProfile(kWidePrimaries, Curve({0, 9000, 30000, 65535})).Build(),
      GridProfile(true, true, 3).Build(),
      GridProfile(true, false, 2).Build(),
      GridProfile(false, true, 3).Build(),
      GridProfile(false, false, 2).Build(),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
