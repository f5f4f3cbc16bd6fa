// An application image block as escape 4210 carries it: the 40-byte head,
// the image description at 40, the bitmap header at 72 with its palette
// quads, an optional clip item, then the block's data; and the drawing
// library stand-in's summary of bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace appimage {

using Bytes = std::vector<uint8_t>;

// The stand-in's summary of bytes: "<count>#<FNV-1a 32>".
inline std::string Summary(const Bytes& bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  char text[32];
  std::snprintf(text, sizeof text, "%zu#%08x", bytes.size(), h);
  return text;
}

inline void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// One escape block.
struct Block {
  uint32_t total = 0, offset = 0;
  uint16_t id = 0, rotation = 0;
  int16_t x = 10, y = 20, size[2] = {0, 0}, reserved = 0;
  int16_t width = 8, height = 4;
  uint32_t rop = 0xCC0020;
  uint16_t bits = 24;
  uint32_t compression = 4;
  uint32_t colours = 0, quads = 0;
  bool clip = false;
  uint32_t declaredSize = 0;  // 0: not given
  Bytes data;

  static constexpr size_t kDescription = 40, kHeader = 72;
  size_t QuadsEnd() const { return kHeader + 40 + 4 * quads; }
  size_t ClipAt() const { return QuadsEnd(); }
  size_t DataAt() const { return QuadsEnd() + (clip ? 8 : 0); }

  Bytes Build() const {
    Bytes b(DataAt() + data.size(), 0);
    Put32(b, 0, declaredSize);
    Put32(b, 8, kDescription);
    Put32(b, 12, total ? total : static_cast<uint32_t>(data.size()));
    Put32(b, 16, offset);
    Put32(b, 20, static_cast<uint32_t>(data.size()));
    Put16(b, 24, id);
    Put16(b, 26, rotation);
    Put32(b, 36, clip ? static_cast<uint32_t>(ClipAt()) : 0);
    Put16(b, kDescription + 4, static_cast<uint16_t>(x));
    Put16(b, kDescription + 6, static_cast<uint16_t>(y));
    Put16(b, kDescription + 8, static_cast<uint16_t>(size[0]));
    Put16(b, kDescription + 10, static_cast<uint16_t>(size[1]));
    Put16(b, kDescription + 12, static_cast<uint16_t>(reserved));
    Put16(b, kDescription + 16, static_cast<uint16_t>(width));
    Put16(b, kDescription + 18, static_cast<uint16_t>(height));
    Put32(b, kDescription + 20, static_cast<uint32_t>(DataAt()));
    Put32(b, kDescription + 24, kHeader);
    Put32(b, kDescription + 28, rop);
    Put32(b, kHeader, 40);
    Put32(b, kHeader + 4, static_cast<uint32_t>(width));
    Put32(b, kHeader + 8, static_cast<uint32_t>(height));
    Put16(b, kHeader + 12, 1);
    Put16(b, kHeader + 14, bits);
    Put32(b, kHeader + 16, compression);
    Put32(b, kHeader + 32, colours);
    for (uint32_t q = 0; q < quads; ++q)
      for (int k = 0; k < 4; ++k) b[kHeader + 40 + 4 * q + static_cast<size_t>(k)] = static_cast<uint8_t>(q * 4 + k);
    if (clip) {
      Put16(b, ClipAt(), 5);
      Put16(b, ClipAt() + 2, 6);
      Put16(b, ClipAt() + 4, 70);
      Put16(b, ClipAt() + 6, 80);
    }
    std::copy(data.begin(), data.end(), b.begin() + static_cast<long>(DataAt()));
    return b;
  }
};

}  // namespace appimage
