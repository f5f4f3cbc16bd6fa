// Numbers, strings and fonts of a settings record by DMAID, and the
// enumeration of the DMAIDs of the item table and of the list records.
// Tools exchange ANSI text; the cells hold UTF-16, except setting 329, whose
// 49-byte cell holds ANSI bytes as they are.
#include <cstring>

#include "core/byte_access.h"
#include "core/scrambler.h"
#include "dataaccess/dma_internal.h"

namespace {

constexpr WORD kAnsiCellId = 329;
constexpr DWORD kFirstHeaderAt = 18, kFirstHeaderBytes = 82, kFirstHeaderMax = 40;
constexpr DWORD kSecondHeaderAt = 100, kSecondHeaderBytes = 1342, kSecondHeaderMax = 670;
constexpr DWORD kLogFontSize = 92;
constexpr DWORD kFaceNameUnits = 32;

bool IsFaxHeaderText(WORD dmaid) { return dmaid == DMAID_FAX_HEADER_FIRST || dmaid == DMAID_FAX_HEADER_SECOND; }
bool IsString(const DmaItem& item) { return item.storedType == DDMTYPE_STRING; }
bool IsFont(const DmaItem& item) { return item.storedType == DDMTYPE_LOGFONT; }

// A cell's UTF-16 text as ANSI with its NUL (when the cell has one) into out of `capacity` bytes; the
// rest of the capacity is zero-filled. Bytes written with the NUL, 0 on failure.
int CellToAnsi(const BYTE* cell, DWORD cellBytes, char* out, int capacity) {
  WCHAR text[kDmaMaxTextUnits];
  const DWORD n = dma_ReadCellText(cell, cellBytes, text);
  // A text that fills its cell has no NUL to convert.
  const int units = n < cellBytes / 2 ? static_cast<int>(n) + 1 : static_cast<int>(n);
  // Converted aside first: a failed conversion leaves the caller's buffer as it was.
  char converted[2 * kDmaMaxTextUnits] = {};
  const int written = dma_WideToAnsi(text, units, converted, capacity);
  if (written <= 0) return 0;
  std::memcpy(out, converted, static_cast<size_t>(capacity));
  return written;
}

// ANSI text (read up to its NUL, but never more than `limit` bytes) converted
// into a UTF-16 cell of `cellUnits` characters: at most that many are written,
// the NUL with them when there is room. 0 when the text cannot be converted.
int AnsiToCell(const char* text, size_t limit, BYTE* cell, DWORD cellUnits) {
  const size_t n = strnlen(text, limit);
  WCHAR wide[kDmaMaxTextUnits + 8];
  int units = 0;
  if (n) {
    units = dma_AnsiToWide(text, static_cast<int>(n), wide, kDmaMaxTextUnits + 7);
    if (units <= 0) return 0;
  }
  wide[units] = 0;
  const DWORD copy = static_cast<DWORD>(units) + 1 < cellUnits ? static_cast<DWORD>(units) + 1 : cellUnits;
  dma_WriteCellText(cell, wide, copy);
  return 1;
}

}  // namespace

// ---- numbers ----

DMA_EXPORT int WINAPI DMA_GetValue(DmaContext* context, WORD dmaid, DWORD* value) {
  if (IsFaxHeaderText(dmaid)) return DMA_E_STRING_ITEM;
  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsString(item)) return DMA_E_STRING_ITEM;
  if (IsFont(item)) return DMA_E_FONT_ITEM;
  if (!value) return DMA_E_FAILED;
  BYTE cell[8] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  if (dma_GetValue(item.functionId, context->settings, context->device, &type, &length, cell, nullptr) != ITEM_OK)
    return DMA_E_FAILED;
  // The engine clears the cell over the presented size: narrower values arrive zero-extended.
  *value = static_cast<DWORD>(dma_GetLE(cell, 4));
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_SetValue(DmaContext* context, WORD dmaid, INT value) {
  if (IsFaxHeaderText(dmaid)) return DMA_E_STRING_ITEM;
  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsString(item)) return DMA_E_STRING_ITEM;
  if (IsFont(item)) return DMA_E_FONT_ITEM;
  const uint32_t size = ddm_NumericTypeSize(item.storedType);
  if (!size) return DMA_E_FAILED;
  // Only the low bytes of the value count, in the item's stored width.
  BYTE bytes[4] = {};
  dma_PutLE(bytes, 4, static_cast<uint32_t>(value));
  if (dma_SetValue(item.functionId, context->settings, context->device, item.storedType,
                   static_cast<int32_t>(size), bytes) != ITEM_OK)
    return DMA_E_FAILED;
  return DMA_OK;
}

