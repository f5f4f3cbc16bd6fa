// Fuzz target: the DIBs applications and drivers hand the GDI client
// (CreateDIBSection, StretchDIBits, SetDIBits, CreateDIBitmap, GetDIBits,
// DIB pattern brushes), on a memory DC with a 32-bit DIB section selected.
// Each block is given at exactly the size its header declares by the rules
// applications write DIBs by (header, colour table or masks, rows), so a
// reader that takes more than that runs past the block; a packed DIB in a
// global block is given at the block's own size, which the header may
// overstate. The input: an operation, its arguments, the BITMAPINFO's own
// length, its bytes, then the rows.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// The rows a header's reader may take, kept small enough to build here.
constexpr uint64_t kMaxRows = 1 << 20;
constexpr size_t kMaxInfo = 2048;

struct Declared {
  bool sized = false;   // a header whose sizes are known (biSize 40 and up)
  size_t info = 0;      // header and colour table or masks
  uint64_t stride = 0;  // bytes of a row
  uint64_t rows = 0;    // |biHeight|
  uint64_t image = 0;   // the rows' bytes
  uint64_t pixels = 0;  // of a bitmap made at the header's size
};

uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// What a BITMAPINFO of `given` bytes declares, read as an application lays
// one out (bytes past the given ones are zeros, as the block hands them over).
// A header shorter than a BITMAPINFOHEADER declares only its own size; one
// longer than this target builds declares a plain header.
Declared Declare(std::vector<uint8_t> given, UINT usage) {
  Declared d;
  given.resize(std::max(given.size(), sizeof(BITMAPINFOHEADER)));
  const uint32_t size = Get32(given.data());
  if (size < sizeof(BITMAPINFOHEADER)) {
    d.info = std::max<size_t>(size, 4);
    return d;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, given.data(), sizeof h);
  const uint64_t width = h.biWidth < 0 ? 0 : static_cast<uint64_t>(h.biWidth);
  d.rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  d.pixels = width * d.rows;
  if (size > kMaxInfo) {
    d.info = sizeof(BITMAPINFOHEADER);
    return d;
  }
  d.sized = true;
  d.info = size;
  if (h.biBitCount >= 1 && h.biBitCount <= 8) {
    const uint32_t most = 1u << h.biBitCount;
    const uint32_t entries = h.biClrUsed == 0 || h.biClrUsed > most ? most : h.biClrUsed;
    d.info += entries * (usage == DIB_PAL_COLORS ? 2 : 4);
  } else if (h.biCompression == BI_BITFIELDS && size == sizeof h) {
    d.info += 3 * sizeof(DWORD);
  }
  d.stride = (width * h.biBitCount + 31) / 32 * 4;
  const bool rowsOfPixels = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
  d.image = rowsOfPixels ? d.stride * d.rows : h.biSizeImage;
  return d;
}

// A block of exactly `size` bytes, the input's bytes first, zeros after.
std::vector<uint8_t> Block(const uint8_t* data, size_t have, size_t size) {
  std::vector<uint8_t> b(size);
  if (size && have) std::memcpy(b.data(), data, std::min(have, size));
  return b;
}

struct World {
  HDC dc = nullptr;
  HBITMAP target = nullptr;  // selected into dc
  HBITMAP source = nullptr;  // for GetDIBits, 8 bits
  World() {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 24, 20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    SelectObject(dc, target);
    source = CreateBitmap(17, 9, 1, 8, nullptr);
    Require(dc && target && source);
  }
};

