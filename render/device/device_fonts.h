// Device fonts from the DDD's font records: each record's data block is a
// font metrics block whose header fields and tables give a font's names,
// metrics, advance widths and kerning pairs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

struct DeviceFontKern {
  WCHAR first, second;
  int16_t amount;
};

// What one font block says, with every table checked against the block.
struct DeviceFontMetrics {
  std::u16string faceName, familyName;  // at most 32 characters each
  uint32_t fontId;                      // the hexadecimal font id text
  uint8_t italic, underline, strikeOut;
  uint16_t weight;  // 0 or above 1000 read as 400
  uint8_t charSet, pitchAndFamily;
  uint8_t firstChar, lastChar, defaultChar, breakChar;  // the last two absolute
  uint16_t vertRes, horizRes, ascent, internalLeading, externalLeading;
  int32_t aveCharWidth, maxCharInc;
  bool fixedPitch, doubleByte;
  uint8_t extMetrics[52];
  uint16_t widths[256];
  std::vector<DeviceFontKern> kerning;
};

enum DeviceFontResult : int {
  FNT_OK = 0,
  FNT_BAD_BLOCK = -1,   // a field, table or name lies outside the block
  FNT_BAD_RANGE = -2,   // dfLastChar below dfFirstChar
};

// Reads a font block of `size` bytes.
int fnt_ReadFontBlock(const uint8_t* block, size_t size, DeviceFontMetrics& out);

// True for the double-byte character sets.
bool fnt_IsDoubleByte(uint8_t charSet);

// The smallest integer not below the length of (x, y).
uint32_t fnt_VectorLength(int32_t x, int32_t y);

// The Unicode glyph table of the double-byte device fonts, as the resource
// holds it: runs of consecutive characters and one handle per glyph. The
// table is kept for the life of the driver in storage of a fixed size.
enum : uint32_t { kGlyphTableMaxRuns = 4096, kGlyphTableMaxGlyphs = 32768 };
struct GlyphTableRun {
  uint16_t first, count;
};
struct GlyphTable {
  uint32_t accelerators;
  uint32_t runCount, glyphCount;
  GlyphTableRun runs[kGlyphTableMaxRuns];
  uint32_t handles[kGlyphTableMaxGlyphs];
};

// Reads the resource into `table`: FNT_BAD_BLOCK when it is truncated, its
// runs do not add up to its glyph count, or it holds more than the table can.
int fnt_ReadGlyphTable(const uint8_t* resource, size_t size, GlyphTable& table);

// The metrics a device font reports, in font units of a 1000-unit em,
// derived from its block and its extended text metrics.
struct DeviceFontIfiValues {
  uint8_t pitchAndFamily;  // family bits plus FIXED_PITCH (1) or VARIABLE_PITCH (2)
  int16_t ascender, descender, lineGap;
  int16_t underscoreSize, underscorePosition, strikeoutSize, strikeoutPosition;
  int16_t capHeight, xHeight, lowestPPEm, italicAngle;
  int32_t caretX, caretY;
  int32_t boxTop, boxBottom, boxRight;
  uint8_t panoseFamily, panoseWeight, panoseProportion;
};
void fnt_IfiValues(const DeviceFontMetrics& m, DeviceFontIfiValues& v);
