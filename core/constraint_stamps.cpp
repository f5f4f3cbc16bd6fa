// The stamp store as the constraint engine asks it.
#include "core/constraint_stamps.h"

// Until the stamp store is linked in: no stamp is flagged, none exists.
int cst_StampHasFlag(HANDLE, SettingsModel*, const WCHAR*) { return 0; }
int cst_UserStampExists(HANDLE, SettingsModel*, const WCHAR*) { return 0; }
int cst_CountUserStamps(HANDLE, SettingsModel*, uint32_t* count) {
  if (count) *count = 0;
  return 0;
}
