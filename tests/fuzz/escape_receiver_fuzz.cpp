// Fuzz target: the blocks of the escapes an application or the
// user-interface library hands the renderer. The first byte chooses the
// escape, the next two the size of its output block; the rest is its input.
// Each block is checked against the escape's row, then taken as header set,
// document name, annotation record or opaque block: nothing may be read
// outside the input, and what is kept must be whole.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/byte_access.h"
#include "render/device/escape_records.h"

namespace {

const ULONG kCodes[] = {SETCOPYCOUNT, GETTECHNOLOGY, 4209,   4216,   0x5001, 0x5002, 0x5003, 0x5004, 0x5005,
                        0x5006,       0x5007,        0x5009, 0x500A, 0x500B, 0x5010, 0x5021, 0x5023, 0x5024,
                        0x5025,       0x5028,        0x5029, 0x502A, 0x502C, 0x502D, 0x502E, 0x5031, 0x5100};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const ULONG code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
  const ULONG outSize = static_cast<ULONG>(data[1] | (data[2] << 8));
  // The input in a block of its own, so a read past it is caught.
  std::vector<uint8_t> in(data + 3, data + size);
  std::vector<uint8_t> out(outSize);
  const EscapeRow* row = esc_FindRow(code);
  Check(row != nullptr);
  const ULONG inSize = static_cast<ULONG>(in.size());
  const void* inPtr = in.empty() ? nullptr : in.data();
  if (!esc_BlocksMatch(*row, inSize, inPtr, outSize, out.empty() ? nullptr : out.data())) return 0;

  uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  if (esc_CopyHeaderSet(inPtr, inSize, &block, &blockSize) == 0) {
    uint32_t count = 0, slot = 0;
    ByteSpan(block, blockSize).U32(0, count);
    ByteSpan(block, blockSize).U32(4, slot);
    Check(blockSize <= inSize && blockSize == 20 + static_cast<uint64_t>(count) * (slot + 8ull));
    Check(std::memcmp(block, in.data(), blockSize) == 0);
    GlobalFree(block);
  }

  WCHAR name[260];
  std::memset(name, 0xFF, sizeof name);
  if (esc_CopyDocumentName(name, 260, inPtr, inSize) == 0) {
    bool ended = false;
    for (WCHAR c : name) ended = ended || c == 0;
    Check(ended);
  }

  if (code == 0x5007 || code == 0x5006) {
    AnnotationStore* store = esc_CreateAnnotationStore();
    Check(store != nullptr);
    if (inSize >= kAnnotationSize) esc_StoreAnnotation(store, inPtr, (in[1] & 1) ? name : nullptr);
    AnnotationView view{};
    for (size_t i = 0; i < 6 && i < in.size(); ++i) view.placement[i] = (in[i] & 1) ? -1 : 0x101;
    view.documentName = name;
    view.documentChars = 260;
    std::vector<uint8_t> record(kAnnotationSize, 0xAB);
    Check(esc_ReadAnnotation(store, view, record.data()) == 1);
    Check(record[728] == 0 && record[729] == 0);
    esc_FreeAnnotationStore(&store);
    Check(store == nullptr);
  }

  void* opaque = nullptr;
  uint32_t opaqueSize = 0;
  if (esc_ReplaceBlock(&opaque, &opaqueSize, inPtr, inSize) == 0) Check(opaqueSize == inSize);
  esc_FreeBlock(&opaque, &opaqueSize);
  return 0;
}
