// The display side of the GDI client: what the other client files ask of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows.h"

namespace winsys::gdi {

// GetDeviceCaps of a display, window or memory DC, from the simulated screen.
int DisplayDeviceCaps(int index);
// DeleteObject of a bitmap or logical palette; false for other handles.
bool DeleteDisplayObject(uintptr_t handle);

// The longest bitmap header there is (the fifth version's); a longer biSize
// would put the colour table past anything a caller could have meant.
constexpr DWORD kMaxDibHeaderSize = 124;
// The BITMAPINFOHEADER at the start of a DIB's header: false (no last error
// set) when biSize is shorter than it or longer than kMaxDibHeaderSize. Only
// biSize is read before that check, so a shorter header (a caller's
// BITMAPCOREHEADER) is never read past its end.
bool ReadDibHeader(const BITMAPINFO* info, BITMAPINFOHEADER* out);

// A DIB as SetDIBits, CreateDIBitmap and the printer's DIB calls read it:
// header, colour table (DIB_PAL_COLORS indexes resolved through the DC's
// selected palette), the masks of 16- and 32-bit rows.
struct DibFormat {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  int bpp = 0;
  size_t stride = 0;
  uint32_t masks[3] = {0, 0, 0};  // BI_BITFIELDS (16 and 32 bits)
  std::vector<uint32_t> colors;  // 0x00RRGGBB
};
// False (no last error set) for a DIB it does not take.
bool ReadDibFormat(HDC hdc, const BITMAPINFO* bmi, UINT usage, DibFormat* f);
// Pixel x of one row as 0x00RRGGBB.
uint32_t DibPixel(const DibFormat& f, const unsigned char* row, int x);

}  // namespace winsys::gdi
