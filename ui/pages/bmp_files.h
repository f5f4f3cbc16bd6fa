// BMP files of bitmap stamps, read into a packed DIB: one movable,
// zero-filled global-memory block holding a 40-byte BITMAPINFOHEADER, for
// BI_BITFIELDS the three colour masks, the colour table (RGBQUADs) and the
// pixel rows (biSizeImage bytes). Its user frees it with GlobalFree.
#pragma once
#include <windows.h>

#include <cstdint>

// Longest file name kept as the last one that failed to load.
constexpr int kLastFailingNameChars = 264;
// Largest image a BMP file may carry (the rows of its pixels).
constexpr uint64_t kMaxBmpImageBytes = 0x10000000;

// Loads the file; null when it cannot be opened or is no bitmap this loader
// takes. A failure is shown once (caption resource string 9365, warning 9364
// for a file that cannot be opened or is not a bitmap, 9363 otherwise, owner
// the given window or none) until another file fails. The header is checked
// before anything is allocated: width above 0, height not 0 (a top-down file
// counts its rows by the absolute height), 1, 4, 8, 16, 24 or 32 bits, BI_RGB
// or BI_BITFIELDS (16 and 32 bits only), at most 256 colours and an image
// within kMaxBmpImageBytes; a file that does not hold every row behind its
// colours is refused before the block grows to the rows' size. The block
// holds exactly the rows the header needs: its biSizeImage is their size
// whatever the file declared.
HGLOBAL prev_LoadBmpFile(const WCHAR* fileName, HWND owner);

// Copies the 40-byte header out of the block; a header other than a core one
// whose biSizeImage is 0 gets the image size of its rows. 1, or 0 for a null
// or too small block.
int prev_ReadDibHeader(HGLOBAL dib, BITMAPINFOHEADER* out);

// Colours of a header: a 12-byte core header has 2, 16 or 256 for 1, 4 or
// 8 bits a pixel, else none; any other biClrUsed when it is set, else the
// same by bits.
uint16_t prev_DibColorCount(const BITMAPINFOHEADER& header);
// Bytes of the colour table (with BI_BITFIELDS' masks) between the header
// and the pixel rows: count x 3 for a core header, count x 4 (+ 12) otherwise.
uint32_t prev_DibColorTableSize(const BITMAPINFOHEADER& header);
// Bytes of the pixel rows (each padded to 32 bits) of the absolute height;
// 0 when a dimension or the bit count is not positive.
uint64_t prev_DibImageSize(const BITMAPINFOHEADER& header);
