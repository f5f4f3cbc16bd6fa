// Images turned by 90 degrees for layouts that turn the page content, in a
// buffer that the job keeps and grows when a larger image arrives.
#pragma once
#include <cstdint>

struct ImgRowBuffer {
  uint32_t capacity;  // bytes of `data`
  uint8_t* data;      // GlobalAlloc'd; null until the first turn
};

// A GlobalAlloc'd empty buffer; null without memory.
ImgRowBuffer* img_CreateRowBuffer();
void img_FreeRowBuffer(ImgRowBuffer* buffer);

// Turns height rows of width pixels (8, 16, 24 or 32 bits; rows rowBytes
// apart within dataBytes) into width rows of height pixels, each result row
// padded to a multiple of `alignment` bytes: result row x, pixel height-1-y
// is source pixel (x, y). *result points into the buffer. 0 turned; 1 not
// turned (another depth, rows past the data, or no memory).
int img_TurnImage(ImgRowBuffer* buffer, uint32_t width, uint32_t height, uint32_t rowBytes, int bits,
                  const uint8_t* data, uint32_t dataBytes, uint32_t alignment, uint8_t** result);
