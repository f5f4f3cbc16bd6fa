// Writes the seed corpus of the code page fuzz target into the folder given.
#include <cstdio>
#include <string>
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string seeds[] = {
      std::string("\x00" "Caf\xE9 \x80\x81\x8D\x9F", 10),   // 1252
      std::string("\x01" "A\x82\xA0\xB1\x93\xFA\x82", 8),  // 932, cut at a lead byte
      std::string("\x0A" "a\xF0\x9F\x98\x80\xED\xA0\x80\xFF", 10),  // UTF-8 with MB_ERR_INVALID_CHARS
      std::string("\x03\x80\xB0\xE1\xFF", 5),  // 437
      std::string("\x05\xC0\xFF\x98", 4),  // 1251
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
