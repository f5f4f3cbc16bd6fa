// The layout of a packed DIB (a BITMAPINFOHEADER, the colour masks or
// colour table, the pixel rows) checked against the bytes that hold it, so
// a DIB from outside data is never read beyond its block.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "core/byte_access.h"

struct PackedDibLayout {
  BITMAPINFOHEADER header;  // as read (biSizeImage filled in when it was 0)
  uint32_t colors;          // colour-table entries
  size_t tableOffset;       // where the masks or colour table begin (biSize)
  size_t bitsOffset;        // where the pixel rows begin
  size_t rowBytes;          // one row, padded to 32 bits
  size_t imageBytes;        // rowBytes x |biHeight|
};

// 1 when `size` bytes hold a packed DIB with a 40-byte header, a width and a
// height of at least one pixel (the height bottom-up or top-down), one
// plane, 1, 4, 8, 16, 24 or 32 bits per pixel, BI_RGB (or BI_BITFIELDS for
// 16 and 32 bits with its three masks), a colour table of at most 2^bits
// entries (none above 8 bits unless biClrUsed names one) and every pixel row;
// the layout is filled in. 0 otherwise.
int pic_CheckPackedDib(const void* dib, size_t size, PackedDibLayout* layout);

// The fields of a 40-byte BITMAPINFOHEADER from the first 40 bytes of
// `bytes`, whatever its size field says; false when they are not all there.
bool dib_ReadInfoHeader(const ByteSpan& bytes, BITMAPINFOHEADER* header);

// Whether pixels of this depth and compression are taken: 1, 4, 8, 16, 24
// or 32 bits, BI_RGB, or BI_BITFIELDS at 16 and 32 bits.
bool dib_FormatTaken(uint32_t bits, uint32_t compression);

// A palette of the DIB's colour table (biClrUsed entries, else 2^bits up to
// 8 bits), read behind the header in memory: the header must lie at the
// start of a packed DIB that pic_CheckPackedDib took. Null without colours,
// for more than 256 or without memory.
HPALETTE pic_PaletteFromDib(const BITMAPINFOHEADER* header);