// ---- strings ----

DMA_EXPORT int WINAPI DMA_GetStringData(DmaContext* context, WORD dmaid, char* buffer, DWORD* size) {
  if (IsFaxHeaderText(dmaid)) {
    if (!context) return DMA_E_FAILED;
    if (!context->faxHeader) return DMA_E_UNKNOWN_ID;
    if (!size) return DMA_E_FAILED;
    const bool first = dmaid == DMAID_FAX_HEADER_FIRST;
    WCHAR text[kDmaMaxTextUnits];
    const DWORD n = dma_ReadCellText(context->faxHeader + (first ? kFirstHeaderAt : kSecondHeaderAt),
                                     first ? kFirstHeaderBytes : kSecondHeaderBytes, text);
    const int needed = dma_WideToAnsi(text, static_cast<int>(n) + 1, nullptr, 0);
    if (needed <= 0) return DMA_E_FAILED;
    if (!buffer || *size < static_cast<DWORD>(needed)) {
      *size = static_cast<DWORD>(needed);
      return DMA_E_MORE_DATA;
    }
    if (dma_WideToAnsi(text, static_cast<int>(n) + 1, buffer, needed) != needed) return DMA_E_FAILED;
    return DMA_OK;
  }

  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsFont(item)) return DMA_E_FONT_ITEM;
  if (!IsString(item)) return DMA_E_NOT_STRING;
  if (!size) return DMA_E_FAILED;
  const bool ansiCell = item.functionId == kAnsiCellId;
  if (!buffer && *size == 0) {
    *size = dma_IsProtectedId(dmaid) ? dma_ProtectedMaxLength(dmaid) : ansiCell ? item.cellSize : item.cellSize / 2;
    return DMA_E_MORE_DATA;
  }
  // Protected texts are never handed out.
  if (dma_IsProtectedId(dmaid) || !buffer) return DMA_E_FAILED;
  if (ansiCell) {
    if (*size < item.cellSize) return DMA_E_MORE_DATA;
    std::memcpy(buffer, item.cell, item.cellSize);
    return DMA_OK;
  }
  if (*size < item.cellSize / 2) return DMA_E_MORE_DATA;
  if (!CellToAnsi(item.cell, item.cellSize, buffer, static_cast<int>(item.cellSize / 2))) return DMA_E_FAILED;
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_SetStringData(DmaContext* context, WORD dmaid, const char* text, DWORD length) {
  if (IsFaxHeaderText(dmaid)) {
    if (!context) return DMA_E_FAILED;
    if (!context->faxHeader) return DMA_E_UNKNOWN_ID;
    if (!text) return DMA_E_FAILED;
    const bool first = dmaid == DMAID_FAX_HEADER_FIRST;
    const size_t n = strlen(text);
    int units = 0;
    if (n) {
      units = dma_AnsiToWide(text, static_cast<int>(n), nullptr, 0);
      if (units <= 0) return DMA_E_FAILED;
    }
    if (static_cast<DWORD>(units) > (first ? kFirstHeaderMax : kSecondHeaderMax)) return DMA_E_TOO_LONG;
    WCHAR wide[kDmaMaxTextUnits] = {};
    if (n && dma_AnsiToWide(text, static_cast<int>(n), wide, units) != units) return DMA_E_FAILED;
    dma_WriteCellText(context->faxHeader + (first ? kFirstHeaderAt : kSecondHeaderAt), wide,
                      static_cast<DWORD>(units) + 1);
    dma_PutFaxTag(context->faxHeader);
    return DMA_OK;
  }

  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsFont(item)) return DMA_E_FONT_ITEM;
  if (!IsString(item)) return DMA_E_NOT_STRING;
  if (!text) return DMA_E_FAILED;
  const DWORD cellUnits = item.cellSize / 2;

  if (dma_IsProtectedId(dmaid)) {
    if (length > dma_ProtectedMaxLength(dmaid)) return DMA_E_TOO_LONG;
    // Only the first characters of the encoding fit the cell, and base64 codes
    // each 3 bytes on their own: the bytes beyond those cannot change what is stored.
    const size_t limit = 3 * ((cellUnits + 3) / 4) + 3;
    const size_t n = strnlen(text, limit);
    char encoded[64] = {};
    int written = 0;
    if (n && scr_ScrambleEncode(reinterpret_cast<const BYTE*>(text), static_cast<int>(n), encoded, &written,
                                static_cast<int>(sizeof encoded) - 1) != SCR_OK)
      return DMA_E_FAILED;
    encoded[written] = 0;
    if (!AnsiToCell(encoded, sizeof encoded, item.cell, cellUnits)) return DMA_E_FAILED;
    return DMA_OK;
  }
  if (item.functionId == kAnsiCellId) {
    if (length > item.cellSize) return DMA_E_TOO_LONG;
    const size_t n = strnlen(text, item.cellSize);
    std::memset(item.cell, 0, item.cellSize);
    std::memcpy(item.cell, text, n < item.cellSize ? n + 1 : n);
    return DMA_OK;
  }
  if (length > cellUnits) return DMA_E_TOO_LONG;
  // An ANSI byte never makes more than one UTF-16 character: reading one
  // cell's worth of bytes gives every character that can fit.
  if (!AnsiToCell(text, item.cellSize + 2, item.cell, cellUnits)) return DMA_E_FAILED;
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_GetStringData_StrLength(DmaContext* context, WORD dmaid, char* buffer, DWORD* size) {
  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsFont(item)) return DMA_E_FONT_ITEM;
  if (!IsString(item)) return DMA_E_NOT_STRING;
  if (!size) return DMA_E_FAILED;
  const bool ansiCell = item.functionId == kAnsiCellId;
  WCHAR text[kDmaMaxTextUnits];
  DWORD n = 0;
  DWORD needed = 0;
  if (ansiCell) {
    // A cell without its NUL needs more than the cell and is refused below.
    needed = static_cast<DWORD>(strnlen(reinterpret_cast<const char*>(item.cell), item.cellSize)) + 1;
  } else {
    n = dma_ReadCellText(item.cell, item.cellSize, text);
    const int bytes = dma_WideToAnsi(text, static_cast<int>(n) + 1, nullptr, 0);
    if (bytes <= 0) return DMA_E_FAILED;
    needed = static_cast<DWORD>(bytes);
  }
  if (needed > item.cellSize) return DMA_E_FAILED;
  if (!buffer) {
    if (*size != 0) return DMA_E_FAILED;
    *size = needed;
    return DMA_E_MORE_DATA;
  }
  if (*size < needed) return DMA_E_MORE_DATA;
  if (ansiCell) {
    std::memcpy(buffer, item.cell, needed);
    return DMA_OK;
  }
  if (dma_WideToAnsi(text, static_cast<int>(n) + 1, buffer, static_cast<int>(needed)) != static_cast<int>(needed))
    return DMA_E_FAILED;
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_SetStringData_StrLength(DmaContext* context, WORD dmaid, const char* text) {
  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsFont(item)) return DMA_E_FONT_ITEM;
  if (!IsString(item)) return DMA_E_NOT_STRING;
  if (!text) return DMA_E_FAILED;
  const size_t n = strlen(text);
  if (item.functionId == kAnsiCellId) {
    if (n > item.cellSize - 1) return DMA_E_TOO_LONG;
    std::memset(item.cell, 0, item.cellSize);
    std::memcpy(item.cell, text, n + 1);
    return DMA_OK;
  }
  int units = 0;
  if (n) {
    units = dma_AnsiToWide(text, static_cast<int>(n), nullptr, 0);
    if (units <= 0) return DMA_E_FAILED;
  }
  if (static_cast<DWORD>(units) + 1 > item.cellSize / 2) return DMA_E_TOO_LONG;
  WCHAR wide[kDmaMaxTextUnits] = {};
  if (n && dma_AnsiToWide(text, static_cast<int>(n), wide, units) != units) return DMA_E_FAILED;
  std::memset(item.cell, 0, item.cellSize);
  dma_WriteCellText(item.cell, wide, static_cast<DWORD>(units) + 1);
  return DMA_OK;
}

