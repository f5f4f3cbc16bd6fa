// The output channel: its modes, the 2,048-byte write buffer, the DC's job or
// a second RAW job as its destination, and the file or file copy.
#include "render/job/output_channel.h"

#include <cstring>

#include "core/module_state.h"

namespace {

constexpr UINT kAskStyle = MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND;  // 0x10041
constexpr UINT IDS_WRITE_ERROR_CAPTION = 6;
constexpr int kCaptionChars = 16;
constexpr int kTextChars = 256;

bool ValidMode(int16_t mode) { return mode >= kChannelClosed && mode <= kChannelFileOther; }
bool WritesPrinter(int16_t mode) { return mode == kChannelPrinter || mode == kChannelPrinterCopy; }
bool WritesFile(int16_t mode) {
  return mode == kChannelFile || mode == kChannelPrinterCopy || mode == kChannelFileOther;
}

// Asks the user whether to retry a failed file write.
int AskRetry(const OutputChannel* channel) {
  WCHAR caption[kCaptionChars + 1] = TEXT("Error");
  WCHAR text[kTextChars + 1] = TEXT("Unable to write to the file.");
  if (channel->owner) {
    LoadStringW(channel->owner, IDS_WRITE_ERROR_CAPTION, caption, kCaptionChars + 1);
    if (channel->messageId) LoadStringW(channel->owner, channel->messageId, text, kTextChars + 1);
  }
  return mod_MessageBox(nullptr, text, caption, kAskStyle);
}

// Writes all n bytes to the channel's file. After a short or failed write the
// user is asked: OK writes what did not reach the file, from where it
// stopped; any other answer fails (the bytes are lost).
int WriteFileAsking(OutputChannel* channel, const BYTE* bytes, uint32_t n) {
  const int64_t start = fil_Tell(channel->file);
  uint32_t done = 0;
  for (;;) {
    DWORD count = 0;
    fil_Write(channel->file, bytes + done, n - done, &count);
    done += count;
    if (done == n) return 0;
    if (AskRetry(channel) != IDOK) return -1;
    if (start >= 0 && fil_Seek(channel->file, start + done) != start + done) return -1;
  }
}

// Sends bytes to where the mode says, unbuffered.
int WriteThrough(OutputChannel* channel, const BYTE* bytes, uint32_t n) {
  int result = 0;
  if (channel->mode == kChannelRecord) return chn_WriteStore(channel, n, bytes);
  if (WritesPrinter(channel->mode)) {
    DWORD written = 0;
    if (!prn_Write(channel->spooler, bytes, n, &written) || written != n) result = -1;
  }
  if (WritesFile(channel->mode) && WriteFileAsking(channel, bytes, n) != 0) result = -1;
  return result;
}

void DiscardStore(OutputChannel* channel) {
  if ((channel->store.file != INVALID_HANDLE_VALUE && channel->store.file) || channel->store.name[0])
    spl_Delete(&channel->store);
}

void CloseChannelFile(OutputChannel* channel, int* result) {
  if (channel->file != INVALID_HANDLE_VALUE && !CloseHandle(channel->file)) *result = -1;
  channel->file = INVALID_HANDLE_VALUE;
}

}  // namespace

OutputChannel* chn_Create(HMODULE owner) {
  auto* channel = static_cast<OutputChannel*>(GlobalAlloc(GPTR, sizeof(OutputChannel)));
  if (!channel) return nullptr;
  channel->mode = kChannelClosed;
  channel->spooler = nullptr;
  channel->owner = owner;
  channel->file = INVALID_HANDLE_VALUE;
  channel->messageId = 0;
  chn_Init(channel);
  return channel;
}

int chn_Init(OutputChannel* channel) {
  channel->firstSide = 0;
  channel->sides = 0;
  tab_Init(&channel->pageInfo);
  tab_Init(&channel->extents);
  spl_Init(&channel->store, 0, channel->owner);
  pst_Init(&channel->cursor);
  return 0;
}

int chn_Reset(OutputChannel* channel) {
  tab_Free(&channel->pageInfo);
  tab_Free(&channel->extents);
  // An extent left open (the job was aborted) takes its temp file with it.
  DiscardStore(channel);
  return chn_Init(channel);
}

int chn_Destroy(OutputChannel* channel) {
  if (!channel) return 0;
  if (channel->spooler) chn_Close(channel, 0);
  int result = chn_Reset(channel);
  GlobalFree(channel);
  return result;
}

