// The font substitution table: which printer font replaces a TrueType font.
// A table is a GlobalAlloc block of NUL-terminated UTF-16 strings in pairs
// {TrueType name, device font name}, ended by one empty string; names compare
// exactly. Every table handed out is a new block the caller frees with GlobalFree.
#pragma once
#include <windows.h>

struct SettingsModel;

// Tables stay below 64 KB; a pair with both terminators holds at most 76 characters.
constexpr DWORD kFontSubTableLimit = 65536;
constexpr int kFontSubPairLimit = 76;

// The default table from the driver data's font records, or null.
WCHAR* fsub_BuildDefault(SettingsModel* model);
// The device font name inside the table for a TrueType name, or null.
const WCHAR* fsub_FindSubstitute(const WCHAR* table, const WCHAR* trueTypeName);
// A new table with the pair replaced, removed (null device font), appended or
// unchanged; null for a null table or name, a pair over the limit, or no memory.
WCHAR* fsub_SetPair(const WCHAR* table, const WCHAR* trueTypeName, const WCHAR* deviceFont);
// Bytes of a table up to and including its final terminator; 0 when the table
// is null or not well formed within its block.
DWORD fsub_TableSize(const WCHAR* table);

// The stored table, else the default of the printer's model, or null.
WCHAR* fsub_Load(HANDLE printer);
// The stored table, or null when none is stored or it is not well formed.
WCHAR* fsub_LoadStored(HANDLE printer);
// Stores the table in the printer data. 1 or 0 (pieces written before a failure stay).
int fsub_Save(HANDLE printer, void* unused, const WCHAR* table);
// 1 when a table is stored or was stored now, else 0.
int fsub_InstallDefault(HANDLE printer, void* unused, SettingsModel* model);
