// The settings blocks that travel beside the DEVMODE ("NDEV001", "TMBINFO",
// the "VSND001" fax destination list) in the exchange file, the printer data
// and the user's printer key, and the chunked printer-data values: a value V
// of s bytes is the REG_DWORD "V" + "Size" and REG_BINARY pieces "V1", "V2" ...
// of 768 bytes, at most 99 of them. Every function answers 1 or 0 (or null).
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

struct SettingsModel;

constexpr DWORD kNdevDataSize = 3976;  // the NDEV001 area of the SettingsBuffer (kNdevSize)
constexpr DWORD kNdevHeaderSize = 24;
constexpr DWORD kTmbHeaderSize = 20;
constexpr DWORD kFaxHeaderSize = 1442;
constexpr DWORD kFaxDestinationSize = 742;
constexpr uint32_t kBlockSettingsVersion = 21048;
constexpr DWORD kChunkSize = 768;
constexpr DWORD kMaxChunks = 99;

enum : int { BLOCKS_PRINTER_DATA = 2, BLOCKS_USER_KEY = 3 };
enum : int {
  TABLE_FONT_SUBSTITUTION = 0,
  TABLE_SYSTEM_FONTS = 1,
  TABLE_PRINTER_DATA = 2,
  TABLE_USER_SETTING_INFO = 3,
  TABLE_PAPER_MARGINS = 4,
};

// ---- chunked printer data ----
int prv_WriteChunked(HANDLE printer, const void* data, DWORD size, const WCHAR* name, const WCHAR* sizeName);
// *block is a new GlobalAlloc block of *size bytes.
int prv_ReadChunked(HANDLE printer, void** block, DWORD* size, const WCHAR* name, const WCHAR* sizeName);
int prv_SetPrinterTable(HANDLE printer, const void* data, DWORD size, int table);
// A null buffer answers the stored size in *size; otherwise *size is the
// buffer's size in and the bytes read out.
int prv_GetPrinterTable(HANDLE printer, int table, void* buffer, DWORD* size);
int prv_DeletePrinterTable(HANDLE printer, int table);

// New GlobalAlloc blocks with GetPrinterW / GetPrinterDriverW of that level, or null.
void* prv_GetPrinterInfo(HANDLE printer, DWORD level);
void* prv_GetDriverInfo(HANDLE printer, DWORD level);

// ---- the blocks ----
// A path wins; else mode 2 printer data, 3 the user's printer key.
int prv_SaveBlocks(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, const void* fax,
                   DWORD faxLength, const void* ndev, const void* tmb, DWORD tmbLength);
// ndev receives 3976 bytes; *fax and *tmb are new GlobalAlloc blocks (null
// when absent). On failure nothing is written to the out arguments.
int prv_LoadBlocks(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, void** fax, void* ndev,
                   void** tmb, DWORD* tmbLength);
int prv_GetDefaultNdevBlock(HANDLE printer, void* ndev);

// A copy of the given block (or of the printer data "FaxSendList" when block
// is null) when it is a whole "VSND001" list; null otherwise.
void* prv_GetFaxSendList(HANDLE printer, int ignored, DWORD length, const void* block, uint16_t* count);
int prv_FreeFaxSendList(void* list);

// ---- the fax send list of the shell's fax page ----
struct KeyedList;
struct FaxPageSendList {
  WCHAR firstHeader[41];
  WCHAR secondHeader[671];
  KeyedList* destinations;  // 742-byte FaxDestination records, newest first
};

// Packs n destinations (oldest first) into `block` of 1442 + 742 n bytes. 0 when the list holds fewer than n.
int fax_PackSendList(uint16_t n, const FaxPageSendList* list, void* block);
// Copies the header texts and appends each destination (key 0, subkey 0xFFFF)
// as a new GlobalAlloc record. 0 when the block is not a whole list of `length` bytes.
int fax_UnpackSendList(const void* block, DWORD length, FaxPageSendList* list);
int fax_SaveSendList(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, const FaxPageSendList* list,
                     const void* ndev, const void* tmb, DWORD tmbLength);
int fax_LoadSendList(HANDLE printer, SettingsModel* model, const WCHAR* path, int mode, FaxPageSendList* list,
                     void* ndev, void** tmb, DWORD* tmbLength);
