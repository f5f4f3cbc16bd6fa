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
// A numeric setting read as a signed 32-bit value: 1, or 0 when it cannot be read.
int ddm_GetIntValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t* out);
// The same, read as an unsigned 32-bit value.
int ddm_GetUIntValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint32_t* out);
int ddm_ReadUIntByType(const void* value, uint16_t type, uint32_t* out);
int ddm_StoreByType(void* cell, uint16_t type, uint64_t value);

// ---- descriptors and defaults ----
struct SpecialValueRecord;
struct FunctionDescriptor {
  uint16_t functionId;
  const SpecialValueRecord* special;
};

// Handler operations and the flags of a special record that name them.
enum : uint16_t { SVR_DEFAULT = 1, SVR_VALIDATE = 2, SVR_LIST_HEADER = 4, SVR_LIST_ENTRY = 8, SVR_PUBLIC_CHECK = 16 };
constexpr uint16_t kSvrAll = 0xFFFF;

// Request of operation 1 (default).
struct DefaultRequest {
  DeviceBuffer* device;
  const WCHAR* deviceName;
  uint16_t* type;
  void* value;  // 8-byte cell; a string or record is a new GlobalAlloc block
  int32_t* length;
};
// Request of operations 2 and 16 (checks).
struct CheckRequest {
  const void* value;
  SettingsBuffer* settings;
  DeviceBuffer* device;
};
typedef int (*SpecialHandler)(SettingsModel* model, uint16_t operation, uint16_t functionId, void* request);

struct StaticDefault {
  uint16_t present;
  uint16_t type;
  int32_t length;  // -1: the type's length; for a string its characters
  uint64_t value;
  const WCHAR* text;
};

struct SpecialValueRecord {
  const StaticDefault* staticDefault;
  SpecialHandler handler;
  uint16_t flags;
};

constexpr int kGroupCount = 12;
constexpr int kDescribedCount = 769;

bool ddm_GetGroup(uint32_t group, const FunctionDescriptor** descriptors, uint16_t* count, uint16_t* area);
const FunctionDescriptor* ddm_FindDescriptor(uint16_t functionId);
// 1 found, 2 no default (skip), -1 no descriptor or failure.
int ddm_GetDefault(SettingsModel* model, uint16_t functionId, uint16_t* type, int32_t* length, void* value);
int ddm_GetDefaultFor(SettingsModel* model, uint16_t functionId, DeviceBuffer* device, const WCHAR* deviceName,
                      uint16_t* type, int32_t* length, void* value);
void ddm_ReleaseDefault(uint16_t functionId, void* value, uint16_t type);
int ddm_ApplyDefault(SettingsModel* model, SettingsBuffer* settings, uint16_t functionId, DeviceBuffer* device);
int ddm_SetDefaults(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, const WCHAR* deviceName);
int ddm_ValidateValue(SettingsModel* model, uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device,
                      uint16_t operation);

// ---- DDD-backed queries (out-code: 2 not found, 3 out of memory, 1 other) ----
int ddm_GetDddDefault(SettingsModel* model, uint16_t functionId, uint64_t* value, uint16_t* type, int* code);
void ddm_FreeDddValue(uint64_t value, uint16_t type);
int ddm_IsValueAllowed(SettingsModel* model, uint16_t functionId, const void* value);
WCHAR* ddm_GetModelName(SettingsModel* model, int* code);
WCHAR* ddm_GetItemDisplayName(SettingsModel* model, uint16_t functionId, int* code);
int ddm_GetColorClass(SettingsModel* model);
int ddm_GetIcmFlag(SettingsModel* model);
int ddm_GetMaxCopies(SettingsModel* model);
int ddm_GetSupportedDmFields(SettingsModel* model, uint32_t* mask, uint32_t platformMask);
// Minimum size of the DDD paper record of a paper code: 1, or 0 when there is none.
int ddm_GetPaperMinSize(SettingsModel* model, uint16_t paperCode, DddPoint* size);
WCHAR* ddm_GetPaperName(SettingsModel* model, uint16_t paperCode);
// The paper record (kind 10) of a paper code, or null; ddd_FreeRecord frees it.
DddRecord* ddm_GetPaperRecord(SettingsModel* model, uint16_t paperCode);

// ---- custom papers ----
int ddm_IsCustomPaperCode(uint16_t code);
int ddm_IsCustomOrUserPaper(uint16_t code);
uint16_t ddm_CustomPaperCodeToSlot(uint16_t code);
uint16_t ddm_CustomSlotToPaperCode(uint16_t slot);
int ddm_IsCustomSlotSizeId(uint16_t functionId);
int ddm_GetCustomPaperSize(SettingsBuffer* settings, DeviceBuffer* device, int16_t* width, int16_t* length);
int ddm_SyncCustomPaperSize(int direction, SettingsBuffer* settings, DeviceBuffer* device);
uint32_t ddm_ReadSwitch5200(SettingsBuffer* settings, DeviceBuffer* device);

// Asks a setting's special record for its option list: operation 4 fills the
// list's kind and count, operation 8 entry `request->index`. 1 yes, 0 when the
// setting has no such handler or it refuses.
int ddm_GetOptionListEntry(SettingsModel* model, uint16_t functionId, uint16_t operation, void* request);

// ---- items and options of the driver data ----
// The query and the answer of ddm_FindOption.
struct OptionMatch {
  uint16_t value;
  uint16_t width;
  uint16_t length;
  WCHAR* name;  // an owned copy in an answer
};
enum : int { OPTION_MATCH_VALUE = 1, OPTION_MATCH_SIZE = 2, OPTION_MATCH_NAME = 3 };

int ddm_GetItemInfo(SettingsModel* model, uint16_t functionId, uint16_t* type, uint16_t* optionCount, WCHAR** name,
                    DddRecord** item, int* code);
void ddm_FreeItem(DddRecord* item);
// Option i (from 1) of the item.
DddRecord* ddm_GetOption(SettingsModel* model, uint16_t functionId, uint16_t i, int* code);
void ddm_FreeOption(DddRecord* option);
// Value pointer, name, value type and (when asked) the record the option points to.
int ddm_GetOptionFields(SettingsModel* model, const DddRecord* option, const void** value, const WCHAR** name,
                        uint16_t* type, DddRecord** target);
DddRecord* ddm_GetOptionRecord(SettingsModel* model, uint16_t functionId, const void* value, uint16_t* kind,
                               int* code);
int ddm_GetSizeRange(SettingsModel* model, uint16_t functionId, const void* value, DddPoint* min, DddPoint* max,
                     int* code);
int ddm_GetDefaultSizeRange(SettingsModel* model, uint16_t functionId, DddPoint* min, DddPoint* max, int* code);
WCHAR* ddm_GetDefaultOptionName(SettingsModel* model, uint16_t functionId, int* code);
// The first option whose record matches by value, by size (both extents within
// 10, compared in the same orientation) or by name; out-code 2 when none does.
int ddm_FindOption(SettingsModel* model, uint16_t functionId, int match, const OptionMatch* query,
                   OptionMatch* result, int* code);
void ddm_FreeOptionMatch(OptionMatch* match);
// Minimum and maximum printable size of a paper record with both margin pairs added.
int ddm_GetPaperSizeLimits(SettingsModel* model, uint16_t paperCode, DddPoint* min, DddPoint* max);
// The driver data's default of an item as the reader hands it out (its value
// type, length and bytes); freed with ddm_FreeDddDefaultPtr.
DddValue* ddm_GetDddDefaultPtr(SettingsModel* model, uint16_t functionId, int* code);
void ddm_FreeDddDefaultPtr(DddValue* value);
