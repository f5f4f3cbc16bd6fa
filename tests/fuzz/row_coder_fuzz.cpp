// Fuzz target: the type-8 row coder and the decoder the tests check it with.
// The input after its header is read both as a coded stream (the decoder must
// refuse what the format does not allow without reading past the bytes, and
// what it accepts must code back to the same image) and as raw rows (which
// must code and decode back unchanged).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/row_coder_fuzz.h"
#include "render/row_decoder.h"

namespace {

void RoundTrip(const uint8_t* image, int width, int height, int bits) {
  std::vector<uint8_t> coded, decoded;
  if (!RowFuzzEncode(image, width, height, bits, &coded)) __builtin_trap();
  RowDecoder decoder(width, height, bits / 8);
  if (!decoder.Decode(coded.data(), coded.size(), &decoded, nullptr)) __builtin_trap();
  if (decoder.stats().bytesUsed != coded.size()) __builtin_trap();
  const size_t n = static_cast<size_t>(width) * height * (bits / 8);
  if (decoded.size() != n || !std::equal(decoded.begin(), decoded.end(), image)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const RowFuzzShape shape = RowFuzzShapeOf(data);
  const uint8_t* payload = data + 4;
  const size_t length = size - 4;
  const int bpp = shape.bits / 8;

  // The payload as a coded stream. A 24-bit decode gives 3-byte pixels, which
  // the coder takes back only in 24-bit mode; 32-bit pixels keep all four bytes.
  RowDecoder decoder(shape.width, shape.height, bpp);
  std::vector<uint8_t> image;
  if (decoder.Decode(payload, length, &image, nullptr)) RoundTrip(image.data(), shape.width, shape.height, shape.bits);

  // The payload as raw rows: as many whole rows as it holds.
  const size_t stride = static_cast<size_t>(shape.width) * bpp;
  const int rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(shape.height), length / stride));
  if (rows > 0) RoundTrip(payload, shape.width, rows, shape.bits);
  return 0;
}
