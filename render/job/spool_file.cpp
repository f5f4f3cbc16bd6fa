// The spool temp file: one private temporary file per open extent of the
// output channel, written through at once and read back at any offset below
// its high-water mark.
#include "render/job/spool_file.h"

#include <algorithm>

#include "core/module_state.h"

namespace {

constexpr UINT kRetryStyle = MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND;  // 0x10041
constexpr UINT IDS_SPOOL_WRITE_FAILED = 5;
constexpr UINT IDS_SPOOL_ERROR_CAPTION = 6;
constexpr int kSpoolMessageChars = 512;

bool HasFile(const SpoolTempFile* file) { return file->file != INVALID_HANDLE_VALUE && file->file != nullptr; }

bool Usable(const SpoolTempFile* file) { return HasFile(file) && file->usable == 1; }

// The text of the retry question: the resource format with every "%c" given
// the drive letter ("%%" is a percent sign); nothing else of it is expanded.
void FormatDrive(const WCHAR* format, WCHAR drive, WCHAR* out, int capacity) {
  int n = 0;
  for (const WCHAR* p = format; *p && n < capacity - 1; ++p) {
    if (p[0] == TEXT('%') && (p[1] == TEXT('c') || p[1] == TEXT('%'))) {
      out[n++] = p[1] == TEXT('c') ? drive : TEXT('%');
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = 0;
}

}  // namespace

int spl_Init(SpoolTempFile* file, int deleteStale, HMODULE owner) {
  if (deleteStale) spl_DeleteStaleTempFiles();
  file->owner = owner;
  file->file = INVALID_HANDLE_VALUE;
  file->name[0] = 0;
  file->highWater = 0;
  file->position = 0;
  file->usable = 0;
  return 0;
}

int spl_Create(SpoolTempFile* file) {
  if (HasFile(file) || file->name[0]) spl_Delete(file);
  if (!fil_MakeTempNameDefault(file->name)) return -1;
  file->file = fil_Create(file->name, kFilCreate);
  if (file->file == INVALID_HANDLE_VALUE) {
    // GetTempFileNameW made the file empty; do not leave it behind.
    DeleteFileW(file->name);
    file->name[0] = 0;
    return -1;
  }
  spl_RegisterTempFile(file->name);  // a failed listing only loses the clean-up after a crash
  file->highWater = 0;
  file->position = 0;
  file->usable = 1;
  return 0;
}

int spl_Delete(SpoolTempFile* file) {
  int result = 0;
  if (HasFile(file) && !CloseHandle(file->file)) result = -1;
  file->file = INVALID_HANDLE_VALUE;
  if (file->name[0]) {
    if (DeleteFileW(file->name))
      spl_UnregisterTempFile(file->name);
    else
      result = -1;
  }
  spl_Init(file, 0, file->owner);
  return result;
}

int spl_IsOpen(const SpoolTempFile* file) { return Usable(file) ? 1 : -1; }

int64_t spl_Write(SpoolTempFile* file, const void* bytes, uint32_t n) {
  if (!Usable(file) || (!bytes && n > 0)) return -1;
  if (n == 0) return 0;
  const BYTE* at = static_cast<const BYTE*>(bytes);
  uint32_t total = 0;
  for (;;) {
    DWORD count = 0;
    BOOL ok = fil_Write(file->file, at + total, n - total, &count);
    file->position += count;
    file->highWater = std::max(file->highWater, file->position);
    total += count;
    if (ok) return total;
    if (spl_AskRetry(file) != IDOK) {
      file->usable = 0;
      return -1;
    }
    // Write only what did not reach the file, from where it stopped.
    if (fil_Seek(file->file, file->position) != file->position) return -1;
  }
}

int64_t spl_Read(SpoolTempFile* file, void* buffer, uint32_t n) {
  if (!Usable(file) || (!buffer && n > 0)) return -1;
  if (static_cast<uint64_t>(file->position) + n > file->highWater) return -1;
  DWORD count = 0;
  if (!fil_Read(file->file, buffer, n, &count)) return -1;
  file->position += count;
  return count;
}

int64_t spl_Seek(SpoolTempFile* file, uint32_t offset) {
  if (!Usable(file) || offset > file->highWater) return -1;
  int64_t at = fil_Seek(file->file, offset);
  if (at < 0) return -1;
  file->position = static_cast<uint32_t>(at);
  return at;
}

int64_t spl_SeekEnd(SpoolTempFile* file) {
  if (!Usable(file)) return -1;
  int64_t at = fil_SeekEnd(file->file, 0);
  if (at < 0) return -1;
  file->position = static_cast<uint32_t>(at);
  return at;
}

int64_t spl_GetSize(const SpoolTempFile* file) { return HasFile(file) ? int64_t{file->highWater} : int64_t{-1}; }

int spl_AskRetry(const SpoolTempFile* file) {
  WCHAR caption[64] = TEXT("Error");
  if (file->owner) LoadStringW(file->owner, IDS_SPOOL_ERROR_CAPTION, caption, 64);
  // The drive letter of the file's name, upper case; a blank without one.
  WCHAR drive = TEXT(' ');
  if (file->name[0] && file->name[1] == TEXT(':')) {
    drive = file->name[0];
    if (drive >= TEXT('a') && drive <= TEXT('z')) drive = static_cast<WCHAR>(drive - TEXT('a') + TEXT('A'));
  }
  WCHAR format[kSpoolMessageChars];
  if (!file->owner || LoadStringW(file->owner, IDS_SPOOL_WRITE_FAILED, format, kSpoolMessageChars) <= 0)
    lstrcpynW(format,
              TEXT("Unable to write to print file. \nCheck that you have sufficient disk space on %c drive. \n\n")
                  TEXT("Click \"OK\" to try again or \n\"Cancel\" to stop printing."),
              kSpoolMessageChars);
  WCHAR text[kSpoolMessageChars];
  FormatDrive(format, drive, text, kSpoolMessageChars);
  return mod_MessageBox(nullptr, text, caption, kRetryStyle);
}
