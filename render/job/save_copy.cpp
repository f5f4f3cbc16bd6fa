// The save-a-copy file of a form registration job: every byte of the job
// also goes to <folder>\<name>.nrk, the folder and name being settings of
// the job. Missing folders along the path are made first.
#include <cstring>

#include "core/module_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

namespace {

constexpr uint16_t kCopyFolderSetting = 1829;
constexpr uint16_t kCopyNameSetting = 338;
constexpr UINT IDS_COPY_FOLDER_FAILED = 2;
constexpr UINT IDS_COPY_CAPTION = 6;
constexpr UINT kAskStyle = MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND;
constexpr WCHAR kYen = 0x00A5;

bool IsSeparator(WCHAR c) { return c == TEXT('\\') || c == TEXT('/') || c == kYen; }

size_t Length(const WCHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Where the folders a path may need begin: after a drive letter and its
// colon, or after the server and share of a UNC path.
size_t FirstMadeFolder(const WCHAR* path) {
  if (path[0] && path[1] == TEXT(':')) return 2;
  if (IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t i = 2, parts = 0;
    for (; path[i] && parts < 2; ++i)
      if (IsSeparator(path[i])) ++parts;
    return i;
  }
  return 0;
}

// Asks whether the job goes on without its copy: true for OK.
bool AskGoOn() {
  WCHAR caption[64] = TEXT("Printing Error");
  WCHAR text[512] = TEXT("Unable to create the folder of the copy file.");
  if (HMODULE res = mod_GetResDll()) {
    LoadStringW(res, IDS_COPY_CAPTION, caption, 64);
    LoadStringW(res, IDS_COPY_FOLDER_FAILED, text, 512);
  }
  return mod_MessageBox(nullptr, text, caption, kAskStyle) == IDOK;
}

// A file name alone: no folder part, no drive, no stream.
bool IsPlainName(const WCHAR* name) {
  if (!name[0]) return false;
  for (const WCHAR* c = name; *c; ++c)
    if (IsSeparator(*c) || *c == TEXT(':')) return false;
  return true;
}

}  // namespace

DWORD job_CreateFolderPath(const WCHAR* folder) {
  const size_t n = Length(folder);
  if (n >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  WCHAR path[MAX_PATH];
  for (size_t i = 0; i <= n; ++i) path[i] = IsSeparator(folder[i]) ? TEXT('\\') : folder[i];
  for (size_t i = FirstMadeFolder(path); i <= n; ++i) {
    if (i < n && path[i] != TEXT('\\')) continue;
    if (i == 0 || path[i - 1] == TEXT('\\') || path[i - 1] == TEXT(':')) continue;
    const WCHAR kept = path[i];
    path[i] = 0;
    const bool made = CreateDirectoryW(path, nullptr) != FALSE;
    const DWORD error = made ? 0 : GetLastError();
    path[i] = kept;
    if (!made && error != ERROR_ALREADY_EXISTS) return error;
  }
  return 0;
}

int job_WriteFormCopy(Pdev* pdev) {
  const WCHAR* folder = pdev_GetString(pdev, kCopyFolderSetting);
  const WCHAR* name = pdev_GetString(pdev, kCopyNameSetting);
  // Without a folder or a name there is nothing to write; a name that is
  // not a plain file name would put the copy somewhere else than the folder.
  if (!folder || !folder[0] || !name || !IsPlainName(name)) return 0;
  if (job_CreateFolderPath(folder) != 0) return AskGoOn() ? 0 : -1;
  WCHAR path[MAX_PATH];
  const size_t n = Length(folder);
  if (n + 2 >= MAX_PATH) return 0;
  for (size_t i = 0; i <= n; ++i) path[i] = IsSeparator(folder[i]) ? TEXT('\\') : folder[i];
  if (path[n - 1] != TEXT('\\')) {
    path[n] = TEXT('\\');
    path[n + 1] = 0;
  }
  WCHAR shortPath[MAX_PATH];
  const DWORD shortChars = GetShortPathNameW(path, shortPath, MAX_PATH);
  if (shortChars > 0 && shortChars < MAX_PATH) std::memcpy(path, shortPath, (shortChars + 1) * sizeof(WCHAR));
  const size_t base = Length(path), nameChars = Length(name);
  static const WCHAR kExtension[] = TEXT(".nrk");
  if (base + nameChars + 4 >= MAX_PATH) return 0;
  std::memcpy(path + base, name, nameChars * sizeof(WCHAR));
  std::memcpy(path + base + nameChars, kExtension, sizeof kExtension);
  pdev->channel->messageId = IDS_COPY_WRITE_FAILED;
  return chn_AddFileCopy(pdev->channel, path) == 0 ? 1 : 0;
}
