// DME rules: how the public fields of a DEVMODE handed in by an application or
// the spooler are taken over into the driver's settings (which dmFields bits
// count, which fields merge, and how collate, bin and media values translate).
// Built-in rules, changed by a section "DME,<n>" of the model configuration file.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"

struct DmeMapping {
  int32_t driverValue;
  int32_t windowsValue;  // for the fields row: the action
  uint8_t changed;
};

struct DmeRow {
  uint16_t functionId;
  uint32_t present;
  int16_t merge;
  uint16_t defaultValue;
  int16_t mode;
  int16_t windowsValue;
  uint16_t mappingCount;
  DmeMapping* mappings;
};

constexpr int kDmeRowCount = 6;
enum : int { DME_ROW_FIELDS = 0, DME_ROW_COLLATE = 1, DME_ROW_RESOLUTION = 2, DME_ROW_BIN = 3, DME_ROW_MEDIA = 4,
             DME_ROW_COLOR = 5 };

struct DmeRules {
  uint32_t sectionPresent;
  uint8_t formdbMode;
  uint16_t rowCount;
  DmeRow* rows;
};

DmeRules* dme_Load(const WCHAR* path, int n);
int dme_Create(DmeRules** out);
int dme_Free(DmeRules* rules);
int dme_IsSectionPresent(const DmeRules* rules);
int dme_IsFormDbOn(const DmeRules* rules);
int dme_GetMerge(const DmeRules* rules, int row, int16_t* merge);
int dme_GetMode(const DmeRules* rules, int row, int16_t* mode);
int dme_MapValue(const DmeRow* row, int32_t windowsValue, int32_t* driverValue);
int dme_ApplyValueMaps(const DmeRules* rules, SettingsBuffer* settings);
int dme_ApplyFieldActions(const DmeRules* rules, uint32_t dmFields, uint32_t* out);
int dme_ComputeDmFields(const DmeRules* rules, uint32_t dmFields, int32_t collate, uint32_t* out);
int dme_GetRowName(uint16_t functionId, const WCHAR** name);
