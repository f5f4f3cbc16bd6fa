// Where a page lands on its sheet: the drawing axes that map a page's device
// pixels to its place on the sheet side, for N-up slots, posters, booklets
// and drawing on the sheet itself.
#pragma once
#include <cstdint>

struct Pdev;

// m11, m12, m21, m22, dx, dy: (x, y) maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
struct LayoutMatrix {
  float m[6];
};

// The drawing axis of escape 0x5004: an offset of (x, y) pixels of the
// application's DC, turned with the page's rotation. 0, or -1.
int lay_OffsetAxis(Pdev* pdev, int32_t x, int32_t y, LayoutMatrix* out);
