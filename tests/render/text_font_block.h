// A small font block as the DDD's font records carry it, and a glyph table
// resource, for the device font tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/byte_access.h"

namespace textfixture {

// "l" of DejaVu Sans is one rectangle: in font units (2048 to the em) from
// x 193 to 377 and from the baseline up to 1556. At 128 pixels to the em a
// unit is 1/16 pixel, so in pixels the points are the units / 16, y
// pointing down; four points, operations 1 2 2 2 5 6 packed in three
// bytes, a record of (3 + 32 + 19) / 4 x 4 = 52 bytes; the em is
// 128 x 72 / 600 = 15.36 points at 600 dpi. Worked out by hand, not by the
// renderer's code.
inline std::vector<uint8_t> DejaVuL128Record() {
  std::vector<uint8_t> record(52, 0);
  MutableByteSpan w(record.data(), record.size());
  const auto putF32 = [&w](size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    w.PutU32(at, bits);
  };
  w.PutU8(0, 1);
  w.PutU32(4, 52);
  putF32(8, 15.36f);
  w.PutU16(12, 4);
  w.PutU16(14, 6);
  const float points[8] = {193 / 16.0f, -1556 / 16.0f, 377 / 16.0f, -1556 / 16.0f,
                           377 / 16.0f, 0.0f,          193 / 16.0f, 0.0f};
  for (int i = 0; i < 8; ++i) putF32(16 + 4 * i, points[i]);
  w.PutU8(48, 0x12);
  w.PutU8(49, 0x22);
  w.PutU8(50, 0x56);
  return record;
}

// A 192-byte font block: names at 100, extended metrics at 120, widths of
// 'A'..'D' at 172, one kerning pair at 180, the font id text at 186.
// Positions in the header count from byte 6.
inline std::vector<uint8_t> FontBlock() {
  std::vector<uint8_t> b(192, 0);
  MutableByteSpan w(b.data(), b.size());
  w.PutU16(10, 600);
  w.PutU16(12, 300);
  w.PutU16(14, 800);
  w.PutU16(16, 100);
  w.PutU16(18, 150);
  w.PutU8(20, 1);
  w.PutU8(22, 1);
  w.PutU16(23, 0);
  w.PutU8(25, 0);
  w.PutU8(30, 0x21);
  w.PutU16(31, 0);
  w.PutU16(33, 650);
  w.PutU8(35, 'A');
  w.PutU8(36, 'D');
  w.PutU8(37, 2);
  w.PutU8(38, 1);
  w.PutU32(45, 94);
  w.Put(100, "Mincho\0Serif", 13);
  w.PutU32(59, 114);
  for (int i = 0; i < 52; ++i) w.PutU8(120 + i, static_cast<uint8_t>(i + 1));
  w.PutU32(63, 166);
  const uint16_t widths[4] = {500, 0x8000 | 600, 700, 300};
  for (int i = 0; i < 4; ++i) w.PutU16(172 + 2 * i, widths[i]);
  w.PutU32(71, 174);
  w.PutU16(180, 1);
  w.PutU8(182, 0x80);
  w.PutU8(183, 'V');
  w.PutU16(184, static_cast<uint16_t>(-80));
  w.PutU32(79, 180);
  w.Put(186, "1A2f", 5);
  return b;
}

// A glyph table resource of two runs: 'A'..'B' and 0x3000 alone.
inline std::vector<uint8_t> GlyphResource(uint32_t runs = 2, uint32_t glyphs = 3) {
  std::vector<uint8_t> r(16 + 8 * 2 + 4 * 3, 0);
  MutableByteSpan w(r.data(), r.size());
  w.PutU32(0, static_cast<uint32_t>(r.size()));
  w.PutU32(4, 1);
  w.PutU32(8, glyphs);
  w.PutU32(12, runs);
  w.PutU16(16, 'A');
  w.PutU16(18, 2);
  w.PutU16(24, 0x3000);
  w.PutU16(26, 1);
  w.PutU32(32, 0x10);
  w.PutU32(36, 0x11);
  w.PutU32(40, 0x20);
  return r;
}

}  // namespace textfixture
