// ICC profile header check: four-character codes compared byte for byte at their
// header offsets.
#include "core/icc_header.h"

#include <cstring>

#include "core/byte_access.h"

namespace {

constexpr size_t kClassOffset = 12;
constexpr size_t kColorSpaceOffset = 16;
constexpr size_t kConnectionSpaceOffset = 20;
constexpr size_t kSignatureOffset = 36;

bool CodeIs(const ByteSpan& header, size_t offset, const char* code) {
  BYTE got[4];
  return header.Copy(offset, got, 4) && std::memcmp(got, code, 4) == 0;
}

}  // namespace

int icc_CheckHeaderBytes(const BYTE* data, size_t size) {
  if (!data || size < ICC_HEADER_CHECK_SIZE) return ICC_HEADER_TOO_SHORT;
  const ByteSpan header(data, size);
  if (!CodeIs(header, kSignatureOffset, "acsp")) return ICC_HEADER_NOT_PROFILE;
  if (!CodeIs(header, kColorSpaceOffset, "RGB ")) return ICC_HEADER_WRONG_DEVICE;
  if (!CodeIs(header, kConnectionSpaceOffset, "XYZ ") && !CodeIs(header, kConnectionSpaceOffset, "Lab "))
    return ICC_HEADER_WRONG_PCS;
  if (!CodeIs(header, kClassOffset, "mntr") && !CodeIs(header, kClassOffset, "scnr")) return ICC_HEADER_WRONG_DEVICE;
  return ICC_HEADER_OK;
}
