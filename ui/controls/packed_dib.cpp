// Checks of packed DIBs from outside data before a device bitmap is made.
#include "ui/controls/packed_dib.h"

#include <cstring>

#include "core/byte_access.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14 && offsetof(BITMAPINFOHEADER, biClrUsed) == 32,
              "BITMAPINFOHEADER layout");

namespace {

constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kMaxColors = 256;

}  // namespace

bool dib_ReadInfoHeader(const ByteSpan& s, BITMAPINFOHEADER* h) {
  uint32_t size = 0, compression = 0, sizeImage = 0, used = 0, important = 0;
  int32_t width = 0, height = 0, xppm = 0, yppm = 0;
  uint16_t planes = 0, bits = 0;
  if (!(s.U32(0, size) && s.I32(4, width) && s.I32(8, height) && s.U16(12, planes) && s.U16(14, bits) &&
        s.U32(16, compression) && s.U32(20, sizeImage) && s.I32(24, xppm) && s.I32(28, yppm) && s.U32(32, used) &&
        s.U32(36, important)))
    return false;
  *h = BITMAPINFOHEADER{size, width, height, planes, bits, compression, sizeImage, xppm, yppm, used, important};
  return true;
}

bool dib_FormatTaken(uint32_t bits, uint32_t compression) {
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  return compression == BI_RGB || (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
}

int pic_CheckPackedDib(const void* dib, size_t size, PackedDibLayout* layout) {
  if (!dib || !layout) return 0;
  std::memset(layout, 0, sizeof *layout);
  const ByteSpan span(dib, size);
  BITMAPINFOHEADER h{};
  if (!dib_ReadInfoHeader(span, &h) || h.biSize != kHeaderBytes) return 0;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return 0;
  const uint32_t bits = h.biBitCount;
  if (!dib_FormatTaken(bits, h.biCompression)) return 0;
  const bool masks = h.biCompression == BI_BITFIELDS;
  const uint32_t limit = bits <= 8 ? (1u << bits) : kMaxColors;
  const uint32_t colors = h.biClrUsed ? h.biClrUsed : (bits <= 8 ? 1u << bits : 0);
  if (colors > limit) return 0;
  const size_t tableOffset = h.biSize;
  const size_t bitsOffset = tableOffset + (masks ? kMaskBytes : 0) + static_cast<size_t>(colors) * 4;
  if (!span.Has(0, bitsOffset)) return 0;
  const uint64_t rowBytes = ((static_cast<uint64_t>(h.biWidth) * bits + 31) / 32) * 4;
  const uint64_t rows = h.biHeight < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight))
                                       : static_cast<uint64_t>(h.biHeight);
  const uint64_t available = size - bitsOffset;
  // Every row must be there; a row count that cannot fit is refused before it is multiplied.
  if (rowBytes > available || rows > available / rowBytes) return 0;
  const uint64_t image = rowBytes * rows;
  if (image > 0xFFFFFFFFu || (h.biSizeImage != 0 && h.biSizeImage < image)) return 0;
  h.biSizeImage = static_cast<DWORD>(image);
  layout->header = h;
  layout->colors = colors;
  layout->tableOffset = tableOffset;
  layout->bitsOffset = bitsOffset;
  layout->rowBytes = static_cast<size_t>(rowBytes);
  layout->imageBytes = static_cast<size_t>(image);
  return 1;
}

HPALETTE pic_PaletteFromDib(const BITMAPINFOHEADER* header) {
  if (!header) return nullptr;
  const uint32_t colors = header->biClrUsed ? header->biClrUsed
                          : header->biBitCount <= 8 ? 1u << header->biBitCount
                                                    : 0;
  if (colors == 0 || colors > 256) return nullptr;
  const size_t bytes = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colors;
  auto* palette = static_cast<LOGPALETTE*>(GlobalAlloc(GPTR, bytes));
  if (!palette) return nullptr;
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(colors);
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize +
                                                       (header->biCompression == BI_BITFIELDS ? 12 : 0));
  for (uint32_t i = 0; i < colors; ++i)
    palette->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  HPALETTE made = CreatePalette(palette);
  GlobalFree(palette);
  return made;
}
