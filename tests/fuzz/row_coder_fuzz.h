// The row coder's fuzz input: four header bytes (pixel mode, width, height)
// and then either a coded stream or raw rows. Shared by the target and its
// seed program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/device/row_coder.h"

struct RowFuzzShape {
  int bits;
  int width;
  int height;
};

inline RowFuzzShape RowFuzzShapeOf(const uint8_t* header) {
  static const int kModes[3] = {8, 24, 32};
  return {kModes[header[0] % 3], 1 + (header[1] | header[2] << 8) % 2048, 1 + header[3] % 64};
}

inline std::vector<uint8_t> RowFuzzHeader(int bits, int width, int height) {
  return {static_cast<uint8_t>(bits == 8 ? 0 : bits == 24 ? 1 : 2), static_cast<uint8_t>((width - 1) & 0xFF),
          static_cast<uint8_t>((width - 1) >> 8), static_cast<uint8_t>(height - 1)};
}

// Codes whole rows with room for the worst case (13 bits per byte and a run
// of pieces); false when the coder refuses a row.
inline bool RowFuzzEncode(const uint8_t* image, int width, int height, int bits, std::vector<uint8_t>* out) {
  RowCoder* coder = img_RowCoderCreate(width, height, bits);
  if (!coder) return false;
  const size_t stride = static_cast<size_t>(width) * (bits / 8);
  std::vector<uint8_t> room(stride * 2 + 64 + static_cast<size_t>(height) * 8);
  out->clear();
  for (int y = 0; y < height; ++y) {
    const int32_t n = img_RowCoderRow(coder, image + y * stride, room.data(), static_cast<int32_t>(room.size()));
    if (n < 0) {
      img_RowCoderFinish(coder, nullptr, 0);
      return false;
    }
    out->insert(out->end(), room.begin(), room.begin() + n);
  }
  const int32_t n = img_RowCoderFinish(coder, room.data(), static_cast<int32_t>(room.size()));
  if (n <= 0) return false;
  out->insert(out->end(), room.begin(), room.begin() + n);
  return true;
}
