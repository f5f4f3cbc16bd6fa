// Fuzz target: the pattern of an application's brush as GDI hands it to the
// renderer's DrvRealizeBrush, on a PDEV of the sample model's printer
// enabled through the driver's own entry points: pattern surfaces of every
// format (and formats the driver does not take), sizes, strides of either
// sign and first-row positions that need not agree with the block of bits
// they come with, and colour tables of any length.
//
// Input: u8 format, i16 width, i16 height (little-endian), i32 stride, u16
// position of the first row in the block, u8 flags (bit 0 top-down, bit 1
// a colour table, bit 2 no table pointer), u8 hatch, u16 table entries; the
// table's entries, then the block of bits (the rest).
//
// Guarantees checked: the bits and the table are read only inside their
// blocks (each allocated at exactly its size); a realized brush is the
// record of its pattern, its rows the pattern's own bits, its table inside
// the record.
#include <windows.h>
#include <winddi.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/device/draw_entry.h"
#include "winsys/sim_gdi_draw.h"
#include "tests/fuzz/printer_dc_world.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A PDEV of the sample printer in the direct mode, kept for the program's life.
struct BrushWorld {
  PFN_DrvRealizeBrush realize = nullptr;
  SURFOBJ device{};

  BrushWorld() {
    PrinterDcWorld& world = SharedPrinterDcWorld();
    HANDLE printer = world.Open(JobModes()[0]);
    auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(world.Entry("DrvEnableDriver"));
    auto enablePdev = reinterpret_cast<PFN_DrvEnablePDEV>(world.Entry("DrvEnablePDEV"));
    realize = reinterpret_cast<PFN_DrvRealizeBrush>(world.Entry("DrvRealizeBrush"));
    DRVENABLEDATA ded{};
    Check(enableDriver && enablePdev && realize && enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded));
    std::vector<BYTE> devmode = world.Devmode(0);
    std::u16string name = PrinterDcWorld::kName;
    GDIINFO caps{};
    DEVINFO info{};
    DHPDEV pdev = enablePdev(reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, 0, nullptr, sizeof caps,
                             reinterpret_cast<ULONG*>(&caps), sizeof info, &info, reinterpret_cast<HDEV>(0x10),
                             &name[0], printer);
    Check(pdev != nullptr);
    device.dhpdev = pdev;
    device.iType = STYPE_DEVICE;
  }
};

template <class T>
T Read(const uint8_t*& data, size_t& size) {
  T v{};
  const size_t n = size < sizeof v ? size : sizeof v;
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return v;
}

ULONG SourceBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BrushWorld* world = new BrushWorld();
  const ULONG format = Read<uint8_t>(data, size) % 10;
  const LONG width = Read<int16_t>(data, size);
  // Heights beyond a screenful add nothing but time.
  const LONG height = Read<int16_t>(data, size) % 1024;
  const LONG stride = Read<int32_t>(data, size);
  const uint16_t first = Read<uint16_t>(data, size);
  const uint8_t flags = Read<uint8_t>(data, size);
  const ULONG hatch = Read<uint8_t>(data, size);
  const uint16_t entries = Read<uint16_t>(data, size) % 320;
  // The table, then the bits, each in a block of its own size.
  const size_t tableBytes = 4u * entries < size ? 4u * entries : size & ~size_t{3};
  ULONG* table = static_cast<ULONG*>(std::malloc(tableBytes));
  if (tableBytes) std::memcpy(table, data, tableBytes);
  const size_t bitsSize = size - tableBytes;
  uint8_t* bits = static_cast<uint8_t*>(std::malloc(bitsSize));
  if (bitsSize) std::memcpy(bits, data + tableBytes, bitsSize);

  SURFOBJ pattern{};
  pattern.iType = STYPE_BITMAP;
  pattern.iBitmapFormat = format;
  pattern.sizlBitmap = {width, height};
  pattern.cjBits = static_cast<ULONG>(bitsSize);
  pattern.pvBits = bits;
  pattern.pvScan0 = bits + (bitsSize ? first % bitsSize : 0);
  pattern.lDelta = stride;
  pattern.fjBitmap = (flags & 1) ? BMF_TOPDOWN : 0;
  XLATEOBJ xlate{};
  xlate.flXlate = (flags & 2) ? XO_TABLE : XO_TRIVIAL;
  xlate.cEntries = static_cast<ULONG>(tableBytes / 4);
  xlate.pulXlate = (flags & 4) ? nullptr : table;

  BRUSHOBJ* brush = winsys::sim::CreateBrushObj(0xFFFFFFFF);
  if (world->realize(brush, &world->device, &pattern, nullptr, &xlate, hatch)) {
    const auto* rb = static_cast<const RealizedBrush*>(brush->pvRbrush);
    Check(rb != nullptr && rb->hatch == hatch);
    uint64_t patternBytes = 0;
    if (hatch >= 6) {
      const ULONG bitsPerPixel = SourceBits(format);
      Check(bitsPerPixel != 0 && width > 0 && rb->width == width && rb->height == height);
      // Rows padded to 4 bytes; 16-, 24- and 32-bit pixels become 3 bytes.
      const uint64_t rowBytes = (uint64_t(width) * (bitsPerPixel > 8 ? 24 : bitsPerPixel) + 31) / 32 * 4;
      patternBytes = rowBytes * static_cast<uint64_t>(height);
      // Rows of 1, 4 and 8 bits are the pattern's own rows.
      if (bitsPerPixel <= 8) {
        const size_t rowLength = (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
        const auto* rows = reinterpret_cast<const uint8_t*>(rb + 1);
        for (LONG y = 0; y < height; ++y)
          Check(std::memcmp(rows + static_cast<size_t>(y) * rowBytes,
                            static_cast<const uint8_t*>(pattern.pvScan0) + static_cast<ptrdiff_t>(y) * stride,
                            rowLength) == 0);
      }
    }
    Check(rb->palettePosition == patternBytes + sizeof(RealizedBrush));
    Check(rb->paletteCount == ((flags & 2) ? xlate.cEntries : 0));
    if (rb->paletteCount)
      Check(std::memcmp(reinterpret_cast<const uint8_t*>(rb) + rb->palettePosition, table, 4u * rb->paletteCount) ==
            0);
  }
  winsys::sim::DeleteBrushObj(brush);
  std::free(bits);
  std::free(table);
  return 0;
}
