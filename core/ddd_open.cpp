// Opening a printer's DDD files: the main file named by the spooler and the
// linked file its header names, each copied once into private memory.
#include <cstring>

#include "core/ddd_internal.h"
#include "core/module_locks.h"
#include "core/system_info.h"

using namespace ddd_format;

namespace {

// A file up to this size is read straight into its private copy: one copy,
// and none of the cost of setting up and tearing down a mapping. A larger
// file is mapped and copied from the view.
constexpr DWORD kReadWholeLimit = 1u << 20;

int ReadWhole(HANDLE file, DWORD size, DddImage* image, DddImage* owner, uint16_t kind) {
  int status = ddd_NewCopy(size, image, owner, kind);
  if (status != DDD_OK) return status;
  DWORD read = 0;
  if (!ReadFile(file, image->copy, size, &read, nullptr) || read != size) status = DDD_EBAD;
  return status;
}

int CopyMapped(HANDLE file, DWORD size, DddImage* image, DddImage* owner, uint16_t kind) {
  void* view = sys_MapOpenFile(file);
  if (!view) return DDD_EBAD;
  const int status = ddd_LoadCopy(view, size, image, owner, kind);
  UnmapViewOfFile(view);
  return status;
}

}  // namespace

int ddd_LoadImage(const WCHAR* path, DddImage* image, DddImage* owner) {
  if (!image) return DDD_EBAD;
  *image = DddImage{};
  if (!path) return DDD_EBAD;
  int status = DDD_EBAD;
  {
    // The file is held only while it is copied.
    ModuleLock lock(LOCK_DDD);
    DWORD size = 0;
    HANDLE file = sys_OpenFileForRead(path, &size);
    if (file != INVALID_HANDLE_VALUE) {
      const uint16_t kind = owner ? kFileLinked : kFileMain;
      status = size <= kReadWholeLimit ? ReadWhole(file, size, image, owner, kind)
                                       : CopyMapped(file, size, image, owner, kind);
      CloseHandle(file);
    }
  }
  if (status == DDD_OK) status = ddd_BuildIndex(image);
  if (status != DDD_OK) ddd_Close(image);
  return status;
}

// The extension after the last '.' is "DDD", in any case.
static bool HasDddExtension(const WCHAR* path) {
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == '.') dot = p;
  if (!dot) return false;
  const char* want = "DDD";
  int i = 0;
  for (; dot[1 + i] && i < 3; ++i) {
    WCHAR c = dot[1 + i];
    if (c >= 'a' && c <= 'z') c = static_cast<WCHAR>(c - 'a' + 'A');
    if (c != static_cast<WCHAR>(want[i])) return false;
  }
  return i == 3 && dot[4] == 0;
}

int ddd_Open(const WCHAR* path, DddImage* main, DddImage* linked) {
  if (!main || !linked) return DDD_EBAD;
  *main = DddImage{};
  *linked = DddImage{};
  if (!path || !HasDddExtension(path)) return DDD_EBAD;
  int status = ddd_LoadImage(path, main, nullptr);
  if (status == DDD_OK) {
    main->file = kFileMain;
    status = ddd_CheckHeader(main);
  }
  WCHAR* name = nullptr;
  if (status == DDD_OK) {
    name = ddd_AnsiToWide(main->copy + kOffLinkedName, kLinkedNameSize);
    if (!name) status = DDD_ENOMEM;
  }
  if (status == DDD_OK && name[0]) {
    // The linked file lies in the main file's folder.
    size_t folder = 0, n = ddd_WideLen(path), nameLength = ddd_WideLen(name);
    for (size_t i = 0; i < n; ++i)
      if (path[i] == '\\') folder = i + 1;
    WCHAR linkedPath[MAX_PATH];
    if (folder + nameLength >= MAX_PATH) {
      status = DDD_EBAD;
    } else {
      std::memcpy(linkedPath, path, folder * sizeof(WCHAR));
      std::memcpy(linkedPath + folder, name, (nameLength + 1) * sizeof(WCHAR));
      status = ddd_LoadImage(linkedPath, linked, main);
      if (status == DDD_OK) {
        linked->file = kFileLinked;
        status = ddd_CheckHeader(linked);
      }
    }
  }
  GlobalFree(name);
  if (status != DDD_OK) ddd_CloseBoth(main, linked);
  return status;
}
