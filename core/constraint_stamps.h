// What the hand-written cases of the constraint engine ask of the per-user
// stamp store.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;

// 1 when the stamp of that name has its job-language flag (setting 1288) set,
// 0 when not or when it cannot be read.
int cst_StampHasFlag(HANDLE printer, SettingsModel* model, const WCHAR* name);
// 1 when a user stamp of that name exists, else 0.
int cst_UserStampExists(HANDLE printer, SettingsModel* model, const WCHAR* name);
// 1 with the number of stamps in the user's store, 0 when it cannot be counted.
int cst_CountUserStamps(HANDLE printer, SettingsModel* model, uint32_t* count);
