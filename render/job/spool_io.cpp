// The spooler and file wrappers of the output channel.
#include "render/job/spool_io.h"

#include <winspool.h>

#include <algorithm>

namespace {

constexpr DWORD kDocNameChars = 256;

}  // namespace

HANDLE prn_UseJob(HANDLE printer) { return printer; }

bool prn_IsJob(HANDLE handle) { return handle != nullptr; }

HANDLE prn_OpenRawJob(HANDLE printer, const WCHAR* outputFile, const WCHAR* documentName, void* reserved) {
  (void)outputFile;
  (void)reserved;
  DWORD needed = 0;
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed == 0) return nullptr;  // not a printer handle
  HGLOBAL block = GlobalAlloc(GPTR, needed);
  if (!block) return printer;  // the output stays in the DC's own job
  auto* info = static_cast<PRINTER_INFO_1W*>(block);
  HANDLE job = nullptr;
  if (GetPrinterW(printer, 1, static_cast<LPBYTE>(block), needed, &needed) && info->pName &&
      OpenPrinterW(info->pName, &job, nullptr)) {
    WCHAR name[kDocNameChars + 1] = {};
    if (documentName) lstrcpynW(name, documentName, kDocNameChars + 1);
    WCHAR raw[] = TEXT("RAW");
    DOC_INFO_1W doc{name, nullptr, raw};
    // A job that cannot be started, or whose page cannot, would lose the
    // destination's output: close it and report the failure.
    if (!StartDocPrinterW(job, 1, reinterpret_cast<LPBYTE>(&doc))) {
      ClosePrinter(job);
      job = nullptr;
    } else if (!StartPagePrinter(job)) {
      AbortPrinter(job);
      ClosePrinter(job);
      job = nullptr;
    }
  }
  GlobalFree(block);
  return job;
}

int prn_CloseRawJob(HANDLE job, int success) {
  (void)success;
  BOOL page = EndPagePrinter(job);
  BOOL doc = EndDocPrinter(job);
  BOOL closed = ClosePrinter(job);
  return page && doc && closed ? 1 : 0;
}

BOOL prn_Write(HANDLE handle, const void* bytes, DWORD length, DWORD* written) {
  *written = 0;
  if (!handle || (!bytes && length > 0)) return FALSE;
  const BYTE* at = static_cast<const BYTE*>(bytes);
  DWORD left = length;
  while (left > 0) {
    DWORD piece = std::min(left, kPrnMaxPiece);
    DWORD done = 0;
    // A piece taken short loses bytes: the whole write fails.
    if (!WritePrinter(handle, const_cast<BYTE*>(at), piece, &done) || done != piece) return FALSE;
    at += piece;
    left -= piece;
  }
  *written = length;
  return TRUE;
}

HANDLE fil_Create(const WCHAR* path, DWORD flags) {
  if (!path) return INVALID_HANDLE_VALUE;
  DWORD access = (flags & kFilReadOnly) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = (flags & kFilCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
  return CreateFileW(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void fil_Close(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE && handle) CloseHandle(handle);
}

BOOL fil_Read(HANDLE handle, void* buffer, DWORD n, DWORD* count) {
  *count = 0;
  if (handle == INVALID_HANDLE_VALUE || (!buffer && n > 0)) return FALSE;
  if (n == 0) return TRUE;
  if (!ReadFile(handle, buffer, n, count, nullptr)) {
    *count = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL fil_Write(HANDLE handle, const void* buffer, DWORD n, DWORD* count) {
  *count = 0;
  if (handle == INVALID_HANDLE_VALUE || (!buffer && n > 0)) return FALSE;
  if (n == 0) return TRUE;
  if (!WriteFile(handle, buffer, n, count, nullptr)) {
    *count = 0;
    return FALSE;
  }
  return TRUE;
}

namespace {

int64_t Move(HANDLE handle, int64_t offset, DWORD method) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(handle, distance, &position, method)) return -1;
  return position.QuadPart > 0xFFFFFFFFll ? -1 : position.QuadPart;
}

}  // namespace

int64_t fil_Seek(HANDLE handle, int64_t offset) { return Move(handle, offset, FILE_BEGIN); }

int64_t fil_SeekEnd(HANDLE handle, int64_t offset) { return Move(handle, offset, FILE_END); }

int64_t fil_Tell(HANDLE handle) { return Move(handle, 0, FILE_CURRENT); }

BOOL fil_Delete(const WCHAR* path) { return DeleteFileW(path); }

int fil_MakeTempName(WCHAR* path, const WCHAR* prefix) {
  path[0] = 0;
  WCHAR folder[kFilPathChars];
  DWORD length = GetTempPathW(kFilPathChars, folder);
  if (length == 0 || length >= kFilPathChars) return 0;
  if (!GetTempFileNameW(folder, prefix ? prefix : FIL_TEMP_PREFIX, 0, path)) {
    path[0] = 0;
    return 0;
  }
  return 1;
}

int fil_MakeTempNameDefault(WCHAR* path) { return fil_MakeTempName(path, nullptr); }
