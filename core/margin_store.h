// Paper margins per paper: for the whole printer (printer data
// "PaperMarginArray", 20-byte records) or per user (the "Paper Margin" sub-key
// of the user's printer key, one value per paper ID, seeded from the model's
// machine-wide key on first use). A paper without stored margins has 46 on
// every side. Results: 1 success, -2 value missing, -3 write failure, -4 no
// memory for a path, -5 empty table or bad orientation, -100 not found, no
// memory or a failed open.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;

struct PaperMarginRecord {
  uint32_t paperId;    // lookups compare its low 16 bits
  int32_t margins[4];  // stored order
};
static_assert(sizeof(PaperMarginRecord) == 20, "PaperMarginRecord layout");

struct MarginTable {
  PaperMarginRecord* records;
  uint32_t size;   // bytes
  uint32_t count;
};

constexpr int32_t kDefaultMargin = 46;
enum : int { MARGIN_PORTRAIT = 1, MARGIN_LANDSCAPE = 2 };
enum : int { MARGIN_TO_STORED = 1, MARGIN_TO_DISPLAY = 2 };

MarginTable* mrg_LoadTable(HANDLE printer);
int mrg_SaveTable(HANDLE printer, const MarginTable* table);
int mrg_FreeTable(MarginTable* table);
int mrg_FindInTable(const MarginTable* table, uint32_t paperId, int32_t stored[4]);
int mrg_SetInTable(HANDLE printer, uint32_t paperId, const int32_t display[4], MarginTable* table, int orientation);
int mrg_GetFromTable(HANDLE printer, uint32_t paperId, int32_t display[4], const MarginTable* table, int orientation);
void mrg_SetDefault(int32_t stored[4]);
int mrg_GetDefault(int32_t display[4], int orientation);
int mrg_ConvertOrder(int direction, int orientation, int32_t stored[4], int32_t display[4]);
// modelKey + "Paper Margin" as a new GlobalAlloc string.
int mrg_BuildMachineKeyPath(const WCHAR* modelKey, WCHAR** out);
int mrg_OpenUserKey(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, HKEY* key, WCHAR** pathCopy);
int mrg_ReadUserMargin(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                       int32_t stored[4]);
int mrg_GetUserMargin(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                      int32_t display[4], int orientation);
int mrg_WriteUserValue(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                       const int32_t stored[4]);
int mrg_WriteUserMargin(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                        const int32_t display[4], int orientation);
int mrg_GetMargin(HANDLE printer, SettingsModel* model, uint32_t paperId, int32_t display[4], const WCHAR* modelKey,
                  const MarginTable* table, int perUser, int orientation);
int mrg_ResetMargins(HANDLE printer, SettingsModel* model, int perUser, const WCHAR* modelKey);

// Both stores as they stood, so that a sheet which is cancelled leaves them
// so: the user's "Paper Margin" key (whether it was there, and its values in
// order) and the printer's table (whether it was there, and its bytes).
// Taking it writes nothing (a printer without an id has no user key).
struct MarginStoresImage;
// A new image, or null when a store cannot be read or on no memory.
MarginStoresImage* mrg_TakeStoresImage(HANDLE printer, SettingsModel* model);
// Writes back what differs from the image: 1 both stores as imaged (or
// already so), 0 when a write failed.
int mrg_PutBackStoresImage(HANDLE printer, SettingsModel* model, const MarginStoresImage* image);
void mrg_FreeStoresImage(MarginStoresImage* image);