int chn_OpenPrinter(OutputChannel* channel, HANDLE printer, const WCHAR* outputFile, const WCHAR* documentName,
                    void* reserved) {
  (void)outputFile;
  (void)documentName;
  (void)reserved;
  DiscardStore(channel);
  spl_Init(&channel->store, 1, channel->owner);
  channel->buffered = 0;
  if (!printer) {
    channel->mode = kChannelClosed;
    return -1;
  }
  channel->spooler = prn_UseJob(printer);
  channel->mode = kChannelPrinter;
  return 0;
}

int chn_OpenRawJob(OutputChannel* channel, HANDLE printer, const WCHAR* outputFile, const WCHAR* documentName,
                   void* reserved) {
  channel->buffered = 0;
  HANDLE job = prn_OpenRawJob(printer, outputFile, documentName, reserved);
  if (!job) {
    channel->spooler = nullptr;
    channel->mode = kChannelClosed;
    return -1;
  }
  channel->spooler = job;
  channel->mode = kChannelPrinter;
  return 0;
}

bool chn_IsOpen(const OutputChannel* channel) { return prn_IsJob(channel->spooler); }

int chn_Close(OutputChannel* channel, int success) {
  (void)success;  // the DC's job ends the same way either way
  int64_t position = 0;
  if (channel->mode == kChannelFile) chn_CloseFile(channel, &position);
  if (channel->mode == kChannelPrinterCopy) chn_EndFileCopy(channel);
  const bool had = channel->spooler != nullptr;
  int result = chn_Flush(channel);
  channel->spooler = nullptr;
  channel->mode = kChannelClosed;
  return had ? result : -1;
}

int chn_CloseRawJob(OutputChannel* channel, int success) {
  int result = chn_Flush(channel);
  if (!channel->spooler || !prn_CloseRawJob(channel->spooler, success)) result = -1;
  channel->spooler = nullptr;
  channel->mode = kChannelClosed;
  return result;
}

int64_t chn_Write(OutputChannel* channel, uint32_t n, const void* bytes) {
  if (channel->mode == kChannelClosed || !ValidMode(channel->mode)) return -1;
  if (n == 0) return 0;
  if (!bytes) return -1;
  if (channel->buffered + n <= kChannelBufferSize) {
    memcpy(channel->buffer + channel->buffered, bytes, n);
    channel->buffered += n;
    return n;
  }
  // Larger writes go out directly, after what the buffer holds; nothing goes
  // out of order when the buffer could not be written.
  if (chn_Flush(channel) != 0) return -1;
  return WriteThrough(channel, static_cast<const BYTE*>(bytes), n) == 0 ? int64_t{n} : -1;
}

int chn_Flush(OutputChannel* channel) {
  if (channel->mode == kChannelClosed || !ValidMode(channel->mode)) return -1;
  if (channel->buffered == 0) return 0;
  int result = WriteThrough(channel, channel->buffer, channel->buffered);
  channel->buffered = 0;
  return result;
}

int chn_SetMode(OutputChannel* channel, int16_t mode) {
  if (!ValidMode(channel->mode) || !ValidMode(mode)) return -1;
  int result = channel->mode == kChannelClosed ? 0 : chn_Flush(channel);
  channel->mode = mode;
  return result;
}

int chn_OpenFile(OutputChannel* channel, const WCHAR* path, int64_t* position, int create) {
  HANDLE file = fil_Create(path, create ? kFilCreate : 0);
  if (file == INVALID_HANDLE_VALUE) return -1;
  int64_t end = fil_SeekEnd(file, 0);
  if (end < 0) {
    fil_Close(file);
    return -1;
  }
  int result = chn_SetMode(channel, kChannelFile);
  channel->file = file;
  if (position) *position = end;
  return result;
}

int chn_CloseFile(OutputChannel* channel, int64_t* position) {
  int result = chn_Flush(channel);
  int64_t end = fil_SeekEnd(channel->file, 0);
  if (position) *position = end;
  channel->mode = kChannelPrinter;
  CloseChannelFile(channel, &result);
  return result;
}

int chn_AddFileCopy(OutputChannel* channel, const WCHAR* path) {
  if (channel->mode != kChannelPrinter) return -1;
  HANDLE file = fil_Create(path, kFilCreate);
  if (file == INVALID_HANDLE_VALUE) return -1;
  int result = chn_SetMode(channel, kChannelPrinterCopy);
  channel->file = file;
  return result;
}

int chn_EndFileCopy(OutputChannel* channel) {
  int result = chn_Flush(channel);
  channel->mode = kChannelPrinter;
  CloseChannelFile(channel, &result);
  return result;
}
