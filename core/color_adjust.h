// Brightness / saturation / contrast colour matrix, its application to BGR
// pixels, and BGR-to-grey conversion, for the renderer's image path.
#pragma once
#include <windows.h>

// 16.16 fixed-point coefficients: rows red, green, blue; columns red, green, blue;
// then three equal 16.16 offsets.
struct ColorAdjustMatrix {
  INT32 m[9];
  INT32 offset[3];
};
static_assert(sizeof(ColorAdjustMatrix) == 48, "ColorAdjustMatrix layout");

// Builds the matrix for brightness, saturation and contrast (each clamped to
// -100..100). 0, or -1 for a null matrix. All three 0 give the identity.
int icc_BuildColorAdjust(ColorAdjustMatrix* matrix, int brightness, int saturation, int contrast);

// Applies the matrix to `count` pixels of three bytes B, G, R; without a matrix
// the pixels are copied unchanged. Integer arithmetic only, no allocation.
void icc_ApplyColorAdjust(const ColorAdjustMatrix* matrix, const BYTE* source, BYTE* destination, int count);

// One grey byte per B, G, R pixel (rows follow each other without padding).
void gfx_RgbToGrey(const BYTE* source, BYTE* destination, int pixelsPerRow, int rows);
