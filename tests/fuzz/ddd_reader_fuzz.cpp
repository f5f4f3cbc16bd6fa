// Fuzz target of the DDD reader: the input is a main DDD; it is opened from
// bytes and walked through every question the reader answers.
#include <cstddef>
#include <cstdint>

#include "common/ddd_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WalkDddBytes(data, size);
  return 0;
}
