// The per-user store of a printer: values under the user's printer key
// (HKEY_CURRENT_USER, see printer_id.h) and the UserSettingInfo record that
// moves the per-user fields of the device settings into that key.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/printer_id.h"

struct SettingsModel;

// ---- registry access under the user's printer key ----
// Writing operations make sure the printer has an id first; reading ones treat
// a printer without an id as having nothing stored.
int usr_OpenSubKey(HANDLE printer, SettingsModel* model, const WCHAR* subKey, HKEY* key);
int usr_DeleteSubKey(HANDLE printer, SettingsModel* model, const WCHAR* subKey);
int usr_WriteValue(HANDLE printer, SettingsModel* model, const void* data, DWORD size, DWORD type,
                   const WCHAR* subKey, const WCHAR* name);
// 0 read (*data is a new GlobalAlloc block of *size bytes), 1 not found, -1 no memory or bad arguments.
int usr_ReadValueAlloc(HANDLE printer, SettingsModel* model, void** data, DWORD* size, DWORD* type,
                       const WCHAR* subKey, const WCHAR* name);
// The same into the caller's buffer: at most *size bytes are copied, *size then holds the bytes copied.
int usr_ReadValue(HANDLE printer, SettingsModel* model, void* data, DWORD* size, DWORD* type,
                  const WCHAR* subKey, const WCHAR* name);
int usr_HasUserSettingInfo(HANDLE printer, SettingsModel* model);
int usr_DeleteUserSettingInfo(HANDLE printer, SettingsModel* model);
// Copies every value and, recursively, every sub-key of source into destination. 1, 0 at the first failure.
int usr_CopyKeyTree(HKEY destination, HKEY source);

// ---- the UserSettingInfo record ----
constexpr DWORD kUserSettingInfoSize = 980;
constexpr DWORD kUserSettingInfoV2Size = 556;
constexpr DWORD kUserSettingInfoV1Size = 484;
constexpr uint16_t kUserSettingInfoVersion = 3;
// Offsets in the version-3 record.
enum : uint32_t {
  USI_VERSION = 0,
  USI_LAYOUT_MARK = 2,
  USI_DEVICE_VERSION = 4,
  USI_MODEL_CODE = 6,
  USI_MODEL_NAME = 8,
  USI_GROUP_A_LENGTH = 72,
  USI_GROUP_A = 74,
  USI_GROUP_B_LENGTH = 428,
  USI_GROUP_B = 432,
};
constexpr uint16_t kUserGroupALength = 354;
constexpr uint16_t kUserGroupBLength = 548;

// The defaults into a record the caller zero-filled (980 bytes); the owner
// texts stay empty when ownerEmpty is set. The header and length words are left alone.
int usr_InitUserSettingInfo(int ownerEmpty, uint8_t record[kUserSettingInfoSize]);
// Converts a stored record of version 1, 2 or 3 into `record` (fields of the
// stored layout copied; others keep what the record held). A stored record
// shorter than its version's layout reads as zeros past its end. With
// version7 set, versions 1 and 2 get 7 in FunctionID 5178. 1, or 0 for any other version.
int usr_ConvertUserSettingInfo(const void* stored, DWORD storedSize, uint8_t record[kUserSettingInfoSize],
                               int version7);

// Mode 3 reads the printer-data table "UserSettingInfo"; other modes the
// user's value, else that table. Nothing stored gives the defaults; a record
// from the printer data gets the defaults in group B. 1, 0 on a registry error.
int usr_LoadUserSettingInfo(HANDLE printer, SettingsModel* model, uint8_t record[kUserSettingInfoSize], int mode,
                            int version7);
// Mode 3 the printer-data table, 0 the user's value; 1 and 2 first take group
// A or B of the user's stored record into `record` and then write as mode 0.
int usr_StoreUserSettingInfo(HANDLE printer, SettingsModel* model, uint8_t record[kUserSettingInfoSize], int mode);

struct DeviceBuffer;
// Zeroes the record and fills it from the device buffer (version 3, the two
// length words, the header copies, groups A and B, the model name). 1/0.
int prv_CaptureUserSettings(HANDLE printer, SettingsModel* model, DeviceBuffer* device,
                            uint8_t record[kUserSettingInfoSize]);
// Writes the record's fields back: selection 1 group A, 2 or 3 group B, else both. 1/0.
int prv_ApplyUserSettings(DeviceBuffer* device, const uint8_t record[kUserSettingInfoSize], int selection);
