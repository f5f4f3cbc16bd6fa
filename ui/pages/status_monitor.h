// Registration of the printer with the outside status tool: a per-user
// registry key whose location is fixed once per printer and kept in the
// printer's data, a set of values telling the tool what to watch, a count of
// the open document sheets of the printer, and the start of the tool.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/item_engine.h"

struct SettingsModel;
struct SheetState;

// The stored key path: up to 259 characters and a terminator (520 bytes).
constexpr int kStatusKeyPathChars = 260;
// The key path, "\" and the sub-key name (resource string 5324, at most 32 characters).
constexpr int kStatusFullKeyChars = kStatusKeyPathChars + 1 + 32;

// What is written under the status-monitor key. A string that could not be
// had is left out; an empty one is written empty (a cleared address must
// replace the old one, or the tool keeps watching the old device).
struct StatusMonitorRegistration {
  using Text = std::optional<std::basic_string<WCHAR>>;
  Text deviceAddress;                         // "DeviceAddress" (setting 8213)
  Text communityName;                         // "SNMPCNString" (setting 8212)
  Text dataFileName;                          // "DataFileName" (driver data header string 20)
  Text companionFileName;                     // "TessalyFileName" (header string 8)
  Text helpFileId;                            // "HelpFileID": none without a help file
  uint32_t pollingInterval = 0;               // "PollingInterval" (resource string 5325)
  int32_t referenceCounter = 0;               // "ReferenceCounter": the key's present count
  uint32_t snmpVersion = 0;                   // "SNMPVersion": low byte of setting 8214
};

// Answers of smon_ReadValue.
enum : int { SMON_READ_NOMEM = 0, SMON_READ_OK = 1, SMON_READ_NOPATH = 2, SMON_READ_FAILED = 3 };

// 32 upper-case hexadecimal digits of the printer's id (made and stored when
// missing) and a terminator. 1, or 0 when no id can be had.
int smon_FormatPrinterId(HANDLE printer, WCHAR out[33]);
// Composes the key path (per-user base key + printer id) and stores it as the
// printer's data; `path` (kStatusKeyPathChars) receives it. 1 when stored.
int smon_StoreKeyPath(HANDLE printer, SettingsModel* model, WCHAR* path);
// The stored key path, always terminated within kStatusKeyPathChars. 1 when read.
int smon_GetKeyPath(HANDLE printer, WCHAR* path);
// path + "\" + resource string 5324 into `full` (kStatusFullKeyChars). 1, or 0 when missing or too long.
int smon_AppendSubKey(const WCHAR* path, WCHAR* full);
// The registry read under HKEY_CURRENT_USER: a new GlobalAlloc copy of the
// value with its size and type. SMON_READ_OK, SMON_READ_FAILED or SMON_READ_NOMEM.
int smon_ReadRegValue(void** data, DWORD* size, DWORD* type, const WCHAR* fullKey, const WCHAR* valueName);
// A value of the printer's status-monitor key: SMON_READ_NOPATH when no key
// path is stored, otherwise as smon_ReadRegValue.
int smon_ReadValue(HANDLE printer, void** data, DWORD* size, DWORD* type, const WCHAR* valueName);
// Writes one value under the key (the path is composed and stored first when
// missing; the key is created when missing). 1 when written.
int smon_WriteValue(HANDLE printer, SettingsModel* model, const void* data, DWORD size, DWORD type,
                    const WCHAR* valueName);
// Fills a registration from the working settings, the driver data and the
// key's present counter. 1, or 0 without a model.
int smon_CollectSettings(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                         StatusMonitorRegistration* out);
// Writes every value in order, stopping at the first failure. 1 when all were written.
int smon_Register(HANDLE printer, SettingsModel* model, const StatusMonitorRegistration* registration);
// Lowers the counter by one (never below 0). 1 when the counter was written.
int smon_Unregister(HANDLE printer, SettingsModel* model);
// Starts the status tool (folder of this library + resource string 5326) for
// the printer, " -u" added when `update` is set; when it cannot start, warns
// with resource string 5327 over `owner`. 1 when started.
int smon_LaunchTool(HANDLE printer, HWND owner, int update);
// 1 when the status monitor is on in the settings (setting 5199) and the
// driver lacks feature -65486 (its printers show a web page instead).
int smon_IsOn(const SheetState* state, SettingsBuffer* settings, DeviceBuffer* device);
// The same for the working settings of the page's sheet.
int smon_IsEnabled(HWND page);
// The help file's name, "," and 1300; empty when the driver has no help file.
std::basic_string<WCHAR> smon_GetHelpFileId(HANDLE printer);
