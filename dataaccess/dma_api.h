// The exported interface of tolvdm / tolvdm32: outside tools read and change a
// driver settings record through the DMA_ functions without knowing its
// layout. The caller owns every byte: a context that points to the settings
// record, the device settings, the fax header block and four lists of stored
// records. The library never hands memory back and keeps no state between calls.
//
// Every DMA_ function answers 1 for success or one of the negative codes
// below. dma_GetValue / dma_SetValue are the item engine itself, exported for
// the rendering library (16-bit engine codes, 0 success).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct SettingsBuffer;
struct DeviceBuffer;

// ---- error codes ----
enum : int {
  DMA_OK = 1,
  DMA_E_UNKNOWN_ID = -1,      // unknown DMAID (0xA001/0xA002: no fax header block)
  DMA_E_STRING_ITEM = -2,     // a numeric or font function on a string item or a fax header text
  DMA_E_NOT_STRING = -3,      // a string or font function on an item of another type
  DMA_E_MORE_DATA = -5,       // the caller's buffer is too small, or a size was asked for
  DMA_E_TOO_LONG = -6,        // the value is too long
  DMA_E_FONT_ITEM = -7,       // a numeric or string function on a font item
  DMA_E_FAILED = -10,         // null argument, item not in the buffers, engine or conversion failure
  DMA_E_FILE_OPEN = -13,      // the exchange file cannot be created or opened
  DMA_E_FILE_WRITE = -14,     // writing the exchange file failed
  DMA_E_FILE_READ = -15,      // reading the exchange file failed
  DMA_E_FILE_FORMAT = -16,    // the exchange file is not a valid sequence of blocks
  DMA_E_ONETIME_CREATE = -17, // the one-time file cannot be created
  DMA_E_ONETIME_WRITE = -18,  // writing the one-time file failed
  DMA_E_LIST_TYPE = -19,      // a list type (or enumeration target) out of range
  DMA_E_NO_POSITION = -20,    // no such position in the fax destination list, or the slot is not in use
  DMA_E_NO_NUMBER = -21,      // no paper margin record of that number
  DMA_E_NO_NAME = -22,        // no record of that name
  DMA_E_APPLY_MODE = -23,     // an apply mode other than 0 or 1
};

// Fax header texts: not settings, but texts of the fax header block.
constexpr WORD DMAID_FAX_HEADER_FIRST = 0xA001;
constexpr WORD DMAID_FAX_HEADER_SECOND = 0xA002;

// List types (and enumeration targets 2-5); 6 is the fax header block.
enum : int {
  DMA_LIST_STAMP = 2,    // 308-byte records named by setting 297
  DMA_LIST_SENDER = 3,   // 706-byte records named by setting 1819
  DMA_LIST_MARGIN = 4,   // 20-byte paper margin records named by a number
  DMA_LIST_FAX = 5,      // 742-byte fax destinations, addressed by position
  DMA_STRUCT_FAX_HEADER = 6,
};

// Record flags of a list.
enum : BYTE { DMA_SLOT_EMPTY = 0, DMA_SLOT_USED = 1, DMA_SLOT_DELETED = 2 };

struct DmaListRecord {
  DWORD count;       // slots
  DWORD recordSize;  // must be DMA_QueryStructSize of the list's type
  BYTE* flags;       // count flag bytes
  BYTE* records;     // count records
};

constexpr size_t kDmaHeaderSize = 524;
constexpr size_t kDmaModelNameAt = 264;  // ANSI model name inside the header

struct DmaContext {
  char header[kDmaHeaderSize];
  SettingsBuffer* settings;  // storage areas 0 and 1
  DeviceBuffer* device;      // storage area 2
  void* reserved;
  BYTE* faxHeader;           // the 1442-byte "VSND001" header block
  DmaListRecord faxList;     // type 5
  DmaListRecord marginList;  // type 4
  DmaListRecord stampList;   // type 2
  DmaListRecord senderList;  // type 3
};

// The context crosses the boundary with every tool: its layout is fixed per build.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(DmaListRecord) == 16, "list record, 32-bit");
static_assert(offsetof(DmaContext, settings) == 524, "context, 32-bit");
static_assert(offsetof(DmaContext, device) == 528, "context, 32-bit");
static_assert(offsetof(DmaContext, faxHeader) == 536, "context, 32-bit");
static_assert(offsetof(DmaContext, faxList) == 540, "context, 32-bit");
static_assert(offsetof(DmaContext, marginList) == 556, "context, 32-bit");
static_assert(offsetof(DmaContext, stampList) == 572, "context, 32-bit");
static_assert(offsetof(DmaContext, senderList) == 588, "context, 32-bit");
static_assert(sizeof(DmaContext) == 604, "context, 32-bit");
#else
static_assert(sizeof(DmaListRecord) == 24, "list record, 64-bit");
static_assert(offsetof(DmaContext, settings) == 528, "context, 64-bit");
static_assert(offsetof(DmaContext, device) == 536, "context, 64-bit");
static_assert(offsetof(DmaContext, faxHeader) == 552, "context, 64-bit");
static_assert(offsetof(DmaContext, faxList) == 560, "context, 64-bit");
static_assert(offsetof(DmaContext, marginList) == 584, "context, 64-bit");
static_assert(offsetof(DmaContext, stampList) == 608, "context, 64-bit");
static_assert(offsetof(DmaContext, senderList) == 632, "context, 64-bit");
static_assert(sizeof(DmaContext) == 656, "context, 64-bit");
#endif

