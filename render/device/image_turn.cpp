// Images turned by 90 degrees (see image_turn.h).
#include "render/device/image_turn.h"

#include <windows.h>

#include <cstring>

ImgRowBuffer* img_CreateRowBuffer() { return static_cast<ImgRowBuffer*>(GlobalAlloc(GPTR, sizeof(ImgRowBuffer))); }

void img_FreeRowBuffer(ImgRowBuffer* buffer) {
  if (!buffer) return;
  if (buffer->data) GlobalFree(buffer->data);
  GlobalFree(buffer);
}

int img_TurnImage(ImgRowBuffer* buffer, uint32_t width, uint32_t height, uint32_t rowBytes, int bits,
                  const uint8_t* data, uint32_t dataBytes, uint32_t alignment, uint8_t** result) {
  if (!buffer || !data || !result || bits % 8 != 0 || bits < 8 || bits > 32) return 1;
  const uint32_t pixel = static_cast<uint32_t>(bits / 8);
  if (alignment == 0) alignment = 1;
  // Every source row lies inside the data, and the result fits in 32 bits.
  if (uint64_t{width} * pixel > rowBytes || uint64_t{rowBytes} * height > dataBytes) return 1;
  const uint64_t resultRow = (uint64_t{height} * pixel + alignment - 1) / alignment * alignment;
  const uint64_t size = resultRow * width;
  if (size > UINT32_MAX) return 1;
  if (size > buffer->capacity || !buffer->data) {
    auto* grown = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, size ? size : 1));
    if (!grown) return 1;
    if (buffer->data) GlobalFree(buffer->data);
    buffer->data = grown;
    buffer->capacity = static_cast<uint32_t>(size);
  }
  std::memset(buffer->data, 0, buffer->capacity);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = data + static_cast<size_t>(y) * rowBytes;
    uint8_t* column = buffer->data + static_cast<size_t>(height - 1 - y) * pixel;
    for (uint32_t x = 0; x < width; ++x) std::memcpy(column + x * resultRow, src + x * pixel, pixel);
  }
  *result = buffer->data;
  return 0;
}
