// The cover template a fax job copies into its output and the name its
// file-name record carries.
#include <windows.h>

#include <cstring>
#include <vector>

#include "core/ddd_reader.h"
#include "core/driver_files.h"
#include "core/settings_model.h"
#include "render/device/pdev.h"
#include "render/job/inserted_file.h"
#include "render/job/output_channel.h"

namespace {

constexpr uint32_t kNameBlockBytes = 512;
constexpr uint32_t kNameBlockChars = kNameBlockBytes / sizeof(WCHAR);
constexpr int kMaxAnsiName = 256;
constexpr int kNameRecordHead = 29;
constexpr uint32_t kMaxRead = 0xFFFF;
constexpr DWORD kReadPiece = 512;
constexpr int kTemplateEntry = 28;
constexpr uint16_t kFileNameSetting = 1830;

}  // namespace

namespace {

// The file name of setting 1830 without folder and extension: [start, end)
// of the path; false when the setting or the name is empty.
bool NameSpan(Pdev* pdev, const WCHAR** path, int* start, int* end) {
  *path = pdev ? pdev_GetString(pdev, kFileNameSetting) : nullptr;
  if (!*path || !(*path)[0]) return false;
  const WCHAR* p = *path;
  *start = 0;
  *end = lstrlenW(p);
  for (int i = 0; i < *end; ++i)
    if (p[i] == '\\' || p[i] == '/' || p[i] == ':') *start = i + 1;
  for (int i = *end - 1; i >= *start; --i) {
    if (p[i] == '.') {
      *end = i;
      break;
    }
  }
  return *end > *start;
}

}  // namespace

WCHAR* ins_GetNameBase(Pdev* pdev) {
  const WCHAR* path = nullptr;
  int start = 0, end = 0;
  if (!NameSpan(pdev, &path, &start, &end)) return nullptr;
  auto* name = static_cast<WCHAR*>(GlobalAlloc(GPTR, kNameBlockBytes));
  if (!name) return nullptr;
  const int length = end - start < static_cast<int>(kNameBlockChars) - 1 ? end - start : kNameBlockChars - 1;
  std::memcpy(name, path + start, length * sizeof(WCHAR));
  return name;
}

int ins_GetNameRecordSize(Pdev* pdev) {
  const WCHAR* path = nullptr;
  int start = 0, end = 0;
  if (!NameSpan(pdev, &path, &start, &end)) return 0;
  WCHAR* name = ins_GetNameBase(pdev);
  if (!name) return -1;
  const int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  GlobalFree(name);
  const int length = bytes > 0 ? bytes - 1 : 0;  // without the terminator
  return (length < kMaxAnsiName ? length : kMaxAnsiName) + kNameRecordHead;
}

HANDLE ins_OpenFile(Pdev* pdev) {
  if (!pdev || !pdev->printer) return INVALID_HANDLE_VALUE;
  HANDLE file = INVALID_HANDLE_VALUE;
  SettingsModel* model = ddm_Open(pdev->printer);
  if (!model) return INVALID_HANDLE_VALUE;
  WCHAR* name = ddd_GetEntryString(model->main, kTemplateEntry, 0);
  WCHAR* folder = name && name[0] ? prv_GetDriverDirectory(pdev->printer) : nullptr;
  if (folder) {
    std::vector<WCHAR> path(static_cast<size_t>(lstrlenW(folder) + lstrlenW(name) + 1));
    std::memcpy(path.data(), folder, lstrlenW(folder) * sizeof(WCHAR));
    std::memcpy(path.data() + lstrlenW(folder), name, (lstrlenW(name) + 1) * sizeof(WCHAR));
    file = CreateFileW(path.data(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    GlobalFree(folder);
  }
  if (name) GlobalFree(name);
  ddm_Close(model);
  return file;
}

int ins_Read(HANDLE file, uint32_t count, void* buffer) {
  if (file == INVALID_HANDLE_VALUE || !file || !buffer || count > kMaxRead) return -1;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  while (total < count) {
    const DWORD want = count - total < kReadPiece ? count - total : kReadPiece;
    DWORD got = 0;
    if (!ReadFile(file, out + total, want, &got, nullptr)) return -1;
    if (got == 0) break;  // the end of the file
    total += got;
  }
  return static_cast<int>(total);
}

int ins_CopyToJob(Pdev* pdev) {
  if (!pdev || !pdev->channel) return -1;
  HANDLE file = ins_OpenFile(pdev);
  if (file == INVALID_HANDLE_VALUE) return -1;
  std::vector<uint8_t> portion(kInsertedPortion);
  int result = 0;
  for (;;) {
    const int got = ins_Read(file, kInsertedPortion, portion.data());
    if (got < 0) result = -1;
    if (got <= 0) break;
    if (chn_Write(pdev->channel, static_cast<uint32_t>(got), portion.data()) != got) {
      result = -1;
      break;
    }
  }
  CloseHandle(file);
  // The library writes its own output past the channel's buffer: the file
  // goes out whole before the next drawing call.
  if (result == 0 && chn_Flush(pdev->channel) != 0) result = -1;
  return result;
}
