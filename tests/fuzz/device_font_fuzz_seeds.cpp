// Writes the seed corpus of the device font fuzz target into the folder
// given: the font blocks and the glyph table resource of the device font
// tests, blocks the PDEV offers or leaves out, and the font records' blocks
// of the sample model's driver data.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ddd_reader.h"
#include "render/text_font_block.h"
#include "seed_files.h"
#include "tools/buildtree/build_tree.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The first byte, then the blocks each ended by the separator.
Bytes Fonts(uint8_t first, const std::vector<Bytes>& blocks) {
  Bytes seed{first};
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i) seed.insert(seed.end(), {'#', 'F', 'N', 'T'});
    seed.insert(seed.end(), blocks[i].begin(), blocks[i].end());
  }
  return seed;
}

Bytes WithFamily(const char* family) {
  Bytes b = textfixture::FontBlock();
  std::fill(b.begin() + 107, b.begin() + 113, 0);
  std::copy(family, family + std::char_traits<char>::length(family), b.begin() + 107);
  return b;
}

// The data blocks of the font records (kind 11) of the sample model's files.
void SampleModelFonts(std::vector<Bytes>& seeds) {
  const std::string dir = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
  std::vector<Bytes> files;
  for (const char* name : {"/VMZ220B.DDD", "/VMZ220BX.DDD"}) {
    std::ifstream in(dir + name, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DddImage main{}, linked{};
  if (ddd_LoadImageFromBytes(files[0].data(), files[0].size(), &main, nullptr, 2) != DDD_OK) return;
  ddd_LoadImageFromBytes(files[1].data(), files[1].size(), &linked, &main, 1);
  std::vector<Bytes> blocks;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(1, &main, &linked, 11, ordinal, &record) != DDD_OK || !record) break;
    const auto* font = static_cast<const DddFontRecord*>(record);
    if (font->data) blocks.emplace_back(font->data, font->data + font->dataSize);
    ddd_FreeRecord(&record);
  }
  ddd_CloseBoth(&main, &linked);
  for (const Bytes& b : blocks) seeds.push_back(Fonts(0, {b}));
  // Beside a block the PDEV takes.
  if (!blocks.empty()) seeds.push_back(Fonts(0, {textfixture::FontBlock(), blocks[0]}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<Bytes> seeds;
  const Bytes block = textfixture::FontBlock();
  seeds.push_back(Fonts(0, {block}));
  // Fixed pitch, Shift-JIS, without a width table.
  Bytes shiftJis = block;
  shiftJis[30] = 0x30;
  shiftJis[25] = 0x80;
  shiftJis[63] = shiftJis[64] = shiftJis[65] = shiftJis[66] = 0;
  seeds.push_back(Fonts(0, {shiftJis}));
  // A repeated family, an installed face (bit 3: the third record), two offered.
  seeds.push_back(Fonts(1 << 3, {WithFamily("Serif"), WithFamily("Serif"), WithFamily("Sans"), WithFamily("Mono")}));
  // A truncated block after a good one: no device fonts.
  seeds.push_back(Fonts(0, {block, Bytes(block.begin(), block.begin() + 60)}));
  SampleModelFonts(seeds);
  // A glyph table of two runs, 'A'..'B' and 0x3000 alone.
  Bytes table{1};
  const Bytes resource = textfixture::GlyphResource();
  table.insert(table.end(), resource.begin(), resource.end());
  seeds.push_back(table);
  return fuzz_WriteSeeds(argv[1], seeds);
}
