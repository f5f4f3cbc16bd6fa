// The recorded drawing stream: the byte form in which a page's drawing calls
// are kept for replay. A record is a two-byte opcode (class letter 'A' to 'F',
// then the record's letter; an upper-case second letter marks 16-bit integer
// coordinates, its lower-case twin floats) followed by big-endian arguments;
// image and mask data follow their record as raw blocks. A zero byte where an
// opcode is expected is filler. The recorder is the only writer and the
// player the only reader; both keep to the layouts here.
#pragma once
#include <cstdint>
#include <cstring>

// Opcode of a record: first byte high, second byte low.
constexpr uint16_t DrawOp(char cls, char rec) {
  return static_cast<uint16_t>((static_cast<uint8_t>(cls) << 8) | static_cast<uint8_t>(rec));
}

// Colour spaces of colour arguments: one grey byte, or three bytes R, G, B.
constexpr uint8_t kDrawSpaceGrey = 3;
constexpr uint8_t kDrawSpaceRgb = 4;

// "AH"/"Ah": only this style carries a dash offset and dash lengths.
constexpr uint8_t kDrawDashedStyle = 6;

// "Cq": mask flag and source flag values, and the compression type of raw data.
constexpr uint8_t kDrawImageNoMask = 1;
constexpr uint8_t kDrawImageHasMask = 2;
constexpr uint8_t kDrawImageHasSource = 2;
constexpr uint8_t kDrawImageUncompressed = 1;
// Image kinds 8 to 11 carry a palette.
constexpr bool DrawImageKindHasPalette(uint8_t kind) { return kind >= 8 && kind <= 11; }

// Fixed sizes of the "Ec" record's three blocks, in record order.
constexpr uint32_t kDrawPageBlockSize = 48;
constexpr uint32_t kDrawPrinterBlockSize = 552;
constexpr uint32_t kDrawPageTailBlockSize = 20;

// "DE": the glyph block's total length (including its first eight bytes) is
// the little-endian u32 at bytes 4-7.
constexpr uint32_t kDrawGlyphHeaderSize = 8;
// "DH": its block's first four bytes hold the block's own length in the low 18 bits.
constexpr uint32_t kDrawDhLengthMask = 0x3FFFF;

// The bits of a float as the stream stores them, and back.
inline uint32_t DrawFloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
inline float DrawBitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// A float truncated toward zero into an i32, clamped to the i32 range (NaN 0).
inline int32_t DrawTruncate(float f) {
  if (f != f) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// A colour 0x00RRGGBB as the bytes a colour argument carries in the given
// space; answers the byte count (3 or 1), or 0 for a space that is neither.
inline int DrawColorBytes(uint8_t space, uint32_t colour, uint8_t out[3]) {
  if (space == kDrawSpaceRgb) {
    out[0] = static_cast<uint8_t>(colour >> 16);
    out[1] = static_cast<uint8_t>(colour >> 8);
    out[2] = static_cast<uint8_t>(colour);
    return 3;
  }
  if (space == kDrawSpaceGrey) {
    out[0] = static_cast<uint8_t>(colour);
    return 1;
  }
  return 0;
}

// One varint of the "C," runs, decoded a byte at a time: bit 7 of each byte
// says another follows; the first byte's bit 6 is the sign and bits 0-5 the
// top of the magnitude, each further byte appends seven bits below. Magnitudes
// past 32 bits wrap (the runs are only read over, never used).
struct DrawVarint {
  uint32_t magnitude = 0;
  bool negative = false;
  bool started = false;

  // Takes the next byte; answers true when the number is complete.
  bool Take(uint8_t b) {
    if (!started) {
      started = true;
      negative = (b & 0x40) != 0;
      magnitude = b & 0x3F;
    } else {
      magnitude = (magnitude << 7) | (b & 0x7F);
    }
    return (b & 0x80) == 0;
  }
  int64_t Value() const { return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude); }
};
