// What the printer can do, as DeviceCapabilities asks it: the capability
// table, the paper and bin lists, and the values published for the directory
// service.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/item_engine.h"

struct SettingsModel;

// Validity flags handed to every capability handler.
enum : uint16_t {
  CAP_MODEL = 1,     // the settings model is open
  CAP_SETTINGS = 2,  // the settings hold the printer's DEVMODE merged with the caller's
  CAP_DEVICE = 4,    // the device buffer is loaded
};

// One paper as the capability queries list it when the spooler forms are not
// part of the paper list.
constexpr int kCapPaperNameChars = 64;
struct CapPaperRecord {
  uint16_t code;  // spooler form number or DMPAPER code; 0xFFFF for a custom slot without a form
  WCHAR name[kCapPaperNameChars];
  int32_t width, length;  // 1/10 mm
};

// The answer of one capability index (-1, GDI_ERROR, for an unknown index or
// a handler that lacks a flag it needs).
DWORD cap_Dispatch(HANDLE printer, WORD index, void* output, uint16_t flags, SettingsBuffer* settings,
                   DeviceBuffer* device, SettingsModel* model);
// The papers of setting 8's options (the user-defined size only when asked).
// 1, or 0 when a custom slot's settings cannot be read.
int cap_BuildPaperRecords(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                          bool withUserSize, std::vector<CapPaperRecord>* out);
// "DsDriver" values "printDuplexSupported" and "printStaplingSupported" (one
// byte each). 1 when both were written.
int dsp_PublishDriverValues(HANDLE printer, DeviceBuffer* device);
