// What the seed programs of the drawing targets write: a job mode, then
// steps in the encoding the targets read (little-endian values, a DIB as a
// format byte, a width byte, an i16 height, a colour count, the table and a
// repeated pattern of bytes).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace drawseeds {

using Bytes = std::vector<uint8_t>;

// The printer job modes the targets draw in (the modes of the printer DC
// world before the fax).
constexpr uint8_t kPrinterModes = 6;

struct Input {
  Bytes bytes;
  explicit Input(uint8_t mode) : bytes{mode} {}
  Input& Byte(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Input& I16(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(static_cast<unsigned>(v) >> 8));
    return *this;
  }
  Input& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Input& Values(std::initializer_list<int> values) {
    for (int v : values) I16(v);
    return *this;
  }
  Input& Raw(const Bytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  // A DIB: format index (1, 4, 8, 16, 24, 32 bits; 6 and 7 bit fields of
  // 16 and 32), width (1-256), height (negative: top-down), colours used
  // (0: the whole table), and `pattern` bytes (a multiple of 8) repeated over
  // its bits. The table's entries run through grey and colour.
  Input& Dib(uint8_t format, int width, int height, uint8_t colours, const Bytes& pattern) {
    static const int kBits[] = {1, 4, 8, 16, 24, 32, 16, 32};
    Byte(format).Byte(static_cast<uint8_t>(width - 1)).I16(height);
    const int bits = kBits[format];
    if (bits <= 8) {
      Byte(colours);
      const int entries = colours ? colours : 1 << bits;
      for (int i = 0; i < entries; ++i)
        U32(i % 3 == 0 ? 0x010101u * static_cast<uint32_t>(i * 17 % 256) : 0x00336699u + static_cast<uint32_t>(i) * 0x0A0B0Cu);
    } else if (format >= 6) {
      for (int i = 0; i < 12; ++i) Byte(0);  // the usual masks
    }
    Byte(static_cast<uint8_t>(pattern.size() / 8));
    return Raw(pattern);
  }
};

// A pattern of `n` bytes (a multiple of 8): grey levels, or colours.
inline Bytes Pattern(size_t n, bool colour) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = colour ? static_cast<uint8_t>(i * 53 + 7) : static_cast<uint8_t>(i / 3 * 29);
  return b;
}

}  // namespace drawseeds
