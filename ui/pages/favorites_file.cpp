#include "ui/pages/favorites_file.h"

int favfile_Export(HANDLE, SettingsModel*, SettingsBuffer*, DeviceBuffer*, int, SettingsBuffer*, const WCHAR*,
                   const WCHAR*, const WCHAR*) {
  return 0;
}
int favfile_Import(HANDLE, SettingsModel*, SettingsBuffer*, DeviceBuffer*, const uint16_t*, int, int, const WCHAR*,
                   SettingsBuffer*, WCHAR*, WCHAR*, int*) {
  return 0;
}
int favfile_WriteLongText(const WCHAR*, uint16_t, const WCHAR*, const WCHAR*) { return 0; }
