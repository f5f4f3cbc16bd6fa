// The output channel: the one object through which every byte of a job
// leaves the renderer or is set aside for replay. Its mode decides where a
// write goes: WritePrinter on the job's spooler handle, the page store of the
// side being recorded, a file, or the printer plus a file copy. Writes of up
// to 2,048 bytes are gathered in its buffer.
#pragma once
#include <windows.h>

#include <cstdint>

#include "render/job/spool_file.h"

struct ZkContext;  // the drawing library's binding

enum ChannelMode : int16_t {
  kChannelClosed = 0,
  kChannelPrinter = 1,      // WritePrinter on the spooler handle
  kChannelRecord = 2,       // the end of the page store's spool temp file (a side is recorded)
  kChannelFile = 3,         // the channel's file
  kChannelPrinterCopy = 4,  // the printer and a file copy
  kChannelFileOther = 5,    // a file; accepted wherever modes are tested, never set
};

constexpr uint32_t kChannelBufferSize = 2048;
constexpr uint16_t kPageInfoRecordSize = 116;
// The message of a failed file write: 0 at creation, this while the
// save-a-copy file is written.
constexpr UINT IDS_COPY_WRITE_FAILED = 4;

// One recorded side's page information.
struct PageInfoRecord {
  BYTE geometry[32];      // the side's paper record
  uint32_t landscape;
  BYTE colorSet[76];      // the side's page colour set, stored when it closes
  uint32_t colorKind;     // 0 undecided, 1 monochrome, 2 colour, 3 as the job's setting
};
static_assert(sizeof(PageInfoRecord) == kPageInfoRecordSize, "PageInfoRecord is 116 bytes");

struct OutputChannel {
  int16_t mode;                  // ChannelMode
  HANDLE spooler;                // the DC's printer handle or a RAW job of the channel; null when closed
  uint16_t firstSide;            // of the open extent
  uint16_t sides;                // sides stored in it
  IndexTable pageInfo;           // PageInfoRecord per side, by side - firstSide
  uint32_t buffered;
  BYTE buffer[kChannelBufferSize];
  SpoolTempFile store;           // the page store's spool temp file
  HMODULE owner;                 // resource file (message texts)
  HANDLE file;                   // INVALID_HANDLE_VALUE when none
  UINT messageId;                // text of a failed file write
  IndexTable extents;            // PageExtent per side
  PageStore cursor;
  ZkContext* zk;
  uint32_t pooled;               // blocks taken from the channel's counted pool
};

// Results: 0 success, -1 failure unless stated.
OutputChannel* chn_Create(HMODULE owner);
int chn_Init(OutputChannel* channel);
// As chn_Init, freeing the tables first and closing and deleting a spool
// temp file that an extent left open (an aborted job).
int chn_Reset(OutputChannel* channel);
int chn_Destroy(OutputChannel* channel);
// Deletes the temp files earlier jobs left behind and writes into the DC's
// own job from now on; -1 for a null handle.
int chn_OpenPrinter(OutputChannel* channel, HANDLE printer, const WCHAR* outputFile, const WCHAR* documentName,
                    void* reserved);
// Writes into a second RAW job on the same printer; -1 when it cannot be opened.
int chn_OpenRawJob(OutputChannel* channel, HANDLE printer, const WCHAR* outputFile, const WCHAR* documentName,
                   void* reserved);
bool chn_IsOpen(const OutputChannel* channel);
// Ends a file or file copy, flushes and forgets the spooler handle (the DC's
// job is GDI's to end). -1 without a handle, else the flush's result.
int chn_Close(OutputChannel* channel, int success);
// Flushes, then ends the page, the document and the handle of the RAW job.
int chn_CloseRawJob(OutputChannel* channel, int success);
// n, or -1 when a byte was lost.
int64_t chn_Write(OutputChannel* channel, uint32_t n, const void* bytes);
int chn_Flush(OutputChannel* channel);
int chn_SetMode(OutputChannel* channel, int16_t mode);
// Opens a file (created anew with `create`) at its end and writes into it.
int chn_OpenFile(OutputChannel* channel, const WCHAR* path, int64_t* position, int create);
int chn_CloseFile(OutputChannel* channel, int64_t* position);
// From printer mode only: every byte also goes to a new file at `path`.
int chn_AddFileCopy(OutputChannel* channel, const WCHAR* path);
int chn_EndFileCopy(OutputChannel* channel);

// The page store side of the channel.
int chn_BeginExtent(OutputChannel* channel, uint16_t firstSide, uint16_t recordSize, uint16_t growth);
int chn_EndExtent(OutputChannel* channel);
bool chn_IsStoreUsable(const OutputChannel* channel);
int chn_PutPageInfo(OutputChannel* channel, uint16_t side, uint16_t size, const void* record);
int chn_GetPageInfo(OutputChannel* channel, uint16_t side, uint16_t size, void* record);
// Appends n bytes at the end of the spool temp file (all of them, or -1).
int chn_WriteStore(OutputChannel* channel, uint32_t n, const void* bytes);
int chn_WriteBlock(OutputChannel* channel, uint16_t kind, uint16_t length, const void* data);
// Begins recording side `side`, which must follow the sides stored.
int chn_BeginSide(OutputChannel* channel, uint16_t side);
int chn_EndSide(OutputChannel* channel);
int chn_OpenSideForRead(OutputChannel* channel, uint16_t side);
// As pst_NextBlock; at the end of the side (3) the store goes back to idle.
int chn_NextBlock(OutputChannel* channel, PageBlockHeader* header);
int chn_ReadBlockData(OutputChannel* channel, uint16_t n, void* buffer);
int chn_ReadSideData(OutputChannel* channel, uint16_t n, void* buffer);
