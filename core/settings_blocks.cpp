// Settings blocks and the chunked printer-data values.
#include "core/settings_blocks.h"

#include <winspool.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/keyed_list.h"
#include "core/item_engine.h"
#include "core/settings_model.h"
#include "core/user_store.h"

namespace {

typedef std::basic_string<WCHAR> WString;

const WCHAR kNdevValue[] = TEXT("N_Dev");
const WCHAR kTmbValue[] = TEXT("TMBInfo");
const WCHAR kFaxListValue[] = TEXT("FaxSendList");
const WCHAR kNdevTag[] = TEXT("NDEV001");
const WCHAR kTmbTag[] = TEXT("TMBINFO");
const WCHAR kFaxTag[] = TEXT("VSND001");
constexpr size_t kTagSize = 16;

struct TableName {
  const WCHAR* name;
  const WCHAR* sizeName;
};
const TableName kTables[] = {
    {TEXT("FontSubTable"), TEXT("FontSubTableSize")},
    {TEXT("SysTTFontList"), TEXT("SysTTFontListSize")},
    {TEXT("PrinterData"), TEXT("PrinterDataSize")},
    {TEXT("UserSettingInfo"), TEXT("UserSettingInfoSize")},
    {TEXT("PaperMarginArray"), TEXT("PaperMarginArraySize")},
};

DWORD PieceCount(DWORD size) { return size / kChunkSize + (size % kChunkSize ? 1 : 0); }

WString PieceName(const WCHAR* name, DWORD piece) {
  WString s(name);
  std::string digits = std::to_string(piece);
  s.append(digits.begin(), digits.end());
  return s;
}

DWORD ReadSizeValue(HANDLE printer, const WCHAR* sizeName, DWORD* size) {
  WString name(sizeName);
  BYTE data[4] = {};
  DWORD type = 0, needed = 0;
  DWORD status = GetPrinterDataW(printer, &name[0], &type, data, sizeof data, &needed);
  if (status != ERROR_SUCCESS) return status;
  if (needed != 4) return ERROR_INVALID_DATA;
  ByteSpan(data, 4).U32(0, *size);
  return ERROR_SUCCESS;
}

// Reads the pieces of a value of `size` bytes into `out`.
bool ReadPieces(HANDLE printer, const WCHAR* name, DWORD size, BYTE* out) {
  for (DWORD piece = 1, at = 0; at < size; ++piece, at += kChunkSize) {
    DWORD want = size - at < kChunkSize ? size - at : kChunkSize;
    WString pieceName = PieceName(name, piece);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, &pieceName[0], &type, out + at, want, &needed) != ERROR_SUCCESS || needed != want)
      return false;
  }
  return true;
}

void PutU16(BYTE* p, uint16_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void PutU32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
void PutTag(BYTE* p, const WCHAR* tag) {
  std::memset(p, 0, kTagSize);
  for (int i = 0; tag[i] && i < 7; ++i) PutU16(p + 2 * i, static_cast<uint16_t>(tag[i]));
}
// The 16-byte tag field holds `tag` and its NUL (8 characters compared).
bool TagIs(ByteSpan span, size_t at, const WCHAR* tag) {
  if (!span.Has(at, kTagSize)) return false;
  for (int i = 0; i < 8; ++i) {
    uint16_t c = 0;
    span.U16(at + 2 * i, c);
    WCHAR expected = i < 7 ? tag[i] : 0;
    if (c != expected) return false;
    if (!expected) break;
  }
  return true;
}

void* CopyToGlobal(const BYTE* data, size_t size) {
  void* block = GlobalAlloc(GMEM_FIXED, size ? size : 1);
  if (block && size) std::memcpy(block, data, size);
  return block;
}

// Whether the fax block at `fax` is a whole list: its tag and 1442 + 742 n
// equal to the bytes it has.
bool IsWholeFaxList(ByteSpan fax, uint16_t* count) {
  uint16_t n = 0;
  if (!TagIs(fax, 0, kFaxTag) || !fax.U16(16, n)) return false;
  if (static_cast<uint64_t>(kFaxHeaderSize) + static_cast<uint64_t>(kFaxDestinationSize) * n != fax.size)
    return false;
  if (count) *count = n;
  return true;
}

// Parses the NDEV001 header and data at the start of `span` into `area`
// (3976 bytes, already holding what fields missing from the block keep).
// `acceptOld` takes versions below the current one. The bytes used come back in *used.
bool ParseNdev(ByteSpan span, bool acceptOld, BYTE* area, size_t* used) {
  uint32_t version = 0, size = 0;
  if (!TagIs(span, 0, kNdevTag) || !span.U32(16, version) || !span.U32(20, size)) return false;
  if (version > kBlockSettingsVersion || (version < kBlockSettingsVersion && !acceptOld)) return false;
  if (!span.Has(kNdevHeaderSize, size)) return false;
  // The area holds 3976 bytes: a larger declared block gives its first 3976.
  std::memcpy(area, span.data + kNdevHeaderSize, size < kNdevDataSize ? size : kNdevDataSize);
  PutU16(area, static_cast<uint16_t>(kBlockSettingsVersion));
  *used = kNdevHeaderSize + size;
  return true;
}

// Parses a TMBINFO block; *data points into the span.
bool ParseTmb(ByteSpan span, ByteSpan* data, size_t* used) {
  uint32_t size = 0;
  if (!TagIs(span, 0, kTmbTag) || !span.U32(16, size) || !span.Has(kTmbHeaderSize, size)) return false;
  *data = span.Sub(kTmbHeaderSize, size);
  *used = kTmbHeaderSize + size;
  return true;
}

bool ReadWholeFile(const WCHAR* path, std::vector<BYTE>* out) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size != INVALID_FILE_SIZE && high == 0) {
    try {
      out->resize(size);
      DWORD got = 0;
      ok = size == 0 || (ReadFile(file, out->data(), size, &got, nullptr) && got == size);
    } catch (...) {
      ok = false;
    }
  }
  CloseHandle(file);
  return ok;
}

