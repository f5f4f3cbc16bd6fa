// Fuzz target: the printer fonts' resources of the driver data: a device
// font's block (the first input byte even) or the Unicode glyph table of the
// double-byte fonts (odd), each in a block of exactly its size. A font block
// read gives its metrics and the values derived from them; a glyph table
// read fits its fixed storage and its runs add up to its glyphs.
#include <cstdint>
#include <cstring>
#include <memory>

#include "render/device/device_fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 18) return 0;
  const bool glyphs = data[0] & 1;
  ++data;
  --size;
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(block.get(), data, size);
  if (glyphs) {
    static GlyphTable* table = new GlyphTable();
    if (fnt_ReadGlyphTable(block.get(), size, *table) != FNT_OK) {
      if (table->runCount || table->glyphCount) __builtin_trap();  // a refused table holds nothing
      return 0;
    }
    if (table->runCount > kGlyphTableMaxRuns || table->glyphCount > kGlyphTableMaxGlyphs) __builtin_trap();
    uint64_t total = 0;
    for (uint32_t i = 0; i < table->runCount; ++i) total += table->runs[i].count;
    if (total != table->glyphCount) __builtin_trap();
    return 0;
  }
  DeviceFontMetrics metrics;
  if (fnt_ReadFontBlock(block.get(), size, metrics) != FNT_OK) return 0;
  if (metrics.faceName.size() > 32 || metrics.familyName.size() > 32) __builtin_trap();
  DeviceFontIfiValues values;
  fnt_IfiValues(metrics, values);
  return 0;
}
