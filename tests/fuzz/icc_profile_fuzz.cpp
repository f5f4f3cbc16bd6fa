// Fuzz target: ICC profile files from outside (the user's colour profiles)
// through the reader, and a profile it accepts through the pixel transform.
#include <cstdint>
#include <cstring>

#include "render/device/icc_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ColorTransform transform;
  std::memset(&transform, 0, sizeof transform);
  transform.kind = ICC_KIND_NONE;
  const int rc = icc_ReadProfileBytes(&transform, data, size);
  if (rc == ICC_READ_OK) {
    if (transform.kind != ICC_KIND_MATRIX && transform.kind != ICC_KIND_GRID) __builtin_trap();
    uint8_t pixels[3 * 6] = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 17, 128, 240};
    icc_Apply(&transform, pixels, pixels, 6);
  } else if (transform.kind != ICC_KIND_NONE || transform.grid) {
    __builtin_trap();  // a refused profile leaves nothing behind
  }
  icc_Release(&transform);
  return 0;
}
