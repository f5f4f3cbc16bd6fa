// Fuzz target: an application's image block (escape 4210) as the escape
// receives it, a block of exactly the size the application passed. Every part
// the reader hands on lies inside the block and inside the block's own
// declared size when it gives one, and is read whole here.
#include <cstdint>
#include <cstring>
#include <memory>

#include "render/job/app_escapes.h"

namespace {

// [at, at + bytes) lies within [begin, begin + bound).
void RequireInside(const uint8_t* begin, uint32_t bound, const uint8_t* at, uint64_t bytes) {
  if (!at) return;
  if (at < begin || static_cast<uint64_t>(at - begin) + bytes > bound) __builtin_trap();
  uint8_t sum = 0;
  for (uint64_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + static_cast<const volatile uint8_t*>(at)[i]);
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(block.get(), data, size);
  const uint32_t length = static_cast<uint32_t>(size);
  AppImageBlock out;
  if (app_ReadImageBlock(block.get(), length, &out) != 0) return 0;
  uint32_t declared = 0;
  std::memcpy(&declared, block.get(), 4);
  const uint32_t bound = declared != 0 && declared < length ? declared : length;
  RequireInside(block.get(), bound, out.data, out.dataBytes);
  RequireInside(block.get(), bound, out.quads, 4ull * out.quadCount);
  if (out.dataBytes && !out.data) __builtin_trap();
  if (out.quadCount && !out.quads) __builtin_trap();
  return 0;
}
