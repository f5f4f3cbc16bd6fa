// Placement geometry of a rotated stamp on a page: one placement at an anchor,
// or tiled over the whole page.
#pragma once
#include <windows.h>

struct StampLayout {
  FLOAT m11, m12, m21, m22;  // rotation: cos, sin, -sin, cos of the stamp angle
  FLOAT offsetX, offsetY;
  FLOAT cellWidth, cellHeight;
  WORD columns, rows;  // both 0 for a single placement
};
static_assert(sizeof(StampLayout) == 36, "StampLayout layout");

struct StampPoint {
  FLOAT x, y;
};

// Stamp anchors: horizontal part (anchor & 0xF00) and vertical part (anchor & 0xF).
#define STAMP_ANCHOR_LEFT 0x100
#define STAMP_ANCHOR_CENTER 0x200
#define STAMP_ANCHOR_RIGHT 0x300
#define STAMP_ANCHOR_TOP 0x1
#define STAMP_ANCHOR_MIDDLE 0x2
#define STAMP_ANCHOR_BOTTOM 0x3
// Mode 2 rotates the stamp about its centre; other modes about its corner.
#define STAMP_MODE_ROTATE_CENTER 2

// Page W x H, stamp w x h, angle in degrees. Anchor not 0: one placement, answer 1.
// Anchor 0: tiling, answer columns * rows (at most 0x7FFFFFF). -1 for a null
// layout, or when tiling with a cell that has no positive width and height.
int gfx_ComputeStampLayout(FLOAT pageWidth, FLOAT pageHeight, FLOAT stampWidth, FLOAT stampHeight, SHORT angle,
                           int mode, int anchor, StampLayout* layout);

// Maps a point of the stamp onto the page for tile `tile` (ignored for a single
// placement). 0, or -1 for a null argument or a tile outside the tiling.
int gfx_MapStampPoint(const StampLayout* layout, FLOAT x, FLOAT y, int tile, StampPoint* out);