// The ANSI form of a LOGFONTW setting.
struct LogFontRecord {
  INT height, width, escapement, orientation, weight;
  BYTE italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
  char faceName[32];
};
static_assert(sizeof(LogFontRecord) == 60, "LogFontRecord layout");
static_assert(offsetof(LogFontRecord, italic) == 20, "LogFontRecord layout");
static_assert(offsetof(LogFontRecord, faceName) == 28, "LogFontRecord layout");

// One pair of DMA_EnumDMAID_ByTargetInfo.
struct DmaIdPair {
  DWORD dmaid;
  DWORD flags;  // bit 0 string item, bit 1 font item; other bits are the caller's
};
static_assert(sizeof(DmaIdPair) == 8, "DmaIdPair layout");
enum : DWORD { DMA_PAIR_STRING = 0x1, DMA_PAIR_FONT = 0x2 };

// The document's private blocks, each in its stored form with its header.
struct DocPropBlock {
  void* data;
  DWORD length;
};
struct DocPropBlocks {
  DocPropBlock ndev;  // "NDEV001"
  DocPropBlock tmb;   // "TMBINFO"
  DocPropBlock fax;   // "VSND001"
};
static_assert(sizeof(DocPropBlocks) == 3 * (2 * sizeof(void*)), "three {pointer, u32} pairs, naturally aligned");
static_assert(offsetof(DocPropBlock, length) == sizeof(void*), "DocPropBlock layout");

extern "C" {
// ---- values, strings, fonts ----
int WINAPI DMA_GetValue(DmaContext* context, WORD dmaid, DWORD* value);
int WINAPI DMA_SetValue(DmaContext* context, WORD dmaid, INT value);
// length: the size of the text with its NUL.
int WINAPI DMA_GetStringData(DmaContext* context, WORD dmaid, char* buffer, DWORD* size);
int WINAPI DMA_SetStringData(DmaContext* context, WORD dmaid, const char* text, DWORD length);
int WINAPI DMA_GetStringData_StrLength(DmaContext* context, WORD dmaid, char* buffer, DWORD* size);
int WINAPI DMA_SetStringData_StrLength(DmaContext* context, WORD dmaid, const char* text);
int WINAPI DMA_GetLogFontData(DmaContext* context, WORD dmaid, LogFontRecord* record, DWORD* size);
int WINAPI DMA_SetLogFontData(DmaContext* context, WORD dmaid, const LogFontRecord* record, DWORD size);
int WINAPI DMA_EnumDMAID_ByTargetInfo(DmaContext* context, INT target, WORD* count, DmaIdPair* pairs);
int WINAPI DMA_QueryStructSize(INT type);

// ---- lists ----
// key: the record's name (types 2-4) or, for type 5, the 1-based position in
// the low 16 bits of the argument.
int WINAPI DMA_AccessibleData(DmaContext* context, INT type, const char* key);
int WINAPI DMA_ApplyData(DmaContext* context, INT type, INT mode, const char* key);
int WINAPI DMA_DeleteData(DmaContext* context, INT type, const char* name);
int WINAPI DMA_GetNameFromInfo(const void* record, INT type, DWORD* size, char* buffer);

// ---- user-setting record, fax count ----
int WINAPI DMA_GetUserSettingInfo(DmaContext* context, void* record, DWORD* size);
int WINAPI DMA_SetUserSettingInfo(DmaContext* context, const void* record);
int WINAPI DMA_GetFaxAddressNum(const void* faxHeader, WORD* count);
int WINAPI DMA_SetFaxAddressNum(DmaContext* context, INT count, INT relative);

// ---- exchange and one-time files ----
int WINAPI DMA_ExtractDocProp(DmaContext* context, DocPropBlocks* blocks);
int WINAPI DMA_ReplaceDocProp(DmaContext* context, DocPropBlocks* blocks);
int WINAPI DMA_ExtractOneTime(DmaContext* context, DocPropBlocks* blocks);
}

// The two exports the rendering library binds by name.
typedef WORD(WINAPI* DmaGetValueProc)(WORD functionId, SettingsBuffer* settings, DeviceBuffer* device, WORD* type,
                                      DWORD* length, void* value, WORD* area);
typedef WORD(WINAPI* DmaSetValueProc)(WORD functionId, SettingsBuffer* settings, DeviceBuffer* device, WORD type,
                                      INT length, const void* value);
