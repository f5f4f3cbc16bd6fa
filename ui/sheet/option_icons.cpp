// Icons of option entries from packed DIBs.
#include "ui/sheet/option_icons.h"

#include <wingdi.h>

#include <cstring>
#include <vector>

#include "core/byte_access.h"

namespace {

constexpr uint32_t kHeaderSize = 40;
constexpr int kMaxIconSide = 32;
constexpr int kMaskRowBytes = 4;  // one 32-bit word per mask row

// The fields of the information header that the icon needs.
struct DibHeader {
  int32_t width = 0, height = 0;
  uint16_t planes = 0, bitCount = 0;
  uint32_t colorsUsed = 0;
  uint32_t tableEntries = 0;  // colour-table entries that follow the header
};

bool ReadHeader(ByteSpan dib, DibHeader* h) {
  uint32_t size = 0;
  if (!dib.U32(0, size) || size != kHeaderSize || !dib.Has(0, kHeaderSize)) return false;
  dib.I32(4, h->width);
  dib.I32(8, h->height);
  dib.U16(12, h->planes);
  dib.U16(14, h->bitCount);
  dib.U32(32, h->colorsUsed);
  if (h->bitCount <= 8 && h->colorsUsed > (1u << h->bitCount)) return false;
  if (h->colorsUsed)
    h->tableEntries = h->colorsUsed;
  else
    h->tableEntries = h->bitCount == 1 ? 2 : h->bitCount == 4 ? 16 : h->bitCount == 8 ? 256 : 0;
  // A table larger than any palette is no packed DIB of a driver.
  return h->tableEntries <= 256 && dib.Has(kHeaderSize, h->tableEntries * 4);
}

uint32_t Stride(int32_t width, uint16_t bitCount) {
  return (static_cast<uint32_t>(width) * bitCount + 31) / 32 * 4;
}

}  // namespace

HPALETTE opt_PaletteFromDib(const BYTE* dib, uint32_t size) {
  if (!dib) return nullptr;
  const ByteSpan span(dib, size);
  DibHeader h;
  if (!ReadHeader(span, &h)) return nullptr;
  const uint32_t entries = h.colorsUsed ? h.colorsUsed : (h.bitCount <= 8 ? 1u << h.bitCount : 0u);
  if (entries == 0 || entries > 256 || !span.Has(kHeaderSize, entries * 4)) return nullptr;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
  LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(entries);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = kHeaderSize + i * 4;  // RGBQUAD: blue, green, red, reserved
    span.U8(at + 2, palette->palPalEntry[i].peRed);
    span.U8(at + 1, palette->palPalEntry[i].peGreen);
    span.U8(at, palette->palPalEntry[i].peBlue);
    palette->palPalEntry[i].peFlags = 0;
  }
  return CreatePalette(palette);
}

int opt_IconFromDib(HMODULE resources, const BYTE* dib, uint32_t size, HICON* icon, HPALETTE* palette) {
  if (!icon || !palette) return 0;
  *icon = nullptr;
  *palette = nullptr;
  if (!dib) return 0;
  const ByteSpan span(dib, size);
  DibHeader h;
  if (!ReadHeader(span, &h)) return 0;
  const int32_t height = h.height / 2;
  // The mask rows are 32-bit words: an icon wider or higher than 32 pixels
  // would not fit them, so it gets no icon.
  if (h.width <= 0 || h.width > kMaxIconSide || height <= 0 || height > kMaxIconSide || h.planes != 1) return 0;
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 &&
      h.bitCount != 32)
    return 0;
  const size_t bitsAt = kHeaderSize + h.tableEntries * 4;
  const size_t colorBytes = static_cast<size_t>(Stride(h.width, h.bitCount)) * static_cast<size_t>(height);
  const size_t maskAt = bitsAt + colorBytes;
  if (!span.Has(bitsAt, colorBytes) || !span.Has(maskAt, static_cast<size_t>(height) * kMaskRowBytes)) return 0;

  // The header as the drawing calls take it: the colour image alone, with its table.
  std::vector<BYTE> info(bitsAt);
  span.Copy(0, info.data(), bitsAt);
  const int32_t imageHeight = height;
  std::memcpy(info.data() + 8, &imageHeight, 4);
  const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  std::vector<BYTE> colorBits(colorBytes);
  span.Copy(bitsAt, colorBits.data(), colorBytes);

  HDC dc = CreateDCW(TEXT("DISPLAY"), nullptr, nullptr, nullptr);
  if (!dc) return 0;
  int ok = 1;
  HPALETTE made = nullptr, previous = nullptr;
  if (h.colorsUsed == 256 || (h.colorsUsed == 0 && h.bitCount == 8)) {
    made = opt_PaletteFromDib(dib, size);
    previous = made ? SelectPalette(dc, made, FALSE) : nullptr;
    ok = made && previous && RealizePalette(dc) != GDI_ERROR;
  }
  HBITMAP bitmap = nullptr;
  BITMAP bm{};
  std::vector<BYTE> deviceBits;
  if (ok) {
    bitmap = CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, colorBits.data(), bmi, DIB_RGB_COLORS);
    ok = bitmap && SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), colorBits.data(), bmi, DIB_RGB_COLORS) &&
         GetObjectW(bitmap, sizeof bm, &bm) == sizeof bm;
  }
  if (ok) {
    deviceBits.resize(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight));
    ok = GetBitmapBits(bitmap, static_cast<LONG>(deviceBits.size()), deviceBits.data()) > 0;
  }
  if (ok) {
    // The mask rows come bottom-up; an icon takes them top-down, each row
    // padded to 16 bits.
    const size_t rowBytes = (static_cast<size_t>(h.width) + 15) / 16 * 2;
    std::vector<BYTE> mask(rowBytes * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row)
      span.Copy(maskAt + static_cast<size_t>(height - 1 - row) * kMaskRowBytes, mask.data() + row * rowBytes,
                rowBytes);
    *icon = CreateIcon(reinterpret_cast<HINSTANCE>(resources), bm.bmWidth, bm.bmHeight,
                       static_cast<BYTE>(bm.bmPlanes), static_cast<BYTE>(bm.bmBitsPixel), mask.data(),
                       deviceBits.data());
    ok = *icon != nullptr;
  }
  if (bitmap) DeleteObject(bitmap);
  if (previous) SelectPalette(dc, previous, FALSE);
  DeleteDC(dc);
  if (ok && made) {
    *palette = made;
  } else if (made) {
    DeleteObject(made);
  }
  return ok ? 1 : 0;
}
