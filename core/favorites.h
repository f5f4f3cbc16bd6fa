// Favorites: named, complete sets of document settings kept per user under
// the printer's per-user key ("Favorite"), with their display order
// ("UserIndex"), their own paper margins, and the model's preset favorites
// from the driver data. Also the item numbers by which the favorites export
// file names settings, and the comparison of settings with a favorite.
//
// Store functions answer 1 for success and 0 at the first failed registry
// read or write (the number searches -1); favorites partly written stay as written.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

struct SettingsModel;

constexpr uint16_t kPresetFavoritesItem = 36888;
constexpr DWORD kPresetFlag = 0;  // "Flag" of a preset favorite

// ---- entries and order ----
// Writes the pieces given (settings, name, comment, flag) of favorite `number`.
int fav_SaveEntry(HANDLE printer, SettingsModel* model, int number, const SettingsBuffer* settings,
                  const WCHAR* name, const WCHAR* comment, const DWORD* flag);
// "UserIndex": `slots` numbers in display order, the first 0 ends the used part. 1 also for a null array.
int fav_SaveOrder(HANDLE printer, SettingsModel* model, const uint16_t* order, int slots);
// Reads "UserIndex" into `slots` numbers (slots past the stored ones are 0). 1, 0 when missing.
int fav_LoadOrder(HANDLE printer, SettingsModel* model, uint16_t* order, int slots);
// Loads favorite `number`: its settings brought to the current layout, then
// name, comment and flag into the outputs given (texts cut to their buffers).
// A favorite stored for another model loads only when it is a preset; this
// model's presets are then installed again into a fresh order.
int fav_LoadEntry(HANDLE printer, SettingsModel* model, const SettingsBuffer* current, DeviceBuffer* device,
                  int number, SettingsBuffer* settings, WCHAR* name, int nameChars, WCHAR* comment,
                  int commentChars, DWORD* flag, int slots);
// The smallest number 1..slots not in the used part of the order, or -1.
int fav_FindFreeNumber(const uint16_t* order, int slots);
// The first favorite in display order whose name equals `name` exactly and
// whose flag equals `flag`, or -1.
int fav_FindByName(HANDLE printer, SettingsModel* model, const SettingsBuffer* current, const uint16_t* order,
                   int slots, const WCHAR* name, DWORD flag);
// Writes the model's preset favorites (options 1 to count - 1 of item 36888)
// with flag 0, each under the number of the preset of that name or a new one
// appended to the order, then writes the order.
int fav_InstallPresets(HANDLE printer, SettingsModel* model, const WCHAR* deviceName, uint16_t* order, int slots);

// ---- paper margins of a favorite (orientation 1 portrait, 2 landscape) ----
// Copies the current margins of every paper of the driver data that differ
// from the defaults (per user or for the printer), and their count.
int fav_SaveMargins(HANDLE printer, SettingsModel* model, int perUser, int number, int orientation);
int fav_SaveMarginValue(HANDLE printer, SettingsModel* model, int number, int orientation, const WCHAR* valueName,
                        const int32_t display[4]);
int fav_SaveMarginCount(HANDLE printer, SettingsModel* model, int number, DWORD count);
// "Num", or 0 when missing.
DWORD fav_LoadMarginCount(HANDLE printer, SettingsModel* model, int number);
int fav_DeleteMargins(HANDLE printer, SettingsModel* model, int number);
// Opens (or makes) the favorite's margin key; RegCloseKey it.
int fav_OpenMarginKey(HANDLE printer, SettingsModel* model, HKEY* key, int number);
// Value `index` of an open margin key: its name (at most 256 characters) and,
// for a margin value, its margins in display order (the defaults for "Num"
// and other values). 1 while values remain.
int fav_EnumMarginValue(HKEY key, DWORD index, int orientation, WCHAR name[257], int32_t display[4]);
// The margins of one paper (a value of exactly 16 bytes). 1/0.
int fav_ReadMarginValue(HKEY key, const WCHAR* name, int orientation, int32_t display[4]);

// ---- item numbers of the favorites export file, and comparisons ----
constexpr uint32_t kFavoritesFileVersion5002 = 0x5002;
// 1 with the FunctionID of an item number, 0 when the number has none.
int favmap_NumberToId(uint16_t number, uint16_t* functionId, uint32_t fileVersion);
// 1 with the first item number (in table order) of a FunctionID, 0 when it has none.
int favmap_IdToNumber(uint16_t functionId, uint16_t* number);
// 1 for the stamp settings 297-319 and 1286-1288.
int favmap_IsStampId(uint16_t functionId);
// 1 when the document settings of both buffers are equal as a favorite sees
// them (the device's own fields, fonts, counters and paths left out; the
// stamp settings only while a stamp is named); 0 when different or unreadable.
int favmap_CompareSettings(SettingsBuffer* a, SettingsBuffer* b, DeviceBuffer* device);
