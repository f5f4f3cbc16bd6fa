// The settings model: the open model of one printer (its driver description
// data, model configuration overrides and DME rules), the FunctionID groups
// with their descriptors and special records, default settings, and the value
// interface that all other code uses to read and write settings.
//
// Value calls answer the item engine's codes (ITEM_*, 0 success); model and
// default calls answer 1 for success.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/ddd_reader.h"
#include "core/item_engine.h"

struct OverrideTable;
struct DmeRules;
struct PaperList;

struct SettingsModel {
  DddImage* main;
  DddImage* linked;
  OverrideTable* overrides;
  DmeRules* dme;
  PaperList* papers;  // attached by the paper list; null until then
  WCHAR* configPath;  // the model configuration file, null when there is none
};

// A setting value in transit: the value itself in the first bytes of the cell,
// or for a string or LOGFONTW a pointer into the caller's buffer.
struct ItemValue {
  uint16_t functionId;
  uint16_t type;
  uint32_t length;
  uint8_t cell[8];
};
static_assert(sizeof(ItemValue) == 16, "ItemValue layout");

// ---- open and close ----
SettingsModel* ddm_Open(HANDLE printer);
// Opens a model from a DDD path directly (the path GetPrinterDriverW names as the data file).
SettingsModel* ddm_OpenFromDataFile(const WCHAR* dataFile);
int ddm_Close(SettingsModel* model);

// ---- value interface ----
// Pseudo-IDs 36905 and 36913 answer fixed values before any lookup. For a
// string or record the cell receives a pointer into the caller's buffer.
uint16_t ddm_GetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                      uint32_t* length, void* value);
uint16_t ddm_SetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                      int32_t length, const void* value);
// The value cell's contents, or 0 on failure or a length that does not fit the expected type.
uint64_t ddm_GetValueTyped(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type);

// A value handed to ddm_SetValueArg / ddm_SetValueArgTyped: a number of the
// given type, or a string. Built by its constructors, so the caller never
// passes the address of an argument.
struct SettingArg {
  uint64_t number;
  const WCHAR* text;
  static SettingArg Number(uint64_t v) { return SettingArg{v, nullptr}; }
  static SettingArg String(const WCHAR* s) { return SettingArg{0, s}; }
};
// -1 for a null settings buffer, else 0 whatever the set answered.
int ddm_SetValueArg(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type,
                    int32_t length, SettingArg value);
// The length follows from the type: 1-3 give 2 bytes, 4-6 give 4, 8 gives 1, others 0.
uint16_t ddm_SetValueArgTyped(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type,
                              SettingArg value);
// 1 on success, 0 on failure or a null value; length -1 takes ddm_ValueLength.
int ddm_StoreValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t length,
                   uint16_t type, const void* value);
// Byte length of a value by type; for a string (value points to the string
// pointer) with length -1 its characters x 2 + 2.
int32_t ddm_ValueLength(const void* value, uint16_t type, int32_t length);
// 0 equal, 1 a greater, -1 a smaller, 2 null or not comparable. Strings (the
// pointers are to string pointers) are compared over at most maxUnits code
// units each, so a text without terminator is never read beyond its cell.
int ddm_CompareValues(uint16_t type, const void* a, const void* b, uint32_t maxUnits);

int ddm_ReadShortByType(const void* value, uint16_t type, int16_t* out);
int ddm_ReadIntByType(const void* value, uint16_t type, int32_t* out);
int ddm_ReadUIntByType(const void* value, uint16_t type, uint32_t* out);
int ddm_StoreByType(void* cell, uint16_t type, uint64_t value);
