#include "ui/pages/stamp_settings.h"

int stpui_RecordFromSettings(HWND, SettingsModel*, SettingsBuffer*, DeviceBuffer*, StampRecord*) { return 0; }
int stpui_LoadStamp(const WCHAR*, HWND, int, SettingsModel*, SettingsBuffer*, DeviceBuffer*) { return 0; }
int stpui_SyncDocumentStamp(HWND) { return 1; }
