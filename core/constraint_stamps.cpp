// The stamp store as the constraint engine asks it.
#include "core/constraint_stamps.h"

#include "core/stamp_store.h"

int cst_StampHasFlag(HANDLE printer, SettingsModel* model, const WCHAR* name) {
  if (!name) return 0;
  StampRecord record{};
  if (stp_ReadByName(printer, name, &record, 0, model) != STP_OK) return 0;
  return record.value1288 ? 1 : 0;
}

int cst_UserStampExists(HANDLE printer, SettingsModel* model, const WCHAR* name) {
  return name && stp_Exists(printer, name, model) == STP_OK ? 1 : 0;
}

int cst_CountUserStamps(HANDLE printer, SettingsModel* model, uint32_t* count) {
  if (!count) return 0;
  *count = 0;
  DWORD n = 0;
  if (stp_CountStamps(printer, &n, model) != STP_OK) return 0;
  *count = n;
  return 1;
}