// ---- fonts ----

DMA_EXPORT int WINAPI DMA_GetLogFontData(DmaContext* context, WORD dmaid, LogFontRecord* record, DWORD* size) {
  if (IsFaxHeaderText(dmaid)) return DMA_E_STRING_ITEM;
  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsString(item)) return DMA_E_STRING_ITEM;
  if (!IsFont(item)) return DMA_E_NOT_STRING;
  if (!size) return DMA_E_FAILED;
  if (!record) {
    if (*size != 0) return DMA_E_FAILED;
    *size = sizeof(LogFontRecord);
    return DMA_E_MORE_DATA;
  }
  if (*size < sizeof(LogFontRecord)) return DMA_E_MORE_DATA;
  ByteSpan font(item.cell, kLogFontSize);
  LogFontRecord out{};
  int32_t numbers[5] = {};
  for (int i = 0; i < 5; ++i) font.I32(4 * i, numbers[i]);
  BYTE bytes[8] = {};
  font.Copy(20, bytes, 8);
  char face[kFaceNameUnits] = {};
  WCHAR text[kDmaMaxTextUnits];
  const DWORD n = dma_ReadCellText(item.cell + 28, 2 * kFaceNameUnits, text);
  // The whole name, with its NUL when it has one within its 32 characters.
  if (n && dma_WideToAnsi(text, static_cast<int>(n < kFaceNameUnits ? n + 1 : n), face, kFaceNameUnits) <= 0)
    return DMA_E_FAILED;
  out.height = numbers[0];
  out.width = numbers[1];
  out.escapement = numbers[2];
  out.orientation = numbers[3];
  out.weight = numbers[4];
  out.italic = bytes[0];
  out.underline = bytes[1];
  out.strikeOut = bytes[2];
  out.charSet = bytes[3];
  out.outPrecision = bytes[4];
  out.clipPrecision = bytes[5];
  out.quality = bytes[6];
  out.pitchAndFamily = bytes[7];
  std::memcpy(out.faceName, face, sizeof face);
  *record = out;
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_SetLogFontData(DmaContext* context, WORD dmaid, const LogFontRecord* record, DWORD size) {
  if (IsFaxHeaderText(dmaid)) return DMA_E_STRING_ITEM;
  DmaItem item{};
  const int rc = dma_ResolveDmaid(context, dmaid, &item);
  if (rc != DMA_OK) return rc;
  if (IsString(item)) return DMA_E_STRING_ITEM;
  if (!IsFont(item)) return DMA_E_NOT_STRING;
  if (!record) return DMA_E_FAILED;
  if (size > sizeof(LogFontRecord)) return DMA_E_TOO_LONG;
  BYTE font[kLogFontSize] = {};
  MutableByteSpan out(font, sizeof font);
  const INT numbers[5] = {record->height, record->width, record->escapement, record->orientation, record->weight};
  // The record's numbers count with their low 16 bits, sign-extended.
  for (int i = 0; i < 5; ++i)
    out.PutU32(4 * i, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(numbers[i] & 0xFFFF))));
  const BYTE bytes[8] = {record->italic,       record->underline,     record->strikeOut, record->charSet,
                         record->outPrecision, record->clipPrecision, record->quality,   record->pitchAndFamily};
  out.Put(20, bytes, 8);
  const size_t n = strnlen(record->faceName, sizeof record->faceName);
  if (n) {
    WCHAR face[kFaceNameUnits] = {};
    const int units = dma_AnsiToWide(record->faceName, static_cast<int>(n), face, kFaceNameUnits);
    if (units <= 0) return DMA_E_FAILED;
    dma_WriteCellText(font + 28, face, static_cast<DWORD>(units));
  }
  const BYTE* pointer = font;
  if (dma_SetValue(item.functionId, context->settings, context->device, DDMTYPE_LOGFONT,
                   static_cast<int32_t>(kLogFontSize), &pointer) != ITEM_OK)
    return DMA_E_FAILED;
  return DMA_OK;
}

