// The document-property exchange file (setting 374) and the one-time file
// (setting 375): the document's private blocks written for the driver and
// read back for the tool.
//
// The file is split by dma_SplitDocProp before anything is copied.
#include <cstring>
#include <new>
#include <vector>

#include "dataaccess/dma_internal.h"

namespace {

constexpr WORD kExchangeFileId = 374;
constexpr WORD kOneTimeFileId = 375;
constexpr DWORD kLargestFile = 0x7FFFFFFF;

// The path held by a file setting; false when the setting cannot be read.
bool ReadPath(DmaContext* context, WORD functionId, WCHAR* path) {
  DmaItem item{};
  if (dma_ResolveFunctionId(context, functionId, &item) != DMA_OK || item.storedType != DDMTYPE_STRING) return false;
  dma_ReadCellText(item.cell, item.cellSize, path);
  return true;
}

bool WriteAll(HANDLE file, const void* data, DWORD length) {
  DWORD written = 0;
  return WriteFile(file, data, length, &written, nullptr) && written == length;
}

// DMA_OK with the whole file, or the read error.
int ReadWholeFile(const WCHAR* path, std::vector<BYTE>* out) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DMA_E_FILE_OPEN;
  int rc = DMA_OK;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > kLargestFile) {
    rc = DMA_E_FILE_READ;
  } else {
    try {
      out->resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      rc = DMA_E_FILE_READ;
    }
    DWORD got = 0;
    if (rc == DMA_OK && !out->empty() &&
        (!ReadFile(file, out->data(), static_cast<DWORD>(out->size()), &got, nullptr) || got != out->size()))
      rc = DMA_E_FILE_READ;
  }
  CloseHandle(file);
  return rc;
}

bool TooSmall(const DocPropBlock& block, uint64_t needed) { return !block.data || block.length < needed; }

}  // namespace

DMA_EXPORT int WINAPI DMA_ExtractDocProp(DmaContext* context, DocPropBlocks* blocks) {
  if (!context || !blocks || !blocks->ndev.data || !blocks->tmb.data) return DMA_E_FAILED;
  WCHAR path[kDmaMaxTextUnits];
  if (!ReadPath(context, kExchangeFileId, path)) return DMA_E_FAILED;
  if (!path[0]) return DMA_OK;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DMA_E_FILE_OPEN;
  int rc = DMA_OK;
  for (const DocPropBlock* block : {&blocks->ndev, &blocks->tmb, &blocks->fax}) {
    if (block->data && block->length && !WriteAll(file, block->data, block->length)) {
      rc = DMA_E_FILE_WRITE;
      break;
    }
  }
  CloseHandle(file);
  return rc;
}

DMA_EXPORT int WINAPI DMA_ReplaceDocProp(DmaContext* context, DocPropBlocks* blocks) {
  if (!context || !blocks) return DMA_E_FAILED;
  WCHAR path[kDmaMaxTextUnits];
  if (!ReadPath(context, kExchangeFileId, path)) return DMA_E_FAILED;
  if (!path[0]) return DMA_OK;
  std::vector<BYTE> file;
  const int read = ReadWholeFile(path, &file);
  if (read != DMA_OK) return read;
  DocPropLengths found;
  if (dma_SplitDocProp(file.data(), file.size(), &found) != DMA_OK) return DMA_E_FILE_FORMAT;
  // The file is at most 2 GB, so every length fits the callers' 32-bit fields.
  if (TooSmall(blocks->ndev, found.ndev) || TooSmall(blocks->tmb, found.tmb) ||
      (found.fax && TooSmall(blocks->fax, found.fax))) {
    blocks->ndev.length = static_cast<DWORD>(found.ndev);
    blocks->tmb.length = static_cast<DWORD>(found.tmb);
    blocks->fax.length = static_cast<DWORD>(found.fax);
    return DMA_E_MORE_DATA;
  }
  if (found.ndev) std::memcpy(blocks->ndev.data, file.data(), static_cast<size_t>(found.ndev));
  if (found.tmb) std::memcpy(blocks->tmb.data, file.data() + found.ndev, static_cast<size_t>(found.tmb));
  if (found.fax) std::memcpy(blocks->fax.data, file.data() + found.ndev + found.tmb, static_cast<size_t>(found.fax));
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_ExtractOneTime(DmaContext* context, DocPropBlocks* blocks) {
  if (!context || !blocks || !blocks->fax.data) return DMA_E_FAILED;
  WCHAR path[kDmaMaxTextUnits];
  if (!ReadPath(context, kOneTimeFileId, path)) return DMA_E_FAILED;
  if (!path[0]) return DMA_OK;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DMA_E_ONETIME_CREATE;
  const int rc = blocks->fax.length && !WriteAll(file, blocks->fax.data, blocks->fax.length) ? DMA_E_ONETIME_WRITE
                                                                                              : DMA_OK;
  CloseHandle(file);
  return rc;
}
