// The favorites export file: one user favorite written as a profile (INI)
// file on one computer and read back as a new favorite on a printer of the
// same model. The file holds the difference between the favorite and
// favorite number 1 of the exporting computer; the import rebuilds the
// favorite on top of favorite 1 of the importing one.
//
// Layout: section "Header" ("Model Name", "DRVVersion", "DDMVersion",
// "DDDVersion", "FavoriteFileVersion", "Lang", "Sel Name"), section
// "Sel Comment" (a long text), one section per exported setting named by its
// item number (a long text for a text setting, else the key "Data"), and
// "Paper Margin" (key: paper id, value "L%ld,R%ld,T%ld,B%ld") when the
// favorite keeps its own margins.
//
// The checks of a file are in favfile_Read (favorites_file_reader.h); this
// file adds what writes the favorites store.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// "FavoriteFileVersion".
constexpr int FAVFILE_VERSION = 100;

// Favorite numbers available: the presets of item 36888 and 23 more.
int favfile_SlotCount(SettingsModel* model);

// Writes favorite `number` (its settings `favorite`, with the given name and
// comment) to a new file at `path`; `working` and `device` are the dialog's
// buffers, used as the current settings when favorite 1 is loaded. Every
// write is checked: 1 written, 0 on any failure, with the partial file deleted.
int favfile_Export(HANDLE printer, SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device, int number,
                   SettingsBuffer* favorite, const WCHAR* name, const WCHAR* comment, const WCHAR* path);

// Reads the file at `path` and stores it as a new favorite: the smallest
// number from 1 not in `listed` (`listedCount` numbers), at most `slots`.
// The whole file is checked (favfile_Read) before the store is written. On
// success (1) the favorite is stored with Flag 1 and its margins, and `out`
// (5552 bytes), `name` (33 characters), `comment` (256 characters) and
// `number` hold it; the caller adds it to its list and stores the order.
// 0 on failure: nothing of the favorite is stored, the new number's margins
// are deleted.
int favfile_Import(HANDLE printer, SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device,
                   const uint16_t* listed, int listedCount, int slots, const WCHAR* path, SettingsBuffer* out,
                   WCHAR* name, WCHAR* comment, int* number);

// A text value as a long text in `section`: "Size" (ANSI bytes + 1), the
// pieces between line breaks as "String1".."StringN" (CR LF, a lone CR and a
// lone LF each end a piece), then "Num" = N. 1 written, 0 when a write fails
// or the value type is not 6.
int favfile_WriteLongText(const WCHAR* section, uint16_t valueType, const WCHAR* text, const WCHAR* path);