bool WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size);
}

// Stores a whole block under `name` in printer data (chunked) or in the user's key.
bool StoreBlock(HANDLE printer, SettingsModel* model, int mode, const std::vector<BYTE>& block, const WCHAR* name) {
  WString sizeName = WString(name) + TEXT("Size");
  const DWORD size = static_cast<DWORD>(block.size());
  if (mode == BLOCKS_PRINTER_DATA) return prv_WriteChunked(printer, block.data(), size, name, sizeName.c_str()) == 1;
  BYTE sizeBytes[4];
  PutU32(sizeBytes, size);
  return usr_WriteValue(printer, model, sizeBytes, 4, REG_DWORD, nullptr, sizeName.c_str()) == 1 &&
         usr_WriteValue(printer, model, block.data(), size, REG_BINARY, nullptr, name) == 1;
}

bool LoadBlock(HANDLE printer, SettingsModel* model, int mode, const WCHAR* name, std::vector<BYTE>* out) {
  void* block = nullptr;
  DWORD size = 0;
  if (mode == BLOCKS_PRINTER_DATA) {
    WString sizeName = WString(name) + TEXT("Size");
    if (!prv_ReadChunked(printer, &block, &size, name, sizeName.c_str())) return false;
  } else if (usr_ReadValueAlloc(printer, model, &block, &size, nullptr, nullptr, name) != 0) {
    return false;
  }
  bool ok = true;
  try {
    out->assign(static_cast<BYTE*>(block), static_cast<BYTE*>(block) + size);
  } catch (...) {
    ok = false;
  }
  GlobalFree(block);
  return ok;
}

}  // namespace

// ---- chunked printer data ----

int prv_WriteChunked(HANDLE printer, const void* data, DWORD size, const WCHAR* name, const WCHAR* sizeName) {
  if (!printer || (!data && size) || !name || !sizeName) return 0;
  const DWORD pieces = PieceCount(size);
  if (pieces > kMaxChunks) return 0;
  WString sizeValue(sizeName);
  BYTE sizeBytes[4];
  PutU32(sizeBytes, size);
  if (SetPrinterDataW(printer, &sizeValue[0], REG_DWORD, sizeBytes, 4) != ERROR_SUCCESS) return 0;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  for (DWORD piece = 1, at = 0; piece <= pieces; ++piece, at += kChunkSize) {
    DWORD n = size - at < kChunkSize ? size - at : kChunkSize;
    WString pieceName = PieceName(name, piece);
    if (SetPrinterDataW(printer, &pieceName[0], REG_BINARY, const_cast<BYTE*>(bytes + at), n) != ERROR_SUCCESS)
      return 0;
  }
  return 1;
}

