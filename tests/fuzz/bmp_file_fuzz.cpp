// Fuzz target of the BMP loader of bitmap stamps: the input is a BMP file.
// A block it answers holds its header, colours and every row its header
// names, as StretchDIBits reads them, and nothing more: a declared image
// size never makes the block larger than its rows, and the file holds them.
#include <sanitizer/asan_interface.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/sim_file.h"
#include "ui/pages/bmp_files.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

const WCHAR kFile[] = TEXT("C:\\fuzz.bmp");

}  // namespace

// A fresh simulated drive for the file that each input is written to.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  winsys::sim::Reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  Require(sim_file::Write(kFile, data, size));
  HGLOBAL block = prev_LoadBmpFile(kFile, nullptr);
  if (!block) return 0;
  BITMAPINFOHEADER h;
  Require(prev_ReadDibHeader(block, &h) == 1);
  Require(h.biSize == 40 && h.biWidth > 0 && h.biHeight != 0 && h.biClrUsed <= 256);
  Require(h.biSizeImage == prev_DibImageSize(h) && h.biSizeImage <= kMaxBmpImageBytes);
  // The file held every row: its cost follows its bytes.
  Require(h.biSizeImage <= size);
  const uint64_t expected = 40 + static_cast<uint64_t>(prev_DibColorTableSize(h)) + h.biSizeImage;
  Require(GlobalSize(block) >= expected);
  void* bytes = GlobalLock(block);
  Require(bytes != nullptr);
  // Every byte a reader may take lies in the heap block: the sanitizer's
  // shadow says so for the whole range at once.
  Require(__asan_region_is_poisoned(bytes, expected) == nullptr);
  GlobalUnlock(block);
  GlobalFree(block);
  return 0;
}
