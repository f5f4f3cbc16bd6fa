// Fuzz target: a packed DIB of the driver data (a picture record's bitmap),
// in a block of exactly its size: the check of its layout and, for a DIB it
// takes, the palette of its colour table read behind its header, as the
// pictures of the settings pages are made.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "ui/controls/packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  // Aligned as the driver data's records are.
  std::unique_ptr<uint32_t[]> block(new uint32_t[size / 4 + 1]);
  std::memcpy(block.get(), data, size);
  PackedDibLayout layout;
  if (!pic_CheckPackedDib(block.get(), size, &layout)) return 0;
  if (layout.bitsOffset > size || layout.imageBytes > size - layout.bitsOffset ||
      layout.tableOffset + 4ull * layout.colors > layout.bitsOffset || layout.colors > 256)
    __builtin_trap();
  const auto* bytes = reinterpret_cast<const volatile uint8_t*>(block.get());
  uint8_t sum = 0;
  for (size_t i = 0; i < layout.bitsOffset + layout.imageBytes; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  (void)sum;
  if (HPALETTE palette = pic_PaletteFromDib(reinterpret_cast<const BITMAPINFOHEADER*>(block.get()))) {
    if (!DeleteObject(palette)) __builtin_trap();
  }
  return 0;
}