int prv_ReadChunked(HANDLE printer, void** block, DWORD* size, const WCHAR* name, const WCHAR* sizeName) {
  if (!printer || !block || !size || !name || !sizeName) return 0;
  DWORD stored = 0;
  if (ReadSizeValue(printer, sizeName, &stored) != ERROR_SUCCESS) return 0;
  if (PieceCount(stored) > kMaxChunks) return 0;
  BYTE* data = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, stored ? stored : 1));
  if (!data) return 0;
  if (!ReadPieces(printer, name, stored, data)) {
    GlobalFree(data);
    return 0;
  }
  *block = data;
  *size = stored;
  return 1;
}

int prv_SetPrinterTable(HANDLE printer, const void* data, DWORD size, int table) {
  if (!printer || !size || table < 0 || table > 4) return 0;
  return prv_WriteChunked(printer, data, size, kTables[table].name, kTables[table].sizeName);
}

int prv_GetPrinterTable(HANDLE printer, int table, void* buffer, DWORD* size) {
  if (!printer || !size || table < 0 || table > 4) return 0;
  DWORD stored = 0;
  if (ReadSizeValue(printer, kTables[table].sizeName, &stored) != ERROR_SUCCESS) return 0;
  if (!buffer) {
    *size = stored;
    return 1;
  }
  if (stored == 0 || *size < stored || PieceCount(stored) > kMaxChunks) return 0;
  if (!ReadPieces(printer, kTables[table].name, stored, static_cast<BYTE*>(buffer))) return 0;
  *size = stored;
  return 1;
}

int prv_DeletePrinterTable(HANDLE printer, int table) {
  if (!printer || table < 0 || table > 4) return 0;
  DWORD stored = 0;
  DWORD status = ReadSizeValue(printer, kTables[table].sizeName, &stored);
  if (status == ERROR_FILE_NOT_FOUND) return 1;
  if (status != ERROR_SUCCESS || stored == 0) return 0;
  const DWORD pieces = PieceCount(stored);
  for (DWORD piece = 1; piece <= pieces; ++piece) {
    WString pieceName = PieceName(kTables[table].name, piece);
    if (DeletePrinterDataW(printer, &pieceName[0]) != ERROR_SUCCESS) return 0;
  }
  WString sizeName(kTables[table].sizeName);
  return DeletePrinterDataW(printer, &sizeName[0]) == ERROR_SUCCESS ? 1 : 0;
}

