// A small font block as the DDD's font records carry it, for the device
// font tests.
#pragma once
#include <cstdint>
#include <vector>

#include "core/byte_access.h"

namespace textfixture {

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

}  // namespace textfixture
