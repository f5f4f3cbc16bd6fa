// Writes the seed corpus of the device font fuzz target into the folder
// given: the font block and the glyph table resource of the device font tests.
#include <vector>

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
  std::vector<uint8_t> table{1};
  const std::vector<uint8_t> resource = textfixture::GlyphResource();
  table.insert(table.end(), resource.begin(), resource.end());
  seeds.push_back(table);
  return fuzz_WriteSeeds(argv[1], seeds);
}