void* prv_GetPrinterInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (!needed) return nullptr;
  void* block = GlobalAlloc(GPTR, needed);
  if (block && !GetPrinterW(printer, level, static_cast<BYTE*>(block), needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

void* prv_GetDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  if (!needed) return nullptr;
  void* block = GlobalAlloc(GPTR, needed);
  if (block && !GetPrinterDriverW(printer, nullptr, level, static_cast<BYTE*>(block), needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

// ---- the blocks ----

int prv_GetDefaultNdevBlock(HANDLE printer, void* ndev) {
  if (!printer || !ndev) return 0;
  SettingsModel* model = ddm_Open(printer);
  if (!model) return 0;
  std::unique_ptr<SettingsBuffer> settings(new (std::nothrow) SettingsBuffer{});
  int ok = settings && ddm_SetDefaults(model, settings.get(), nullptr, TEXT("DummyName")) == 1;
  if (ok) std::memcpy(ndev, settings->bytes + kNdevOffset, kNdevDataSize);
  ddm_Close(model);
  return ok ? 1 : 0;
}

int prv_SaveBlocks(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, const void* fax,
                   DWORD faxLength, const void* ndev, const void* tmb, DWORD tmbLength) {
  if (!ndev || (tmb && !tmbLength) || (fax && !faxLength)) return 0;
  if (!fax) faxLength = 0;
  if (!tmb) tmbLength = 0;
  try {
    BYTE ndevHeader[kNdevHeaderSize];
    PutTag(ndevHeader, kNdevTag);
    PutU32(ndevHeader + 16, kBlockSettingsVersion);
    PutU32(ndevHeader + 20, kNdevDataSize);
    BYTE tmbHeader[kTmbHeaderSize];
    PutTag(tmbHeader, kTmbTag);
    PutU32(tmbHeader + 16, tmbLength);

    if (path) {
      HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return 0;
      bool ok = WriteAll(file, ndevHeader, sizeof ndevHeader) && WriteAll(file, ndev, kNdevDataSize) &&
                WriteAll(file, tmbHeader, sizeof tmbHeader) && WriteAll(file, tmb, tmbLength) &&
                WriteAll(file, fax, faxLength);
      CloseHandle(file);
      return ok ? 1 : 0;
    }
    if (mode != BLOCKS_PRINTER_DATA && mode != BLOCKS_USER_KEY) return 0;
    std::vector<BYTE> ndevBlock(ndevHeader, ndevHeader + sizeof ndevHeader);
    ndevBlock.insert(ndevBlock.end(), static_cast<const BYTE*>(ndev), static_cast<const BYTE*>(ndev) + kNdevDataSize);
    if (faxLength) ndevBlock.insert(ndevBlock.end(), static_cast<const BYTE*>(fax), static_cast<const BYTE*>(fax) + faxLength);
    std::vector<BYTE> tmbBlock(tmbHeader, tmbHeader + sizeof tmbHeader);
    if (tmbLength) tmbBlock.insert(tmbBlock.end(), static_cast<const BYTE*>(tmb), static_cast<const BYTE*>(tmb) + tmbLength);
    return StoreBlock(printer, model, mode, ndevBlock, kNdevValue) && StoreBlock(printer, model, mode, tmbBlock, kTmbValue)
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

int prv_LoadBlocks(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, void** fax, void* ndev,
                   void** tmb, DWORD* tmbLength) {
  if (!ndev || (tmb && !tmbLength)) return 0;
  try {
    std::vector<BYTE> ndevBytes, tmbBytes;
    ByteSpan ndevSpan;
    if (path) {
      if (!ReadWholeFile(path, &ndevBytes)) return 0;
    } else {
      if (mode != BLOCKS_PRINTER_DATA && mode != BLOCKS_USER_KEY) return 0;
      if (!LoadBlock(printer, model, mode, kNdevValue, &ndevBytes)) return 0;
      if (!LoadBlock(printer, model, mode, kTmbValue, &tmbBytes)) return 0;
    }
    ndevSpan = ByteSpan(ndevBytes.data(), ndevBytes.size());

    // The area starts as the caller's, or for an older stored block as the
    // printer's defaults, so fields the block lacks keep them.
    std::vector<BYTE> area(static_cast<BYTE*>(ndev), static_cast<BYTE*>(ndev) + kNdevDataSize);
    uint32_t version = 0;
    if (!path && ndevSpan.U32(16, version) && version < kBlockSettingsVersion &&
        !prv_GetDefaultNdevBlock(printer, area.data()))
      return 0;
    size_t used = 0;
    if (!ParseNdev(ndevSpan, !path, area.data(), &used)) return 0;
    ByteSpan rest = ndevSpan.Sub(used, ndevSpan.size - used);

    ByteSpan tmbData;
    if (path) {
      size_t tmbUsed = 0;
      if (!ParseTmb(rest, &tmbData, &tmbUsed)) return 0;
      rest = rest.Sub(tmbUsed, rest.size - tmbUsed);
    } else {
      size_t tmbUsed = 0;
      if (!ParseTmb(ByteSpan(tmbBytes.data(), tmbBytes.size()), &tmbData, &tmbUsed)) return 0;
    }
    if (fax && rest.size && !IsWholeFaxList(rest, nullptr)) return 0;

    void* faxBlock = nullptr;
    void* tmbBlock = nullptr;
    if (fax && rest.size && !(faxBlock = CopyToGlobal(rest.data, rest.size))) return 0;
    if (tmb && tmbData.size && !(tmbBlock = CopyToGlobal(tmbData.data, tmbData.size))) {
      if (faxBlock) GlobalFree(faxBlock);
      return 0;
    }
    std::memcpy(ndev, area.data(), kNdevDataSize);
    if (fax) *fax = faxBlock;
    if (tmb) {
      *tmb = tmbBlock;
      *tmbLength = static_cast<DWORD>(tmbData.size);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

void* prv_GetFaxSendList(HANDLE printer, int /*ignored*/, DWORD length, const void* block, uint16_t* count) {
  std::vector<BYTE> stored;
  ByteSpan span;
  if (block) {
    span = ByteSpan(block, length);
  } else {
    void* data = nullptr;
    DWORD size = 0;
    if (!prv_ReadChunked(printer, &data, &size, kFaxListValue, TEXT("FaxSendListSize"))) return nullptr;
    try {
      stored.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    } catch (...) {
      GlobalFree(data);
      return nullptr;
    }
    GlobalFree(data);
    span = ByteSpan(stored.data(), stored.size());
  }
  // The destination count must agree with the block's own length.
  uint16_t n = 0;
  if (!IsWholeFaxList(span, &n)) return nullptr;
  void* copy = CopyToGlobal(span.data, span.size);
  if (copy && count) *count = n;
  return copy;
}

int prv_FreeFaxSendList(void* list) {
  if (list) GlobalFree(list);
  return 1;
}

// ---- the fax send list of the shell's fax page ----

namespace {

void PutText(BYTE* p, const WCHAR* text, size_t units) {
  std::memset(p, 0, units * 2);
  for (size_t i = 0; i + 1 < units && text[i]; ++i) PutU16(p + 2 * i, static_cast<uint16_t>(text[i]));
}
void GetText(ByteSpan span, size_t at, WCHAR* text, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    uint16_t c = 0;
    span.U16(at + 2 * i, c);
    text[i] = static_cast<WCHAR>(c);
  }
  text[units - 1] = 0;
}

}  // namespace

int fax_PackSendList(uint16_t n, const FaxPageSendList* list, void* block) {
  if (!list || !block || uiu_ListCount(list->destinations) < n) return 0;
  BYTE* out = static_cast<BYTE*>(block);
  std::memset(out, 0, kFaxHeaderSize);
  PutTag(out, kFaxTag);
  PutU16(out + 16, n);
  PutText(out + 18, list->firstHeader, 41);
  PutText(out + 100, list->secondHeader, 671);
  // The list meets the newest first; the block holds the oldest first.
  KeyedListNode* next = nullptr;
  void* data = uiu_ListFirst(list->destinations, &next);
  for (uint16_t i = 0; i < n; ++i) {
    if (!data) return 0;
    std::memcpy(out + kFaxHeaderSize + static_cast<size_t>(n - 1 - i) * kFaxDestinationSize, data,
                kFaxDestinationSize);
    data = uiu_ListNext(next, &next);
  }
  return 1;
}

int fax_UnpackSendList(const void* block, DWORD length, FaxPageSendList* list) {
  if (!block || !list || !list->destinations) return 0;
  ByteSpan span(block, length);
  uint16_t n = 0;
  if (!IsWholeFaxList(span, &n)) return 0;
  GetText(span, 18, list->firstHeader, 41);
  GetText(span, 100, list->secondHeader, 671);
  for (uint16_t i = 0; i < n; ++i) {
    void* record = CopyToGlobal(span.data + kFaxHeaderSize + static_cast<size_t>(i) * kFaxDestinationSize,
                                kFaxDestinationSize);
    if (!record) return 0;
    if (!uiu_ListAdd(list->destinations, 0, kAnySubkey, record)) {
      GlobalFree(record);
      return 0;
    }
  }
  return 1;
}

int fax_SaveSendList(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, const FaxPageSendList* list,
                     const void* ndev, const void* tmb, DWORD tmbLength) {
  if (!list) return prv_SaveBlocks(printer, model, path, mode, nullptr, 0, ndev, tmb, tmbLength);
  int count = uiu_ListCount(list->destinations);
  if (count < 0 || count > 0xFFFF) return 0;
  try {
    std::vector<BYTE> block(kFaxHeaderSize + kFaxDestinationSize * static_cast<size_t>(count));
    if (!fax_PackSendList(static_cast<uint16_t>(count), list, block.data())) return 0;
    return prv_SaveBlocks(printer, model, path, mode, block.data(), static_cast<DWORD>(block.size()), ndev, tmb,
                          tmbLength);
  } catch (...) {
    return 0;
  }
}

int fax_LoadSendList(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, FaxPageSendList* list,
                     void* ndev, void** tmb, DWORD* tmbLength) {
  void* fax = nullptr;
  if (!prv_LoadBlocks(printer, model, path, mode, list ? &fax : nullptr, ndev, tmb, tmbLength)) return 0;
  int ok = 1;
  if (fax) {
    // The loader handed out a whole list: its length follows from its count.
    uint16_t n = 0;
    ByteSpan(fax, 18).U16(16, n);
    ok = fax_UnpackSendList(fax, static_cast<DWORD>(kFaxHeaderSize + kFaxDestinationSize * n), list);
    GlobalFree(fax);
  }
  return ok;
}
