// Reading a favorites export file into a checked favorite in memory. Nothing
// here writes the favorites store; the reader links only winsys and the
// settings core, so the fuzz target holds it as the import runs it.
//
// Only what an export can write is taken: a section naming a setting of the
// device buffer, a font record or a setting the export never writes, a text
// longer than its field, a number the setting's width cannot hold (signed or
// unsigned), a long text whose "Size" or "Num" is out of range or whose
// pieces do not fit, a comment over 255 characters, a cut section list, or a
// margin line that is not "<paper id>=L<n>,R<n>,T<n>,B<n>" fails the read.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

struct SettingsModel;

constexpr int kFavoriteNameChars = 32;      // without the terminator
constexpr int kFavoriteCommentChars = 255;  // without the terminator
constexpr int kFavoriteModelNameChars = 41;

// One "Paper Margin" line: the paper's value name (its id in decimal, as the
// margin store names it) and the margins in display order (top, bottom,
// right, left).
struct FavoriteFileMargin {
  WCHAR name[8];
  int32_t display[4];
};

// A favorite as the file gives it.
struct FavoriteFileContents {
  SettingsBuffer settings;  // favorite 1 plus the file's settings, the device name of the working settings
  WCHAR name[kFavoriteNameChars + 1];
  WCHAR comment[kFavoriteCommentChars + 1];
  uint16_t drvVersion;      // "DRVVersion", stored as setting 258
  uint16_t ddmVersion;      // "DDMVersion", stored as setting 257
  FavoriteFileMargin* margins;  // GlobalAlloc'ed, null when the file has none
  int marginCount;
};

// Settings an export never writes and an import refuses: the device name,
// 6, 260, 261, 374, the box password of job type 3 (436) and its protected
// form (1858), 439, the selected favorite (442) and 1824-1828.
bool favfile_IsExcluded(uint16_t functionId);

// Reads and checks the file at `path` on top of `base` (favorite number 1):
// the model name must equal setting 259 of `working` exactly. 1 with `out`
// filled (free its margins with favfile_FreeContents), 0 when the file is
// refused (out then holds nothing to free).
int favfile_Read(SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device, const SettingsBuffer* base,
                 const WCHAR* path, FavoriteFileContents* out);
void favfile_FreeContents(FavoriteFileContents* contents);

// The long text of `section`: a new GlobalAlloc text (pieces joined by CR LF),
// or null when "Size" (1-65535) or "Num" (1-65535) is missing or out of
// range, a piece is missing, the pieces do not fit "Size", the text is longer
// than `maxChars` characters (reading stops there), or memory is short.
// Linear in the section.
WCHAR* favfile_ReadLongText(const WCHAR* section, const WCHAR* path, size_t maxChars = SIZE_MAX);
// 1 when the key exists and its text (in the ANSI code page) is a signed
// 32-bit decimal number (uiu_ParseDecimal); else 0.
int favfile_ReadNumber(const WCHAR* section, const WCHAR* key, const WCHAR* path, uint32_t* value);
// The decimal number after the first `letter` of `text`, up to `separator`
// or the end. 1, or 0 when the letter is missing or the number does not parse.
int favfile_ParseMarginField(const WCHAR* text, WCHAR letter, WCHAR separator, uint32_t* value);
