// Shared pieces of the DMA_ functions: the DMAID map, the item of a context,
// ANSI text of cells, and the record layouts of the four lists.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/byte_access.h"
#include "core/item_engine.h"
#include "dataaccess/dma_api.h"

// ---- DMAID map ----
// 1 with the FunctionID, 0 for an unknown DMAID.
int dma_DmaidToFunctionId(WORD dmaid, WORD* functionId);
// The first DMAID (in map order) of a FunctionID: 1, or 0 when none maps to it.
int dma_FunctionIdToDmaid(WORD functionId, WORD* dmaid);
// The protected strings 0x9001-0x9008: stored scrambled and base64-encoded.
bool dma_IsProtectedId(WORD dmaid);
// Their longest text with its NUL.
DWORD dma_ProtectedMaxLength(WORD dmaid);

// ---- the item behind a DMAID ----
struct DmaItem {
  WORD functionId;
  WORD storedType;
  WORD presentedType;
  DWORD cellSize;
  BYTE* cell;
};
// DMA_OK, DMA_E_UNKNOWN_ID, or DMA_E_FAILED when the context or the item's buffer is missing.
int dma_ResolveDmaid(DmaContext* context, WORD dmaid, DmaItem* item);
// DMA_OK or DMA_E_FAILED.
int dma_ResolveFunctionId(DmaContext* context, WORD functionId, DmaItem* item);

// ---- text ----
// The longest UTF-16 cell (the second fax header text) in characters, with room for a NUL.
constexpr DWORD kDmaMaxTextUnits = 672;
// Copies the UTF-16 text of a cell of `bytes` bytes (read little-endian, never
// past the cell) into out, terminated; answers its length in characters.
DWORD dma_ReadCellText(const BYTE* cell, DWORD bytes, WCHAR* out);
// Writes `units` characters of text into a cell little-endian (no terminator added).
void dma_WriteCellText(BYTE* cell, const WCHAR* text, DWORD units);
// UTF-16 text of `units` characters (its NUL included when wanted) to ANSI
// (CP_ACP) in out of `capacity` bytes; the bytes written, 0 on failure.
// With capacity 0 answers the bytes needed.
int dma_WideToAnsi(const WCHAR* text, int units, char* out, int capacity);
// ANSI text of `bytes` bytes to UTF-16; the characters written, 0 on failure;
// with capacity 0 the characters needed.
int dma_AnsiToWide(const char* text, int bytes, WCHAR* out, int capacity);

// ---- block tags ----
// A block starts with its 7-character tag in UTF-16, NUL-padded to 16 bytes.
// True when the 16 bytes at `at` hold that tag (false when they lie outside the span).
bool dma_TagIs(ByteSpan span, uint64_t at, const char (&tag)[8]);
// Writes the "VSND001" tag at the start of a fax header block.
void dma_PutFaxTag(BYTE* block);

// ---- list record layouts ----
struct DmaLayoutField {
  WORD functionId;
  WORD type;
  WORD offset;
  WORD length;
};
// The record layout of list type 2-5 (for type 4 the number and the four
// margins in display order), or null.
const DmaLayoutField* dma_GetLayout(int type, int* count);

// Stores the value bytes of a number (little-endian) with the given length.
inline void dma_PutLE(BYTE* p, DWORD length, uint64_t v) {
  for (DWORD i = 0; i < length && i < 8; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
inline uint64_t dma_GetLE(const BYTE* p, DWORD length) {
  uint64_t v = 0;
  for (DWORD i = 0; i < length && i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

// Exported functions carry default visibility; the export list decides the rest.
#define DMA_EXPORT extern "C" __attribute__((visibility("default")))

// ---- the exchange file ----
// Lengths, with their headers, of the blocks at the start of an exchange
// file (0: the block is absent); bytes after them are not looked at.
struct DocPropLengths {
  uint64_t ndev = 0, tmb = 0, fax = 0;
};
// DMA_OK, or DMA_E_FILE_FORMAT when the bytes are not a valid sequence of blocks.
int dma_SplitDocProp(const BYTE* data, size_t size, DocPropLengths* out);
