// Fuzz target: the bitmaps an application draws on a printer DC of the
// sample model, through winsys's GDI client to the renderer's DrvBitBlt,
// DrvStretchBlt, DrvStretchBltROP and (through the engine's blits of the
// masked raster operations the renderer hands back) DrvCopyBits, and on to
// its image output and colour classification; and the application's image
// block (escape 4210) drawn on the page.
//
// Input: a byte picking the job mode, then steps, each led by a byte (its
// value mod 9): 0 StretchDIBits, 1 SetDIBitsToDevice, 2 or 3 a blit from a
// memory DC holding a DIB section (a byte choosing BitBlt, StretchBlt or
// MaskBlt, the DIB, the rectangles, the operation, a stretch mode, and for
// MaskBlt its mask: a width and height byte, a point, the background
// operation, a count byte and as many bytes repeated over its rows), 4
// PatBlt, 5 a
// brush selected, 6 a clip, 7 a transform, 8 an image block escape (a u16
// length mod 4096, then the block). A DIB is a format byte, a width byte,
// an i16 height, a colour-table count for 1, 4 and 8 bits, the table (or
// bit-field masks), then a count byte and 8 times that many bytes repeated
// over the bits; rectangles are i16 values and a raster operation a byte
// (an index into the usual ones, or beyond them a ROP3 byte of its own).
//
// Guarantees checked, besides those of the drawing world (the page and job
// end whole, everything the page took is given back): a DIB section drawn
// from is left as the application made it (the driver reads the bits of a
// blit, it never writes them), and an image block escape answers without
// writing into the block.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/drawing_dc_world.h"

