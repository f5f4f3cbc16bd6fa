// Colour adjustment and grey conversion. The matrix coefficients are computed in
// double and truncated toward zero, so the renderer's output does not depend on
// the compiler's choice of floating-point precision.
#include "core/color_adjust.h"

#include <cstdint>

namespace {

int Clamp100(int v) { return v < -100 ? -100 : (v > 100 ? 100 : v); }

INT32 Fixed(double v) { return static_cast<INT32>(v * 65536.0); }

BYTE ClampChannel(int64_t v) {
  if (v < 1) return 0;
  if (v > 254) return 255;
  return static_cast<BYTE>(v);
}

}  // namespace

int icc_BuildColorAdjust(ColorAdjustMatrix* matrix, int brightness, int saturation, int contrast) {
  if (!matrix) return -1;
  const int b = Clamp100(brightness);
  const int s = Clamp100(saturation);
  const int c = Clamp100(contrast);
  const double sat = s < 0 ? 1.0 + s * 0.005 : 1.0 + s * 0.01;
  const double con = 1.0 + c * 0.003;
  const double off = b * 0.5 + (1.0 - con) * 255.0;
  const double d = con - sat;
  matrix->m[0] = Fixed(0.7 * sat + 0.3 * con);
  matrix->m[1] = Fixed(0.59 * d);
  matrix->m[2] = Fixed(0.11 * d);
  matrix->m[3] = Fixed(0.3 * d);
  matrix->m[4] = Fixed(0.41 * sat + 0.59 * con);
  matrix->m[5] = Fixed(0.11 * d);
  matrix->m[6] = Fixed(0.3 * d);
  matrix->m[7] = Fixed(0.59 * d);
  matrix->m[8] = Fixed(0.89 * sat + 0.11 * con);
  for (INT32& o : matrix->offset) o = Fixed(off);
  return 0;
}

void icc_ApplyColorAdjust(const ColorAdjustMatrix* matrix, const BYTE* source, BYTE* destination, int count) {
  if (!source || !destination || count <= 0) return;
  const size_t bytes = static_cast<size_t>(count) * 3;
  if (!matrix) {
    for (size_t i = 0; i < bytes; ++i) destination[i] = source[i];
    return;
  }
  // A widened channel (up to 65535) times a coefficient (up to about 2^17) does
  // not fit 32 bits: products and sums are 64-bit.
  const INT32* m = matrix->m;
  const int64_t off = matrix->offset[0] >> 16;  // signed integer part of the 16.16 value
  auto term = [](int64_t wide, INT32 coef) { return (wide * coef) >> 2; };
  for (size_t i = 0; i < bytes; i += 3) {
    const int64_t B = source[i] * 257, G = source[i + 1] * 257, R = source[i + 2] * 257;
    const int64_t red = off + ((term(R, m[0]) + term(G, m[1]) + term(B, m[2])) >> 22);
    const int64_t green = off + ((term(R, m[3]) + term(G, m[4]) + term(B, m[5])) >> 22);
    const int64_t blue = off + ((term(R, m[6]) + term(G, m[7]) + term(B, m[8])) >> 22);
    destination[i] = ClampChannel(blue);
    destination[i + 1] = ClampChannel(green);
    destination[i + 2] = ClampChannel(red);
  }
}

void gfx_RgbToGrey(const BYTE* source, BYTE* destination, int pixelsPerRow, int rows) {
  if (!source || !destination || pixelsPerRow <= 0 || rows <= 0) return;
  const size_t pixels = static_cast<size_t>(pixelsPerRow) * static_cast<size_t>(rows);
  for (size_t p = 0; p < pixels; ++p) {
    const BYTE b = source[3 * p], g = source[3 * p + 1], r = source[3 * p + 2];
    destination[p] = (b == g && g == r) ? b : static_cast<BYTE>(((b + r) * 85 + g * 86) >> 8);
  }
}
