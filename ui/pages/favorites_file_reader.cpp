#include "ui/pages/favorites_file_reader.h"

int favfile_Read(SettingsModel*, SettingsBuffer*, DeviceBuffer*, const SettingsBuffer*, const WCHAR*,
                 FavoriteFileContents*) {
  return 0;
}
void favfile_FreeContents(FavoriteFileContents*) {}
WCHAR* favfile_ReadLongText(const WCHAR*, const WCHAR*) { return nullptr; }
int favfile_ReadNumber(const WCHAR*, const WCHAR*, const WCHAR*, uint32_t*) { return 0; }
int favfile_ParseMarginField(const WCHAR*, WCHAR, WCHAR, uint32_t*) { return 0; }
