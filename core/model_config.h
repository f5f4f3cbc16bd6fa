// Model configuration overrides: per printer model, a file beside the driver
// changes the default of up to 30 settings, enforces their values, hides or
// dims their controls and switches on model-wide behaviours.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"

enum : uint16_t {
  OVR_DEFAULT = 0x1,
  OVR_ENFORCED = 0x2,
  OVR_DISPLAY_HIDE = 0x4,
  OVR_DISPLAY_DIMOUT = 0x8,
  OVR_DISPLAY_SHOW = 0x10,
};

struct OverrideItem {
  uint16_t functionId;
  int32_t number;  // from the file, untranslated
  uint16_t flags;
};
struct OverrideSwitch {
  int32_t id;
  int32_t value;  // active when 1
};
struct OverrideTable {
  uint16_t itemCount;
  uint16_t switchCount;
  OverrideItem* items;
  OverrideSwitch* switches;
};

// A name = number pair of the value table (or the switch and item tables).
struct CfgName {
  const WCHAR* name;
  int32_t number;
};

WCHAR* cfg_GetModelConfigPath(SettingsModel* model);
OverrideTable* cfg_LoadOverrides(const WCHAR* modelName, const WCHAR* path);
void cfg_FreeOverrides(OverrideTable* table);
int cfg_ApplyOverrides(const OverrideTable* table, SettingsBuffer* settings, DeviceBuffer* device, int mode);
int cfg_SetItemValue(uint16_t functionId, int32_t value, SettingsBuffer* settings, DeviceBuffer* device);
int cfg_GetOverrideValue(uint16_t functionId, const OverrideTable* table, void* cell, uint16_t type);
int cfg_GetOverrideFlags(uint16_t functionId, const OverrideTable* table, uint16_t* flags);
int cfg_IsItemEnforced(uint16_t functionId, const OverrideTable* table);
WCHAR* cfg_ReadComment(const WCHAR* modelName, const WCHAR* path);
// Translates a number from the file into a setting value: 1, or 0 when the
// FunctionID has no list or the number is not in it.
int cfg_TranslateValue(uint16_t functionId, int32_t number, int32_t* value);

// INI reading; every result is a new block (GlobalAlloc) the caller frees.
WCHAR* cfg_ResolveSection(const WCHAR* path, DWORD size, const WCHAR* modelName);
WCHAR* cfg_ReadModelValue(const WCHAR* modelName, const WCHAR* path, const WCHAR* key);
WCHAR* cfg_ReadSection(const WCHAR* path, const WCHAR* section);
int cfg_HasSection(const WCHAR* path, const WCHAR* section);
// The value of a section line "key=value" whose key text (with its equals
// sign) is `key`, compared without case; null when the line is another key's
// or its value is empty.
const WCHAR* cfg_MatchKey(const WCHAR* line, const WCHAR* key);
int cfg_FindKey(const WCHAR* section, const WCHAR* key, WCHAR* value /* 33 characters */);
int cfg_FindKeyN(int start, int last, const WCHAR* section, const WCHAR* key, WCHAR** value);
int cfg_ParseValue(const CfgName* table, const WCHAR* text, int32_t* number);
extern const CfgName g_cfgValueNames[];
