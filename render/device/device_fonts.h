// Device fonts from the DDD's font records: each record's data block is a
// font metrics block whose header fields and tables give a font's names,
// metrics, advance widths and kerning pairs.
#pragma once
#include <cstddef>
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

// ---- the device fonts of a PDEV ----------------------------------------------------------
#include <winddi.h>

struct Pdev;

// One offered device font, in the PDEV's private heap: this head, then the
// IFIMETRICS (with its names and simulations), the kerning pairs (ended by
// an all-zero pair) and the copy of the DDD font block.
struct DeviceFontRecord {
  uint32_t version;  // 0x10000
  uint32_t totalSize;
  uint32_t ifiAt;
  uint32_t kernCount;
  uint32_t kernAt;     // 0: none
  uint32_t blockSize;
  uint32_t blockAt;    // 0: none
  uint32_t fontId;
  uint8_t extMetrics[52];
  uint32_t glyphTable;  // 1 when the block's glyph table could be opened
  uint16_t widths[256];
};

// The face of each DDD font record, offered or not.
struct DeviceFontName {
  WCHAR faceName[33];
  uint8_t pitchAndFamily;
  uint8_t charSet;
  int16_t weight;
  int32_t italic;
};

struct DeviceFontSet {
  uint32_t count;  // offered fonts
  DeviceFontRecord** fonts;
  uint32_t nameCount;
  DeviceFontName* names;
};

// Builds the IFIMETRICS of a font block into `out` (replaced): the metrics,
// then the face and family names, then the simulations.
void fnt_BuildIfiMetrics(const DeviceFontMetrics& m, std::vector<uint8_t>& out);

// Builds the device-font record of one font block (FNT_OK), into `out`.
int fnt_BuildDeviceFontRecord(const uint8_t* block, size_t size, std::vector<uint8_t>& out);

// At PDEV enable: the device fonts of the DDD's font records. The fonts
// whose TrueType face is installed are left out (the system's own draws
// them). Answers 1 with pdev->deviceFonts set (null when the DDD has no
// font records), or 0 when a record could not be built: then no device fonts.
int fnt_BuildDeviceFonts(Pdev* pdev);
// Device font `face` (1-based) of a PDEV, or null.
const DeviceFontRecord* fnt_DeviceFont(const Pdev* pdev, ULONG face);
const IFIMETRICS* fnt_Ifi(const DeviceFontRecord* font);

// The glyph set GDI gets for a device font (under the font lock): the
// Unicode table of the resource file for Shift-JIS fonts, the shared
// 256-glyph set for the others; null when the resource is missing or bad.
FD_GLYPHSET* fnt_GetGlyphSet(Pdev* pdev, ULONG face);
// At DrvDisableDriver, under the font lock: the Unicode glyph set is read again next time.
void fnt_ForgetUnicodeGlyphSet();
// Builds an FD_GLYPHSET over a read glyph table (its runs point at the
// table's handles) in `storage` of `size` bytes; null when it does not fit.
FD_GLYPHSET* fnt_MakeUnicodeGlyphSet(GlyphTable& table, void* storage, size_t size);
constexpr size_t kUnicodeGlyphSetBytes = offsetof(FD_GLYPHSET, awcrun) + kGlyphTableMaxRuns * sizeof(WCRUN);