// ---- enumeration ----

namespace {

struct PairWriter {
  DmaIdPair* pairs;
  DWORD capacity;
  DWORD count;
};

// DMA_OK, DMA_E_MORE_DATA when the caller's array is full, DMA_E_FAILED for an unknown type.
int AddPair(PairWriter* w, WORD functionId, WORD type) {
  WORD dmaid = 0;
  if (!dma_FunctionIdToDmaid(functionId, &dmaid)) return DMA_OK;
  DWORD bits = 0;
  switch (type) {
    case DDMTYPE_STRING:
      bits = DMA_PAIR_STRING;
      break;
    case DDMTYPE_LOGFONT:
      bits = DMA_PAIR_FONT;
      break;
    case DDMTYPE_BOOL:
    case DDMTYPE_SHORT:
    case DDMTYPE_WORD:
    case DDMTYPE_LONG:
    case DDMTYPE_DWORD:
    case DDMTYPE_BYTE:
    case DDMTYPE_INT:
      break;
    default:
      return DMA_E_FAILED;
  }
  if (w->pairs) {
    if (w->count >= w->capacity) return DMA_E_MORE_DATA;
    DmaIdPair& pair = w->pairs[w->count];
    pair.dmaid = dmaid;
    pair.flags = (pair.flags & ~static_cast<DWORD>(DMA_PAIR_STRING | DMA_PAIR_FONT)) | bits;
  }
  ++w->count;
  return DMA_OK;
}

}  // namespace

