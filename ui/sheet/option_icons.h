// Icons and palettes of option entries, made from the packed icon DIBs of
// the driver description data.
#pragma once
#include <windows.h>

#include <cstdint>

// A palette (version 0x300) from the colour table of a packed DIB of `size`
// bytes: biClrUsed entries, or 2^biBitCount (none above 8 bits). Null when the
// DIB's header or table does not lie within its bytes.
HPALETTE opt_PaletteFromDib(const BYTE* dib, uint32_t size);
// An icon of at most 32 by 32 pixels from a packed DIB whose height covers the
// colour image and its AND mask (one 32-bit word per row). The colour table
// and both images must lie within `size` bytes. 1 with the icon and, for a
// 256-colour image, its palette (null otherwise); 0 with neither.
int opt_IconFromDib(HMODULE resources, const BYTE* dib, uint32_t size, HICON* icon, HPALETTE* palette);
