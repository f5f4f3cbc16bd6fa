// Spool temp files, the growable index tables and the page store: recorded
// sheet sides are appended to a private temporary file as chains of blocks and
// drawing records and read back in any order. Every live spool temp file is
// listed in the machine registry so that a later job can delete what a job
// that died left behind.
#pragma once
#include <windows.h>

#include <cstdint>

#include "render/job/spool_io.h"

// ---- spool temp file ----
struct SpoolTempFile {
  HMODULE owner;                // resource file (texts of the retry question)
  HANDLE file;                  // INVALID_HANDLE_VALUE when none
  WCHAR name[kFilPathChars];    // empty when none
  uint32_t highWater;           // the highest offset written: the file's size
  uint32_t position;            // the current offset
  int32_t usable;               // 1 after a create, 0 once the user cancelled a failed write
};

// The registry base of the temp-file bookkeeping until the driver data names
// another: HKEY_LOCAL_MACHINE\<base>TempFile\<path with '/' for '\'>.
#define SPL_DEFAULT_REGISTRY_BASE TEXT("Software\\NORVELTA\\QRM Printer Driver\\")
#define SPL_TEMP_FILE_KEY TEXT("TempFile\\")
constexpr int kSplBaseChars = 260;

// Results are 0 for success and -1 for failure unless stated.
// Empties the object (no file); with deleteStale, first deletes the files
// that earlier jobs left behind.
int spl_Init(SpoolTempFile* file, int deleteStale, HMODULE owner);
// A new temporary file (a previous one of the object is deleted first),
// registered in the bookkeeping; -1 when no temporary file can be made.
int spl_Create(SpoolTempFile* file);
// Closes and deletes the file and its registration, then empties the object.
int spl_Delete(SpoolTempFile* file);
// 1 when the file is open and usable, else -1.
int spl_IsOpen(const SpoolTempFile* file);
// Bytes written at the position (n, or fewer when the file took fewer), or
// -1; a failed write asks the user to retry (OK) or give up (the file is then
// no longer usable).
int64_t spl_Write(SpoolTempFile* file, const void* bytes, uint32_t n);
// n bytes at the position; refused beyond the high-water mark.
int64_t spl_Read(SpoolTempFile* file, void* buffer, uint32_t n);
// New position, or -1 for an offset beyond the high-water mark.
int64_t spl_Seek(SpoolTempFile* file, uint32_t offset);
int64_t spl_SeekEnd(SpoolTempFile* file);
// The high-water mark, or -1 without a file.
int64_t spl_GetSize(const SpoolTempFile* file);
// The user's answer to a failed write (IDOK retries).
int spl_AskRetry(const SpoolTempFile* file);

// The process-wide registry base (copied, at most kSplBaseChars - 1 characters).
void spl_SetRegistryBase(const WCHAR* base);
void spl_GetRegistryBase(WCHAR* base);  // kSplBaseChars characters
int spl_RegisterTempFile(const WCHAR* path);
int spl_UnregisterTempFile(const WCHAR* path);
// Deletes every listed file that no job holds open and drops its listing; a
// file another job holds open (sharing violation) stays listed.
int spl_DeleteStaleTempFiles();

// ---- index tables ----
struct IndexTable {
  uint16_t capacity;    // records
  uint16_t recordSize;
  uint16_t growth;
  BYTE* records;        // GlobalAlloc, zero-filled
};
void tab_Init(IndexTable* table);
// Room for `growth` records; both sizes must be non-zero.
int tab_Create(IndexTable* table, uint16_t recordSize, uint16_t growth);
// Room for `growth` more records, the old ones kept (nothing changes on failure).
int tab_Grow(IndexTable* table);
uint16_t tab_Capacity(const IndexTable* table);
uint16_t tab_RecordSize(const IndexTable* table);
// Copy one record in or out; an index outside the table is refused.
int tab_Put(IndexTable* table, uint16_t index, const void* record);
int tab_Get(const IndexTable* table, uint16_t index, void* record);
int tab_Clear(IndexTable* table, uint16_t index, BYTE fill);
void tab_Free(IndexTable* table);
// The GlobalAlloc block resized to newSize (a new zero-filled block when old
// is null): the first oldSize bytes kept, the rest zero-filled; it may move.
// Null on failure with the old block kept.
BYTE* spl_ReallocBlock(BYTE* old, size_t oldSize, size_t newSize);

// ---- page store ----
// Block kinds of a recorded side.
enum PageBlockKind : uint16_t { kBlockPageSetup = 0, kBlockShowPage = 1, kBlockEndPage = 2, kBlockAxis = 3 };
constexpr uint32_t kPageBlockHeaderSize = 8;  // u16 kind, u16 length, u32 distance to the next block (LE)
struct PageBlockHeader {
  uint16_t kind;
  uint16_t length;
  uint32_t distance;  // 0 for the last block of a side
};

// Where a side lies in the spool temp file.
struct PageExtent {
  uint32_t start;
  uint32_t end;
  int32_t firstBlock;  // -1 when the side has no block
};
static_assert(sizeof(PageExtent) == 12, "PageExtent is a 12-byte record");

enum PageStoreState : int16_t { kStoreIdle = 0, kStoreReading = 1, kStoreWriting = 2 };
struct PageStore {
  int16_t state;
  uint32_t firstBlock;  // 0xFFFFFFFF: none
  uint32_t lastBlock;   // 0xFFFFFFFF: none
  int64_t rangeEnd;     // end of the current block's range
  uint32_t end;         // end of the side
  uint32_t current;     // current offset
};
constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

void pst_Init(PageStore* cursor);
int pst_BeginWrite(PageStore* cursor, SpoolTempFile* file);
int pst_AppendBlock(PageStore* cursor, SpoolTempFile* file, uint16_t kind, uint16_t length, const void* data);
// Offset of the side's first block (-1 when none), or -1 when not writing.
int64_t pst_EndWrite(PageStore* cursor, SpoolTempFile* file);
int pst_BeginRead(PageStore* cursor, const PageExtent* extent);
// 0 with the next block's header, 3 at the end of the side, -1 on error.
int pst_NextBlock(PageStore* cursor, SpoolTempFile* file, PageBlockHeader* header);
// Up to n drawing-record bytes of the current range (0 at its end), or -1.
int pst_ReadData(PageStore* cursor, SpoolTempFile* file, uint16_t n, void* buffer);
// n bytes of the block's fixed data at the current offset.
int pst_ReadFixed(PageStore* cursor, SpoolTempFile* file, uint16_t n, void* buffer);
int pst_EndRead(PageStore* cursor);
