// Writes the seed corpus of the device font fuzz target into the folder
// given: the font block and the glyph table resource of the device font tests.
#include <vector>

#include "core/byte_access.h"
#include "render/text_font_block.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<std::vector<uint8_t>> seeds;
  std::vector<uint8_t> font{0};
  const std::vector<uint8_t> block = textfixture::FontBlock();
  font.insert(font.end(), block.begin(), block.end());
  seeds.push_back(font);
  // A glyph table of two runs, 'A'..'B' and 0x3000 alone.
  std::vector<uint8_t> table(1 + 16 + 8 * 2 + 4 * 3, 0);
  table[0] = 1;
  MutableByteSpan w(table.data() + 1, table.size() - 1);
  w.PutU32(0, static_cast<uint32_t>(table.size() - 1));
  w.PutU32(4, 1);
  w.PutU32(8, 3);
  w.PutU32(12, 2);
  w.PutU16(16, 'A');
  w.PutU16(18, 2);
  w.PutU16(24, 0x3000);
  w.PutU16(26, 1);
  w.PutU32(32, 0x10);
  w.PutU32(36, 0x11);
  w.PutU32(40, 0x20);
  seeds.push_back(table);
  return fuzz_WriteSeeds(argv[1], seeds);
}
