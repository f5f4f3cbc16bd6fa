// Writes the seed corpus of the device-font query fuzz target into the
// folder given: every query of each entry point with valid and invalid face
// indexes, at several sizes and turns, with buffers of the size asked for
// and smaller, over the font blocks of the device font tests (a proportional
// font with widths and a kerning pair, a fixed-pitch Shift-JIS one, two
// families).
#include <windows.h>
#include <winddi.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/text_font_block.h"
#include "seed_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Q {
  uint8_t entry, face, mode;
  int16_t em, escapement;
  uint16_t glyph;
  uint8_t glyphs;
  uint16_t buffer;
};

Bytes Seed(std::initializer_list<Q> queries, const std::vector<Bytes>& blocks) {
  Bytes seed{static_cast<uint8_t>(queries.size())};
  for (const Q& q : queries) {
    const uint8_t bytes[12] = {q.entry, q.face, q.mode,
                               static_cast<uint8_t>(q.em), static_cast<uint8_t>(q.em >> 8),
                               static_cast<uint8_t>(q.escapement), static_cast<uint8_t>(q.escapement >> 8),
                               static_cast<uint8_t>(q.glyph), static_cast<uint8_t>(q.glyph >> 8), q.glyphs,
                               static_cast<uint8_t>(q.buffer), static_cast<uint8_t>(q.buffer >> 8)};
    seed.insert(seed.end(), bytes, bytes + 12);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i) seed.insert(seed.end(), {'#', 'F', 'N', 'T'});
    seed.insert(seed.end(), blocks[i].begin(), blocks[i].end());
  }
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const Bytes block = textfixture::FontBlock();
  Bytes shiftJis = block;
  shiftJis[30] = 0x30;
  shiftJis[25] = 0x80;
  shiftJis[63] = shiftJis[64] = shiftJis[65] = shiftJis[66] = 0;
  Bytes sans = block;
  sans[107] = 'S';
  sans[108] = 'a';
  sans[109] = 'n';
  sans[110] = 's';
  sans[111] = 0;
  const std::initializer_list<Q> every = {
      {0, 1, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0},         {0, 3, 0, 0, 0, 0, 0, 0},
      {1, 1, QFT_KERNPAIRS, 0, 0, 0, 0, 0}, {1, 1, QFT_GLYPHSET, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0},
      {2, 1, 0, 50, 0, 'A', 0, 0},    {2, 1, 3, 50, 0, 0, 0, sizeof(FD_DEVICEMETRICS)},
      {2, 1, 3, 50, 900, 0, 0, sizeof(FD_DEVICEMETRICS) - 1}, {2, 1, 1, 120, 0, 0, 0, 0},
      {3, 1, 0, 50, 0, 'A', 4, 0},    {3, 1, 1, 30, 450, 0x3000, 3, 0}, {3, 2, 0, 50, 0, 'A', 4, 0},
  };
  std::vector<Bytes> seeds = {
      Seed(every, {block}),
      Seed(every, {shiftJis}),
      Seed(every, {block, sans}),
      Seed({{3, 1, 0, 2000, 1800, 'B', 16, 0}, {2, 1, 3, -200, 3600, 0, 0, 200}}, {sans, shiftJis}),
  };
  return fuzz_WriteSeeds(argv[1], seeds);
}
