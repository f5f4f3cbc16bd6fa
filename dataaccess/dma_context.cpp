// The item behind a DMAID in the caller's buffers, ANSI text of cells, and the
// record layouts of the lists.
#include <cstring>

#include "dataaccess/dma_internal.h"

int dma_ResolveFunctionId(DmaContext* context, WORD functionId, DmaItem* item) {
  if (!context || !item) return DMA_E_FAILED;
  uint16_t stored = 0, presented = 0;
  uint32_t cellSize = 0;
  BYTE* cell = nullptr;
  if (dma_LookupItem(functionId, &stored, &presented, nullptr, &cellSize, context->settings, context->device, &cell,
                     nullptr, nullptr) != ITEM_OK) {
    return DMA_E_FAILED;
  }
  item->functionId = functionId;
  item->storedType = stored;
  item->presentedType = presented;
  item->cellSize = cellSize;
  item->cell = cell;
  return DMA_OK;
}

int dma_ResolveDmaid(DmaContext* context, WORD dmaid, DmaItem* item) {
  WORD functionId = 0;
  if (!dma_DmaidToFunctionId(dmaid, &functionId)) return DMA_E_UNKNOWN_ID;
  return dma_ResolveFunctionId(context, functionId, item);
}

DWORD dma_ReadCellText(const BYTE* cell, DWORD bytes, WCHAR* out) {
  DWORD units = bytes / 2;
  if (units > kDmaMaxTextUnits - 1) units = kDmaMaxTextUnits - 1;
  DWORD n = 0;
  for (; n < units; ++n) {
    const WCHAR c = static_cast<WCHAR>(cell[2 * n] | (cell[2 * n + 1] << 8));
    if (!c) break;
    out[n] = c;
  }
  out[n] = 0;
  return n;
}

void dma_WriteCellText(BYTE* cell, const WCHAR* text, DWORD units) {
  for (DWORD i = 0; i < units; ++i) {
    cell[2 * i] = static_cast<BYTE>(text[i]);
    cell[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

int dma_WideToAnsi(const WCHAR* text, int units, char* out, int capacity) {
  if (units <= 0) return 0;
  return WideCharToMultiByte(CP_ACP, 0, text, units, capacity ? out : nullptr, capacity, nullptr, nullptr);
}

int dma_AnsiToWide(const char* text, int bytes, WCHAR* out, int capacity) {
  if (bytes <= 0) return 0;
  return MultiByteToWideChar(CP_ACP, 0, text, bytes, capacity ? out : nullptr, capacity);
}

namespace {

// Stamp-style records, named by 297.
const DmaLayoutField kStampLayout[] = {
    {297, DDMTYPE_STRING, 0, 66},    {299, DDMTYPE_STRING, 66, 130}, {301, DDMTYPE_DWORD, 196, 4},
    {300, DDMTYPE_BYTE, 200, 1},     {1287, DDMTYPE_BOOL, 204, 4},   {302, DDMTYPE_BYTE, 208, 1},
    {303, DDMTYPE_WORD, 210, 2},     {1288, DDMTYPE_BOOL, 212, 4},   {304, DDMTYPE_LOGFONT, 216, 92},
};
// Sender records, named by 1819.
const DmaLayoutField kSenderLayout[] = {
    {1819, DDMTYPE_STRING, 0, 82},   {1820, DDMTYPE_STRING, 82, 82}, {1821, DDMTYPE_STRING, 164, 418},
    {1822, DDMTYPE_STRING, 582, 62}, {1823, DDMTYPE_STRING, 644, 62},
};
// Paper margin records: the number, then the margins in display order (the
// record holds them in stored order from offset 4; see the list code).
const DmaLayoutField kMarginLayout[] = {
    {1824, DDMTYPE_WORD, 0, 2},      {1827, DDMTYPE_LONG, 4, 4},     {1828, DDMTYPE_LONG, 8, 4},
    {1826, DDMTYPE_LONG, 12, 4},     {1825, DDMTYPE_LONG, 16, 4},
};
// Fax destinations.
const DmaLayoutField kFaxLayout[] = {
    {1794, DDMTYPE_WORD, 0, 2},      {1795, DDMTYPE_STRING, 2, 258}, {1796, DDMTYPE_WORD, 260, 2},
    {1797, DDMTYPE_STRING, 262, 82}, {1798, DDMTYPE_STRING, 344, 166}, {1810, DDMTYPE_WORD, 510, 2},
    {1811, DDMTYPE_WORD, 512, 2},    {1812, DDMTYPE_WORD, 514, 2},   {1813, DDMTYPE_STRING, 516, 18},
    {1814, DDMTYPE_WORD, 534, 2},    {1815, DDMTYPE_WORD, 536, 2},   {1816, DDMTYPE_STRING, 538, 120},
    {1817, DDMTYPE_STRING, 658, 42}, {1818, DDMTYPE_STRING, 700, 42},
};

template <size_t N>
const DmaLayoutField* Layout(const DmaLayoutField (&fields)[N], int* count) {
  if (count) *count = static_cast<int>(N);
  return fields;
}

}  // namespace

const DmaLayoutField* dma_GetLayout(int type, int* count) {
  switch (type) {
    case DMA_LIST_STAMP:
      return Layout(kStampLayout, count);
    case DMA_LIST_SENDER:
      return Layout(kSenderLayout, count);
    case DMA_LIST_MARGIN:
      return Layout(kMarginLayout, count);
    case DMA_LIST_FAX:
      return Layout(kFaxLayout, count);
    default:
      if (count) *count = 0;
      return nullptr;
  }
}
