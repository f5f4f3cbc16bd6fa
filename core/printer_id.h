// The printer id: 16 bytes kept as the printer data "PRNID", made once and
// never replaced, so renaming a printer keeps its users' per-user settings.
// The per-user printer key is HKEY_CURRENT_USER, the driver data's per-user
// base key, the id as 32 upper-case hex digits and an optional sub-key.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;

// Per-user key paths are built in buffers of this many characters.
constexpr int kUserKeyPathChars = 264;

// MD5 of the current time (8 bytes, little-endian) and the printer's whole
// name (PRINTER_INFO_1, UTF-16 little-endian). 1, 0 when the name cannot be had.
int usr_GeneratePrinterId(HANDLE printer, uint8_t id[16]);
// 1 when "PRNID" holds 16 bytes.
int usr_ReadPrinterId(HANDLE printer, uint8_t id[16]);
// 1 when stored or when the printer already has an id (which is kept); 0 when the write fails.
int usr_StorePrinterId(HANDLE printer, const uint8_t id[16]);
// The stored id, else a new one made and stored. 1, or 0 when none can be had.
int usr_EnsurePrinterId(HANDLE printer, uint8_t id[16]);
// base + 32 hex digits + ("\" + subKey). 1, or 0 when it does not fit in kUserKeyPathChars.
int usr_BuildUserKeyPath(const WCHAR* base, const uint8_t id[16], const WCHAR* subKey,
                         WCHAR out[kUserKeyPathChars]);
// The per-user key path of a printer (its per-user base key from the model's
// driver data). `ensure` makes and stores an id when the printer has none;
// without it a printer without an id answers 0.
int usr_BuildPrinterKeyPath(HANDLE printer, SettingsModel* model, const WCHAR* subKey, int ensure,
                            WCHAR out[kUserKeyPathChars]);
int usr_BuildStampKeyPath(HANDLE printer, SettingsModel* model, WCHAR out[kUserKeyPathChars], int kind);
int usr_BuildMarginKeyPath(HANDLE printer, SettingsModel* model, WCHAR out[kUserKeyPathChars]);
// The driver data's machine-wide model key (base 0) or per-user base key
// (base 1) followed directly by the suffix. 1, or 0 when it does not fit.
int usr_BuildBaseKeyPath(SettingsModel* model, int base, const WCHAR* suffix, WCHAR out[kUserKeyPathChars]);