namespace {

using drawing::Check;
using drawing::Dib;
using drawing::Objects;
using drawing::Reader;

constexpr int kMaxSteps = 24;
constexpr int kControlEscape = 4209;
constexpr int kImageBlockEscape = 4210;
constexpr uint16_t kPassThroughOn = 1, kPassThroughOff = 2;

// The application's control escape: its 8-byte record of a sub-function.
void Control(HDC dc, uint16_t sub) {
  const uint8_t record[8] = {8, 0, 0, 0, static_cast<uint8_t>(sub), static_cast<uint8_t>(sub >> 8), 0, 0};
  ExtEscape(dc, kControlEscape, sizeof record, reinterpret_cast<LPCSTR>(record), 0, nullptr);
}

DWORD ReadRop(Reader& in) {
  static const DWORD kRops[] = {SRCCOPY,   SRCPAINT,  SRCAND,   SRCINVERT, SRCERASE,  NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                                MERGEPAINT, PATCOPY,  PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
  const uint8_t pick = in.Byte();
  constexpr size_t kCount = sizeof kRops / sizeof kRops[0];
  return pick < 2 * kCount ? kRops[pick % kCount] : static_cast<DWORD>(in.Byte()) << 16;
}

// A memory DC holding a DIB section of the input, and a copy of its bits.
struct Source {
  HDC dc = nullptr;
  void* bits = nullptr;
  std::vector<uint8_t> copy;
};

Source MakeSource(HDC printer, Reader& in, Objects& objects) {
  Source s;
  const Dib dib = drawing::ReadDib(in);
  s.dc = CreateCompatibleDC(printer);
  objects.KeepDc(s.dc);
  HBITMAP section = objects.Keep(CreateDIBSection(s.dc, dib.Info(), DIB_RGB_COLORS, &s.bits, nullptr, 0));
  if (!s.dc || !section || !s.bits) return Source{};
  std::memcpy(s.bits, dib.bits.data(), dib.bits.size());
  s.copy = dib.bits;
  SelectObject(s.dc, section);
  return s;
}

// MaskBlt's monochrome mask (at most 64 x 64, its rows the input's bytes
// repeated), the point in it and the background operation.
struct Mask {
  HBITMAP bitmap = nullptr;
  int x = 0, y = 0;
  DWORD back = 0;
};

Mask ReadMask(Reader& in, Objects& objects) {
  Mask m;
  const int w = 1 + in.Byte() % 64, h = 1 + in.Byte() % 64;
  m.x = in.Byte() % 64;
  m.y = in.Byte() % 64;
  m.back = ReadRop(in);
  const std::vector<uint8_t> pattern = in.Bytes(1 + in.Byte() % 16);
  std::vector<uint8_t> rows(static_cast<size_t>((w + 15) / 16 * 2 * h));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = pattern[i % pattern.size()];
  m.bitmap = objects.Keep(CreateBitmap(w, h, 1, 1, rows.data()));
  return m;
}

void Step(HDC dc, Reader& in, Objects& objects) {
  switch (in.Byte() % 9) {
    case 0: {
      const Dib dib = drawing::ReadDib(in);
      const int x = in.I16(), y = in.I16(), w = in.I16(), h = in.I16();
      const int sx = in.I16() % 300, sy = in.I16() % 300, sw = in.I16() % 300, sh = in.I16() % 300;
      const UINT usage = in.Byte() % 8 == 0 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
      StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, dib.bits.data(), dib.Info(), usage, ReadRop(in));
      break;
    }
    case 1: {
      const Dib dib = drawing::ReadDib(in);
      const int x = in.I16(), y = in.I16();
      const DWORD w = in.U16() % 300, h = in.U16() % 300;
      const int sx = in.I16() % 300, sy = in.I16() % 300;
      const UINT start = in.Byte(), lines = in.U16() % 300;
      SetDIBitsToDevice(dc, x, y, w, h, sx, sy, start, lines, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
      break;
    }
    case 2:
    case 3: {
      const uint8_t how = in.Byte();
      const bool stretch = how & 1, masked = !stretch && (how & 2);
      Source s = MakeSource(dc, in, objects);
      const int x = in.I16(), y = in.I16(), w = in.I16(), h = in.I16();
      const int sx = in.I16() % 300, sy = in.I16() % 300, sw = in.I16() % 300, sh = in.I16() % 300;
      const DWORD rop = ReadRop(in);
      const int mode = 1 + in.Byte() % 4;
      Mask mask;
      if (masked) mask = ReadMask(in, objects);
      // No section of a format the client's DIB sections do not take.
      if (!s.dc) break;
      if (stretch) {
        SetStretchBltMode(dc, mode);
        StretchBlt(dc, x, y, w, h, s.dc, sx, sy, sw, sh, rop);
      } else if (masked) {
        MaskBlt(dc, x, y, w, h, s.dc, sx, sy, mask.bitmap, mask.x, mask.y, MAKEROP4(rop, mask.back));
      } else {
        BitBlt(dc, x, y, w, h, s.dc, sx, sy, rop);
      }
      Check(std::memcmp(s.bits, s.copy.data(), s.copy.size()) == 0);
      break;
    }
    case 4: {
      const int x = in.I16(), y = in.I16(), w = in.I16(), h = in.I16();
      PatBlt(dc, x, y, w, h, ReadRop(in));
      break;
    }
    case 5: SelectObject(dc, drawing::ReadBrush(in, objects)); break;
    case 6: drawing::Clip(dc, in, objects); break;
    case 7: drawing::Transform(dc, in); break;
    default: {
      // The application's image block, in a block of exactly its size, with
      // the pass-through the image escape needs on only for it.
      const std::vector<uint8_t> block = in.Bytes(in.U16() % 4096);
      std::vector<uint8_t> given(block);
      given.shrink_to_fit();
      Control(dc, kPassThroughOn);
      ExtEscape(dc, kImageBlockEscape, static_cast<int>(given.size()), reinterpret_cast<LPCSTR>(given.data()), 0,
                nullptr);
      Control(dc, kPassThroughOff);
      Check(given == block);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawing::Initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return drawing::DrawInput(data, size, kMaxSteps, Step);
}
