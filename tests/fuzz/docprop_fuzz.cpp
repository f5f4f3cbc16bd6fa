// Fuzz target: a document-property exchange file from outside, split into its
// blocks; what is accepted must lie within the file and have the blocks' shapes.
#include <cstdint>
#include <vector>

#include "dataaccess/dma_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> file(data, data + size);  // exactly the input: reads past it are caught
  DocPropLengths lengths;
  if (dma_SplitDocProp(file.data(), file.size(), &lengths) != DMA_OK) return 0;
  if (lengths.ndev + lengths.tmb + lengths.fax > size) __builtin_trap();
  if (lengths.ndev && lengths.ndev < 24) __builtin_trap();
  if (size >= 24 && !lengths.ndev) __builtin_trap();
  if (lengths.tmb && lengths.tmb < 20) __builtin_trap();
  if (lengths.fax && (lengths.fax < 1442 || (lengths.fax - 1442) % 742 != 0)) __builtin_trap();
  return 0;
}