DMA_EXPORT int WINAPI DMA_EnumDMAID_ByTargetInfo(DmaContext* context, INT target, WORD* count, DmaIdPair* pairs) {
  if (!context || !count) return DMA_E_FAILED;
  PairWriter w{pairs, *count, 0};
  if (target == 1) {
    for (const ItemRange* row = g_itemRanges; row->entries; ++row) {
      for (const ItemEntry* e = row->entries; e->functionId; ++e) {
        const int rc = AddPair(&w, e->functionId, e->storedType);
        if (rc != DMA_OK) return rc;
      }
    }
  } else if (target >= DMA_LIST_STAMP && target <= DMA_LIST_FAX) {
    int n = 0;
    const DmaLayoutField* fields = dma_GetLayout(target, &n);
    for (int i = 0; i < n; ++i) {
      const int rc = AddPair(&w, fields[i].functionId, fields[i].type);
      if (rc != DMA_OK) return rc;
    }
  } else {
    return DMA_E_LIST_TYPE;
  }
  *count = static_cast<WORD>(w.count);
  return pairs ? DMA_OK : DMA_E_MORE_DATA;
}

DMA_EXPORT int WINAPI DMA_QueryStructSize(INT type) {
  switch (type) {
    case DMA_LIST_STAMP:
      return 308;
    case DMA_LIST_SENDER:
      return 706;
    case DMA_LIST_MARGIN:
      return 20;
    case DMA_LIST_FAX:
      return 742;
    case DMA_STRUCT_FAX_HEADER:
      return 1442;
    default:
      return 0;
  }
}

// ---- the item engine for the rendering library ----

WORD dma_ForwardGetValue(WORD functionId, SettingsBuffer* settings, DeviceBuffer* device, WORD* type, DWORD* length,
                         void* value, WORD* area) {
  return dma_GetValue(functionId, settings, device, type, length, value, area);
}

WORD dma_ForwardSetValue(WORD functionId, SettingsBuffer* settings, DeviceBuffer* device, WORD type, INT length,
                         const void* value) {
  return dma_SetValue(functionId, settings, device, type, length, value);
}
