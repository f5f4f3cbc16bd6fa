// Bookkeeping of the temporary files a fax document sheet makes (cover sheets,
// address data): each file is registered in the current user's registry with
// the top-level window that owns it and that window's module instance, so the
// files outlive the sheet but not for ever. Cleaning a list drops the
// registrations whose file is gone and deletes the files whose owner has gone
// and that have not been written for seven days; a file outside the
// temporary folder only loses its registration. All failures are silent.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct SettingsModel;

constexpr int kFaxTempPathChars = 264;  // with the terminator
constexpr DWORD kFaxTempFileEntrySize = 544;
constexpr uint64_t kFaxTempFileMaxAgeSeconds = 604800;  // seven days

// One registration (REG_BINARY, little-endian): the file's full path, then the
// owner window and its module instance, each as 8 bytes whatever the build.
struct FaxTempFileEntry {
  WCHAR path[kFaxTempPathChars];
  uint64_t window;
  uint64_t instance;
};
static_assert(sizeof(FaxTempFileEntry) == kFaxTempFileEntrySize, "FaxTempFileEntry layout");
static_assert(offsetof(FaxTempFileEntry, window) == 528 && offsetof(FaxTempFileEntry, instance) == 536,
              "FaxTempFileEntry layout");

// Cleans both lists, then registers the path with the window's top-level
// ancestor and that window's module instance in the per-user list.
void fax_TrackTempFile(SettingsModel* model, HWND window, const WCHAR* path);
// Cleans the model-key list (base + "Velosend\TempFile") and the per-user list
// (base + "TempFile"); a base not given is taken from the driver data.
void fax_PurgeTempFiles(SettingsModel* model, const WCHAR* modelBase, const WCHAR* userBase);
// Adds a registration under HKEY_CURRENT_USER\listKeyPath as "VsndInfo_<n>"
// (the smallest unused n from 1) unless the same path (without case), window
// and instance are registered already. A path that does not fit an entry is not registered.
void fax_RegisterTempFile(const WCHAR* listKeyPath, const WCHAR* filePath, HWND owner, HINSTANCE instance);
// Cleans one list. The result of opening its key (ERROR_SUCCESS when it was cleaned).
LSTATUS fax_PurgeTempFileKey(const WCHAR* listKeyPath);
// Deletes `path` only when one of the two lists registers it (a file the
// driver made itself), and drops its registrations: 1 deleted, 0 not listed
// (the file is left alone), -1 listed but the delete failed.
int fax_DeleteTrackedTempFile(SettingsModel* model, const WCHAR* path);
// 1 when the value name begins with "VsndInfo_".
int fax_IsTempInfoValueName(const WCHAR* name);
