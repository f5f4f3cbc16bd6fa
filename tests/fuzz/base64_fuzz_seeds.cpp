// Writes the seed corpus of the base64 fuzz target into the folder given.
#include <cstdio>
#include <string>
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string seeds[] = {"YWJj", "YW Jj", "Zm9vYmFy", "YWI=", "Zg==", "GBERCi0HDBkAEhgdTVNGS1lX", "\xff\x80=="};
  return fuzz_WriteSeeds(argv[1], seeds);
}