const DWORD kRops[] = {SRCCOPY, SRCAND, PATCOPY, NOTSRCCOPY, SRCINVERT, MERGECOPY, 0x00B8074A, DSTINVERT};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size < 16 || size > 1 << 16) return 0;
  const unsigned op = data[0] % 7;
  const UINT usage = (data[1] & 1) ? DIB_PAL_COLORS : (data[1] & 2) ? 2 : DIB_RGB_COLORS;
  const DWORD rop = kRops[(data[1] >> 2) & 7];
  const size_t infoLength = std::min<size_t>((data[2] | data[3] << 8) % (kMaxInfo + 1), size - 16);
  int16_t arg[6];
  std::memcpy(arg, data + 4, sizeof arg);
  const uint8_t* infoBytes = data + 16;
  const uint8_t* rowBytes = infoBytes + infoLength;
  const size_t rowsHave = size - 16 - infoLength;
  std::vector<uint8_t> given(infoBytes, infoBytes + infoLength);
  const Declared d = Declare(given, usage);
  std::vector<uint8_t> info = Block(infoBytes, infoLength, std::max(infoLength, d.info));
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  // Rows a reader could take beyond what this target builds are not handed over.
  const bool rowsGiven = d.sized && d.image <= kMaxRows;
  std::vector<uint8_t> rows = Block(rowBytes, rowsHave, rowsGiven ? static_cast<size_t>(d.image) : 0);
  const void* bits = rowsGiven ? rows.data() : nullptr;
  const UINT start = static_cast<uint16_t>(arg[4]) % 64, lines = static_cast<uint16_t>(arg[5]) % 64;

  switch (op) {
    case 0: {
      if (d.sized && d.image > kMaxRows) break;  // a section that large is not built here
      void* pixels = nullptr;
      HBITMAP section = CreateDIBSection(world.dc, bmi, usage, &pixels, nullptr, 0);
      if (!section) {
        Require(pixels == nullptr);
        break;
      }
      BITMAP bm{};
      Require(pixels && GetObjectW(section, sizeof bm, &bm) == sizeof bm);
      // The section holds every row its header declares.
      Require(d.sized && bm.bmWidth == bmi->bmiHeader.biWidth && static_cast<uint64_t>(bm.bmHeight) == d.rows);
      std::memset(pixels, 0xA5, static_cast<size_t>(d.stride * d.rows));
      Require(DeleteObject(section));
      break;
    }
    case 1: {
      // Without rows (a ROP that reads no source) the client still makes the
      // zeroed rows of the DIB; one that large is not made here.
      if (d.sized && !rowsGiven) break;
      const int drawn = StretchDIBits(world.dc, arg[0] % 40, arg[1] % 40, arg[2] % 64, arg[3] % 64, arg[0], arg[1],
                                      arg[2], arg[3], bits, bmi, usage, rop);
      Require(drawn >= 0 && drawn <= std::abs(int{arg[3]}));
      break;
    }
    case 2: {
      // The rows of scan lines start .. start + lines - 1 that the DIB has.
      const uint64_t band = d.rows > start ? std::min<uint64_t>(lines, d.rows - start) : 0;
      const uint64_t bandBytes = d.sized && band * d.stride <= kMaxRows ? band * d.stride : 0;
      std::vector<uint8_t> bandRows = Block(rowBytes, rowsHave, static_cast<size_t>(bandBytes));
      const int set =
          SetDIBits(world.dc, world.target, start, lines, bandRows.empty() ? nullptr : bandRows.data(), bmi, usage);
      Require(set >= 0 && static_cast<uint64_t>(set) <= band);
      break;
    }
    case 3: {
      if (d.pixels > kMaxRows) break;  // a device bitmap that large is not built here
      HBITMAP made = CreateDIBitmap(world.dc, &bmi->bmiHeader, (data[1] & 0x20) ? CBM_INIT : 0, bits, bmi, usage);
      if (made) Require(DeleteObject(made));
      break;
    }
    case 4: {
      // The header and table are filled in; rows go to a block of the lines asked.
      std::vector<uint8_t> out = Block(infoBytes, infoLength, std::max(infoLength, d.info));
      const WORD depth = d.sized ? reinterpret_cast<BITMAPINFO*>(out.data())->bmiHeader.biBitCount : 0;
      if (depth >= 1 && depth <= 8) {
        // Every entry of the depth's table is written, whatever biClrUsed says.
        const size_t table = (usage == DIB_PAL_COLORS ? size_t{2} : size_t{4}) << depth;
        out.resize(std::max(out.size(), Get32(out.data()) + table));
      }
      auto* outInfo = reinterpret_cast<BITMAPINFO*>(out.data());
      const uint64_t want = d.sized ? std::min<uint64_t>(lines, d.rows) * d.stride : 0;
      std::vector<uint8_t> pixels(want <= kMaxRows ? static_cast<size_t>(want) : 0);
      const int got =
          GetDIBits(world.dc, world.source, start, lines, pixels.empty() ? nullptr : pixels.data(), outInfo, usage);
      Require(got >= 0 && (pixels.empty() || static_cast<UINT>(got) <= lines));
      break;
    }
    case 5:
    case 6: {
      // A packed DIB: at its declared size through a pointer, at the input's
      // own size in a global block.
      HBRUSH brush = nullptr;
      if (op == 5) {
        if (!rowsGiven) break;
        std::vector<uint8_t> packed = info;
        packed.insert(packed.end(), rows.begin(), rows.end());
        brush = CreateDIBPatternBrushPt(packed.data(), usage);
      } else {
        std::vector<uint8_t> packed(infoBytes, infoBytes + infoLength);
        packed.insert(packed.end(), rowBytes, rowBytes + rowsHave);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, packed.size());
        if (!block) break;
        if (void* p = packed.empty() ? nullptr : GlobalLock(block)) {
          std::memcpy(p, packed.data(), packed.size());
          GlobalUnlock(block);
        }
        LOGBRUSH lb{BS_DIBPATTERN, usage, reinterpret_cast<ULONG_PTR>(block)};
        brush = CreateBrushIndirect(&lb);
        GlobalFree(block);
      }
      if (!brush) break;
      HGDIOBJ old = SelectObject(world.dc, brush);
      PatBlt(world.dc, arg[0] % 30, arg[1] % 30, arg[2] % 30, arg[3] % 30, rop == SRCCOPY ? PATCOPY : PATINVERT);
      SelectObject(world.dc, old);
      Require(DeleteObject(brush));
      break;
    }
  }
  return 0;
}
