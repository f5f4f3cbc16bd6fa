// The glyph descriptions handed to the drawing library: a glyph's outline
// (points and path operations packed two to a byte) or its bitmap, plus the
// emboldening value of simulated bold and the bitmap-or-outline choice.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>
#include <winddi.h>
#include <winddi_draw.h>

// Outline operation codes.
enum : uint8_t {
  GLYPH_OP_START = 1,
  GLYPH_OP_LINE = 2,
  GLYPH_OP_BEZIER = 4,
  GLYPH_OP_CLOSE = 5,
  GLYPH_OP_END = 6,
};

enum GlyphRecordResult : int {
  GLYPH_OK = 0,
  GLYPH_BAD_BEZIER = -1,  // a Bezier record whose point count is not a multiple of three
  GLYPH_TOO_LARGE = -2,   // more points or operations than a u16 counts, or a row wider than a u8
  GLYPH_BAD_INPUT = -3,
};

// Builds the outline record (kind 1) of one glyph from its path records in
// order. The record is replaced in `out`.
int glyph_BuildOutline(const PATHDATA* records, size_t recordCount, float emPoints, uint8_t embolden, bool italic,
                       std::vector<uint8_t>& out);

// Builds the bitmap record (kind 2) of a glyph of cx x cy pixels whose rows
// (each (cx + 7) / 8 bytes) start at `rows`.
int glyph_BuildBitmap(float originX, float originY, uint32_t cx, uint32_t cy, const uint8_t* rows,
                      std::vector<uint8_t>& out);

// The emboldening value of a simulated-bold font (0: none). `boldSwitch` is
// the resource switch, `emPoints` the em size, `xDpi` the X resolution and
// `osClass` the system class of the graphics state.
uint8_t glyph_EmboldenValue(uint32_t boldSwitch, float emPoints, int32_t xDpi, int32_t osClass);

// True when the glyphs of a font are sent as bitmaps rather than outlines.
bool glyph_UseBitmaps(DWORD osMajor, DWORD osMinor, bool simulatedBold, const WCHAR* familyName,
                      const WCHAR* faceName);
