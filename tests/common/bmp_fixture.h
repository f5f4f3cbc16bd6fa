// BMP files built in code: an info or core header with the fields a case
// names, its masks and colour table, and pixel bytes of a known pattern
// (byte i of the rows is (7 i + 1) mod 256), possibly cut short.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp_fixture {

struct FileShape {
  uint16_t magic = 0x4D42;  // "BM"
  uint32_t headerSize = 40;  // 40, or 12 for a core header
  int32_t width = 3, height = 2;
  uint16_t bits = 24;
  uint32_t compression = 0;  // 3: BI_BITFIELDS, masks written behind the header
  uint32_t sizeImage = 0;
  int32_t xppm = 3780, yppm = 3780;
  uint32_t clrUsed = 0;
  uint32_t tableEntries = 0;  // colours written (RGBQUADs, RGBTRIPLEs for a core header)
  int64_t pixelBytes = -1;    // -1: the whole rows
};

inline void Put(std::vector<uint8_t>& b, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint8_t PixelByte(std::size_t i) { return static_cast<uint8_t>(7 * i + 1); }
// Colour entry k of a table: blue k, green 2k, red 3k.
inline uint8_t ColourByte(uint32_t k, int channel) { return static_cast<uint8_t>(k * (channel + 1)); }

inline uint64_t RowBytes(const FileShape& s) {
  const uint64_t h = s.height < 0 ? -static_cast<int64_t>(s.height) : s.height;
  return (static_cast<uint64_t>(s.width < 0 ? 0 : s.width) * s.bits + 31) / 32 * 4 * h;
}

inline std::vector<uint8_t> Build(const FileShape& s) {
  const bool core = s.headerSize == 12;
  const uint32_t masks = s.compression == 3 ? 12 : 0;
  const uint32_t table = s.tableEntries * (core ? 3 : 4);
  const uint32_t offBits = 14 + s.headerSize + masks + table;
  std::vector<uint8_t> b;
  Put(b, s.magic, 2);
  Put(b, 0, 4);  // bfSize: not read
  Put(b, 0, 4);
  Put(b, offBits, 4);
  Put(b, s.headerSize, 4);
  if (core) {
    Put(b, static_cast<uint16_t>(s.width), 2);
    Put(b, static_cast<uint16_t>(s.height), 2);
    Put(b, 1, 2);
    Put(b, s.bits, 2);
  } else {
    Put(b, static_cast<uint32_t>(s.width), 4);
    Put(b, static_cast<uint32_t>(s.height), 4);
    Put(b, 1, 2);
    Put(b, s.bits, 2);
    Put(b, s.compression, 4);
    Put(b, s.sizeImage, 4);
    Put(b, static_cast<uint32_t>(s.xppm), 4);
    Put(b, static_cast<uint32_t>(s.yppm), 4);
    Put(b, s.clrUsed, 4);
    Put(b, 0, 4);
  }
  if (masks) {
    Put(b, 0xF800, 4);
    Put(b, 0x07E0, 4);
    Put(b, 0x001F, 4);
  }
  for (uint32_t k = 0; k < s.tableEntries; ++k) {
    for (int c = 0; c < 3; ++c) b.push_back(ColourByte(k, c));
    if (!core) b.push_back(0x55);  // a reserved byte the loader must not rely on
  }
  const uint64_t pixels = s.pixelBytes < 0 ? RowBytes(s) : static_cast<uint64_t>(s.pixelBytes);
  for (uint64_t i = 0; i < pixels; ++i) b.push_back(PixelByte(i));
  return b;
}

// One file of every kind the loader takes or refuses.
inline std::vector<FileShape> Kinds() {
  std::vector<FileShape> kinds;
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    FileShape s;
    s.bits = bits;
    s.tableEntries = bits <= 8 ? 1u << bits : 0;
    kinds.push_back(s);
  }
  FileShape fields16;
  fields16.bits = 16;
  fields16.compression = 3;
  kinds.push_back(fields16);
  FileShape fields32 = fields16;
  fields32.bits = 32;
  fields32.clrUsed = 2;
  fields32.tableEntries = 2;
  kinds.push_back(fields32);
  FileShape core8;
  core8.headerSize = 12;
  core8.bits = 8;
  core8.tableEntries = 256;
  kinds.push_back(core8);
  FileShape topDown;
  topDown.height = -2;
  kinds.push_back(topDown);
  FileShape truncated;
  truncated.width = 40;
  truncated.height = 30;
  truncated.pixelBytes = 100;
  kinds.push_back(truncated);
  FileShape wrongMagic;
  wrongMagic.magic = 0x4D43;
  kinds.push_back(wrongMagic);
  return kinds;
}

}  // namespace bmp_fixture
